/*
 * Runs a calibration in three steps that must come in order: BeginCalibObj fetches the sensor's
 * current matrix and arms the run, CalibObj turns the outline of a finished parcel into an angle,
 * and EndCalibObj multiplies that angle into the matrix and sends it to the device. The steps
 * share m_sResult and two atomic flags, one for an armed run and one for a found angle. QueryAngle
 * searches by trying each candidate, and IsSearchable bounds that loop both when the limits are
 * set and when a search starts.
 */
#include "detect/QsLogisticsCalibrator.h"

#include <cmath>
#include <cstring>

#include "QsLogUtils.h"
#include "QsMatrixUtils.h"
#include "detect/QsDetectLaserResult.h"
#include "device/QsSpecialCommandUtils.h"
#include "link/frame/QsLogisticsAdditionData.h"

namespace {

// QueryAngle and EndCalibObj both convert degrees with this value, so the matrix gets the same
// sine and cosine that were scored.
constexpr double s_dPi = 3.1415926;

} // namespace

CQsLogisticsCalibrator::CQsLogisticsCalibrator(IQsOrdaneDevice* pDevice) : m_pDevice(pDevice)
{
    QsSafeAddRef(m_pDevice);
}

CQsLogisticsCalibrator::~CQsLogisticsCalibrator()
{
    QsSafeRelease(&m_pDevice);
}

int CQsLogisticsCalibrator::BeginCalibObj()
{
    int nRet = QsSpecialCommandUtils::SendSpecialCommand(m_pDevice, 3, nullptr, 0);
    if (nRet != 0) return nRet;
    nRet = QsSpecialCommandUtils::SendSpecialCommand(m_pDevice, 1, nullptr, 0);
    if (nRet != 0) return nRet;
    SQsLogisticsCalibResult result;
    nRet = QsSpecialCommandUtils::GetValue(m_pDevice, 22, result);
    if (nRet == 0) {
        m_sResult = result;
        m_bAngleFound = false;
        // Arming comes last: were it first, an angle the worker finds in between could be wiped by
        // the line above.
        m_bCalibrating = true;
    }
    return nRet;
}

void CQsLogisticsCalibrator::CalibObj(IQsDetectLaserResult* pResult)
{
    if (pResult == nullptr || !m_bCalibrating.load()) return;
    IQsUnknown* pAdd = nullptr;
    pResult->QueryAdditionData(&pAdd);
    // A second view of pAdd without a reference of its own, so the one release at the end covers
    // both.
    auto* pData = dynamic_cast<IQsLogisticsAdditionData*>(pAdd);
    if (pData != nullptr && pData->GetWorkStatus() == IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_END) {
        int nCount = 0;
        SQsLogisticsObjInfo* pObj = pData->GetLogisticsResult(&nCount);
        double arrPoints[8];
        if (nCount > 0 && pObj != nullptr && pObj[0].pPoints != nullptr &&
            QsMatrixUtils::CalcEllipseLimitPoint(&pObj[0].pPoints[0].x, pObj[0].nPointCount, arrPoints)) {
            // The angle is stored before its flag, so a thread that sees the flag set finds the
            // angle in place. While the run stays armed, a later finished parcel overwrites it.
            m_dFoundAngle = QueryAngle(m_dFrom.load(), m_dTo.load(), arrPoints, m_dStep.load());
            m_bAngleFound = true;
        }
    }
    QsSafeRelease(&pAdd);
}

bool CQsLogisticsCalibrator::EndCalibObj()
{
    if (!m_bCalibrating.load() || !m_bAngleFound.load()) return false;
    const double dAngle = m_dFoundAngle.load();
    const double dRad = dAngle / 180.0 * s_dPi;
    double arrR[16];
    QsMatrixUtils::GetPositiveMatrix(arrR);
    arrR[1] = std::sin(dRad);
    arrR[5] = std::cos(dRad);
    QsLogUtils::PrintLog(QS_LOG_WARNING, "Logistics Calib Angle:%lf", dAngle);
    double arrNew[16];
    QsMatrixUtils::Multiply4x4(&m_sResult.dMatrix[0][0], arrR, arrNew);
    std::memcpy(m_sResult.dMatrix, arrNew, sizeof(arrNew));
    // 128 bytes for the 16 doubles of the matrix, then 16 for the two head values scaled by the
    // cosine.
    unsigned char arrPayload[144];
    std::memcpy(arrPayload, arrNew, 128);
    const double arrHead[2] = {m_sResult.dHead[0] * std::cos(dRad), m_sResult.dHead[1] * std::cos(dRad)};
    std::memcpy(arrPayload + 128, arrHead, 16);
    QsSpecialCommandUtils::SendSpecialCommand(m_pDevice, 40, arrPayload, sizeof(arrPayload));
    // Disarming makes a repeated call return false, so the angle is not multiplied into m_sResult
    // twice.
    m_bCalibrating = false;
    m_bAngleFound = false;
    return true;
}

