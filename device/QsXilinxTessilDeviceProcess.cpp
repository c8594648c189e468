// Process loop of the laser sensor: queued pushes into result blocks for the data callback.
#include "device/QsXilinxTessilDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "device/QsXilinxPushTypes.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "link/frame/QsXilinxTessilMemBlock.h"
#include "link/frame/QsXilinxTessilResultBlock.h"

#include "QsImageConvertUtils.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsTestDataNotify.h"

namespace {

// The last field read is the 2-byte column offset at position 22, so a header takes 22 + 2 = 24
// bytes. The colour trailer in _CreateSurface has the same length and field positions, plus an
// encoder value at 16.
constexpr uint32_t s_nImageHeaderSize = 24;

/** What an image header of a result buffer says, checked against the buffer. */
struct SQsImageHeader
{
    uint32_t nFrameIndex = 0;
    uint32_t nKind = 0;
    uint16_t nHeight = 0;
    uint16_t nWidth = 0;
    uint32_t nTimeStamp = 0;
    uint16_t nRowOffset = 0;
    uint16_t nColOffset = 0;
};

// Copies the fields at nPos and returns false, with the header left as it was, when fewer than 24
// bytes remain. Kind, size and offsets are not judged here; _CreateSensorImage does that.
bool QsReadImageHeader(const unsigned char* pBase, size_t nLen, size_t nPos, SQsImageHeader& header)
{
    // The order matters: nLen - nPos is unsigned and would wrap to a huge number if nPos lay
    // beyond the end. With nLen 100, position 76 passes with exactly 24 bytes left and 77 fails.
    if (nPos > nLen || nLen - nPos < s_nImageHeaderSize) return false;
    const unsigned char* p = pBase + nPos;
    header.nFrameIndex = QsLaserFramePayload::ReadU32(p + 0);
    header.nKind = QsLaserFramePayload::ReadU32(p + 4);
    header.nHeight = QsLaserFramePayload::ReadU16(p + 8);
    header.nWidth = QsLaserFramePayload::ReadU16(p + 10);
    header.nTimeStamp = QsLaserFramePayload::ReadU32(p + 12);
    header.nRowOffset = QsLaserFramePayload::ReadU16(p + 20);
    header.nColOffset = QsLaserFramePayload::ReadU16(p + 22);
    return true;
}

} // namespace

// Runs until pStop is set and pauses while m_pIdleEvent is set. Blocks are taken from m_queuePush
// only while the stream is on and a data callback is present; otherwise they stay queued. Idle and
// busy are published in m_eWorkStatus.
unsigned int CQsXilinxTessilDevice::_OnProcessLoop(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
#ifdef __linux__
    // Checks of the stop signal wait for 0 ms, once per line of a swing scan; with
    // the default timer slack each such check can sleep tens of microseconds, which
    // alone caps a scan well below the sensor's frame rate.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    // Starts true so that a first pass with the idle event already set publishes the idle status.
    // After that the flag limits writes of the status to real changes.
    bool bActive = true;
    // The receive thread raises the wake-up for every queued block, so a queued
    // block is taken at once; the time-out only bounds how late a stop of the
    // worker is seen.
    while (!pStop->IsSet()) {
        if (m_pIdleEvent->IsSet()) {
            if (bActive) {
                m_eWorkStatus = QS_XILINX_DEV_IDLE;
                bActive = false;
            }
            m_wakeProcess.Wait(QsGetTimeouts().nProcessWakeMs.load());
            continue;
        }
        if (!bActive) {
            m_eWorkStatus = QS_XILINX_DEV_BUSY;
            bActive = true;
        }
        if (m_bStreamOn.load()) {
            // Each popped element brings a reference to its block, given back after
            // _HandleElement. Pop is the last term of the loop condition, so no block leaves the
            // queue when the callback is gone or the idle event is set.
            SQsXilinxPushDataEle ele;
            // A stop sets the idle event and waits for the block in hand only.
            while (m_pDataCallBack.load() != nullptr && !m_pIdleEvent->IsSet() && m_queuePush.Pop(ele)) {
                // The pop has just freed a place, so whoever waits on m_wakeRoom is woken before
                // the block is processed and not only after it.
                if (m_bRoomWanted.load()) m_wakeRoom.Notify();
                _HandleElement(ele);
                QsSafeRelease(&ele.pBlock);
            }
        }
        m_wakeProcess.Wait(QsGetTimeouts().nProcessWakeMs.load());
    }
    // pStop can be set during a busy pass; without this line the status would stay busy after the
    // loop has ended.
    m_eWorkStatus = QS_XILINX_DEV_IDLE;
    return 0;
}

