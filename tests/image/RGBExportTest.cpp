// The colour camera, colour stream and image exports on a laser sensor of the simulated
// sensor, through the library's handles.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "common/QsSimDeviceTest.h"
#include "sim/QsSimImages.h"

#include "core/QsSDKAppHelper.h"
#include "services/QsDeviceAppDataStore.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"

namespace {

bool WaitFor(const std::function<bool()>& fn, unsigned int nMs = 3000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fn();
}

/** Grey of the pattern pixel (x, y) of a colour frame: its RG/GB cell demosaiced, (77 R + 150 G + 29 B) >> 8. */
unsigned char GreyOfColorPattern(uint32_t nFrame, uint32_t x, uint32_t y)
{
    const uint32_t x0 = x & ~1u;
    const uint32_t y0 = y & ~1u;
    const unsigned r = QsSimImages::ColorPixel(nFrame, x0, y0);
    const unsigned g = (QsSimImages::ColorPixel(nFrame, x0 + 1, y0) + QsSimImages::ColorPixel(nFrame, x0, y0 + 1)) / 2;
    const unsigned b = QsSimImages::ColorPixel(nFrame, x0 + 1, y0 + 1);
    return static_cast<unsigned char>((77u * r + 150u * g + 29u * b) >> 8);
}

struct SColorSeen
{
    std::vector<unsigned char> bytes;
    uint32_t nWidth = 0;
    int nType = 0;
    int64_t nFrame = -1;
};

std::mutex s_mutexSeen;
std::vector<SColorSeen> s_vecSeen;

int OnColor(SQsDxImageData* pImage, const SQsOutputFrameProps* pProps, void* pUser)
{
    (void)pUser;
    SColorSeen seen;
    seen.bytes.assign(pImage->pData, pImage->pData + pImage->nSize);
    seen.nWidth = pImage->nWidth;
    seen.nType = pImage->nImageType;
    seen.nFrame = pProps->nFrameIndex;
    std::lock_guard<std::mutex> lock(s_mutexSeen);
    s_vecSeen.push_back(seen);
    return 0;
}

class CQsRGBExportTest : public CQsSimDeviceTest
{
protected:
    /** The first smallest-x and the first largest-x point of the laser-line tool's last line. */
    void LineEnds(SQsDx3DPoint& minPoint, SQsDx3DPoint& maxPoint)
    {
        int nCount = 0;
        ASSERT_EQ(QsDx_GetLaser3DResult(m_hDevice, nullptr, &nCount), 0);
        ASSERT_GT(nCount, 0);
        std::vector<SQsDx3DPosition> vecPoints(static_cast<size_t>(nCount));
        ASSERT_EQ(QsDx_GetLaser3DResult(m_hDevice, vecPoints.data(), &nCount), 0);
        minPoint = vecPoints[0].point;
        maxPoint = vecPoints[0].point;
        for (const SQsDx3DPosition& p : vecPoints) {
            if (p.point.x < minPoint.x) minPoint = p.point;
            if (p.point.x > maxPoint.x) maxPoint = p.point;
        }
    }

