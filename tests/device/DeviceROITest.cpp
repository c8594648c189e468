// Detect and calibration ROI of the laser sensor against the simulated sensor:
// the ROI read at open with and without the calibrated records, the checked
// write with its fallback and read-back, and the stored pairs.
#include "tests/device/DeviceSimFixture.h"

#include <array>
#include <ostream>

#include "common/QsLogCapture.h"
#include "services/QsDeviceAppDataStore.h"

namespace {

using ROI = std::array<int32_t, 4>; // left, right, top, bottom

// Puts the members in ROI order (left, right, top, bottom), so rectangles can be compared with ==
// and written as brace lists in the case tables.
ROI Of(const SQsDxROIRect& r)
{
    return {r.nLeft, r.nRight, r.nTop, r.nBottom};
}

// The braces fill SQsDxROIRect by position, so Rect undoes Of only while that struct declares
// left, right, top and bottom in this order.
SQsDxROIRect Rect(const ROI& r)
{
    return SQsDxROIRect{r[0], r[1], r[2], r[3]};
}

// Four records of four words, 64 bytes: detect left, detect right, calibration left, calibration
// right, each as left, right, top, bottom.
constexpr uint32_t QS_ROI_RECORDS = 0x40006C;
// Six words, 24 bytes: one width and height shared by both sensors, then the two corners. It has
// no calibration pair.
constexpr uint32_t QS_ROI_RECORD = 0x400214;
// The first five words of the 24-byte record, 20 bytes. The right top is the word left out, so
// both sensors share the left one's top.
constexpr uint32_t QS_ROI_SHORT = 0x400000;
constexpr int QS_SENSOR_REFUSES = 0x120; // a device error the simulated sensor is told to answer

// Lays the words out in host byte order, four bytes each, as the register contents and write
// payloads are compared. Six words give 24 bytes.
std::vector<unsigned char> Bytes(std::initializer_list<uint32_t> lst)
{
    std::vector<unsigned char> vec;
    for (uint32_t n : lst) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&n);
        vec.insert(vec.end(), p, p + 4);
    }
    return vec;
}

// Builds the 64-byte contents of QS_ROI_RECORDS: 4 ROIs of 4 words of 4 bytes. The argument order
// is the register order, detect pair first and calibration pair second; swapping arguments swaps
// the pairs the device reports.
std::vector<unsigned char> Records(const ROI& a, const ROI& b, const ROI& c, const ROI& d)
{
    std::vector<unsigned char> vec;
    for (const ROI* p : {&a, &b, &c, &d}) {
        for (int32_t n : *p) {
            const unsigned char* q = reinterpret_cast<const unsigned char*>(&n);
            vec.insert(vec.end(), q, q + 4);
        }
    }
    return vec;
}

/** A fault on register requests (command 1 read, 2 write) of one address. */
SQsSimFault RegisterFault(uint32_t nCommand, uint32_t nAddress, uint32_t nTimes = 0)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = nCommand;
    fault.nTimes = nTimes;
    // The code the faulted request is answered with. The tests expect the device call to return
    // this same value.
    fault.nParam = QS_SENSOR_REFUSES;
    // nAddress is captured by value because the sensor runs the match long after this function has
    // returned. The match looks at the address only; the command is narrowed by nCommand.
    fault.fnMatch = [nAddress](const SQsSimRequest& r) { return r.Word(0) == nAddress; };
    return fault;
}

