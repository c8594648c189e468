// The capture object of a binocular device of the device plug-in: a worker
// pulls image pairs or detect results from the device.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <chrono>

#include "capture/QsCaptureLoop.h"
#include "capture/QsDataCapture.h"
#include "core/QsDeviceInterface.h"

/**
 * The device detects by itself and hands out finished results and image
 * pairs when asked; the worker pulls them (one wait per pull) while a run is
 * active and hands each to the tool's callback. In detection runs it checks
 * frame-index continuity and reports results, lost frames and the frame rate
 * to the test-data notify when one is set. The worker (CQsCaptureLoop) lives
 * from the first start to destruction and idles between runs; a stop waits
 * until the worker has finished its pass before the end calls (a stop from
 * inside the callback the worker runs: -79971).
 */
class IQsTestDataNotify;

class CQsBivaneDataCapture : public IQsDataCapture
{
public:
    /** False when either argument is null or the device is not a binocular device. */
    static bool CreateInstance(IQsDevice* pDevice, IQsDataCapture** ppCapture);

    /** One image pair (device wait 5000 ms); 0, -79993 null out or no device, -79959 no pair. */
    int RequestSurface(IQsSurfaceCollection** ppSurfaces) override;
    /**
     * One single-shot result: type 0 hands the device the block {10, 1} (two
     * int32), types 11, 12, 18, 19 and 21 no block; other types -80000
     * without a call. The device's status; -79993 null out or no device.
     */
    int RequestData(unsigned int nDetectType, IQsDetectResult** ppResult) override;
    /** ppSignal is not touched: binocular detection has no stop signal. -79971 while the device runs. */
    int StartDetect(unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal) override;
    /** -79971 on the capture's worker (from inside the tool's callback): the stop would wait for itself. */
    int StopDetect() override;
    int StartCapture(IQsDataCaptureCallBack* pCallBack) override;
    int StopCapture() override;

private:
    CQsBivaneDataCapture() = default;
    ~CQsBivaneDataCapture() override;
    bool _Init(IQsDevice* pDevice);
    int _StartCapture(bool bCapture, unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack);
    int _StopCapture();
    void _OnRunBegin();
    bool _OnPull();

    IQsBivaneDevice* m_pIDevice = nullptr;
    CQsCaptureLoop m_loop;
    // The worker's run statistics (worker only).
    IQsTestDataNotify* m_pINotify = nullptr;
    uint64_t m_nExpected = ~0ull; ///< next frame index, all ones for none
    uint64_t m_nLost = 0;
    uint64_t m_nResults = 0;
    std::chrono::steady_clock::time_point m_tStart{};
    IQsDataCaptureCallBack* m_pICallBack = nullptr;
    std::atomic<bool> m_bCapturing{false};
    std::atomic<bool> m_bDetecting{false};
};