    void Start(bool bColorLeft = false)
    {
        SQsSimDeviceProfileParam param;
        param.bColorCamera = true;
        param.nCaptureMode = 0;
        m_profile.Install(m_sim, param);
        if (bColorLeft) m_sim.Registers().DefineU32(0x400218, 1);
        m_sim.Registers().WriteU32(0x400068, 0); // the colour camera is off
        m_sim.Registers().Remove(0x400160);      // and has no rotation type
        _StartAndOpen("sim-rgb-key");
        if (HasFatalFailure()) return;
        std::lock_guard<std::mutex> lock(s_mutexSeen);
        s_vecSeen.clear();
    }
};

TEST_F(CQsRGBExportTest, SettingsReachTheCameraAndFailuresGiveTheirDefaults)
{
    Start();
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsSupportRGBCamera(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    SQsDxVideoResolution res{0, 0};
    ASSERT_EQ(QsDx_GetRGBResolution(m_hDevice, &res), 0);
    EXPECT_EQ(res.nWidth, 64);
    EXPECT_EQ(res.nHeight, 48);
    ASSERT_EQ(QsDx_SetRGBExpose(m_hDevice, 7777), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400050), 7777u);
    EXPECT_EQ(QsDx_GetRGBExpose(m_hDevice, &nStatus), 7777u);
    ASSERT_EQ(QsDx_SetRGBRValue(m_hDevice, 2.0f), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x40002C), 512u);
    ASSERT_EQ(QsDx_EnableRGB(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsEnableRGB(m_hDevice, &nStatus), 1);
    EXPECT_EQ(QsDx_SetRGBHDRImageMode(m_hDevice, 2), 0);
    EXPECT_EQ(QsDx_GetRGBHDRImageMode(m_hDevice, &nStatus), 2);

    // Defaults when the camera cannot be asked.
    EXPECT_EQ(QsDx_GetRGBTriggerMode(nullptr, &nStatus), 0xFFFFFFFFu);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetRGBAutoExposeThres(nullptr, &nStatus), -1.0f);
    EXPECT_EQ(QsDx_SetRGBHDRImageMode(nullptr, 4), -79993);
    EXPECT_EQ(QsDx_GetRGBRotateType(nullptr, &nStatus), -1);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetRGBRotateType(m_hDevice, &nStatus), -1); // the sensor has no rotation register
    EXPECT_EQ(nStatus, -80000);
    EXPECT_FALSE(QsDx_IsSupportRGBRotateType(m_hDevice));
    EXPECT_EQ(QsDx_SetRgbImageRotate180(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsRgbImageRotate180(m_hDevice, &nStatus), 1);
    EXPECT_EQ(QsDx_GetRGBROI(m_hDevice, nullptr), -59998);
}

