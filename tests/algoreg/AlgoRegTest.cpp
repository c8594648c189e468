// The laser-line algorithm registers of a laser sensor, through the exported
// functions, against the simulated sensor over loopback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "algoreg/QsAlgoRegFixture.h"
#include "api/QsDxConfigFamily.h"
#include "common/QsLogCapture.h"
#include "services/QsHardwareLaserAlgo.h"
#include "sim/QsSimCommandHandlers.h"

namespace {

// Walks the library's register list by index and compares count, name, type and value with the
// simulator's own table. One index serves both sides, so the library must keep the order of
// AutoRegisters(). The count check is an ASSERT because the loop below relies on it.
TEST_F(CQsAlgoRegTest, TheRegisterListIsTheSensorsOwn)
{
    Open();
    const std::vector<SQsSimAlgoReg>& vecRegs = QsSimLaserAlgo::AutoRegisters();
    // The status starts at 1, so a 0 afterwards shows that the call wrote it.
    int nStatus = 1;
    ASSERT_EQ(QsDx_GetAutoRegCount(m_hDevice, &nStatus), static_cast<int>(vecRegs.size()));
    EXPECT_EQ(nStatus, 0);
    for (size_t i = 0; i < vecRegs.size(); ++i) {
        const int nIndex = static_cast<int>(i);
        char szName[64];
        // Filling with 'x' instead of zeros means the string comparison can pass only if the call
        // writes its own terminator.
        std::memset(szName, 'x', sizeof(szName));
        ASSERT_EQ(QsDx_GetAutoRegName(m_hDevice, nIndex, szName), 0) << i;
        EXPECT_STREQ(szName, vecRegs[i].pszName) << i;
        nStatus = 1;
        // The type is the return value itself; whether the call worked comes back through the
        // status pointer.
        EXPECT_EQ(QsDx_GetAutoRegType(m_hDevice, nIndex, &nStatus), vecRegs[i].nType) << i;
        EXPECT_EQ(nStatus, 0);
        unsigned char arrWord[4] = {};
        ASSERT_EQ(QsDx_GetAutoRegVal(m_hDevice, nIndex, arrWord), 0);
        uint32_t nWord = 0;
        // The value arrives as four raw bytes in the register's own layout. Copying them into a
        // word lets integer and float registers be compared alike, bit for bit.
        std::memcpy(&nWord, arrWord, 4);
        EXPECT_EQ(nWord, Reg(vecRegs[i].nAddress)) << vecRegs[i].pszName;
    }
    // A fixed row's name and type come without asking the sensor.
    m_sim.ClearRequests();
    char szName[64] = {};
    // Rows 5 and 6 both lie below 38, where the fixed rows end and the sensor's own registers
    // begin.
    EXPECT_EQ(QsDx_GetAutoRegName(m_hDevice, 6, szName), 0);
    EXPECT_STREQ(szName, "PkInfoPixelBoundary");
    EXPECT_EQ(QsDx_GetAutoRegType(m_hDevice, 5, &nStatus), 1);
    // Requests with command 1 are counted since the clear above; a name or type fetched from the
    // sensor after all would show up here.
    EXPECT_EQ(m_sim.GetRequests(1).size(), 0u);
    // Past the end and negative.
    EXPECT_NE(QsDx_GetAutoRegName(m_hDevice, static_cast<int>(vecRegs.size()), szName), 0);
    // A negative index is held to one exact code, the same that SetAutoRegVal gives for -1. The
    // index one past the end merely has to fail.
    EXPECT_EQ(QsDx_GetAutoRegName(m_hDevice, -1, szName), -59998);
}

// Takes the count register away before the device is opened, because the list is built at open.
// What is left are the 38 fixed rows, and setters that need a register of the sensor's own must
// fail.
TEST_F(CQsAlgoRegTest, ASensorWithoutACountHasTheFixedRowsOnly)
{
    // A hook can supply a register's value by itself, as in AHugeRegisterCountIsCut. Both the hook
    // and the stored register are therefore removed, and both before Open().
    m_sim.SetRegisterHook(0x700064, nullptr);
    m_sim.Registers().Remove(0x700064);
    Open();
    int nStatus = 1;
    // A missing count is no error: the status is 0 and the list simply ends after row 37.
    EXPECT_EQ(QsDx_GetAutoRegCount(m_hDevice, &nStatus), 38);
    EXPECT_EQ(nStatus, 0);
    // -7 is a marker: a getter that fails must leave the caller's variable as it was.
    int nValue = -7;
    EXPECT_EQ(QsDx_GetMLineMode(m_hDevice, &nValue), -80000);
    EXPECT_EQ(QsDx_SetMLineMode(m_hDevice, 1), -80000);
    EXPECT_EQ(nValue, -7);
    // The fixed rows still answer by name.
    EXPECT_EQ(QsDx_SetAlgoParam(m_hDevice, "{\"PlaneFlag\": 2}"), 0);
    // 0x60013C belongs to row 37, the last fixed row, so the name lookup is shown to reach the end
    // of the fixed part.
    EXPECT_EQ(Reg(0x60013C), 2u);
}

// Writes through an index and checks which address the simulated sensor was asked to change. Rows
// 37 and 38 sit on either side of the border between fixed rows and the sensor's own; 69 lies well
// inside the second part.
TEST_F(CQsAlgoRegTest, IndexesReachTheirRegisters)
{
    Open();
    struct SCase
    {
        int nIndex;
        // The fixed rows have scattered addresses. The two rows beyond them fit a spacing of four
        // bytes from 0x800000: row 69 is 31 rows after row 38, and 31 * 4 = 124 = 0x7C, which
        // gives 0x80007C.
        uint32_t nAddress;
    };
    // Row 23 lies before row 34 in the table although its register comes after.
    for (const SCase& c : {SCase{37, 0x60013C}, SCase{38, 0x800000}, SCase{23, 0x600064}, SCase{34, 0x600060},
                           SCase{69, 0x80007C}}) {
        // Cleared on each pass, so that Writes() below holds the writes of this row alone.
        m_sim.ClearRequests();
        const uint32_t nValue = 1;
        ASSERT_EQ(QsDx_SetAutoRegVal(m_hDevice, c.nIndex, reinterpret_cast<const unsigned char*>(&nValue), 4), 0)
            << c.nIndex;
        // Comparing the whole vector checks two things at once: the address, and that one call
        // causes exactly one write.
        EXPECT_EQ(Writes(), std::vector<uint32_t>{c.nAddress}) << c.nIndex;
        EXPECT_EQ(Reg(c.nAddress), 1u);
    }
    const uint32_t nValue = 1;
    // A value must be four bytes long; a length of 2 is refused although index 3 is valid.
    EXPECT_EQ(QsDx_SetAutoRegVal(m_hDevice, 3, reinterpret_cast<const unsigned char*>(&nValue), 2), -59998);
    EXPECT_EQ(QsDx_SetAutoRegVal(m_hDevice, -1, reinterpret_cast<const unsigned char*>(&nValue), 4), -59998);
}

// The range check tested here is the sensor's. The library must hand its error code back
// unchanged, and the register must keep its old value.
TEST_F(CQsAlgoRegTest, TheSensorRefusesValuesOutsideTheRange)
{
    Open();
    const SQsSimAlgoReg& reg = Named("MLineMode");
    const uint32_t nBefore = Reg(reg.nAddress);
    EXPECT_EQ(QsDx_SetMLineMode(m_hDevice, 9), QsSimLaserAlgo::s_nErrOutOfRange);
    EXPECT_EQ(Reg(reg.nAddress), nBefore);
    // NaN compares false with any bound, so a check written as "below minimum or above maximum"
    // would let it through. The sensor has to refuse it explicitly.
    const float fNaN = std::nanf("");
    const SQsSimAlgoReg& fl = Named("DataYLenRatioTh");
    // Named() returns a reference into the vector of AutoRegisters(), so the distance from its
    // first element is the row number. This index also fits the library because both lists have
    // the same order.
    const int nIndex = static_cast<int>(&fl - QsSimLaserAlgo::AutoRegisters().data());
    EXPECT_EQ(QsDx_SetAutoRegVal(m_hDevice, nIndex, reinterpret_cast<const unsigned char*>(&fNaN), 4),
              QsSimLaserAlgo::s_nErrOutOfRange);
}

// Covers setters that take no register name from the caller: the threshold must land in FltrRgnTh,
// the smoothing value in YDirSmoothingTh and the switch in PickRgnEna.
TEST_F(CQsAlgoRegTest, RegistersByTheStartOfTheirName)
{
    // The range check comes before anything else, even before the library runs.
    QsDx_Destroy();
    // 256 and -1 lie just outside the accepted range of 0 to 255 on either side.
    EXPECT_EQ(QsDx_SetScanDenoiseTh(nullptr, 256), -59998);
    EXPECT_EQ(QsDx_SetScanDenoiseTh(nullptr, -1), -59998);
    // 255 passes the range check, so the next obstacle shows: the library is not running, which
    // gives -60000 even though the handle is null as well.
    EXPECT_EQ(QsDx_SetScanDenoiseTh(nullptr, 255), -60000);
    const int arrInit[1] = {0};
    // The library was shut down above, so it has to be started again before Open() can get a
    // handle.
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    Open();

    ASSERT_EQ(QsDx_SetScanDenoiseTh(m_hDevice, 40), 0);
    EXPECT_EQ(Reg(Named("FltrRgnTh").nAddress), 40u);
    int nValue = 0;
    EXPECT_EQ(QsDx_GetScanDenoiseTh(m_hDevice, &nValue), 0);
    EXPECT_EQ(nValue, 40);
    ASSERT_EQ(QsDx_SetSmoothingTh(m_hDevice, 7), 0);
    EXPECT_EQ(Reg(Named("YDirSmoothingTh").nAddress), 7u);

    // Only the low byte of the switch counts.
    for (int nArg : {7, 256, 1, 0}) {
        ASSERT_EQ(QsDx_EnableGlobalDenoise(m_hDevice, nArg), 0);
        // 7 & 0xFF is 7, so the register takes 1, while 256 & 0xFF is 0, so it takes 0. The four
        // arguments give 1, 0, 1, 0, so from the second pass on a write that did nothing would
        // leave the wrong value behind.
        EXPECT_EQ(Reg(Named("PickRgnEna").nAddress), (nArg & 0xFF) != 0 ? 1u : 0u) << nArg;
        // 9 is neither of the two possible answers, so an output left unwritten is noticed.
        unsigned char by = 9;
        EXPECT_EQ(QsDx_IsEnableGlobalDenoise(m_hDevice, &by), 0);
        EXPECT_EQ(by, (nArg & 0xFF) != 0 ? 1 : 0);
    }
    unsigned char by = 9;
    // With a null handle this getter still writes 0 to its output, unlike GetMLineMode, which
    // leaves the caller's value alone when it fails.
    EXPECT_EQ(QsDx_IsEnableGlobalDenoise(nullptr, &by), -79995);
    EXPECT_EQ(by, 0);
}

// Switches and parameters at fixed addresses. Some share a word with others, some depend on a
// value set earlier, so the order of the calls matters in several places.
TEST_F(CQsAlgoRegTest, FixedParametersAndSwitches)
{
    Open();
    // 0x10 is a bit that neither switch owns. Each setter has to read the word, change its own bit
    // and write the result back: 0x10 | 0x01 | 0x02 = 0x13.
    m_sim.Registers().WriteU32(0x600004, 0x10);
    ASSERT_EQ(QsDx_EnableSupportSS(m_hDevice, 1), 0);
    ASSERT_EQ(QsDx_EnableSupportSingleReflect(m_hDevice, 1), 0);
    EXPECT_EQ(Reg(0x600004), 0x13u); // the other bits are kept
    // Switching one off must leave the other on; the two getters below would show a write that
    // replaced the whole word.
    ASSERT_EQ(QsDx_EnableSupportSS(m_hDevice, 0), 0);
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsEnableSupportSS(m_hDevice, &nStatus), 0);
    EXPECT_EQ(QsDx_IsEnableSupportSingleReflect(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);

    // The digital gain: with a smoothing window of 1 only a gain of 0 or 1 is taken.
    ASSERT_EQ(QsDx_SetSmoothingLL(m_hDevice, 1), 0);
    m_sim.ClearRequests();
    // The capture has to exist before the refused call, whose message is looked for below.
    CQsLogCapture log;
    EXPECT_EQ(QsDx_SetSmoothingDigiGain(m_hDevice, 2), -79945);
    // The refusal comes before any write is sent, so the sensor keeps the gain it had.
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(log.Contains("Invalid Param, LL Value Is 1", 1));
    EXPECT_EQ(QsDx_SetSmoothingDigiGain(m_hDevice, 1), 0);
    // With the window at 3 the limit no longer applies and a gain of 4 is taken. Without this step
    // the next call would be refused just as the gain of 2 was.
    ASSERT_EQ(QsDx_SetSmoothingLL(m_hDevice, 3), 0);
    EXPECT_EQ(QsDx_SetSmoothingDigiGain(m_hDevice, 4), 0);
    EXPECT_EQ(QsDx_GetSmoothingDigiGain(m_hDevice, &nStatus), 4);

    // The preset profile: -1 sends nothing, 4 is refused.
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_SetDetectObjectType(m_hDevice, -1), 0);
    // -1 counts as success without touching a register, so a return of 0 does not prove that a
    // profile was sent.
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(QsDx_SetDetectObjectType(m_hDevice, 4), -59998);
    ASSERT_EQ(QsDx_SetDetectObjectType(m_hDevice, 2), 0);
    EXPECT_EQ(QsDx_GetDetectObjectType(m_hDevice, &nStatus), 2);
    // The profile is the return value, so a failure is reported as -1 and the reason is left in
    // the status.
    EXPECT_EQ(QsDx_GetDetectObjectType(nullptr, &nStatus), -1);
    EXPECT_EQ(nStatus, -79995);

