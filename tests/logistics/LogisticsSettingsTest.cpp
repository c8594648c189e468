// The logistics family's settings against the simulated sensor: one table
// over the set/get pairs (sub-command and bytes on the wire, the copy kept,
// a refusal passed through with the old copy kept, null getter pointers),
// the values read at Begin (a reply of the wrong size keeps the default),
// the tool's creation rules and the getters that ask the sensor.
#include "tests/logistics/LogisticsSimFixture.h"

#include <ostream>
#include <string>

namespace {

// Checks each setting on both sides: the value a call returns and the bytes the simulated sensor
// received for its sub number. The set/get pairs share one parameterised test, fed from a table of
// callables and expected bytes; comparing bytes lets doubles, floats and integers go through the
// same code. Separate tests cover what Begin reads, the getters that ask the sensor, the run
// signal, the error codes and the refusals to create the tool. Sensor values and faults have to be
// in place before the call that meets them.
constexpr int QS_SENSOR_REFUSES = 0x121;

// The object's own bytes: 8 for a double, 4 for a float or a 32-bit integer. A table entry with
// the wrong type therefore fails on its length, even where the numbers agree.
template <class T>
std::vector<unsigned char> Bytes(const T& value)
{
    std::vector<unsigned char> vec(sizeof(T));
    std::memcpy(vec.data(), &value, sizeof(T));
    return vec;
}

/** One set/get pair: the setter with value A, what goes on the wire, and the getter's answer as bytes. */
struct SQsPairCase
{
    const char* pszName;
    // Number of the set request. The test uses it twice: to find what was sent and to aim the
    // refusal.
    uint32_t nSub;
    std::function<int(void*)> fnSet;                           ///< sets value A
    std::vector<unsigned char> vecWire;                        ///< bytes after the sub number
    std::function<int(void*, std::vector<unsigned char>*)> fnGet; ///< null vector: a null out pointer
    std::vector<unsigned char> vecDefault;                     ///< what Begin read (the sim's first value)
};

// GoogleTest prints the parameter of a failed case with this; without it the output would be a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const SQsPairCase& c)
{
    return os << c.pszName;
}

// T is deduced from the getter's signature, so one wrapper serves double, float and integer
// getters and the byte count follows the type.
template <class T>
std::function<int(void*, std::vector<unsigned char>*)> Getter(int (*fn)(void*, T*))
{
    return [fn](void* h, std::vector<unsigned char>* pOut) {
        // The null vector stands for a null out pointer, passed on to the getter as such.
        if (pOut == nullptr) return fn(h, nullptr);
        T value{};
        const int nRet = fn(h, &value);
        *pOut = Bytes(value);
        return nRet;
    };
}

// What the simulator first answers for the four length, interval and time limits in the table.
const double s_dLimit = 99999999999.0;

// Each set value differs from its default, so a getter that still answered the default would fail.
// The fractions (12.5, 7.5, -3.25, 0.125) are exact in binary, which keeps the byte comparison
// exact.
std::vector<SQsPairCase> PairCases()
{
    return {
        {"filter height", 4, [](void* h) { return QsDx_SetLogisticsFilterHeight(h, 12.5); }, Bytes(12.5),
         Getter(&QsDx_GetLogisticsFilterHeight), Bytes(0.0)},
        {"speed", 7, [](void* h) { return QsDx_SetLogisticsSpeed(h, 500.0); }, Bytes(500.0),
         Getter(&QsDx_GetLogisticsSpeed), Bytes(0.0)},
        {"run mode", 9, [](void* h) { return QsDx_SetLogisticsRunMode(h, 2); }, Bytes(int32_t{2}),
         Getter(&QsDx_GetLogisticsRunMode), Bytes(int32_t{1})},
        {"max scan block", 12, [](void* h) { return QsDx_AutoStopForMaxScanBlockLen(h, 3000.0); }, Bytes(3000.0),
         Getter(&QsDx_GetAutoStopForMaxScanBlockLen), Bytes(s_dLimit)},
        {"x total length", 14, [](void* h) { return QsDx_AutoResetForXTotleLength(h, 9000.0); }, Bytes(9000.0),
         Getter(&QsDx_GetAutoResetForXTotleLength), Bytes(s_dLimit)},
        {"object interval", 16, [](void* h) { return QsDx_AutoResetForObjectInterval(h, 7.5); }, Bytes(7.5),
         Getter(&QsDx_GetAutoResetForObjectInterval), Bytes(s_dLimit)},
        {"object time-out", 18, [](void* h) { return QsDx_AutoResetForObjectTimeOut(h, 250.0); }, Bytes(250.0),
         Getter(&QsDx_GetAutoResetForObjectTimeOut), Bytes(s_dLimit)},
        {"y offset", 20, [](void* h) { return QsDx_SetLogisticsYDelta(h, -3.25); }, Bytes(-3.25),
         Getter(&QsDx_GetLogisticsYDelta), Bytes(0.0)},
        {"object min points", 23, [](void* h) { return QsDx_SetLogisticsObjMinPoint(h, 40u); }, Bytes(uint32_t{40}),
         Getter(&QsDx_GetLogisticsObjMinPoint), Bytes(uint32_t{0})},
        {"split delta height", 25, [](void* h) { return QsDx_SetLogisticsSplitObjDeltaHeight(h, 6u); },
         Bytes(uint32_t{6}), Getter(&QsDx_GetLogisticsSplitObjDeltaHeight), Bytes(uint32_t{0})},
        {"scan delay", 27, [](void* h) { return QsDx_SetLogisticsScanDelay(h, 15u); }, Bytes(uint32_t{15}),
         Getter(&QsDx_GetLogisticsScanDelay), Bytes(uint32_t{0})},
        {"scan max line", 29, [](void* h) { return QsDx_SetLogisticsScanMaxLine(h, 4096u); }, Bytes(uint32_t{4096}),
         Getter(&QsDx_GetLogisticsScanMaxLine), Bytes(uint32_t{0})},
        {"encoder distance", 38, [](void* h) { return QsDx_SetLogisticsEncodeDistance(h, 0.125f); }, Bytes(0.125f),
         Getter(&QsDx_GetLogisticsEncodeDistance), Bytes(0.0f)},
        {"package sync type (asked of the sensor)", 42,
         [](void* h) { return QsDx_SetLogisticsPackageSyncType(h, 3u); }, Bytes(uint32_t{3}),
         Getter(&QsDx_GetLogisticsPackageSyncType), Bytes(uint32_t{0})},
    };
}

class CQsLogisticsPairTest : public CQsLogisticsSimFixture, public ::testing::WithParamInterface<SQsPairCase>
{
};

TEST_P(CQsLogisticsPairTest, WireBytesCopyKeptRefusalPassedThroughNullRefused)
{
    const SQsPairCase& c = GetParam();
    // Begin has to come before the first getter call, as it reads the values compared with the
    // defaults.
    OpenAndBegin();
    std::vector<unsigned char> vecValue;
    ASSERT_EQ(c.fnGet(m_hDevice, &vecValue), 0);
    EXPECT_EQ(vecValue, c.vecDefault) << "read at Begin";

    ASSERT_EQ(c.fnSet(m_hDevice), 0);
    const auto vecSent = m_logistics.Special().Received(c.nSub);
    // Exactly one request: a setter that sent its value twice would fail here.
    ASSERT_EQ(vecSent.size(), 1u);
    EXPECT_EQ(vecSent[0], c.vecWire);
    ASSERT_EQ(c.fnGet(m_hDevice, &vecValue), 0);
    EXPECT_EQ(vecValue, c.vecWire) << "the copy kept (or the sensor's answer)";

    // A refusal: its code comes back and the value stays.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 100;
    fault.nParam = QS_SENSOR_REFUSES;
    // Limited to this sub number because the package sync type getter asks the sensor too, and an
    // unmatched fault on command 100 could hit that request. Capturing by reference is fine, as
    // the parameter outlives the test body.
    fault.fnMatch = [&c](const SQsSimRequest& r) { return r.Word(0) == c.nSub; };
    m_sim.AddFault(fault);
    ASSERT_EQ(c.fnSet(m_hDevice), QS_SENSOR_REFUSES);
    ASSERT_EQ(c.fnGet(m_hDevice, &vecValue), 0);
    EXPECT_EQ(vecValue, c.vecWire);

    EXPECT_EQ(c.fnGet(m_hDevice, nullptr), -79993);
}

// Each table row becomes a test of its own on a fresh fixture, numbered from 0 in table order, so
// adding a row in the middle shifts the later numbers.
INSTANTIATE_TEST_SUITE_P(Pairs, CQsLogisticsPairTest, ::testing::ValuesIn(PairCases()));

class CQsLogisticsSettingsTest : public CQsLogisticsSimFixture
{
};

TEST_F(CQsLogisticsSettingsTest, BeginReadsTheSensorAndAWrongSizedReplyKeepsTheDefault)
{
    // Opened without Begin, since the values set below must be in the sensor before Begin reads
    // them.
    Open();
    const double dSpeed = 321.0;
    m_logistics.Special().SetValue(2, 7, &dSpeed, 8);
    const uint32_t nLines = 77;
    m_logistics.Special().SetValue(2, 29, &nLines, 4);
    // The Y offset comes back 2 bytes long: refused, the member keeps 0.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_WRONG_SIZE;
    fault.nCommand = 100;
    fault.nParam = 2;
    // The value is stored under the set number 20, while 21 is the request that reads it, so the
    // fault matches 21.
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 21; };
    m_sim.AddFault(fault);
    // Not 0, so that the 0.0 read back later can only be the kept default and not the sensor's
    // value.
    const double dY = 9.0;
    m_logistics.Special().SetValue(2, 20, &dY, 8);
    ASSERT_EQ(QsDx_BeginDetectLogistics(m_hDevice), 0);
    double d = -1.0;
    EXPECT_EQ(QsDx_GetLogisticsSpeed(m_hDevice, &d), 0);
    EXPECT_EQ(d, 321.0);
    unsigned int n = 0;
    EXPECT_EQ(QsDx_GetLogisticsScanMaxLine(m_hDevice, &n), 0);
    EXPECT_EQ(n, 77u);
    EXPECT_EQ(QsDx_GetLogisticsYDelta(m_hDevice, &d), 0);
    EXPECT_EQ(d, 0.0);
    // The calibration result of 22: base plane height 850.
    EXPECT_EQ(QsDx_GetLogisticsBasePlaneHeight(m_hDevice, &d), 0);
    EXPECT_EQ(d, 850.0);
    // Float results were asked for.
    ASSERT_EQ(m_logistics.Special().Received(41).size(), 1u);
    EXPECT_EQ(m_logistics.Special().Received(41)[0], Bytes(uint32_t{1}));
}

