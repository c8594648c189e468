/*
 * Forwards each reported work status with the stored user pointer, or silently drops it when the
 * callback is null.
 */
#include "core/QsMulDevNotify.h"

CQsMulDevNotify::CQsMulDevNotify(QsDxMulDevStatusCallBack pfnCallBack, void* pUser)
    : m_pfnCallBack(pfnCallBack), m_pUser(pUser)
{
}

void CQsMulDevNotify::OnChangeStatus(EQsMulDevWorkStatus eStatus)
{
    if (m_pfnCallBack != nullptr) m_pfnCallBack(eStatus, m_pUser);
}
