// Logistics stream of the laser sensor: the pairing of each parcel's closing
// laser frame with the parcel's code result (push type 2), and the logistics
// laser and object-map blocks (push types 4 and 3).
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "device/QsXilinxPushTypes.h"
#include "link/QsXilinxEyeInnerUtils.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsLogisticsLaserDataBlock.h"
#include "link/frame/QsLogisticsObjInfoDataBlock.h"
#include "link/frame/QsXilinxTessilResultBlock.h"
#include "services/QsDeviceDebugInterface.h"

namespace {

/** Bytes the closing-line test reads (frame word at 132, encoder word at 140). */
constexpr uint32_t s_nSignalBytes = 144;

// Creates the status object and hangs it on the block, then drops the local reference whether or
// not that worked. If creation fails, the block simply goes out without a status. pBlock must not
// be null.
void AttachStatus(IQsTessilResultBlock* pBlock, IQsLogisticsAdditionData::EQsLogisticsStatus eStatus)
{
    IQsUnknown* pAdd = nullptr;
    if (CQsLogisticsAdditionData::CreateInstance(eStatus, &pAdd)) pBlock->SetAdditionData(pAdd);
    QsSafeRelease(&pAdd);
}

/**
 * The bytes in a block of their own. A code result can wait long for its frame
 * (up to the queue's bound when frames go missing): a view of the receive slab
 * would keep the whole slab alive all that time.
 */
IQsMemBlock* CopyOfBytes(const unsigned char* pData, uint32_t nSize)
{
    IQsMemBlock* pCopy = nullptr;
    IQsMemBlock::SQsLockMemory mem;
    if (!QsCreateCustomMemBlock(nSize, &pCopy) || pCopy == nullptr) return nullptr;
    if (!pCopy->LockMemory(mem) || mem.pData == nullptr || mem.nSize < nSize) {
        QsSafeRelease(&pCopy);
        return nullptr;
    }
    std::memcpy(mem.pData, pData, nSize);
    pCopy->UnLockMemory();
    return pCopy;
}

} // namespace

// Gives up every reference the pairing state holds: the pending frame, the held pushes and the
// waiting results. The last status goes back to 3 so that the next frame counts as the first of a
// parcel. The counters nUnpaired and nDroppedResults are left alone and run on across resets.
void CQsXilinxTessilDevice::_ResetLogisticsPairing()
{
    SQsLogisticsPairState& st = m_logistics;
    QsSafeRelease(&st.pPending);
    for (SQsXilinxPushDataEle& ele : st.dequeHold) QsSafeRelease(&ele.pBlock);
    st.dequeHold.clear();
    for (SQsLogisticsResInfo& info : st.dequeResults) QsSafeRelease(&info.pAddition);
    st.dequeResults.clear();
    st.nTargetFrame = 0;
    st.nLastStatus = 3;
}

