// Receive path of the laser sensor: pushed frames by type, frame ordering, lost-frame requests, files.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "device/QsXilinxPushTypes.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/frame/QsLaserFramePayload.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsTestDataNotify.h"
#include "services/QsTestFactory.h"

namespace {

constexpr unsigned int s_nMsgRefetchLaser = 209;

/** The u32 at nOffset of the payload, when the payload holds it. */
bool QsPayloadU32(const SQsEthernetProtocolData& data, uint32_t nOffset, uint32_t& nValue)
{
    if (data.pPayload == nullptr || data.nPayloadLen < 4 || nOffset > data.nPayloadLen - 4) return false;
    std::memcpy(&nValue, data.pPayload + nOffset, 4);
    return true;
}

bool QsPayloadU16(const SQsEthernetProtocolData& data, uint32_t nOffset, uint16_t& nValue)
{
    if (data.pPayload == nullptr || data.nPayloadLen < 2 || nOffset > data.nPayloadLen - 2) return false;
    std::memcpy(&nValue, data.pPayload + nOffset, 2);
    return true;
}

double QsElapsedMs(const std::chrono::steady_clock::time_point& tFrom)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tFrom).count();
}

} // namespace

uint32_t CQsXilinxTessilDevice::_ParseFrameId(IQsMemBlock* pBlock)
{
    if (pBlock == nullptr) return 0;
    const int nPos = QsLaserFramePayload::GetSubHeaderPos(m_nProjectType, m_nFrameHeaderLen, m_nLaserHeaderLen);
    uint32_t nId = 0;
    IQsMemBlock::SQsLockMemory mem;
    if (!pBlock->LockMemory(mem)) return 0;
    if (nPos >= 0 && mem.pData != nullptr && mem.nSize >= 4 && static_cast<uint32_t>(nPos) <= mem.nSize - 4) {
        std::memcpy(&nId, mem.pData + nPos, 4);
    }
    pBlock->UnLockMemory();
    if (m_nFrameIndexFormat != 0) nId &= 0xFFFFu;
    return nId;
}

void CQsXilinxTessilDevice::_QueuePush(int nType, IQsMemBlock* pBlock, const char* pszLoseText, bool bWaitForRoom)
{
    SQsXilinxPushDataEle ele;
    ele.nPushType = nType;
    ele.pBlock = pBlock;
    pBlock->AddRef();
    // Tried first, waited for only when the queue is full: a block per frame takes the
    // queue's lock once instead of once more for each look at its count.
    bool bQueued = m_queuePush.Push(ele);
    if (bWaitForRoom) {
        if (bQueued) {
            if (m_bPushOverrun) _WaitForPushRoom(true); // only looks whether the overrun is over
        } else {
            _WaitForPushRoom(true);
            bQueued = m_queuePush.Push(ele);
        }
    }
    if (!bQueued) {
        _CountPushDrops(1, pszLoseText);
        QsSafeRelease(&ele.pBlock);
        return;
    }
    m_wakeProcess.Notify();
}

void CQsXilinxTessilDevice::_CountPushDrops(uint64_t nCount, const char* pszLoseText)
{
    const uint64_t nBefore = m_nPushDropCount.fetch_add(nCount);
    // The first loss and every 1,000th are logged.
    if (nBefore == 0 || nBefore / 1000 != (nBefore + nCount) / 1000) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "%s", pszLoseText);
    }
}

bool CQsXilinxTessilDevice::_IsReplyAwaited()
{
    CQsXilinxDeviceTCPTransfer* pTransfer = m_pExecuter != nullptr ? m_pExecuter->GetTransfer() : nullptr;
    return pTransfer != nullptr && pTransfer->IsAwaitingReply();
}

