// Start-up and shut-down of the application object: order, repeated Init,
// failures halfway, the device list file, and no thread or object left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/QsLogCapture.h"
#include "core/QsBivaneDeviceEnumrator.h"
#include "core/QsCoreStandIns.h"

#include "QsCallLog.h"
#include "QsGlobalSetting.h"
#include "QsUtils.h"

namespace {

/** Records the kernel and neighbour calls while it lives; may ask one call to fail. */
class CQsCallRecorder
{
public:
    // Installs the hook for the recorder's lifetime. strFail names the call that is to fail: the
    // hook returns true for that name and false for others.
    explicit CQsCallRecorder(std::string strFail = std::string()) : m_strFail(std::move(strFail))
    {
        // The hook captures this, so the recorder must stay where it is until the destructor has
        // put the previous hook back. The mutex is there because the application's workers can
        // make calls while the test reads the list.
        m_fnPrevious = QsCallLog::SetHook([this](const char* pszCall) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecCalls.emplace_back(pszCall);
            // Runs with m_mutex held. The mutex is not recursive, so the function must not call
            // Take or OnCall on this recorder.
            if (m_fnOnCall) m_fnOnCall(pszCall);
            return m_strFail == pszCall;
        });
    }
    // Puts back the hook found at construction, so nested recorders have to end in reverse order.
    ~CQsCallRecorder() { QsCallLog::SetHook(m_fnPrevious); }

    // Empties the list by swapping it out, so each call returns just what was recorded since the
    // one before.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> vec;
        vec.swap(m_vecCalls);
        return vec;
    }
    // Sets the function run at each recorded call; nullptr removes it. Taking the lock means that
    // a call in progress has finished with the old function before it is replaced.
    void OnCall(std::function<void(const char*)> fn)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fnOnCall = std::move(fn);
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_vecCalls;
    std::string m_strFail;
    std::function<void(const char*)> m_fnOnCall;
    PQsCallLogHook m_fnPrevious;
};

/**
 * The entries of vecCalls that are named in vecKnown, in order; a repeat right
 * after itself counts once (a kernel worker's release asks it to stop again).
 */
std::vector<std::string> OnlyKnown(const std::vector<std::string>& vecCalls, const std::vector<std::string>& vecKnown)
{
    const std::set<std::string> setKnown(vecKnown.begin(), vecKnown.end());
    std::vector<std::string> vec;
    for (const std::string& str : vecCalls) {
        // Repeats are judged among the kept entries, not the raw ones: with A and B known, the
        // calls A, x, A, B give A, B, because x is skipped and the second A then follows the
        // first.
        if (setKnown.count(str) != 0 && (vec.empty() || vec.back() != str)) vec.push_back(str);
    }
    return vec;
}

// The word handed to Init; SecondInitReturnsZeroAndChangesNothing reads the 7 back through
// GetAppWord.
const int s_arrInit[1] = {7};

class CQsAppLifecycleTest : public ::testing::Test
{
protected:
    // Thread counts are compared with this baseline, so threads that were already running do not
    // disturb the tests.
    void SetUp() override { m_nThreadsBefore = QsKernel::GetRunningThreadCount(); }
    // Ends the application even if the test failed halfway. After a test that already called
    // Destroy this is a repeated call, which DestroyWithoutInitIsHarmless covers. The global
    // settings outlast the application and are reset by hand.
    void TearDown() override
    {
        QsDx_Destroy();
        QsGlobalSetting::SetDeviceList(nullptr);
        __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 0, __ATOMIC_RELAXED);
    }
    int m_nThreadsBefore = 0;
};

