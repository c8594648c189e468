// Process loop of the laser sensor: queued pushes into result blocks for the data callback.
#include "device/QsXilinxTessilDevice.h"

#include <cmath>
#include <cstring>

#include "core/QsTextUtils.h"
#include "device/QsXilinxPushTypes.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "link/frame/QsXilinxTessilMemBlock.h"
#include "link/frame/QsXilinxTessilResultBlock.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsTestDataNotify.h"

namespace {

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

bool QsReadImageHeader(const unsigned char* pBase, size_t nLen, size_t nPos, SQsImageHeader& header)
{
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

unsigned int CQsXilinxTessilDevice::_OnProcessLoop(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
    bool bActive = true;
    while (!pStop->WaitEvent(1)) {
        if (m_pIdleEvent->IsSet()) {
            if (bActive) {
                m_eWorkStatus = QS_XILINX_DEV_IDLE;
                bActive = false;
            }
            continue;
        }
        if (!bActive) {
            m_eWorkStatus = QS_XILINX_DEV_BUSY;
            bActive = true;
        }
        if (!m_bStreamOn.load()) continue;
        SQsXilinxPushDataEle ele;
        // A stop sets the idle event and waits for the block in hand only.
        while (m_pDataCallBack.load() != nullptr && !m_pIdleEvent->IsSet() && m_queuePush.Pop(ele)) {
            _HandleElement(ele);
            QsSafeRelease(&ele.pBlock);
        }
    }
    m_eWorkStatus = QS_XILINX_DEV_IDLE;
    return 0;
}

void CQsXilinxTessilDevice::_HandleElement(const SQsXilinxPushDataEle& ele)
{
    IQsDataBlock* pOut = nullptr;
    switch (ele.nPushType) {
    case -1: {
        const bool bRotate = m_pDebug != nullptr && m_pDebug->IsEnableOriPicMode();
        if (_CreateCustomResultBlock(0, ele.pBlock, bRotate, m_bCalibROI != 0, false, &pOut, false) == 0) {
            if (m_bTrackingScan != 0 && m_nTrackingOutputFps != 0) {
                IQsTessilResultBlock* pThinned =
                    m_downSampler.Process(dynamic_cast<IQsTessilResultBlock*>(pOut), m_nTrackingOutputFps);
                QsSafeRelease(&pOut);
                pOut = pThinned;
            }
            if (pOut != nullptr) _OnNormalModeOutputData(pOut);
        }
        break;
    }
    case keXilinxPushDataType_DivRebar: {
        const bool bRotate = m_pDebug != nullptr && m_pDebug->IsEnableOriPicMode();
        if (_CreateCustomResultBlock(1, ele.pBlock, bRotate, m_bCalibROI != 0, false, &pOut, false) == 0) {
            _Output(pOut);
        }
        break;
    }
    case keXilinxPushDataType_ChipInfo: {
        IQsDeviceNotify* pNotify = _QueryNotify();
        IQsMemBlock::SQsLockMemory mem;
        if (pNotify != nullptr && ele.pBlock != nullptr && ele.pBlock->LockMemory(mem)) {
            pNotify->OnNotifyData(IQsDeviceNotify::QS_NOTIFY_CHIP_INFO, mem.pData, mem.nSize);
            ele.pBlock->UnLockMemory();
        }
        QsSafeRelease(&pNotify);
        break;
    }
    default:
        // Logistics, mark and colour blocks are built by their own block types (not in this build).
        break;
    }
    QsSafeRelease(&pOut);
}

void CQsXilinxTessilDevice::_Output(IQsDataBlock* pBlock)
{
    IQsEyeDeviceDataCallBack* pCallBack = m_pDataCallBack.load();
    if (pCallBack != nullptr && pBlock != nullptr) pCallBack->OnOutputResultBlock(pBlock);
}

void CQsXilinxTessilDevice::_OnNormalModeOutputData(IQsDataBlock* pBlock)
{
    IQsTessilResultBlock* pResult = dynamic_cast<IQsTessilResultBlock*>(pBlock);
    if (pResult == nullptr) return;
    const bool bSwing = _IsEnableSwingMotor();
    if (bSwing && m_pSwing->GetScanMode() == keSwingMotorScanMode_1) {
        std::lock_guard<std::mutex> lock(m_mutexStopSignal);
        if (m_pStopSignal != nullptr) {
            // The scan has ended: later lines belong to no scan.
            if (m_pStopSignal->WaitSignal(0) != QS_SIGNAL_WAITING) return;
            if (pResult->IsEndAngle()) {
                m_pStopSignal->SetSignal();
                QsLogUtils::PrintLog(QS_LOG_WARNING,
                                     "Recv Signal.....................................................");
            }
        }
    }
    pResult->SetEndOnceScan(0);
    if (bSwing) {
        bool bValid = true;
        const float fAngle = pResult->GetSwingAngle(bValid);
        int nStart = 0;
        int nEnd = 0;
        if (bValid && m_pSwing->GetMotorAngle(nStart, nEnd) == 0) {
            if (fAngle < static_cast<float>(nStart) || fAngle > static_cast<float>(nEnd)) return;
            if (m_pSwing->GetScanMode() == keSwingMotorScanMode_2) {
                const float fThres = m_pSwing->GetEndAngleThres();
                if (std::fabs(m_fLastSwingAngle) > 1e-6f) {
                    if (m_bSweepDirection == 1 && fAngle < m_fLastSwingAngle &&
                        std::fabs(fAngle - static_cast<float>(nEnd)) < fThres) {
                        m_bSweepDirection = 0;
                        m_fLastSwingAngle = 0.0f;
                        pResult->SetEndOnceScan(1);
                    } else if (m_bSweepDirection == 0 && fAngle > m_fLastSwingAngle &&
                               std::fabs(fAngle - static_cast<float>(nStart)) < fThres) {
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
    _Output(pBlock);
}

int CQsXilinxTessilDevice::_CreateCustomResultBlock(int nKind, IQsMemBlock* pBlock, bool bRotate, bool bMapROI,
                                                    bool bSingleShotBin, IQsDataBlock** ppOut, bool bSingleShot)
{
    (void)bRotate;
    (void)bMapROI;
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
    if (nSubPos < 0 || QsLaserFramePayload::ReadOffsetWords(pBase, nLen, words) != 0 ||
        static_cast<size_t>(nSubPos) > nLen) {
        pBlock->UnLockMemory();
        return -79926;
    }
    const size_t nS = static_cast<size_t>(nSubPos);
    {
        IQsTestDataNotify* pTest = _QueryTestDataNotify();
        if (pTest != nullptr) {
            if (nLen > nS + 16) {
                pTest->OnDeviceMessage(static_cast<IQsOrdaneDevice*>(this), 2, pBase + nS + 16,
                                       static_cast<unsigned int>(nLen - nS - 16));
            }
            pTest->Release();
        }
    }
    const bool bVolume = QsLaserFramePayload::HasVolumeWords(m_nProjectType);
    const size_t arrHeaderPos[2] = {nS + (bVolume ? 40u : 32u), nS + (bVolume ? 72u : 64u)};
    const uint32_t arrImageOffset[2] = {words.nLeftImage, words.nRightImage};

    int nRet = 0;
    IQsSurface* arrSurface[2] = {nullptr, nullptr};
    uint32_t nRawFrame = 0;
    uint32_t nRawTime = 0;
    const uint32_t nMaxSide = static_cast<uint32_t>(m_sWorkResolution.nHeight > 0 ? m_sWorkResolution.nHeight : 0);
    for (int i = 0; i < 2 && nRet == 0; ++i) {
        if (arrImageOffset[i] == 0) continue;
        SQsImageHeader header;
        if (!QsReadImageHeader(pBase, nLen, arrHeaderPos[i], header)) {
            nRet = -79926;
            break;
        }
        if (header.nKind != 1 && header.nKind != 2) {
            nRet = -79927;
            break;
        }
        if (header.nHeight > nMaxSide || header.nWidth > nMaxSide ||
            uint32_t(header.nRowOffset) + header.nHeight > nMaxSide ||
            uint32_t(header.nColOffset) + header.nWidth > nMaxSide) {
            nRet = -79926;
            break;
        }
        const uint64_t nPixels = uint64_t(header.nWidth) * header.nHeight;
        const uint64_t nAt = uint64_t(nS) + arrImageOffset[i];
        if (nAt > nLen || nLen - nAt < nPixels) {
            nRet = -79926;
            break;
        }
        nRawFrame = m_nFrameIndexFormat != 0 ? (header.nFrameIndex & 0xFFFFu) : header.nFrameIndex;
        nRawTime = header.nTimeStamp;
        IQsMemBlock* pView = nullptr;
        if (!CQsXilinxTessilMemBlock::CreateInstance(pBlock, pBase + nAt, static_cast<unsigned int>(nPixels), true,
                                                     &pView)) {
            nRet = -79926;
            break;
        }
        SQsSurfaceDesc desc;
        desc.nWidth = header.nWidth;
        desc.nHeight = header.nHeight;
        desc.nX = header.nColOffset;
        desc.nY = header.nRowOffset;
        desc.nFormat = QS_SURFACE_GRAY8;
        if (!QsCreateCustomSurface(desc, pView, &arrSurface[i])) nRet = -79926;
        QsSafeRelease(&pView);
        if (arrSurface[i] != nullptr) {
            arrSurface[i]->SetFrameIndex(nRawFrame);
            arrSurface[i]->SetTimeStamp(nRawTime);
        }
    }

    IQsSurface* pColor = nullptr;
    if (nRet == 0) m_queueColorSurface.Pop(pColor);

    IQsMemBlock* pPoints = nullptr;
    QsLaserFramePayload::SQsLaserSubHeader sub;
    uint32_t nPointCount = 0;
    uint32_t nRawEncoder = 0;
    uint64_t nEncoder = 0;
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
            const uint64_t nRecord =
                bSingleEye ? QsLaserFramePayload::s_nSingleEyeRecordSize : QsLaserFramePayload::s_nFullRecordSize;
            size_t nPointOffset = 0;
            size_t nPointSize = 0;
            nRet = QsLaserFramePayload::LocatePointPayload(nLen, nS, words.nLaserData, nRecord * nPointCount,
                                                           nPointOffset, nPointSize);
            if (nRet == 0) {
                nCompress = QsLaserFramePayload::GetCompressType(sub, m_sCapability.Has(22));
                // A full-record frame must carry every record it counts.
                if (nCompress == 0 && nPointSize < nRecord * nPointCount) nRet = -79926;
            }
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
            nRawFrame = m_nFrameIndexFormat != 0 ? (sub.nFrameIndex & 0xFFFFu) : sub.nFrameIndex;
            nRawTime = sub.nTimeStamp;
            nRawEncoder = QsLaserFramePayload::GetEncoderCount(sub);
            bSwingValid = QsLaserFramePayload::IsSwingAngleValid(sub, m_sCapability.Has(25));
            fSwingAngle = static_cast<float>(nRawEncoder) * m_fSwingAngleResolution;
            bLastLine = QsLaserFramePayload::IsLastLine(sub) ? 1 : 0;
            nEncoder = m_pLaserEncoderSuite != nullptr ? m_pLaserEncoderSuite->Convert(nRawEncoder) : nRawEncoder;
            if (m_bEncodeToTime != 0) {
                const double dTime = static_cast<double>(nEncoder * 1000000ull) * m_dEncodeTimeFactor;
                nTime = dTime > 0.0 ? static_cast<uint64_t>(dTime) : 0u;
            } else {
                nTime = m_pLaserTimeSuite != nullptr ? m_pLaserTimeSuite->Convert(nRawTime) : nRawTime;
            }
            nFrame = m_pLaserFrameSuite != nullptr ? m_pLaserFrameSuite->Convert(nRawFrame) : nRawFrame;
        }
    }
    if (nRet == 0) {
        const bool bHasPoints = pPoints != nullptr;
        if (!CQsXilinxTessilResultBlock::CreateInstance(
                arrSurface[0], arrSurface[1], pColor, pPoints, bSingleShotBin ? 0 : m_bBinMode,
                m_sCapability.Has(16) ? 1 : 0, 1, nRawTime, nRawFrame, nRawEncoder, nTime, nFrame, nEncoder,
                bSwingValid, fSwingAngle, bLastLine, bSingleEye ? 1 : 0, nPointCount, bHasPoints ? pBase : nullptr,
                bHasPoints ? static_cast<unsigned int>(nLen) : 0u, pTear, nullptr, m_pBlockPool, m_nProfileCapacity,
                nCompress != 0 ? CQsXilinxTessilResultBlock::QS_COMPRESS_DELTA : CQsXilinxTessilResultBlock::QS_COMPRESS_NONE,
                0, nullptr, nullptr, m_vecZCompensate.empty() ? nullptr : m_vecZCompensate.data(),
                static_cast<uint32_t>(m_vecZCompensate.size()), m_pFrameParam, ppOut) ||
            *ppOut == nullptr) {
            nRet = -79967;
        }
    }
    pBlock->UnLockMemory();
    QsSafeRelease(&arrSurface[0]);
    QsSafeRelease(&arrSurface[1]);
    QsSafeRelease(&pColor);
    QsSafeRelease(&pPoints);
    if (nRet != 0) QsSafeRelease(ppOut);
    return nRet;
}