/** Register requests of the ROI registers, "R addr" or "W addr:length", in order. */
std::vector<std::string> ROIRequests(const CQsSimSensor& sim)
{
    std::vector<std::string> vec;
    for (const SQsSimRequest& r : sim.GetRequests()) {
        // Operation type 1 with command 1 or 2 is a register read or write; other traffic is left
        // out of the list.
        if (r.nOperaType != 1 || (r.nCommand != 1 && r.nCommand != 2)) continue;
        const uint32_t nAddress = r.Word(0);
        // Opening touches other registers too. Dropping them keeps the expected lists independent
        // of the rest of the open sequence.
        if (nAddress != QS_ROI_RECORDS && nAddress != QS_ROI_RECORD && nAddress != QS_ROI_SHORT) continue;
        // Large enough for the longest text: "W 0x", 8 hex digits, a colon, 20 decimal digits and
        // the terminator make 34 characters.
        char sz[40];
        if (r.nCommand == 1) {
            std::snprintf(sz, sizeof(sz), "R 0x%x", nAddress);
        } else {
            // The payload starts with the 4-byte address, so a 28-byte payload is reported as a
            // write of 24. The subtraction relies on that address word being present.
            std::snprintf(sz, sizeof(sz), "W 0x%x:%zu", nAddress, r.vecPayload.size() - 4);
        }
        vec.emplace_back(sz);
    }
    return vec;
}

/** The value bytes of the last write to nAddress (empty when there was none). */
std::vector<unsigned char> LastWrite(const CQsSimSensor& sim, uint32_t nAddress)
{
    std::vector<unsigned char> vec;
    for (const SQsSimRequest& r : sim.GetRequests(2)) {
        // Each match replaces the previous one, so the last write wins. Requests are recorded
        // whether or not the sensor accepted them: BothRecordsRefused still finds its 24 bytes
        // here.
        if (r.nOperaType == 1 && r.Word(0) == nAddress) vec.assign(r.vecPayload.begin() + 4, r.vecPayload.end());
    }
    return vec;
}

class CQsDeviceROITest : public CQsDeviceSimFixture
{
protected:
    // Fetches the pairs the device object has stored, which causes no device traffic. The
    // rectangles start zeroed and the checks are EXPECT, so after a failed call the outputs are
    // still assigned.
    void Pairs(ROI& detectL, ROI& detectR, ROI& calibL, ROI& calibR)
    {
        SQsDxROIRect a{}, b{}, c{}, d{};
        EXPECT_EQ(m_pDevice->QueryRealROI(a, b), 0);
        EXPECT_EQ(m_pDevice->GetCalibROI(c, d), 0);
        detectL = Of(a);
        detectR = Of(b);
        calibL = Of(c);
        calibR = Of(d);
    }
};

// ---- the ROI read at open ----

struct SQsOpenROICase
{
    // Becomes the test name suffix through the name generator, so it must be unique in the suite
    // and hold only letters, digits and underscores.
    const char* pszName;
    bool bCalibratedROI; ///< capability bit 8
    // Runs between starting the sensor and opening the device; may be null.
    std::function<void(CQsSimSensor&)> fnSetup;
    // Expected result of Open. For a value other than 0 the ROIs below are not compared.
    int nOpen;
    std::vector<std::string> vecRequests;
    ROI detectL, detectR, calibL, calibR;
};

// GoogleTest prints the parameter of a failed case with this operator; without it the struct would
// be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const SQsOpenROICase& c)
{
    return os << c.pszName;
}

// The base is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CQsDeviceOpenROITest : public CQsDeviceROITest, public ::testing::WithParamInterface<SQsOpenROICase>
{
};

// Checks which ROI registers an open reads, in which order, and how their contents become the
// stored pairs. With the capability only the four records are read; without it the 24-byte record
// is tried first and the short one after a refusal.
TEST_P(CQsDeviceOpenROITest, ReadsTheROIsItsCapabilitySays)
{
    const SQsOpenROICase& c = GetParam();
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = c.bCalibratedROI;
    StartSensor(param);
    // Must come after StartSensor, which installs the profile, and before the open whose reads it
    // changes. An ASSERT failing inside the setup leaves only the lambda, and the test body goes
    // on.
    if (c.fnSetup) c.fnSetup(m_sim);
    EXPECT_EQ(OpenDevice(), c.nOpen);
    // StartSensor cleared the request list, so what is found here was sent by the open.
    EXPECT_EQ(ROIRequests(m_sim), c.vecRequests);
    EXPECT_EQ(m_pDevice->IsOpen(), c.nOpen == 0);
    // After a refused open there are no pairs worth comparing; the zero ROIs in such a case are
    // only placeholders.
    if (c.nOpen != 0) return;
    ROI detectL, detectR, calibL, calibR;
    Pairs(detectL, detectR, calibL, calibR);
    EXPECT_EQ(detectL, c.detectL);
    EXPECT_EQ(detectR, c.detectR);
    EXPECT_EQ(calibL, c.calibL);
    EXPECT_EQ(calibR, c.calibR);
}

