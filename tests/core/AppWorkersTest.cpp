// The application's two workers: the automatic-stop road, heartbeat and
// reconnect checks, and shut-down waiting for running jobs.
#include <gtest/gtest.h>

#include "common/QsLogCapture.h"
#include "core/QsCoreStandIns.h"

#include "QsGlobalSetting.h"
#include "core/QsTimeouts.h"

namespace {

// Gives each test a running application with both workers. The work happens on their threads, so
// the tests wait for a visible effect before they compare anything.
class CQsAppWorkersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
    }
    void TearDown() override
    {
        // The centre's reference is given back before the application that made it is taken down.
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
        __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 0, __ATOMIC_RELAXED);
    }

    /** Fires a stop signal for the device through the capture engine's wait list. */
    void FireStopSignal(IQsDevice* pDevice)
    {
        IQsSignal* pSignal = nullptr;
        ASSERT_TRUE(QsKernel::QsCreateSignal(&pSignal));
        // The signal is queued before it is set. The wait list holds its own reference, so ours
        // can be released at once, and the caller goes on while a worker handles the stop.
        QsTestEngine()->AddWaitSignal(pDevice, pSignal);
        pSignal->SetSignal();
        pSignal->Release();
    }

    CQsSDKDeviceCenter* m_pCenter = nullptr;
};

// A device with or without the swing motor, and the full list of statuses its caller should see.
struct SQsStopCase
{
    const char* pszName;
    bool bSwingEnabled;
    std::vector<int> vecStatus;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CQsAutoStopTest : public CQsAppWorkersTest, public ::testing::WithParamInterface<SQsStopCase>
{
};

TEST_P(CQsAutoStopTest, FiredSignalReportsStopDisablesToolsAndPostStopFollows)
{
    const SQsStopCase& tc = GetParam();
    auto* pDevice = new CQsStandInLaser;
    pDevice->m_bSwingEnabled = tc.bSwingEnabled;
    pDevice->m_bAutoDetecting = true;
    // Makes the application the device's listener. Its OnStopSignal, which other tests call by
    // hand, queues the post-stop job.
    pDevice->RegisterListener(QsSDKAppHelper::GetApp());
    void* hDevice = m_pCenter->CreateHandle(pDevice);
    ASSERT_NE(hDevice, nullptr);
    auto* pLaserTool = new CQsStandInTool(pDevice);
    auto* pOtherTool = new CQsStandInTool;
    ASSERT_EQ(m_pCenter->LinkDevice(hDevice, 0, pLaserTool), 0);
    // A second tool under another number shows that the stop reaches the linked tools in general,
    // not just the laser tool.
    ASSERT_EQ(m_pCenter->LinkDevice(hDevice, 22, pOtherTool), 0);
    SQsStatusLog status;
    ASSERT_EQ(QsDx_SetDeviceStatusNotify(hDevice, &SQsStatusLog::OnStatus, &status), 0);

    FireStopSignal(pDevice);

    const std::vector<std::string> vecDisabled = {"EnableAutoDetect(false)", "UnRegisterResultSink"};
    // Waits for both lists to reach two calls, since a comparison made earlier could catch a
    // worker between disabling a tool and removing its sink.
    ASSERT_TRUE(QsWaitUntil([&] { return pOtherTool->Calls().size() == 2 && pLaserTool->Calls().size() == 2; }));
    EXPECT_EQ(pLaserTool->Calls(), vecDisabled);
    EXPECT_EQ(pOtherTool->Calls(), vecDisabled);
    if (tc.bSwingEnabled) {
        ASSERT_TRUE(QsWaitUntil([&] { return status.Get().size() >= 2; }));
        EXPECT_EQ(pDevice->m_nPostEnd.load(), 1);
        EXPECT_EQ(pDevice->m_byNeedNotify.load(), 0); // cleared after status 10
    } else {
        ASSERT_TRUE(QsWaitUntil([&] { return !status.Get().empty(); }));
        EXPECT_EQ(pDevice->m_byNeedNotify.load(), 1); // marked, but no post-stop without the swing motor
    }
    // Give a wrong second status every chance to arrive.
    ASSERT_TRUE(QsWaitUntil([&] { return QsSDKAppHelper::GetApp()->GetPendingJobCount() == 0; }));
    EXPECT_EQ(status.Get(), tc.vecStatus);
    EXPECT_EQ(QsTestEngine()->GetWaitSignalCount(), 0u);

    m_pCenter->DestroyHandle(hDevice);
    pLaserTool->Release();
    pOtherTool->Release();
    // The tools go first because the laser tool was built on the device. A count of 1 then shows
    // that handle, tools and jobs have all let go of it.
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pDevice->Release();
}

INSTANTIATE_TEST_SUITE_P(Devices, CQsAutoStopTest,
                         ::testing::Values(SQsStopCase{"SwingMotor", true, {9, 10}},
                                           SQsStopCase{"NoSwingMotor", false, {9}}),
                         [](const ::testing::TestParamInfo<SQsStopCase>& info) { return info.param.pszName; });

// No handle means no linked tools, and the notifier is set on the device directly. The stop must
// still send status 9 and set the mark.
TEST_F(CQsAppWorkersTest, StopTaskForADeviceWithoutHandleStillReportsAndMarks)
{
    auto* pDevice = new CQsStandInLaser;
    SQsStatusLog status;
    auto* pNotify = new CQsDeviceNotify(&SQsStatusLog::OnStatus, &status);
    pDevice->SetNotify(pNotify);
    pNotify->Release();

    FireStopSignal(pDevice);
    // The status is read as soon as the mark is seen, so the worker has to report first and mark
    // afterwards.
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_byNeedNotify.load() == 1; }));
    EXPECT_EQ(status.Get(), std::vector<int>{9});
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->GetRefCount() == 1; }));
    pDevice->Release();
}

