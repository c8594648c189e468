/*
 * Runs a counting tool whose work is split between two helpers: the capture engine delivers laser
 * lines through a callback, and the algorithm object sends settings to the device and fetches the
 * count. Settings reach the device at different times: distance and mark size at once, the speed
 * at the next start, the direction with each fetch. Lines travel from the engine to
 * OnCaptureResultData, get a running x offset there and go on to the sink. Speed and direction
 * feed that offset as well.
 */
#include "detect/QsDetectRebar.h"

#include <cmath>
#include <new>

#include "detect/QsDetectLaserResult.h"
#include "QsLogUtils.h"
#include "detect/QsBivaneCommandCodes.h"

namespace {

constexpr unsigned int c_nCountTimeOutMs = 5000;
/** The capture engine's code of the counting run (the label tool counts with it too). */
constexpr unsigned int c_nRunCode = 17;

/** The tool whose delivery runs on this thread now. */
thread_local const CQsDetectRebar* t_pDelivering = nullptr;

} // namespace

bool CQsDetectRebar::CreateInstance(int nCode, const SQsCreateDetectParam& param, IQsDevice* pDevice,
                                    IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    if (pDevice == nullptr) return false;
    auto* pTool = new (std::nothrow) CQsDetectRebar;
    if (pTool == nullptr) return false;
    // _Init may fail halfway with references already taken; Release then lets the destructor clean
    // up what exists.
    if (!pTool->_Init(param, nCode, pDevice)) {
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

bool CQsDetectRebar::_Init(const SQsCreateDetectParam& param, int nCode, IQsDevice* pDevice)
{
    pDevice->AddRef();
    m_pDevice = pDevice;
    m_pCaptureEngine = param.pCaptureEngine;
    QsSafeAddRef(m_pCaptureEngine);
    m_pCallBack = new (std::nothrow) CQsRebarDataCaptureCallback(this);
    // Null for a device that is not binocular. The tool is still created, but its device settings
    // and an automatic start then fail with -79993.
    m_pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice);
    m_pAlgo = new (std::nothrow) CQsDetectRebarBivaneAlgo(m_pBivane, nCode);
    if (m_pCallBack == nullptr || m_pAlgo == nullptr) return false;
    m_pAlgo->SetCounterTimeOut(c_nCountTimeOutMs);
    return m_pCaptureEngine != nullptr;
}

CQsDetectRebar::~CQsDetectRebar()
{
    // A capture that still runs (the tool may be ended while detecting) must not reach this tool any more.
    if (m_pCallBack != nullptr) m_pCallBack->Detach();
    QsSafeRelease(&m_pAlgo);
    QsSafeRelease(&m_pCallBack);
}

int CQsDetectRebar::Detect()
{
    return _RequestData(0);
}

// Asking for the state that already holds returns 0 without touching the device. A start sends the
// stored speed first and is given up if the device refuses it.
int CQsDetectRebar::EnableAutoDetect(bool bOn)
{
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    if (bOn == IsAutoDetecting()) return 0;
    int nStatus = 0;
    if (bOn) {
        nStatus = m_pAlgo->SetRunSpeedValue(m_dRunSpeed.load());
        if (nStatus != 0) return nStatus;
        // No line is delivered before the start: the scan offset is this thread's until then.
        m_afterProc.m_dXOffsetStep = 0.0;
        m_afterProc.m_dXOffset = 0.0;
        // A negative stamp marks that no line has arrived yet, so the first one gets no step.
        m_nLastTimeStamp = -1;
        nStatus = m_pCaptureEngine->StartDetect(m_pDevice, c_nRunCode, m_pCallBack, nullptr);
        QsLogUtils::PrintLog(QS_LOG_INFO, "StartAutoDetect %d", nStatus);
    } else {
        nStatus = m_pCaptureEngine->StopDetect(m_pDevice);
        QsLogUtils::PrintLog(QS_LOG_INFO, "StopAutoDetect %d", nStatus);
    }
    return nStatus;
}

int CQsDetectRebar::SetLaserInterval(int nInterval)
{
    m_nLaserInterval = nInterval;
    return 0;
}

// Stores the value without sending it. The device gets it at the next start, while the offset of
// arriving lines uses it from the next line on.
int CQsDetectRebar::SetRunSpeedValue(double dSpeed)
{
    m_dRunSpeed = dSpeed;
    return 0;
}

int CQsDetectRebar::SetDirection(EQsObjRunDirect eDirection)
{
    m_nDirection = static_cast<int>(eDirection);
    return 0;
}

int CQsDetectRebar::SetDetectDistance(unsigned int nFront, unsigned int nBack)
{
    return m_pAlgo->SetDetectDistance(nFront, nBack);
}

int CQsDetectRebar::SetDetectMarkSize(SQsDxSize size)
{
    return m_pAlgo->SetDetectMarkSize(size);
}

int CQsDetectRebar::GetRebarResult(IQsDetectRebarResult** ppResult)
{
    return m_pAlgo->GetResult(m_nDirection.load(), ppResult);
}

int CQsDetectRebar::EnableResultImage(unsigned char byFlag)
{
    if (m_pBivane == nullptr) return -80000;
    const int32_t nValue = byFlag == 1 ? 1 : 0;
    return m_pBivane->SendCommand(QsBivaneCmd::c_nResultImage, &nValue, sizeof(nValue), true, -1);
}

bool CQsDetectRebar::IsInDelivery()
{
    return t_pDelivering == this;
}

void CQsDetectRebar::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    (void)pSource;
    if (pResult == nullptr) return;
    IQsEyeDeviceSink* pSink = m_sink.Query();
    // Without a sink the stamp is not advanced, so the next line that is delivered makes up for
    // the whole gap.
    if (pSink == nullptr) return;
    if (auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult)) {
        const int64_t nStamp = pLaser->GetTimeStamp();
        if (m_nLastTimeStamp >= 0) {
            // The sign of the step comes from the direction alone; a negative speed has no effect
            // of its own. Stamps 20000 apart at speed 50 give 20000 x 50 x 0.000001 = 1.0, or -1.0
            // for a nonzero direction.
            double dSpeed = std::fabs(m_dRunSpeed.load());
            if (m_nDirection.load() != 0) dSpeed = -dSpeed;
            const double dStep = static_cast<double>(nStamp - m_nLastTimeStamp) * dSpeed * 0.000001;
            m_afterProc.m_dXOffsetStep = dStep;
            m_afterProc.m_dXOffset += dStep;
        }
        m_nLastTimeStamp = nStamp;
        pLaser->ProcessResult(m_afterProc);
    }
    // Saved and restored because a sink may cause another delivery on this thread. While tool B
    // delivers inside tool A, IsInDelivery is true for B alone, and for A again afterwards.
    const CQsDetectRebar* pOuter = t_pDelivering;
    t_pDelivering = this;
    pSink->OutputResult(pResult);
    t_pDelivering = pOuter;
    pSink->Release();
}

bool QsCreateDetectRebar(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectRebar::CreateInstance(17, param, pDevice, ppTool);
}

// The 20 is passed down to the algorithm's constructor, which switches the device's mode with it;
// the tool itself does not store it.
bool QsCreateDetectLabel(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectRebar::CreateInstance(20, param, pDevice, ppTool);
}
