// What the device-side tools of a binocular device share (gangue, rebar and
// label counting, 3D model objects, circles): the device, the capture engine,
// the result of the last single detection and the result sink.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsDataCaptureEngine.h"
#include "core/QsApplication.h"
#include "core/QsDeviceInterface.h"
#include "detect/QsDetect.h"
#include "detect/QsLockedRef.h"
#include "detect/QsToolSinkSlot.h"

/**
 * The common part of such a tool on the interface TInterface. The derived
 * tool keeps the device (m_pDevice with its reference; m_pBivane the same
 * device as a binocular one, or null) and the engine at its start-up; both
 * are released after the derived tool's destructor has run.
 */
template <class TInterface> class CQsBivaneDeviceTool : public TInterface
{
public:
    int GetResolution(SQsVideoResolution& res) override
    {
        return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : -79993;
    }
    /** The binocular device's run: true from its BeginDetect to its EndDetect. */
    bool IsAutoDetecting() override
    {
        if (m_pDevice == nullptr || m_pDevice->GetDeviceType() != QS_DEVICE_BIVANE || m_pBivane == nullptr) {
            return false;
        }
        return m_pBivane->IsDeviceDetecting();
    }
    /** The result of the last Detect with a reference; false when there is none. */
    bool GetDetectResult(IQsDetectResult** ppResult) override
    {
        if (ppResult == nullptr) return false;
        *ppResult = m_lastResult.Get();
        return *ppResult != nullptr;
    }
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override { return m_sink.Set(pSink); }
    int UnRegisterResultSink() override { return RegisterResultSink(nullptr); }
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override { return ppAlgo == nullptr ? -59998 : -59994; }

    /** A result of automatic detection: to the sink when one is held; the tool keeps none. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
    {
        (void)pSource;
        if (pResult != nullptr) m_sink.Output(pResult);
    }

protected:
    ~CQsBivaneDeviceTool() override
    {
        QsSafeRelease(&m_pCaptureEngine);
        QsSafeRelease(&m_pDevice);
    }
    /** Drops the last result, then keeps the engine's result for the capture code nCode; the engine's status. */
    int _RequestData(unsigned int nCode)
    {
        if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
        m_lastResult.Reset(nullptr);
        IQsDetectResult* pResult = nullptr;
        const int nStatus = m_pCaptureEngine->RequestData(m_pDevice, nCode, &pResult);
        m_lastResult.Attach(pResult);
        return nStatus;
    }
    /** The engine's detection for the capture code nCode with pCallBack on, or off; 0 when it already is. */
    int _SwitchAutoDetect(bool bOn, unsigned int nCode, IQsDataCaptureCallBack* pCallBack)
    {
        if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
        if (bOn == IsAutoDetecting()) return 0;
        if (bOn) return m_pCaptureEngine->StartDetect(m_pDevice, nCode, pCallBack, nullptr);
        return m_pCaptureEngine->StopDetect(m_pDevice);
    }

    IQsDevice* m_pDevice = nullptr;
    IQsBivaneDevice* m_pBivane = nullptr; ///< the same device as a binocular one (no reference of its own)
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsLockedRef<IQsDetectResult> m_lastResult; ///< the result of the last Detect
    CQsToolSinkSlot m_sink;
};
