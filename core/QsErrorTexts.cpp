#include "core/QsErrorTexts.h"

namespace {

struct SQsErrorText
{
    int nCode;
    const char* pszText;
};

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
    {-79913, "The colour camera is not enabled"},
    {-79917, "The device has no colour camera"},
    {-79923, "Detect ROI wider than the maximum"},
    {-79924, "ROI pair outside the sensor"},
    {-79926, "Image size not valid"},
    {-79927, "Image kind not valid"},
    {-79928, "Result buffer without memory"},
    {-79929, "Reply or data of the wrong size"},
    {-79931, "Null value pointer"},
    {-79939, "The found-device record is not valid"},
    {-79944, "The answer does not fit the buffer"},
    {-79945, "Angle outside the swing motor's span"},
    {-79950, "No memory block"},
    {-79961, "The tool has no laser threshold"},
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
    {-80021, "No automatic register of that name"},
    {-89995, "Detect tool not begun"},
    {-89996, "Detect tool not created"},
};

} // namespace

void QsFillErrorTexts(IQsResourceManager* pManager)
{
    if (pManager == nullptr) return;
    for (const SQsErrorText& entry : s_arrErrorTexts)
        pManager->SetErrorText(entry.nCode, entry.pszText);
}
