// Behaviour of the core exported functions on stand-in devices held by the
// real registry and device manager.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QsCoreStandIns.h"

#include "QsGlobalSetting.h"

namespace {

class CQsCoreExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {5};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
        m_pLaser = new CQsStandInLaser("laser-key");
        m_pBivane = new CQsStandInBivane("bivane-key");
        m_hLaser = m_pCenter->CreateHandle(m_pLaser);
        m_hBivane = m_pCenter->CreateHandle(m_pBivane);
    }
    void TearDown() override
    {
        // The reference to the registry is given back before the library shuts down.
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
        // These settings are global and would carry over into the next test, so they are put back
        // to 0 here.
        QsGlobalSetting::GetSetting()->bKeepOwnSize = 0;
        QsGlobalSetting::SetOutputImageFormat(0);
        // With the library gone, the fixture's own reference must be the last one. A higher count
        // means that some call kept a reference it should have released.
        EXPECT_EQ(m_pLaser->GetRefCount(), 1u);
        EXPECT_EQ(m_pBivane->GetRefCount(), 1u);
        m_pLaser->Release();
        m_pBivane->Release();
    }

    CQsSDKDeviceCenter* m_pCenter = nullptr;
    CQsStandInLaser* m_pLaser = nullptr;
    CQsStandInBivane* m_pBivane = nullptr;
    void* m_hLaser = nullptr;
    void* m_hBivane = nullptr;
};

struct SQsInfoCase
{
    const char* pszName;
    bool bLaser;
    int nAsked;
    // The number of bytes expected in the record, including the size field.
    size_t nCopied;
};

// The caller announces its record size in the first four bytes. A laser sensor honours 1084, the
// binocular device 736; a size that does not suit the device falls back to 492. That holds for 0
// too, so a caller needs room for 492 bytes in any case.
TEST_F(CQsCoreExportTest, DeviceInfoCopiesTheSizeTheCallerAnnounces)
{
    const SQsInfoCase arrCases[] = {
        {"laser 1084", true, 1084, 1084}, {"laser 492", true, 492, 492},  {"laser 736", true, 736, 492},
        {"laser 0", true, 0, 492},        {"bivane 736", false, 736, 736}, {"bivane 1084", false, 1084, 492},
    };
    for (const SQsInfoCase& tc : arrCases) {
        // Longer than the largest record of 1084 bytes and filled with 0xEE, so the first byte
        // after the copy can be checked.
        std::vector<unsigned char> vecRecord(1200, 0xEE);
        std::memcpy(vecRecord.data(), &tc.nAsked, 4);
        ASSERT_EQ(QsDx_GetDeviceInfo(tc.bLaser ? m_hLaser : m_hBivane, reinterpret_cast<int*>(vecRecord.data())), 0)
            << tc.pszName;
        int nSizeField = 0;
        std::memcpy(&nSizeField, vecRecord.data(), 4);
        // The size field comes back with the size really copied: a laser sensor asked for 736
        // answers 492.
        EXPECT_EQ(nSizeField, static_cast<int>(tc.nCopied)) << tc.pszName;
        const unsigned char* pOwn =
            tc.bLaser ? reinterpret_cast<const unsigned char*>(&m_pLaser->m_info)
                      : reinterpret_cast<const unsigned char*>(&m_pBivane->m_info);
        // The first four bytes are left out because they hold the size of this copy and need not
        // match the device's own record.
        EXPECT_EQ(std::memcmp(vecRecord.data() + 4, pOwn + 4, tc.nCopied - 4), 0) << tc.pszName;
        EXPECT_EQ(vecRecord[tc.nCopied], 0xEE) << tc.pszName << ": wrote past the announced size";
    }
}