TEST_F(CQsLogisticsSettingsTest, SensorAskedGettersRefuseAWrongSizedReply)
{
    OpenAndBegin();
    // Neither 0 nor 1, so the first check proves that the getter wrote its answer. The calls then
    // go from 0 to 1 on calibrating and back to 0 on clearing.
    unsigned char byCalibrated = 9;
    ASSERT_EQ(QsDx_LogisticsIsCalibration(m_hDevice, &byCalibrated), 0);
    EXPECT_EQ(byCalibrated, 0);
    ASSERT_EQ(QsDx_LogisticsCalibration(m_hDevice), 0);
    ASSERT_EQ(QsDx_LogisticsIsCalibration(m_hDevice, &byCalibrated), 0);
    EXPECT_EQ(byCalibrated, 1);
    ASSERT_EQ(QsDx_ClearLogisticsCalibration(m_hDevice), 0);
    ASSERT_EQ(QsDx_LogisticsIsCalibration(m_hDevice, &byCalibrated), 0);
    EXPECT_EQ(byCalibrated, 0);

    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_WRONG_SIZE;
    fault.nCommand = 100;
    fault.nParam = 4;
    // One for each of the two getters below; without a match function the fault takes the next two
    // requests of command 100.
    fault.nTimes = 2;
    m_sim.AddFault(fault);
    // A refused reply must leave the caller's variable alone, so this 7 and the 5 below have to
    // survive.
    byCalibrated = 7;
    EXPECT_EQ(QsDx_LogisticsIsCalibration(m_hDevice, &byCalibrated), -79929);
    EXPECT_EQ(byCalibrated, 7);
    unsigned int nType = 5;
    EXPECT_EQ(QsDx_GetLogisticsPackageSyncType(m_hDevice, &nType), -79929);
    EXPECT_EQ(nType, 5u);
}