// What the pairs hold before any ROI has been read successfully.
const ROI s_zero = {0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, CQsDeviceOpenROITest,
    ::testing::Values(
        // {width, height, left top, left left, right left, right top}; the calibration pair is the sensor pair.
        SQsOpenROICase{"RecordWithoutCalibratedROIs", false,
                       [](CQsSimSensor& s) {
                           // Right is left plus width and bottom is top plus height: the left
                           // sensor becomes {20, 20+256, 10, 10+512} = {20, 276, 10, 522}, and the
                           // right one {30, 286, 40, 552}.
                           const auto v = Bytes({256, 512, 10, 20, 30, 40});
                           ASSERT_TRUE(s.Registers().Write(QS_ROI_RECORD, v.data(), 24));
                       },
                       0, {"R 0x400214"}, {20, 276, 10, 522}, {30, 286, 40, 552}, {20, 276, 10, 522},
                       {30, 286, 40, 552}},
        // Older firmware: five words, one top for both sensors.
        SQsOpenROICase{"ShortRecordWhenTheRecordIsRefused", false,
                       [](CQsSimSensor& s) {
                           // With the register gone the sensor answers the first read with an
                           // error, which sends the device to the short record.
                           s.Registers().Remove(QS_ROI_RECORD);
                           // Width 128, height 256, shared top 16, then the two left edges: {64,
                           // 192, 16, 272} and {96, 224, 16, 272}.
                           const auto v = Bytes({128, 256, 16, 64, 96});
                           s.Registers().Define(QS_ROI_SHORT, 20, v.data());
                       },
                       0, {"R 0x400214", "R 0x400000"}, {64, 192, 16, 272}, {96, 224, 16, 272}, {64, 192, 16, 272},
                       {96, 224, 16, 272}},
        SQsOpenROICase{"NeitherRecordFailsTheOpen", false,
                       [](CQsSimSensor& s) { s.Registers().Remove(QS_ROI_RECORD); }, CQsSimSensor::s_nErrNoRegister,
                       {"R 0x400214", "R 0x400000"}, s_zero, s_zero, s_zero, s_zero},
        SQsOpenROICase{"FourRecordsWithCalibratedROIs", true,
                       [](CQsSimSensor& s) {
                           // These records hold edges, not sizes, so they are expected back
                           // unchanged. The four differ from each other, so a mix-up of sides or
                           // pairs would show.
                           const auto v = Records({0, 256, 0, 512}, {64, 320, 8, 520}, {32, 288, 4, 516},
                                                  {96, 352, 12, 524});
                           ASSERT_TRUE(s.Registers().Write(QS_ROI_RECORDS, v.data(), 64));
                       },
                       0, {"R 0x40006c"}, {0, 256, 0, 512}, {64, 320, 8, 520}, {32, 288, 4, 516}, {96, 352, 12, 524}},
        // Not fatal: the pairs keep their construction values.
        SQsOpenROICase{"RefusedRecordsKeepThePairs", true,
                       [](CQsSimSensor& s) { s.AddFault(RegisterFault(1, QS_ROI_RECORDS)); }, 0, {"R 0x40006c"},
                       s_zero, s_zero, s_zero, s_zero}),
    [](const ::testing::TestParamInfo<SQsOpenROICase>& info) { return std::string(info.param.pszName); });

// ---- the checked write ----

