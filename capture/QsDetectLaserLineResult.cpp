/*
 * Wraps one sensor result block and answers queries by forwarding them to it. The constructor
 * takes a reference that lasts until ClearResource or the destructor, whichever comes first. After
 * ClearResource the getters still work and give null, zero or false, which is why they test the
 * block pointer before use. The single-eye queries go through _SingleEye, as a block need not
 * offer that interface.
 */
#include "capture/QsDetectLaserLineResult.h"

#include <new>

bool CQsDetectLaserLineResult::CreateInstance(bool bFlag, IQsTessilResultBlock* pBlock, IQsDetectLaserResult** ppResult)
{
    (void)bFlag;
    if (pBlock == nullptr || ppResult == nullptr) return false;
    // The nothrow form turns a failed allocation into a false return with *ppResult unchanged,
    // instead of an exception.
    CQsDetectLaserLineResult* pResult = new (std::nothrow) CQsDetectLaserLineResult(pBlock);
    if (pResult == nullptr) return false;
    *ppResult = pResult;
    return true;
}

CQsDetectLaserLineResult::CQsDetectLaserLineResult(IQsTessilResultBlock* pBlock) : m_pIBlock(pBlock)
{
    // The result takes its own reference, so the caller of CreateInstance keeps its own and
    // remains responsible for it. The pointer needs no test because CreateInstance has refused
    // null.
    m_pIBlock->AddRef();
}

CQsDetectLaserLineResult::~CQsDetectLaserLineResult()
{
    QsSafeRelease(&m_pIBlock);
}

void CQsDetectLaserLineResult::ClearResource()
{
    // The pointer must be null afterwards: the other methods recognise an empty result by it, and
    // the destructor relies on it not to release the block again.
    QsSafeRelease(&m_pIBlock);
}

IQsSEResultIntreface* CQsDetectLaserLineResult::_SingleEye() const
{
    // Null both for an empty result and for a block without the interface, so the single-eye
    // methods need just one test.
    return m_pIBlock != nullptr ? dynamic_cast<IQsSEResultIntreface*>(m_pIBlock) : nullptr;
}

bool CQsDetectLaserLineResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft == nullptr || ppRight == nullptr || m_pIBlock == nullptr) return false;
    m_pIBlock->QuerySurface(ppLeft, ppRight);
    // True only with both images; a single one counts as failure even though its pointer has been
    // filled in.
    return *ppLeft != nullptr && *ppRight != nullptr;
}

int64_t CQsDetectLaserLineResult::GetTimeStamp()
{
    return m_pIBlock != nullptr ? static_cast<int64_t>(m_pIBlock->GetTimeStamp()) : 0;
}

int64_t CQsDetectLaserLineResult::GetFrameIndex()
{
    return m_pIBlock != nullptr ? static_cast<int64_t>(m_pIBlock->GetFrameIndex()) : 0;
}

bool CQsDetectLaserLineResult::QueryAdditionData(IQsUnknown** ppData)
{
    // On an empty result the call is skipped and *ppData keeps the caller's value.
    return m_pIBlock != nullptr && m_pIBlock->QueryAdditionData(ppData);
}

int CQsDetectLaserLineResult::ProcessResult(const SQsLaserResultAfterProcParam& param)
{
    // Nothing is returned from the processing: the status is 0 for an empty result too, so callers
    // must judge by the points they get afterwards.
    if (m_pIBlock != nullptr) m_pIBlock->ProcessData(param);
    return 0;
}

bool CQsDetectLaserLineResult::QueryColorSurface(IQsSurface** ppSurface)
{
    if (ppSurface == nullptr || m_pIBlock == nullptr) return false;
    m_pIBlock->QueryColorSurface(ppSurface);
    return *ppSurface != nullptr;
}

void* CQsDetectLaserLineResult::Get3DResult(EQsResultDataType eType, int& nCount)
{
    // Zeroed first so that an empty result gives a null pointer together with a count of 0, never
    // a stale count.
    nCount = 0;
    return m_pIBlock != nullptr ? m_pIBlock->Get3DResult(eType, nCount) : nullptr;
}

void* CQsDetectLaserLineResult::Get2DResult(EQsResultDataType eType, int& nCount)
{
    nCount = 0;
    return m_pIBlock != nullptr ? m_pIBlock->Get2DResult(eType, nCount) : nullptr;
}

void CQsDetectLaserLineResult::GetOffsetValue(double& dOffset, double& dStep)
{
    // Both outputs are defined even when no block is left to fill them.
    dOffset = 0.0;
    dStep = 0.0;
    if (m_pIBlock != nullptr) m_pIBlock->GetXOffset(dOffset, dStep);
}

uint32_t CQsDetectLaserLineResult::GetEncodeNo()
{
    return m_pIBlock != nullptr ? static_cast<uint32_t>(m_pIBlock->GetEncodeNo()) : 0;
}

float CQsDetectLaserLineResult::GetSwingAngle(bool& bValid)
{
    // Set to false first, so the 0.0 of an empty result cannot be taken for a measured angle.
    bValid = false;
    return m_pIBlock != nullptr ? m_pIBlock->GetSwingAngle(bValid) : 0.0f;
}

bool CQsDetectLaserLineResult::IsEndOnceScan()
{
    return m_pIBlock != nullptr && m_pIBlock->IsEndOnceScan() != 0;
}

void CQsDetectLaserLineResult::Dump(const char* pszPath)
{
    if (m_pIBlock != nullptr) m_pIBlock->Dump(pszPath);
}

unsigned int CQsDetectLaserLineResult::QuerySaveDataTotleSize()
{
    return m_pIBlock != nullptr ? m_pIBlock->QuerySaveDataTotleSize() : 0;
}

int CQsDetectLaserLineResult::SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress)
{
    return m_pIBlock != nullptr ? m_pIBlock->SaveData(pszPath, dIntervalMs, pProgress) : 0;
}

void CQsDetectLaserLineResult::GetVolume(SQsCoalBlockData* pVolume, float* pExtra)
{
    // With no block, pVolume and pExtra keep what the caller put there.
    if (m_pIBlock != nullptr) m_pIBlock->GetVolume(pVolume, pExtra);
}

uint16_t CQsDetectLaserLineResult::GetBlockID()
{
    return m_pIBlock != nullptr ? m_pIBlock->GetBlockID() : 0;
}

bool CQsDetectLaserLineResult::IsSingleEye()
{
    IQsSEResultIntreface* pSE = _SingleEye();
    return pSE != nullptr && pSE->IsSingleEye();
}

SQsDxPointXYZ* CQsDetectLaserLineResult::GetSingleEyeTearPoint(unsigned char byEye, unsigned int& nCount)
{
    IQsSEResultIntreface* pSE = _SingleEye();
    if (pSE == nullptr) {
        // The count is cleared here because no block call follows that could set it.
        nCount = 0;
        return nullptr;
    }
    return pSE->GetSingleEyeTearPoint(byEye, nCount);
}

uint16_t CQsDetectLaserLineResult::GetSingleEyePoint(unsigned char byEye)
{
    IQsSEResultIntreface* pSE = _SingleEye();
    return pSE != nullptr ? pSE->GetSingleEyePoint(byEye) : 0;
}