// Drains the push queue until it is empty, the callback is gone or the idle event is set. While a
// closing frame is pending, results are handled at once and all other pushes wait in dequeHold, so
// frames leave in arrival order. The state lives in m_logistics, so a pending frame survives until
// the next call.
void CQsXilinxTessilDevice::_RunLogisticsPairing()
{
    SQsLogisticsPairState& st = m_logistics;
    while (m_pDataCallBack.load() != nullptr && !m_pIdleEvent->IsSet()) {
        SQsXilinxPushDataEle ele;
        if (st.pPending != nullptr) {
            if (!m_queuePush.Pop(ele)) break;
            if (m_bRoomWanted.load()) m_wakeRoom.Notify();
            if (ele.nPushType != keXilinxPushDataType_LogisticsResult) {
                // The element's reference moves into dequeHold, which is why the continue below
                // skips the release at the end of the loop body.
                st.dequeHold.push_back(ele);
                // Bounds the wait for a missing result. Once the pending frame has left, the
                // following passes replay the held pushes.
                if (st.dequeHold.size() >= SQsLogisticsPairState::s_nQueueLimit) {
                    // The code result of the held frame is not coming: it leaves without parcels.
                    const uint64_t nUnpaired = ++st.nUnpaired;
                    QsLogUtils::PrintLog(QS_LOG_WARNING,
                                         "CQsXilinxTessilDevice: %s parcel %u closed without its code result after "
                                         "%zu pushes (%llu so far)",
                                         m_sDeviceInfo.szDeviceIP, st.nTargetFrame, st.dequeHold.size(),
                                         static_cast<unsigned long long>(nUnpaired));
                    IQsTessilResultBlock* pOut = st.pPending;
                    st.pPending = nullptr;
                    AttachStatus(pOut, IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_END);
                    _OnNormalModeOutputData(pOut);
                    QsSafeRelease(&pOut);
                }
                continue;
            }
        } else if (!st.dequeHold.empty()) {
            // Held pushes are older than anything still in the queue, so they go first; popping
            // the queue here would let a newer frame overtake them.
            ele = st.dequeHold.front();
            st.dequeHold.pop_front();
        } else {
            if (!m_queuePush.Pop(ele)) break;
            if (m_bRoomWanted.load()) m_wakeRoom.Notify();
        }

        if (ele.nPushType == -1) {
            IQsTessilResultBlock* pFrame = nullptr;
            const bool bRotate = m_pDebug != nullptr && m_pDebug->IsEnableOriPicMode();
            // A frame that fails either check is released below without changing the target frame
            // or the last status.
            if (_CreateCustomResultBlock(0, ele.pBlock, bRotate, m_bCalibROI != 0, false, &pFrame, false) == 0 &&
                _IsWithinCapacity(pFrame)) {
                unsigned int nCount = 0;
                bool bFinished = false;
                IQsMemBlock::SQsLockMemory mem;
                if (ele.pBlock->LockMemory(mem)) {
                    // The encoder word at 140 ends at byte 144, so a shorter block is not tested
                    // and counts as an ordinary, not a closing, frame.
                    if (mem.pData != nullptr && mem.nSize >= s_nSignalBytes) {
                        bFinished = QsXilinxEyeInnerUtils::IsSignalFinish(mem.pData, nCount, m_nFrameIndexFormat);
                    }
                    ele.pBlock->UnLockMemory();
                }
                // A count of 0 keeps the previous target, so the number of an earlier frame can
                // still serve for the pairing.
                if (nCount != 0) st.nTargetFrame = nCount;
                if (bFinished) {
                    // Frames get here only while nothing is pending, because the branch above
                    // holds them back otherwise. The reference then moves from pFrame to pPending,
                    // and nulling pFrame keeps the release below from dropping it.
                    QsSafeRelease(&st.pPending);
                    st.pPending = pFrame;
                    pFrame = nullptr;
                    st.nLastStatus = 3;
                } else {
                    // The first frame after a closing one gets status 1 and those after it status
                    // 2. Four ordinary frames and a closing one thus run 1, 2, 2, 2, and the
                    // closing one waits for its result.
                    const uint32_t nStatus = st.nLastStatus == 3 ? 1u : 2u;
                    AttachStatus(pFrame, static_cast<IQsLogisticsAdditionData::EQsLogisticsStatus>(nStatus));
                    st.nLastStatus = nStatus;
                    _OnNormalModeOutputData(pFrame);
                }
            }
            QsSafeRelease(&pFrame);
        } else if (ele.nPushType == keXilinxPushDataType_LogisticsResult) {
            uint32_t nFrame = 0;
            IQsMemBlock* pCopy = nullptr;
            IQsMemBlock::SQsLockMemory mem;
            if (ele.pBlock->LockMemory(mem)) {
                // The parcel number sits in bytes 4 to 7, so at least 8 bytes are needed. A
                // shorter block makes no copy and therefore no result.
                if (mem.pData != nullptr && mem.nSize >= 8) {
                    std::memcpy(&nFrame, mem.pData + 4, 4);
                    pCopy = CopyOfBytes(mem.pData, mem.nSize);
                }
                ele.pBlock->UnLockMemory();
            }
            IQsUnknown* pAdd = nullptr;
            const bool bMade = pCopy != nullptr && CQsLogisticsAdditionData::CreateInstance(m_bLogisticsFloat, pCopy, &pAdd);
            QsSafeRelease(&pCopy);
            if (bMade) {
                // At the limit the oldest result makes room for the new one, which keeps the queue
                // bounded when results arrive without closing frames.
                if (st.dequeResults.size() >= SQsLogisticsPairState::s_nQueueLimit) {
                    const uint64_t nDropped = ++st.nDroppedResults;
                    QsLogUtils::PrintLog(QS_LOG_WARNING,
                                         "CQsXilinxTessilDevice: %s code result of parcel %u given up unpaired "
                                         "(%llu so far)",
                                         m_sDeviceInfo.szDeviceIP, st.dequeResults.front().nFrameIndex,
                                         static_cast<unsigned long long>(nDropped));
                    QsSafeRelease(&st.dequeResults.front().pAddition);
                    st.dequeResults.pop_front();
                }
                // The queue takes over the reference in pAdd; it is released on pairing, on
                // dropping or in _ResetLogisticsPairing.
                st.dequeResults.push_back({pAdd, nFrame});
            }
        } else {
            _HandleElement(ele);
        }
        QsSafeRelease(&ele.pBlock);

        // Pairing step: the pending frame leaves with its parcel's result, or without
        // parcels once a later parcel's result shows that its own has passed.
        while (st.pPending != nullptr && !st.dequeResults.empty()) {
            // This relies on results arriving in ascending frame order. With target 7 and results
            // 5 and 8, 5 is dropped as outdated, then 8 shows that 7 has passed: the frame leaves
            // with the end status and 8 stays queued for its own frame. As info refers to the
            // front element, it must not be used after pop_front.
            SQsLogisticsResInfo& info = st.dequeResults.front();
            IQsTessilResultBlock* pOut = nullptr;
            if (info.nFrameIndex == st.nTargetFrame) {
                st.pPending->SetAdditionData(info.pAddition);
                QsSafeRelease(&info.pAddition);
                st.dequeResults.pop_front();
                pOut = st.pPending;
            } else if (info.nFrameIndex > st.nTargetFrame) {
                AttachStatus(st.pPending, IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_END);
                pOut = st.pPending;
            } else {
                QsSafeRelease(&info.pAddition);
                st.dequeResults.pop_front();
                continue;
            }
            // The reference now belongs to pOut. Clearing pPending first keeps a later reset from
            // releasing the block twice, and it also ends this loop.
            st.pPending = nullptr;
            _OnNormalModeOutputData(pOut);
            QsSafeRelease(&pOut);
        }
    }
}

