/*
 * Holds one process-wide set of waits, handed out by reference so that a change is seen by the
 * next read anywhere. One function writes defaults back into it and another writes short values
 * for tests. Each field is an atomic stored on its own, so a reader running at the same time can
 * meet a mix of old and new values. The plug-in folder is separate: a string behind its own mutex.
 */
#include "core/QsTimeouts.h"

#include <mutex>

SQsTimeouts& QsGetTimeouts()
{
    // Built on the first call, which the language makes thread-safe, so static initialisers
    // elsewhere can use it too.
    static SQsTimeouts s_timeouts;
    return s_timeouts;
}

void QsResetTimeouts()
{
    SQsTimeouts& t = QsGetTimeouts();
    // A fresh object carries the member initialisers of the header, so the numbers are not
    // repeated here. Atomics cannot be copied as a whole, hence the load and store per field.
    const SQsTimeouts defaults;
    t.nReplyWaitMs = defaults.nReplyWaitMs.load();
    t.nPendingWaitMs = defaults.nPendingWaitMs.load();
    t.nConnectTries = defaults.nConnectTries.load();
    t.nConnectRetryMs = defaults.nConnectRetryMs.load();
    t.nTcpConnectMs = defaults.nTcpConnectMs.load();
    t.nSelectWaitMs = defaults.nSelectWaitMs.load();
    t.nHeartbeatMs = defaults.nHeartbeatMs.load();
    t.nAliveCheckMs = defaults.nAliveCheckMs.load();
    t.nSearchWaitMs = defaults.nSearchWaitMs.load();
    t.nWorkerStopMs = defaults.nWorkerStopMs.load();
    t.nReRequestGateMs = defaults.nReRequestGateMs.load();
    t.nReRequestWaitMs = defaults.nReRequestWaitMs.load();
    t.nReRequestTries = defaults.nReRequestTries.load();
    t.nWorkerCycleMs = defaults.nWorkerCycleMs.load();
    t.nUdpReplyWaitMs = defaults.nUdpReplyWaitMs.load();
    t.nCoverWaitMs = defaults.nCoverWaitMs.load();
    t.nStopWaitMs = defaults.nStopWaitMs.load();
    t.nAutoFinishWaitMs = defaults.nAutoFinishWaitMs.load();
    t.nSwingIdleWaitMs = defaults.nSwingIdleWaitMs.load();
    t.nSwingPollMs = defaults.nSwingPollMs.load();
    t.nSwingLaserWaitMs = defaults.nSwingLaserWaitMs.load();
    t.nProcessWakeMs = defaults.nProcessWakeMs.load();
    t.nRequestWakeMs = defaults.nRequestWakeMs.load();
    t.nPushRoomWaitMs = defaults.nPushRoomWaitMs.load();
    t.nStrobeMinuteMs = defaults.nStrobeMinuteMs.load();
    t.nPingWaitMs = defaults.nPingWaitMs.load();
    t.nCapturePullMs = defaults.nCapturePullMs.load();
    t.nImageWaitMs = defaults.nImageWaitMs.load();
}

void QsTimeoutsForTest()
{
    SQsTimeouts& t = QsGetTimeouts();
    t.nReplyWaitMs = 300;
    t.nPendingWaitMs = 300;
    t.nConnectTries = 2;
    t.nConnectRetryMs = 50;
    t.nTcpConnectMs = 200;
    t.nSelectWaitMs = 50;
    t.nHeartbeatMs = 100;
    t.nAliveCheckMs = 100;
    t.nSearchWaitMs = 200;
    t.nWorkerStopMs = 2000;
    t.nReRequestGateMs = 20;
    t.nReRequestWaitMs = 200;
    t.nReRequestTries = 2;
    t.nWorkerCycleMs = 2;
    t.nUdpReplyWaitMs = 200;
    t.nCoverWaitMs = 300;
    t.nStopWaitMs = 500;
    t.nAutoFinishWaitMs = 1000;
    t.nSwingIdleWaitMs = 300;
    t.nSwingPollMs = 10;
    t.nSwingLaserWaitMs = 50;
    t.nPingWaitMs = 300;
    t.nCapturePullMs = 20;
    t.nImageWaitMs = 300;
}

namespace {

std::mutex& PluginFolderMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::string& PluginFolder()
{
    static std::string s_strFolder;
    return s_strFolder;
}

} // namespace

void QsSetPluginFolderForTest(const char* pszFolder)
{
    std::lock_guard<std::mutex> lock(PluginFolderMutex());
    // Null is stored as the empty string, because a std::string must not be assigned from a null
    // pointer.
    PluginFolder() = pszFolder != nullptr ? pszFolder : "";
}

std::string QsPluginFolderForTest()
{
    std::lock_guard<std::mutex> lock(PluginFolderMutex());
    // The copy is made while the lock is held, so a later set cannot change the caller's string.
    return PluginFolder();
}
