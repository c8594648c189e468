// The binocular road through the stand-in binocular device plug-in, loaded
// at start-up from the plug-in folder: search with mask 0x1, open, images,
// matrix, settings, commands, the named-library lookup on the handle, close.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <vector>

#include "BivaneTestUtil.h"
#include "QsDxSDK.h"
#include "core/QsDeviceInterface.h"
#include "core/QsPluginLibrary.h"
#include "core/QsSDKAppHelper.h"

namespace {

/** The receiver of the device's replies. */
class CReplies : public IQsBivaneDeviceCallBack
{
public:
    // The bytes are copied, so the test can look at them after the call without relying on the
    // sender's buffer.
    void OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength) override
    {
        m_nCode = nCode;
        m_vecBytes.assign(pData, pData + nLength);
    }
    int m_nCode = 0;
    std::vector<unsigned char> m_vecBytes;
};

// Every test runs its own start and shutdown of the SDK, so no handle or setting is carried over
// by the fixture.
class BivaneRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        // The device is closed before the SDK is shut down. The handle stays null in tests that
        // never open one or fail before they do.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
    }
    void OpenFirst() { OpenSimulatedBivane(&m_hDevice, &m_info); }
    // The result is borrowed: the reference from the query ends with this function, so the pointer
    // must not be used after the handle is closed nor be released by the caller. Null means that
    // the query failed or the device is not a binocular one.
    IQsBivaneDevice* Device()
    {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(m_hDevice, spDevice.Receive())) return nullptr;
        return dynamic_cast<IQsBivaneDevice*>(spDevice.Get()); // the handle keeps the device
    }
    SQsDxBivaneInfo m_info = {};
    void* m_hDevice = nullptr;
};

TEST_F(BivaneRoadTest, ThePluginIsLoadedFromThePluginFolder)
{
    // Loaded at start-up and never unloaded: the same search finds it already mapped.
    void* hLib = CQsPluginLibrary::Open("libQsBivaneDevice.so", true);
    ASSERT_NE(hLib, nullptr);
    void* hPath = nullptr;
    {
        Dl_info self{};
        // This gives the path from which the library was really mapped.
        ASSERT_NE(dladdr(dlsym(hLib, "QsCreateBivaneDevice"), &self), 0);
        // With RTLD_NOLOAD the call maps nothing and gives a handle only if that file is already
        // loaded. An equal handle thus means the same copy of the library. It also adds a
        // reference, hence the dlclose below.
        hPath = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    }
    EXPECT_EQ(hPath, hLib);
    if (hPath != nullptr) dlclose(hPath);
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(hLib, "QsCreateBivaneEnumrator"), &info), 0);
    EXPECT_NE(std::strstr(info.dli_fname, "/QsDxSDK/plugins/libQsBivaneDevice.so"), nullptr) << info.dli_fname;
    dlclose(hLib);
    // A laser-sensor search is not asked for: only the binocular device is found.
    ASSERT_EQ(QsDx_ResearchDevice(0x1), 0);
    SQsDxBivaneInfo arrInfo[2] = {};
    // Room for two on the way in, the number found on the way out: a second device would show as 2
    // instead of being cut off.
    int nCount = 2;
    ASSERT_EQ(QsDx_GetBivaneDeviceInfo(arrInfo, &nCount), 0);
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(arrInfo[0].nDeviceType, QSDX_DEVICE_TYPE_BIVANE);
    EXPECT_STREQ(arrInfo[0].szDeviceKey, "QsSimBivane-0001");
    EXPECT_EQ(arrInfo[0].bValid, 1);
}

TEST_F(BivaneRoadTest, OpenNeedsABinocularResolution)
{
    ASSERT_EQ(QsDx_ResearchDevice(0x1), 0);
    int nCount = 1;
    ASSERT_EQ(QsDx_GetBivaneDeviceInfo(&m_info, &nCount), 0);
    // The device was found and its record is valid, so the refusal comes from the default
    // resolution index alone.
    SQsDxOpenDeviceParam param; // index 0
    int nErr = 0;
    EXPECT_EQ(QsDx_OpenDevice(&m_info, &param, &nErr), nullptr);
    EXPECT_EQ(nErr, -79994);
    // A full 736-byte record of a device the plug-in does not know.
    SQsDxBivaneDeviceInfoEx unknown = {};
    // The copy comes first, since it overwrites the front of the record; the size and the key set
    // after it stay.
    std::memcpy(&unknown, &m_info, sizeof(m_info));
    unknown.nSize = QSDX_BIVANE_INFO_EX_SIZE;
    std::strcpy(unknown.szDeviceKey, "no-such-binocular");
    // A usable resolution is chosen, so that the failure comes from the unknown key and not from
    // the check above.
    param.nResolution = 1;
    EXPECT_EQ(QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&unknown), &param, &nErr), nullptr);
    EXPECT_NE(nErr, 0);
}

