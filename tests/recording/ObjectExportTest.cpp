// The library's objects by id, the handle queries and the library switches,
// before initialisation and against the simulated sensor.
#include <gtest/gtest.h>

#include <cstring>

#include "core/QsDeviceInterface.h"
#include "services/QsTessilInfoInterface.h"
#include "services/QsTestFactory.h"
#include "tests/recording/RecordingSimFixture.h"

#include "QsCallLog.h"
#include "QsDxSDK.h"
#include "QsGlobalSetting.h"
#include "QsMemBlock.h"
#include "common/QsLogCapture.h"

namespace {

// These expectations hold only while the library is not initialised in this process. Calls that
// need it answer -60000, while the objects and switches that do not need it must already work.
TEST(QsObjectExportTest, BeforeInit)
{
    // A recognisable non-null value, checked below to show that a refused query leaves the output
    // pointer alone.
    void* pOut = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(QsDx_QueryInterface(50005, &pOut), -60000);
    EXPECT_EQ(QsDx_QueryInterface(50000, &pOut), -60000);
    // An unknown id gets its own code even now, so it can be told apart from a known id that
    // merely needs initialisation.
    EXPECT_EQ(QsDx_QueryInterface(49999, &pOut), -80000);
    EXPECT_EQ(pOut, reinterpret_cast<void*>(0x1));
    // Id 50003 works without the library, as shown below, so this code is due to the null output
    // pointer alone.
    EXPECT_EQ(QsDx_QueryInterface(50003, nullptr), -59998);

    // A meter at any time; two calls give two meters, each owned by the caller.
    void* pMeterA = nullptr;
    void* pMeterB = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50001, &pMeterA), 0);
    ASSERT_EQ(QsDx_QueryInterface(50001, &pMeterB), 0);
    ASSERT_NE(pMeterA, nullptr);
    EXPECT_NE(pMeterA, pMeterB);
    // Release returns the remaining count; 0 shows the caller held the only reference.
    EXPECT_EQ(static_cast<IQsLaserLineIntegralMeter*>(pMeterA)->Release(), 0u);
    EXPECT_EQ(static_cast<IQsLaserLineIntegralMeter*>(pMeterB)->Release(), 0u);

    void* pHelper = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50003, &pHelper), 0);
    ASSERT_NE(pHelper, nullptr);
    // This object is ended with delete, not Release as the meters are.
    delete static_cast<IQsTessilInfoInterface*>(pHelper);

    // Starts at 1, which is neither success nor the expected error, so the call must write it. The
    // returned size of 0 alone would not reveal a failure.
    int nStatus = 1;
    EXPECT_EQ(QsDx_GetUsingMemorySize(&nStatus), 0u);
    EXPECT_EQ(nStatus, -60000);
    EXPECT_EQ(QsDx_SysIdleProc(), -60000);
    EXPECT_EQ(QsDx_EnableSDKEveryNetSearch(1), -60000);
    EXPECT_EQ(QsDx_ResetDevice(nullptr), -60000);
    EXPECT_EQ(QsDx_QueryHandle(nullptr), nullptr);
    EXPECT_EQ(QsDx_QueryAlgoCore(nullptr, 0), nullptr);

    // The dump callback and the swing-ROI switch need no library.
    int nMarker = 0;
    QsDx_RegisterDumpCB(&nMarker);
    EXPECT_EQ(IQsTestFactory::m_pCrashCBFunc, &nMarker);
    // The pointer lives in a static member, so it is cleared before nMarker goes out of scope.
    QsDx_RegisterDumpCB(nullptr);
    QsDx_EnableAutoChangeSwingROI(3);
    // The value 3 comes back as given, not reduced to 0 or 1.
    EXPECT_EQ(QsGlobalSetting::GetSetting()->bAutoChangeSwingROI, 3);
    // The setting is process-wide, so it is put back for the tests that follow.
    QsDx_EnableAutoChangeSwingROI(0);
}

using CQsObjectExportSimTest = CQsRecordingSimTest;

TEST_F(CQsObjectExportSimTest, ObjectsById)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50005, &p1), 0);
    ASSERT_EQ(QsDx_QueryInterface(50005, &p2), 0);
    // One shared object, but each query hands out a reference, hence two Release calls on the same
    // address.
    EXPECT_EQ(p1, p2);
    static_cast<IQsUnknown*>(p1)->Release();
    static_cast<IQsUnknown*>(p2)->Release();

    // New objects each time, each with the caller's reference.
    for (int nId : {50002, 50004, 50006, 50007}) {
        void* pA = nullptr;
        void* pB = nullptr;
        ASSERT_EQ(QsDx_QueryInterface(nId, &pA), 0) << nId;
        ASSERT_EQ(QsDx_QueryInterface(nId, &pB), 0) << nId;
        // Both objects are still held here. Releasing the first before making the second could let
        // the allocator reuse its address and make two distinct objects look equal.
        EXPECT_NE(pA, pB) << nId;
        static_cast<IQsUnknown*>(pA)->Release();
        static_cast<IQsUnknown*>(pB)->Release();
    }
    void* pSurface = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50008, &pSurface), 0);
    static_cast<IQsUnknown*>(pSurface)->Release();
    // The application's Ethernet configuration object: made on first use, the same one after.
    void* pConfigA = nullptr;
    void* pConfigB = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50009, &pConfigA), 0);
    ASSERT_EQ(QsDx_QueryInterface(50009, &pConfigB), 0);
    EXPECT_EQ(pConfigA, pConfigB);
    static_cast<IQsUnknown*>(pConfigA)->Release();
    static_cast<IQsUnknown*>(pConfigB)->Release();
}