TEST_F(CQsCoreExportTest, VersionHasTheSdkSlotAndTheDeviceSlots)
{
    SQsDxVersionInfo info;
    // A filling other than zero is needed to see that slots the device does not fill are cleared.
    std::memset(&info, 0x11, sizeof(info));
    ASSERT_EQ(QsDx_GetVersion(m_hLaser, &info), 0);
    // Bit n stands for slot n: 0x1, 0x20 and 0x100 are bits 0, 5 and 8, the three slots read
    // below.
    EXPECT_EQ(info.nValidFlags, 0x1u | 0x20u | 0x100u);
    EXPECT_STREQ(info.szVersion[0], "3.6.20.116");
    EXPECT_STREQ(info.szVersion[5], "device-id");
    EXPECT_STREQ(info.szVersion[8], "fw-1.2.3");
    EXPECT_EQ(info.szVersion[3][0], '\0'); // zeroed before the device fills it
    EXPECT_STREQ(QsDx_GetSDKVersionText(), QSDX_VERSION_TEXT);
}

TEST_F(CQsCoreExportTest, ErrorTextsComeFromTheResourceManager)
{
    char szText[256] = {};
    ASSERT_EQ(QsDx_GetErrorInfo(-79995, szText), 0);
    EXPECT_STREQ(szText, "Invalid device handle");
    ASSERT_EQ(QsDx_GetErrorInfo(-12345, szText), 0);
    // An unknown code is no failure; the caller gets some text that is not empty.
    EXPECT_NE(std::strlen(szText), 0u);
}