TEST_F(BivaneRoadTest, ImagesAndMatrixGiveTheSceneDepth)
{
    OpenFirst();
    SQsDxBivaneDeviceInfoEx ex = {};
    ex.nSize = QSDX_BIVANE_INFO_EX_SIZE;
    ASSERT_EQ(QsDx_GetDeviceInfo(m_hDevice, reinterpret_cast<int*>(&ex)), 0);
    EXPECT_EQ(ex.nSize, QSDX_BIVANE_INFO_EX_SIZE);
    EXPECT_STREQ(ex.szDeviceName, "QsSimBivane");

    IQsBivaneDevice* pDevice = Device();
    ASSERT_NE(pDevice, nullptr);
    SQsVideoResolution res = {};
    ASSERT_EQ(pDevice->GetResolution(res), 0);
    ASSERT_GT(res.nWidth, 0);

    ASSERT_EQ(QsDx_SetOutputImageFormat(static_cast<EQsDxImageType>(0)), 0);
    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetEyeImage(m_hDevice, &pLeft, &pRight, 100), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pLeft->nWidth, res.nWidth);
    EXPECT_EQ(pLeft->nHeight, res.nHeight);
    QsDx_ReleaseImage(&pLeft);
    QsDx_ReleaseImage(&pRight);

    // Peak columns straight from the device's images.
    IQsSurface* pL = nullptr;
    IQsSurface* pR = nullptr;
    ASSERT_EQ(pDevice->GetImage(&pL, &pR, 100), 0);
    CQsAutoRelease<IQsSurface> left(pL), right(pR);
    // Finds the brightest column of a row; of equal ones the leftmost wins, as only a greater
    // value replaces it. Rows are stepped by the pitch, which may exceed the width; a pitch of 0
    // or less means that rows follow each other without padding.
    auto PeakOfRow = [](IQsSurface* p, int y) {
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        p->LockSurface(&pData, &nSize);
        const SQsSurfaceDesc& d = p->GetDesc();
        const int nPitch = d.nPitch > 0 ? d.nPitch : d.nWidth;
        int nBest = 0;
        for (int x = 0; x < d.nWidth; ++x) {
            if (pData[y * nPitch + x] > pData[y * nPitch + nBest]) nBest = x;
        }
        p->UnLockSurface();
        return nBest;
    };
    const int xl = PeakOfRow(pL, res.nHeight / 3);
    const int xr = PeakOfRow(pR, res.nHeight / 3);
    EXPECT_EQ(xl, res.nWidth / 2);
    // The disparity is left minus right, so the feature lies 20 columns further left in the right
    // image.
    EXPECT_EQ(xl - xr, 20);

    // Z = Q[11] / (Q[14] d) = 1000 / (0.01 * 20) = 5000 mm; X = (xl - cx) / W = 0.
    double arrQ[16] = {};
    ASSERT_EQ(QsDx_GetImageCalibMatrix(m_hDevice, arrQ), 0);
    const double d = xl - xr;
    // The fourth row of the matrix gives the homogeneous divisor: 0.01 * 20 = 0.2 for this scene.
    // Depth and X are both divided by it.
    const double w = arrQ[12] * xl + arrQ[14] * d + arrQ[15];
    EXPECT_DOUBLE_EQ(arrQ[11] / w, 5000.0);
    EXPECT_DOUBLE_EQ((xl + arrQ[3]) / w, 0.0);
}

