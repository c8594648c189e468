// Heartbeat, reconnect and the work statuses of the laser sensor.
#include "device/QsXilinxTessilDevice.h"

#include <arpa/inet.h>

#include <cstring>

#include "core/QsTimeouts.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/QsXilinxEyeUdpUtils.h"
#include "services/QsSwingMotorDevice.h"

namespace {
constexpr unsigned int s_nMsgHeartbeat = 203;
constexpr unsigned int s_nMsgDeviceInfo = 12;
constexpr unsigned int s_nMsgStartStream = 5;
constexpr uint32_t s_nOfflineFailures = 3;
} // namespace

IQsDeviceNotify* CQsXilinxTessilDevice::_QueryNotify()
{
    std::lock_guard<std::mutex> lock(m_mutexNotify);
    QsSafeAddRef(m_pNotify);
    return m_pNotify;
}

void CQsXilinxTessilDevice::_ChangeStatus(EQsDeviceWorkStatus eStatus)
{
    IQsDeviceNotify* pNotify = _QueryNotify();
    if (pNotify == nullptr) return;
    pNotify->OnChangeStatus(this, eStatus);
    pNotify->Release();
}

void CQsXilinxTessilDevice::_ReportWorkStatus(EQsDeviceWorkStatus eStatus)
{
    IQsDeviceNotify* pNotify = _QueryNotify();
    if (pNotify == nullptr) return;
    if (eStatus == QSDX_STATUS_OFFLINE) {
        m_bOnline = false;
        // Reported here: the heartbeat must not report the same loss again, and reports the return.
        m_bLastNotifiedOnline = 0;
    }
    pNotify->OnChangeStatus(this, eStatus);
    pNotify->Release();
}

bool CQsXilinxTessilDevice::CheckOnline()
{
    std::unique_lock<std::recursive_mutex> lock(m_mutexDevice, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    if (m_pExecuter == nullptr) return false;
    const unsigned int nPeriodMs = QsGetTimeouts().nHeartbeatMs.load();
    const double dElapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_tLastHeartbeat).count();
    bool bFailed = false;
    if (m_pHeartbeatSignal != nullptr) {
        const int nState = m_pHeartbeatSignal->WaitSignal(1);
        if (nState == QS_SIGNAL_WAITING) {
            if (dElapsedMs < nPeriodMs) return true;
            bFailed = true;
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Wait Ack Signal TimeOut");
        } else if (nState == QS_SIGNAL_CANCELLED) {
            bFailed = true;
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Cancel Ack Signal");
        } else {
            m_nHeartbeatFailCount = 0;
        }
        QsSafeRelease(&m_pHeartbeatSignal);
    }
    int nSend = 0;
    if (!bFailed) {
        if (dElapsedMs < nPeriodMs) return true;
        m_tLastHeartbeat = std::chrono::steady_clock::now();
        QsSafeRelease(&m_pHeartbeatSignal);
        nSend = m_pExecuter->SetCustomMsg(s_nMsgHeartbeat, nullptr, 0, &m_pHeartbeatSignal);
    }
    bool bResult = true;
    if (nSend == -79996) {
        m_nHeartbeatFailCount = 0;
        m_bOnline = false;
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device Offline");
        bResult = false;
    } else {
        if (bFailed) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Check Failed %d", static_cast<int>(m_nHeartbeatFailCount));
            ++m_nHeartbeatFailCount;
        }
        bResult = m_nHeartbeatFailCount < s_nOfflineFailures;
        if (!bResult) m_bOnline = false;
    }
    const unsigned char bOnline = m_bOnline.load() ? 1 : 0;
    if (bOnline != m_bLastNotifiedOnline) {
        IQsDeviceNotify* pNotify = _QueryNotify();
        if (pNotify != nullptr) {
            pNotify->OnChangeStatus(this, bOnline != 0 ? QSDX_STATUS_ONLINE : QSDX_STATUS_OFFLINE);
            if (bOnline != 0 && m_pSwing != nullptr && (m_pSwing->QueryWarningInfo(nullptr) & 0x2000u) != 0) {
                pNotify->OnChangeStatus(this, QSDX_STATUS_SWING_WARNING);
            }
            pNotify->Release();
        }
        m_bLastNotifiedOnline = bOnline;
    }
    return bResult;
}