    ASSERT_EQ(QsDx_EnableMultiMatch(m_hDevice, 1), 0);
    EXPECT_EQ(Reg(0x600074), 1u);
    EXPECT_EQ(QsDx_IsEnableMultiMatch(m_hDevice, &nStatus), 1);
    // Any 5 passed as a switch must not reach the register as 5: the stored word is 1.
    ASSERT_EQ(QsDx_LaserEmitterOnCamera(m_hDevice, 5), 0);
    EXPECT_EQ(Reg(0x600154), 1u);
    EXPECT_TRUE(QsDx_HasLaserEmitterOnCamera(m_hDevice, &nStatus));
    ASSERT_EQ(QsDx_UseStaticCalibParam(m_hDevice, 1), 0);
    EXPECT_EQ(Reg(0x300404), 1u);
    EXPECT_EQ(QsDx_IsUseStaticCalibParam(m_hDevice, &nStatus), 1);
    EXPECT_FALSE(QsDx_IsSupportStaticCalibParam(m_hDevice, &nStatus)); // capability bit 25 not set
    // A missing capability is an answer, not a failure: the result is false while the status stays
    // 0.
    EXPECT_EQ(nStatus, 0);
}

// Calibration values must come back exactly as they were written. The null pointer, null handle
// and low-byte rules of these calls are checked at the end.
TEST_F(CQsAlgoRegTest, SingleCameraAndSingleEyeParameters)
{
    Open();
    ASSERT_EQ(QsDx_UseSingleCameraCalibParam(m_hDevice, 1), 0);
    EXPECT_EQ(Reg(0x300100), 1u);
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsUseSingleCameraCalibParam(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    double arrPlane[5] = {0.5, -1.25, 3.0, 1e-3, 42.0};
    ASSERT_EQ(QsDx_SetSingleCameraRefPlaneCalibParam(m_hDevice, arrPlane), 0);
    double arrBack[5] = {};
    ASSERT_EQ(QsDx_GetSingleCameraRefPlaneCalibParam(m_hDevice, arrBack), 0);
    // The bytes are compared, not the values within a tolerance. This holds even for 1e-3, which
    // has no exact binary form, because the doubles are to be carried without conversion.
    EXPECT_EQ(std::memcmp(arrPlane, arrBack, sizeof(arrPlane)), 0);
    float arrSE[4] = {1.5f, 2.5f, -3.5f, 0.125f};
    ASSERT_EQ(QsDx_SetCompute3DSEParam(m_hDevice, arrSE), 0);
    float arrSEBack[4] = {};
    ASSERT_EQ(QsDx_GetCompute3DSEParam(m_hDevice, arrSEBack), 0);
    EXPECT_EQ(std::memcmp(arrSE, arrSEBack, sizeof(arrSE)), 0);
    // The low byte of 256 is 0, so this call switches the mode off and the getter below reports 0.
    ASSERT_EQ(QsDx_EnableCompute3DSingleEye(m_hDevice, 256), 0);
    EXPECT_EQ(QsDx_IsEnableCompute3DSingleEye(m_hDevice, &nStatus), 0);
    // A missing data pointer has its own code, -79993, different from the -79995 of a missing
    // handle.
    EXPECT_EQ(QsDx_SetCompute3DSEParam(m_hDevice, nullptr), -79993);
    EXPECT_EQ(QsDx_EnableCompute3DSingleEye(nullptr, 1), -79995);
    // The return value 0 also means "off", so the status alone tells a failed query from a
    // switched-off mode.
    EXPECT_EQ(QsDx_IsEnableCompute3DSingleEye(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
}

// ---- JSON texts ----

TEST_F(CQsAlgoRegTest, SetAlgoParamTakesNumbersInNameOrder)
{
    Open();
    // "DistVarTh" sorts before "SmoothingWinSize": it is written first; 5.7 goes to the integer register as 5.
    ASSERT_EQ(QsDx_SetAlgoParam(m_hDevice, "{\"SmoothingWinSize\": 5.7, \"DistVarTh\": 12}"), 0);
    // The order within the vector matters: the text names SmoothingWinSize first, yet 0x600064 for
    // DistVarTh must be the first write.
    EXPECT_EQ(Writes(), (std::vector<uint32_t>{0x600064, 0x60012C}));
    EXPECT_EQ(Reg(0x600064), 12u);
    EXPECT_EQ(Reg(0x60012C), 5u);

    // A float register takes the float's bits; an integer is converted.
    ASSERT_EQ(QsDx_SetAlgoParam(m_hDevice, "{\"selfPlaneVarTh\": 2.75, \"SwnPlaneDistTh\": 3}"), 0);
    float f = 0.0f;
    // The register holds the bit pattern of the float, so the word is copied into a float and not
    // converted. 2.75 and 3 have exact binary forms, which allows comparing with EXPECT_EQ.
    uint32_t nWord = Reg(Named("selfPlaneVarTh").nAddress);
    std::memcpy(&f, &nWord, 4);
    EXPECT_EQ(f, 2.75f);
    nWord = Reg(Named("SwnPlaneDistTh").nAddress);
    std::memcpy(&f, &nWord, 4);
    EXPECT_EQ(f, 3.0f);

    ASSERT_EQ(QsDx_SetAlgoParam(m_hDevice, "{\"SupportSSPT\": 0, \"MultiMatch\": 1}"), 0);
    // SupportSSPT occupies bit 0 of a word shared with another switch, so the remaining bits are
    // masked out here.
    EXPECT_EQ(Reg(0x600004) & 1u, 0u);
    EXPECT_EQ(Reg(0x600074), 1u);
}

// Separates two kinds of bad input: a member that cannot be used is logged and passed over, while
// text that is no object, or a write the sensor refuses, makes the call fail.
TEST_F(CQsAlgoRegTest, SetAlgoParamSkipsWhatItCannotUse)
{
    Open();
    // Kept for two checks: the string given for PlaneFlag must not change it, and neither must the
    // last text, which stops before it gets there.
    const uint32_t nPlane = Reg(0x60013C);
    CQsLogCapture log;
    EXPECT_EQ(QsDx_SetAlgoParam(m_hDevice,
                                "{\"PlaneFlag\": \"two\", \"NoSuchRegister\": 3, \"Big\": 1e300, \"On\": true,"
                                " \"LinePDMinGap\": 33}"),
              0);
    EXPECT_EQ(Reg(0x60013C), nPlane);
    // The usable member is applied although others in the same text were passed over, and the call
    // as a whole still returns 0.
    EXPECT_EQ(Reg(0x600010), 33u);
    EXPECT_TRUE(log.Contains("\"PlaneFlag\""));
    EXPECT_TRUE(log.Contains("\"NoSuchRegister\" names no register"));
    EXPECT_TRUE(log.Contains("\"Big\""));

    // Text that is no JSON object changes nothing.
    m_sim.ClearRequests();
    // The first text holds a complete LinePDMinGap member and lacks just the closing brace. The
    // text must therefore be parsed to its end before anything is written, or the register would
    // become 34.
    for (const char* psz : {"{\"LinePDMinGap\": 34", "[1, 2]", "12", "not json", ""})
        EXPECT_EQ(QsDx_SetAlgoParam(m_hDevice, psz), -59998) << psz;
    EXPECT_EQ(QsDx_SetAlgoParam(m_hDevice, nullptr), -59998);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Reg(0x600010), 33u);

    // A write the sensor refuses stops the members after it; those before it stay written.
    ASSERT_EQ(QsDx_SetAlgoParam(m_hDevice, "{\"CalibPtSnrTh\": 1, \"LinePDMinGap\": 99999, \"PlaneFlag\": 3}"),
              QsSimLaserAlgo::s_nErrOutOfRange);
    // In name order CalibPtSnrTh is written, LinePDMinGap is refused with 99999 and PlaneFlag is
    // not reached. Nothing is rolled back, so after an error a caller has to reckon with a partly
    // applied text.
    EXPECT_EQ(Reg(0x600048), 1u);
    EXPECT_EQ(Reg(0x600010), 33u);
    EXPECT_EQ(Reg(0x60013C), nPlane);
    // Even an empty object, which asks for nothing, needs a valid handle.
    EXPECT_EQ(QsDx_SetAlgoParam(nullptr, "{}"), -79995);
}

// The request is a JSON object of which only the member names count. Names that match no register
// are left out of the answer, and the size argument works in both directions.
TEST_F(CQsAlgoRegTest, GetAlgoParamAnswersIntoTheCallersBuffer)
{
    Open();
    // Set to 12 directly in the simulator, so the answer can be told apart from the 0 that the
    // request carries for the same name.
    m_sim.Registers().WriteU32(0x600064, 12);
    const std::string strRequest = "{\"DistVarTh\": 0, \"PkInfoMax3DWidth\": 0, \"RmvWkEndMultCoe\": 0, \"Nope\": 0}";
    unsigned int nCapacity = 0;
    // A null buffer turns the call into a size query: it returns -79944 and puts the needed size
    // into nCapacity.
    ASSERT_EQ(QsDx_GetAlgoParam(m_hDevice, strRequest.c_str(), nullptr, &nCapacity), -79944);
    // The size needed, with the terminator; a buffer one short of it is refused and left alone.
    std::vector<char> vecAnswer(nCapacity + 8, '#');
    unsigned int nShort = nCapacity - 1;
    EXPECT_EQ(QsDx_GetAlgoParam(m_hDevice, strRequest.c_str(), vecAnswer.data(), &nShort), -79944);
    // The refused call replaces the caller's size with the size needed, so a retry can use it
    // without a separate query.
    EXPECT_EQ(nShort, nCapacity);
    EXPECT_EQ(vecAnswer[0], '#');
    unsigned int nFit = nCapacity;
    ASSERT_EQ(QsDx_GetAlgoParam(m_hDevice, strRequest.c_str(), vecAnswer.data(), &nFit), 0);
    // On success the size comes back without the terminator. The text below has 81 characters, so
    // the query gives 82 and the successful call gives 81.
    EXPECT_EQ(nFit, nCapacity - 1);
    const std::string strAnswer(vecAnswer.data());
    EXPECT_EQ(strAnswer.size(), nFit);
    // Styled text: members in name order, three-blank indent, the float widened.
    EXPECT_EQ(strAnswer, "{\n   \"DistVarTh\" : 12,\n   \"PkInfoMax3DWidth\" : 40,\n   \"RmvWkEndMultCoe\" : 1.25\n}\n");

    nCapacity = 64;
    char szEmpty[64];
    ASSERT_EQ(QsDx_GetAlgoParam(m_hDevice, "{\"Nope\": 1}", szEmpty, &nCapacity), 0);
    // When no name matches, the answer is the JSON null with a line end, not an empty object. The
    // call still succeeds.
    EXPECT_STREQ(szEmpty, "null\n");
    EXPECT_EQ(QsDx_GetAlgoParam(m_hDevice, "{bad", szEmpty, &nCapacity), -59998);
    // The size pointer is required even when a buffer is given, since the call has no other way to
    // know its room.
    EXPECT_EQ(QsDx_GetAlgoParam(m_hDevice, "{}", szEmpty, nullptr), -59998);
}

// Every automatic register to a non-default value through the JSON text, the
// sensor back to its defaults, the saved answer set again: every register
// holds what was set. The list is the simulated sensor's own register list.
TEST_F(CQsAlgoRegTest, TheJsonTextsRestoreEveryRegister)
{
    Open();
    const std::vector<SQsSimAlgoReg>& vecRegs = QsSimLaserAlgo::AutoRegisters();
    std::ostringstream osSet;
    // Nine significant digits are enough to bring any 32-bit float back exactly; the stream's
    // default of six is not.
    osSet.precision(9);
    osSet << "{";
    for (size_t i = 0; i < vecRegs.size(); ++i) {
        // A register whose test value equalled its default would pass the final check without
        // having been restored, so this is ruled out first.
        ASSERT_NE(NonDefault(vecRegs[i]), vecRegs[i].dDefault) << vecRegs[i].pszName;
        osSet << (i == 0 ? "" : ", ") << "\"" << vecRegs[i].pszName << "\": " << NonDefault(vecRegs[i]);
    }
    osSet << "}";
    ASSERT_EQ(QsDx_SetAlgoParam(m_hDevice, osSet.str().c_str()), 0);

    // The buffer is large enough to skip the size query. The saved answer ends in a terminator and
    // can be handed back to SetAlgoParam as it is.
    std::vector<char> vecSaved(16384);
    unsigned int nCapacity = static_cast<unsigned int>(vecSaved.size());
    // The text used for setting also serves as the request, because the values in a request are
    // ignored.
    ASSERT_EQ(QsDx_GetAlgoParam(m_hDevice, osSet.str().c_str(), vecSaved.data(), &nCapacity), 0);

    // Must come after the answer was saved. The loop that follows proves the reset took effect;
    // otherwise the last check would pass even if the second SetAlgoParam did nothing.
    QsSimLaserAlgo::ResetDefaults(m_sim);
    for (const SQsSimAlgoReg& reg : vecRegs)
        ASSERT_EQ(Reg(reg.nAddress), QsSimLaserAlgo::DefaultWord(reg)) << reg.pszName;

    ASSERT_EQ(QsDx_SetAlgoParam(m_hDevice, vecSaved.data()), 0);
    for (const SQsSimAlgoReg& reg : vecRegs)
        EXPECT_EQ(Reg(reg.nAddress), WordOf(reg, NonDefault(reg))) << reg.pszName;
}

} // namespace

namespace {

// The tracking-scan settings carry the scan denoise threshold: applied on the
// way in, the one in force before comes back on the way out.
TEST_F(CQsAlgoRegTest, TrackingScanCarriesTheScanDenoiseThreshold)
{
    Open();
    const SQsSimAlgoReg& reg = Named("FltrRgnTh");
    // Written straight into the simulator, this is the threshold in force before tracking scan and
    // the one expected back at the end.
    m_sim.Registers().WriteU32(reg.nAddress, 10);
    SQsTrackingScanPara para;
    // The structure is cleared first, so the members not set below go to the library as zeros and
    // not as leftover stack contents.
    std::memset(&para, 0, sizeof(para));
    para.sLeftROI = {0, 64, 0, 256};
    para.sRightROI = {0, 64, 0, 256};
    para.nFrameRate = 1200;
    para.nOutputFrameRate = 600;
    para.nFltrRgnTh = 33;
    ASSERT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), 0);
    SQsTrackingScanPara inForce;
    ASSERT_EQ(QsDx_SetToTrackingScanMode(m_hDevice, &inForce), 0);
    EXPECT_EQ(Reg(reg.nAddress), 33u);
    SQsTrackingScanPara before;
    ASSERT_EQ(QsDx_RestoreToNonTrackingScanMode(m_hDevice, &before), 0);
    // The output holds the 10 from before, not the 33 used during tracking scan, and the next
    // check shows that 10 is also back in the register.
    EXPECT_EQ(before.nFltrRgnTh, 10);
    EXPECT_EQ(Reg(reg.nAddress), 10u);
}

