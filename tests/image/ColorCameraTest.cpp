// The colour camera service of a laser sensor against the simulated sensor's camera.
#include "tests/device/DeviceSimFixture.h"

#include "common/QsLogCapture.h"
#include "services/QsRGBCamera.h"

namespace {

// SetUp starts the sensor but leaves the device closed, so a test can still change registers
// before it calls Open.
class CQsColorCameraTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        SQsSimDeviceProfileParam param;
        param.bColorCamera = true;
        StartSensor(param);
        m_sim.Registers().Remove(0x40031C); // no multi-rate HDR: the colour camera keeps its own HDR
    }

    // Fills m_pCamera with a reference that the fixture owns. A test that calls this again has to
    // release the old camera first, or that reference is lost.
    void Open()
    {
        ASSERT_EQ(OpenDevice(), 0);
        ASSERT_TRUE(m_pDevice->QueryRGBCamera(&m_pCamera));
    }

    // The camera belongs to the device, so its reference is given back before the base fixture
    // takes the device and the sensor down.
    void TearDown() override
    {
        QsSafeRelease(&m_pCamera);
        CQsDeviceSimFixture::TearDown();
    }

    // Reads the simulated sensor's own register without going through the camera, so a check sees
    // what really arrived there.
    uint32_t Reg(uint32_t nAddress) { return m_sim.Registers().ReadU32(nAddress); }

    IQsRGBCamera* m_pCamera = nullptr;
};

TEST_F(CQsColorCameraTest, WordRegistersReadAndWriteTheSensor)
{
    Open();
    // One row per plain 32-bit setting: its register with the setter and getter that must both use
    // it. The member pointers let one loop test all the rows.
    struct SWord
    {
        uint32_t nAddress;
        int (IQsRGBCamera::*pSet)(unsigned int);
        unsigned int (IQsRGBCamera::*pGet)(int*);
    };
    const SWord words[] = {
        {0x40004C, &IQsRGBCamera::SetRGBFrameRate, &IQsRGBCamera::GetRGBFrameRate},
        {0x400050, &IQsRGBCamera::SetRGBExpose, &IQsRGBCamera::GetRGBExpose},
        {0x400054, &IQsRGBCamera::SetRGBGain, &IQsRGBCamera::GetRGBGain},
        {0x400058, &IQsRGBCamera::SetRGBTriggerMode, &IQsRGBCamera::GetRGBTriggerMode},
        {0x40005C, &IQsRGBCamera::SetRGBTriggerCount, &IQsRGBCamera::GetRGBTriggerCount},
        {0x4000D0, &IQsRGBCamera::SetAutoExposeAdjustTimeOut, &IQsRGBCamera::GetAutoExposeAdjustTimeOut},
        {0x400304, &IQsRGBCamera::SetHDRHighExpose, &IQsRGBCamera::GetHDRHighExpose},
        {0x400308, &IQsRGBCamera::SetHDRLowExpose, &IQsRGBCamera::GetHDRLowExpose},
    };
    // Goes up by one per row, so neighbouring registers are set to different values: the first row
    // writes 1234, the second 1235.
    unsigned int nValue = 1234;
    for (const SWord& w : words) {
        SCOPED_TRACE(w.nAddress);
        ASSERT_EQ((m_pCamera->*w.pSet)(nValue), 0);
        EXPECT_EQ(Reg(w.nAddress), nValue);
        // Changed behind the camera's back: the getter has to return the new number, which a copy
        // kept on the host from the set call would not give.
        m_sim.Registers().WriteU32(w.nAddress, nValue + 1);
        int nStatus = -1;
        EXPECT_EQ((m_pCamera->*w.pGet)(&nStatus), nValue + 1);
        EXPECT_EQ(nStatus, 0);
        ++nValue;
    }
    // A read that fails gives 0 and the sensor's status.
    m_sim.AddFault({QS_SIM_FAULT_ERROR_CODE, 1, 0, 1, 0x55, {}});
    int nStatus = 0;
    EXPECT_EQ(m_pCamera->GetRGBGain(&nStatus), 0u);
    EXPECT_EQ(nStatus, 0x55);

    ASSERT_EQ(m_pCamera->EnableAWB(1), 0);
    EXPECT_EQ(Reg(0x400038), 1u);
    // A null status pointer is accepted by the getters; the value is then all the caller gets.
    EXPECT_EQ(m_pCamera->IsEnableAWB(nullptr), 1);
    ASSERT_EQ(m_pCamera->EnableAutoExpose(1), 0);
    EXPECT_EQ(m_pCamera->IsEnableAutoExpose(&nStatus), 1);
    ASSERT_EQ(m_pCamera->SwitchAWBAlgo(2), 0);
    EXPECT_EQ(Reg(0x40011C), 2u);
}