int CQsXilinxTessilDevice::Reconnect()
{
    if (m_pExecuter == nullptr) return -1;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (m_pExecuter == nullptr) return -1;
    unsigned char arrIP[4] = {0, 0, 0, 0};
    char szIP[sizeof(m_sDeviceInfo.szEthDeviceIP) + 1] = {};
    std::memcpy(szIP, m_sDeviceInfo.szEthDeviceIP, sizeof(m_sDeviceInfo.szEthDeviceIP));
    in_addr addr{};
    if (inet_pton(AF_INET, szIP, &addr) == 1) std::memcpy(arrIP, &addr.s_addr, 4);
    int nRet = m_pExecuter->ReConnect(arrIP);
    if (nRet != 0) return nRet;
    m_nHeartbeatFailCount = 0;
    m_bOnline = true;
    m_tLastHeartbeat = std::chrono::steady_clock::now();
    QsSafeRelease(&m_pHeartbeatSignal);

    const uint16_t nSub = 4;
    IQsMemBlock* pReply = nullptr;
    nRet = m_pExecuter->GetCustomMsg(s_nMsgDeviceInfo, reinterpret_cast<const unsigned char*>(&nSub), 2, &pReply);
    if (pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (pReply->LockMemory(mem)) {
            SQsDxEyeDeviceInfoEx scratch;
            std::memset(&scratch, 0, sizeof(scratch));
            if (QsXilinxEyeInnerUtils::FillDeviceInfo(mem.pData, mem.nSize, m_sDeviceInfo.byNetCardInfo, scratch)) {
                std::memcpy(m_sDeviceInfo.szVersion, scratch.szVersion, sizeof(m_sDeviceInfo.szVersion));
            }
            pReply->UnLockMemory();
        }
        QsSafeRelease(&pReply);
    }
    uint32_t nStream = 0;
    const int nRead = _ReadU32(0x200018, nStream);
    if (nRead != 0) return nRead;
    nRet = 0;
    // The caller's stream (started and not stopped) decides, not the sensor's state: a sensor
    // that restarted comes back with its stream off, and a stream the caller stopped stays off.
    if (m_bStreamOn.load()) {
        if (nStream == 0) {
            // A restarted sensor counts its frames from 0 again: the ordering of the scan before
            // would take them for frames already delivered.
            SQsXilinxGetLaserData range;
            while (m_queueRequest.Pop(range)) {
            }
            m_order.Reset();
        }
        // The start of BeginGetAutoDetect: a capture mode other than 0 goes with it.
        const uint32_t nModeWord = static_cast<uint32_t>(m_nCaptureMode);
        const bool bModeWord = nModeWord != 0;
        nRet = m_pExecuter->SetCustomMsg(s_nMsgStartStream,
                                         bModeWord ? reinterpret_cast<const unsigned char*>(&nModeWord) : nullptr,
                                         bModeWord ? 4u : 0u, nullptr);
        if (nRet == 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "%s Reconnect: Stream Started Again", m_sDeviceInfo.szDeviceIP);
        } else {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "%s Reconnect: Start Stream Failed %d", m_sDeviceInfo.szDeviceIP, nRet);
            IQsDeviceNotify* pNotify = _QueryNotify();
            if (pNotify != nullptr) {
                int32_t nCode = nRet;
                pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_STREAM_RESTART_FAILED,
                                      reinterpret_cast<unsigned char*>(&nCode), sizeof(nCode));
                pNotify->Release();
            }
        }
    }
    return nRet;
}