// Calls the post-stop step directly, so no stop has marked the device. The job still runs its
// post-end work once, but status 10 must not be sent.
TEST_F(CQsAppWorkersTest, PostStopWithoutAPrecedingStopReportsNothing)
{
    auto* pDevice = new CQsStandInLaser;
    SQsStatusLog status;
    auto* pNotify = new CQsDeviceNotify(&SQsStatusLog::OnStatus, &status);
    pDevice->SetNotify(pNotify);
    pNotify->Release();

    QsSDKAppHelper::GetApp()->OnStopSignal(pDevice);
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_nPostEnd.load() == 1; }));
    // The job drops its device reference when it is done, so from here on the empty status list is
    // final.
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->GetRefCount() == 1; }));
    EXPECT_TRUE(status.Get().empty());
    pDevice->Release();
}

// The post-stop work is for laser devices; for this kind the job must just return its reference.
TEST_F(CQsAppWorkersTest, PostStopForAnotherDeviceKindOnlyReleasesIt)
{
    auto* pDevice = new CQsStandInBivane;
    QsSDKAppHelper::GetApp()->OnStopSignal(pDevice);
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->GetRefCount() == 1; }));
    pDevice->Release();
}

TEST_F(CQsAppWorkersTest, CheckTaskRunsEveryCycleButHeartbeatOnlyWithTheOnlineSwitch)
{
    auto* pDevice = new CQsStandInLaser;
    pDevice->m_bOnline = false;
    QsTestAddToManager(pDevice, "laser-key");
    // Twenty check cycles with the switch off give a wrong heartbeat or reconnect ample chance to
    // appear, even though the device reports itself offline.
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_nCheckTask.load() >= 20; }));
    EXPECT_EQ(pDevice->m_nCheckOnline.load(), 0);
    EXPECT_EQ(pDevice->m_nReconnect.load(), 0);

    // Stored atomically because the workers read the switch while the test changes it.
    __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 1, __ATOMIC_RELAXED);
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_nCheckOnline.load() >= 5; }));
    // Shut-down ends the workers and the manager's hold on the device; only then does the test
    // drop its own reference.
    QsDx_Destroy();
    pDevice->Release();
}