struct SQsSetROICase
{
    const char* pszName;
    // The pair handed to SetDetectROI.
    ROI left, right;
    // Runs once the device is open, so it affects the write and the read-back but not the ROI read
    // at open; may be null.
    std::function<void(CQsSimSensor&)> fnSetup;
    int nStatus;
    // Empty for a request refused by the host's own checks, which never reaches the ROI registers.
    std::vector<std::string> vecRequests;
    std::vector<unsigned char> vecRecord; ///< the last 0x400214 write (empty: none)
    const char* pszLog;                   ///< level-1 log line expected (null: none)
    bool bApplied;                        ///< the stored pair is the one written
};

std::ostream& operator<<(std::ostream& os, const SQsSetROICase& c)
{
    return os << c.pszName;
}

class CQsDeviceSetROITest : public CQsDeviceROITest, public ::testing::WithParamInterface<SQsSetROICase>
{
};

// The expected path is a range check, the device's size rules, the 24-byte write, the 20-byte
// write if that is refused, and a read of the four records. A failure at any step must leave the
// detect pair as it was at open.
TEST_P(CQsDeviceSetROITest, ChecksWritesAndReadsBack)
{
    const SQsSetROICase& c = GetParam();
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    ROI openL, openR, calibL, calibR;
    // The baseline for the cases that must not change the detect pair.
    Pairs(openL, openR, calibL, calibR);
    if (c.fnSetup) c.fnSetup(m_sim);
    // Drops the traffic of the open, which read ROI registers itself.
    m_sim.ClearRequests();
    CQsLogCapture log;
    EXPECT_EQ(m_pDevice->SetDetectROI(Rect(c.left), Rect(c.right)), c.nStatus);
    EXPECT_EQ(ROIRequests(m_sim), c.vecRequests);
    EXPECT_EQ(LastWrite(m_sim, QS_ROI_RECORD), c.vecRecord);
    // Applies only if a short write of 5 words was sent; the other cases have none to compare.
    if (!c.vecRecord.empty() && LastWrite(m_sim, QS_ROI_SHORT).size() == 20) {
        // The fallback carries the record's first five words.
        EXPECT_EQ(LastWrite(m_sim, QS_ROI_SHORT), std::vector<unsigned char>(c.vecRecord.begin(), c.vecRecord.begin() + 20));
    }
    if (c.pszLog != nullptr) {
        EXPECT_TRUE(log.Contains(c.pszLog, QS_LOG_ERROR)) << c.pszLog;
    } else {
        // A case without an expected line must log no error that mentions ROI, even if the call
        // itself fails.
        EXPECT_EQ(log.Count("ROI", QS_LOG_ERROR), 0);
    }
    ROI detectL, detectR, afterCalibL, afterCalibR;
    Pairs(detectL, detectR, afterCalibL, afterCalibR);
    // Where bApplied is set, the sensor's read-back equals the request. A read-back that differs
    // is tested separately below.
    EXPECT_EQ(detectL, c.bApplied ? c.left : openL);
    EXPECT_EQ(detectR, c.bApplied ? c.right : openR);
}

