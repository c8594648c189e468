// Helpers of the debug dumps: the progress state shared by a dump's writer
// threads and its report step.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "QsDxSDK.h"

/**
 * One save's progress: the caller's receiver (borrowed, may be null), the byte
 * count done (atomic: writer threads add to it), the total it counts against,
 * the report interval in milliseconds and the time of the last report. Reports
 * from several writers are serialised by the state's own lock, so the receiver
 * is never called by two threads at once.
 */
struct SQsDebugSaveProgressState
{
    IQsDebugSaveProgress* pProgress = nullptr;
    std::atomic<uint32_t> nDone{0};
    uint32_t nTotal = 0;
    double dIntervalMs = 0.0;
    std::chrono::system_clock::time_point tLastReport = std::chrono::system_clock::now();
    std::mutex mtxReport;
    /** Set once the receiver answered false: the writers stop at their next step. */
    std::atomic<bool> bCancelled{false};
};

/**
 * Reports done and total when the interval has passed since the last report
 * (or bForce). Asks IsContinue first: false answers false, reports nothing and
 * keeps the last report time. True to go on (also without a receiver).
 */
inline bool QsUpdateDebugProgress(SQsDebugSaveProgressState& state, bool bForce)
{
    if (state.pProgress == nullptr) return true;
    std::lock_guard<std::mutex> lock(state.mtxReport);
    const auto tNow = std::chrono::system_clock::now();
    const double dElapsedMs = std::chrono::duration<double, std::milli>(tNow - state.tLastReport).count();
    if (state.dIntervalMs > dElapsedMs && !bForce) return true;
    if (!state.pProgress->IsContinue()) {
        state.bCancelled = true;
        return false;
    }
    state.pProgress->OnProgress(state.nDone.load(), state.nTotal);
    state.tLastReport = tNow;
    return true;
}

/** True when the path is a folder this process may create files in. */
inline bool QsIsWritableFolder(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(strPath.c_str(), W_OK | X_OK) == 0;
}