TEST_F(CQsLogisticsSettingsTest, RunSignalOnlyInRunModeOneAndAlwaysMarksAReset)
{
    OpenAndBegin();
    ASSERT_EQ(QsDx_SetLogisticsRunMode(m_hDevice, 2), 0);
    EXPECT_EQ(QsDx_LogisticsGenRunSignal(m_hDevice, 1), -80000);
    // The refusal in mode 2 comes from the tool itself, as no request 11 reached the sensor.
    EXPECT_TRUE(m_logistics.Special().Received(11).empty());
    // Set before the fault is queued; the fault has no match function and would otherwise be used
    // up by this setter.
    ASSERT_EQ(QsDx_SetLogisticsRunMode(m_hDevice, 1), 0);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 100;
    fault.nParam = QS_SENSOR_REFUSES;
    m_sim.AddFault(fault);
    EXPECT_EQ(QsDx_LogisticsGenRunSignal(m_hDevice, 1), QS_SENSOR_REFUSES);
    // The sensor's refusal still leaves the request on record. A count of 1 shows that only the
    // call in mode 1 was sent.
    ASSERT_EQ(m_logistics.Special().Received(11).size(), 1u);
    EXPECT_EQ(m_logistics.Special().Received(11)[0], Bytes(uint32_t{1}));
}

