// The device-settings and identity exports that reach a binocular device
// through its plug-in: what the simulated device keeps, read back with its
// settings query.
#include <gtest/gtest.h>

#include <cstring>

#include "BivaneTestUtil.h"
#include "QsDxSDK.h"
#include "core/QsDeviceInterface.h"
#include "core/QsSDKAppHelper.h"
#include "plugins/bivane/QsSimBivaneSettings.h"

namespace {

class BivaneSettingsTest : public CQsOpenBivaneTest
{
protected:
    SQsSimBivaneSettings Settings()
    {
        SQsSimBivaneSettings settings = {};
        CQsAutoRelease<IQsDevice> spDevice;
        EXPECT_TRUE(QsSDKAppHelper::QueryDevice(m_hDevice, spDevice.Receive()));
        auto* pDevice = dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
        EXPECT_NE(pDevice, nullptr);
        if (pDevice != nullptr) {
            EXPECT_EQ(pDevice->QueryCommand(QsSimBivaneSettings::c_nQuerySettings, nullptr, 0, &settings), 0);
        }
        return settings;
    }
};

TEST_F(BivaneSettingsTest, ImagePipelineSwitchesReachThePlugin)
{
    EXPECT_EQ(QsDx_EnableLaserAccelerator(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_EnableDenoiseMode(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_ConfigDynamicROI(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_ConfigImageQuality(m_hDevice, 7), 0);
    SQsSimBivaneSettings settings = Settings();
    EXPECT_EQ(settings.byAccelerator, 1);
    EXPECT_EQ(settings.byDenoise, 1);
    EXPECT_EQ(settings.byDynamicROI, 1);
    EXPECT_EQ(settings.nImageQuality, 7);
    // The switches that no device reports stay "not supported" on the binocular device too.
    int nStatus = 0;
    EXPECT_EQ(QsDx_IsConfigDynamicROI(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_IsEnableDenoiseMode(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    // Laser-sensor only settings.
    EXPECT_EQ(QsDx_EnableLowPowerMode(m_hDevice, 1), -80000);
}

TEST_F(BivaneSettingsTest, IdentityAndGap)
{
    char szID[] = "BV-0042";
    ASSERT_EQ(QsDx_SetDeviceID(m_hDevice, szID), 0);
    EXPECT_STREQ(Settings().szDeviceID, "BV-0042");
    EXPECT_EQ(QsDx_SetDeviceID(m_hDevice, nullptr), -59998);

    // A name of more than 32 bytes: the plug-in gets the first 32.
    char szLong[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    ASSERT_EQ(QsDx_RenameDeviceName(m_hDevice, szLong), 0);
    SQsDxBivaneDeviceInfoEx ex = {};
    ex.nSize = QSDX_BIVANE_INFO_EX_SIZE;
    ASSERT_EQ(QsDx_GetDeviceInfo(m_hDevice, reinterpret_cast<int*>(&ex)), 0);
    EXPECT_STREQ(ex.szDeviceName, "0123456789abcdefghijklmnopqrstuv");
    // A short one is padded, not read past its end (the sanitizer build checks the read).
    char szShort[] = "cam";
    ASSERT_EQ(QsDx_RenameDeviceName(m_hDevice, szShort), 0);
    ASSERT_EQ(QsDx_GetDeviceInfo(m_hDevice, reinterpret_cast<int*>(&ex)), 0);
    EXPECT_STREQ(ex.szDeviceName, "cam");

    ASSERT_EQ(QsDx_SetDeviceGap(m_hDevice, 70000), 0);
    EXPECT_EQ(Settings().nDeviceGap, 4464u); // 70000 modulo 65536
}

TEST_F(BivaneSettingsTest, DetectROIBranchesOfTheBinocularDevice)
{
    // k = Q[11] / Q[14] = 1000 / 0.01 = 100000 and no fixed disparity: the widest disparity the pair
    // sees is 340 - 250 = 90 (near 100000 / 90 mm), the narrowest 300 - 290 = 10 (far 10000 mm).
    const SQsDxROIRect left = {300, 340, 0, 100};
    const SQsDxROIRect right = {250, 290, 0, 100};
    ASSERT_EQ(QsDx_ConfigDetectROI(m_hDevice, &left, &right), 0);
    double dNear = 0, dFar = 0;
    ASSERT_EQ(QsDx_CalcWorkRangeFromROI(m_hDevice, &dNear, &dFar), 0);
    EXPECT_DOUBLE_EQ(dNear, 100000.0 / 90.0);
    EXPECT_DOUBLE_EQ(dFar, 10000.0);
    // The automatic ROI is a laser sensor's; the gain read-back too.
    EXPECT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, nullptr, nullptr, 6000, 2000), -80000);
    unsigned short nGain = 0;
    EXPECT_EQ(QsDx_GetCameraGain(m_hDevice, 1, &nGain), -80000);
}

TEST(BivaneSettingsFrameTest, CodesWithoutADevice)
{
    char szID[] = "x";
    EXPECT_EQ(QsDx_SetDeviceID(nullptr, szID), -60000);
    EXPECT_EQ(QsDx_SetDeviceGap(nullptr, 1), -60000);
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    EXPECT_EQ(QsDx_RenameDeviceName(nullptr, szID), -79995);
    EXPECT_EQ(QsDx_SetDeviceGap(reinterpret_cast<void*>(0x10), 1), -79995);
    QsDx_Destroy();
}

} // namespace