void CQsXilinxTessilDevice::_WaitForPushRoom(bool bOncePerOverrun)
{
    // A consumer that stalls a moment would otherwise lose blocks at a hiccup
    // although it keeps up on average. Holding the receive thread back a moment
    // lets TCP hold the sensor back instead. Replies and heartbeat answers come
    // on the same link behind the pushed frames, so no wait is paid while the
    // channel waits for one: the frames are read past it until it has come.
    //
    // bOncePerOverrun (blocks queued as they come): the wait is paid once per
    // overrun. A consumer that stays behind loses blocks, counted and logged,
    // and is waited for again only once it has worked the queue down to half.
    // Otherwise (frames in order of a swing scan, which go to the frame cache
    // when there is no room) each full queue is waited for, until a wait runs
    // out: then none until the queue had room again.
    const unsigned int nMax = m_queuePush.GetMaxCount();
    const unsigned int nCount = m_queuePush.GetCount();
    if (bOncePerOverrun) {
        if (m_bPushOverrun) {
            if (nCount > nMax / 2) return;
            m_bPushOverrun = false;
        }
        if (nCount < nMax) return;
    } else {
        if (nCount < nMax) {
            m_bPushOverrun = false;
            return;
        }
        if (m_bPushOverrun) return;
    }
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(QsGetTimeouts().nPushRoomWaitMs.load());
    m_bRoomWanted = true;
    bool bWaited = false;
    bool bTimedOut = false;
    while (m_queuePush.GetCount() >= nMax && m_bStreamOn.load() && !m_pIdleEvent->IsSet() &&
           m_pDataCallBack.load() != nullptr && !_IsReplyAwaited()) {
        if (std::chrono::steady_clock::now() >= tEnd) {
            bTimedOut = true;
            break;
        }
        bWaited = true;
        // In steps of 1 ms: a request sent meanwhile ends the wait.
        m_wakeRoom.Wait(1);
    }
    m_bRoomWanted = false;
    m_bPushOverrun = bOncePerOverrun ? bWaited : bTimedOut;
}

bool CQsXilinxTessilDevice::_IsOrderingActive()
{
    return _IsEnableSwingMotor() && m_pSwing->GetScanMode() == keSwingMotorScanMode_1 &&
           m_eWorkMode == QS_EYE_WORK_LASER;
}

int CQsXilinxTessilDevice::OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock)
{
    if (!m_bRecvEnable.load()) return -1;
    if (data.nOperaType != QS_ETH_OPERA_PUSH) return 0;
    if (data.nCommand == QsXilinxEyeInnerUtils::QS_EYE_CMD_LASER_BLOCK) {
        if (!m_bStreamOn.load() || pBlock == nullptr) return -1;
        if (_IsOrderingActive()) {
            // Only a full push queue holds the link back, and only as _WaitForPushRoom says:
            // the frames that fill a gap and the replies of the request worker come on it
            // too, but a consumer behind the link would otherwise fill the frame cache with
            // frames that are in order.
            _WaitForPushRoom(false);
            m_order.PaceWhileFilling();
            pBlock->AddRef();
            m_order.PushLaserData(pBlock);
            m_order.PushCacheLaserData();
        } else {
            _QueuePush(-1, pBlock, "Lose Laser Block", true);
        }
        return 0;
    }
    if (data.nCommand != QsXilinxEyeInnerUtils::QS_EYE_CMD_TYPED_PUSH) return 0;
    uint32_t nType = 0;
    // A typed push too short for its type word carries nothing to act on.
    if (!QsPayloadU32(data, 0, nType)) return 0;
    const SQsXilinxQueuedPushRule* pRule = QsFindQueuedPushRule(nType);
    if (pRule != nullptr) {
        if (pRule->bStreamOnly && !m_bStreamOn.load()) return -1;
        // Divided-rebar lines are laser lines, and the logistics stream's results, lines and maps belong with its
        // laser frames: a full queue holds the receive thread back for them as for laser frames.
        const bool bWaitForRoom = nType == keXilinxPushDataType_DivRebar ||
                                  nType == keXilinxPushDataType_LogisticsResult ||
                                  nType == keXilinxPushDataType_LogisticsObjInfo ||
                                  nType == keXilinxPushDataType_LogisticsLaser;
        if (pBlock != nullptr) _QueuePush(static_cast<int>(nType), pBlock, pRule->pszLoseText, bWaitForRoom);
    } else {
        _OnTypedPush(data, pBlock, nType);
    }
    m_nLastPushType = nType;
    return 0;
}