TEST_F(CQsObjectExportSimTest, HandleQueries)
{
    auto* pDevice = static_cast<IQsDevice*>(QsDx_QueryHandle(m_hDevice));
    ASSERT_NE(pDevice, nullptr);
    EXPECT_EQ(pDevice->GetDeviceType(), 4);
    // Balances the reference that came with the pointer from QsDx_QueryHandle.
    pDevice->Release();
    // The address refers to no object, so the lookup has to recognise handles without reading
    // through them.
    EXPECT_EQ(QsDx_QueryHandle(reinterpret_cast<void*>(0x1234)), nullptr);
    EXPECT_EQ(QsDx_QueryEyeHandle(m_hDevice), nullptr); // the laser sensor has no core object

    void* pReader = nullptr;
    ASSERT_EQ(QsDx_QueryDeviceData(m_hDevice, &pReader), 0);
    ASSERT_NE(pReader, nullptr);
    static_cast<IQsUnknown*>(pReader)->Release();
    EXPECT_EQ(QsDx_QueryDeviceData(m_hDevice, nullptr), -59998);
    // With the library running, a null handle gives -79995; before initialisation the same mistake
    // is hidden behind -60000.
    EXPECT_EQ(QsDx_QueryDeviceData(nullptr, &pReader), -79995);

    // (The named algorithm lookup behind QsDx_QueryAIObject is tested with the plug-ins.)
    EXPECT_EQ(QsDx_QueryAlgoCore(m_hDevice, 0), nullptr); // no tool bound
    // Binds a tool, so the next query takes a different path to the same null result; the matching
    // end call unbinds it before the resolution checks.
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    EXPECT_EQ(QsDx_QueryAlgoCore(m_hDevice, 0), nullptr); // a tool without an algorithm
    QsDx_EndDetectLaser(m_hDevice);

    // Zeroed first, so the positive sizes below must come from the call.
    SQsDxResolution res = {0, 0};
    ASSERT_EQ(QsDx_GetResolution(m_hDevice, &res), 0);
    EXPECT_GT(res.nWidth, 0);
    EXPECT_GT(res.nHeight, 0);
    EXPECT_EQ(QsDx_GetResolution(m_hDevice, nullptr), -59998);
    EXPECT_EQ(QsDx_GetResolution(nullptr, &res), -79995);
    SQsDxResolution full = {0, 0};
    ASSERT_EQ(QsDx_GetOriResolution(m_hDevice, &full), 0);
    EXPECT_GE(full.nWidth, res.nWidth);
    // A valid handle gets -80000 on this sensor and a null one -79995, which shows the handle is
    // checked before support for the operation.
    EXPECT_EQ(QsDx_ResetDevice(m_hDevice), -80000);
    EXPECT_EQ(QsDx_ResetDevice(nullptr), -79995);
}

TEST_F(CQsObjectExportSimTest, LibrarySwitches)
{
    int nStatus = 1;
    (void)QsDx_GetUsingMemorySize(&nStatus);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_SysIdleProc(), 0);
    EXPECT_EQ(QsDx_EnableSDKEveryNetSearch(1), 0);
    EXPECT_EQ(QsGlobalSetting::GetSetting()->bEveryNetSearch, 1);
    // Tests the off state and also restores the shared setting.
    EXPECT_EQ(QsDx_EnableSDKEveryNetSearch(0), 0);
    EXPECT_EQ(QsGlobalSetting::GetSetting()->bEveryNetSearch, 0);
}

/** The level set by QsDx_SetLogLevel decides which lines reach standard error. */
TEST_F(CQsObjectExportSimTest, SetLogLevelControlsStandardError)
{
    // Captures standard error around a single message and looks for its level tag and text.
    // Searching for a substring allows other output around it, and fetching the captured text ends
    // the capture, so each call starts afresh.
    auto Printed = [](int nLevel) {
        ::testing::internal::CaptureStderr();
        QsLogUtils::PrintLog(nLevel, "probe line");
        return ::testing::internal::GetCapturedStderr().find("[QsDx " + std::to_string(nLevel) + "] probe line") !=
               std::string::npos;
    };
    // Relies on the level being 2 on entry: a message appears when its number is not above the
    // current level, so 2 passes and 3 does not.
    EXPECT_TRUE(Printed(2));
    EXPECT_FALSE(Printed(3));
    QsDx_SetLogLevel(4, 0);
    EXPECT_TRUE(Printed(4));
    // Lowering the level must take effect as well: 2, printed at the start, is now held back.
    QsDx_SetLogLevel(1, 0);
    EXPECT_TRUE(Printed(1));
    EXPECT_FALSE(Printed(2));
    // Returns to the level the test started from, since later tests share it.
    QsDx_SetLogLevel(2, 0);
}

} // namespace