// The expected record is width, height, left top, left left, right left, right top: {0, 256, 0,
// 512} with {64, 320, 8, 520} gives {256, 512, 0, 0, 64, 8}. The sensor is 1280 by 1024 and its
// edge is included, so a right of 1280 passes and 1281 returns -79924.
INSTANTIATE_TEST_SUITE_P(
    Cases, CQsDeviceSetROITest,
    ::testing::Values(
        SQsSetROICase{"InRange", {0, 256, 0, 512}, {64, 320, 8, 520}, nullptr, 0, {"W 0x400214:24", "R 0x40006c"},
                      Bytes({256, 512, 0, 0, 64, 8}), nullptr, true},
        SQsSetROICase{"RightAndBottomOnTheSensorEdge", {1024, 1280, 512, 1024}, {960, 1216, 512, 1024}, nullptr,
                      0, {"W 0x400214:24", "R 0x40006c"}, Bytes({256, 512, 512, 1024, 960, 512}), nullptr, true},
        SQsSetROICase{"OnePastTheRightEdge", {1025, 1281, 512, 1024}, {960, 1216, 512, 1024}, nullptr, -79924, {},
                      {}, "Error ROI Range L:1025 1281 512 1024 R:960 1216 512 1024 System:1280 1024", false},
        SQsSetROICase{"BelowTheBottom", {0, 256, 600, 1025}, {0, 256, 600, 1025}, nullptr, -79924, {}, {},
                      "Error ROI Range", false},
        SQsSetROICase{"Empty", {100, 100, 0, 512}, {0, 256, 0, 512}, nullptr, -79924, {}, {}, "Error ROI Range",
                      false},
        SQsSetROICase{"NegativeTop", {0, 256, -1, 511}, {0, 256, 0, 512}, nullptr, -79924, {}, {},
                      "Error ROI Range", false},
        // In range, but the two sensors' sizes differ: the device rules refuse it.
        SQsSetROICase{"SizesDiffer", {0, 256, 0, 512}, {0, 128, 0, 512}, nullptr, -79924, {}, {},
                      "Invalid ROI L:0 256 0 512 R:0 128 0 512", false},
        SQsSetROICase{"NarrowerThanTheMinimum", {0, 32, 0, 512}, {0, 32, 0, 512}, nullptr, -79924, {}, {},
                      "Invalid ROI", false},
        // Older firmware refuses the record: its first five words go to the short register.
        SQsSetROICase{"ShortRecordFallback", {0, 256, 16, 528}, {64, 320, 16, 528},
                      [](CQsSimSensor& s) {
                          // The long record is refused and the short one accepted. Both tops are
                          // 16, so the single top of the short record loses nothing.
                          s.Registers().Remove(QS_ROI_RECORD);
                          s.Registers().Define(QS_ROI_SHORT, 20);
                      },
                      0, {"W 0x400214:24", "W 0x400000:20", "R 0x40006c"}, Bytes({256, 512, 16, 0, 64, 16}),
                      nullptr, true},
        SQsSetROICase{"BothRecordsRefused", {0, 256, 0, 512}, {64, 320, 0, 512},
                      [](CQsSimSensor& s) { s.Registers().Remove(QS_ROI_RECORD); },
                      CQsSimSensor::s_nErrNoRegister, {"W 0x400214:24", "W 0x400000:20"},
                      Bytes({256, 512, 0, 0, 64, 0}), nullptr, false},
        // Written, but what the hardware applies is unknown: the failure is reported, the pairs stay.
        SQsSetROICase{"ReadBackRefused", {0, 256, 0, 512}, {64, 320, 0, 512},
                      [](CQsSimSensor& s) { s.AddFault(RegisterFault(1, QS_ROI_RECORDS)); }, QS_SENSOR_REFUSES,
                      {"W 0x400214:24", "R 0x40006c"}, Bytes({256, 512, 0, 0, 64, 0}), nullptr, false}),
    [](const ::testing::TestParamInfo<SQsSetROICase>& info) { return std::string(info.param.pszName); });

// The detect pair and the calibration pair are both replaced by what the read-back of the four
// records answers, not by the values asked for.
TEST_F(CQsDeviceROITest, TheHardwareAppliedPairIsKeptNotTheRequest)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    // The sensor aligns the request: its read-back answers another pair.
    m_sim.SetRegisterHook(QS_ROI_RECORDS, [](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char*, uint32_t,
                                             std::vector<unsigned char>& vecValue) {
        // The hook serves reads and writes of the register; this test expects only reads, so a
        // write is answered with an error.
        if (bWrite) return CQsSimSensor::s_nErrBadRequest;
        // The answer moves the requested left edges 2 and 33 to 0 and 32, and carries a
        // calibration pair that was never part of the request.
        vecValue = Records({0, 256, 0, 512}, {32, 288, 0, 512}, {8, 264, 0, 512}, {40, 296, 0, 512});
        return 0;
    });
    // Both rectangles are 256 by 512 and inside the sensor, so they pass the host's checks and the
    // write is really sent.
    ASSERT_EQ(m_pDevice->SetDetectROI(Rect({2, 258, 0, 512}), Rect({33, 289, 0, 512})), 0);
    ROI detectL, detectR, calibL, calibR;
    Pairs(detectL, detectR, calibL, calibR);
    EXPECT_EQ(detectL, (ROI{0, 256, 0, 512}));
    EXPECT_EQ(detectR, (ROI{32, 288, 0, 512}));
    EXPECT_EQ(calibL, (ROI{8, 264, 0, 512}));
    EXPECT_EQ(calibR, (ROI{40, 296, 0, 512}));
}