void CQsXilinxTessilDevice::_OnTypedPush(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock, uint32_t nType)
{
    switch (nType) {
    case keXilinxPushDataType_Statistics: _OnStatistics(data); break;
    case keXilinxPushDataType_DebugText: _OnDebugText(pBlock); break;
    case keXilinxPushDataType_UserData: {
        IQsDeviceNotify* pNotify = _QueryNotify();
        if (pNotify != nullptr) {
            pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_DATA_100, const_cast<unsigned char*>(data.pPayload) + 4,
                                  data.nPayloadLen - 4);
            pNotify->Release();
        }
        break;
    }
    case keXilinxPushDataType_TransFile: _OnTransFile(data); break;
    case keXilinxPushDataType_SwingTimeOut: _OnSwingTimeOut(data); break;
    case keXilinxPushDataType_ErrorInfo: {
        uint32_t nError = 0;
        QsPayloadU32(data, 4, nError);
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Check Error Info 0x%4x", nError);
        _ChangeStatus(QSDX_STATUS_SENSOR_ERROR);
        break;
    }
    case keXilinxPushDataType_DeviceEvent: _ChangeStatus(QSDX_STATUS_PUSH_10004); break;
    case keXilinxPushDataType_UserDataEx: {
        IQsDeviceNotify* pNotify = _QueryNotify();
        IQsMemBlock::SQsLockMemory mem;
        if (pNotify != nullptr && pBlock != nullptr && pBlock->LockMemory(mem)) {
            pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_PUSH_10006, mem.pData, mem.nSize);
            pBlock->UnLockMemory();
        }
        QsSafeRelease(&pNotify);
        break;
    }
    case keXilinxPushDataType_LogisticsTime:
        if (data.nPayloadLen > 19) {
            double dFirst = 0.0;
            double dSecond = 0.0;
            std::memcpy(&dFirst, data.pPayload + 4, 8);
            std::memcpy(&dSecond, data.pPayload + 12, 8);
            QsLogUtils::PrintLog(QS_LOG_INFO, "Logistics Time %.2lf ms Output Time %.2lf ms", dFirst * 1000.0,
                                 dSecond * 1000.0);
        }
        break;
    case keXilinxPushDataType_DeviceEvent2: _ChangeStatus(QSDX_STATUS_PUSH_10008); break;
    case keXilinxPushDataType_StartStreamError:
        if (data.nPayloadLen > 19) {
            uint32_t nSignal = 0;
            QsPayloadU32(data, 4, nSignal);
            QsLogUtils::PrintLog(QS_LOG_INFO, "Start Stream Error Signal %d", static_cast<int>(nSignal));
        }
        break;
    case keXilinxPushDataType_ReopenSensor:
        QsLogUtils::PrintLog(QS_LOG_INFO, "%s Reopen Sensor!", m_sDeviceInfo.szDeviceIP);
        break;
    case keXilinxPushDataType_NewClient:
        _ChangeStatus(QSDX_STATUS_OTHER_CLIENT);
        QsLogUtils::PrintLog(QS_LOG_INFO, "New Client Connected");
        break;
    default: break;
    }
}

IQsTestDataNotify* CQsXilinxTessilDevice::_QueryTestDataNotify()
{
    IQsTestFactory* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
    IQsTestDataNotify* pNotify = nullptr;
    if (pFactory == nullptr || !pFactory->QueryNofity(&pNotify)) return nullptr;
    return pNotify;
}

bool CQsXilinxTessilDevice::FormatStatistics(const unsigned char* pPayload, unsigned int nLength, char* pszText,
                                             unsigned int nSize)
{
    static const uint32_t s_arrOffsets[29] = {24, 28, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84,
                                              88, 92, 96, 100, 104, 108, 112, 116, 120, 124, 136, 132, 136, 140};
    if (pPayload == nullptr || pszText == nullptr || nSize == 0 || nLength < 144) return false;
    int v[29];
    for (int i = 0; i < 29; ++i) std::memcpy(&v[i], pPayload + s_arrOffsets[i], 4);
    _qssprintf(pszText, nSize,
               "SS FPS %d %d Rotate FPS %d %d Triple DMA %d LineDispath %d LinePD %d %d PkInfo %d %d %d %d %d %d "
               "RgnMacro %d %d Coe %d %d Calib %d %d RefPlane %d LrtGen %d CoeRdDma %d %dRotate90FullCnt %d %d "
               "Rotate90RsltFullCnt %d %d Unit3DFull %d",
               v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15],
               v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24], v[25], v[26], v[27], v[28]);
    return true;
}

