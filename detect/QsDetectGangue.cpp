/*
 * Detection runs in the device; this tool sends it commands and collects what it reports. Settings
 * go out through _Send and come back through _Query as raw bytes. Device messages arrive at
 * OnCommandProc on another thread: a begin message opens the callback's gate for laser results,
 * and the object message replaces the stored list and closes the gate. QueryResult copies that
 * list under the mutex HandleCommand uses to write it.
 */
#include "detect/QsDetectGangue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "detect/QsBivaneCommandReceivers.h"
#include "QsLogUtils.h"
#include "detect/QsBivaneCommandCodes.h"

namespace {

constexpr unsigned int c_nGangueMode = 21;
constexpr unsigned int c_nPLCTextSize = 16;

} // namespace

bool CQsDetectGangue::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    auto* pTool = new (std::nothrow) CQsDetectGangue;
    if (pTool == nullptr) return false;
    if (!pTool->_Init(param, pDevice)) {
        // Release ends the half-started tool through the destructor, so _Init can return at any
        // step without undoing its own work.
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

bool CQsDetectGangue::_Init(const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    auto* pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice);
    // A null pDevice is harmless to the cast above, which then gives null. Both tests are needed:
    // the type says what the device is, the cast gives the interface that carries the commands.
    if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_BIVANE || pBivane == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Do not Support This Device");
        return false;
    }
    pDevice->AddRef();
    m_pDevice = pDevice;
    m_pBivane = pBivane;
    // The callback holds a plain pointer back to this tool, which the destructor must cut with
    // Detach.
    m_pCallBack = new (std::nothrow) CQsGangueDataCaptureCallback(this);
    if (m_pCallBack == nullptr) return false;
    m_pCaptureEngine = param.pCaptureEngine;
    QsSafeAddRef(m_pCaptureEngine);
    const int nStatus = m_pBivane->SwitchDetectMode(static_cast<int>(c_nGangueMode), nullptr, 0);
    if (nStatus != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Switch Gangue %d", nStatus);
        return false;
    }
    // Registered last, when the callback exists and the mode switch has succeeded, so a message
    // finds the tool ready.
    QsBivaneCommandReceivers::Register(m_pBivane, this);
    return true;
}

CQsDetectGangue::~CQsDetectGangue()
{
    // Only while still the device's receiver: a gangue tool begun after this one keeps hearing the device.
    QsBivaneCommandReceivers::Unregister(m_pBivane, this);
    // Detach comes before the release because others may still hold the callback; from then on it
    // must not reach this tool.
    if (m_pCallBack != nullptr) m_pCallBack->Detach();
    QsSafeRelease(&m_pCallBack);
}

int CQsDetectGangue::_Send(int nCode, const void* pPayload, unsigned int nSize)
{
    if (m_pBivane == nullptr) return -79993;
    return m_pBivane->SendCommand(nCode, pPayload, nSize, true, -1);
}

int CQsDetectGangue::_Query(int nCode, const void* pPayload, unsigned int nSize, std::vector<unsigned char>& vecReply)
{
    if (m_pBivane == nullptr) return -79993;
    // Zeroed on each query, so bytes the device does not fill read as 0. QueryCommand is given no
    // buffer length, so s_nReplySize must cover the longest reply of any code sent this way.
    vecReply.assign(s_nReplySize, 0);
    return m_pBivane->QueryCommand(nCode, pPayload, nSize, vecReply.data());
}

int CQsDetectGangue::SetDetectParam(const SQsDetectGangueParam& param)
{
    // The struct goes out byte for byte, so its layout is the command's format: a changed field
    // changes what the device receives.
    return _Send(QsBivaneCmd::c_nSetParam, &param, sizeof(param));
}

int CQsDetectGangue::GetDetectParam(SQsDetectGangueParam& param)
{
    std::vector<unsigned char> vecReply;
    const int nStatus = _Query(QsBivaneCmd::c_nGetParam, nullptr, 0, vecReply);
    // On failure param keeps the caller's values; the other getters treat their outputs the same
    // way.
    if (nStatus == 0) std::memcpy(&param, vecReply.data(), sizeof(param));
    return nStatus;
}

int CQsDetectGangue::Calibration()
{
    return _Send(QsBivaneCmd::c_nCalibrate, nullptr, 0);
}

bool CQsDetectGangue::IsCalibration()
{
    std::vector<unsigned char> vecReply;
    // A failed query also gives false, so false does not prove that the device is uncalibrated.
    return _Query(QsBivaneCmd::c_nIsCalibrated, nullptr, 0, vecReply) == 0 && vecReply[0] != 0;
}

int CQsDetectGangue::SetPLCNetwork(char* pszText)
{
    if (pszText == nullptr) return -79993;
    // The text up to its NUL, 16 bytes at most, in a zeroed payload: nothing past the caller's text is read.
    unsigned char byPayload[c_nPLCTextSize] = {};
    std::memcpy(byPayload, pszText, strnlen(pszText, c_nPLCTextSize));
    return _Send(QsBivaneCmd::c_nSetPLC, byPayload, sizeof(byPayload));
}