// Turns one queued block into output according to its push type; a block taken by
// _HandleMarkElement goes no further. pOut holds the one reference a case may create and is
// released at the end, so a case must break and not return. The caller keeps ownership of
// ele.pBlock.
void CQsXilinxTessilDevice::_HandleElement(const SQsXilinxPushDataEle& ele)
{
    if (_HandleMarkElement(ele)) return;
    IQsTessilResultBlock* pOut = nullptr;
    switch (ele.nPushType) {
    // Plain laser frames: built as kind 0, without a leading word, dropped when above the profile
    // capacity, thinned if tracking asks for it, and then sent through the swing rules of
    // _OnNormalModeOutputData.
    case -1: {
        const bool bRotate = m_pDebug != nullptr && m_pDebug->IsEnableOriPicMode();
        if (_CreateCustomResultBlock(0, ele.pBlock, bRotate, m_bCalibROI != 0, false, &pOut, false) == 0 &&
            _IsWithinCapacity(pOut)) {
            if (m_bTrackingScan != 0 && m_nTrackingOutputFps != 0) {
                // pThinned carries its own reference, so the original can be released before pOut
                // is overwritten. A null result means that nothing is output for this frame.
                IQsTessilResultBlock* pThinned = m_downSampler.Process(pOut, m_nTrackingOutputFps);
                QsSafeRelease(&pOut);
                pOut = pThinned;
            }
            if (pOut != nullptr) _OnNormalModeOutputData(pOut);
        }
        break;
    }
    case keXilinxPushDataType_DivRebar: {
        const bool bRotate = m_pDebug != nullptr && m_pDebug->IsEnableOriPicMode();
        // Kind 1 tells the builder that a 4-byte word precedes the frame. The result goes straight
        // to the callback, without the capacity test, the thinning and the swing rules of plain
        // frames.
        if (_CreateCustomResultBlock(1, ele.pBlock, bRotate, m_bCalibROI != 0, false, &pOut, false) == 0) {
            _Output(pOut);
        }
        break;
    }
    case keXilinxPushDataType_ChipInfo: {
        IQsDeviceNotify* pNotify = _QueryNotify();
        IQsMemBlock::SQsLockMemory mem;
        // The notify call gets the raw pointer, so it has to run between lock and unlock; a block
        // that cannot be locked is not reported.
        if (pNotify != nullptr && ele.pBlock != nullptr && ele.pBlock->LockMemory(mem)) {
            pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_CHIP_INFO, mem.pData, mem.nSize);
            ele.pBlock->UnLockMemory();
        }
        QsSafeRelease(&pNotify);
        break;
    }
    case keXilinxPushDataType_CenterImage: {
        // Cleared before decoding, so that a block that fails to decode leaves null here and not
        // the previous picture.
        _ReplaceSurface(&m_pCenterImage, nullptr);
        IQsSurface* pCenter = nullptr;
        uint32_t nFrameIndex = 0;
        // _CenterImageProcess gets the address of the pointer and may exchange the surface, so the
        // slot is filled only afterwards, with whatever pCenter then holds.
        if (_OnOutputCenterImage(ele.pBlock, &pCenter, &nFrameIndex) == 0 && _CenterImageProcess(&pCenter, nFrameIndex)) {
            _ReplaceSurface(&m_pCenterImage, pCenter);
            // With side capture support or in capture mode 1 the centre image goes out as a result
            // block of its own. In capture mode 2 it is queued, and _CreateCustomResultBlock
            // attaches it to a laser frame handled later.
            if (m_bSideCaptureSupported != 0 || m_eCaptureMode == QS_CAPTURE_MODE_1) {
                if (_CreateCenterImageBlock(pCenter, nFrameIndex, &pOut) == 0) _OnNormalModeOutputData(pOut);
            } else if (m_eCaptureMode == QS_CAPTURE_MODE_2) {
                // The queue needs a reference of its own, taken only when Push accepted the
                // surface; the release below drops the local one either way.
                if (m_queueColorSurface.Push(pCenter)) pCenter->AddRef();
            }
        }
        QsSafeRelease(&pCenter);
        break;
    }
    case keXilinxPushDataType_ColorBlock: {
        // Cleared first for the same reason as the centre image. A colour block is not output by
        // itself: result blocks built later pick it up through _QueryColorBlockSurface.
        _ReplaceSurface(&m_pColorBlockSurface, nullptr);
        IQsSurface* pColorBlock = nullptr;
        if (_OnOutputCenterImage(ele.pBlock, &pColorBlock, nullptr) == 0) _ReplaceSurface(&m_pColorBlockSurface, pColorBlock);
        QsSafeRelease(&pColorBlock);
        break;
    }
    default:
        // Logistics and mark blocks are built by their own block types (not in this build).
        break;
    }
    QsSafeRelease(&pOut);
}

