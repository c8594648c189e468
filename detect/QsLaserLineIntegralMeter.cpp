#include "detect/QsLaserLineIntegralMeter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

using SQsYZ = CQsLaserLineIntegralMeter::SQsYZ;

bool YZLess(const SQsYZ& a, const SQsYZ& b)
{
    return a.y < b.y || (a.y == b.y && a.z < b.z);
}

/** Buckets larger than this are sorted with std::sort instead of by insertion. */
constexpr size_t s_nInsertionLimit = 16;

void InsertionSort(SQsYZ* pFirst, SQsYZ* pLast)
{
    for (SQsYZ* p = pFirst + 1; p < pLast; ++p) {
        const SQsYZ value = *p;
        SQsYZ* q = p;
        while (q > pFirst && YZLess(value, q[-1])) {
            *q = q[-1];
            --q;
        }
        *q = value;
    }
}

/**
 * Orders the pairs by (Y, Z). Profiles spread their Y over a range, so one
 * bucket per point over [lowest, highest] Y followed by a sort of each bucket
 * takes about linear time; a bucket that collects many points (equal Y) is
 * sorted with std::sort, so no input is worse than n log n.
 */
void SortYZ(CQsLaserLineIntegralMeter::SQsScratch& scratch, double dLow, double dHigh)
{
    std::vector<SQsYZ>& vec = scratch.vecPairs;
    const size_t n = vec.size();
    if (n < 2) return;
    if (!(dHigh > dLow) || n <= s_nInsertionLimit) {
        std::sort(vec.begin(), vec.end(), YZLess);
        return;
    }
    std::vector<uint32_t>& vecStart = scratch.vecBucketStart;
    std::vector<uint32_t>& vecFill = scratch.vecBucketFill;
    std::vector<SQsYZ>& vecOut = scratch.vecSorted;
    vecStart.assign(n + 1, 0);
    vecOut.resize(n);
    const double dScale = static_cast<double>(n) / (dHigh - dLow);
    auto bucketOf = [&](double y) {
        const double d = (y - dLow) * dScale;
        const size_t b = d > 0.0 ? static_cast<size_t>(d) : 0;
        return b < n ? b : n - 1;
    };
    for (size_t i = 0; i < n; ++i) ++vecStart[bucketOf(vec[i].y) + 1];
    for (size_t b = 1; b <= n; ++b) vecStart[b] += vecStart[b - 1];
    vecFill.assign(vecStart.begin(), vecStart.end() - 1);
    for (size_t i = 0; i < n; ++i) vecOut[vecFill[bucketOf(vec[i].y)]++] = vec[i];
    for (size_t b = 0; b < n; ++b) {
        SQsYZ* pFirst = vecOut.data() + vecStart[b];
        SQsYZ* pLast = vecOut.data() + vecStart[b + 1];
        if (pLast - pFirst < 2) continue;
        if (static_cast<size_t>(pLast - pFirst) <= s_nInsertionLimit) {
            InsertionSort(pFirst, pLast);
        } else {
            std::sort(pFirst, pLast, YZLess);
        }
    }
    vec.swap(vecOut);
}

} // namespace

unsigned int CQsLaserLineIntegralMeter::Release()
{
    const unsigned int nOld = m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (nOld == 1) {
        delete this;
        return 0;
    }
    return nOld - 1;
}

void CQsLaserLineIntegralMeter::SettingBasicLine(SQsDx3DPosition* points, int count)
{
    m_bHeightMode = false;
    m_vecBaseLine.clear();
    if (points != nullptr && count > 0) m_vecBaseLine.assign(points, points + count);
}

void CQsLaserLineIntegralMeter::ResetStreamVolume(double volume)
{
    m_dStreamVolume = volume;
    m_dNoiseThreshold = (m_dYMax - m_dYMin) * 0.2;
    if (m_bHeightMode) {
        m_dBaseArea = (m_dYMax - m_dYMin) * m_dBaseHeight;
        return;
    }
    // A base line with no point beyond ymin has no area: with a base of 0 no profile adds anything.
    double dArea = 0.0;
    if (!CalculateIntegralArea(m_vecBaseLine.data(), static_cast<int>(m_vecBaseLine.size()), m_dYMin, m_dYMax,
                               m_scratch, dArea)) {
        dArea = 0.0;
    }
    m_dBaseArea = dArea;
}

