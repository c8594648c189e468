// Test entry: every test program runs with the library's shortened waits and
// with its plug-in folder named (the SDK's objects are linked into it).
#include <gtest/gtest.h>

#include "QsGlobalSetting.h"
#include "core/QsTimeouts.h"

/** Written per test program by tests/CMakeLists.txt. */
extern const char* const g_pszQsTestPluginFolder;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QsTimeoutsForTest();
    QsSetPluginFolderForTest(g_pszQsTestPluginFolder);
    // The library starts with the online check on; tests that watch heartbeats and
    // reconnects switch it on again themselves, the others see no heartbeat traffic.
    __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 0, __ATOMIC_RELAXED);
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // Sanitized builds run many times slower, and CI runs their tests in
    // parallel: the waits for a peer's answer get the room they need there.
    SQsTimeouts& t = QsGetTimeouts();
#if defined(__SANITIZE_THREAD__)
    const unsigned int nScale = 6;
#else
    const unsigned int nScale = 3;
#endif
    t.nReplyWaitMs = t.nReplyWaitMs * nScale;
    t.nPendingWaitMs = t.nPendingWaitMs * nScale;
    t.nUdpReplyWaitMs = t.nUdpReplyWaitMs * nScale;
    t.nTcpConnectMs = t.nTcpConnectMs * nScale;
    t.nHeartbeatMs = t.nHeartbeatMs * nScale; // a heartbeat's answer is awaited for one period
#endif
    return RUN_ALL_TESTS();
}