// Null counts as fitting, so callers still have to test the pointer themselves. A count equal to
// the capacity passes: with a capacity of 3200, a profile of 3200 points is kept and one of 3201
// is dropped.
bool CQsXilinxTessilDevice::_IsWithinCapacity(IQsTessilResultBlock* pResult)
{
    // The block parses nothing above its capacity: handing such a profile on would
    // give the caller an empty line that looks like a frame without laser points.
    if (pResult == nullptr || pResult->GetOriPointCount() <= m_nProfileCapacity) return true;
    // The log line appears for drop 1, 1000, 2000 and so on, so a sensor that overruns on each
    // frame does not flood the log.
    const uint64_t nDrops = ++m_nOverCapacityDropCount;
    if (nDrops == 1 || nDrops % 1000 == 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsXilinxTessilDevice::_HandleElement: frame %u has %u points, above the profile "
                             "capacity %u: dropped (%llu so far)",
                             pResult->GetOriFrameIndex(), pResult->GetOriPointCount(), m_nProfileCapacity,
                             static_cast<unsigned long long>(nDrops));
    }
    return false;
}

// The callback pointer is loaded once into a local, so the null test and the call use the same
// value even if the member changes in between. The block stays owned by the caller of _Output.
void CQsXilinxTessilDevice::_Output(IQsDataBlock* pBlock)
{
    IQsEyeDeviceDataCallBack* pCallBack = m_pDataCallBack.load();
    if (pCallBack != nullptr && pBlock != nullptr) pCallBack->OnOutputResultBlock(pBlock);
}

// Decides whether a plain frame or a centre image reaches _Output; returning early is how a line
// is dropped. In swing mode 1 it ends the scan through m_pStopSignal. Lines with a valid angle
// outside the motor's range are dropped, and mode 2 also marks the line at which the sweep turns.
// Without a swing motor blocks simply pass.
void CQsXilinxTessilDevice::_OnNormalModeOutputData(IQsTessilResultBlock* pResult)
{
    if (pResult == nullptr) return;
    const bool bSwing = _IsEnableSwingMotor();
    if (bSwing && m_pSwing->GetScanMode() == keSwingMotorScanMode_1) {
        // Held over the null test, the poll and the set, so that code taking the same mutex cannot
        // exchange the signal between these steps.
        std::lock_guard<std::mutex> lock(m_mutexStopSignal);
        if (m_pStopSignal != nullptr) {
            // The scan has ended: later lines belong to no scan.
            if (m_pStopSignal->WaitSignal(0) != QS_SIGNAL_WAITING) return;
            // The line with the end mark does not return here. It goes on to the angle check, and
            // only the lines after it meet the early return above.
            if (pResult->IsEndAngle()) {
                m_pStopSignal->SetSignal();
                QsLogUtils::PrintLog(QS_LOG_WARNING,
                                     "Recv Signal.....................................................");
            }
        }
    }
    // Reset on each block first, so that the mark is set only when a turn is found below.
    pResult->SetEndOnceScan(0);
    if (bSwing) {
        bool bValid = true;
        // Centre image blocks are made with the angle marked invalid, so they skip the range
        // filter and are output as they are. The same happens to a line when the motor cannot
        // report its range.
        const float fAngle = pResult->GetSwingAngle(bValid);
        int nStart = 0;
        int nEnd = 0;
        if (bValid && m_pSwing->GetMotorAngle(nStart, nEnd) == 0) {
            // Both limits are inclusive: with a range of 10 to 50, angles 10.0 and 50.0 are kept
            // and 50.1 is dropped.
            if (fAngle < static_cast<float>(nStart) || fAngle > static_cast<float>(nEnd)) return;
            if (m_pSwing->GetScanMode() == keSwingMotorScanMode_2) {
                const float fThres = m_pSwing->GetEndAngleThres();
                // A stored angle of zero stands for "no previous line". After a turn has reset it,
                // the next line only records its angle and cannot be taken for another turn.
                if (std::fabs(m_fLastSwingAngle) > 1e-6f) {
                    // Upward sweep: a turn is an angle that falls while close to the end. With
                    // nEnd 50, threshold 2 and a previous angle of 49.8, a line at 49.6 flips the
                    // direction and is marked; a fall to 45 is too far from 50 and is only stored.
                    if (m_bSweepDirection == 1 && fAngle < m_fLastSwingAngle &&
                        std::fabs(fAngle - static_cast<float>(nEnd)) < fThres) {
                        m_bSweepDirection = 0;
                        m_fLastSwingAngle = 0.0f;
                        pResult->SetEndOnceScan(1);
                    } else if (m_bSweepDirection == 0 && fAngle > m_fLastSwingAngle &&
                               std::fabs(fAngle - static_cast<float>(nStart)) < fThres) {
                        // The mirror case: the angle rises again within the threshold of the start
                        // angle, so the following lines count as an upward sweep.
                        m_bSweepDirection = 1;
                        m_fLastSwingAngle = 0.0f;
                        pResult->SetEndOnceScan(1);
                    } else {
                        m_fLastSwingAngle = fAngle;
                    }
                } else {
                    m_fLastSwingAngle = fAngle;
                }
            }
        }
    }
    _Output(pResult);
}