double CQsLaserLineIntegralMeter::UpdateLineData(SQsDx3DPosition* points, int count, double step)
{
    double dArea = 0.0;
    if (!CalculateIntegralArea(points, count, m_dYMin, m_dYMax, m_scratch, dArea)) return m_dStreamVolume;
    double d = m_dBaseArea - dArea;
    if (d < 0.0) d = 0.0;
    if (d < m_dNoiseThreshold) d = 0.0;
    m_dStreamVolume += d * step;
    return m_dStreamVolume;
}

namespace {

/**
 * The area over [dYMin, dYMax] of n points in (Y, Z) order read through
 * fnY(i) and fnZ(i); false when no point lies beyond dYMin.
 */
template <class TY, class TZ>
bool IntegrateOrdered(size_t n, TY&& fnY, TZ&& fnZ, double dYMin, double dYMax, double& dArea)
{
    size_t k = 0;
    while (k < n && !(fnY(k) > dYMin)) ++k;
    if (k == n) return false;
    // The band ends at ymax: a first point beyond it covers the band at its height.
    const double dHead = (std::min(fnY(k), dYMax) - dYMin) * fnZ(k);
    double dTrapezoids = 0.0;
    double dPrevY = fnY(k);
    double dPrevZ = fnZ(k);
    for (size_t j = k + 1; j < n; ++j) {
        const double y = fnY(j);
        if (y > dYMax) break;
        const double z = fnZ(j);
        dTrapezoids += (y - dPrevY) * (z + dPrevZ) / 2.0;
        dPrevY = y;
        dPrevZ = z;
    }
    const double dTail = dPrevY < dYMax ? (dYMax - dPrevY) * dPrevZ : 0.0;
    dArea = dTrapezoids + dHead + dTail;
    return true;
}

} // namespace

bool CQsLaserLineIntegralMeter::CalculateIntegralArea(const SQsDx3DPosition* pPoints, int nCount, double dYMin,
                                                      double dYMax, SQsScratch& scratch, double& dArea)
{
    dArea = 0.0;
    if (pPoints == nullptr || nCount <= 0) return false;
    const size_t n = static_cast<size_t>(nCount);
    // The usual profile comes finite and in order: its area is read straight from the points.
    bool bPlain = std::isfinite(pPoints[0].point.y) && std::isfinite(pPoints[0].point.z);
    for (size_t i = 1; i < n && bPlain; ++i) {
        const SQsDx3DPoint& a = pPoints[i - 1].point;
        const SQsDx3DPoint& b = pPoints[i].point;
        bPlain = std::isfinite(b.y) && std::isfinite(b.z) && (a.y < b.y || (a.y == b.y && a.z <= b.z));
    }
    if (bPlain) {
        return IntegrateOrdered(
            n, [pPoints](size_t i) { return pPoints[i].point.y; }, [pPoints](size_t i) { return pPoints[i].point.z; },
            dYMin, dYMax, dArea);
    }
    // Otherwise a copy of the finite points, in order.
    std::vector<SQsYZ>& vecPairs = scratch.vecPairs;
    vecPairs.resize(n);
    SQsYZ* pOut = vecPairs.data();
    size_t nKept = 0;
    double dLow = 0.0;
    double dHigh = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double y = pPoints[i].point.y;
        const double z = pPoints[i].point.z;
        if (!std::isfinite(y) || !std::isfinite(z)) continue;
        if (nKept == 0 || y < dLow) dLow = y;
        if (nKept == 0 || y > dHigh) dHigh = y;
        pOut[nKept++] = SQsYZ{y, z};
    }
    vecPairs.resize(nKept);
    SortYZ(scratch, dLow, dHigh);
    const SQsYZ* p = scratch.vecPairs.data();
    return IntegrateOrdered(
        nKept, [p](size_t i) { return p[i].y; }, [p](size_t i) { return p[i].z; }, dYMin, dYMax, dArea);
}

bool QsCreateLaserLineIntegralMeter(IQsLaserLineIntegralMeter** ppMeter)
{
    if (ppMeter == nullptr) return false;
    *ppMeter = new (std::nothrow) CQsLaserLineIntegralMeter;
    return *ppMeter != nullptr;
}