// The service itself: names are looked up in the list read at open.
TEST_F(CQsAlgoRegTest, TheServiceLooksNamesUpInItsList)
{
    Open();
    // The query hands out a reference that Release() gives back at the end. From the first use on,
    // only EXPECT checks follow, because a failing ASSERT would leave the test before that
    // release.
    IQsHardwareLaserAlgo* pAlgo = nullptr;
    ASSERT_EQ(QsDxConfig::_QueryHardwareLaserAlgo(m_hDevice, &pAlgo), 0);
    const uint32_t nValue = 3;
    EXPECT_EQ(pAlgo->SetAutoRegVal("MLineMode", reinterpret_cast<const unsigned char*>(&nValue), 4), 0);
    EXPECT_EQ(Reg(Named("MLineMode").nAddress), 3u);
    uint32_t nBack = 0;
    EXPECT_EQ(pAlgo->GetAutoRegVal("MLineMode", reinterpret_cast<unsigned char*>(&nBack)), 0);
    EXPECT_EQ(nBack, 3u);
    // Exact and case-sensitive: a prefix or another case is no name.
    EXPECT_EQ(pAlgo->GetAutoRegVal("MLine", reinterpret_cast<unsigned char*>(&nBack)), -80021);
    EXPECT_EQ(pAlgo->GetAutoRegVal("mlinemode", reinterpret_cast<unsigned char*>(&nBack)), -80021);
    EXPECT_EQ(pAlgo->SetAutoRegVal("", reinterpret_cast<const unsigned char*>(&nValue), 4), -80021);
    pAlgo->Release();
}

