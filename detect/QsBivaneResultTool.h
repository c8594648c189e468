// What the binocular 3D model-object and circle tools share: the device,
// the capture engine with the tool's capture callback, the result of the
// last single detection and the result sink of automatic detection.
#pragma once

#include "core/QsInternal.h"

#include <new>

#include "capture/QsDataCaptureEngine.h"
#include "capture/QsToolCaptureCB.h"
#include "core/QsApplication.h"
#include "detect/QsDetect.h"
#include "detect/QsLockedRef.h"
#include "detect/QsToolSinkSlot.h"

/**
 * The common part of a binocular tool of detect code nCode on the interface
 * TInterface. Single detections go through the capture engine's RequestData
 * and become the tool's current result; automatic detection starts the
 * engine's detection with the tool's callback, whose results go straight to
 * the sink on the binocular capture's worker. The sink is swapped under a
 * lock and held for each delivery, so that it may be changed or released on
 * the caller's thread while a result is delivered.
 */
template <class TInterface, unsigned int nCode> class CQsBivaneResultTool : public TInterface
{
public:
    int GetDetectType() override { return static_cast<int>(nCode); }
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override { return ppAlgo == nullptr ? -59998 : -59994; }
    int GetResolution(SQsVideoResolution& res) override
    {
        return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : -79993;
    }
    /** The device's run: true from its BeginDetect to its EndDetect. */
    bool IsAutoDetecting() override { return m_pDevice != nullptr && m_pDevice->IsDeviceDetecting(); }
    int EnableAutoDetect(bool bOn) override
    {
        if (m_pEngine == nullptr || m_pDevice == nullptr) return -79993;
        if (bOn == IsAutoDetecting()) return 0;
        if (bOn) return m_pEngine->StartDetect(m_pDevice, nCode, m_pCallBack, nullptr);
        return m_pEngine->StopDetect(m_pDevice);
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

    /** A result of automatic detection: to the sink when one is held; the tool keeps none. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
    {
        (void)pSource;
        if (pResult != nullptr) m_sink.Output(pResult);
    }

protected:
    ~CQsBivaneResultTool() override
    {
        if (m_pCallBack != nullptr) m_pCallBack->Detach();
        m_sink.Set(nullptr);
        m_lastResult.Reset(nullptr);
        QsSafeRelease(&m_pEngine);
        QsSafeRelease(&m_pDevice);
        QsSafeRelease(&m_pCallBack);
    }
    /** Keeps the device (a binocular device: false otherwise), the engine and a new callback. */
    bool _InitBase(const SQsCreateDetectParam& param, IQsDevice* pDevice)
    {
        auto* pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice);
        if (pBivane == nullptr || pDevice->GetDeviceType() != QS_DEVICE_BIVANE) return false;
        pBivane->AddRef();
        m_pDevice = pBivane;
        m_pCallBack = new (std::nothrow) CQsToolCaptureCB<CQsBivaneResultTool>(this);
        if (m_pCallBack == nullptr) return false;
        QsSafeAddRef(param.pCaptureEngine);
        m_pEngine = param.pCaptureEngine;
        return true;
    }
    /** Releases the last result, then asks the engine for a new one; the engine's status. */
    int _RequestData()
    {
        if (m_pEngine == nullptr || m_pDevice == nullptr) return -79993;
        m_lastResult.Reset(nullptr);
        IQsDetectResult* pNew = nullptr;
        const int nStatus = m_pEngine->RequestData(m_pDevice, nCode, &pNew);
        m_lastResult.Attach(pNew);
        return nStatus;
    }

    IQsBivaneDevice* m_pDevice = nullptr;
    IQsDataCaptureEngine* m_pEngine = nullptr;
    CQsToolCaptureCB<CQsBivaneResultTool>* m_pCallBack = nullptr;

private:
    CQsLockedRef<IQsDetectResult> m_lastResult; ///< the result of the last Detect
    CQsToolSinkSlot m_sink;
};

/**
 * Makes a tool of class TTool and runs its start-up (_Init); false, with
 * *ppTool null and the half-made tool released, when that fails.
 */
template <class TTool, class TInterface>
bool QsCreateBivaneResultTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    auto* pTool = new (std::nothrow) TTool;
    if (pTool == nullptr) return false;
    if (!pTool->_Init(param, pDevice)) {
        pTool->Release();
        return false;
    }
    *ppTool = static_cast<TInterface*>(pTool);
    return true;
}
