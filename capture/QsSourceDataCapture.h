// The capture object of a data source: a worker pulls the source's results.
#pragma once

#include "core/QsInternal.h"

#include <atomic>

#include "capture/QsCaptureLoop.h"
#include "capture/QsDataCapture.h"
#include "capture/QsDataSource.h"

/**
 * The worker (CQsCaptureLoop) lives from the first start to destruction and
 * idles between runs; a stop waits until the worker has left its pull loop
 * before the callback goes (a stop from inside the callback: -79971).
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
    bool HasWorker() const { return m_loop.IsCreated(); }
    IQsThread* GetWorker() const { return m_loop.GetThread(); }

    /** How long the worker waits (on the pause event) after a pull that gave nothing. */
    static constexpr unsigned int s_nEmptyPullWaitMs = 2;

private:
    CQsSourceDataCapture() = default;
    ~CQsSourceDataCapture() override;
    bool _Init(IQsDataSource* pSource);
    int _StartCapture(bool bCapture, unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack);
    int _StopCapture(bool bCapture);
    bool _OnPull(IQsEvent* pPause);

    IQsDataSource* m_pISource = nullptr;
    CQsCaptureLoop m_loop;
    IQsDataCaptureCallBack* m_pICallBack = nullptr;
};