TEST_F(CQsCoreExportTest, AllOpenDevicesNeverWritesPastTheCallersRoom)
{
    auto* pSecond = new CQsStandInBivane("bivane-2");
    QsTestAddToManager(m_pLaser, "laser-key");
    QsTestAddToManager(m_pBivane, "bivane-key");
    QsTestAddToManager(pSecond, "bivane-2");

    int nCount = 0;
    // Without an array the call just counts the open devices.
    ASSERT_EQ(QsDx_GetAllOpenDevice(nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 3);

    SQsDxBivaneInfo arrInfo[3];
    std::memset(arrInfo, 0xEE, sizeof(arrInfo));
    nCount = 2; // room for two: the third (binocular) record must not be written
    ASSERT_EQ(QsDx_GetAllOpenDevice(arrInfo, &nCount), 0);
    // The count comes back as the number of open devices, not as the number of records written, so
    // it can be larger than the room given.
    EXPECT_EQ(nCount, 3);
    // Positions follow the list of all devices. The laser sensor takes up position 0 although no
    // record is written for it, so a caller has to expect gaps.
    EXPECT_EQ(arrInfo[0].nSize, static_cast<int32_t>(0xEEEEEEEE)); // the laser's position stays untouched
    EXPECT_EQ(arrInfo[1].nSize, 492);
    EXPECT_STREQ(arrInfo[1].szDeviceKey, "bivane-key");
    EXPECT_EQ(arrInfo[2].nSize, static_cast<int32_t>(0xEEEEEEEE));

    nCount = 3;
    ASSERT_EQ(QsDx_GetAllOpenDevice(arrInfo, &nCount), 0);
    EXPECT_STREQ(arrInfo[2].szDeviceKey, "bivane-2");
    // Shuts the library down early so that it drops its hold on the second device before the test
    // gives up its own reference.
    QsDx_Destroy();
    pSecond->Release();
}

TEST_F(CQsCoreExportTest, StatusNotifyFormsAndRemoval)
{
    SQsStatusLog plain;
    ASSERT_EQ(QsDx_SetDeviceStatusNotify(m_hLaser, &SQsStatusLog::OnStatus, &plain), 0);
    m_pLaser->OnNotify(QSDX_STATUS_OFFLINE);
    // 4 is the numeric value of the offline status; the online status below is 2.
    EXPECT_EQ(plain.Get(), std::vector<int>{4});

    // The callback is a static function without an object of its own, so the log travels through
    // the user pointer and is cast back inside.
    struct SQsExLog
    {
        std::vector<int> vecStatus;
        std::vector<unsigned int> vecSize;
        std::vector<bool> vecData;
        static void On(EQsDeviceWorkStatus eStatus, void* pData, unsigned int nSize, void* pUser)
        {
            auto* p = static_cast<SQsExLog*>(pUser);
            p->vecStatus.push_back(eStatus);
            p->vecSize.push_back(nSize);
            p->vecData.push_back(pData != nullptr);
        }
    } ex;
    // The two forms share one place on the device: setting the extended one displaces the plain
    // one, whose log stays at a single entry below.
    ASSERT_EQ(QsDx_SetDeviceStatusNotifyEx(m_hLaser, &SQsExLog::On, &ex), 0);
    m_pLaser->OnNotify(QSDX_STATUS_ONLINE);
    EXPECT_EQ(plain.Get(), std::vector<int>{4}); // replaced
    EXPECT_EQ(ex.vecStatus, std::vector<int>{2});
    EXPECT_EQ(ex.vecSize, std::vector<unsigned int>{0});
    EXPECT_EQ(ex.vecData, std::vector<bool>{false});

    // A null callback removes the registration. The device must not keep an empty one, which is
    // why its notify pointer is checked as well.
    ASSERT_EQ(QsDx_SetDeviceStatusNotifyEx(m_hLaser, nullptr, nullptr), 0);
    EXPECT_EQ(m_pLaser->m_pNotify, nullptr);
    m_pLaser->OnNotify(QSDX_STATUS_ONLINE);
    EXPECT_EQ(ex.vecStatus.size(), 1u);
}

TEST_F(CQsCoreExportTest, ReconnectRebootAndCalibration)
{
    EXPECT_EQ(QsDx_ReConnectDevice(m_hBivane), 5);
    EXPECT_EQ(QsDx_ReConnectDevice(m_hLaser), -80000);

    EXPECT_EQ(QsDx_RebootDevice(m_hLaser), -80000); // no debug service
    m_pLaser->m_pDebug = new CQsStandInDebug;
    EXPECT_EQ(QsDx_RebootDevice(m_hLaser), 0);
    // The reboot goes out as command 22 of the debug service, and just once; without that service
    // the call gives -80000.
    EXPECT_EQ(m_pLaser->m_pDebug->m_vecCommands, std::vector<unsigned int>{22});
    EXPECT_EQ(QsDx_RebootDevice(m_hBivane), -80000);

    double arrQ[16] = {};
    EXPECT_EQ(QsDx_GetImageCalibMatrix(m_hLaser, arrQ), 0);
    EXPECT_EQ(arrQ[0], 2.0); // the calibration interface's original matrix
    // A binocular device is an eye device: its own matrix (none in this stand-in).
    EXPECT_EQ(QsDx_GetImageCalibMatrix(m_hBivane, arrQ), -80000);

    int nDisparity = 0;
    EXPECT_EQ(QsDx_GetFixDisparity(m_hLaser, &nDisparity), 0);
    EXPECT_EQ(nDisparity, 77);

    int nStatus = 1;
    EXPECT_EQ(QsDx_EnableCalibROI(m_hLaser, 1), 0);
    EXPECT_TRUE(QsDx_IsEnableCalibROI(m_hLaser, &nStatus));
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_EnableCalibROI(m_hBivane, 1), -80000);
    // False alone could also mean "switched off"; the status shows that this device does not offer
    // the function.
    EXPECT_FALSE(QsDx_IsEnableCalibROI(m_hBivane, &nStatus));
    EXPECT_EQ(nStatus, -80000);
}

// Two conditions must hold together: detection runs by itself, and the data mode is one of the
// image modes, here 1 or 2. Mode 0 or a stopped detection gives false with status 0.
TEST_F(CQsCoreExportTest, IsCapturingNeedsAutoDetectionInAnImageMode)
{
    struct SQsCaptureCase
    {
        bool bAuto;
        int nMode;
        bool bExpected;
    };
    const SQsCaptureCase arrCases[] = {{true, 1, true}, {true, 2, true}, {true, 0, false}, {false, 1, false}};
    for (const SQsCaptureCase& tc : arrCases) {
        m_pLaser->m_bAutoDetecting = tc.bAuto;
        m_pLaser->m_nImageDataMode = tc.nMode;
        int nStatus = 1;
        EXPECT_EQ(QsDx_IsCapturing(m_hLaser, &nStatus), tc.bExpected) << tc.bAuto << " " << tc.nMode;
        EXPECT_EQ(nStatus, 0);
    }
    int nStatus = 0;
    EXPECT_FALSE(QsDx_IsCapturing(m_hBivane, &nStatus));
    // A device without this function also gives false, but with an error in the status.
    EXPECT_EQ(nStatus, -59995);
}