TEST_F(BivaneRoadTest, SettingsAndCommandsReachTheDevice)
{
    OpenFirst();
    IQsBivaneDevice* pDevice = Device();
    ASSERT_NE(pDevice, nullptr);
    const SQsDxROIRect roi = {10, 200, 20, 300};
    EXPECT_EQ(pDevice->SetDetectROI(roi, roi), 0);
    // The right edge lies far beyond the image width. The values read back afterwards are those of
    // the first call, so a refused rectangle leaves the setting as it was.
    const SQsDxROIRect outside = {10, 100000, 20, 300};
    EXPECT_EQ(pDevice->SetDetectROI(outside, roi), -59998);
    SQsDxROIRect l = {}, r = {};
    ASSERT_EQ(pDevice->GetDetectROI(l, r), 0);
    EXPECT_EQ(l.nRight, 200);
    EXPECT_EQ(r.nBottom, 300);

    CReplies replies;
    pDevice->RegisterCommandCallBack(&replies);
    const unsigned char arrPayload[3] = {7, 8, 9};
    // The reply is checked without any wait, so it has to arrive before this call returns.
    ASSERT_EQ(pDevice->SendCommand(141, arrPayload, sizeof(arrPayload), true, -1), 0);
    EXPECT_EQ(replies.m_nCode, 141);
    EXPECT_EQ(replies.m_vecBytes, std::vector<unsigned char>({7, 8, 9}));
    // The receiver is a local, while the device stays open until TearDown. Left registered, it
    // would be a dangling pointer in between.
    pDevice->RegisterCommandCallBack(nullptr);

    // Detecting means a run is on, from BeginDetect to EndDetect; a switched mode alone is not one.
    EXPECT_FALSE(pDevice->IsDeviceDetecting());
    // Mode 13 is refused without an argument, whereas mode 12 is accepted without one.
    EXPECT_EQ(pDevice->SwitchDetectMode(13, nullptr, 0), -59998);
    EXPECT_EQ(pDevice->SwitchDetectMode(12, nullptr, 0), 0);
    EXPECT_FALSE(pDevice->IsDeviceDetecting());
    ASSERT_EQ(pDevice->BeginDetect(12), 0);
    EXPECT_TRUE(pDevice->IsDeviceDetecting());
    ASSERT_EQ(pDevice->EndDetect(), 0);
    EXPECT_FALSE(pDevice->IsDeviceDetecting());
}

TEST_F(BivaneRoadTest, DeviceSettingsThroughTheExports)
{
    OpenFirst();
    const SQsDxROIRect left = {10, 300, 20, 400};
    const SQsDxROIRect right = {0, 280, 20, 400};
    ASSERT_EQ(QsDx_ConfigDetectROI(m_hDevice, &left, &right), 0);
    SQsDxROIRect l = {}, r = {};
    ASSERT_EQ(QsDx_GetConfigDetectROI(m_hDevice, &l, &r), 0);
    EXPECT_EQ(l.nLeft, 10);
    EXPECT_EQ(r.nRight, 280);
    const SQsDxROIRect outside = {0, 1 << 20, 0, 10};
    EXPECT_EQ(QsDx_ConfigDetectROI(m_hDevice, &outside, &right), -59998); // the plug-in's code
    ASSERT_EQ(QsDx_ConfigEyeExpose(m_hDevice, keExposeMode_Auto, 777), 0);
    // Starts at the other mode, so that the check below fails if the query writes nothing.
    EQsDxExposeMode eMode = keExposeMode_Manual;
    unsigned int nValue = 0;
    ASSERT_EQ(QsDx_GetConfigEyeExpose(m_hDevice, &eMode, &nValue), 0);
    EXPECT_EQ(eMode, keExposeMode_Auto);
    EXPECT_EQ(nValue, 777u);
    // 0x10000 + 25 is 65561; cut to 16 bits it is 25, which the query then gives back.
    ASSERT_EQ(QsDx_SetFrameRate(m_hDevice, 0x10000 + 25), 0); // the low 16 bits
    int nRate = 0;
    ASSERT_EQ(QsDx_GetFrameRate(m_hDevice, &nRate), 0);
    EXPECT_EQ(nRate, 25);
    EXPECT_EQ(QsDx_SetCameraGain(m_hDevice, 1, 8), 0);
    EXPECT_EQ(QsDx_SetCameraGain(m_hDevice, 3, 8), -59998);
}

TEST_F(BivaneRoadTest, NamedAlgorithmLibraryOnTheHandle)
{
    void* pObject = nullptr;
    char szName[] = "libQsTestAIObject.so";
    EXPECT_EQ(QsDx_QueryAIObject(nullptr, szName, &pObject), -79995);
    OpenFirst();
    ASSERT_EQ(QsDx_QueryAIObject(m_hDevice, szName, &pObject), 0);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(*static_cast<int*>(pObject), 4711);
    char arrText[64] = {};
    char szMissing[] = "libQsNoSuchAI.so";
    void* pOther = nullptr;
    EXPECT_EQ(QsDx_QueryAIObjectEx(m_hDevice, szMissing, &pOther, arrText), QSDX_E_ALGO_LIBRARY);
    EXPECT_EQ(pOther, nullptr);
    ASSERT_EQ(QsDx_QueryAIObjectEx(m_hDevice, szName, &pOther, arrText), 0);
    // The library fills the caller's text buffer up to its 64th byte, so a shorter buffer would be
    // overrun.
    EXPECT_EQ(arrText[63], 63);
}

