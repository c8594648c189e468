#include "device/QsLaserReRequestGate.h"

bool CQsLaserReRequestGate::ShouldRequest(const SQsXilinxGetLaserData& range, double dNowMs, unsigned int nGateMs)
{
    if (m_bHasRange && range == m_range && dNowMs - m_dLastRequestMs > static_cast<double>(nGateMs)) {
        m_bHasRange = false;
    }
    return !(m_bHasRange && range == m_range);
}

void CQsLaserReRequestGate::OnRequested(const SQsXilinxGetLaserData& range, double dNowMs)
{
    m_bHasRange = true;
    m_range = range;
    m_dLastRequestMs = dNowMs;
}
