// The laser-line tool settings on a stand-in tool bound to a laser sensor's
// handle: what reaches the tool, the codes of the frame, the filter-range
// swap of the laser standard, the work-range check and the copy-out.
#include "road/QsRoadFixture.h"

#include <map>

#include "api/QsFamilyStandIns.h"
#include "services/QsDeviceAppDataStore.h"

namespace {

/** A laser tool that keeps the settings it is given. */
class CQsSettingsTool : public CQsStandInLaserTool
{
public:
    // Last range given for each filter mask, keyed by the mask value. A missing key means no range
    // was set, and the tests use that as proof that a refused call never reached the tool.
    std::map<unsigned int, std::pair<double, double>> m_mapRanges;
    // IsEnableFilter reads this with operator[], so asking about an unknown mask adds it as false
    // and never fails.
    std::map<unsigned int, bool> m_mapEnabled;
    bool m_bCalibration = false;
    // -1 stands for no threshold set; the getter of the API is expected to turn it into -79961 and
    // not hand it out as a value.
    int m_nThreshold = -1;
    // What SetLaserStandard returns; a test sets it to a negative code to play a tool that
    // refuses.
    int m_nStandardStatus = 0;
    int m_nStandard = 0;
    // Only the left list is recorded, by its size; the override ignores the right list.
    size_t m_nLeftRects = 0;
    double m_dDistance = 0.0;
    double m_dSpeed = 0.0;
    unsigned char m_byCache = 0;
    unsigned int m_nLines = 1;

    int SetFilterRange(unsigned int nMask, double* pRange) override
    {
        m_mapRanges[nMask] = {pRange[0], pRange[1]};
        return 0;
    }
    int GetFilterRange(unsigned int nMask, double* pRange) override
    {
        // find and not operator[]: a lookup that created the entry would break the tests that
        // count the entries of a mask. On a miss pRange keeps its old contents.
        const auto it = m_mapRanges.find(nMask);
        if (it == m_mapRanges.end()) return -1;
        pRange[0] = it->second.first;
        pRange[1] = it->second.second;
        return 0;
    }
    void EnableFilter(unsigned int nMask, unsigned char byOn) override { m_mapEnabled[nMask] = byOn != 0; }
    bool IsEnableFilter(unsigned int nMask) override { return m_mapEnabled[nMask]; }
    bool IsCalibration() override { return m_bCalibration; }
    int SetLaserThres(int n) override
    {
        m_nThreshold = n;
        return 0;
    }
    int GetLaserThres() override { return m_nThreshold; }
    int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft, const std::list<SQsDxROIRect>&) override
    {
        // The value is recorded even when a failure status is returned, so after a failed call
        // this field does not show whether the standard took effect.
        m_nStandard = nValue;
        m_nLeftRects = lstLeft.size();
        return m_nStandardStatus;
    }
    int ClearLaserStandard() override { return 0; }
    int SetCaptureDistance(double d) override
    {
        m_dDistance = d;
        return 0;
    }
    double GetCaptureDistance(int* pnStatus) override
    {
        if (pnStatus != nullptr) *pnStatus = 0;
        return m_dDistance;
    }
    int SetRunSpeedValue(double d) override
    {
        m_dSpeed = d;
        return 0;
    }
    double GetRunSpeedValue() override { return m_dSpeed; }
    int EnablePointCloudCache(unsigned char by) override
    {
        m_byCache = by;
        return 0;
    }
    unsigned char IsEnablePointCloudCache() override { return m_byCache; }
    int SetOutputLaserLineNumber(unsigned int n) override
    {
        // 10000 itself is accepted; from 10001 on the code comes back and the old line count
        // stays.
        if (n > 10000) return -59998;
        m_nLines = n;
        return 0;
    }
    unsigned int GetOutputLaserLineNumber() override { return m_nLines; }
};

/** A line with float pixels (data type 7). */
class CQsFloatPixelResult : public CQsStandInLaserResult
{
public:
    explicit CQsFloatPixelResult(int nCount) : CQsStandInLaserResult(nCount), m_vecF(static_cast<size_t>(nCount))
    {
        // Each pixel carries its own position, so a copied element can be traced to its source:
        // element 9 must have nIndex 9.
        for (int i = 0; i < nCount; ++i)
            m_vecF[static_cast<size_t>(i)].nIndex = i;
    }
    // The result owns the pixels; Get2DResult hands out a pointer into this vector, valid only
    // while the result lives.
    std::vector<SQsDx2DPositionF> m_vecF;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        if (eType != QS_RESULT_3D_POSITIONF) return CQsStandInLaserResult::Get2DResult(eType, nCount);
        // The full size is reported whatever count the caller passes in, so limiting the copy to
        // the caller's buffer is left to the API function.
        nCount = static_cast<int>(m_vecF.size());
        return m_vecF.data();
    }
};

