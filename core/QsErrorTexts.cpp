/*
 * Keeps a fixed table that pairs status codes with English texts and copies it, row by row, into
 * the resource manager it is given. The table is constant data with no state beside it, so the
 * fill can run at any time and be repeated with the same calls. A new code needs only a new row,
 * because the loop takes its length from the array.
 */
#include "core/QsErrorTexts.h"

namespace {

// One row of the table. The text points to a string literal, which lives as long as the program,
// so nobody has to free it and the pointer does not go stale after the fill.
struct SQsErrorText
{
    int nCode;
    const char* pszText;
};

// Rows are not in strict numeric order (-79961 stands before -79951), so a binary search over them
// would fail. Each code appears once, but texts repeat: -59995 and -79995 both read "Invalid
// device handle", so a text alone does not identify its code. For cover faults the group number
// halves as the code falls by one: -79898 is group 8, -79899 group 4, -79900 group 2 and -79901
// group 1, while -79902 names no group.
const SQsErrorText s_arrErrorTexts[] = {
    {0, "Success"},
    {-1, "No result"},
    {-60000, "The SDK is not initialised"},
    {-59998, "Invalid parameter"},
    {-59995, "Invalid device handle"},
    {-59987, "App data check sum mismatch"},
    {-59986, "App data length mismatch"},
    {-59985, "Null out pointer"},
    {-69987, "No device found and a network card runs at 100 Mbit/s or less"},
    {-69990, "Invalid gateway"},
    {-69991, "Invalid IP address"},
    {-69992, "Invalid netmask"},
    {-69993, "No datagram reply"},
    {-69994, "Datagram send failed"},
    {-69998, "No TCP client could be created"},
    {-69999, "TCP connect failed"},
    {-79909, "Tracking-scan frame rate below its output rate"},
    {-79910, "Tracking-scan frame rate below 1000 frames/s"},
    {-79911, "Tracking-scan ROI not 64 x 256 pixels"},
    {-79912, "Tracking scan asked with the calibrated ROI on"},
    {-79898, "Cover fault (group 8)"},
    {-79899, "Cover fault (group 4)"},
    {-79900, "Cover fault (group 2)"},
    {-79901, "Cover fault (group 1)"},
    {-79902, "Cover fault"},
    {-79903, "The cover is still moving"},
    {-79904, "The cover could not close"},
    {-79905, "The cover could not open"},
    {-79906, "Cover move refused while a swing scan runs"},
    {-79907, "The cover reports a fault"},
    {-79908, "The cover did not reach its position"},
    {-79913, "The colour camera is not enabled"},
    {-79916, "The motor board's link check failed"},
    {-79917, "The device has no colour camera"},
    {-79923, "Detect ROI wider than the maximum"},
    {-79924, "ROI pair outside the sensor"},
    {-79926, "Image size not valid"},
    {-79927, "Image kind not valid"},
    {-79928, "Result buffer without memory"},
    {-79929, "Reply or data of the wrong size"},
    {-79931, "Null value pointer or empty path, or a value refused"},
    {-79939, "The found-device record is not valid"},
    {-79945, "Value beyond its limit"},
    {-79936, "Swing motor fault"},
    {-79940, "Motor driver protection"},
    {-79941, "Swing motor encoder fault"},
    {-79942, "The motor did not become idle in time"},
    {-79943, "Motor driver fault"},
    {-79950, "No memory block"},
    {-79961, "The tool has no laser threshold"},
    {-79951, "Directory entry of the wrong size"},
    {-79964, "No handle holds the device"},
    {-79967, "The frame was not built"},
    {-79971, "The device is busy (capturing)"},
    {-79978, "Null result callback"},
    {-79983, "The device manager gave no device object"},
    {-79986, "Reference line fit failed"},
    {-79988, "Device not opened"},
    {-79989, "No result"},
    {-79992, "Out of memory"},
    {-79993, "Null pointer"},
    {-79994, "Resolution index outside 1 to 5"},
    {-79995, "Invalid device handle"},
    {-79996, "Device offline"},
    {-79997, "No reply within the time-out"},
    {-80000, "Not supported"},
    {-89981, "The file cannot be read"},
    {-89970, "The laser file could not be written whole"},
    {-89972, "File shorter than its size"},
    {-89973, "No laser line to write"},
    {-89974, "No laser file object"},
    {-89975, "Source file cannot be opened"},
    {-89978, "Source file became shorter while it was read"},
    {-89991, "The algorithm library cannot be loaded"},
    {-89995, "Detect tool not begun"},
    {-89996, "Detect tool not created"},
    {-89997, "Damaged record, list or package"},
};

} // namespace

void QsFillErrorTexts(IQsResourceManager* pManager)
{
    // With no manager nothing is set, and the caller is not told, as the function returns no
    // value.
    if (pManager == nullptr) return;
    for (const SQsErrorText& entry : s_arrErrorTexts)
        pManager->SetErrorText(entry.nCode, entry.pszText);
}