// Builds a result block from one frame: find the offset words and sub header, make the image
// surfaces and the point block, convert the counters, then create the result. nRet keeps the first
// error, later steps are skipped, and one clean-up at the end serves success and failure. On 0 the
// caller owns *ppOut; otherwise it is null.
int CQsXilinxTessilDevice::_CreateCustomResultBlock(int nKind, IQsMemBlock* pBlock, bool bRotate, bool bMapROI,
                                                    bool bSingleShotBin, IQsTessilResultBlock** ppOut, bool bSingleShot)
{
    (void)bSingleShot;
    if (ppOut == nullptr) return -79993;
    *ppOut = nullptr;
    if (pBlock == nullptr) return -79928;
    IQsMemBlock::SQsLockMemory mem;
    if (!pBlock->LockMemory(mem)) return -79928;
    if (mem.pData == nullptr) {
        pBlock->UnLockMemory();
        return -79928;
    }

    // Every position below is read from the frame: each is checked against the bytes there.
    unsigned char* pBase = mem.pData;
    size_t nLen = mem.nSize;
    // Kind 1 frames have an extra 4-byte word in front. Stepping over it here lets the offsets
    // below count from the same base for both kinds.
    const bool bKindWord = nKind == 1;
    if (bKindWord) {
        if (nLen < 4) {
            pBlock->UnLockMemory();
            return -79926;
        }
        pBase += 4;
        nLen -= 4;
    }
    const int nSubPos =
        QsLaserFramePayload::GetSubHeaderPos(m_nProjectType, m_nFrameHeaderLen, m_nLaserHeaderLen, bKindWord);
    QsLaserFramePayload::SQsLaserOffsetWords words;
    // A negative position is refused first, because cast to size_t it would become huge. Once
    // nSubPos is known to be no greater than nLen, the unsigned nLen - nS used below cannot wrap.
    if (nSubPos < 0 || QsLaserFramePayload::ReadOffsetWords(pBase, nLen, words) != 0 ||
        static_cast<size_t>(nSubPos) > nLen) {
        pBlock->UnLockMemory();
        return -79926;
    }
    const size_t nS = static_cast<size_t>(nSubPos);
    {
        IQsTestDataNotify* pTest = _QueryTestDataNotify();
        if (pTest != nullptr) {
            // Strictly greater, so that the length passed on is at least 1 and the subtraction
            // cannot go below zero.
            if (nLen > nS + 16) {
                pTest->OnDeviceMessage(static_cast<IQsOrdaneDevice*>(this), 2, pBase + nS + 16,
                                       static_cast<unsigned int>(nLen - nS - 16));
            }
            pTest->Release();
        }
    }
    const bool bVolume = QsLaserFramePayload::HasVolumeWords(m_nProjectType);
    // The left and right image headers lie 32 bytes apart behind the sub header: at nS + 32 and nS
    // + 64, or at nS + 40 and nS + 72 where volume words take 8 more bytes.
    const size_t arrHeaderPos[2] = {nS + (bVolume ? 40u : 32u), nS + (bVolume ? 72u : 64u)};
    const uint32_t arrImageOffset[2] = {words.nLeftImage, words.nRightImage};

    int nRet = 0;
    IQsSurface* arrSurface[2] = {nullptr, nullptr};
    uint32_t nRawFrame = 0;
    uint32_t nRawTime = 0;
    for (int i = 0; i < 2 && nRet == 0; ++i) {
        // Offset 0 means that this side sent no image; its surface stays null and that is no
        // error. If both sides are present, the raw frame and time of the right one remain.
        if (arrImageOffset[i] == 0) continue;
        nRet = _CreateSensorImage(i, pBase, nLen, arrHeaderPos[i], nS, arrImageOffset[i], pBlock, nRawFrame, nRawTime,
                                  &arrSurface[i]);
    }

    IQsSurface* pColor = nullptr;
    // Popped only while there is no error, so that a frame with a bad image does not use up a
    // queued centre image.
    if (nRet == 0) m_queueColorSurface.Pop(pColor);

    IQsMemBlock* pPoints = nullptr;
    QsLaserFramePayload::SQsLaserSubHeader sub;
    uint32_t nPointCount = 0;
    uint32_t nRawEncoder = 0;
    uint64_t nEncoder = 0;
    // For a frame with images only, time and frame stay the raw values of the image header: the
    // converter suites run only on sub header values.
    uint64_t nTime = nRawTime;
    uint64_t nFrame = nRawFrame;
    bool bSwingValid = false;
    float fSwingAngle = 0.0f;
    unsigned char bLastLine = 0;
    int nCompress = 0;
    unsigned char* pTear = nullptr;
    const bool bSingleEye = m_sCapability.Has(21);
    if (nRet == 0 && words.nLaserData != 0) {
        nRet = QsLaserFramePayload::ReadSubHeader(pBase, nLen, nS, bVolume, sub);
        if (nRet == 0) {
            nPointCount = QsLaserFramePayload::GetPointCount(sub, bSingleEye);
            // 64-bit, so that record size times point count cannot overflow 32 bits in the checks
            // below.
            const uint64_t nRecord =
                bSingleEye ? QsLaserFramePayload::s_nSingleEyeRecordSize : QsLaserFramePayload::s_nFullRecordSize;
            size_t nPointOffset = 0;
            size_t nPointSize = 0;
            nRet = QsLaserFramePayload::LocatePointPayload(nLen, nS, words.nLaserData, nRecord * nPointCount,
                                                           nPointOffset, nPointSize);
            if (nRet == 0) {
                // A compressed payload may be shorter than record size times count, so the length
                // test below applies to type 0 only. A non-zero type is later passed on as
                // QS_COMPRESS_DELTA.
                nCompress = QsLaserFramePayload::GetCompressType(sub, m_sCapability.Has(22));
                // A full-record frame must carry every record it counts.
                if (nCompress == 0 && nPointSize < nRecord * nPointCount) nRet = -79926;
            }
            // Tear data is optional: if its trailer cannot be located, pTear stays null and the
            // frame is still delivered.
            if (nRet == 0 && bSingleEye && words.nTearData != 0) {
                size_t nTearOffset = 0;
                if (QsLaserFramePayload::LocateTearTrailer(nLen, nS, words.nTearData, nTearOffset) == 0) {
                    pTear = pBase + nTearOffset;
                }
            }
            if (nRet == 0 && !CQsXilinxTessilMemBlock::CreateInstance(pBlock, pBase + nPointOffset,
                                                                      static_cast<unsigned int>(nPointSize), true,
                                                                      &pPoints)) {
                nRet = -79950;
            }
        }
        if (nRet == 0) {
            // With a non-zero index format only the low 16 bits count, so 65535 is followed by 0.
            // The frame suite below gets this masked value.
            nRawFrame = m_nFrameIndexFormat != 0 ? (sub.nFrameIndex & 0xFFFFu) : sub.nFrameIndex;
            nRawTime = sub.nTimeStamp;
            nRawEncoder = QsLaserFramePayload::GetEncoderCount(sub);
            bSwingValid = QsLaserFramePayload::IsSwingAngleValid(sub, m_sCapability.Has(25));
            fSwingAngle = static_cast<float>(nRawEncoder) * m_fSwingAngleResolution;
            bLastLine = QsLaserFramePayload::IsLastLine(sub) ? 1 : 0;
            // Without a suite the raw value is used unchanged; time and frame follow the same
            // rule.
            nEncoder = m_pLaserEncoderSuite != nullptr ? m_pLaserEncoderSuite->Convert(nRawEncoder) : nRawEncoder;
            // Time can be derived from the encoder and not from the sensor's clock: encoder 500
            // with a factor of 0.002 gives 500 * 1000000 * 0.002 = 1000000.
            if (m_bEncodeToTime != 0) {
                const double dTime = static_cast<double>(nEncoder * 1000000ull) * m_dEncodeTimeFactor;
                // Converting a negative double to an unsigned integer is undefined, so anything
                // not above zero, NaN included, becomes 0.
                nTime = dTime > 0.0 ? static_cast<uint64_t>(dTime) : 0u;
            } else {
                nTime = m_pLaserTimeSuite != nullptr ? m_pLaserTimeSuite->Convert(nRawTime) : nRawTime;
            }
            nFrame = m_pLaserFrameSuite != nullptr ? m_pLaserFrameSuite->Convert(nRawFrame) : nRawFrame;
        }
    }
    if (nRet == 0) _TransformSensorImages(bRotate, bMapROI, arrSurface);
    // Comes with an added reference, or null; the clean-up below releases it.
    IQsSurface* pColorSample = nRet == 0 ? _QueryColorBlockSurface() : nullptr;
    const unsigned char bNoColorCamera = _IsEnableRGBCamera() ? 0 : 1;
    if (nRet == 0) {
        const bool bHasPoints = pPoints != nullptr;
        IQsDataBlock* pMade = nullptr;
        if (!CQsXilinxTessilResultBlock::CreateInstance(
                arrSurface[0], arrSurface[1], pColor, pPoints, bSingleShotBin ? 0 : m_bBinMode,
                m_sCapability.Has(16) ? 1 : 0, bNoColorCamera, nRawTime, nRawFrame, nRawEncoder, nTime, nFrame, nEncoder,
                bSwingValid, fSwingAngle, bLastLine, bSingleEye ? 1 : 0, nPointCount, bHasPoints ? pBase : nullptr,
                bHasPoints ? static_cast<unsigned int>(nLen) : 0u, pTear, nullptr, m_pBlockPool, m_nProfileCapacity,
                nCompress != 0 ? CQsXilinxTessilResultBlock::QS_COMPRESS_DELTA : CQsXilinxTessilResultBlock::QS_COMPRESS_NONE,
                m_bCalcRGB2D, m_bCalcRGB2D != 0 ? __atomic_load_n(&m_pPointConvertor, __ATOMIC_ACQUIRE) : nullptr,
                pColorSample, m_vecZCompensate.empty() ? nullptr : m_vecZCompensate.data(),
                static_cast<uint32_t>(m_vecZCompensate.size()), m_pFrameParam, &pMade) ||
            pMade == nullptr) {
            nRet = -79967;
        }
        // The block CreateInstance hands out is the laser result block it made: no look-up needed.
        *ppOut = static_cast<CQsXilinxTessilResultBlock*>(pMade);
    }
    // Reached on success and on failure alike. The lock has to last until here because pBase and
    // pTear point into the locked memory.
    pBlock->UnLockMemory();
    QsSafeRelease(&pColorSample);
    QsSafeRelease(&arrSurface[0]);
    QsSafeRelease(&arrSurface[1]);
    QsSafeRelease(&pColor);
    QsSafeRelease(&pPoints);
    if (nRet != 0) QsSafeRelease(ppOut);
    return nRet;
}

