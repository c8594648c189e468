#include "device/QsTimeStampConvertSuite.h"

#include <cstdlib>
#include <new>

CQsTimeStampConvertSuite::CQsTimeStampConvertSuite(const char* pszName)
    : m_strName(pszName != nullptr ? pszName : "")
{
}

void CQsTimeStampConvertSuite::BeginConvert()
{
    m_nLastRaw = s_nNone;
    m_nRunning = 0;
    m_nLastDelta = s_nNone;
}

void CQsTimeStampConvertSuite::SetStartTimeStamp(unsigned long long nStart)
{
    m_nLastRaw = static_cast<uint32_t>(nStart);
    m_nRunning = nStart;
    m_nLastDelta = s_nNone;
    // The device clock read at a start counts in units of 10 ns.
    m_dFactor = 0.01;
}

unsigned long long CQsTimeStampConvertSuite::_Scale(uint64_t nValue) const
{
    const double dValue = static_cast<double>(nValue) * m_dFactor;
    if (!(dValue > 0.0)) return 0;
    if (dValue >= 18446744073709551615.0) return 0xFFFFFFFFFFFFFFFFull;
    return static_cast<unsigned long long>(dValue);
}

unsigned long long CQsTimeStampConvertSuite::Convert(unsigned int nRaw)
{
    uint32_t nDelta = 0;
    if (m_nLastRaw == s_nNone) {
        nDelta = nRaw;
    } else {
        nDelta = QsCounterStep(m_nLastRaw, nRaw, m_nMaxValue);
        if (m_bAutoCheck) {
            if (m_nLastDelta != s_nNone) {
                const int32_t nDiff = static_cast<int32_t>(nDelta - m_nLastDelta);
                const int64_t nAbs = std::llabs(static_cast<long long>(nDiff));
                if (nAbs > static_cast<int64_t>(m_nLastDelta / 2u)) {
                    QsLogUtils::PrintLog(QS_LOG_WARNING, "%s TimeStamp Delta %u %u [%u,%u]", m_strName.c_str(), nDelta,
                                         m_nLastDelta, nRaw, m_nLastRaw);
                }
            }
            m_nLastDelta = nDelta;
        }
    }
    m_nRunning += nDelta;
    m_nLastRaw = nRaw;
    return _Scale(m_nRunning);
}

unsigned long long CQsTimeStampConvertSuite::FormatConvert(unsigned int nRaw)
{
    if (m_nLastRaw == s_nNone) return nRaw;
    uint32_t nForward = 0;
    uint32_t nBackward = 0;
    if (nRaw < m_nLastRaw) {
        nForward = nRaw + m_nMaxValue - m_nLastRaw;
        nBackward = m_nLastRaw - nRaw;
    } else {
        nForward = nRaw - m_nLastRaw;
        nBackward = m_nMaxValue - nRaw + m_nLastRaw;
    }
    uint64_t nResult = 0;
    if (nForward > nBackward && nBackward < m_nRunning) {
        nResult = m_nRunning - nBackward;
    } else {
        nResult = m_nRunning + nForward;
    }
    return _Scale(nResult);
}

bool QsCreateTimeStampConvertSuite(const char* pszName, IQsTimeStampConvertSuite** ppSuite)
{
    if (ppSuite == nullptr) return false;
    *ppSuite = new (std::nothrow) CQsTimeStampConvertSuite(pszName);
    return *ppSuite != nullptr;
}