// Binds one recording tool to the fixture's device handle. The tests call the public functions on
// the handle and then look into m_pTool, or prepare the tool directly and see what the functions
// make of it.
class CQsRoadToolSettingsTest : public CQsRoadFixture
{
protected:
    void SetUp() override
    {
        CQsRoadFixture::SetUp();
        // A failed ASSERT in the base only returns from the base's SetUp, so without this check
        // the linking would go on after a failed preparation.
        if (HasFatalFailure()) return;
        m_pTool = new CQsSettingsTool;
        CQsSDKDeviceCenter* pCenter = QsTestCenter();
        ASSERT_EQ(pCenter->LinkDevice(m_hDevice, 0, m_pTool), 0);
        pCenter->Release();
    }
    void TearDown() override
    {
        // The tool has to be unlinked while the handle is still there, so this comes before the
        // base's TearDown.
        if (m_hDevice != nullptr) QsDx_EndDetectLaser(m_hDevice);
        CQsRoadFixture::TearDown();
        if (m_pTool != nullptr) {
            // With the tool ended and the device gone, only the reference from new may be left; a
            // higher count means somebody kept one.
            EXPECT_EQ(m_pTool->GetRefCount(), 1u);
            m_pTool->Release();
        }
    }
    // Sets the work range on the device object behind the handle, not through a QsDx function. A
    // failing ASSERT in here leaves only this helper; the calling test carries on.
    void SetWorkRange(double dMin, double dMax)
    {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()));
        ASSERT_EQ(spDevice->SetMaxWorkRange(dMin, dMax), 0);
    }

    // Holds the reference from new, given back in TearDown; null when SetUp ended early.
    CQsSettingsTool* m_pTool = nullptr;
};

TEST_F(CQsRoadToolSettingsTest, ThresholdWithoutValueLeavesTheOutAlone)
{
    int nThreshold = 42;
    EXPECT_EQ(QsDx_GetLaserThres(m_hDevice, &nThreshold), -79961);
    EXPECT_EQ(nThreshold, 42);
    ASSERT_EQ(QsDx_SetLaserThres(m_hDevice, 17), 0);
    EXPECT_EQ(QsDx_GetLaserThres(m_hDevice, &nThreshold), 0);
    EXPECT_EQ(nThreshold, 17);
    // The null code here is -79993, not the -59985 of most getters, which is why this one is
    // missing from s_arrNullOutGetters.
    EXPECT_EQ(QsDx_GetLaserThres(m_hDevice, nullptr), -79993);
}

TEST_F(CQsRoadToolSettingsTest, LaserStandardNeedsBothListsAndMovesTheZRange)
{
    const SQsDxROIRect arrRect[2] = {{0, 10, 0, 10}, {5, 15, 5, 15}};
    // A valid pointer with a count of 0 is refused just like a null list.
    EXPECT_EQ(QsDx_SetLaserStandard(m_hDevice, 12.0, arrRect, 2, arrRect, 0), -79993);
    EXPECT_EQ(QsDx_SetLaserStandard(m_hDevice, 12.0, nullptr, 2, arrRect, 1), -79993);
    EXPECT_EQ(m_pTool->m_nStandard, 0); // the tool was not touched
    double arrCut[2] = {1.0, 2.0};
    // The range is put into the tool directly under mask 32, the cutting filter, and switched on.
    // After the standard is set, the same pair 1 to 2 must be found under mask 16, the keep
    // filter.
    m_pTool->SetFilterRange(32, arrCut);
    m_pTool->EnableFilter(32, 1);
    // The fraction is cut, not rounded: 12.7 reaches the tool as 12.
    ASSERT_EQ(QsDx_SetLaserStandard(m_hDevice, 12.7, arrRect, 2, arrRect, 1), 0);
    EXPECT_EQ(m_pTool->m_nStandard, 12);
    EXPECT_EQ(m_pTool->m_nLeftRects, 2u);
    EXPECT_EQ(m_pTool->m_mapRanges[16], std::make_pair(1.0, 2.0));
    // The clear moves the keep range back to the cutting filter.
    double arrKeep[2] = {3.0, 4.0};
    m_pTool->SetFilterRange(16, arrKeep);
    m_pTool->EnableFilter(16, 1);
    ASSERT_EQ(QsDx_ClearLaserStandard(m_hDevice), 0);
    EXPECT_EQ(m_pTool->m_mapRanges[32], std::make_pair(3.0, 4.0));
    // A failing standard keeps its status and moves nothing.
    m_pTool->m_nStandardStatus = -79989;
    // The steps above left an entry under 16. Without the erase the count below would be 1
    // whatever the failing call did; mask 32 still holds 3 to 4, so there is a range that could
    // have moved.
    m_pTool->m_mapRanges.erase(16);
    EXPECT_EQ(QsDx_SetLaserStandard(m_hDevice, 1.0, arrRect, 1, arrRect, 1), -79989);
    EXPECT_EQ(m_pTool->m_mapRanges.count(16), 0u);
}