// Makes the surface of one sensor image; nSide 0 is left, 1 is right. Kind, size and pixel range
// are checked before nRawFrame and nRawTime are set, so an image refused by these checks leaves
// both unchanged. The surface is given the raw values, not converted ones.
int CQsXilinxTessilDevice::_CreateSensorImage(int nSide, const unsigned char* pBase, size_t nLen, size_t nHeaderPos,
                                              size_t nS, uint32_t nImageOffset, IQsMemBlock* pBlock,
                                              uint32_t& nRawFrame, uint32_t& nRawTime, IQsSurface** ppOut)
{
    // A negative resolution counts as 0; cast directly to uint32_t it would become a huge limit
    // that lets oversized images pass.
    const uint32_t nMaxSide = static_cast<uint32_t>(m_sWorkResolution.nHeight > 0 ? m_sWorkResolution.nHeight : 0);
    // Columns are limited by the wider of the two sides: a sensor wider than high
    // (1280 x 1024) sends images of its whole width.
    const uint32_t nMaxWidth =
        std::max(nMaxSide, static_cast<uint32_t>(m_sWorkResolution.nWidth > 0 ? m_sWorkResolution.nWidth : 0));
    SQsImageHeader header;
    if (!QsReadImageHeader(pBase, nLen, nHeaderPos, header)) return -79926;
    if (header.nKind != 1 && header.nKind != 2) return -79927;
    // The image has to fit at its offset and not just by its size: with a height limit of 1024,
    // row offset 512 and height 512 pass, while offset 513 fails.
    if (header.nHeight > nMaxSide || header.nWidth > nMaxWidth || uint32_t(header.nRowOffset) + header.nHeight > nMaxSide ||
        uint32_t(header.nColOffset) + header.nWidth > nMaxWidth) {
        return -79926;
    }
    const uint64_t nPixels = uint64_t(header.nWidth) * header.nHeight;
    const bool bDeep = m_nImageBitDepth.load() == 16;
    const uint64_t nBytes = nPixels * (bDeep ? 2u : 1u);
    // The image offset counts from the sub header, not from the frame start. With nS 100, offset
    // 1000 and 640 x 480 pixels at 16 bits, 614400 bytes must be present from byte 1100 on.
    const uint64_t nAt = uint64_t(nS) + nImageOffset;
    if (nPixels == 0 || nAt > nLen || nLen - nAt < nBytes) return -79926;
    nRawFrame = m_nFrameIndexFormat != 0 ? (header.nFrameIndex & 0xFFFFu) : header.nFrameIndex;
    nRawTime = header.nTimeStamp;
    const int nImageType = nSide == 0 ? m_nLeftImageType.load() : m_nRightImageType.load();
    SQsDxImageData image{};
    image.pData = const_cast<unsigned char*>(pBase) + nAt;
    image.nSize = static_cast<uint32_t>(nBytes);
    image.nX = header.nColOffset;
    image.nY = header.nRowOffset;
    image.nWidth = header.nWidth;
    image.nHeight = header.nHeight;
    image.nImageType = nImageType;
    image.nBitsPerChannel = bDeep ? 16 : 8;
    image.nChannels = 1;
    _CopyImageCache(nSide, image);
    const int nRet = _CreateImageSurface(image, pBlock, ppOut);
    if (nRet != 0) return nRet;
    (*ppOut)->SetFrameIndex(nRawFrame);
    (*ppOut)->SetTimeStamp(nRawTime);
    // 8-bit grey images are finished at this point; for other types the surface behind ppOut may
    // be exchanged.
    if (nImageType != QSDX_IMAGE_GRAY8) _ProcessSensorImage(ppOut);
    return 0;
}