// In modes 1 and 2 the start depends on the colour camera: a missing camera gives -79917, a
// disabled one -79913. The checks run one after another on the same device, so each step changes
// just what the next case needs.
TEST_F(CQsCoreExportTest, RawCaptureChecksTheColourCameraInItsModes)
{
    m_pLaser->m_eCaptureMode = QS_CAPTURE_MODE_1;
    EXPECT_EQ(QsDx_StartCapture(m_hLaser, nullptr, nullptr), -79917);
    m_pLaser->m_pCamera = new CQsStandInCamera;
    m_pLaser->m_pCamera->m_bEnabled = false;
    m_pLaser->m_eCaptureMode = QS_CAPTURE_MODE_2;
    EXPECT_EQ(QsDx_StartCapture(m_hLaser, nullptr, nullptr), -79913);
    m_pLaser->m_pCamera->m_bEnabled = true;
    EXPECT_EQ(QsDx_StartCapture(m_hLaser, nullptr, nullptr), 0);
    m_pLaser->m_eCaptureMode = QS_CAPTURE_MODE_LASER;
    m_pLaser->m_pCamera->m_bEnabled = false;
    EXPECT_EQ(QsDx_StartCapture(m_hLaser, nullptr, nullptr), 0); // the laser mode needs no camera
    EXPECT_TRUE(m_pLaser->m_vecCover.empty());                    // no automatic cover control
}

// The first parameter is the time per step. A wait that added up its steps would get nowhere with
// 0, so it must end by another bound; here at most 20 readings are allowed.
TEST_F(CQsCoreExportTest, CoverSettleWaitEndsEvenWithAZeroStepTime)
{
    m_pLaser->m_bAutoCover = true;
    m_pLaser->m_pCamera = new CQsStandInCamera; // readings that never settle
    m_pLaser->m_coverParam = {0, 20, 1};
    EXPECT_EQ(QsDx_StartCapture(m_hLaser, nullptr, nullptr), 0);
    // Starting sends 0 to the cover; stopping sends 1, as the stop test shows.
    EXPECT_EQ(m_pLaser->m_vecCover, std::vector<int>{0});
    EXPECT_EQ(m_pLaser->m_pCamera->m_nAutoExposeOn.load(), 1);
    EXPECT_GE(m_pLaser->m_pCamera->m_nReadings.load(), 1);
    EXPECT_LE(m_pLaser->m_pCamera->m_nReadings.load(), 20);
}

TEST_F(CQsCoreExportTest, CoverSettleWaitStopsAtTheFirstStableReading)
{
    m_pLaser->m_bAutoCover = true;
    m_pLaser->m_pCamera = new CQsStandInCamera;
    // The first reading is 1000 and the later ones 1005. The difference of 5 is 0.5 % of 1000 and
    // counts as stable, so the wait ends at the second reading, the earliest at which two can be
    // compared.
    m_pLaser->m_pCamera->m_fnExpose = [](int n) { return n == 0 ? 1000u : 1005u; }; // 0.5 % apart
    m_pLaser->m_coverParam = {1, 1000, 1};
    EXPECT_EQ(QsDx_StartCapture(m_hLaser, nullptr, nullptr), 0);
    EXPECT_EQ(m_pLaser->m_pCamera->m_nReadings.load(), 2);
}