// The sequence is compared whole and unfiltered, so an added, missing or moved call up to
// SetLogParam fails the test.
TEST_F(CQsAppLifecycleTest, StartUpRunsInTheFixedOrder)
{
    CQsCallRecorder recorder;
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    std::vector<std::string> vecCalls = recorder.Take();
    // What Start does after the log parameters (the enumerator) has its own tests.
    auto it = std::find(vecCalls.begin(), vecCalls.end(), "QsLogUtils::SetLogParam");
    // Must hold before the erase below, since it + 1 is not valid when the entry was not found.
    ASSERT_NE(it, vecCalls.end());
    vecCalls.erase(it + 1, vecCalls.end());
    const std::vector<std::string> vecExpected = {
        "QsKernel::Init",
        "QsLogUtils::Init",
        "QsCreateRandomMemPool",
        "QsCreateSurfacePool",
        "QsCreateResourceManager",
        "QsCreateDeviceManager",
        "QsCreateDetectFactory",
        "QsCreateTestFactory",
        "QsGlobalSetting::SetTestFactory",
        "QsCreateEyeAlgoFactory",
        "QsCreateCaptureEngine",
        "CQsSDKDeviceCenter",
        "QsKernel::QsCreateThread",
        "IQsThread::Start CQsApplication::_OnSystemThread",
        "QsKernel::QsCreateThread",
        "IQsThread::Start CQsApplication::_OnTaskThread",
        "QsLogUtils::SetLogParam",
    };
    EXPECT_EQ(vecCalls, vecExpected);
    // The system worker and the task worker are the two extra threads.
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), m_nThreadsBefore + 2);
    EXPECT_NE(QsGlobalSetting::GetSetting()->pTestFactory, nullptr);
}

TEST_F(CQsAppLifecycleTest, ShutDownRunsInTheFixedOrderAndClosesTheKernelLast)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    // Made after Init, so the list holds shut-down calls alone.
    CQsCallRecorder recorder;
    QsDx_Destroy();
    // The workers stop first, in the reverse of their starting order, so neither can still be
    // using the engine, factories or managers when those go.
    const std::vector<std::string> vecExpected = {
        "IQsThread::Stop CQsApplication::_OnTaskThread",
        "IQsThread::Stop CQsApplication::_OnSystemThread",
        "~CaptureEngine",
        "~AlgoFactory",
        "QsGlobalSetting::SetTestFactory(null)",
        "~TestFactory",
        "~DeviceManager",
        "~DeviceCenter",
        "~DetectFactory",
        "QsLogUtils::Destroy",
        "QsKernel::Close",
    };
    const std::vector<std::string> vecCalls = recorder.Take();
    EXPECT_EQ(OnlyKnown(vecCalls, vecExpected), vecExpected);
    // Checked on the unfiltered list: OnlyKnown drops names it was not given, so by itself it
    // would not notice another call recorded after the kernel closed.
    EXPECT_EQ(vecCalls.back(), "QsKernel::Close");
    EXPECT_EQ(QsSDKAppHelper::GetApp(), nullptr);
    EXPECT_EQ(QsGlobalSetting::GetSetting()->pTestFactory, nullptr);
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), m_nThreadsBefore);
}

TEST_F(CQsAppLifecycleTest, SecondInitReturnsZeroAndChangesNothing)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    ASSERT_NE(pApp, nullptr);
    CQsCallRecorder recorder;
    // A different word from the first Init. GetAppWord must still give 7 afterwards, not 99.
    const int arrOther[1] = {99};
    EXPECT_EQ(QsDx_Init(arrOther), 0);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_EQ(QsSDKAppHelper::GetApp(), pApp);
    EXPECT_EQ(pApp->GetAppWord(), 7u);
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), m_nThreadsBefore + 2);
}

TEST_F(CQsAppLifecycleTest, StartLogsTheVersionAtDetailLevel)
{
    CQsLogCapture logs;
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    EXPECT_EQ(logs.Count("Start QsDxSDK 3.6.20.116", QS_LOG_DETAIL), 1);
}