void CQsXilinxTessilDevice::_HandleLogisticsPush(const SQsXilinxPushDataEle& ele)
{
    IQsDataBlock* pOut = nullptr;
    if (ele.nPushType == keXilinxPushDataType_LogisticsObjInfo) {
        CQsLogisticsObjInfoDataBlock::CreateInstance(ele.pBlock, &pOut);
    } else if (ele.nPushType == keXilinxPushDataType_LogisticsLaser) {
        if (_CreateLogisticsDataBlock(ele.pBlock, &pOut) != 0) QsSafeRelease(&pOut);
    }
    // A code result without pairing has no frame to go with: nothing is output.
    if (pOut != nullptr) _Output(pOut);
    QsSafeRelease(&pOut);
}

// Reads four words near the end of the frame header and builds a laser block from them. Returns 0
// with a block in ppOut, or -1 for a null argument, a failed lock, a block too short or a kind
// other than 4.
int CQsXilinxTessilDevice::_CreateLogisticsDataBlock(IQsMemBlock* pBlock, IQsDataBlock** ppOut)
{
    if (ppOut == nullptr) return -1;
    *ppOut = nullptr;
    if (pBlock == nullptr) return -1;
    IQsMemBlock::SQsLockMemory mem;
    if (!pBlock->LockMemory(mem)) return -1;
    // Signed 64-bit arithmetic lets a laser header longer than the frame header give a negative
    // offset, which the next test refuses, instead of a huge one. Header lengths of 200 and 100
    // give offset 80, and the block must then hold at least 110 bytes.
    const int64_t nS = static_cast<int64_t>(m_nFrameHeaderLen) - static_cast<int64_t>(m_nLaserHeaderLen) - 20;
    int nRet = -1;
    if (mem.pData != nullptr && nS >= 16 && nS + 30 <= static_cast<int64_t>(mem.nSize)) {
        const unsigned char* pS = mem.pData + nS;
        uint32_t nWord = 0;
        uint32_t nKind = 0;
        uint32_t nC = 0;
        uint32_t nTime = 0;
        std::memcpy(&nWord, pS, 4);
        std::memcpy(&nKind, pS + 4, 4);
        std::memcpy(&nC, pS + 8, 4);
        std::memcpy(&nTime, pS + 12, 4);
        uint32_t nFrame = nWord;
        uint32_t nPart = 0;
        uint32_t nEncoder = 0;
        unsigned char byLast = 0;
        unsigned char byObject = 0;
        if (m_nFrameIndexFormat == 1) nFrame = nWord & 0xFFFFu;
        // From format 2 on, the first word carries two values: 0x00030012 is frame 0x12, part 3.
        // The third word then holds the encoder in its low half, with bit 16 marking the last part
        // and bit 24 an object.
        if (m_nFrameIndexFormat >= 2) {
            nFrame = nWord & 0xFFFFu;
            nPart = nWord >> 16;
            nEncoder = nC & 0xFFFFu;
            byLast = (nC & 0x10000u) != 0 ? 1 : 0;
            byObject = (nC & 0x1000000u) != 0 ? 1 : 0;
        } else {
            // In the older layouts the part number comes from the third word, and anything above
            // its low 16 bits marks the last part: 0x00010005 is part 5 and the last one.
            nPart = nC & 0xFFFFu;
            byLast = nC > 0xFFFFu ? 1 : 0;
        }
        if (nKind == 4) {
            // Without a converter the raw time and frame number are passed on as they are.
            const uint64_t nTimeStamp = m_pLaserTimeSuite != nullptr ? m_pLaserTimeSuite->Convert(nTime) : nTime;
            const uint64_t nFrameIndex = m_pLaserFrameSuite != nullptr ? m_pLaserFrameSuite->Convert(nFrame) : nFrame;
            if (CQsLogisticsLaserDataBlock::CreateInstance(m_pBlockPool, pBlock, nTimeStamp, nFrameIndex, nEncoder,
                                                           nPart, byLast, byObject, m_nFrameHeaderLen,
                                                           m_nLaserHeaderLen, ppOut)) {
                nRet = 0;
            }
        }
    }
    pBlock->UnLockMemory();
    return nRet;
}
