/*
 * Wraps a mark block as a detection result: one reference is taken at construction and held until
 * ClearResource or destruction, and surfaces, marks and file output come straight from the block.
 * Both factories build their object first and pass it to MakeResult, which either hands it out or
 * releases it. The second class adds the block's time stamp and frame index.
 */
#include "detect/QsTessilInfraredMarkResult.h"

#include <new>

namespace {

constexpr int s_nNothingWritten = -89997;

template <class TResult>
bool MakeResult(IQsXilinxInfraredMarkDataBlock* pBlock, IQsDetectInfraredMarkResult** ppResult, TResult* pMade)
{
    // The object exists before this call, so each refusal has to release it or it would leak.
    if (ppResult == nullptr) {
        QsSafeRelease(&pMade);
        return false;
    }
    *ppResult = nullptr;
    if (pMade == nullptr || pBlock == nullptr) {
        QsSafeRelease(&pMade);
        return false;
    }
    *ppResult = pMade;
    return true;
}

} // namespace

CQsTessilInfraredMarkResult::CQsTessilInfraredMarkResult(IQsXilinxInfraredMarkDataBlock* pBlock) : m_pBlock(pBlock)
{
    QsSafeAddRef(m_pBlock);
}

CQsTessilInfraredMarkResult::~CQsTessilInfraredMarkResult()
{
    QsSafeRelease(&m_pBlock);
}

bool CQsTessilInfraredMarkResult::CreateInstance(IQsXilinxInfraredMarkDataBlock* pBlock,
                                                 IQsDetectInfraredMarkResult** ppResult)
{
    return MakeResult(pBlock, ppResult, new (std::nothrow) CQsTessilInfraredMarkResult(pBlock));
}

bool CQsPubDetectInfraredMarkResult::CreateInstance(IQsXilinxInfraredMarkDataBlock* pBlock,
                                                    IQsDetectInfraredMarkResult** ppResult)
{
    return MakeResult(pBlock, ppResult, new (std::nothrow) CQsPubDetectInfraredMarkResult(pBlock));
}

bool CQsTessilInfraredMarkResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (m_pBlock == nullptr) return false;
    return m_pBlock->QuerySurface(ppLeft, ppRight);
}

// The block can go before the result does, which is why the methods reading it test m_pBlock
// first.
void CQsTessilInfraredMarkResult::ClearResource()
{
    QsSafeRelease(&m_pBlock);
}

SQsCircleMarkPosInfo* CQsTessilInfraredMarkResult::GetMarkPos(int& nCount)
{
    // Set first, so that a caller sees no marks when no block is held.
    nCount = 0;
    return m_pBlock != nullptr ? m_pBlock->QueryInfraredMarkCount(nCount) : nullptr;
}

int CQsTessilInfraredMarkResult::SaveFile(const char* pszPath)
{
    return m_pBlock != nullptr ? m_pBlock->SaveFile(pszPath) : s_nNothingWritten;
}

int64_t CQsPubDetectInfraredMarkResult::GetTimeStamp()
{
    return m_pBlock != nullptr ? static_cast<int64_t>(m_pBlock->GetTimeStamp()) : 0;
}

int64_t CQsPubDetectInfraredMarkResult::GetFrameIndex()
{
    return m_pBlock != nullptr ? static_cast<int64_t>(m_pBlock->GetFrameIndex()) : 0;
}