TEST_F(CQsAppLifecycleTest, FailedBuildStopsTheWorkersItStartedAndReportsNotInitialised)
{
    // The device manager is made before the threads in the start-up order, yet the build carries
    // on past its failure and starts both workers. That is why the clean-up has to stop them.
    CQsCallRecorder recorder("QsCreateDeviceManager");
    EXPECT_EQ(QsDx_Init(s_arrInit), -60000);
    EXPECT_EQ(QsSDKAppHelper::GetApp(), nullptr);
    // Both workers were started before the build knew it failed; none may outlive it.
    const std::vector<std::string> vecCalls = recorder.Take();
    const std::vector<std::string> vecStops = {"IQsThread::Start CQsApplication::_OnSystemThread",
                                               "IQsThread::Start CQsApplication::_OnTaskThread",
                                               "IQsThread::Stop CQsApplication::_OnTaskThread",
                                               "IQsThread::Stop CQsApplication::_OnSystemThread"};
    EXPECT_EQ(OnlyKnown(vecCalls, vecStops), vecStops);
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), m_nThreadsBefore);
    EXPECT_EQ(QsGlobalSetting::GetSetting()->pTestFactory, nullptr);
    // The kernel stays initialised; a later Init builds normally.
    EXPECT_TRUE(QsKernel::IsInit());
    // With no application the other entry points answer with the same code as the failed Init.
    EXPECT_EQ(QsDx_ResearchDevice(0x10), -60000);
}

// The resource manager is made earlier than the device manager; its failure must also be reported
// and leave no worker running.
TEST_F(CQsAppLifecycleTest, FailedResourceManagerFailsTheBuildToo)
{
    CQsCallRecorder recorder("QsCreateResourceManager");
    EXPECT_EQ(QsDx_Init(s_arrInit), -60000);
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), m_nThreadsBefore);
}

TEST_F(CQsAppLifecycleTest, ApplicationIsReachableWhileItStarts)
{
    // The enumerator, made inside Start, reaches the application through GetApp.
    CQsCallRecorder recorder;
    bool bSeen = false;
    CQsApplication* pSeen = nullptr;
    recorder.OnCall([&](const char* pszCall) {
        // By the start-up order this is the last recorded step before the enumerator is made, so
        // the application must already be published here.
        if (std::string(pszCall) == "QsLogUtils::SetLogParam") {
            bSeen = true;
            pSeen = QsSDKAppHelper::GetApp();
        }
    });
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    // The function refers to bSeen and pSeen, which are destroyed before the recorder because they
    // were declared after it. The workers are still running and may make calls, so it has to be
    // removed first.
    recorder.OnCall(nullptr);
    EXPECT_TRUE(bSeen);
    EXPECT_NE(pSeen, nullptr);
    EXPECT_EQ(pSeen, QsSDKAppHelper::GetApp());
}

/** Runs the test in a directory of its own: other test programs run beside it in the build directory. */
class CQsPrivateDir
{
public:
    // mkdtemp writes the final name into its argument, hence the writable array. m_bOk becomes
    // true only when the directory was made and entered.
    CQsPrivateDir()
    {
        char szOld[4096] = {};
        if (::getcwd(szOld, sizeof(szOld)) != nullptr) m_strOld = szOld;
        char szTemplate[] = "/tmp/qsdx-core-XXXXXX";
        if (::mkdtemp(szTemplate) != nullptr) {
            m_strDir = szTemplate;
            m_bOk = ::chdir(szTemplate) == 0;
        }
    }
    // Leaves the directory before removing it. rmdir removes only an empty directory, so a test
    // has to delete its own files first.
    ~CQsPrivateDir()
    {
        if (!m_strOld.empty() && ::chdir(m_strOld.c_str()) != 0) std::perror("chdir");
        if (!m_strDir.empty()) ::rmdir(m_strDir.c_str());
    }
    bool IsOk() const { return m_bOk; }

private:
    std::string m_strOld;
    std::string m_strDir;
    bool m_bOk = false;
};

