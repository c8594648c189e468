// The one place that holds the library's waits and time-outs, and the
// other settings the test suite changes.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <string>

/**
 * Every wait of the library with its default. Code reads the values here at
 * the moment it waits; the test suite shortens them (QsTimeoutsForTest) so
 * that no test sleeps for seconds. Nothing else changes them: there is no
 * environment variable or command line for them.
 */
struct SQsTimeouts
{
    std::atomic<unsigned int> nReplyWaitMs{5000};        ///< command reply wait
    std::atomic<unsigned int> nPendingWaitMs{3000};      ///< wait for a pending asynchronous request
    std::atomic<unsigned int> nConnectTries{6};          ///< command channel connect tries
    std::atomic<unsigned int> nConnectRetryMs{1000};     ///< pause between connect tries
    std::atomic<unsigned int> nTcpConnectMs{500};        ///< one non-blocking TCP connect
    std::atomic<unsigned int> nSelectWaitMs{1000};       ///< readiness wait of a receive worker
    std::atomic<unsigned int> nHeartbeatMs{3000};        ///< heartbeat period
    std::atomic<unsigned int> nAliveCheckMs{3000};       ///< application alive check / reconnect gate
    std::atomic<unsigned int> nSearchWaitMs{800};        ///< broadcast search collection window
    std::atomic<unsigned int> nWorkerStopMs{2000};       ///< wait for a worker to end
    std::atomic<unsigned int> nReRequestGateMs{200};     ///< lost-frame re-request retry gate
    std::atomic<unsigned int> nReRequestWaitMs{1000};    ///< reply wait of one lost-frame re-request
    std::atomic<unsigned int> nReRequestTries{3};        ///< re-requests of a range before its frames are given up
    std::atomic<unsigned int> nWorkerCycleMs{10};        ///< application worker cycle
    std::atomic<unsigned int> nUdpReplyWaitMs{1000};     ///< wait for a datagram reply
    std::atomic<unsigned int> nCoverWaitMs{8000};        ///< dust-cover idle wait
    std::atomic<unsigned int> nStopWaitMs{5000};         ///< bounded stop waits (swing motor)
    std::atomic<unsigned int> nAutoFinishWaitMs{50000};  ///< wind-down of a swing-motor detection
    std::atomic<unsigned int> nSwingIdleWaitMs{8000};    ///< wait for an idle swing motor
    std::atomic<unsigned int> nSwingPollMs{100};         ///< status poll period of that wait
    std::atomic<unsigned int> nSwingLaserWaitMs{1000};   ///< wait for the motor board's laser line to follow
    std::atomic<unsigned int> nProcessWakeMs{10};        ///< longest idle turn of a device's process worker
    std::atomic<unsigned int> nRequestWakeMs{10};        ///< longest idle turn of a device's request worker
    std::atomic<unsigned int> nPushRoomWaitMs{100};      ///< receive thread's wait for room in a full push queue
    std::atomic<unsigned int> nStrobeMinuteMs{60000};    ///< one minute of the strobe laser's automatic turn-off
    std::atomic<unsigned int> nPingWaitMs{2000};         ///< echo wait of the address-conflict check
    std::atomic<unsigned int> nMulDevPollMs{1};          ///< multi-device pairing's poll of a device without a frame
    std::atomic<unsigned int> nCapturePullMs{500};       ///< one pull of a binocular capture from its device
    std::atomic<unsigned int> nImageWaitMs{5000};        ///< wait for one image pair of a capture's request
};

/** The library's waits. */
SQsTimeouts& QsGetTimeouts();

/** Puts every wait back to its default. */
void QsResetTimeouts();

/** Shortens every wait for the test suite (replies 300 ms, connect tries 2 x 50 ms, ...). */
void QsTimeoutsForTest();

/**
 * The SDK's plug-in folder in a test program: the SDK's objects are linked
 * into it, so the folder beside "the library" is not the plug-in folder.
 * Empty (the default): found from the library's own location.
 */
void QsSetPluginFolderForTest(const char* pszFolder);
std::string QsPluginFolderForTest();