TEST_F(CQsRGBExportTest, ColourStreamDeliversOnlyColourImagesAndRestoresTheCamera)
{
    Start();
    ASSERT_EQ(QsDx_SetOutputImageFormat(QSDX_IMAGE_GRAY8), 0);
    EXPECT_EQ(QsDx_StopRGBCapture(m_hDevice), 0); // no stream: nothing to do
    EXPECT_EQ(QsDx_StartRGBCapture(m_hDevice, nullptr, nullptr), -59993);
    ASSERT_EQ(QsDx_StartRGBCapture(m_hDevice, OnColor, nullptr), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400068), 1u); // switched on
    EXPECT_EQ(m_sim.Registers().ReadU32(0x120014), 1u); // capture mode 1
    EXPECT_EQ(QsDx_StartRGBCapture(m_hDevice, OnColor, nullptr), -79971);

    m_profile.PushFrame(m_sim, 1); // a laser frame without a colour image
    QsSimImages::PushColorBlock(m_sim, 10, 2, 64, 48);
    QsSimImages::PushColorBlock(m_sim, 10, 3, 64, 48, 8, 10); // cut short: refused
    QsSimImages::PushColorBlock(m_sim, 10, 4, 64, 48);
    ASSERT_TRUE(WaitFor([] {
        std::lock_guard<std::mutex> lock(s_mutexSeen);
        return s_vecSeen.size() >= 2;
    }));
    ASSERT_EQ(QsDx_StopRGBCapture(m_hDevice), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400068), 0u); // off again, as found
    EXPECT_EQ(m_sim.Registers().ReadU32(0x120014), 0u); // capture mode 0 again

    std::lock_guard<std::mutex> lock(s_mutexSeen);
    ASSERT_EQ(s_vecSeen.size(), 2u);
    const uint32_t arrFrames[2] = {2, 4};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s_vecSeen[i].nFrame, arrFrames[i]);
        EXPECT_EQ(s_vecSeen[i].nType, QSDX_IMAGE_GRAY8);
        ASSERT_EQ(s_vecSeen[i].bytes.size(), 64u * 48u);
        for (uint32_t y = 0; y < 48; y += 7) {
            for (uint32_t x = 0; x < 64; x += 5) {
                ASSERT_EQ(s_vecSeen[i].bytes[y * 64 + x], GreyOfColorPattern(arrFrames[i], x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(CQsRGBExportTest, ColourImageAndEyeImagesAsRecords)
{
    Start(true);
    SQsSimImageParam shot;
    shot.nWidth = 4;
    shot.nHeight = 2;
    QsSimImages::InstallImageShot(m_sim, shot);
    ASSERT_EQ(QsDx_SetOutputImageFormat(QSDX_IMAGE_RGB24), 0);
    QsGlobalSetting::SetOutputROIPicMode(true); // images at their own size

    SQsDxImageData* pImage = nullptr;
    EXPECT_EQ(QsDx_GetRGBImage(m_hDevice, nullptr), -59998);
    EXPECT_EQ(QsDx_GetAutoDetectResultSurface(m_hDevice, &pImage), -79989); // no grab yet
    ASSERT_EQ(QsDx_GetRGBImage(m_hDevice, &pImage), 0);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->nWidth, 64u);
    EXPECT_EQ(pImage->nHeight, 48u);
    EXPECT_EQ(pImage->nImageType, QSDX_IMAGE_RGB24);
    EXPECT_EQ(pImage->nSize, 64u * 48u * 3u);
    QsDx_ReleaseImage(&pImage);

    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetEyeImage(m_hDevice, &pLeft, &pRight, 100), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pLeft->nWidth, 4u);
    EXPECT_EQ(pLeft->nImageType, QSDX_IMAGE_RGB24);
    QsDx_ReleaseImage(&pLeft);
    QsDx_ReleaseImage(&pRight);
    // The colour left image of the grab is the laser result image now, rectified onto the left
    // calibration ROI.
    ASSERT_EQ(QsDx_GetAutoDetectResultSurface(m_hDevice, &pImage), 0);
    IQsOrdaneDevice* pDevice = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, &pDevice));
    SQsDxROIRect calibLeft{};
    SQsDxROIRect calibRight{};
    ASSERT_EQ(pDevice->GetCalibROI(calibLeft, calibRight), 0);
    QsSafeRelease(&pDevice);
    EXPECT_EQ(pImage->nWidth, uint32_t(calibLeft.nRight - calibLeft.nLeft));
    EXPECT_EQ(pImage->nHeight, uint32_t(calibLeft.nBottom - calibLeft.nTop));
    QsDx_ReleaseImage(&pImage);

    // A save of the raw images writes both files.
    char szDir[] = "/tmp/qsdx-bayer-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    const std::string strLeft = std::string(szDir) + "/l.raw";
    const std::string strRight = std::string(szDir) + "/r.raw";
    ASSERT_EQ(QsDx_SaveLRBayerImage(m_hDevice, strLeft.c_str(), strRight.c_str()), 0);
    FILE* pFile = std::fopen(strRight.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    unsigned char arrRaw[8] = {};
    EXPECT_EQ(std::fread(arrRaw, 1, sizeof(arrRaw), pFile), 8u);
    std::fclose(pFile);
    EXPECT_EQ(arrRaw[5], QsSimImages::SensorPixel(1, true, 1, 1));
    std::remove(strLeft.c_str());
    std::remove(strRight.c_str());
    rmdir(szDir);
}

TEST_F(CQsRGBExportTest, ColourRectanglesAndViewWidthOfTheLaserLine)
{
    Start();
    SQsDxROIRect arrRects[2];
    EXPECT_EQ(QsDx_GetRGBAsyncRect(m_hDevice, arrRects), -89995); // no laser-line tool yet
    unsigned int nWidth = 0;
    EXPECT_EQ(QsDx_GetRGBViewXSize(m_hDevice, &nWidth), -89995);
    // The single shot reads the detect and calibration ROI pairs first (full frame).
    const int32_t arrROI[16] = {0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024};
    m_sim.Registers().Write(0x40006C, reinterpret_cast<const unsigned char*>(arrROI), sizeof(arrROI));
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);

    // No line ends stored: both rectangles are the colour ROI (the whole 64 x 48 image).
    ASSERT_EQ(QsDx_GetRGBAsyncRect(m_hDevice, arrRects), 0);
    for (const SQsDxROIRect& r : arrRects) {
        EXPECT_EQ(r.nLeft, 0);
        EXPECT_EQ(r.nRight, 64);
        EXPECT_EQ(r.nBottom, 48);
    }
    // Line ends (1, 2, 3) and (5, 6, 7), colour-sync value 0.5 and pairs {1, 2}, {3, 4}; forward:
    // x of the first end less 0.5, 1 and 3 = 0.5, 0, -2; the sensor's u = 10 x = 5, 0, -20.
    IQsOrdaneDevice* pDevice = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, &pDevice));
    IQsDeviceAppDataStore* pStore = nullptr;
    ASSERT_EQ(pDevice->QueryAppDataStore(&pStore), 0);
    const float arrEnds[6] = {1, 2, 3, 5, 6, 7};
    ASSERT_EQ(pStore->WriteAppParam(keDeviceAppData_RGBAsyncPoints, reinterpret_cast<const unsigned char*>(arrEnds),
                                    sizeof(arrEnds)),
              0);
    QsSafeRelease(&pStore);
    QsSafeRelease(&pDevice);
    const float arrFirst[2] = {1.0f, 2.0f};
    const float arrSecond[2] = {3.0f, 4.0f};
    ASSERT_EQ(QsDx_SetRGBASyncParamData(m_hDevice, 0.5f, arrFirst, arrSecond, 10), 0);
    ASSERT_EQ(QsDx_GetRGBAsyncRect(m_hDevice, arrRects), 0);
    EXPECT_EQ(arrRects[0].nLeft, 0);
    EXPECT_EQ(arrRects[0].nRight, 5);
    EXPECT_EQ(arrRects[1].nLeft, -20);
    EXPECT_EQ(arrRects[1].nRight, 5);
    EXPECT_EQ(arrRects[1].nBottom, 48);

    // View width: |max dx| of the smallest-x point (forward) plus that of the largest-x point
    // (reverse); the simulated sensor's max dx is x + z / 2.
    ASSERT_EQ(QsDx_GetRGBViewXSize(m_hDevice, &nWidth), 0);
    SQsDx3DPoint minPoint{};
    SQsDx3DPoint maxPoint{};
    ASSERT_NO_FATAL_FAILURE(LineEnds(minPoint, maxPoint));
    const double dNear = std::fabs(float(minPoint.x) + float(minPoint.z) / 2.0f);
    const double dFar = std::fabs(float(maxPoint.x) + float(maxPoint.z) / 2.0f);
    EXPECT_EQ(nWidth, static_cast<unsigned int>(static_cast<unsigned int>(dNear) + dFar));

    // The asynchronous block and the grey mode through their own exports.
    float fValue = 0.0f;
    float arrA[2] = {};
    float arrB[2] = {};
    unsigned int nWord = 0;
    ASSERT_EQ(QsDx_GetRGBASyncParamData(m_hDevice, &fValue, arrA, arrB, &nWord), 0);
    EXPECT_EQ(fValue, 0.5f);
    EXPECT_EQ(arrB[1], 4.0f);
    EXPECT_EQ(nWord, 10u);
    ASSERT_EQ(QsDx_SetCenterSensorImageType(m_hDevice, 1), 0);
    int nStatus = -1;
    EXPECT_EQ(QsDx_GetCenterSensorImageType(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    const SQsDx3DPointF point{2.5f, 1.0f, 0.0f};
    const void* pUV = QsDx_CalcRGBUV(m_hDevice, &point, 1);
    ASSERT_NE(pUV, nullptr);
    int32_t arrUV[2];
    std::memcpy(arrUV, pUV, sizeof(arrUV));
    EXPECT_EQ(arrUV[0], 25);
    EXPECT_EQ(arrUV[1], 10);
    EXPECT_EQ(QsDx_CalcRGBUV(nullptr, &point, 1), nullptr);
    QsDx_EndDetectLaser(m_hDevice);
}

TEST_F(CQsRGBExportTest, AutomaticAsynchronousColourParametersFromOneLine)
{
    Start();
    EXPECT_EQ(QsDx_AutoCalcRGBAsyncParam(m_hDevice), -89995); // no laser-line tool yet
    EXPECT_EQ(QsDx_AutoCalcRGBAsyncParam(nullptr), -79995);
    const int32_t arrROI[16] = {0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024};
    m_sim.Registers().Write(0x40006C, reinterpret_cast<const unsigned char*>(arrROI), sizeof(arrROI));
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    ASSERT_EQ(QsDx_SetRGBOffsetDistance(m_hDevice, 3.0f), 0);
    int nStatus = -1;
    EXPECT_EQ(QsDx_GetRGBOffsetDistance(m_hDevice, &nStatus), 3.0f);
    EXPECT_EQ(nStatus, 0);

    ASSERT_EQ(QsDx_AutoCalcRGBAsyncParam(m_hDevice), 0);
    // The line just detected: its first smallest-x and first largest-x points.
    SQsDx3DPoint minPoint{};
    SQsDx3DPoint maxPoint{};
    ASSERT_NO_FATAL_FAILURE(LineEnds(minPoint, maxPoint));
    // The simulated camera's offset of a point is x + z / 2: dx0 of the smallest-x end, dx1 of
    // the largest; the block is {d, {(dx0 + d) / 2, (dx1 + d) / 2}, {dx0, dx1}, 10}.
    const float fDx0 = std::fabs(float(minPoint.x) + float(minPoint.z) / 2.0f);
    const float fDx1 = std::fabs(float(maxPoint.x) + float(maxPoint.z) / 2.0f);
    float fValue = 0.0f;
    float arrHalf[2] = {};
    float arrDx[2] = {};
    unsigned int nWord = 0;
    ASSERT_EQ(QsDx_GetRGBASyncParamData(m_hDevice, &fValue, arrHalf, arrDx, &nWord), 0);
    EXPECT_EQ(fValue, 3.0f);
    EXPECT_FLOAT_EQ(arrDx[0], fDx0);
    EXPECT_FLOAT_EQ(arrDx[1], fDx1);
    EXPECT_FLOAT_EQ(arrHalf[0], (fDx0 + 3.0f) / 2.0f);
    EXPECT_FLOAT_EQ(arrHalf[1], (fDx1 + 3.0f) / 2.0f);
    EXPECT_EQ(nWord, 10u);
    // The two ends stay in the sensor's application data for the colour rectangles.
    IQsOrdaneDevice* pDevice = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, &pDevice));
    IQsDeviceAppDataStore* pStore = nullptr;
    ASSERT_EQ(pDevice->QueryAppDataStore(&pStore), 0);
    float arrEnds[6] = {};
    ASSERT_EQ(pStore->ReadAppParam(keDeviceAppData_RGBAsyncPoints, reinterpret_cast<unsigned char*>(arrEnds),
                                   sizeof(arrEnds)),
              0);
    QsSafeRelease(&pStore);
    QsSafeRelease(&pDevice);
    EXPECT_EQ(arrEnds[0], float(minPoint.x));
    EXPECT_EQ(arrEnds[2], float(minPoint.z));
    EXPECT_EQ(arrEnds[3], float(maxPoint.x));
    EXPECT_EQ(arrEnds[5], float(maxPoint.z));
    QsDx_EndDetectLaser(m_hDevice);
}

