#include "device/QsLaserLineDownSampler.h"

#include "link/frame/QsTessilResultBlock.h"

namespace {

uint64_t QsDistance(uint64_t a, uint64_t b)
{
    return a > b ? a - b : b - a;
}

} // namespace

void CQsLaserLineDownSampler::Init()
{
    m_nCount = 0;
    m_nFirstTime = 0;
    m_nNextTarget = 0;
    QsSafeRelease(&m_pKept);
}

IQsTessilResultBlock* CQsLaserLineDownSampler::Process(IQsTessilResultBlock* pBlock, uint32_t nOutputFps)
{
    if (pBlock == nullptr) return nullptr;
    IQsTessilResultBlock* pOut = nullptr;
    if (m_nCount == 0) {
        m_nFirstTime = pBlock->GetTimeStamp();
        QsSafeRelease(&m_pKept);
        m_pKept = pBlock;
        m_pKept->AddRef();
        pOut = pBlock;
    } else {
        const uint64_t nKept = m_pKept != nullptr ? m_pKept->GetTimeStamp() : 0;
        const uint64_t nThis = pBlock->GetTimeStamp();
        if (nThis < m_nNextTarget) {
            QsSafeRelease(&m_pKept);
            m_pKept = pBlock;
            m_pKept->AddRef();
            return nullptr;
        }
        if (m_pKept != nullptr && QsDistance(m_nNextTarget, nKept) < QsDistance(nThis, m_nNextTarget)) {
            pOut = m_pKept; // hand the kept line over with its reference
            m_pKept = pBlock;
            m_pKept->AddRef();
            ++m_nCount;
            m_nNextTarget = nOutputFps != 0 ? m_nFirstTime + m_nCount * 1000000ull / nOutputFps : m_nFirstTime;
            return pOut;
        }
        QsSafeRelease(&m_pKept);
        m_pKept = pBlock;
        m_pKept->AddRef();
        pOut = pBlock;
    }
    ++m_nCount;
    m_nNextTarget = nOutputFps != 0 ? m_nFirstTime + m_nCount * 1000000ull / nOutputFps : m_nFirstTime;
    pOut->AddRef();
    return pOut;
}