bool CQsLogisticsCalibrator::QueryCalibResult(SQsLogisticsCalibResult& result)
{
    result = m_sResult;
    return true;
}

bool CQsLogisticsCalibrator::IsSearchable(double dFrom, double dTo, double dStep)
{
    if (!std::isfinite(dFrom) || !std::isfinite(dTo) || !std::isfinite(dStep) || !(dStep > 0.0)) return false;
    if (dTo <= dFrom) return true; // an empty range: no candidate, the search answers 0
    const double dCandidates = (dTo - dFrom) / dStep;
    // A step lost against its angle in repeated addition would never reach the end.
    const double dLargest = std::fmax(std::fabs(dFrom), std::fabs(dTo));
    // The default -20 to 20 by 0.2 gives about 200 candidates. From 1e17 to 1e17 + 64 by 1 gives
    // only 64, yet doubles there lie 16 apart, so adding 1 changes nothing and the range is
    // refused.
    return dCandidates <= s_dMaxCandidates && dLargest + dStep != dLargest;
}

int CQsLogisticsCalibrator::SetCalibAngleRange(double dFrom, double dTo)
{
    // Checked against the step now in force, so the order of the setters matters: for 0 to 1 by
    // 0.00001 the range goes first, as that step over -20 to 20 means 4,000,000 candidates.
    if (!IsSearchable(dFrom, dTo, m_dStep.load())) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsLogisticsCalibrator: angle range %lf to %lf refused", dFrom, dTo);
        return -59998;
    }
    m_dFrom = dFrom;
    m_dTo = dTo;
    return 0;
}

int CQsLogisticsCalibrator::SetCalibAngleStep(double dStep)
{
    if (!IsSearchable(m_dFrom.load(), m_dTo.load(), dStep)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsLogisticsCalibrator: angle step %lf refused", dStep);
        return -59998;
    }
    m_dStep = dStep;
    return 0;
}

double CQsLogisticsCalibrator::QueryAngle(double dFrom, double dTo, const double* pPoints4, double dStep)
{
    if (pPoints4 == nullptr || !IsSearchable(dFrom, dTo, dStep)) return 0.0;
    double dBestAngle = 0.0;
    double dBestScore = 9999999999.0;
    for (double dAngle = dFrom; dAngle < dTo; dAngle += dStep) {
        const double s = std::sin(dAngle / 180.0 * s_dPi);
        const double c = std::cos(dAngle / 180.0 * s_dPi);
        double dMinV = 999999999.0, dMaxV = -999999999.0, dMinU = 999999999.0, dMaxU = -999999999.0;
        double dUAtMinV = 0.0, dUAtMaxV = 0.0, dVAtMinU = 0.0, dVAtMaxU = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double x = pPoints4[i * 2];
            const double y = pPoints4[i * 2 + 1];
            const double u = c * y;
            const double v = x + y * s;
            if (v < dMinV) {
                dMinV = v;
                dUAtMinV = u;
            }
            if (v > dMaxV) {
                dMaxV = v;
                dUAtMaxV = u;
            }
            if (u < dMinU) {
                dMinU = u;
                dVAtMinU = v;
            }
            if (u > dMaxU) {
                dMaxU = u;
                dVAtMaxU = v;
            }
        }
        // Zero when the points extreme in v share one u and those extreme in u share one v. For
        // (1,0), (0,1), (-1,0), (0,-1) the score is 0 at 0 degrees; at 30 degrees v is 0.5 and
        // -0.5 at the u extremes, which scores 1.
        const double dScore = std::fabs(dUAtMinV - dUAtMaxV) + std::fabs(dVAtMinU - dVAtMaxU);
        if (dBestScore > dScore) {
            dBestAngle = dAngle;
            dBestScore = dScore;
        }
    }
    return dBestAngle;
}