void CQsXilinxTessilDevice::_OnStatistics(const SQsEthernetProtocolData& data)
{
    IQsTestDataNotify* pNotify = _QueryTestDataNotify();
    if (pNotify == nullptr) return;
    char szText[256];
    // A statistics push shorter than its 144 bytes carries no statistics.
    if (FormatStatistics(data.pPayload, data.nPayloadLen, szText, sizeof(szText))) {
        pNotify->OnDeviceMessage(static_cast<IQsOrdaneDevice*>(this), 1, szText,
                                 static_cast<unsigned int>(std::strlen(szText)));
    }
    pNotify->Release();
}

void CQsXilinxTessilDevice::_OnDebugText(IQsMemBlock* pBlock)
{
    IQsTestDataNotify* pNotify = _QueryTestDataNotify();
    if (pNotify == nullptr) return;
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock != nullptr && pBlock->LockMemory(mem)) {
        if (mem.pData != nullptr && mem.nSize > 4) {
            pNotify->OnDeviceMessage(static_cast<IQsOrdaneDevice*>(this), 1, mem.pData + 4, mem.nSize - 4);
        }
        pBlock->UnLockMemory();
    }
    pNotify->Release();
}

void CQsXilinxTessilDevice::_OnSwingTimeOut(const SQsEthernetProtocolData& data)
{
    const bool bRepeated = m_nLastPushType == keXilinxPushDataType_SwingTimeOut;
    bool bFinished = false;
    if (_IsEnableSwingMotor() && m_bStreamOn.load() && m_eWorkMode == QS_EYE_WORK_LASER &&
        m_pSwing->GetScanMode() == keSwingMotorScanMode_1) {
        if (!bRepeated) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "%s receive keXilinxPushDataType_SwingTimeOut", m_sDeviceInfo.szDeviceIP);
        }
        m_order.PushCacheLaserData();
        bFinished = m_order.IsCacheEmpty() && m_queueRequest.IsEmpty();
    }
    uint16_t nCommand = 0;
    uint16_t nEncoder = 0;
    if (data.nPayloadLen == 8) {
        QsPayloadU16(data, 4, nEncoder);
        if (!bRepeated) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "%s Swing No Respond Encode %04x", m_sDeviceInfo.szDeviceIP, nEncoder);
        }
    } else if (data.nPayloadLen == 12) {
        QsPayloadU16(data, 4, nEncoder);
        QsPayloadU16(data, 8, nCommand);
        if (!bRepeated) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "%s Swing No Respond Encode %04x Command %04x", m_sDeviceInfo.szDeviceIP,
                                 nEncoder, nCommand);
        }
    } else if (!bRepeated) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s Swing No Respond", m_sDeviceInfo.szDeviceIP);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexStopSignal);
        const bool bFire = bFinished && m_pStopSignal != nullptr && (nCommand != 1 || m_bSwingDebug == 0);
        if (bFire) m_pStopSignal->SetSignal();
    }
    _ChangeStatus(nCommand == 1 ? QSDX_STATUS_SWING_CMD_TIMEOUT : QSDX_STATUS_SWING_END_TIMEOUT);
}