TEST_F(CQsLogisticsSettingsTest, CommonFrameAndToolOperationsWithoutAnswers)
{
    OpenAndBegin();
    double d = 0.0;
    EXPECT_EQ(QsDx_GetLogisticsSpeed(nullptr, &d), -79995);
    // With every argument null the answer is the null-pointer code of the pair test, not the
    // -79995 that a null handle gives above.
    EXPECT_EQ(QsDx_LogisticsCalibrationEx(nullptr, nullptr, nullptr), -79993);
    EXPECT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, nullptr, nullptr), -79978);
    EXPECT_EQ(QsDx_EnableLogisticsOutputClipImageMode(m_hDevice, 1), -80000) << "no colour camera";
    EXPECT_EQ(QsDx_SetLogisticsDetectDataType(m_hDevice, 3), 0);
    CQsDetectLogistics* pTool = Tool();
    ASSERT_NE(pTool, nullptr);
    EXPECT_EQ(pTool->Detect(), -80000);
    IQsDetectResult* pResult = nullptr;
    EXPECT_FALSE(pTool->GetDetectResult(&pResult));
    IQsEyeAlgo* pAlgo = nullptr;
    EXPECT_EQ(pTool->QueryAlgo(&pAlgo), -59994) << "nothing written is no success";
    EXPECT_EQ(pTool->QueryAlgo(nullptr), -59998);
    // The matrix is stored row by row, so the translation sits at 3, 7 and 11. With no rotation,
    // the inverse only negates it.
    double arrM[16] = {};
    EXPECT_EQ(QsDx_QueryLogisticsInverseRT(m_hDevice, arrM), 0);
    // The inverse of the sim's calibration (identity with translation 10, 20, 30).
    EXPECT_DOUBLE_EQ(arrM[3], -10.0);
    EXPECT_DOUBLE_EQ(arrM[7], -20.0);
    EXPECT_DOUBLE_EQ(arrM[11], -30.0);
    // Kept until here because the checks above need a begun tool. The handle itself stays open, so
    // the getter answers -89995 and not the null-handle code.
    QsDx_EndDetectLogistics(m_hDevice);
    EXPECT_EQ(QsDx_GetLogisticsSpeed(m_hDevice, &d), -89995);
    // Starts at 1 so that the status checked below must have been written by the call.
    int nStatus = 1;
    SQsDx3DPoint pt{0, 0, 1};
    const SQsDxROIRect rect = QsDx_GetLogisticsRectFromPoints(m_hDevice, &pt, 1, &nStatus, 0.0);
    EXPECT_EQ(nStatus, -79980);
    // The OR is 0 only when all four edges are 0.
    EXPECT_EQ(rect.nLeft | rect.nRight | rect.nTop | rect.nBottom, 0);
}

// ---- creation ----

TEST_F(CQsLogisticsSettingsTest, CreationNeedsTheLogisticsSensor)
{
    struct SQsCase
    {
        const char* pszName;
        bool bLogistics;
        uint32_t nWord492;
        bool bSegmentation;
        int nExpect;
    };
    // Each case on a fresh sensor: one at a time in this test.
    const SQsCase c = {"project type 1", false, 12578, false, -89996};
    // The sensor is opened as a non-logistics one, and Begin refuses although the record word is
    // filled.
    Open(SQsSimLogisticsParam(), c.bLogistics, c.nWord492);
    EXPECT_EQ(QsDx_BeginDetectLogistics(m_hDevice), c.nExpect) << c.pszName;
}

TEST_F(CQsLogisticsSettingsTest, CreationNeedsTheLogisticsBitsOfTheRecord)
{
    // A logistics sensor this time, with a single bit in the record word. 12578 above is 0x3122
    // and holds that bit as well, so the refusal shows that 0x1000 alone is not enough.
    Open(SQsSimLogisticsParam(), true, 0x1000);
    EXPECT_EQ(QsDx_BeginDetectLogistics(m_hDevice), -89996);
}

} // namespace