TEST_F(CQsAppWorkersTest, OfflineDeviceGetsAtMostOneReconnectPerAliveInterval)
{
    CQsLogCapture logs;
    auto* pDevice = new CQsStandInLaser;
    pDevice->m_bOnline = false;
    QsTestAddToManager(pDevice, "laser-key");
    __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 1, __ATOMIC_RELAXED);
    // Three reconnects give at least two gaps to measure.
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_nReconnect.load() >= 3; }));
    const auto vecTimes = pDevice->ReconnectTimes();
    for (size_t i = 1; i < vecTimes.size(); ++i) {
        const double dGapMs = std::chrono::duration<double, std::milli>(vecTimes[i] - vecTimes[i - 1]).count();
        // The gate is strict at dispatch; the times are taken when each job runs, and a job that
        // started late (a loaded or emulated machine) shortens the next gap by its delay. Without
        // the gate the gaps would be one online check apart, a small part of the interval.
        EXPECT_GT(dGapMs, 0.5 * QsGetTimeouts().nAliveCheckMs) << "reconnect " << i;
    }
    char szText[32];
    std::snprintf(szText, sizeof(szText), "Reconnect %p", static_cast<void*>(pDevice));
    EXPECT_GE(logs.Count(szText, QS_LOG_DETAIL), 3);

    // An online device is left alone.
    pDevice->m_bOnline = true;
    // Counted after the device went online. The next hundred online checks would each be an
    // occasion for a reconnect if the state were ignored.
    const int nReconnects = pDevice->m_nReconnect.load();
    const int nChecks = pDevice->m_nCheckOnline.load();
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_nCheckOnline.load() >= nChecks + 100; }));
    EXPECT_LE(pDevice->m_nReconnect.load(), nReconnects + 1); // one may have been on its way
    QsDx_Destroy();
    pDevice->Release();
}

TEST_F(CQsAppWorkersTest, DestroyWaitsForARunningJob)
{
    auto* pDevice = new CQsStandInLaser;
    // The 300 ms sleep keeps the job busy long enough for Destroy to be called in the middle of
    // it.
    pDevice->m_nPostEndSleepMs = 300;
    QsSDKAppHelper::GetApp()->OnStopSignal(pDevice);
    // Without this wait Destroy might run before the job had started, and the test would not show
    // that a running job is waited for.
    ASSERT_TRUE(QsWaitUntil([&] { return pDevice->m_bPostEndEntered.load(); }));
    EXPECT_FALSE(pDevice->m_bPostEndDone.load());
    QsDx_Destroy();
    // Read right after Destroy returns, with no further wait, so the job must have finished inside
    // that call.
    EXPECT_TRUE(pDevice->m_bPostEndDone.load());
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pDevice->Release();
}

// A cancelled signal must leave the wait list without being taken for a stop: the device stays
// unmarked and both references come back.
TEST_F(CQsAppWorkersTest, CancelledSignalIsDroppedWithItsReferences)
{
    auto* pDevice = new CQsStandInLaser;
    IQsSignal* pSignal = nullptr;
    ASSERT_TRUE(QsKernel::QsCreateSignal(&pSignal));
    QsTestEngine()->AddWaitSignal(pDevice, pSignal);
    EXPECT_EQ(QsTestEngine()->GetWaitSignalCount(), 1u);
    pSignal->CancelSignal();
    // The entry is removed by a worker, not by CancelSignal itself, so the test has to wait for
    // it.
    ASSERT_TRUE(QsWaitUntil([&] { return QsTestEngine()->GetWaitSignalCount() == 0; }));
    EXPECT_EQ(pSignal->GetRefCount(), 1u);
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    EXPECT_EQ(pDevice->m_byNeedNotify.load(), 0);
    pSignal->Release();
    pDevice->Release();
}

TEST_F(CQsAppWorkersTest, QueuedTasksAreReleasedAtShutDown)
{
    // A signal that never fires keeps its stop task waiting until shut-down.
    auto* pDevice = new CQsStandInLaser;
    IQsSignal* pSignal = nullptr;
    ASSERT_TRUE(QsKernel::QsCreateSignal(&pSignal));
    QsTestEngine()->AddWaitSignal(pDevice, pSignal);
    // The signal was neither set nor cancelled, so shut-down itself must release the waiting task.
    // The counts need no waiting, because the workers have ended when Destroy returns.
    QsDx_Destroy();
    EXPECT_EQ(pSignal->GetRefCount(), 1u);
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pSignal->Release();
    pDevice->Release();
}

} // namespace
