/*
 * Holds one laser line with its frame data and turns its raw records into 3D points and flags when
 * a query first needs them. ProcessResult only stores the settings and marks the line for parsing;
 * Query3DPoint or QueryPointFlag then runs the parse, and both serve its one result. Points and
 * flags share a single block from the pool, which this object keeps until the next parse or its
 * destruction.
 */
#include "link/frame/QsLogisticsLaserDataBlock.h"

#include <cmath>
#include <cstring>
#include <new>

#include "QsLogUtils.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsTessilInnerUtils.h"

bool CQsLogisticsLaserDataBlock::CreateInstance(IQsRandomMemBlockPool* pPool, IQsMemBlock* pLine,
                                                unsigned long long nTimeStamp, unsigned long long nFrameIndex,
                                                unsigned int nEncoder, unsigned int nPartIndex,
                                                unsigned char byLastLine, unsigned char byHasObject,
                                                unsigned int nL1, unsigned int nL2, IQsDataBlock** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (pLine == nullptr) return false;
    CQsLogisticsLaserDataBlock* pBlock = new (std::nothrow) CQsLogisticsLaserDataBlock;
    if (pBlock == nullptr) return false;
    pBlock->m_pLine = pLine;
    // The line and the pool each get a reference here, which the destructor gives back.
    pLine->AddRef();
    pBlock->m_pPool = pPool;
    QsSafeAddRef(pPool);
    pBlock->m_nTimeStamp = nTimeStamp;
    pBlock->m_nFrameIndex = nFrameIndex;
    pBlock->m_nEncoder = nEncoder;
    pBlock->m_nPartIndex = nPartIndex;
    pBlock->m_bLastLine = byLastLine;
    pBlock->m_bHasObject = byHasObject;
    pBlock->m_nL1 = nL1;
    pBlock->m_nL2 = nL2;
    *ppOut = pBlock;
    return true;
}

CQsLogisticsLaserDataBlock::~CQsLogisticsLaserDataBlock()
{
    QsSafeRelease(&m_pOutput);
    QsSafeRelease(&m_pLine);
    QsSafeRelease(&m_pPool);
    QsSafeRelease(&m_pAddition);
}

int CQsLogisticsLaserDataBlock::ProcessResult(const SQsLaserResultAfterProcParam& param)
{
    m_param = param;
    // Set even when the settings are equal to the old ones, so each call costs a new parse at the
    // next query.
    m_bNeedParse = 1;
    return 0;
}

SQsDx3DPosition* CQsLogisticsLaserDataBlock::Query3DPoint(int& nCount)
{
    if (m_bNeedParse != 0 && m_pLine != nullptr) _Parse3DData();
    nCount = static_cast<int>(m_nKept);
    // The array lies in the output block, so it must not be used after a parse that follows a new
    // ProcessResult, or after this object is gone.
    return m_nKept != 0 ? m_pPoints : nullptr;
}

uint16_t* CQsLogisticsLaserDataBlock::QueryPointFlag(int& nCount)
{
    if (m_bNeedParse != 0 && m_pLine != nullptr) _Parse3DData();
    nCount = static_cast<int>(m_nKept);
    return m_nKept != 0 ? m_pFlags : nullptr;
}

void CQsLogisticsLaserDataBlock::SetAdditionData(IQsUnknown* pData)
{
    // The new data gets its reference before the old one is released, so setting the same object
    // again cannot destroy it.
    QsSafeAddRef(pData);
    QsSafeRelease(&m_pAddition);
    m_pAddition = pData;
}

bool CQsLogisticsLaserDataBlock::QueryAdditionData(IQsUnknown** ppData)
{
    if (ppData == nullptr || m_pAddition == nullptr) return false;
    // The caller receives its own reference and has to release it.
    m_pAddition->AddRef();
    *ppData = m_pAddition;
    return true;
}

