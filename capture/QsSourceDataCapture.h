// The capture object of a data source: a worker pulls the source's results.
#pragma once

#include "core/QsInternal.h"

#include <atomic>

#include "capture/QsDataCapture.h"
#include "capture/QsDataSource.h"

/**
 * The worker lives from the first start to destruction and idles between
 * runs. Hand-over without a mutex: the manual-reset pause event (set = idle,
 * reset = pull) and the atomic worker status; a stop waits until the worker
 * has left its pull loop before the callback goes.
 */
class CQsSourceDataCapture : public IQsDataCapture
{
public:
    static bool CreateInstance(IQsDataSource* pSource, IQsDataCapture** ppCapture);

    int RequestSurface(IQsSurfaceCollection** ppSurfaces) override;
    int RequestData(unsigned int nCode, IQsDetectResult** ppResult) override;
    int StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal) override;
    int StopDetect() override;
    int StartCapture(IQsDataCaptureCallBack* pCallBack) override;
    int StopCapture() override;

    /** For tests: whether the worker and the pause event exist. */
    bool HasWorker() const { return m_pIThread != nullptr; }
    IQsThread* GetWorker() const { return m_pIThread; }

    /** How long the worker waits (on the pause event) after a pull that gave nothing. */
    static constexpr unsigned int s_nEmptyPullWaitMs = 2;

private:
    CQsSourceDataCapture() = default;
    ~CQsSourceDataCapture() override;
    bool _Init(IQsDataSource* pSource);
    int _StartCapture(bool bCapture, unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack);
    int _StopCapture(bool bCapture);
    unsigned int _OnCaptureLoop(void* pUser, IQsEvent* pStop);

    IQsDataSource* m_pISource = nullptr;
    IQsThread* m_pIThread = nullptr;
    IQsEvent* m_pIPauseEvent = nullptr;
    std::atomic<int> m_eThreadStatus{QS_THREAD_MADE};
    IQsDataCaptureCallBack* m_pICallBack = nullptr;
};