TEST_F(CQsDeviceROITest, RefusedWhileStreamingAndBeforeOpen)
{
    StartSensor();
    SQsDxROIRect left = Rect({0, 256, 0, 512});
    // A device that is not open refuses both calls with the same code, and the count below shows
    // it did so without sending anything.
    EXPECT_EQ(m_pDevice->SetDetectROI(left, left), -79988);
    EXPECT_EQ(m_pDevice->GetDetectROI(left, left), -79988);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);

    OpenAndStart();
    m_sim.ClearRequests();
    CQsLogCapture log;
    // A running capture has its own code. The refusal comes before any ROI register is touched.
    EXPECT_EQ(m_pDevice->SetDetectROI(left, left), -79971);
    EXPECT_TRUE(log.Contains("Is Capturing Status", QS_LOG_ERROR));
    // Only ROI requests are checked, because the running capture may cause other traffic after the
    // list was cleared.
    EXPECT_TRUE(ROIRequests(m_sim).empty());
}

TEST_F(CQsDeviceROITest, GetDetectROIReadsTheDeviceAndFallsBackToTheStoredPair)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    // The sensor changed its ROI behind the host's back: a read refreshes both pairs.
    const auto v = Records({0, 128, 0, 256}, {16, 144, 0, 256}, {4, 132, 2, 258}, {20, 148, 2, 258});
    m_sim.ClearRequests();
    // Changes the simulated register directly, which is not a request; the single read expected
    // below comes from GetDetectROI.
    ASSERT_TRUE(m_sim.Registers().Write(QS_ROI_RECORDS, v.data(), 64));
    SQsDxROIRect left{}, right{};
    ASSERT_EQ(m_pDevice->GetDetectROI(left, right), 0);
    EXPECT_EQ(Of(left), (ROI{0, 128, 0, 256}));
    EXPECT_EQ(Of(right), (ROI{16, 144, 0, 256}));
    EXPECT_EQ(ROIRequests(m_sim), std::vector<std::string>{"R 0x40006c"});

    // The stored pairs need no device traffic.
    m_sim.ClearRequests();
    ROI detectL, detectR, calibL, calibR;
    Pairs(detectL, detectR, calibL, calibR);
    EXPECT_EQ(calibL, (ROI{4, 132, 2, 258}));
    EXPECT_EQ(calibR, (ROI{20, 148, 2, 258}));
    // Zero requests of any kind, not only of the ROI registers: QueryRealROI and GetCalibROI
    // answer from memory.
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);

    // A failed read still fills the output from what is stored.
    m_sim.AddFault(RegisterFault(1, QS_ROI_RECORDS));
    // Values that are stored nowhere, so outputs left untouched by the failed call would be
    // noticed.
    left = Rect({9, 9, 9, 9});
    right = left;
    // The caller gets both the sensor's error and usable rectangles, here the pair stored by the
    // earlier successful read.
    EXPECT_EQ(m_pDevice->GetDetectROI(left, right), QS_SENSOR_REFUSES);
    EXPECT_EQ(Of(left), (ROI{0, 128, 0, 256}));
    EXPECT_EQ(Of(right), (ROI{16, 144, 0, 256}));
}

class CQsDeviceUpdateROITest : public CQsDeviceROITest, public ::testing::WithParamInterface<uint32_t>
{
};

