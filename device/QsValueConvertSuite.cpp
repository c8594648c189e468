#include "device/QsValueConvertSuite.h"

#include <new>

CQsValueConvertSuite::CQsValueConvertSuite(const char* pszName) : m_strName(pszName != nullptr ? pszName : "") {}

void CQsValueConvertSuite::BeginConvert()
{
    m_nLastRaw = s_nNone;
    m_nRunning = 0;
}

unsigned long long CQsValueConvertSuite::Convert(unsigned int nRaw)
{
    uint32_t nDelta = 0;
    if (m_nLastRaw == s_nNone) {
        nDelta = nRaw;
    } else {
        nDelta = QsCounterStep(m_nLastRaw, nRaw, m_nMaxValue);
        // A jump is only reported: the counter is the sensor's, the host cannot correct it.
        if (nDelta > m_nMaxDelta) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "%s Delta %d", m_strName.c_str(), static_cast<int>(nDelta));
        }
    }
    m_nRunning += nDelta;
    m_nLastRaw = nRaw;
    return m_nRunning;
}

bool QsCreateValueConvertSuite(const char* pszName, IQsValueConvertSuite** ppSuite)
{
    if (ppSuite == nullptr) return false;
    *ppSuite = new (std::nothrow) CQsValueConvertSuite(pszName);
    return *ppSuite != nullptr;
}