TEST_F(CQsColorCameraTest, GainsThresholdMatrixSnapshotAndSyncBlock)
{
    Open();
    // 1.5 x 256 = 384; 300 / 256 = 1.171875; a negative gain writes 0.
    ASSERT_EQ(m_pCamera->SetRVal(1.5f), 0);
    EXPECT_EQ(Reg(0x40002C), 384u);
    m_sim.Registers().WriteU32(0x400030, 300);
    EXPECT_FLOAT_EQ(m_pCamera->GetGVal(nullptr), 1.171875f);
    ASSERT_EQ(m_pCamera->SetBVal(-2.0f), 0);
    // -2 x 256 = -512 does not fit an unsigned register; its bits would read as 4294966784, a huge
    // gain.
    EXPECT_EQ(Reg(0x400034), 0u);

    CQsLogCapture log;
    ASSERT_EQ(m_pCamera->SetAutoExposeThres(0.75f), 0);
    EXPECT_FLOAT_EQ(m_pCamera->GetAutoExposeThres(nullptr), 0.75f);
    EXPECT_TRUE(log.Contains("Exp Thres 0.75 [0]", 2));
    EXPECT_TRUE(log.Contains("Get Exp Thres 0.75 [0]", 2));

    const double m[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9.5}};
    ASSERT_EQ(m_pCamera->SetColorCortectMatrix(m), 0);
    double back[3][3] = {};
    ASSERT_EQ(m_pCamera->GetColorCortectMatrix(back), 0);
    // The two elements checked also show the order: [0][1] is 2, while a matrix stored or read
    // with rows and columns exchanged on one side would give 4.
    EXPECT_DOUBLE_EQ(back[2][2], 9.5);
    EXPECT_DOUBLE_EQ(back[0][1], 2.0);

    const unsigned int arrSnap[2] = {7, 9};
    ASSERT_EQ(m_pCamera->SetRGBDelaySnapShot(arrSnap), 0);
    unsigned int arrBack[2] = {0, 0};
    ASSERT_EQ(m_pCamera->GetRGBDelaySnapShot(arrBack), 0);
    EXPECT_EQ(arrBack[0], 7u);
    EXPECT_EQ(arrBack[1], 9u);

    const float arrFirst[2] = {1.5f, 2.5f};
    const float arrSecond[2] = {3.5f, 4.5f};
    ASSERT_EQ(m_pCamera->SetRGBASyncParamData(0.25f, arrFirst, arrSecond, 10), 0);
    std::vector<unsigned char> vecBlock;
    ASSERT_TRUE(m_sim.Registers().Read(0x10011C, vecBlock));
    // The block is five floats and one word, 24 bytes: 0.25 at byte 0, the first pair at 4 and 8,
    // the second pair at 12 and 16, the count word at 20. Index 3 is therefore the first value of
    // the second pair.
    float arrRaw[5];
    uint32_t nWord = 0;
    std::memcpy(arrRaw, vecBlock.data(), 20);
    std::memcpy(&nWord, vecBlock.data() + 20, 4);
    EXPECT_EQ(arrRaw[0], 0.25f);
    EXPECT_EQ(arrRaw[3], 3.5f);
    EXPECT_EQ(nWord, 10u);
    float fValue = 0.0f;
    float arrA[2] = {};
    float arrB[2] = {};
    unsigned int nBack = 0;
    ASSERT_EQ(m_pCamera->GetRGBASyncParamData(fValue, arrA, arrB, nBack), 0);
    EXPECT_EQ(arrA[1], 2.5f);
    EXPECT_EQ(arrB[1], 4.5f);
    EXPECT_EQ(nBack, 10u);
    // A failed read leaves the outputs alone.
    m_sim.AddFault({QS_SIM_FAULT_ERROR_CODE, 1, 0, 1, 0x66, {}});
    // The read before left 1.5 here. The marker -1 shows that the failing read writes neither
    // fresh data nor zeros.
    arrA[0] = -1.0f;
    EXPECT_EQ(m_pCamera->GetRGBASyncParamData(fValue, arrA, arrB, nBack), 0x66);
    EXPECT_EQ(arrA[0], -1.0f);
}

