/*
 * Turns raw counter readings into signed distance. Changing a parameter recomputes the distance
 * per count, and each conversion adds the new counts to a running total and scales that whole
 * total. A changed step or direction therefore also rescales the distance already counted, until
 * Clear starts again.
 */
#include "capture/QsEncoderSuite.h"

#include <cmath>
#include <new>

bool QsCreateEncodeSuite(const char* pszName, IQsEncoderSuite** ppSuite)
{
    return CQsEncoderSuite::CreateInstance(pszName, ppSuite);
}

bool CQsEncoderSuite::CreateInstance(const char* pszName, IQsEncoderSuite** ppSuite)
{
    if (ppSuite == nullptr) return false;
    CQsEncoderSuite* pSuite = new (std::nothrow) CQsEncoderSuite;
    if (pSuite == nullptr) {
        *ppSuite = nullptr;
        return false;
    }
    if (pszName != nullptr) pSuite->m_strName = pszName;
    *ppSuite = pSuite;
    return true;
}

void CQsEncoderSuite::_UpdateStep()
{
    // Circumference over counts per turn: radius 50 with resolution 1000 gives 0.31415926 per
    // count.
    if (m_eParamType == keEncodeParam_RollerRadius) {
        // The resolution is never 0 here: SetResolution refuses it.
        m_dEncodeStep = (m_dRollerRadius * 3.1415926) * 2.0 / static_cast<double>(m_nResolution);
    } else if (m_eParamType == keEncodeParam_DistancePerPulse) {
        m_dEncodeStep = m_dDistancePerPulse;
    }
}

void CQsEncoderSuite::SetEncodeParamType(EQsEncodeParamType eType)
{
    m_eParamType = eType;
    _UpdateStep();
}

void CQsEncoderSuite::SetRollerRadius(double dRadius)
{
    if (std::fabs(dRadius - m_dRollerRadius) < 1e-7) return;
    m_dRollerRadius = dRadius;
    _UpdateStep();
}

int CQsEncoderSuite::SetResolution(unsigned int nResolution)
{
    if (nResolution == 0) return -1;
    if (nResolution == m_nResolution) return 0;
    m_nResolution = nResolution;
    _UpdateStep();
    return 0;
}

void CQsEncoderSuite::SetEncodeDistancePerPulse(double dDistance)
{
    m_dDistancePerPulse = dDistance;
    _UpdateStep();
}

int CQsEncoderSuite::SetMaxEncoderNo(unsigned int nMax)
{
    if (nMax == 0) return -1;
    m_nMaxEncoderNo = nMax;
    return 0;
}

void CQsEncoderSuite::Clear()
{
    // -1 means no count yet; the field is 64 bits wide so that no 32-bit reading can equal it.
    m_nLastEncoderNo = -1;
    m_nTotalCount = 0;
}

double CQsEncoderSuite::GetEncodeStep()
{
    return m_eRunDirection != keObjRunDirect_Forward ? -m_dEncodeStep : m_dEncodeStep;
}

double CQsEncoderSuite::ConvertEncodeData(unsigned int nEncoderNo)
{
    uint32_t nIncrement = nEncoderNo;
    if (m_nLastEncoderNo >= 0) {
        const uint32_t nLast = static_cast<uint32_t>(m_nLastEncoderNo);
        // A lower reading is taken as one wrap of the counter, so readings must not run backwards.
        // With maximum 65535, 65530 followed by 5 adds 5 + 65536 - 65530 = 11.
        if (nEncoderNo < nLast) {
            nIncrement = nEncoderNo + (m_nMaxEncoderNo + 1u) - nLast;
        } else {
            nIncrement = nEncoderNo - nLast;
        }
    }
    m_nTotalCount += nIncrement;
    m_nLastEncoderNo = nEncoderNo;
    return static_cast<double>(m_nTotalCount) * GetEncodeStep();
}
