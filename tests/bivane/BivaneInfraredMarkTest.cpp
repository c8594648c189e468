// The infrared-mark tool on the stand-in binocular device: the mode argument
// and the mark diameter reach the device, a single detection and a run of
// the tool give the marks of the device's disc scene at the depth of its
// wall, and the family's start answers the device's "no tracing" (-80000).
#include "tests/bivane/BivaneTestUtil.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "api/QsDxDetectFamily.h"
#include "detect/QsDetectInfraredMark.h"

namespace {

class CQsBivaneInfraredMarkTest : public CQsOpenBivaneTest
{
protected:
    /** The resolution the device works at. */
    SQsVideoResolution Resolution()
    {
        SQsVideoResolution res{};
        QsSDKAppHelper::GetDeviceResolution(m_hDevice, res);
        return res;
    }
};

/** The marks a detection of the scene gives, worked out by hand from the scene's numbers. */
std::vector<SQsDx3DPoint> ExpectedMarks(const SQsVideoResolution& res, bool bWithLarge)
{
    // Q = [1 0 0 -w/2; 0 1 0 -h/2; 0 0 0 1000; 0 0 0.01 0], disparity 20: W = 0.2, so
    // X = (column - w/2) / 0.2, Y = (row - h/2) / 0.2, Z = 1000 / 0.2 = 5000 mm.
    // Disc centres (left image): (w/4, h/4), (w/2, h/2), (3w/4, h/3); the large one (w/4 + 40, 3h/4).
    const int w = res.nWidth;
    const int h = res.nHeight;
    std::vector<std::pair<int, int>> vecCentres = {{w / 4, h / 4}, {w / 2, h / 2}, {3 * w / 4, h / 3}};
    if (bWithLarge) vecCentres.push_back({w / 4 + 40, 3 * h / 4});
    std::vector<SQsDx3DPoint> vec;
    for (const auto& c : vecCentres) vec.push_back({(c.first - w / 2.0) / 0.2, (c.second - h / 2.0) / 0.2, 5000.0});
    std::sort(vec.begin(), vec.end(), [](const SQsDx3DPoint& a, const SQsDx3DPoint& b) { return a.y < b.y; });
    return vec;
}

void ExpectMarks(const std::vector<SQsCircleMarkPosInfo>& vecMarks, const std::vector<SQsDx3DPoint>& vecExpected)
{
    ASSERT_EQ(vecMarks.size(), vecExpected.size());
    for (size_t i = 0; i < vecMarks.size(); ++i) {
        EXPECT_NEAR(vecMarks[i].dX, vecExpected[i].x, 1e-6) << i;
        EXPECT_NEAR(vecMarks[i].dY, vecExpected[i].y, 1e-6) << i;
        EXPECT_NEAR(vecMarks[i].dZ, 5000.0, 1e-6) << i;
    }
}

TEST_F(CQsBivaneInfraredMarkTest, DetectionGivesTheDiscsAtTheWallsDepthAndTheDiameterLeavesTheLargeOneOut)
{
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 0), 0);
    ASSERT_EQ(QsDx_DetectCircleMark(m_hDevice), 0);
    int nCount = 0;
    ASSERT_EQ(QsDx_GetCircleMark3DResult(m_hDevice, nullptr, &nCount), 0);
    std::vector<SQsCircleMarkPosInfo> vecMarks(size_t(nCount > 0 ? nCount : 0));
    ASSERT_EQ(QsDx_GetCircleMark3DResult(m_hDevice, vecMarks.data(), &nCount), 0);
    ExpectMarks(vecMarks, ExpectedMarks(Resolution(), true));

    // Diameter 16 (command 103): the disc of diameter 40 is left out.
    ASSERT_EQ(QsDx_SetCircleMarkDiameter(m_hDevice, 16), 0);
    ASSERT_EQ(QsDx_DetectCircleMark(m_hDevice), 0);
    nCount = 8;
    vecMarks.assign(8, SQsCircleMarkPosInfo{});
    ASSERT_EQ(QsDx_GetCircleMark3DResult(m_hDevice, vecMarks.data(), &nCount), 0);
    vecMarks.resize(size_t(nCount));
    ExpectMarks(vecMarks, ExpectedMarks(Resolution(), false));

    // Laser-sensor settings are not the binocular device's.
    EXPECT_EQ(QsDx_SetCircleMarkSatureate(m_hDevice, 30), -80000);
    EXPECT_EQ(QsDx_EnableTraceMark(m_hDevice, 1), -80000);
    int nStatus = 0;
    EXPECT_EQ(QsDx_GetCircleMarkSatureate(m_hDevice, &nStatus), -1);
    EXPECT_EQ(nStatus, -80000);
}

struct SQsMarkCount
{
    std::atomic<int> nFrames{0};
    std::atomic<int> nMarks{0};
    static void OnMarks(SQsCircleMarkPosInfo*, int nCount, void* pUser)
    {
        auto* p = static_cast<SQsMarkCount*>(pUser);
        p->nMarks = nCount;
        ++p->nFrames;
    }
};

TEST_F(CQsBivaneInfraredMarkTest, TheFamilysStartAnswersTheTracingQueryAndTheToolsOwnRunDelivers)
{
    ASSERT_EQ(QsDx_BeginDetectCircleMark(m_hDevice, 1), 0);
    SQsMarkCount count;
    EXPECT_EQ(QsDx_StartAutoDetectCircleMark(m_hDevice, &SQsMarkCount::OnMarks, &count), -80000);

    CQsAutoRelease<IQsDetectInfraredMark> spTool;
    ASSERT_TRUE(QsSDKAppHelper::QueryDetectTool<IQsDetectInfraredMark>(m_hDevice, 18, spTool.Receive()));
    EXPECT_FALSE(spTool->IsAutoDetecting()) << "a switched mode alone is no run";
    CQsAutoRelease<CQsTessilDeviceSink> spSink(
        QsDxFamily::MakeResultSink(m_hDevice, &SQsMarkCount::OnMarks, static_cast<void*>(&count)));
    spTool->RegisterResultSink(spSink.Get());
    ASSERT_EQ(QsDx_SetFrameRate(m_hDevice, 100), 0); // a frame every 10 ms, within one pull of the capture
    ASSERT_EQ(spTool->EnableAutoDetect(true), 0);
    EXPECT_TRUE(spTool->IsAutoDetecting());
    for (int i = 0; i < 300 && count.nFrames.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(spTool->EnableAutoDetect(false), 0);
    spTool->UnRegisterResultSink();
    EXPECT_GE(count.nFrames.load(), 2);
    EXPECT_EQ(count.nMarks.load(), 4);
}

TEST_F(CQsBivaneInfraredMarkTest, TheModeArgumentMustBeOneOrTwo)
{
    CQsAutoRelease<IQsBivaneDevice> spDevice;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsBivaneDevice>(m_hDevice, spDevice.Receive()));
    for (int32_t nArg : {1, 2}) EXPECT_EQ(spDevice->SwitchDetectMode(18, &nArg, 4), 0) << nArg;
    const int32_t nBad = 3;
    EXPECT_EQ(spDevice->SwitchDetectMode(18, &nBad, 4), -59998);
    EXPECT_EQ(spDevice->SwitchDetectMode(18, nullptr, 0), -59998);
}

} // namespace