void CQsXilinxTessilDevice::_OnTransFile(const SQsEthernetProtocolData& data)
{
    uint32_t nPhase = 0;
    if (!QsPayloadU32(data, 4, nPhase)) return;
    if (nPhase == 1) {
        uint32_t nTotal = 0;
        if (!QsPayloadU32(data, 8, nTotal)) return;
        QsSafeRelease(&m_pFileBlock);
        m_nFileTotal = nTotal;
        m_nFileReceived = 0;
        if (nTotal != 0) {
            if (m_pBlockPool != nullptr) m_pBlockPool->QueryBlock(nTotal, &m_pFileBlock);
        } else {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Trans Data Size: 0");
        }
    } else if (nPhase == 2) {
        uint32_t nOffset = 0;
        uint32_t nLength = 0;
        if (!QsPayloadU32(data, 8, nOffset) || !QsPayloadU32(data, 12, nLength)) return;
        if (nOffset != m_nFileReceived || static_cast<uint64_t>(data.nPayloadLen) != uint64_t(nLength) + 16u ||
            uint64_t(m_nFileReceived) + nLength > m_nFileTotal) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Trans Data Failed!");
            return;
        }
        if (nLength != 0 && m_pFileBlock != nullptr) {
            IQsMemBlock::SQsLockMemory mem;
            if (m_pFileBlock->LockMemory(mem)) {
                if (uint64_t(mem.nSize) < uint64_t(nOffset) + nLength) {
                    QsLogUtils::PrintLog(QS_LOG_INFO, "MemBlock Copy Data Error");
                } else {
                    std::memcpy(mem.pData + nOffset, data.pPayload + 16, nLength);
                }
                m_pFileBlock->UnLockMemory();
            }
        }
        m_nFileReceived += nLength;
    } else if (nPhase == 3) {
        if (m_nFileReceived != m_nFileTotal) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Trans Data End Failed!");
            return;
        }
        IQsDeviceNotify* pNotify = _QueryNotify();
        IQsMemBlock::SQsLockMemory mem;
        if (m_nFileTotal != 0 && pNotify != nullptr && m_pFileBlock != nullptr && m_pFileBlock->LockMemory(mem)) {
            // The pool's block may be larger than the file: hand on the announced length.
            pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_FILE, mem.pData,
                                  mem.nSize < m_nFileTotal ? mem.nSize : m_nFileTotal);
            m_pFileBlock->UnLockMemory();
        }
        QsSafeRelease(&pNotify);
    }
}

int CQsXilinxTessilDevice::_GetLaserDataFromFrameId(const SQsXilinxGetLaserData& range, uint32_t nTag)
{
    CQsXilinxDeviceTCPTransfer* pTransfer = m_pExecuter != nullptr ? m_pExecuter->GetTransfer() : nullptr;
    if (pTransfer == nullptr) return -79988;
    const uint32_t arrPayload[2] = {range.nFirst, range.nLast};
    // Not waited for here: at the link's full rate a gap opens every few milliseconds while
    // each reply comes behind the frames the sensor pushed before it, so the ranges go out
    // one after another and their replies come back to _OnLaserDataOutcomes.
    return pTransfer->SendNoWait(s_nMsgRefetchLaser, reinterpret_cast<const unsigned char*>(arrPayload),
                                 sizeof(arrPayload), QsGetTimeouts().nReRequestWaitMs.load(), nTag);
}

void CQsXilinxTessilDevice::_OnLaserDataReply(IQsMemBlock* pReply, uint32_t nScan)
{
    IQsMemBlock::SQsLockMemory mem;
    if (pReply == nullptr || !pReply->LockMemory(mem)) return;
    // Whole u32 entries only: a trailing partial word is not an index.
    const size_t nCount = mem.pData != nullptr ? mem.nSize / 4u : 0u;
    std::vector<uint32_t> vecLost(nCount);
    if (nCount != 0) std::memcpy(vecLost.data(), mem.pData, nCount * 4u);
    m_order.MarkLost(vecLost.data(), vecLost.size(), nScan);
    pReply->UnLockMemory();
}

bool CQsXilinxTessilDevice::_OnLaserDataFailed(CQsLaserReRequests& requests, CQsLaserReRequests::SQsEntry entry,
                                               int nStatus)
{
    ++entry.nTries;
    if (entry.nTries < QsGetTimeouts().nReRequestTries.load()) {
        requests.Retry(entry);
        return false;
    }
    // A link that goes away mid-scan fails every range at once: the first and every thousandth are logged.
    const uint64_t nFailed = requests.CountGivenUp();
    if (nFailed == 1 || nFailed % 1000 == 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s re-request of frames %u to %u failed %d after %u tries (%llu ranges)",
                             m_sDeviceInfo.szDeviceIP, entry.range.nFirst, entry.range.nLast, nStatus, entry.nTries,
                             static_cast<unsigned long long>(nFailed));
    }
    m_order.GiveUp(entry.range, entry.nScan);
    return true;
}

