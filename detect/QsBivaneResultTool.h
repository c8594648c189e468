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
#include "detect/QsBivaneDeviceTool.h"

/**
 * The common part of a binocular tool of detect code nCode on the interface
 * TInterface. Single detections go through the capture engine's RequestData
 * and become the tool's current result; automatic detection starts the
 * engine's detection with the tool's callback, whose results go straight to
 * the sink on the binocular capture's worker. The sink is swapped under a
 * lock and held for each delivery, so that it may be changed or released on
 * the caller's thread while a result is delivered.
 */
template <class TInterface, unsigned int nCode>
class CQsBivaneResultTool : public CQsBivaneDeviceTool<TInterface>
{
public:
    int GetDetectType() override { return static_cast<int>(nCode); }
    int EnableAutoDetect(bool bOn) override { return this->_SwitchAutoDetect(bOn, nCode, m_pCallBack); }

protected:
    ~CQsBivaneResultTool() override
    {
        if (m_pCallBack != nullptr) m_pCallBack->Detach();
        this->m_sink.Set(nullptr);
        this->m_lastResult.Reset(nullptr);
        QsSafeRelease(&m_pCallBack);
    }
    /** Keeps the device (a binocular device: false otherwise), the engine and a new callback. */
    bool _InitBase(const SQsCreateDetectParam& param, IQsDevice* pDevice)
    {
        auto* pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice);
        if (pBivane == nullptr || pDevice->GetDeviceType() != QS_DEVICE_BIVANE) return false;
        pDevice->AddRef();
        this->m_pDevice = pDevice;
        this->m_pBivane = pBivane;
        m_pCallBack = new (std::nothrow) CQsToolCaptureCB<CQsBivaneResultTool>(this);
        if (m_pCallBack == nullptr) return false;
        QsSafeAddRef(param.pCaptureEngine);
        this->m_pCaptureEngine = param.pCaptureEngine;
        return true;
    }
    /** Releases the last result, then asks the engine for a new one; the engine's status. */
    int _RequestData() { return CQsBivaneDeviceTool<TInterface>::_RequestData(nCode); }

    CQsToolCaptureCB<CQsBivaneResultTool>* m_pCallBack = nullptr;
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