// UpdateROI writes the calibration pair as the new detect ROI if the switch was on at open. With
// the switch off it still returns 0, but no ROI record is written.
TEST_P(CQsDeviceUpdateROITest, ReappliesTheCalibrationPairOnlyInCalibratedMode)
{
    const uint32_t nSwitch = GetParam(); // register 0x100090 at open
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = true;
    StartSensor(param);
    // Set before the open, because the device takes the state of the switch from this register
    // when it opens.
    m_sim.Registers().WriteU32(0x100090, nSwitch);
    const auto v = Records({0, 256, 0, 512}, {64, 320, 8, 520}, {32, 288, 4, 516}, {96, 352, 12, 524});
    ASSERT_TRUE(m_sim.Registers().Write(QS_ROI_RECORDS, v.data(), 64));
    ASSERT_EQ(OpenDevice(), 0);
    EXPECT_EQ(m_pDevice->IsEnableCalibROI(), nSwitch != 0);
    m_sim.ClearRequests();
    EXPECT_EQ(m_pDevice->UpdateROI(), 0);
    // From the calibration pair {32, 288, 4, 516} and {96, 352, 12, 524}: width 256, height 512,
    // left top 4, left left 32, right left 96, right top 12. The detect pair would have given 0,
    // 0, 64, 8 for the last four.
    const std::vector<unsigned char> vecExpected =
        nSwitch != 0 ? Bytes({256, 512, 4, 32, 96, 12}) : std::vector<unsigned char>();
    EXPECT_EQ(LastWrite(m_sim, QS_ROI_RECORD), vecExpected);
}

INSTANTIATE_TEST_SUITE_P(Switch, CQsDeviceUpdateROITest, ::testing::Values(0u, 1u));

// ---- switching the calibrated-ROI mode ----

struct SQsCalibSwitchCase
{
    const char* pszName;
    bool bCalibratedROI;  ///< capability bit 8
    uint32_t nAtOpen;     ///< register 0x100090 when the device opens
    bool bRefuseWrite;    ///< the sensor refuses the switch write
    // Argument of EnableCalibROI; 0 is off and any other value is on.
    int nOn;
    std::vector<std::vector<unsigned char>> vecWrites; ///< values written to 0x100090
    // What IsEnableCalibROI must answer after the call.
    bool bAfter;
    const char* pszLog; ///< level-3 log line (null: none of the two)
};

std::ostream& operator<<(std::ostream& os, const SQsCalibSwitchCase& c)
{
    return os << c.pszName;
}

class CQsDeviceCalibSwitchTest : public CQsDeviceROITest, public ::testing::WithParamInterface<SQsCalibSwitchCase>
{
};

// The stored switch follows the register: it changes only if the sensor took the write. No write
// is sent without the capability or if the value is already set.
TEST_P(CQsDeviceCalibSwitchTest, WritesTheSwitchAndKeepsItOnlyOnSuccess)
{
    const SQsCalibSwitchCase& c = GetParam();
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = c.bCalibratedROI;
    StartSensor(param);
    m_sim.Registers().WriteU32(0x100090, c.nAtOpen);
    m_sim.Registers().DefineU32(0x710030, 0); // map step 0: the sensor has no calibration map
    ASSERT_EQ(OpenDevice(), 0);
    // Added after the open, and for command 2 only, so just the switch write is refused.
    if (c.bRefuseWrite) m_sim.AddFault(RegisterFault(2, 0x100090));
    m_sim.ClearRequests();
    CQsLogCapture log;
    // The outcome is judged by the register writes, the stored switch and the log.
    m_pDevice->EnableCalibROI(c.nOn);
    std::vector<std::vector<unsigned char>> vecWrites;
    for (const SQsSimRequest& r : m_sim.GetRequests(2)) {
        // Collects each write instead of the last one, so a repeated or extra write fails the
        // comparison.
        if (r.nOperaType == 1 && r.Word(0) == 0x100090) vecWrites.emplace_back(r.vecPayload.begin() + 4, r.vecPayload.end());
    }
    EXPECT_EQ(vecWrites, c.vecWrites);
    EXPECT_EQ(m_pDevice->IsEnableCalibROI(), c.bAfter);
    if (c.pszLog != nullptr) {
        EXPECT_TRUE(log.Contains(c.pszLog, QS_LOG_INFO)) << c.pszLog;
    } else {
        EXPECT_EQ(log.Count("Calib ROI") + log.Count("Create Map Data"), 0);
    }
    // No host map: callers keep working in sensor coordinates.
    EXPECT_TRUE(m_pDevice->NeedFormatROI());
    // Without a map the reported resolution stays that of the sensor, whichever way the switch
    // went.
    SQsVideoResolution res;
    ASSERT_EQ(m_pDevice->GetResolution(res), 0);
    EXPECT_EQ(res.nWidth, 1280);
    EXPECT_EQ(res.nHeight, 1024);
}