void CQsLogisticsLaserDataBlock::_Parse3DData()
{
    m_nKept = 0;
    m_pPoints = nullptr;
    m_pFlags = nullptr;
    // Cleared before the work starts, so a line that cannot be locked or gives no points is not
    // tried again until ProcessResult is called; the queries report 0 points meanwhile.
    m_bNeedParse = 0;
    IQsMemBlock::SQsLockMemory mem;
    if (!m_pLine->LockMemory(mem)) return;
    const unsigned char* p = mem.pData;
    const int64_t nSize = p != nullptr ? mem.nSize : 0;
    // Signed 64-bit arithmetic lets a start before the block show up as a negative value. With
    // m_nL1 = 100 and m_nL2 = 40 it is 4 + 100 - 40 - 24 = 40, and the point count is read at byte
    // 68.
    const int64_t nS = 4 + static_cast<int64_t>(m_nL1) - static_cast<int64_t>(m_nL2) - 24;
    uint32_t nCount = 0;
    int64_t nRecords = 0;
    // These tests cover the two reads below: four bytes at 12 need 16 bytes, and two bytes at nS +
    // 28 need nS + 30.
    if (nS >= 0 && nSize >= 16 && nS + 30 <= nSize) {
        uint16_t c = 0;
        std::memcpy(&c, p + nS + 28, 2);
        uint32_t nLaserOffset = 0;
        std::memcpy(&nLaserOffset, p + 12, 4);
        nRecords = nS + static_cast<int64_t>(nLaserOffset);
        // Only whole records count, and an offset beyond the end leaves room for none.
        const int64_t nRoom = nRecords <= nSize ? (nSize - nRecords) / s_nRecordSize : 0;
        nCount = c;
        if (nRoom < c) {
            nCount = static_cast<uint32_t>(nRoom);
            const uint64_t nCut = ++QsLogisticsDataCounters().nCutLines;
            QsLogUtils::PrintLog(QS_LOG_WARNING,
                                 "CQsLogisticsLaserDataBlock: frame %llu announces %u points, holds %u (%llu cut)",
                                 static_cast<unsigned long long>(m_nFrameIndex), c, nCount,
                                 static_cast<unsigned long long>(nCut));
        }
    }
    if (nCount > s_nFixedPoints) {
        const uint64_t nLarge = ++QsLogisticsDataCounters().nLargeLines;
        // Logged for the first such line and then for every thousandth, while the counter takes
        // each one.
        if (nLarge == 1 || nLarge % 1000 == 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsLogisticsLaserDataBlock: %u points above %u (%llu lines)", nCount,
                                 s_nFixedPoints, static_cast<unsigned long long>(nLarge));
        }
    }
    // The fixed block holds 3,072 points; a longer line gets a block of its own size.
    const uint32_t nCapacity = nCount > s_nFixedPoints ? nCount : s_nFixedPoints;
    const uint32_t nBytes = nCapacity * (sizeof(SQsDx3DPosition) + sizeof(uint16_t));
    QsSafeRelease(&m_pOutput);
    IQsMemBlock::SQsLockMemory out;
    // The order matters: the pool is asked only when there are points, and the lock is tried only
    // on a block that was delivered. Any failure leaves the result empty.
    if (nCount == 0 || m_pPool == nullptr || !m_pPool->QueryBlock(nBytes, &m_pOutput) || m_pOutput == nullptr ||
        !m_pOutput->LockMemory(out)) {
        QsSafeRelease(&m_pOutput);
        m_pLine->UnLockMemory();
        return;
    }
    m_pPoints = reinterpret_cast<SQsDx3DPosition*>(out.pData);
    // The flags start behind nCount positions, not behind the full capacity. No more than nCount
    // points are kept, so the two arrays cannot overlap.
    m_pFlags = reinterpret_cast<uint16_t*>(out.pData + static_cast<size_t>(nCount) * sizeof(SQsDx3DPosition));
    m_pOutput->UnLockMemory();

    // The settings and the output in locals, so that the loop keeps them in registers (the point
    // stores could alias the members); the range test is only called when a range or the reference
    // line is on.
    const SQsLaserResultAfterProcParam& param = m_param;
    const bool bRefLine = param.m_bRefLineSwitch != 0;
    const bool bFilter = bRefLine || param.m_nRangeFlags != 0;
    const bool bMirror = param.m_nYMirror == 1;
    const double dXOffset = param.m_dXOffset;
    SQsDx3DPosition* const pPoints = m_pPoints;
    uint16_t* const pFlags = m_pFlags;
    uint32_t nKept = 0;
    const unsigned char* r = p + nRecords;
    for (uint32_t i = 0; i < nCount; ++i, r += s_nRecordSize) {
        int32_t nX = 0;
        int32_t nY = 0;
        int32_t nZ = 0;
        uint32_t nFlag = 0;
        std::memcpy(&nX, r, 4);
        std::memcpy(&nY, r + 4, 4);
        std::memcpy(&nZ, r + 8, 4);
        std::memcpy(&nFlag, r + 12, 4);
        // z in 1/1024: below 0 or under 1e-6 (that is 0) is no point.
        if (nZ <= 0) continue;
        // Written into the next slot; a point the filter drops is overwritten by the next one.
        SQsDx3DPosition& pt = pPoints[nKept];
        // The index counts kept points, not input records: if the second of three records is
        // dropped, the third gets index 1.
        pt.nIndex = static_cast<int32_t>(nKept);
        pt.nReserved = 0;
        // Coordinates come in steps of 1/1024, so a raw 2560 becomes 2.5.
        pt.point.x = nX / 1024.0;
        pt.point.y = nY / 1024.0;
        pt.point.z = nZ / 1024.0;
        if (bRefLine) QsTessilInnerUtils::CalibLaser3DPoints(pt, param.m_sRefLine, 0.0);
        // The offset is added after the reference-line step and before the range test, so X bounds
        // apply to the shifted x.
        pt.point.x += dXOffset;
        if (bFilter && QsTessilInnerUtils::IsFilter3DPoint(param, pt) != 0) continue;
        // Mirroring comes last, so Y bounds apply to the unmirrored value: with a kept range of 1
        // to 3, y = 2 passes and is stored as -2.
        if (bMirror) pt.point.y = -pt.point.y;
        // Only the low 16 bits are kept, so 0x00012345 is stored as 0x2345.
        pFlags[nKept] = static_cast<uint16_t>(nFlag & 0xFFFFu);
        ++nKept;
    }
    m_nKept = nKept;
    m_pLine->UnLockMemory();
}
