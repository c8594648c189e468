// The gangue family and detector on the simulated binocular device: the
// parameters as the device keeps them, single lines, object streams in
// automatic detection, and the device messages the detector reads.
#include "counting/CountingTestUtil.h"

#include <set>

#include "common/QsLogCapture.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectGangue.h"

namespace {

class GangueFamilyTest : public CQsCountingTest
{
protected:
    void SetUp() override
    {
        CQsCountingTest::SetUp();
        ASSERT_EQ(QsDx_BeginDetectGangue(m_hDevice), 0);
    }
    void TearDown() override
    {
        QsDx_EndDetectGangue(m_hDevice);
        CQsCountingTest::TearDown();
    }
    /** The handle's gangue tool (the handle keeps it alive). */
    CQsDetectGangue* Tool()
    {
        CQsDetectGangue* pTool = nullptr;
        EXPECT_TRUE(QsSDKAppHelper::QueryDetectTool<CQsDetectGangue>(m_hDevice, 21, &pTool));
        if (pTool != nullptr) pTool->Release();
        return pTool;
    }
    std::vector<SQsGangueObjectResult> Objects()
    {
        int nCount = 0;
        EXPECT_EQ(QsDx_GetGangueObjResult(m_hDevice, nullptr, &nCount), 0);
        std::vector<SQsGangueObjectResult> vec(static_cast<size_t>(nCount));
        if (nCount > 0) {
            EXPECT_EQ(QsDx_GetGangueObjResult(m_hDevice, vec.data(), &nCount), 0);
        }
        return vec;
    }
};

TEST_F(GangueFamilyTest, ParametersComeBackAsTheDeviceKeptThem)
{
    SQsDetectGangueParam param{};
    for (int i = 0; i < 24; ++i) param.byData[i] = static_cast<uint8_t>(0xA0 + i);
    ASSERT_EQ(QsDx_SetGangueDetectParam(m_hDevice, &param), 0);
    SQsDetectGangueParam back{};
    ASSERT_EQ(QsDx_GetGangueDetectParam(m_hDevice, &back), 0);
    EXPECT_EQ(std::memcmp(&param, &back, sizeof(param)), 0);

    EXPECT_FALSE(Tool()->IsCalibration());
    ASSERT_EQ(QsDx_CalibrationGangue(m_hDevice), 0);
    EXPECT_TRUE(Tool()->IsCalibration());

    char szAddress[16] = "10.0.0.7";
    ASSERT_EQ(QsDx_SetGanguePLCNetwork(m_hDevice, szAddress), 0);
    char szBack[16];
    std::memset(szBack, 'x', sizeof(szBack));
    ASSERT_EQ(QsDx_GetGanguePLCNetwork(m_hDevice, szBack), 0);
    EXPECT_STREQ(szBack, "10.0.0.7");
    // Sixteen bytes without a NUL: read no further than 16 (the device refuses it as an address).
    char szLong[16];
    std::memset(szLong, '1', sizeof(szLong));
    EXPECT_EQ(QsDx_SetGanguePLCNetwork(m_hDevice, szLong), -59998);
    // Bytes after the NUL are not sent.
    char szTail[16] = "192.168.1.20";
    szTail[13] = '9';
    ASSERT_EQ(QsDx_SetGanguePLCNetwork(m_hDevice, szTail), 0);
    ASSERT_EQ(QsDx_GetGanguePLCNetwork(m_hDevice, szBack), 0);
    EXPECT_STREQ(szBack, "192.168.1.20");

    int nInterval = 0;
    ASSERT_EQ(QsDx_SetGanguePointInterval(m_hDevice, 4), 0);
    ASSERT_EQ(QsDx_GetGanguePointInterval(m_hDevice, &nInterval), 0);
    EXPECT_EQ(nInterval, 4);
    double dSpeed = 0;
    ASSERT_EQ(QsDx_SetGangueConveyorBeltSpeed(m_hDevice, 12.5), 0);
    ASSERT_EQ(QsDx_GetGangueConveyorBeltSpeed(m_hDevice, &dSpeed), 0);
    EXPECT_EQ(dSpeed, 12.5);

    const struct
    {
        int nOn;
        int nKept;
    } arrFilter[] = {{1, 1}, {0, 0}, {2, 0}, {0x101, 1}, {0x100, 0}};
    for (const auto& tc : arrFilter) {
        ASSERT_EQ(QsDx_EnableGangueFilterBaseHeight(m_hDevice, tc.nOn), 0) << tc.nOn;
        int nStatus = 1;
        EXPECT_EQ(QsDx_IsEnableGangueFilterBaseHeight(m_hDevice, &nStatus), tc.nKept) << tc.nOn;
        EXPECT_EQ(nStatus, 0);
    }

    IQsEyeAlgo* pAlgo = nullptr;
    EXPECT_EQ(Tool()->QueryAlgo(&pAlgo), -59994);
    EXPECT_EQ(QsDx_SetGangueDetectParam(m_hDevice, nullptr), -79993);
    EXPECT_EQ(QsDx_GetGanguePLCNetwork(m_hDevice, nullptr), -79993);
    EXPECT_EQ(QsDx_GetGanguePointInterval(m_hDevice, nullptr), -79993);
}

// The threshold goes to the device without the tool.
TEST_F(GangueFamilyTest, ThresholdWithoutTheTool)
{
    QsDx_EndDetectGangue(m_hDevice);
    ASSERT_EQ(QsDx_SetGangueThres(m_hDevice, 77), 0);
    int nValue = 0;
    ASSERT_EQ(QsDx_GetGangueThres(m_hDevice, &nValue), 0);
    EXPECT_EQ(nValue, 77);
    EXPECT_EQ(QsDx_GetGangueThres(m_hDevice, nullptr), 0);
    EXPECT_EQ(QsDx_SetGangueThres(nullptr, 1), -79995);
    int nStatus = 0;
    EXPECT_EQ(QsDx_IsEnableGangueFilterBaseHeight(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -89995);
}

// A point interval of n keeps rows 0, n, 2n, ...: ceil(h / n) points.
TEST_F(GangueFamilyTest, SingleLineKeepsEveryNthRow)
{
    EXPECT_EQ(QsDx_GetGangueImageResult(m_hDevice, nullptr, nullptr), -79989);
    ASSERT_EQ(QsDx_SetGanguePointInterval(m_hDevice, 3), 0);
    ASSERT_EQ(QsDx_DetectGangue(m_hDevice, 0), 0);
    const int nExpected = (m_nHeight + 2) / 3;
    ASSERT_EQ(QsDx_GetGangueResultPointCount(m_hDevice), nExpected);
    std::vector<SQsDx3DPosition> vec3D(static_cast<size_t>(nExpected));
    int nCount = nExpected;
    ASSERT_EQ(QsDx_GetGangue3DResult(m_hDevice, vec3D.data(), &nCount), 0);
    EXPECT_EQ(vec3D[1].nIndex, 3);
    EXPECT_DOUBLE_EQ(vec3D[1].point.y, RowY(3));
    std::vector<SQsDx2DPosition> vec2D(1);
    nCount = 1;
    ASSERT_EQ(QsDx_GetGangue2DResult(m_hDevice, vec2D.data(), &nCount), 0);
    EXPECT_EQ(nCount, nExpected);
    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetGangueImageResult(m_hDevice, &pLeft, &pRight), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pLeft->nWidth, static_cast<uint32_t>(m_nWidth));
    QsDx_ReleaseImage(&pLeft);
    QsDx_ReleaseImage(&pRight);
}

// A run repeats 10 lines; the stream begins before line 2 and its objects come before line 7: the callback
// gets exactly lines 2 to 6 of each cycle, and the objects are the two the device documents.
TEST_F(GangueFamilyTest, AutomaticDetectionDeliversTheStreamsLines)
{
    CQsLineCollector lines;
    ASSERT_EQ(QsDx_StartAutoDetectGangue(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), 0);
    EXPECT_EQ(QsDx_StartAutoDetectGangue(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), -79971);
    ASSERT_TRUE(lines.WaitFor(7)); // into the second cycle: one list has come
    ASSERT_EQ(QsDx_StopAutoDetectGangue(m_hDevice), 0);
    EXPECT_FALSE(m_pBivane->IsDeviceDetecting());
    std::vector<uint64_t> vecIndex;
    for (const SQsSeenLine& line : lines.Lines()) vecIndex.push_back(line.nTimeStamp / 20000);
    ASSERT_FALSE(vecIndex.empty());
    std::vector<uint64_t> vecExpected;
    for (uint64_t i = 0; i <= vecIndex.back(); ++i) {
        if (i % 10 >= 2 && i % 10 <= 6) vecExpected.push_back(i);
    }
    EXPECT_EQ(vecIndex, vecExpected);

    const std::vector<SQsGangueObjectResult> vecObjects = Objects();
    ASSERT_EQ(vecObjects.size(), 2u);
    for (int32_t j = 0; j < 2; ++j) {
        int32_t nStream = -1;
        int32_t nNumber = 0;
        double dY = 0;
        std::memcpy(&nStream, vecObjects[j].byData, 4);
        std::memcpy(&nNumber, vecObjects[j].byData + 4, 4);
        std::memcpy(&dY, vecObjects[j].byData + 8, 8);
        // The last list came before line 7 of the last delivered line's cycle or of the one before it.
        const int32_t nCycle = static_cast<int32_t>(vecIndex.back() / 10);
        EXPECT_TRUE(nStream == nCycle || nStream == nCycle - 1) << nStream;
        EXPECT_EQ(nNumber, j + 1);
        EXPECT_EQ(dY, j == 0 ? -100.0 : 100.0);
    }
    // The copy rule: a buffer of 5 gets the 2 there are; a count of 0 asks for the size only.
    std::vector<SQsGangueObjectResult> vecBuffer(5);
    int nCount = 5;
    ASSERT_EQ(QsDx_GetGangueObjResult(m_hDevice, vecBuffer.data(), &nCount), 0);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(std::memcmp(vecBuffer.data(), vecObjects.data(), 2 * sizeof(SQsGangueObjectResult)), 0);
    nCount = 1;
    ASSERT_EQ(QsDx_GetGangueObjResult(m_hDevice, vecBuffer.data(), &nCount), 0);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(QsDx_GetGangueObjResult(m_hDevice, vecBuffer.data(), nullptr), 0);
}

void* g_hGangueDevice = nullptr;

// From inside the callback the stop answers busy instead of waiting for its own worker.
TEST_F(GangueFamilyTest, StopFromInsideTheCallbackIsBusy)
{
    g_hGangueDevice = m_hDevice;
    CQsLineCollector lines;
    lines.m_fnInside = []() { return QsDx_StopAutoDetectGangue(g_hGangueDevice); };
    ASSERT_EQ(QsDx_StartAutoDetectGangue(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), 0);
    ASSERT_TRUE(lines.WaitFor(2));
    EXPECT_TRUE(m_pBivane->IsDeviceDetecting());
    ASSERT_EQ(QsDx_StopAutoDetectGangue(m_hDevice), 0);
    EXPECT_EQ(lines.m_nInsideStatus.load(), -79971);
}

// A second begin makes a new tool before the old one goes: the old one's end must not deafen the new one.
TEST_F(GangueFamilyTest, SecondBeginKeepsHearingTheDevice)
{
    ASSERT_EQ(QsDx_BeginDetectGangue(m_hDevice), 0);
    CQsLineCollector lines;
    ASSERT_EQ(QsDx_StartAutoDetectGangue(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), 0);
    ASSERT_TRUE(lines.WaitFor(6)); // lines 2 to 6 and 12: the first stream began and its objects came
    ASSERT_EQ(QsDx_StopAutoDetectGangue(m_hDevice), 0);
    EXPECT_EQ(Objects().size(), 2u);
}

/** One record of 200 bytes filled with a marker. */
std::vector<unsigned char> Message(int32_t nCount, size_t nRecords, size_t nExtra = 0)
{
    std::vector<unsigned char> vec(4 + 200 * nRecords + nExtra, 0);
    std::memcpy(vec.data(), &nCount, 4);
    for (size_t i = 0; i < nRecords; ++i) std::memset(vec.data() + 4 + 200 * i, static_cast<int>(0x10 + i), 200);
    return vec;
}

// The object list of a 137: as many records as the count asks and the bytes hold.
TEST_F(GangueFamilyTest, ObjectListMessages)
{
    CQsDetectGangue* pTool = Tool();
    ASSERT_NE(pTool, nullptr);
    struct SQsCase
    {
        const char* pszName;
        std::vector<unsigned char> vecBytes;
        size_t nKept;
        bool bLogged;
    } arrCases[] = {
        {"count 2, two records", Message(2, 2), 2, false},
        {"count 1, two records", Message(1, 2), 1, false},
        {"count 3, two records", Message(3, 2), 2, true},
        {"count 2^31-1, two records", Message(0x7FFFFFFF, 2), 2, true},
        {"count 2, one record and 199 bytes", Message(2, 1, 199), 1, true},
        {"count 0", Message(0, 2), 0, false},
        {"negative count", Message(-5, 2), 0, false},
        {"under 4 bytes", {1, 0}, 0, false},
        {"no bytes", {}, 0, false},
    };
    for (const SQsCase& tc : arrCases) {
        SCOPED_TRACE(tc.pszName);
        pTool->HandleCommand(137, Message(2, 2).data(), 404); // a full list first
        pTool->HandleCommand(136, nullptr, 0);
        ASSERT_TRUE(pTool->IsOutputStream());
        CQsLogCapture log;
        EXPECT_EQ(pTool->HandleCommand(137, tc.vecBytes.empty() ? nullptr : tc.vecBytes.data(),
                                        static_cast<unsigned int>(tc.vecBytes.size())),
                  0);
        EXPECT_FALSE(pTool->IsOutputStream());
        const std::vector<SQsGangueObjectResult> vecObjects = Objects();
        ASSERT_EQ(vecObjects.size(), tc.nKept);
        for (size_t i = 0; i < tc.nKept; ++i) {
            EXPECT_EQ(std::memcmp(vecObjects[i].byData, tc.vecBytes.data() + 4 + 200 * i, 200), 0) << i;
        }
        EXPECT_EQ(log.Contains("Gangue objects", 2), tc.bLogged);
    }
    EXPECT_EQ(pTool->HandleCommand(136, nullptr, 0), -1);
    EXPECT_EQ(pTool->HandleCommand(131, nullptr, 0), -1);
}

/** A device of another kind (a laser sensor). */
class CQsLaserKindDevice : public IQsDevice
{
public:
    int GetDeviceType() override { return 4; }
};

TEST(GangueStartUp, OnlyOnABinocularDevice)
{
    CQsLogCapture log;
    auto* pDevice = new CQsLaserKindDevice;
    IQsDetect* pTool = reinterpret_cast<IQsDetect*>(0x1);
    EXPECT_FALSE(QsCreateDetectGangue(SQsCreateDetectParam{}, pDevice, &pTool));
    EXPECT_EQ(pTool, nullptr);
    EXPECT_TRUE(log.Contains("Do not Support This Device", 3));
    EXPECT_EQ(pDevice->Release(), 0u);
}

} // namespace