TEST_F(CQsRoadToolSettingsTest, HeightFilterFollowsTheCalibration)
{
    m_pTool->m_bCalibration = true;
    ASSERT_EQ(QsDx_ConfigLaserLineFilterHeight(m_hDevice, 300.0), 0);
    // Under calibration the height is only an upper limit: the lower end is a huge negative
    // number, and the getter gives back the upper end, 300.
    EXPECT_EQ(m_pTool->m_mapRanges[32], std::make_pair(-99999999999.0, 300.0));
    double dHeight = 0.0;
    ASSERT_EQ(QsDx_GetLaserLineFilterHeight(m_hDevice, &dHeight), 0);
    EXPECT_DOUBLE_EQ(dHeight, 300.0);
    EXPECT_EQ(QsDx_GetLaserLineFilterHeight(m_hDevice, nullptr), -79931);
    // Starts at 1 so that a 0 afterwards proves the call wrote the status.
    int nStatus = 1;
    EXPECT_TRUE(QsDx_LaserIsCalibration(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0);
}

TEST_F(CQsRoadToolSettingsTest, FilterRangeOfTheKeepFilterStaysInTheWorkRange)
{
    // Reaches past the later work range of 10 to 400 at both ends.
    double arrRange[2] = {5.0, 500.0};
    // No work range stored: any range.
    EXPECT_EQ(QsDx_SetLaserLineFilterRange(m_hDevice, 16, arrRange), 0);
    SetWorkRange(10.0, 400.0);
    // The accepted call above stored a range under 16; it must go, or the count after the refusal
    // would prove nothing.
    m_pTool->m_mapRanges.clear();
    EXPECT_EQ(QsDx_SetLaserLineFilterRange(m_hDevice, 16, arrRange), -79993);
    EXPECT_EQ(m_pTool->m_mapRanges.count(16), 0u);
    EXPECT_EQ(QsDx_SetLaserLineFilterRange(m_hDevice, 32, arrRange), 0); // no check for the other filters
    double arrInside[2] = {20.0, 300.0};
    EXPECT_EQ(QsDx_SetLaserLineFilterRange(m_hDevice, 16, arrInside), 0);
    double arrRead[2] = {0.0, 0.0};
    ASSERT_EQ(QsDx_GetLaserLineFilterRange(m_hDevice, 16, arrRead), 0);
    EXPECT_DOUBLE_EQ(arrRead[1], 300.0);
    ASSERT_EQ(QsDx_EnableLaserLineFilterHeight(m_hDevice, 1), 0);
    int nStatus = 1;
    EXPECT_TRUE(QsDx_IsEnableLaserLineFilterHeight(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0);
}

TEST_F(CQsRoadToolSettingsTest, ValuesReachTheToolAndComeBack)
{
    ASSERT_EQ(QsDx_SetLaserCaptureDistance(m_hDevice, 120.5), 0);
    double dValue = 0.0;
    ASSERT_EQ(QsDx_GetLaserCaptureDistance(m_hDevice, &dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 120.5);
    ASSERT_EQ(QsDx_ConfigLaserObjRunSpeedValue(m_hDevice, 33.0), 0);
    ASSERT_EQ(QsDx_GetLaserObjRunSpeedValue(m_hDevice, &dValue), 0);
    EXPECT_DOUBLE_EQ(dValue, 33.0);
    // 0x101 has bits above the low byte, while the tool takes a single byte; the cache must still
    // read back as switched on.
    ASSERT_EQ(QsDx_EnablePointCloudCache(m_hDevice, 0x101), 0);
    unsigned int nStatus = 5;
    EXPECT_TRUE(QsDx_IsEnablePointCloudCache(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0u);
    EXPECT_EQ(QsDx_SetOutputLaserLinesEachTime(m_hDevice, 10001), -59998);
    ASSERT_EQ(QsDx_SetOutputLaserLinesEachTime(m_hDevice, 20), 0);
    int nLines = 0;
    ASSERT_EQ(QsDx_GetOutputLaserLinesEachTime(m_hDevice, &nLines), 0);
    EXPECT_EQ(nLines, 20);
}

TEST_F(CQsRoadToolSettingsTest, FloatPixelsFollowTheCopyRule)
{
    m_pTool->SetResult(new CQsFloatPixelResult(100));
    std::vector<SQsDx2DPositionF> vec(10);
    // In: room for 10 points. Out: the 100 points the line has. The call still succeeds and fills
    // only the 10, so a caller compares the two counts to notice a cut copy.
    int nCount = 10;
    ASSERT_EQ(QsDx_GetLaser2DFResult(m_hDevice, vec.data(), &nCount), 0);
    EXPECT_EQ(nCount, 100);
    EXPECT_EQ(vec[9].nIndex, 9);
    m_pTool->SetResult(nullptr);
    EXPECT_EQ(QsDx_GetLaser2DFResult(m_hDevice, vec.data(), &nCount), -79989);
}

/** The getters whose null out pointer is -59985, each called with a null out pointer. */
const struct
{
    const char* pszName;
    // The lambdas capture nothing and so convert to plain function pointers; only the handle
    // varies between the calls.
    int (*fnNullOut)(void*);
} s_arrNullOutGetters[] = {
    {"GetKeepFrontPoint", [](void* h) { return QsDx_GetKeepFrontPoint(h, nullptr); }},
    {"GetLaserObjRunSpeedValue", [](void* h) { return QsDx_GetLaserObjRunSpeedValue(h, nullptr); }},
    {"GetLaserRollerRadius", [](void* h) { return QsDx_GetLaserRollerRadius(h, nullptr); }},
    {"GetPointCloudProcMode", [](void* h) { return QsDx_GetPointCloudProcMode(h, nullptr); }},
    {"GetLaserObjRunDirection", [](void* h) { return QsDx_GetLaserObjRunDirection(h, nullptr); }},
    {"GetLaserLineFixedStep", [](void* h) { return QsDx_GetLaserLineFixedStep(h, nullptr); }},
    {"GetLaserEncoderParamType", [](void* h) { return QsDx_GetLaserEncoderParamType(h, nullptr); }},
    {"GetLaserEncoderResolution", [](void* h) { return QsDx_GetLaserEncoderResolution(h, nullptr); }},
    {"GetLaserEncoderDistancePerPulse", [](void* h) { return QsDx_GetLaserEncoderDistancePerPulse(h, nullptr); }},
    {"GetLaserCaptureInterval", [](void* h) { return QsDx_GetLaserCaptureInterval(h, nullptr); }},
    {"IsEnableFillLaserPoint", [](void* h) { return QsDx_IsEnableFillLaserPoint(h, nullptr); }},
    {"GetOutputLaserLinesEachTime", [](void* h) { return QsDx_GetOutputLaserLinesEachTime(h, nullptr); }},
    {"GetLaserCaptureDistance", [](void* h) { return QsDx_GetLaserCaptureDistance(h, nullptr); }},
    {"GetCached3DPointBy2DPos", [](void* h) { return QsDx_GetCached3DPointBy2DPos(h, SQsDx2DPoint{}, nullptr); }},
    {"GetLaserLineFilterRange", [](void* h) { return QsDx_GetLaserLineFilterRange(h, 16, nullptr); }},
};

// With a good handle the null out pointer is answered before the tool is looked for.
TEST_F(CQsRoadToolSettingsTest, NullOutPointerOfAGoodHandle)
{
    for (const auto& getter : s_arrNullOutGetters) EXPECT_EQ(getter.fnNullOut(m_hDevice), -59985) << getter.pszName;
}

// Runs without the fixture because it needs the SDK in both states and calls Init and Destroy
// itself. The first checks rely on the SDK not being initialised yet.
TEST(RoadToolSettingsFrame, NullOutsAndMissingTools)
{
    unsigned int nStatus = 0;
    EXPECT_FALSE(QsDx_IsEnablePointCloudCache(nullptr, &nStatus));
    EXPECT_EQ(static_cast<int>(nStatus), -60000);
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    double dValue = 0.0;
    int nValue = 0;
    // The family's order: the SDK, the handle, then the null out pointer, then the tool.
    int nLocal = 0;
    for (const auto& getter : s_arrNullOutGetters) {
        SCOPED_TRACE(getter.pszName);
        // The out pointer is null as well, so -79995 and not -59985 shows that the handle is
        // checked first.
        EXPECT_EQ(getter.fnNullOut(nullptr), -79995);
        EXPECT_EQ(getter.fnNullOut(&nLocal), -79995); // a handle never issued
    }
    QsDx_Destroy();
    // Handle and out pointer are both null here, yet the code is -60000: the SDK state is checked
    // before either.
    for (const auto& getter : s_arrNullOutGetters) EXPECT_EQ(getter.fnNullOut(nullptr), -60000) << getter.pszName;
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    EXPECT_EQ(QsDx_GetLaserRollerRadius(nullptr, &dValue), -79995);
    EXPECT_EQ(QsDx_GetPointCloudProcMode(nullptr, &nValue), -79995);
    EXPECT_EQ(QsDx_SetLaserThres(nullptr, 1), -79995);
    // This getter differs from the others: a null handle gives -79989, the same code as a tool
    // without a result.
    EXPECT_EQ(QsDx_GetLaser2DFResult(nullptr, nullptr, &nValue), -79989);
    QsDx_Destroy();
}

} // namespace