TEST_F(CQsRGBExportTest, OffsetDistanceAndColourWithTheThreeDData)
{
    Start();
    // The sensor's registers.
    ASSERT_EQ(QsDx_SetRGBOffsetDistance(m_hDevice, 12.5f), 0);
    float fRegister = 0.0f;
    std::vector<unsigned char> vec;
    ASSERT_TRUE(m_sim.Registers().Read(0x100118, vec));
    std::memcpy(&fRegister, vec.data(), 4);
    EXPECT_EQ(fRegister, 12.5f);
    ASSERT_EQ(QsDx_EnableTrans3DRGBImage(m_hDevice, 0x101), 0); // the low byte
    EXPECT_EQ(m_sim.Registers().ReadU32(0x1000F8), 1u);
    int nStatus = -1;
    EXPECT_TRUE(QsDx_IsEnableTrans3DRGBImage(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0);
    ASSERT_EQ(QsDx_EnableTrans3DRGBImage(m_hDevice, 0), 0);
    EXPECT_FALSE(QsDx_IsEnableTrans3DRGBImage(m_hDevice, &nStatus));

    // Refusals: a null handle leaves the status alone; the sensor's own refusal passes through.
    nStatus = 7;
    EXPECT_EQ(QsDx_GetRGBOffsetDistance(nullptr, &nStatus), 0.0f);
    EXPECT_FALSE(QsDx_IsEnableTrans3DRGBImage(nullptr, &nStatus));
    EXPECT_EQ(nStatus, 7);
    EXPECT_EQ(QsDx_SetRGBOffsetDistance(nullptr, 1.0f), -79995);
    EXPECT_EQ(QsDx_EnableTrans3DRGBImage(nullptr, 1), -79995);
    m_sim.Registers().Remove(0x100118);
    EXPECT_GT(QsDx_SetRGBOffsetDistance(m_hDevice, 1.0f), 0);
    EXPECT_EQ(QsDx_GetRGBOffsetDistance(m_hDevice, &nStatus), 0.0f);
    EXPECT_GT(nStatus, 0);
}

} // namespace