// AnyNonZeroIsOn passes 7 and expects 1 in the register. Turning on without a map still leaves the
// switch on and only logs the failed map. In RefusedWriteKeepsTheSwitch the log line names the
// requested value 0, while the switch stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CQsDeviceCalibSwitchTest,
    ::testing::Values(
        SQsCalibSwitchCase{"WithoutCapabilityNothingChanges", false, 0, false, 1, {}, false, nullptr},
        SQsCalibSwitchCase{"OnWithoutAMap", true, 0, false, 1, {Bytes({1})}, true, "Create Map Data Failed"},
        SQsCalibSwitchCase{"Off", true, 1, false, 0, {Bytes({0})}, false, "Calib ROI 0"},
        SQsCalibSwitchCase{"AnyNonZeroIsOn", true, 0, false, 7, {Bytes({1})}, true, "Create Map Data Failed"},
        SQsCalibSwitchCase{"SameValueSendsNothing", true, 1, false, 1, {}, true, nullptr},
        SQsCalibSwitchCase{"RefusedWriteKeepsTheSwitch", true, 1, true, 0, {Bytes({0})}, true, "Calib ROI 0"}),
    [](const ::testing::TestParamInfo<SQsCalibSwitchCase>& info) { return std::string(info.param.pszName); });

// ---- the ROI offset angles kept in the sensor ----

TEST_F(CQsDeviceROITest, OffsetAnglesComeFromTheSensorAtOpen)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    // Start values other than 0, so the zeros checked below must have been written by the call.
    float fLeft = 9.0f;
    float fRight = 9.0f;
    EXPECT_EQ(m_pDevice->GetROIOffsetAngle(fLeft, fRight), 0);
    EXPECT_EQ(fLeft, 0.0f) << "nothing stored yet";
    EXPECT_EQ(fRight, 0.0f);

    IQsDeviceAppDataStore* pStore = nullptr;
    ASSERT_EQ(m_pDevice->QueryAppDataStore(&pStore), 0);
    const float arrAngles[2] = {1.5f, -2.25f};
    // Item 19 holds the two angles as 8 bytes of raw floats, left first.
    EXPECT_EQ(pStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(19),
                                    reinterpret_cast<const unsigned char*>(arrAngles), sizeof(arrAngles)),
              0);
    QsSafeRelease(&pStore);

    // Another host object of the same sensor finds them when it opens.
    SQsDxEyeDeviceInfoEx info;
    // The second object is made from the same device record, so it reaches the same simulated
    // sensor. The first object is still open at this point.
    std::memcpy(&info, m_pDevice->GetDeviceInfo(), sizeof(info));
    IQsEyeDevice* pEye = nullptr;
    ASSERT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
    CQsAutoRelease<IQsEyeDevice> spOther(pEye);
    auto* pOther = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
    ASSERT_NE(pOther, nullptr);
    SQsDeviceInstallParam param;
    ASSERT_EQ(pOther->Open(&param), 0);
    // Cleared after the open, so the zero count at the end shows that the angles were loaded while
    // opening and not by GetROIOffsetAngle.
    m_sim.ClearRequests();
    EXPECT_EQ(pOther->GetROIOffsetAngle(fLeft, fRight), 0);
    // Exact comparison is fine: 1.5 and -2.25 have exact float values and are stored as raw bytes.
    EXPECT_EQ(fLeft, 1.5f);
    EXPECT_EQ(fRight, -2.25f);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    // The second device is shut down here because TearDown knows only m_pDevice.
    pOther->Uninstall();
    pOther->Close();
}

} // namespace