TEST_F(CQsAppLifecycleTest, DeviceListFileIsHandedToTheSettingsOnlyWhenPresent)
{
    CQsPrivateDir dir;
    ASSERT_TRUE(dir.IsOk());
    const std::string strPath = QsFilesUtils::MakeCurDirFileName("DeviceList", "ini");
    {
        // First round, without the file: the setting must not be touched at all, rather than be
        // set to null. The block ends the recorder before the second round.
        CQsCallRecorder recorder;
        ASSERT_EQ(QsDx_Init(s_arrInit), 0);
        const std::vector<std::string> vecCalls = recorder.Take();
        EXPECT_EQ(std::count(vecCalls.begin(), vecCalls.end(), "QsGlobalSetting::SetDeviceList"), 0);
        EXPECT_EQ(QsGlobalSetting::GetSetting()->pszDeviceList, nullptr);
        QsDx_Destroy();
    }
    // The 10 bytes are the nine characters of the text and its newline.
    ASSERT_EQ(QsFilesUtils::WriteFile(strPath.c_str(), "127.0.0.2\n", 10), 0);
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    ASSERT_NE(QsGlobalSetting::GetSetting()->pszDeviceList, nullptr);
    // The setting receives the path of the file, not its contents.
    EXPECT_EQ(std::string(QsGlobalSetting::GetSetting()->pszDeviceList), strPath);
    QsDx_Destroy();
    // Has to happen before dir is destroyed, or its directory would not be empty.
    std::remove(strPath.c_str());
}

TEST_F(CQsAppLifecycleTest, ShutDownDetachesOpenDevicesBeforeTheCaptureEngineGoes)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    // Writes its own calls into the shared call log, so they can be ordered against the
    // destructors of the engine and the manager.
    class CQsRecordingLaser : public CQsStandInLaser
    {
    public:
        void Uninstall() override { QsCallLog::Record("device Uninstall"); }
        void Close() override { QsCallLog::Record("device Close"); }
    };
    auto* pDevice = new CQsRecordingLaser;
    QsTestAddToManager(pDevice, "laser-key");
    CQsCallRecorder recorder;
    QsDx_Destroy();
    // Uninstall has to come while the capture engine still exists; Close follows once the engine
    // is gone but before the device manager is.
    const std::vector<std::string> vecExpected = {"device Uninstall", "~CaptureEngine", "device Close",
                                                  "~DeviceManager"};
    EXPECT_EQ(OnlyKnown(recorder.Take(), vecExpected), vecExpected);
    EXPECT_EQ(pDevice->GetRefCount(), 1u); // only ours is left
    pDevice->Release();
}

TEST_F(CQsAppLifecycleTest, TwoHundredInitDestroyCyclesLeaveNoThread)
{
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(QsDx_Init(s_arrInit), 0) << "cycle " << i;
        QsDx_Destroy();
        // Checked in each cycle, so a failure names the first cycle that left a thread behind
        // instead of a total at the end.
        ASSERT_EQ(QsKernel::GetRunningThreadCount(), m_nThreadsBefore) << "cycle " << i;
    }
    EXPECT_EQ(QsSDKAppHelper::GetApp(), nullptr);
}

TEST_F(CQsAppLifecycleTest, DestroyWithoutInitIsHarmless)
{
    CQsCallRecorder recorder;
    QsDx_Destroy();
    QsDx_Destroy();
    const std::vector<std::string> vecCalls = recorder.Take();
    // Each Destroy closes the kernel, even though no application was ever built.
    EXPECT_EQ(std::count(vecCalls.begin(), vecCalls.end(), "QsKernel::Close"), 2);
    EXPECT_EQ(QsSDKAppHelper::GetApp(), nullptr);
}

TEST_F(CQsAppLifecycleTest, CommandsAreNotSupported)
{
    ASSERT_EQ(QsDx_Init(s_arrInit), 0);
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    EXPECT_EQ(pApp->SendCommand(1, 2, true), -80000);
    EXPECT_EQ(pApp->OnProcessCommand(1, 2), -80000);
    // The stand-in binocular plug-in answers through the wrappers unchanged
    // (without it they answer "not supported": tests/noplugin).
    SQsDxBivaneDeviceInfoEx info = {};
    EXPECT_EQ(pApp->ResetBivaneDevice(&info), -79939); // not its device
    EXPECT_EQ(pApp->QsTestLaserData("x"), 0);
    IQsBivaneDeviceEnumrator* pEnum = nullptr;
    EXPECT_TRUE(pApp->QsCreateBivaneEnumrator(&pEnum));
    // The enumerator comes back through the pointer with a reference that the test has to give up.
    QsSafeRelease(&pEnum);
}

} // namespace