bool CQsXilinxTessilDevice::_OnLaserDataOutcomes(CQsLaserReRequests& requests,
                                                 std::vector<SQsRequestOutcome>& vecOutcomes)
{
    bool bGivenUp = false;
    for (SQsRequestOutcome& outcome : vecOutcomes) {
        CQsLaserReRequests::SQsEntry entry;
        // An outcome of a request of an earlier run (forgotten when the stream went idle) has no entry.
        if (outcome.nCommand == s_nMsgRefetchLaser && requests.TakeSent(outcome.nTag, entry)) {
            if (outcome.nStatus == 0) {
                _OnLaserDataReply(outcome.pReply, entry.nScan);
            } else if (_OnLaserDataFailed(requests, entry, outcome.nStatus)) {
                bGivenUp = true;
            }
        }
        QsSafeRelease(&outcome.pReply);
    }
    vecOutcomes.clear();
    return bGivenUp;
}

void CQsXilinxTessilDevice::_SendLaserDataRequests(CQsLaserReRequests& requests, CQsLaserReRequestGate& gate,
                                                   double dNowMs)
{
    CQsLaserReRequests::SQsEntry entry;
    while (requests.PopWaiting(entry)) {
        // Frames that came meanwhile are not asked for again, nor frames of an earlier scan.
        if (entry.nScan != m_order.GetScan() || !m_order.TrimToMissing(entry.range)) continue;
        // A retry goes out at once; a newly reported range once per gate time.
        if (entry.nTries == 0 && !gate.ShouldRequest(entry.range, dNowMs, QsGetTimeouts().nReRequestGateMs.load())) {
            continue;
        }
        const int nRet = _GetLaserDataFromFrameId(entry.range, requests.NextTag());
        if (nRet == 0) {
            requests.OnSent(entry);
            gate.OnRequested(entry.range, dNowMs);
        } else if (nRet == -79971) {
            // Every slot is taken: the rest waits for the replies.
            requests.PushFrontWaiting(entry);
            return;
        } else if (_OnLaserDataFailed(requests, entry, nRet)) {
            m_order.PushCacheLaserData();
        }
        if (m_pIdleEvent->IsSet()) return;
    }
}

unsigned int CQsXilinxTessilDevice::_OnRequestLoop(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
    CQsLaserReRequestGate gate;
    CQsLaserReRequests requests;
    const auto tStart = std::chrono::steady_clock::now();
    std::vector<SQsXilinxGetLaserData> vecRanges;
    std::vector<SQsRequestOutcome> vecOutcomes;
    bool bActive = true;
    // Woken by every reported range and every outcome; the time-out bounds how late a stop or an
    // overdue reply is seen.
    while (!pStop->IsSet()) {
        if (m_pIdleEvent->IsSet()) {
            if (bActive) {
                // Outcomes still to come find no entry and are released at the next start.
                gate.Forget();
                requests.Clear();
                bActive = false;
            }
        } else {
            bActive = true;
            // The channel exists while a stream is on (an open makes it while the worker is idle).
            CQsXilinxDeviceTCPTransfer* pTransfer =
                m_bStreamOn.load() && m_pExecuter != nullptr ? m_pExecuter->GetTransfer() : nullptr;
            if (pTransfer != nullptr) {
                pTransfer->TakeOutcomes(vecOutcomes);
                // Frames given up: what waits behind them flows without waiting for a further frame (the
                // sensor's own lost frames are passed over with the next frame, as it pushes on).
                if (_OnLaserDataOutcomes(requests, vecOutcomes)) m_order.PushCacheLaserData();
                // The scan before the ranges: one read after a new start could take a range of
                // the scan before it for one of the new scan (the start empties the queue first).
                const uint32_t nScan = m_order.GetScan();
                // Take every range reported so far: the receive path repeats the gap in
                // front with each block, so the same range comes many times over.
                vecRanges.clear();
                SQsXilinxGetLaserData range;
                while (m_queueRequest.Pop(range)) {
                    bool bKnown = false;
                    for (const SQsXilinxGetLaserData& r : vecRanges) bKnown = bKnown || r == range;
                    if (!bKnown) vecRanges.push_back(range);
                }
                for (const SQsXilinxGetLaserData& r : vecRanges) requests.AddReported(r, nScan);
                if (!pStop->IsSet()) _SendLaserDataRequests(requests, gate, QsElapsedMs(tStart));
            }
        }
        m_wakeRequest.Wait(QsGetTimeouts().nRequestWakeMs.load());
    }
    return 0;
}
