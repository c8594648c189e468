/*
 * Holds the conversion values set for a device and hands them out again, without any lock. A
 * setter given a null matrix keeps the values it had, and two of the matrices carry a unit-matrix
 * flag that is renewed with each copy. The frame layout values are only stored here;
 * QsLaserFramePayload works out positions from them at each request.
 */
#include "link/frame/QsXilinxDeviceFrameParamData.h"

#include <cmath>
#include <cstring>

#include "link/frame/QsLaserFramePayload.h"

CQsXilinxDeviceFrameParamData::CQsXilinxDeviceFrameParamData()
{
    // These arrays have no initializers in the class, so they are cleared here. An all-zero result
    // RT is not the unit matrix, but m_bNeedResult starts false, so NeedResultMatrix() stays false
    // until SetResultRT copies a matrix.
    std::memset(m_arrQ, 0, sizeof(m_arrQ));
    std::memset(m_arrInverseRT, 0, sizeof(m_arrInverseRT));
    std::memset(m_arrResultRT, 0, sizeof(m_arrResultRT));
    std::memset(m_arrRefPoint, 0, sizeof(m_arrRefPoint));
    std::memset(m_arrStereo2Left, 0, sizeof(m_arrStereo2Left));
    m_nProjectType = 1;
    m_nFirstHeaderLen = QsLaserFramePayload::s_nDefaultFirstHeaderLen;
    m_nSecondHeaderLen = QsLaserFramePayload::s_nDefaultSecondHeaderLen;
}

bool CQsXilinxDeviceFrameParamData::IsPositive(const double* pMatrix)
{
    if (pMatrix == nullptr) return false;
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
        const double dUnit = (i % 5 == 0) ? 1.0 : 0.0;
        // The negated comparison makes a NaN element fail too.
        if (!(std::fabs(pMatrix[i] - dUnit) <= 1e-9)) return false;
    }
    return true;
}

void CQsXilinxDeviceFrameParamData::UpdateQMatrix(const double* pQ)
{
    if (pQ != nullptr) std::memcpy(m_arrQ, pQ, sizeof(m_arrQ));
}

void CQsXilinxDeviceFrameParamData::SetInverseRT(const double* pMatrix)
{
    if (pMatrix == nullptr) return;
    std::memcpy(m_arrInverseRT, pMatrix, sizeof(m_arrInverseRT));
    m_bPositive = IsPositive(m_arrInverseRT);
}

void CQsXilinxDeviceFrameParamData::SetResultRT(const double* pMatrix)
{
    if (pMatrix == nullptr) return;
    std::memcpy(m_arrResultRT, pMatrix, sizeof(m_arrResultRT));
    // The opposite sense of m_bPositive: the unit matrix gives false here, so applying it can be
    // skipped.
    m_bNeedResult = !IsPositive(m_arrResultRT);
}

void CQsXilinxDeviceFrameParamData::SetRefPoint(int x, int y, int z)
{
    m_arrRefPoint[0] = x;
    m_arrRefPoint[1] = y;
    m_arrRefPoint[2] = z;
}

void CQsXilinxDeviceFrameParamData::GetRefPoint(int& x, int& y, int& z) const
{
    x = m_arrRefPoint[0];
    y = m_arrRefPoint[1];
    z = m_arrRefPoint[2];
}

void CQsXilinxDeviceFrameParamData::UpdateUsingCalibROI(const SQsROIRect& left, const SQsROIRect& right)
{
    m_arrCalibROI[0] = left;
    m_arrCalibROI[1] = right;
}

void CQsXilinxDeviceFrameParamData::GetUsingCalibROI(SQsROIRect& left, SQsROIRect& right) const
{
    left = m_arrCalibROI[0];
    right = m_arrCalibROI[1];
}

void CQsXilinxDeviceFrameParamData::SetStereo2LeftMatrix(const double* pMatrix)
{
    if (pMatrix != nullptr) std::memcpy(m_arrStereo2Left, pMatrix, sizeof(m_arrStereo2Left));
}

void CQsXilinxDeviceFrameParamData::SetFrameLayout(uint32_t nProjectType, uint32_t nFirstHeaderLen,
                                                   uint32_t nSecondHeaderLen)
{
    m_nProjectType = nProjectType;
    m_nFirstHeaderLen = nFirstHeaderLen;
    m_nSecondHeaderLen = nSecondHeaderLen;
}

int CQsXilinxDeviceFrameParamData::GetLaserSubHeaderPos() const
{
    return QsLaserFramePayload::GetSubHeaderPos(m_nProjectType, m_nFirstHeaderLen, m_nSecondHeaderLen);
}

bool CQsXilinxDeviceFrameParamData::HasVolumeWords() const
{
    return QsLaserFramePayload::HasVolumeWords(m_nProjectType);
}
