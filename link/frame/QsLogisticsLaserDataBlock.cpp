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
    m_bNeedParse = 1;
    return 0;
}

SQsDx3DPosition* CQsLogisticsLaserDataBlock::Query3DPoint(int& nCount)
{
    if (m_bNeedParse != 0 && m_pLine != nullptr) _Parse3DData();
    nCount = static_cast<int>(m_nKept);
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
    QsSafeAddRef(pData);
    QsSafeRelease(&m_pAddition);
    m_pAddition = pData;
}

bool CQsLogisticsLaserDataBlock::QueryAdditionData(IQsUnknown** ppData)
{
    if (ppData == nullptr || m_pAddition == nullptr) return false;
    m_pAddition->AddRef();
    *ppData = m_pAddition;
    return true;
}

void CQsLogisticsLaserDataBlock::_Parse3DData()
{
    m_nKept = 0;
    m_pPoints = nullptr;
    m_pFlags = nullptr;
    m_bNeedParse = 0;
    IQsMemBlock::SQsLockMemory mem;
    if (!m_pLine->LockMemory(mem)) return;
    const unsigned char* p = mem.pData;
    const int64_t nSize = p != nullptr ? mem.nSize : 0;
    const int64_t nS = 4 + static_cast<int64_t>(m_nL1) - static_cast<int64_t>(m_nL2) - 24;
    uint32_t nCount = 0;
    int64_t nRecords = 0;
    if (nS >= 0 && nSize >= 16 && nS + 30 <= nSize) {
        uint16_t c = 0;
        std::memcpy(&c, p + nS + 28, 2);
        uint32_t nLaserOffset = 0;
        std::memcpy(&nLaserOffset, p + 12, 4);
        nRecords = nS + static_cast<int64_t>(nLaserOffset);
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
    if (nCount == 0 || m_pPool == nullptr || !m_pPool->QueryBlock(nBytes, &m_pOutput) || m_pOutput == nullptr ||
        !m_pOutput->LockMemory(out)) {
        QsSafeRelease(&m_pOutput);
        m_pLine->UnLockMemory();
        return;
    }
    m_pPoints = reinterpret_cast<SQsDx3DPosition*>(out.pData);
    m_pFlags = reinterpret_cast<uint16_t*>(out.pData + static_cast<size_t>(nCount) * sizeof(SQsDx3DPosition));
    m_pOutput->UnLockMemory();

    const unsigned char* r = p + nRecords;
    for (uint32_t i = 0; i < nCount; ++i, r += s_nRecordSize) {
        int32_t v[3];
        uint32_t nFlag = 0;
        std::memcpy(v, r, 12);
        std::memcpy(&nFlag, r + 12, 4);
        SQsDx3DPosition& pt = m_pPoints[m_nKept];
        pt.nIndex = static_cast<int32_t>(m_nKept);
        pt.nReserved = 0;
        pt.point.z = v[2] / 1024.0;
        if (pt.point.z < 0.0 || std::fabs(pt.point.z) < 1e-6) continue;
        pt.point.y = v[1] / 1024.0;
        pt.point.x = v[0] / 1024.0;
        if (m_param.m_bRefLineSwitch != 0) QsTessilInnerUtils::CalibLaser3DPoints(pt, m_param.m_sRefLine, 0.0);
        pt.point.x += m_param.m_dXOffset;
        if (QsTessilInnerUtils::IsFilter3DPoint(m_param, pt) != 0) continue;
        if (m_param.m_nYMirror == 1) pt.point.y = -pt.point.y;
        m_pFlags[m_nKept] = static_cast<uint16_t>(nFlag & 0xFFFFu);
        ++m_nKept;
    }
    m_pLine->UnLockMemory();
}