TEST_F(CQsColorCameraTest, SwitchesUnderTheDeviceLockAndHostCopies)
{
    Open();
    ASSERT_EQ(m_pCamera->Enable(0), 0);
    EXPECT_FALSE(m_pCamera->IsEnable(nullptr));
    EXPECT_EQ(Reg(0x400068), 0u);
    // Switched on again on purpose: the refused Enable(0) further down can only be told from an
    // accepted one if the camera is on.
    ASSERT_EQ(m_pCamera->Enable(1), 0);
    ASSERT_EQ(m_pCamera->EnableColorSync(1), 0);
    EXPECT_TRUE(m_pCamera->IsEnableColorSync(nullptr));
    EXPECT_EQ(Reg(0x10009C), 1u);

    // The fields are left, right, top, bottom, so this is the full 64 columns and rows 4 to 36.
    const SQsDxROIRect roi{0, 64, 4, 36};
    ASSERT_EQ(m_pCamera->SetRGBROI(roi), 0);
    SQsDxROIRect back{};
    ASSERT_EQ(m_pCamera->GetRGBROI(back), 0);
    EXPECT_EQ(back.nTop, 4);
    // A ROI past the 64 x 48 image, or narrower than the device's 64 columns, is refused.
    EXPECT_EQ(m_pCamera->SetRGBROI(SQsDxROIRect{0, 65, 0, 10}), -79924);
    // 40 - 8 = 32 columns, half of what the device needs, although the rectangle lies inside the
    // image.
    EXPECT_EQ(m_pCamera->SetRGBROI(SQsDxROIRect{8, 40, 0, 10}), -79924);
    m_pCamera->GetRGBROI(back);
    // Both refused rectangles have top 0, so a 4 here proves that the accepted one is still in
    // force.
    EXPECT_EQ(back.nTop, 4);

    // While the device auto-detects the three locked switches refuse.
    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    // The code is the busy code, not an argument error: the same call succeeded before the
    // detection began.
    EXPECT_EQ(m_pCamera->Enable(0), -79971);
    EXPECT_TRUE(m_pCamera->IsEnable(nullptr));
    EXPECT_EQ(m_pCamera->EnableColorSync(0), -79971);
    EXPECT_EQ(m_pCamera->SetRGBROI(roi), -79971);
    // The others go through.
    EXPECT_EQ(m_pCamera->SetRGBGain(3), 0);
}

TEST_F(CQsColorCameraTest, GreyModeAndPixelFormat)
{
    // The image type register selects the format: type 2 gives 4 here, and type 4 gives 10 at the
    // end of the test.
    m_sim.Registers().WriteU32(0x40013C, 2);
    Open();
    EXPECT_EQ(m_pCamera->GetColorFormat(), 4u);
    ASSERT_EQ(m_pCamera->SetGrayMode(1), 0);
    EXPECT_EQ(m_pCamera->GetColorFormat(), 7u); // grey whatever the image type says
    unsigned char byGrey = 0;
    ASSERT_EQ(m_pCamera->IsGrayMode(byGrey), 0);
    EXPECT_EQ(byGrey, 1);
    // The type changes while grey mode is still on; the new format shows once grey mode is off.
    m_sim.Registers().WriteU32(0x40013C, 4);
    ASSERT_EQ(m_pCamera->SetGrayMode(0), 0);
    EXPECT_EQ(m_pCamera->GetColorFormat(), 10u);
}

TEST_F(CQsColorCameraTest, HDRSettingsAndStoredItems)
{
    Open();
    CQsLogCapture log;
    EXPECT_EQ(m_pCamera->SetRGBHDRImageMode(4), -79993);
    EXPECT_TRUE(log.Contains("SetRGBHDRImageMode: Input eMode is not Support: 4", 1));
    ASSERT_EQ(m_pCamera->SetRGBHDRImageMode(3), 0);
    int nStatus = -1;
    EXPECT_EQ(m_pCamera->GetRGBHDRImageMode(&nStatus), 3);
    EXPECT_EQ(nStatus, 0);
    ASSERT_EQ(m_pCamera->EnableHDR(1), 0);
    EXPECT_EQ(Reg(0x400300), 1u);
    unsigned char byOn = 0;
    m_pCamera->IsEnableHDR(byOn);
    EXPECT_EQ(byOn, 1);
    // Together with the image mode above and the rectangle below, this is one of the three items
    // that have to survive a new device object.
    ASSERT_EQ(m_pCamera->SetIsSupportRGBHDR(1), 0);
    const SQsDxROIRect pool{2, 10, 3, 9};
    ASSERT_EQ(m_pCamera->ConfigMoltenPoolROI(&pool), 0);

    // A camera made again reads the three items back from the sensor's store.
    QsSafeRelease(&m_pCamera);
    // The old device is closed and released before a second one is made for the same sensor. With
    // both old objects gone, the values checked below cannot come from their memory.
    m_pDevice->Close();
    QsSafeRelease(&m_pDevice);
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "device-key");
    IQsEyeDevice* pEye = nullptr;
    ASSERT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
    // The cast adds no reference, so m_pDevice takes over the one pEye received, and TearDown
    // releases it as it would the first device.
    m_pDevice = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
    Open();
    EXPECT_EQ(m_pCamera->GetRGBHDRImageMode(nullptr), 3);
    m_pCamera->IsSupportRGBHDR(byOn);
    EXPECT_EQ(byOn, 1);
    SQsDxROIRect back{};
    ASSERT_EQ(m_pCamera->GetConfigMoltenPoolROI(&back), 0);
    EXPECT_EQ(back.nBottom, 9);
    EXPECT_EQ(back.nLeft, 2);
}