// The first half shows that a stop succeeds on either device and moves no cover while automatic
// control is off. With it on, the cover is closed and automatic exposure and white balance are
// each switched off once.
TEST_F(CQsCoreExportTest, StopCaptureClosesTheCoverOnlyForALaserSensorWithAutoCover)
{
    EXPECT_EQ(QsDx_StopCapture(m_hBivane), 0);
    EXPECT_EQ(QsDx_StopCapture(m_hLaser), 0);
    EXPECT_TRUE(m_pLaser->m_vecCover.empty());

    m_pLaser->m_bAutoCover = true;
    m_pLaser->m_pCamera = new CQsStandInCamera;
    EXPECT_EQ(QsDx_StopCapture(m_hLaser), 0);
    EXPECT_EQ(m_pLaser->m_vecCover, std::vector<int>{1});
    EXPECT_EQ(m_pLaser->m_pCamera->m_nAutoExposeOff.load(), 1);
    EXPECT_EQ(m_pLaser->m_pCamera->m_nAWBOff.load(), 1);
}

TEST_F(CQsCoreExportTest, EyeImageIsConvertedAndOwnedByTheCaller)
{
    // One byte per pixel, so an image of 320 by 240 must have 76800 bytes.
    QsDx_SetOutputImageFormat(QSDX_IMAGE_GRAY8);
    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetEyeImage(m_hLaser, &pLeft, &pRight, 10), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pLeft->nWidth, 320u); // the working resolution
    EXPECT_EQ(pLeft->nHeight, 240u);
    ASSERT_EQ(pLeft->nSize, 320u * 240u);
    EXPECT_EQ(pLeft->pData[0], 7);
    EXPECT_EQ(pRight->pData[pRight->nSize - 1], 9);
    // The release takes the address of the pointer and sets it to null, which makes a repeated
    // release harmless.
    EXPECT_EQ(QsDx_ReleaseImage(&pLeft), 0);
    EXPECT_EQ(pLeft, nullptr);
    EXPECT_EQ(QsDx_ReleaseImage(&pLeft), 0); // a second release finds null
    EXPECT_EQ(QsDx_ReleaseImage(&pRight), 0);

    // From here on the image keeps the size of the captured surface and is no longer brought to
    // the working resolution.
    QsGlobalSetting::GetSetting()->bKeepOwnSize = 1;
    m_pLaser->m_nImages = 1; // no right image: the right out stays as it was
    // An address that is no image serves as a marker. It must come back unchanged, and it must not
    // be passed to the release function.
    SQsDxImageData* pKept = reinterpret_cast<SQsDxImageData*>(0x1);
    ASSERT_EQ(QsDx_GetEyeImage(m_hLaser, &pLeft, &pKept, 10), 0);
    EXPECT_EQ(pKept, reinterpret_cast<SQsDxImageData*>(0x1));
    ASSERT_NE(pLeft, nullptr);
    EXPECT_EQ(pLeft->nWidth, 4u); // the captured surface's own size
    EXPECT_EQ(pLeft->nSize, 8u);
    QsDx_ReleaseImage(&pLeft);
}

TEST_F(CQsCoreExportTest, OpeningAnOpenDeviceGivesASecondHandleAndClosingEitherClosesIt)
{
    // Opening looks the key up among the devices the manager holds, so the device has to be added
    // there first.
    QsTestAddToManager(m_pLaser, "laser-key");
    SQsDxBivaneInfo info = {};
    std::memcpy(&info, &m_pLaser->m_info, sizeof(info));
    int nErr = 1;
    void* hFirst = QsDx_OpenDevice(&info, nullptr, &nErr);
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(nErr, 0);
    void* hSecond = QsDx_OpenDevice(&info, nullptr, &nErr);
    ASSERT_NE(hSecond, nullptr);
    EXPECT_NE(hFirst, hSecond);
    // Each query adds a reference, given back below; a forgotten one would fail the count check in
    // TearDown().
    IQsDevice* pFirst = nullptr;
    IQsDevice* pSecond = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::QueryDevice(hFirst, &pFirst));
    ASSERT_TRUE(QsSDKAppHelper::QueryDevice(hSecond, &pSecond));
    EXPECT_EQ(pFirst, pSecond);
    QsSafeRelease(&pFirst);
    QsSafeRelease(&pSecond);

    EXPECT_EQ(QsDx_CloseDevice(hFirst), 0);
    EXPECT_EQ(m_pLaser->m_nUninstall.load(), 1);
    EXPECT_EQ(m_pLaser->m_nClose.load(), 1);
    EXPECT_FALSE(QsSDKAppHelper::GetApp()->IsValidDevice(m_pLaser));
    // The device itself is closed already. The second handle is still a valid record, so freeing
    // it succeeds, while the device's close counter stays at 1.
    EXPECT_EQ(QsDx_CloseDevice(hSecond), 0); // only frees its record
    EXPECT_EQ(m_pLaser->m_nClose.load(), 1);
    EXPECT_EQ(QsDx_CloseDevice(hSecond), -79995); // already freed: refused
}

