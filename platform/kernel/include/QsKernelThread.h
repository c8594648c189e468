// Kernel workers and synchronisation objects.
#pragma once

#include <functional>

#include "QsUnknown.h"

/** Wait without a limit. */
constexpr unsigned int QS_INFINITE = 0xFFFFFFFFu;

/** Manual- or automatic-reset event. */
class IQsEvent : public IQsUnknown
{
public:
    virtual void SetEvent() = 0;
    virtual void ResetEvent() = 0;
    /** True when the event is (or becomes) set within nMs; 0 only looks, QS_INFINITE has no limit.
     *  An automatic-reset event is reset by the wait that sees it set. */
    virtual bool WaitEvent(unsigned int nMs) = 0;
    virtual bool IsSet() const = 0;
};

/** Results of IQsSignal::WaitSignal. */
enum EQsSignalState
{
    QS_SIGNAL_SET = 1,       ///< the signal fired
    QS_SIGNAL_CANCELLED = 2, ///< the signal was cancelled
    QS_SIGNAL_WAITING = 3,   ///< still armed when the wait ended
};

/** One-shot signal: armed when made; set fires it, cancel closes it. */
class IQsSignal : public IQsUnknown
{
public:
    virtual void SetSignal() = 0;
    virtual void CancelSignal() = 0;
    /** Arms the signal again. */
    virtual void ResetSignal() = 0;
    /** EQsSignalState: 1 set, 2 cancelled, 3 still waiting after nMs. */
    virtual int WaitSignal(unsigned int nMs) = 0;
};

/** States reported by IQsAlarmClock::Poll. */
enum EQsAlarmState
{
    QS_ALARM_ARMED = 0,   ///< running, time not yet out
    QS_ALARM_STOPPED = 1, ///< stopped (also before it was ever armed)
    QS_ALARM_EXPIRED = 2, ///< the armed time ran out
};

/** Alarm clock: armed with a period, restarted, stopped, waited for. */
class IQsAlarmClock : public IQsUnknown
{
public:
    /** Arms the clock for nMs from now. */
    virtual void Arm(unsigned int nMs) = 0;
    /** Begins the armed period again from now (no effect when not armed). */
    virtual void Restart() = 0;
    /** Stops the clock and wakes a waiter. */
    virtual void Stop() = 0;
    /** True when stopped (also by a stop before the wait), false when the time ran out. */
    virtual bool Wait() = 0;
    /** EQsAlarmState. */
    virtual int Poll() = 0;
};

/** Procedure of a worker: runs until it sees pStop set; the return value is the exit code. */
using PQsThreadProc = std::function<unsigned int(void* pUser, IQsEvent* pStop)>;

/** Worker states. */
enum EQsThreadState
{
    QS_THREAD_MADE = 1,
    QS_THREAD_RUNNING = 2,
    QS_THREAD_IDLE = 3,
};

/** A kernel worker that runs one procedure given a stop event. */
class IQsThread : public IQsUnknown
{
public:
    virtual void SetThreadProc(PQsThreadProc fnProc, const char* pszName) = 0;
    virtual void SetPriority(int nLevel) = 0;
    /** Starts the procedure with pUser; false when it runs already or has none. */
    virtual bool Start(void* pUser) = 0;
    /** Sets the stop event and returns at once. */
    virtual void Stop() = 0;
    /** True when the procedure has ended within nMs (also when it never ran). */
    virtual bool WaitForEnd(unsigned int nMs) = 0;
    virtual int GetState() const = 0;
    /** True when called from this worker's own thread. */
    virtual bool IsCurrentThread() const = 0;
    virtual const char* GetName() const = 0;
};

namespace QsKernel {

/** Initialises the kernel; nValue is kept for callers, its meaning is the kernel's. */
bool Init(int nValue);
/** Closes the kernel; harmless without Init. */
void Close();
bool IsInit();

bool QsCreateThread(IQsThread** ppThread, unsigned int nFlags = QS_INFINITE);
bool QsCreateEvent(bool bManualReset, bool bInitiallySet, IQsEvent** ppEvent);
bool QsCreateSignal(IQsSignal** ppSignal);

/** Number of kernel workers whose procedure is running now (diagnostics, tests). */
int GetRunningThreadCount();

} // namespace QsKernel

bool QsCreateAlarmClock(IQsAlarmClock** ppClock);