// A sensor that reports an absurd register count is not asked for billions of names.
TEST_F(CQsAlgoRegTest, AHugeRegisterCountIsCut)
{
    // Set before Open(), because the count is read while the device is being opened.
    m_sim.SetRegisterHook(0x700064, [](CQsSimSensor&, uint32_t, bool, const unsigned char*, uint32_t,
                                       std::vector<unsigned char>& vecValue) {
        // 0xFFFFFFF0 is 4294967280 as an unsigned number and -16 as a signed int, so the cut has
        // to hold whichever way the count is read.
        const uint32_t nCount = 0xFFFFFFF0u;
        vecValue.assign(reinterpret_cast<const unsigned char*>(&nCount),
                        reinterpret_cast<const unsigned char*>(&nCount) + 4);
        return 0;
    });
    // The capture starts before Open(), since the message about the cut count is logged during
    // opening.
    CQsLogCapture log;
    Open();
    // 38 fixed rows plus at most 1024 from the sensor give 1062. The call also shows that the
    // status pointer may be null.
    EXPECT_EQ(QsDx_GetAutoRegCount(m_hDevice, nullptr), 38 + 1024);
    EXPECT_TRUE(log.Contains("registers, 1024 taken"));
    // The names the sensor does have are still found.
    ASSERT_EQ(QsDx_SetMLineMode(m_hDevice, 2), 0);
    EXPECT_EQ(Reg(Named("MLineMode").nAddress), 2u);
}

} // namespace

