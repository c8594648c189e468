// The worker of a capture object (binocular device, colour camera, data
// source): it idles until a run is switched on, then pulls from its source
// pass after pass until the run is switched off. Made on the first start,
// ended by the owner's destruction.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <functional>
#include <string>

#include "QsKernelThread.h"

class CQsCaptureLoop
{
public:
    /** First pass of a run, on the worker (reset counters, notify). */
    using TBegin = std::function<void()>;
    /**
     * One pull, on the worker. pPause is set while no run is on: a pull that
     * waits on it ends at once when a stop comes. False leaves the inner loop
     * for one turn (nothing to pull in this mode).
     */
    using TPull = std::function<bool(IQsEvent* pPause)>;

    CQsCaptureLoop() = default;
    ~CQsCaptureLoop();
    CQsCaptureLoop(const CQsCaptureLoop&) = delete;
    CQsCaptureLoop& operator=(const CQsCaptureLoop&) = delete;

    /** Makes and starts the worker on the first call; later calls keep it. False when it cannot be made. */
    bool Create(const char* pszName, TBegin fnBegin, TPull fnPull);
    bool IsCreated() const { return m_pIThread != nullptr; }
    IQsThread* GetThread() const { return m_pIThread; }

    /** Switches the run on: the worker pulls. */
    void Run();
    /**
     * Switches the run off and waits until the worker has finished its pass.
     * -79971 on the worker itself (a stop from inside the callback it runs
     * cannot wait for that callback); 0 otherwise, also without a worker.
     */
    int Pause();
    bool IsOnWorker() const { return m_pIThread != nullptr && m_pIThread->IsCurrentThread(); }
    int GetState() const { return m_eState.load(); }

    /** Ends the worker (waits up to the library's worker stop time, then logs and goes on). */
    void End();

private:
    unsigned int _Loop(IQsEvent* pStop);

    std::string m_strName;
    TBegin m_fnBegin;
    TPull m_fnPull;
    IQsThread* m_pIThread = nullptr;
    IQsEvent* m_pIRunEvent = nullptr;   ///< set while a run is on
    IQsEvent* m_pIPauseEvent = nullptr; ///< set while none is
    std::atomic<int> m_eState{QS_THREAD_MADE};
};
