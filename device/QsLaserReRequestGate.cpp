#include "device/QsLaserReRequestGate.h"

bool CQsLaserReRequestGate::IsWithin(const SQsXilinxGetLaserData& inner, const SQsXilinxGetLaserData& outer)
{
    if (inner == outer) return true;
    if (inner.nFirst > inner.nLast || outer.nFirst > outer.nLast) return false;
    return inner.nFirst >= outer.nFirst && inner.nLast <= outer.nLast;
}

bool CQsLaserReRequestGate::ShouldRequest(const SQsXilinxGetLaserData& range, double dNowMs, unsigned int nGateMs)
{
    while (!m_dequeAsked.empty() && dNowMs - m_dequeAsked.front().dAtMs > static_cast<double>(nGateMs)) {
        m_dequeAsked.pop_front();
    }
    for (const SQsAsked& asked : m_dequeAsked) {
        if (dNowMs - asked.dAtMs <= static_cast<double>(nGateMs) && IsWithin(range, asked.range)) return false;
    }
    return true;
}

void CQsLaserReRequestGate::OnRequested(const SQsXilinxGetLaserData& range, double dNowMs)
{
    if (m_dequeAsked.size() >= s_nMaxRemembered) m_dequeAsked.pop_front();
    SQsAsked asked;
    asked.range = range;
    asked.dAtMs = dNowMs;
    m_dequeAsked.push_back(asked);
}
