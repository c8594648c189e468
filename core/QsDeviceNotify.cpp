/*
 * Turns a device's status changes and data notices into calls on the callback given at
 * construction. Each constructor fills one callback form and leaves the other null, so the null
 * tests in both methods pick the form and also let a null callback pass without a call.
 */
#include "core/QsDeviceNotify.h"

CQsDeviceNotify::CQsDeviceNotify(QsDxDeviceStatusCallBack pfnCallBack, void* pUser)
    : m_pfnCallBack(pfnCallBack), m_pUser(pUser)
{
}

CQsDeviceNotify::CQsDeviceNotify(QsDxDeviceStatusCallBackEx pfnCallBackEx, void* pUser)
    : m_pfnCallBackEx(pfnCallBackEx), m_pUser(pUser)
{
}

void CQsDeviceNotify::OnChangeStatus(IQsDevice* pDevice, EQsDeviceWorkStatus eStatus)
{
    (void)pDevice;
    if (m_pfnCallBack != nullptr) m_pfnCallBack(eStatus, m_pUser);
    if (m_pfnCallBackEx != nullptr) m_pfnCallBackEx(eStatus, nullptr, 0, m_pUser);
}

void CQsDeviceNotify::OnNotifyData(EQsDeviceNotify eKind, unsigned char* pData, unsigned int nSize)
{
    if (eKind == QS_NOTIFY_STREAM_RESTART_FAILED) {
        // A status for both forms; the extended one also gets the sensor's code.
        if (m_pfnCallBack != nullptr) m_pfnCallBack(QSDX_STATUS_STREAM_RESTART_FAILED, m_pUser);
        if (m_pfnCallBackEx != nullptr) m_pfnCallBackEx(QSDX_STATUS_STREAM_RESTART_FAILED, pData, nSize, m_pUser);
        return;
    }
    // From here on a plain callback gets nothing, since it takes only a status and the user
    // pointer and could not carry the data.
    if (m_pfnCallBackEx == nullptr) return;
    switch (eKind) {
    case QS_NOTIFY_DATA_100:
        m_pfnCallBackEx(QSDX_STATUS_DATA_100, pData, nSize, m_pUser);
        break;
    case QS_NOTIFY_FILE:
        m_pfnCallBackEx(QSDX_STATUS_FILE_DATA, pData, nSize, m_pUser);
        break;
    default:
        break;
    }
}