bool CQsXilinxTessilDevice::_IsEnableRGBCamera()
{
    return m_pRGBCamera != nullptr && m_pRGBCamera->IsEnable(nullptr);
}

// The slot takes its own reference to pSurface, so the caller still has to release the one it
// holds. Passing null just clears the slot.
void CQsXilinxTessilDevice::_ReplaceSurface(IQsSurface** ppSlot, IQsSurface* pSurface)
{
    IQsSurface* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutexSurfaces);
        pOld = *ppSlot;
        *ppSlot = pSurface;
        QsSafeAddRef(pSurface);
    }
    // Released outside the lock, so that if this was the last reference the surface is not
    // destroyed with m_mutexSurfaces held.
    QsSafeRelease(&pOld);
}

// The reference is added under the lock, so _ReplaceSurface cannot release the surface between
// reading the pointer and AddRef. The result may be null; otherwise the caller releases it.
IQsSurface* CQsXilinxTessilDevice::_QueryColorBlockSurface()
{
    std::lock_guard<std::mutex> lock(m_mutexSurfaces);
    QsSafeAddRef(m_pColorBlockSurface);
    return m_pColorBlockSurface;
}

// Decodes a colour image. pData starts behind the type word, and its first word is the pixel
// offset, counted from the trailer. The trailer holds frame, size, time, encoder and position.
// pBlock must stay locked during the call, as _OnOutputCenterImage ensures, and the caller owns
// the surface returned.
int CQsXilinxTessilDevice::_CreateSurface(const unsigned char* pData, uint32_t nLength, IQsMemBlock* pBlock,
                                          IQsSurface** ppOut, uint32_t* pnFrameIndex)
{
    *ppOut = nullptr;
    if (m_pRGBCamera == nullptr) return -1;
    SQsVideoResolution res;
    m_pRGBCamera->GetResolution(res);
    if (pData == nullptr || nLength < 4) return -79926;
    const uint32_t nPixelOffset = QsLaserFramePayload::ReadU32(pData);
    if (nPixelOffset == 0) return -79926;
    // The colour trailer sits at D + H - L - 24 and must lie inside the block.
    const int64_t nTrailer = int64_t(m_nFrameHeaderLen) - int64_t(m_nLaserHeaderLen) - 24;
    // The trailer must not overlap the offset word in bytes 0 to 3. For example, header lengths of
    // 128 and 64 put it at 128 - 64 - 24 = 40, so at least 64 bytes are needed. The signed type
    // lets a negative position be recognised.
    if (nTrailer < 4 || uint64_t(nTrailer) + 24u > nLength) return -79926;
    const unsigned char* pT = pData + nTrailer;
    const uint32_t nFrame = QsLaserFramePayload::ReadU32(pT + 0);
    QsLogUtils::PrintLog(QS_LOG_INFO, "_CreateSurface nCFrameIdx = %u", nFrame);
    // Set before the remaining checks, so the index counts only together with a return value of 0.
    if (pnFrameIndex != nullptr) *pnFrameIndex = nFrame;
    if (QsLaserFramePayload::ReadU32(pT + 4) != 8) return -79927;
    const uint16_t nHeight = QsLaserFramePayload::ReadU16(pT + 8);
    const uint16_t nWidth = QsLaserFramePayload::ReadU16(pT + 10);
    const uint32_t nTime = QsLaserFramePayload::ReadU32(pT + 12);
    const uint16_t nEncoder = QsLaserFramePayload::ReadU16(pT + 16);
    const uint16_t nRow = QsLaserFramePayload::ReadU16(pT + 20);
    const uint16_t nCol = QsLaserFramePayload::ReadU16(pT + 22);
    if (int(nHeight) > res.nHeight && int(nWidth) > res.nHeight) return -79926;
    const uint64_t nPixels = uint64_t(nWidth) * nHeight;
    const uint64_t nAt = uint64_t(nTrailer) + nPixelOffset;
    if (nPixels == 0 || nAt > nLength || nLength - nAt < nPixels) return -79926;
    IQsMemBlock* pView = nullptr;
    if (!CQsXilinxTessilMemBlock::CreateInstance(pBlock, const_cast<unsigned char*>(pData) + nAt,
                                                 static_cast<unsigned int>(nPixels), true, &pView)) {
        return -79926;
    }
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nX = nCol;
    desc.nY = nRow;
    const int nColorFormat = static_cast<int>(m_pRGBCamera->GetColorFormat());
    const int nSurfaceFormat = QsImageConvertUtils::SurfaceFormatOfImageType(nColorFormat);
    // An image type without a matching surface format gives a negative value and is then described
    // as raw.
    desc.nFormat = nSurfaceFormat >= 0 ? nSurfaceFormat : QS_SURFACE_RAW;
    const bool bMade = QsCreateCustomSurface(desc, pView, ppOut);
    QsSafeRelease(&pView);
    if (!bMade || *ppOut == nullptr) return -79926;
    // Packed 10-bit images are converted to BGR24 at once. If the conversion fails, the
    // unconverted surface is kept and returned.
    if (nColorFormat == QSDX_IMAGE_PACKED_10) {
        IQsSurface* pConverted = nullptr;
        if (QsImageConvertUtils::ConvertImage(QSDX_IMAGE_BGR24, m_pSurfacePool, *ppOut, 0, 0, &pConverted)) {
            _TakeSurface(ppOut, pConverted);
        }
    }
    // When raw data is saved, the surface carries the counters as sent. Otherwise the colour
    // suites convert them, and a missing suite lets its raw value through.
    if (m_bSaveRawData != 0) {
        (*ppOut)->SetFrameIndex(nFrame);
        (*ppOut)->SetTimeStamp(nTime);
        (*ppOut)->SetEncoderNumber(nEncoder);
    } else {
        (*ppOut)->SetFrameIndex(static_cast<int64_t>(m_pColorFrameSuite != nullptr ? m_pColorFrameSuite->Convert(nFrame) : nFrame));
        (*ppOut)->SetTimeStamp(static_cast<int64_t>(m_pColorTimeSuite != nullptr ? m_pColorTimeSuite->Convert(nTime) : nTime));
        (*ppOut)->SetEncoderNumber(static_cast<uint32_t>(
            m_pColorEncoderSuite != nullptr ? m_pColorEncoderSuite->Convert(nEncoder) : nEncoder));
    }
    return 0;
}

