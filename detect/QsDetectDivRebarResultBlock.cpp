/*
 * Lines are stored by moving two cursors through a pair of pool blocks, one for 3D and one for 2D
 * points. ReAllocMem makes the room and rewinds; then each line takes a QueryCurSpace, a write
 * through the record's addresses and a UseSpace that commits it. QueryLaserLine hands out the
 * records with the committed count. Used points, line count and cursors are rewound together by
 * ResetMem.
 */
#include "detect/QsDetectDivRebarResultBlock.h"

#include <new>

namespace {

constexpr uint64_t s_n3DSize = sizeof(SQsDx3DPosition);
constexpr uint64_t s_n2DSize = sizeof(SQsDx2DPosition);

/** The data address of a block (locked and unlocked again: the block keeps its bytes while held). */
unsigned char* DataOf(IQsMemBlock* pBlock)
{
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock == nullptr || !pBlock->LockMemory(mem)) return nullptr;
    pBlock->UnLockMemory();
    return mem.pData;
}

} // namespace

bool CQsDetectDivRebarResult::CreateInstance(IQsRandomMemBlockPool* pPool, CQsDetectDivRebarResult** ppResult)
{
    if (ppResult == nullptr) return false;
    *ppResult = nullptr;
    if (pPool == nullptr) return false;
    auto* pResult = new (std::nothrow) CQsDetectDivRebarResult;
    if (pResult == nullptr) return false;
    pResult->m_pPool = pPool;
    pPool->AddRef();
    *ppResult = pResult;
    return true;
}

CQsDetectDivRebarResult::~CQsDetectDivRebarResult()
{
    _ReleaseBlocks();
    QsSafeRelease(&m_pPool);
}

void CQsDetectDivRebarResult::_ReleaseBlocks()
{
    QsSafeRelease(&m_p3DBlock);
    QsSafeRelease(&m_p2DBlock);
    // With no capacity QueryCurSpace refuses every request, so the null cursors ResetMem takes
    // from the cleared bases are never handed out.
    m_nCapacity = 0;
    m_p3DBase = m_p2DBase = nullptr;
    ResetMem();
}

int CQsDetectDivRebarResult::ReAllocMem(uint64_t nPoints)
{
    // Holding 1000 points, a call for 800 keeps the blocks and a call for 1200 replaces them.
    if (nPoints > m_nCapacity) {
        _ReleaseBlocks();
        // Both sizes must fit the pool's 32-bit request, and the capacity is set only when both blocks came.
        if (nPoints * s_n3DSize > 0xFFFFFFFFull) return -79950;
        IQsMemBlock* p3D = nullptr;
        IQsMemBlock* p2D = nullptr;
        if (m_pPool == nullptr || !m_pPool->QueryBlock(static_cast<unsigned int>(nPoints * s_n3DSize), &p3D) ||
            !m_pPool->QueryBlock(static_cast<unsigned int>(nPoints * s_n2DSize), &p2D)) {
            // The 3D block may have come before the 2D request failed, and no member owns it yet.
            QsSafeRelease(&p3D);
            QsSafeRelease(&p2D);
            return -79950;
        }
        unsigned char* p3DBase = DataOf(p3D);
        unsigned char* p2DBase = DataOf(p2D);
        if (p3DBase == nullptr || p2DBase == nullptr) {
            QsSafeRelease(&p3D);
            QsSafeRelease(&p2D);
            return -79950;
        }
        m_p3DBlock = p3D;
        m_p2DBlock = p2D;
        m_p3DBase = p3DBase;
        m_p2DBase = p2DBase;
        m_nCapacity = static_cast<unsigned int>(nPoints);
    }
    ResetMem();
    return 0;
}

void CQsDetectDivRebarResult::ResetMem()
{
    m_p3DCursor = m_p3DBase;
    m_p2DCursor = m_p2DBase;
    m_nUsed = 0;
    m_nLineCount = 0;
}

SQsLaserLineData* CQsDetectDivRebarResult::QueryCurSpace(unsigned int nPoints)
{
    // Summed in 64 bits, since m_nUsed plus a large nPoints could wrap in 32. Nothing is committed
    // here: a second call before UseSpace gives the same record.
    if (m_nLineCount >= s_nMaxLines || uint64_t(m_nUsed) + nPoints >= m_nCapacity) return nullptr;
    SQsLaserLineData& line = m_arrLines[m_nLineCount];
    line.p3DPoints = m_p3DCursor;
    line.p2DPoints = m_p2DCursor;
    return &line;
}

// Tests no limit itself, so it must follow a QueryCurSpace that gave a record for at least nPoints
// points. After lines of 10 and 5 points the 3D cursor stands 480 bytes past its base, the 2D
// cursor 300, and 15 is returned.
unsigned int CQsDetectDivRebarResult::UseSpace(unsigned int nPoints)
{
    m_p3DCursor += nPoints * s_n3DSize;
    m_p2DCursor += nPoints * s_n2DSize;
    m_nUsed += nPoints;
    ++m_nLineCount;
    return m_nUsed;
}

SQsLaserLineData* CQsDetectDivRebarResult::QueryLaserLine(unsigned int& nCount)
{
    nCount = m_nLineCount;
    return m_arrLines;
}
