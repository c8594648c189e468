/*
 * Carries one rebar count from the device record to its readers: the constructor copies the items
 * and the mark point and shares the image by reference, the getters hand them out, and clearing or
 * destruction drops that reference.
 */
#include "detect/QsDetectRebarResult.h"

#include <cstring>

#include "detect/QsRebarResultRecord.h"

CQsDetectRebarResult::CQsDetectRebarResult(const SQsRebarResult& record)
    : m_pImage(record.pImage), m_nTimeStamp(record.nTimeStamp), m_vecItems(record.vecItems)
{
    QsSafeAddRef(m_pImage);
    std::memcpy(m_dMarkPoint, record.dMarkPoint, sizeof(m_dMarkPoint));
}

CQsDetectRebarResult::~CQsDetectRebarResult()
{
    QsSafeRelease(&m_pImage);
}

void CQsDetectRebarResult::ClearResource()
{
    m_vecItems.clear();
    QsSafeRelease(&m_pImage);
    m_nTimeStamp = 0;
}

bool CQsDetectRebarResult::GetRebarSurface(IQsSurface** ppSurface)
{
    if (ppSurface == nullptr || m_pImage == nullptr) return false;
    m_pImage->AddRef();
    *ppSurface = m_pImage;
    return true;
}

const SQsDxCounterItem* CQsDetectRebarResult::GetRebarItemInfo(int& nCount)
{
    nCount = static_cast<int>(m_vecItems.size());
    // Clearing the result invalidates this pointer, so a caller copies the items to keep them.
    return m_vecItems.empty() ? nullptr : m_vecItems.data();
}