TEST(BivaneRoadNoInit, QueryAIObjectBeforeInit)
{
    void* pObject = nullptr;
    char szName[] = "libQsTestAIObject.so";
    // The handle is a made-up address. The test for initialisation has to come before any use of
    // it, or this call would crash.
    EXPECT_EQ(QsDx_QueryAIObject(reinterpret_cast<void*>(0x10), szName, &pObject), -60000);
}

} // namespace

namespace {

using BivaneMaintenanceTest = CQsOpenBivaneTest;

TEST_F(BivaneMaintenanceTest, SettingsPassThroughToThePlugin)
{
    const unsigned int arrThres[2] = {7, 9};
    ASSERT_EQ(QsDx_ConfigThres(m_hDevice, arrThres), 0);
    // The refused null must not disturb the thresholds: 7 and 9 are read back after it.
    EXPECT_EQ(QsDx_ConfigThres(m_hDevice, nullptr), -59998);
    unsigned int a = 0, b = 0;
    ASSERT_EQ(QsDx_GetDetectThres(m_hDevice, &a, &b), 0);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 9u);
    ASSERT_EQ(QsDx_EnableEyeROI(m_hDevice, 5), 0);
    int nOn = 0;
    ASSERT_EQ(QsDx_IsEnableEyeROI(m_hDevice, &nOn), 0);
    EXPECT_EQ(nOn, 1); // 5 passed as 1
    EXPECT_EQ(QsDx_SetExposeThres(m_hDevice, 9, 3), -59998); // the plug-in's own refusal
    EXPECT_EQ(QsDx_ConfigEyeNetWork(m_hDevice, "192.168.1.2", "255.255.255.0", "192.168.1.1"), -80000);
    ASSERT_EQ(QsDx_EnableEnhancedDetection(m_hDevice, 1), 0);
    int nStatus = 1;
    // Here the return value is the switch itself and the code goes to the pointer, the other way
    // round from QsDx_IsEnableEyeROI above. The status starts at 1, so the 0 has to be written by
    // the call.
    EXPECT_EQ(QsDx_IsEnableEnhancedDetection(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);

    // The robot matrix: a refused one still resets to the identity with 0.
    double arrBad[16] = {};
    EXPECT_EQ(QsDx_SetRobotCalibParam(m_hDevice, arrBad), -59998);
    // A quarter turn about z with the shift (10, 20, 30), stored row by row: element 3 is the x
    // shift.
    double arrM[16] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    ASSERT_EQ(QsDx_SetRobotCalibParam(m_hDevice, arrM), 0);
    double arrOut[16] = {};
    ASSERT_EQ(QsDx_GetRobotCalibParam(m_hDevice, arrOut), 0);
    EXPECT_EQ(arrOut[3], 10.0);
    EXPECT_EQ(QsDx_ResetRobotCalibParam(m_hDevice), 0);
    ASSERT_EQ(QsDx_GetRobotCalibParam(m_hDevice, arrOut), 0);
    // In a row-wise 4 x 4 matrix the diagonal is at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(arrOut[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    int nRate = 0;
    ASSERT_EQ(QsDx_Get3399FrameRate(m_hDevice, &nRate), 0);
    EXPECT_EQ(nRate, 30);
    EXPECT_EQ(QsDx_EnableTransPicMode(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_SetGangueTargetCount(m_hDevice, 4), 0);
}

TEST(BivaneMaintenanceFrameTest, CodesWithoutADevice)
{
    // Both arguments are null, yet the code is that of the missing start; once QsDx_Init has run,
    // the same call reports the null handle instead. The start is thus tested before the handle.
    EXPECT_EQ(QsDx_ConfigThres(nullptr, nullptr), -60000);
    int nStatus = 0;
    EXPECT_EQ(QsDx_IsEnableEnhancedDetection(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -60000);
    EXPECT_EQ(QsDx_ResetRobotCalibParam(nullptr), -79995); // no frame: not initialised is not tested
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    EXPECT_EQ(QsDx_ConfigThres(nullptr, nullptr), -79995);
    EXPECT_EQ(QsDx_SetBivaneLogType(nullptr, 1), -79995);
    QsDx_Destroy();
}

} // namespace