namespace {

// What comes from the sensor or the caller is untrusted: a name reply without
// a terminator and longer than the name buffer, and JSON nested past any sense.
TEST_F(CQsAlgoRegTest, LongNamesAndDeepTextsStayInsideTheirBuffers)
{
    m_sim.SetRegisterHook(0x700060, [](CQsSimSensor&, uint32_t, bool, const unsigned char*, uint32_t,
                                       std::vector<unsigned char>& vecValue) {
        // 100 characters without a terminator, against a name buffer of 64 bytes.
        vecValue.assign(100, 'A');
        return 0;
    });
    Open();
    // The array is longer than the 64 bytes a name may take, so a write beyond them would show up
    // in the '#' filling.
    char arrName[80];
    std::memset(arrName, '#', sizeof(arrName));
    // Row 38 is the first whose name comes from the sensor, so it is the first to carry the long
    // reply.
    ASSERT_EQ(QsDx_GetAutoRegName(m_hDevice, 38, arrName), 0);
    // 63 letters and the terminator fill bytes 0 to 63; byte 64 has to keep its '#'.
    EXPECT_EQ(std::string(arrName), std::string(63, 'A'));
    EXPECT_EQ(arrName[64], '#');

    // 100000 arrays inside one another. A parser that calls itself for each level without a limit
    // could run out of stack here, so the depth must be bounded and the text refused like any
    // malformed one.
    const std::string strDeep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_EQ(QsDx_SetAlgoParam(m_hDevice, strDeep.c_str()), -59998);
    // The same nesting inside an object: the outermost value now has the accepted type, so the
    // refusal must come from the depth.
    const std::string strDeepObject = "{\"a\":" + strDeep + "}";
    unsigned int nCapacity = 0;
    // With a null buffer a readable request would give -79944 and a size. -59998 shows that the
    // text is parsed before the buffer is looked at.
    EXPECT_EQ(QsDx_GetAlgoParam(m_hDevice, strDeepObject.c_str(), nullptr, &nCapacity), -59998);
}

} // namespace

