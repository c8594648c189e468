// Colour camera and colour pushes of a laser sensor against the simulated sensor.
#include "tests/device/DeviceSimFixture.h"

#include "services/QsRGBCamera.h"

namespace {

class CQsDeviceColorTest : public CQsDeviceSimFixture
{
protected:
    void StartColor(int nCaptureMode)
    {
        SQsSimDeviceProfileParam param;
        param.bColorCamera = true;
        param.nCaptureMode = nCaptureMode;
        StartSensor(param);
    }

    void PushColor(uint32_t nType, const std::vector<unsigned char>& vecData)
    {
        m_sim.PushTyped(nType, vecData.data(), static_cast<uint32_t>(vecData.size()));
    }
};

TEST_F(CQsDeviceColorTest, CameraIsMadeAtOpenAndAsksForColourPoints)
{
    StartColor(-1);
    OpenAndStart();
    IQsRGBCamera* pCamera = nullptr;
    ASSERT_TRUE(m_pDevice->QueryRGBCamera(&pCamera));
    EXPECT_TRUE(pCamera->IsEnable(nullptr));
    SQsVideoResolution res;
    pCamera->GetResolution(res);
    EXPECT_EQ(res.nWidth, 64);
    EXPECT_EQ(res.nHeight, 48);
    QsSafeRelease(&pCamera);
    // Output type 9 with an enabled colour camera; capture mode 2 for lack of the register.
    bool bType9 = false;
    for (const SQsSimRequest& r : m_sim.GetRequests(200)) bType9 = bType9 || (r.Word(0) == 7 && r.Word(4) == 9);
    EXPECT_TRUE(bType9);
    EQsCaptureMode eMode = QS_CAPTURE_MODE_LASER;
    m_pDevice->GetCaptureMode(eMode);
    EXPECT_EQ(eMode, QS_CAPTURE_MODE_2);
}

TEST_F(CQsDeviceColorTest, CentreImageJoinsTheNextLaserLineInCaptureModeTwo)
{
    StartColor(2);
    std::atomic<IQsSurface*> pSeen{nullptr};
    m_callback.m_fnHook = [&](IQsDataBlock* pBlock) {
        IQsTessilResultBlock* pResult = dynamic_cast<IQsTessilResultBlock*>(pBlock);
        IQsSurface* pSurface = nullptr;
        if (pResult != nullptr && pSeen.load() == nullptr) pResult->QueryColorSurface(&pSurface);
        if (pSurface != nullptr) pSeen = pSurface;
    };
    OpenAndStart();
    PushColor(10, CQsSimDeviceProfile::BuildColorData(7, 1000, 8, 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_profile.PushFrame(m_sim, 0, 0);
    ASSERT_TRUE(QsWaitFor([&] { return pSeen.load() != nullptr; }));
    IQsSurface* pColor = pSeen.load();
    EXPECT_EQ(pColor->GetDesc().nWidth, 8);
    EXPECT_EQ(pColor->GetDesc().nHeight, 4);
    EXPECT_EQ(pColor->GetFrameIndex(), 7);
    QsSafeRelease(&pColor);
}

TEST_F(CQsDeviceColorTest, CaptureModeOneOutputsCentreImagesAndRefusesBrokenOnes)
{
    StartColor(1);
    OpenAndStart();
    std::vector<unsigned char> vecShort = CQsSimDeviceProfile::BuildColorData(2, 0);
    vecShort.resize(140); // cut inside the trailer
    std::vector<unsigned char> vecPixelsPast = CQsSimDeviceProfile::BuildColorData(3, 0);
    std::memcpy(vecPixelsPast.data(), "\xff\xff\x00\x00", 4); // pixel offset past the end
    std::vector<unsigned char> vecNoPixels = CQsSimDeviceProfile::BuildColorData(4, 0);
    std::memset(vecNoPixels.data(), 0, 4);
    PushColor(10, CQsSimDeviceProfile::BuildColorData(1, 0, 8, 4, 9)); // kind 9
    PushColor(10, vecShort);
    PushColor(10, vecPixelsPast);
    PushColor(10, vecNoPixels);
    PushColor(11, CQsSimDeviceProfile::BuildColorData(5, 0)); // a colour-sampling image, not an output
    PushColor(10, CQsSimDeviceProfile::BuildColorData(6, 0));
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_callback.Count(), 1u);
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{6}));
}

} // namespace