TEST_F(CQsColorCameraTest, ProjectionMessages)
{
    Open();
    // The simulated sensor answers u = 10 x, v = 10 y, and max dx = x + z / 2.
    const SQsDx3DPointF arrPoints[2] = {{1.5f, 2.0f, 0.0f}, {3.0f, 4.5f, 1.0f}};
    // The answer is raw bytes, two 32-bit integers per point with u before v, so two points fill
    // 16 bytes. They are copied out before the camera is called again.
    const unsigned char* pUV = m_pCamera->CalcRGBUV(arrPoints, 2);
    ASSERT_NE(pUV, nullptr);
    int32_t arrUV[4];
    std::memcpy(arrUV, pUV, sizeof(arrUV));
    EXPECT_EQ(arrUV[0], 15);
    EXPECT_EQ(arrUV[1], 20);
    EXPECT_EQ(arrUV[2], 30);
    EXPECT_EQ(arrUV[3], 45);
    // An empty list gives null rather than an empty buffer, so callers have to check the result
    // before reading from it.
    EXPECT_EQ(m_pCamera->CalcRGBUV(arrPoints, 0), nullptr);
    const SQsDx3DPointF point{2.0f, 0.0f, 3.0f};
    // 2 + 3 / 2 = 3.5.
    EXPECT_FLOAT_EQ(m_pCamera->CalcMaxDx(point, keObjRunDirect_Forward, 1.0f), 3.5f);
    const std::vector<SQsSimRequest> vec207 = m_sim.GetRequests(207);
    ASSERT_FALSE(vec207.empty());
    // The list holds the requests of this number that the sensor received, and the last one
    // belongs to the call just made.
    EXPECT_EQ(vec207.back().Word(0), 5u);
    EXPECT_EQ(vec207.back().Word(16), 1u); // run direction 0 is sent as 1
    ASSERT_EQ(m_pCamera->GenRGBSoftSignal(), 0);
    ASSERT_EQ(m_sim.GetRequests(16).size(), 1u);
    ASSERT_EQ(m_pCamera->RefreshRGBExpose(), 0);
}

} // namespace

namespace {

// The composition takes its parameters when a detection begins, so the camera is configured first
// and the parameters are read after the start.
TEST_F(CQsColorCameraTest, AStartSetsTheHDRCompositionUpFromTheCamera)
{
    Open();
    ASSERT_EQ(m_pCamera->EnableHDR(1), 0);
    ASSERT_EQ(m_pCamera->SetRGBHDRImageMode(1), 0);
    const SQsDxROIRect pool{4, 12, 2, 8};
    ASSERT_EQ(m_pCamera->ConfigMoltenPoolROI(&pool), 0);
    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    const CQsXilinxTessilDevice::SQsDxRGBHDRProcessPara& para = m_pDevice->GetHDRProcessPara();
    EXPECT_EQ(para.nEnabled, 1u);
    EXPECT_EQ(para.nLowExpNum, 2u); // register 0x400328 of the simulated camera
    EXPECT_EQ(para.nImageMode, 1);
    // The second field of the rectangle set above, which shows that the camera's region was
    // carried over.
    EXPECT_EQ(para.sMoltenPoolROI.nRight, 12);
    EXPECT_EQ(para.nFrameCounter, 0u);
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);

    // HDR off: the next start leaves the composition off.
    ASSERT_EQ(m_pCamera->EnableHDR(0), 0);
    // The next start fills the same pointer again, so the first signal is released here; otherwise
    // its reference would be lost.
    QsSafeRelease(&m_pStopSignal);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    // The mode and the region are still set on the camera; the HDR switch alone decides whether
    // the composition runs.
    EXPECT_EQ(m_pDevice->GetHDRProcessPara().nEnabled, 0u);
}

} // namespace
