// Without the plug-in folder on the run path: a missing device or algorithm
// plug-in only disables the feature behind it.
#include <gtest/gtest.h>

#include "QsDxSDK.h"
#include "capture/QsEyeSwScanLaserDataSource.h"
#include "common/QsLogCapture.h"
#include "core/QsApplication.h"
#include "core/QsBivaneDeviceEnumrator.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

// The least the algorithm factory needs for these calls: a device that reports its type and has no
// hardware or plug-in behind it.
class CEyeDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_TESSIL; }
};

TEST(MissingPluginTest, BinocularFeatureIsDisabled)
{
    const int arrInit[1] = {0};
    // Init has to succeed without the plug-in folder; the absence shows only in the calls that
    // need a plug-in.
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    SQsDxBivaneDeviceInfoEx info = {};
    EXPECT_EQ(pApp->ResetBivaneDevice(&info), -80000);
    EXPECT_EQ(pApp->QsTestLaserData("x"), -80000);
    IQsBivaneDeviceEnumrator* pEnum = nullptr;
    EXPECT_FALSE(pApp->QsCreateBivaneEnumrator(&pEnum));
    EXPECT_EQ(pEnum, nullptr);
    // A binocular-only search finds nothing and does not fail.
    EXPECT_EQ(QsDx_ResearchDevice(0x1), 0);
    // Starts at 5 so that the 0 expected afterwards proves the call wrote the count, even with a
    // null array.
    int nCount = 5;
    EXPECT_EQ(QsDx_GetBivaneDeviceInfo(nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 0);
    QsDx_Destroy();
}

TEST(MissingPluginTest, AlgorithmSlotsGiveTheirCode)
{
    CQsLogCapture log;
    CQsAutoRelease<IQsEyeAlgoFactory> factory;
    ASSERT_TRUE(QsCreateEyeAlgoFactory(factory.Receive()));
    CQsAutoRelease<CEyeDevice> device(new CEyeDevice);
    IQsEyeAlgo* pAlgo = nullptr;
    // Kind 5 is left out because it is built into the SDK; it is loaded separately below and must
    // succeed.
    for (int nKind : {1, 2, 3, 4, 6, 7}) {
        EXPECT_EQ(factory->LoadAlgoLibrary(nKind, device.Get()), -89991) << nKind;
    }
    // Creating after a failed load gives the same code again and leaves the output pointer null.
    EXPECT_EQ(factory->CreateAlgo(2, device.Get(), &pAlgo), -89991);
    EXPECT_EQ(pAlgo, nullptr);
    EXPECT_EQ(factory->LoadAlgoLibrary(5, device.Get()), 0); // the SDK's own
    EXPECT_TRUE(log.Contains("Load Algo Library libQsLaserScanAlgo.so Failed", QS_LOG_ERROR));
    CQsAutoRelease<IQsRandomMemBlockPool> mem;
    CQsAutoRelease<IQsSurfacePool> pool;
    // Both pools are really created, so the refusal of CreateInstance cannot be put down to a
    // missing pool.
    ASSERT_TRUE(QsCreateRandomMemPool(1.0, mem.Receive()));
    ASSERT_TRUE(QsCreateSurfacePool(mem.Get(), pool.Receive()));
    const double arrQ[16] = {};
    CQsLaserScanAlgo* pScan = nullptr;
    EXPECT_FALSE(CQsLaserScanAlgo::CreateInstance(pool.Get(), arrQ, &pScan));
    EXPECT_EQ(pScan, nullptr);
    EXPECT_TRUE(log.Contains("Create LaserScan Function Failed", QS_LOG_ERROR));
}

} // namespace