namespace {

TEST_F(CQsAlgoRegTest, TheTestPatternGoesToTheDebugService)
{
    Open();
    // The simulated sensor takes no test pattern: its refusal comes back unchanged.
    EXPECT_EQ(QsDx_SetTestPatten(m_hDevice, 3), CQsSimSensor::s_nErrUnknownCommand);
    // The call failed, yet it did reach the sensor: exactly one request with command 200, carrying
    // 18 first and the caller's 3 after it.
    const std::vector<SQsSimRequest> vecDebug = m_sim.GetRequests(200);
    ASSERT_EQ(vecDebug.size(), 1u);
    EXPECT_EQ(vecDebug[0].Word(0), 18u);
    EXPECT_EQ(vecDebug[0].Word(4), 3u);
    // A null handle gives -80000 here, not the -79995 that many of the other functions return.
    EXPECT_EQ(QsDx_SetTestPatten(nullptr, 1), -80000);
}

} // namespace

namespace {

// Builds a request payload by appending each word as four bytes in host order. The tests below
// pass the register address first, then the index or the value.
SQsSimRequest RegisterRequest(std::initializer_list<uint32_t> words)
{
    SQsSimRequest request;
    for (uint32_t n : words) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&n);
        request.vecPayload.insert(request.vecPayload.end(), p, p + 4);
    }
    return request;
}

