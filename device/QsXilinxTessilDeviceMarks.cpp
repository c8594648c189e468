// Infrared-mark blocks of the laser sensor: the mark frames of push types 5
// (marks with both camera images) and 10005 (traced marks), and the single
// shot in mode 18, which answers in the layout of push type 5.
#include "device/QsXilinxTessilDevice.h"

#include "device/QsXilinxPushTypes.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

namespace {

// Turns pushed blocks that carry infrared marks into data blocks and hands these to _Output. The
// element's push type picks the path: circle marks go through _CreateInfraredMarkBlock, which
// locks the block, locates the sub-header, builds the camera images and then reads the marks;
// traced marks go to their data block straight behind the type word. Both paths read only while
// the block is locked and drop their own references at the end.
constexpr uint32_t s_nMarkRecordKind = 4;
constexpr size_t s_nMarkCountPos = 28;    ///< u16 mark count, from the sub-header
constexpr size_t s_nLeftHeaderPos = 40;   ///< image headers, from the sub-header
constexpr size_t s_nRightHeaderPos = 72;

} // namespace

// True means the push type belongs here, even when no mark block could be made from it; false
// leaves the element to other handling. ele.pBlock is not released here.
bool CQsXilinxTessilDevice::_HandleMarkElement(const SQsXilinxPushDataEle& ele)
{
    if (ele.nPushType == keXilinxPushDataType_CircleMark) {
        IQsDataBlock* pMarks = nullptr;
        if (_CreateInfraredMarkBlock(ele.pBlock, true, m_bCalibROI != 0, &pMarks) == 0) _Output(pMarks);
        QsSafeRelease(&pMarks);
        return true;
    }
    if (ele.nPushType == keXilinxPushDataType_LaserMark) {
        IQsDataBlock* pMarks = nullptr;
        IQsMemBlock::SQsLockMemory mem;
        if (ele.pBlock != nullptr && ele.pBlock->LockMemory(mem)) {
            if (mem.pData != nullptr && mem.nSize >= 4) {
                CQsXilinxInfraredMarkDataBlock::CreateInstance(mem.pData + 4, mem.nSize - 4, &pMarks);
            }
            ele.pBlock->UnLockMemory();
        }
        if (pMarks != nullptr) _Output(pMarks);
        QsSafeRelease(&pMarks);
        return true;
    }
    return false;
}

int CQsXilinxTessilDevice::_CreateInfraredMarkBlock(IQsMemBlock* pBlock, bool bRotate, bool bMapROI,
                                                    IQsDataBlock** ppOut)
{
    if (ppOut == nullptr) return -79993;
    *ppOut = nullptr;
    if (pBlock == nullptr) return -79928;
    IQsMemBlock::SQsLockMemory mem;
    if (!pBlock->LockMemory(mem)) return -79928;
    if (mem.pData == nullptr || mem.nSize < 4) {
        pBlock->UnLockMemory();
        return -79928;
    }
    // Positions count from behind the type word; every one is checked against the block.
    const unsigned char* pBase = mem.pData + 4;
    const size_t nLen = mem.nSize - 4;
    const int nSubPos = QsLaserFramePayload::GetSubHeaderPos(m_nProjectType, m_nFrameHeaderLen, m_nLaserHeaderLen, true);
    QsLaserFramePayload::SQsLaserOffsetWords words;
    // The negative test comes first, because the cast to size_t would turn -1 into a huge
    // position. With a sub-header at 256 the count ends at 256 + 28 + 2 = 286, which also covers
    // the record kind read at nS + 4.
    if (nSubPos < 0 || QsLaserFramePayload::ReadOffsetWords(pBase, nLen, words) != 0 ||
        size_t(nSubPos) + s_nMarkCountPos + 2 > nLen) {
        pBlock->UnLockMemory();
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Circle Mark Block: %u bytes, no sub-header", mem.nSize);
        return -1;
    }
    const size_t nS = static_cast<size_t>(nSubPos);
    int nRet = 0;
    IQsSurface* arrSurface[2] = {nullptr, nullptr};
    const uint32_t arrOffset[2] = {words.nLeftImage, words.nRightImage};
    const size_t arrHeader[2] = {nS + s_nLeftHeaderPos, nS + s_nRightHeaderPos};
    uint32_t nRawFrame = 0;
    uint32_t nRawTime = 0;
    for (int i = 0; i < 2 && nRet == 0; ++i) {
        // A zero offset means the block has no such image, so its surface stays null and is passed
        // on like that.
        if (arrOffset[i] == 0) continue;
        nRet = _CreateSensorImage(i, pBase, nLen, arrHeader[i], nS, arrOffset[i], pBlock, nRawFrame, nRawTime,
                                  &arrSurface[i]);
    }
    if (nRet == 0 && arrSurface[0] != nullptr && arrSurface[1] != nullptr) {
        _TransformSensorImages(bRotate, bMapROI, arrSurface);
    }
    if (nRet == 0 && QsLaserFramePayload::ReadU32(pBase + nS + 4) != s_nMarkRecordKind) nRet = -1;
    if (nRet == 0) {
        const uint32_t nCount = QsLaserFramePayload::ReadU16(pBase + nS + s_nMarkCountPos);
        const uint64_t nAt = uint64_t(nS) + words.nTearData;
        const uint64_t nBytes = uint64_t(nCount) * CQsXilinxInfraredMarkDataBlock::s_nSensorRecordSize;
        // Testing nAt first keeps nLen - nAt from wrapping below zero; the 64-bit sums cannot wrap
        // either.
        if (nAt > nLen || nLen - nAt < nBytes) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Circle Mark Block: %u marks at %llu beyond its %u bytes", nCount,
                                 static_cast<unsigned long long>(nAt), mem.nSize);
            nRet = -1;
        } else if (!CQsXilinxInfraredMarkDataBlock::CreateInstance(
                       pBase + nAt, nCount, m_arrQMatrix, static_cast<unsigned int>(m_sDeviceInfo.nFixDisparity),
                       arrSurface[0], arrSurface[1], m_pSurfacePool, ppOut)) {
            nRet = -1;
        }
    } else if (nRet != -1) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Circle Mark Block: image status %d", nRet);
    }
    // Unlocked only now, because pBase points into the locked memory up to CreateInstance.
    pBlock->UnLockMemory();
    QsSafeRelease(&arrSurface[0]);
    QsSafeRelease(&arrSurface[1]);
    return nRet;
}
