/*
 * Turns successive frames into a running position along the scan: Process finds one step per frame
 * and adds it to the offset, which can then be tested against a travel distance. Each way of
 * finding the step needs an earlier frame, so the first one after Reset leaves the offset at its
 * begin value. Without a Reset between scans, the first step by time or encoder would span the gap
 * between them.
 */
#include "capture/QsScanOffset.h"

#include <cmath>
#include <cstdlib>

#include "QsLogUtils.h"

void CQsScanOffset::Reset(double dBeginOffset)
{
    m_dOffset = dBeginOffset;
    m_dStep = 0.0;
    m_nLastTimeStamp = -1;
    m_nLastTimeDelta = -1;
    m_dLastEncodeDistance = 0.0;
    m_bEncodeDistanceValid = false;
    m_dLastStep = 0.0;
}

void CQsScanOffset::Process(EQsPointCloudProcMode eMode, int64_t nTimeStamp, uint32_t nEncodeNo, double dRunSpeed,
                            double dFixedStep, IQsEncoderSuite* pSuite)
{
    switch (eMode) {
    case kePointCloudProc_Encoder: {
        if (pSuite == nullptr) return;
        const double dDistance = pSuite->ConvertEncodeData(nEncodeNo);
        if (m_bEncodeDistanceValid) {
            m_dStep = dDistance - m_dLastEncodeDistance;
            m_dOffset += m_dStep;
        }
        m_dLastEncodeDistance = dDistance;
        m_bEncodeDistanceValid = true;
        break;
    }
    case kePointCloudProc_Time:
        if (m_nLastTimeStamp != -1) {
            const int64_t nDelta = nTimeStamp - m_nLastTimeStamp;
            // Microseconds to seconds: 1000 us at a speed of 200 give a step of 0.2.
            m_dStep = static_cast<double>(nDelta) * dRunSpeed * 1e-6;
            m_dOffset += m_dStep;
            if (m_bStepCheck) {
                if (std::fabs(m_dLastStep) >= 1e-6 && m_dStep - m_dLastStep > m_dLastStep / 2.0) {
                    QsLogUtils::PrintLog(QS_LOG_INFO, "Error Step %lf %lf", m_dLastStep, m_dStep);
                }
                m_dLastStep = m_dStep;
            } else if (m_nLastTimeDelta == -1) {
                m_nLastTimeDelta = nDelta;
            } else if (std::llabs(m_nLastTimeDelta - nDelta) > std::llabs(m_nLastTimeDelta * 10)) {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "Output: ErrorTimeStamp %u OriTimeStamp %u PreDelta %u",
                                     static_cast<unsigned int>(m_nLastTimeStamp), static_cast<unsigned int>(nTimeStamp),
                                     static_cast<unsigned int>(m_nLastTimeDelta));
                m_nLastTimeDelta = nDelta;
            }
        }
        m_nLastTimeStamp = nTimeStamp;
        break;
    case kePointCloudProc_FixedStep:
        if (m_nLastTimeStamp != -1) {
            m_dStep = dFixedStep;
            m_dOffset += m_dStep;
        }
        m_nLastTimeStamp = nTimeStamp;
        break;
    default:
        break;
    }
}

bool CQsScanOffset::IsCaptureDistanceReached(double dOffset, double dDistance, EQsObjRunDirect eDirect)
{
    // Written as a negation so that a NaN distance also counts as no limit.
    if (!(dDistance > 1e-7)) return false;
    const double dTravelled = eDirect != keObjRunDirect_Forward ? -dOffset : dOffset;
    return dTravelled >= dDistance;
}