// The simulated sensor's own checks, straight at its register handlers.
TEST(CQsSimLaserAlgoTest, TheListRegistersAreReadOnlyAndIndexedReadsStayInTheList)
{
    // This sensor is not started on a port: the handlers are called directly, so neither the
    // library nor a connection is involved.
    CQsSimSensor sim;
    QsSimLaserAlgo::Install(sim);
    // The table holds the 38 fixed rows as well; the remainder is the number that the count
    // register must report.
    const uint32_t nDevice = static_cast<uint32_t>(QsSimLaserAlgo::AutoRegisters().size() - 38);
    std::vector<unsigned char> vecReply;
    for (uint32_t nAddress : {0x700064u, 0x700060u, 0x700058u})
        EXPECT_EQ(QsSimCommandHandlers::SetRegister(sim, RegisterRequest({nAddress, 5}), vecReply),
                  QsSimLaserAlgo::s_nErrReadOnly)
            << std::hex << nAddress;
    // The refused writes carried the value 5, which must not have replaced the count.
    EXPECT_EQ(sim.Registers().ReadU32(0x700064), nDevice);

    // A read of the name register takes an index as its second word, counted from the first row
    // after the fixed ones. nDevice - 1 is the last valid index and must give the last name of the
    // full table; nDevice is refused.
    ASSERT_EQ(QsSimCommandHandlers::GetRegister(sim, RegisterRequest({0x700060, nDevice - 1}), vecReply), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(vecReply.data()), QsSimLaserAlgo::AutoRegisters().back().pszName);
    EXPECT_EQ(QsSimCommandHandlers::GetRegister(sim, RegisterRequest({0x700060, nDevice}), vecReply),
              CQsSimSensor::s_nErrBadRequest);
    // Without a second word there is no index to read, so the request itself is bad.
    EXPECT_EQ(QsSimCommandHandlers::GetRegister(sim, RegisterRequest({0x700058}), vecReply),
              CQsSimSensor::s_nErrBadRequest);
    // A value of the wrong width, and one outside the range, change nothing.
    SQsSimRequest shortWrite = RegisterRequest({0x600010});
    // The payload is now five bytes: four for the address and one for the value, where the
    // register needs four.
    shortWrite.vecPayload.push_back(1);
    EXPECT_EQ(QsSimCommandHandlers::SetRegister(sim, shortWrite, vecReply), CQsSimSensor::s_nErrBadLength);
    EXPECT_EQ(QsSimCommandHandlers::SetRegister(sim, RegisterRequest({0x60012C, 16}), vecReply),
              QsSimLaserAlgo::s_nErrOutOfRange);
    // Row 32 of the table is the one at 0x60012C. After the refused 16 it still holds its default;
    // the 15 written next is the highest value it takes.
    EXPECT_EQ(sim.Registers().ReadU32(0x60012C), QsSimLaserAlgo::DefaultWord(QsSimLaserAlgo::AutoRegisters()[32]));
    EXPECT_EQ(QsSimCommandHandlers::SetRegister(sim, RegisterRequest({0x60012C, 15}), vecReply), 0);
    EXPECT_EQ(sim.Registers().ReadU32(0x60012C), 15u);
}

} // namespace