int CQsDetectGangue::GetPLCNetwork(char* pszText)
{
    if (pszText == nullptr) return -79993;
    std::vector<unsigned char> vecReply;
    // The caller's 16 bytes are sent along with the query before they are overwritten, so the
    // buffer must be readable at that size as well as writable.
    const int nStatus = _Query(QsBivaneCmd::c_nGetPLC, pszText, c_nPLCTextSize, vecReply);
    if (nStatus == 0) {
        std::snprintf(pszText, c_nPLCTextSize, "%d.%d.%d.%d", vecReply[0], vecReply[1], vecReply[2], vecReply[3]);
    }
    return nStatus;
}

int CQsDetectGangue::SetPointInterval(int nInterval)
{
    // A fixed 32-bit copy keeps the payload at four bytes whatever the size of int.
    const int32_t nValue = nInterval;
    return _Send(QsBivaneCmd::c_nSetInterval, &nValue, sizeof(nValue));
}

int CQsDetectGangue::GetPointInterval(int& nInterval)
{
    std::vector<unsigned char> vecReply;
    const int nStatus = _Query(QsBivaneCmd::c_nGetInterval, nullptr, 0, vecReply);
    if (nStatus == 0) {
        int32_t nValue = 0;
        std::memcpy(&nValue, vecReply.data(), sizeof(nValue));
        nInterval = nValue;
    }
    return nStatus;
}

int CQsDetectGangue::SetConveyorBeltSpeed(double dSpeed)
{
    return _Send(QsBivaneCmd::c_nSetSpeed, &dSpeed, sizeof(dSpeed));
}

int CQsDetectGangue::GetConveyorBeltSpeed(double& dSpeed)
{
    std::vector<unsigned char> vecReply;
    const int nStatus = _Query(QsBivaneCmd::c_nGetSpeed, nullptr, 0, vecReply);
    if (nStatus == 0) std::memcpy(&dSpeed, vecReply.data(), sizeof(dSpeed));
    return nStatus;
}

int CQsDetectGangue::EnableFilterBaseHeight(unsigned char byOn)
{
    // Only the value 1 switches the filter on; 2 or 255 sends 0, like 0 itself.
    const int32_t nValue = byOn == 1 ? 1 : 0;
    return _Send(QsBivaneCmd::c_nSetFilter, &nValue, sizeof(nValue));
}

int CQsDetectGangue::IsEnableFilterBaseHeight(unsigned char& byOn)
{
    std::vector<unsigned char> vecReply;
    const int nStatus = _Query(QsBivaneCmd::c_nGetFilter, nullptr, 0, vecReply);
    if (nStatus == 0) byOn = vecReply[0];
    return nStatus;
}

int CQsDetectGangue::Detect()
{
    return _RequestData(c_nGangueMode);
}

int CQsDetectGangue::EnableAutoDetect(bool bOn)
{
    return _SwitchAutoDetect(bOn, c_nGangueMode, m_pCallBack);
}

int CQsDetectGangue::QueryResult(std::vector<SQsGangueObjectResult>& vecObjects)
{
    // The message thread may be replacing the list; the lock makes the copy one whole stream's
    // objects, never a mixture.
    std::lock_guard<std::mutex> lock(m_mutexObjects);
    vecObjects = m_vecObjects;
    return 0;
}

void CQsDetectGangue::OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength)
{
    // The receiver interface returns nothing, so the status is dropped here; callers that need it
    // use HandleCommand directly.
    HandleCommand(nCode, pData, nLength);
}

int CQsDetectGangue::HandleCommand(int nCode, const unsigned char* pData, unsigned int nLength)
{
    if (nCode == QsBivaneCmd::c_nMsgStreamBegin) {
        // Opens the gate for laser results until the object message closes it. The answer is still
        // -1, as 0 is kept for the object list.
        if (m_pCallBack != nullptr) m_pCallBack->EnableOutputStream(true);
        return -1;
    }
    if (nCode != QsBivaneCmd::c_nMsgStreamObjects) return -1;
    int32_t nCount = 0;
    // A missing or too short message leaves the count at 0, which empties the stored list.
    if (pData != nullptr && nLength >= sizeof(nCount)) std::memcpy(&nCount, pData, sizeof(nCount));
    {
        std::lock_guard<std::mutex> lock(m_mutexObjects);
        m_vecObjects.clear();
        // A positive count proves that at least four bytes came, so the subtraction below cannot
        // wrap. Zero or a negative count leaves the list empty.
        if (nCount > 0) {
            // The count sizes the list only as far as the records are there.
            const size_t nHeld = (nLength - sizeof(nCount)) / s_nObjectSize;
            // With 604 bytes and 5 objects announced, (604 - 4) / 200 gives 3 records held, so 3
            // are taken and the shortfall is logged.
            const size_t nTake = std::min(static_cast<size_t>(nCount), nHeld);
            if (nTake < static_cast<size_t>(nCount)) {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "Gangue objects: %d announced, %u sent", nCount,
                                     static_cast<unsigned int>(nTake));
            }
            m_vecObjects.resize(nTake);
            // Copied in one piece, which needs SQsGangueObjectResult to be exactly s_nObjectSize
            // bytes and plainly copyable.
            if (nTake > 0) std::memcpy(m_vecObjects.data(), pData + sizeof(nCount), nTake * s_nObjectSize);
        }
    }
    // The gate closes after the new list is in place, so whoever sees this stream end through
    // IsOutputStream can already query its objects.
    if (m_pCallBack != nullptr) m_pCallBack->EnableOutputStream(false);
    return 0;
}

bool QsCreateDetectGangue(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectGangue::CreateInstance(param, pDevice, ppTool);
}
