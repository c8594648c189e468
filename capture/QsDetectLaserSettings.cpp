/*
 * Accessor bodies for the laser tools, compiled here for the two interfaces named at the end. Most
 * copy values into or out of m_afterProcParam under m_mutexSettings, so a reader holding the same
 * lock finds a complete setting. Direction changes go through _ChangeRunDirection, which keeps the
 * encoder suite, speed and step on one sign. The begin offset bypasses the lock and is handed over
 * by two atomics.
 */
#include "capture/QsDetectLaserSettings.h"

#include <cmath>
#include <cstring>

#include "capture/QsDetectLaserPeakValleyResult.h"
#include "detect/QsDetectMultiDevLaser.h"

namespace {

/** Range groups of the filter word: Y 0x00F, Z 0x0F0, X 0xF00. */
constexpr unsigned int s_nGroupY = 0x00F, s_nGroupZ = 0x0F0, s_nGroupX = 0xF00;

} // namespace

// The magnitude is taken first, so the sign dValue arrives with does not matter and repeated calls
// do no harm: -5 becomes 5 for forward and stays -5 for another direction.
template <class TDetect> double CQsDetectLaserSettings<TDetect>::_Signed(double dValue, EQsObjRunDirect eDirect)
{
    const double dAbs = std::fabs(dValue);
    return eDirect != keObjRunDirect_Forward ? -dAbs : dAbs;
}

template <class TDetect> int CQsDetectLaserSettings<TDetect>::SetFilterRange(unsigned int nMask, double* pRange)
{
    if (pRange == nullptr) return -79993;
    {
        // The lock ends with this block: std::mutex is not recursive, and EnableFilter below must
        // be free to take it.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        // One bit of a group is enough to write its range, and the same two doubles go to each
        // group touched: mask 0x011 fills both Y and Z.
        if ((nMask & s_nGroupY) != 0) std::memcpy(m_afterProcParam.m_dYRange, pRange, 16);
        if ((nMask & s_nGroupZ) != 0) std::memcpy(m_afterProcParam.m_dZRange, pRange, 16);
        if ((nMask & s_nGroupX) != 0) std::memcpy(m_afterProcParam.m_dXRange, pRange, 16);
    }
    // The tool's own rule of which flags exclude each other.
    this->EnableFilter(nMask, 1);
    return 0;
}

template <class TDetect> int CQsDetectLaserSettings<TDetect>::GetFilterRange(unsigned int nMask, double* pRange)
{
    if (pRange == nullptr) return -79993;
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // Every bit asked for must be on. With only 0x001 enabled, mask 0x011 gives -79930 and pRange
    // is left untouched.
    if ((m_afterProcParam.m_nRangeFlags & nMask) != nMask) return -79930;
    if ((nMask & s_nGroupY) != 0) std::memcpy(pRange, m_afterProcParam.m_dYRange, 16);
    if ((nMask & s_nGroupZ) != 0) std::memcpy(pRange, m_afterProcParam.m_dZRange, 16);
    if ((nMask & s_nGroupX) != 0) std::memcpy(pRange, m_afterProcParam.m_dXRange, 16);
    return 0;
}

template <class TDetect> bool CQsDetectLaserSettings<TDetect>::IsEnableFilter(unsigned int nMask)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return (m_afterProcParam.m_nRangeFlags & nMask) == nMask;
}

template <class TDetect>
int CQsDetectLaserSettings<TDetect>::SetFilterInfo(double* pXRange, double* pYRange, double* pZRange,
                                                   unsigned int nFlags)
{
    if (pXRange == nullptr || pYRange == nullptr || pZRange == nullptr) return -79993;
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // The flags are stored as given, without passing through EnableFilter, so the caller is
    // responsible for a sensible combination.
    m_afterProcParam.m_nRangeFlags = nFlags;
    std::memcpy(m_afterProcParam.m_dXRange, pXRange, 16);
    std::memcpy(m_afterProcParam.m_dYRange, pYRange, 16);
    std::memcpy(m_afterProcParam.m_dZRange, pZRange, 16);
    return 0;
}

template <class TDetect>
int CQsDetectLaserSettings<TDetect>::GetFilterInfo(double* pXRange, double* pYRange, double* pZRange,
                                                   unsigned int& nFlags)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    if (pXRange != nullptr) std::memcpy(pXRange, m_afterProcParam.m_dXRange, 16);
    if (pYRange != nullptr) std::memcpy(pYRange, m_afterProcParam.m_dYRange, 16);
    if (pZRange != nullptr) std::memcpy(pZRange, m_afterProcParam.m_dZRange, 16);
    nFlags = m_afterProcParam.m_nRangeFlags;
    return 0;
}

template <class TDetect> int CQsDetectLaserSettings<TDetect>::SetMinSlotDeep(double dDeep)
{
    // The kept analysis belongs to the old depth, so a new depth releases it; setting the same
    // depth again keeps it.
    if (dDeep != m_dMinSlotDeep) {
        QsSafeRelease(&m_pPeakValleyResult);
        m_dMinSlotDeep = dDeep;
    }
    return 0;
}

template <class TDetect> int CQsDetectLaserSettings<TDetect>::SetMaxDeviation(double dDeviation)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // The limit lives in element 12 of the reference-line array, so code that replaces the whole
    // array must carry this element over.
    m_afterProcParam.m_sRefLine.arrValue[12] = dDeviation;
    return 0;
}

template <class TDetect> bool CQsDetectLaserSettings<TDetect>::IsCalibration()
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return m_afterProcParam.m_bRefLineSwitch != 0;
}

template <class TDetect> void CQsDetectLaserSettings<TDetect>::SetFlip(unsigned int nFlip)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_afterProcParam.m_nYMirror = nFlip;
}

template <class TDetect> unsigned int CQsDetectLaserSettings<TDetect>::GetCaptureInterval()
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return m_afterProcParam.m_nPointStep;
}

template <class TDetect> bool CQsDetectLaserSettings<TDetect>::_ChangeRunDirection(EQsObjRunDirect eDirect)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // Returning false before anything is touched lets a caller skip the work that follows a real
    // change.
    if (eDirect == m_eRunDirection) return false;
    m_eRunDirection = eDirect;
    // The suite must already exist here. It turns together with speed and step under one lock; a
    // speed of 120 becomes -120 on reversing.
    m_pEncoderSuite->SetRunDirection(eDirect);
    m_dRunSpeed = _Signed(m_dRunSpeed, eDirect);
    m_dFixedStep = _Signed(m_dFixedStep, eDirect);
    return true;
}

template <class TDetect> double CQsDetectLaserSettings<TDetect>::GetCaptureDistance(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_dCaptureDistance;
}

template <class TDetect> int CQsDetectLaserSettings<TDetect>::SetOffsetValue(double dOffset)
{
    // The value is stored before the flag: a reader that sees the flag and then loads the offset
    // gets this value, not the previous one.
    m_dBeginOffset.store(dOffset);
    m_bResetOffset.store(true);
    return 0;
}

// The template bodies are visible only in this file, so a tool over a further interface needs its
// own instantiation here to link.
template class CQsDetectLaserSettings<IQsDetectLaser>;
template class CQsDetectLaserSettings<IQsDetectMultiDevLaser>;