// Checks the type word of a centre image or colour block, has the rest decoded by _CreateSurface
// and then runs _ProcessColorImage. Another type, or a block shorter than the type word, gives -1.
// On 0 the caller owns *ppOut.
int CQsXilinxTessilDevice::_OnOutputCenterImage(IQsMemBlock* pBlock, IQsSurface** ppOut, uint32_t* pnFrameIndex)
{
    *ppOut = nullptr;
    if (pBlock == nullptr) return -79928;
    IQsMemBlock::SQsLockMemory mem;
    if (!pBlock->LockMemory(mem)) return -79928;
    int nRet = -1;
    if (mem.pData != nullptr && mem.nSize >= 4) {
        const uint32_t nType = QsLaserFramePayload::ReadU32(mem.pData);
        if (nType == keXilinxPushDataType_CenterImage || nType == keXilinxPushDataType_ColorBlock) {
            nRet = _CreateSurface(mem.pData + 4, mem.nSize - 4, pBlock, ppOut, pnFrameIndex);
        }
    }
    pBlock->UnLockMemory();
    if (nRet == 0 && *ppOut != nullptr) {
        // Conversion, rotation and processing make new surfaces: the frame values go with them.
        const int64_t nFrame = (*ppOut)->GetFrameIndex();
        const int64_t nTime = (*ppOut)->GetTimeStamp();
        const uint32_t nEncoder = (*ppOut)->GetEncoderNumber();
        _ProcessColorImage(ppOut);
        (*ppOut)->SetFrameIndex(nFrame);
        (*ppOut)->SetTimeStamp(nTime);
        (*ppOut)->SetEncoderNumber(nEncoder);
    }
    return nRet;
}