// A close is only reported as done when there was something to close.
TEST_F(CQsCoreExportTest, CloseRefusesHandlesThatAreNotOpen)
{
    QsTestAddToManager(m_pLaser, "laser-key");
    SQsDxBivaneInfo info = {};
    std::memcpy(&info, &m_pLaser->m_info, sizeof(info));
    int nErr = 1;
    void* hOpen = QsDx_OpenDevice(&info, nullptr, &nErr);
    ASSERT_NE(hOpen, nullptr);
    // The address of a local variable is not null but was not issued as a handle, so it must be
    // refused by lookup and not by a null check.
    int nLocal = 0;
    // The order of the rows matters: the third closes the handle that the fourth tries to close
    // again.
    const struct
    {
        const char* pszCase;
        void* hDevice;
        int nExpected;
    } arrCases[] = {
        {"null", nullptr, -79995},
        {"never issued", &nLocal, -79995},
        {"open", hOpen, 0},
        {"closed before", hOpen, -79995},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(QsDx_CloseDevice(c.hDevice), c.nExpected);
    }
    EXPECT_EQ(m_pLaser->m_nClose.load(), 1);
}

TEST_F(CQsCoreExportTest, OpenRefusesInvalidRecordsWithTheirCodes)
{
    SQsDxBivaneInfo info = {};
    int nErr = 0;
    EXPECT_EQ(QsDx_OpenDevice(&info, nullptr, &nErr), nullptr);
    EXPECT_EQ(nErr, -79939); // valid byte 0
    // With the valid byte set, the record passes the first check and the key is looked up, which
    // leads to a different code.
    info.bValid = 1;
    std::strcpy(info.szDeviceKey, "not-open-anywhere");
    EXPECT_EQ(QsDx_OpenDevice(&info, nullptr, &nErr), nullptr);
    EXPECT_EQ(nErr, -79983); // nothing made it
    EXPECT_EQ(QsDx_OpenDevice(&info, nullptr, nullptr), nullptr); // no err pointer: no write
}

TEST_F(CQsCoreExportTest, SearchOfNoFamilyFindsNothingAndTheIpListIsKept)
{
    // Mask 0x2 selects no family: nothing is asked on any network.
    const int nRet = QsDx_ResearchDevice(0x2);
    // Two results are accepted here, 0 and -69987.
    EXPECT_TRUE(nRet == 0 || nRet == -69987) << nRet;
    // Starts at 5, so the 0 expected below must have been written by the call.
    int nCount = 5;
    EXPECT_EQ(QsDx_GetBivaneDeviceInfo(nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 0);
    SQsDxDeviceIp arrIp[2] = {{"127.0.0.2"}, {"127.0.0.3"}};
    EXPECT_EQ(QsDx_SetDeviceIpList(arrIp, 2), 0);
    EXPECT_EQ(QsGlobalSetting::GetSetting()->nDeviceIpCount, 2);
    // A null list with a count of 0 empties the stored list, which also keeps the two addresses
    // from staying in the global settings for later tests.
    EXPECT_EQ(QsDx_SetDeviceIpList(nullptr, 0), 0);
    EXPECT_EQ(QsGlobalSetting::GetSetting()->nDeviceIpCount, 0);
}

} // namespace