// Wraps a centre image in a result block without sensor images or points and with the swing angle
// marked invalid. Time and encoder are taken from the surface and fill both the raw and the
// converted fields; nFrameIndex likewise serves as both.
int CQsXilinxTessilDevice::_CreateCenterImageBlock(IQsSurface* pCenter, uint32_t nFrameIndex,
                                                   IQsTessilResultBlock** ppOut)
{
    IQsSurface* pColorSample = _QueryColorBlockSurface();
    const uint64_t nTime = static_cast<uint64_t>(pCenter->GetTimeStamp());
    const uint32_t nEncoder = pCenter->GetEncoderNumber();
    IQsDataBlock* pMade = nullptr;
    const bool bMade = CQsXilinxTessilResultBlock::CreateInstance(
        nullptr, nullptr, pCenter, nullptr, m_bBinMode, m_sCapability.Has(16) ? 1 : 0, _IsEnableRGBCamera() ? 0 : 1,
        static_cast<uint32_t>(nTime), nFrameIndex, nEncoder, nTime, nFrameIndex, nEncoder, false, 0.0f, 0,
        m_sCapability.Has(21) ? 1 : 0, 0, nullptr, 0, nullptr, nullptr, m_pBlockPool, m_nProfileCapacity,
        CQsXilinxTessilResultBlock::QS_COMPRESS_NONE, 0, nullptr, pColorSample,
        m_vecZCompensate.empty() ? nullptr : m_vecZCompensate.data(), static_cast<uint32_t>(m_vecZCompensate.size()),
        m_pFrameParam, &pMade);
    QsSafeRelease(&pColorSample);
    *ppOut = static_cast<CQsXilinxTessilResultBlock*>(pMade);
    return bMade && *ppOut != nullptr ? 0 : -79967;
}
