// The stages that fuse the profiles of several sensors into one profile, for
// one point record type: order, Y-band filter, the three overlap treatments
// (cut in sequence, keep the side with more points, merge point by point) and
// the post-processing. Pure computation on caller-owned arrays; no lock.
#pragma once

#include "core/QsInternal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "QsDxSDK.h"
#include "QsLogUtils.h"
#include "link/frame/QsLaserResultAfterProcParam.h"
#include "link/frame/QsTessilInnerUtils.h"

/** One gathered, non-empty profile of one device during one parse. */
struct SQsBlockResultPairEx
{
    uint32_t nPointCount = 0;
    void* p3D = nullptr;        ///< inside the work block
    void* p2D = nullptr;
    double dMaxY = 0.0;         ///< extent of the profile: larger Y of its first and last point
    double dMinY = 0.0;
    double dMatrixOffsetY = 0.0; ///< the device's Y offset in the master frame (0 for the master)
    double dYMin = -9999999999999.0; ///< the device's valid Y band
    double dYMax = 9999999999999.0;
};

/** The stage family over a 3D record T3D and its 2D record T2D (row = left pixel's y). */
template <class T3D, class T2D> class CQsMulDevFusionStages
{
public:
    using A = SQsPointAccess<T3D>;
    using S = typename A::Scalar;
    using Profiles = std::vector<SQsBlockResultPairEx>;

    /** The Y band sentinels: a band at or beyond both leaves its profile whole. */
    static constexpr double s_dBandLow = -99999999.0;
    static constexpr double s_dBandHigh = 99999999.0;
    static constexpr double s_dZTolerance = 10.0;

    static T3D* P3(const SQsBlockResultPairEx& p) { return static_cast<T3D*>(p.p3D); }
    static T2D* P2(const SQsBlockResultPairEx& p) { return static_cast<T2D*>(p.p2D); }
    static double Y(const T3D& p) { return double(A::Y(p)); }
    static int32_t Row(const T2D& q) { return q.left.y; }
    /** Two neighbours are contiguous when the later row is at most one past the earlier (a fall counts). */
    static bool Contiguous(const T2D& a, const T2D& b) { return int64_t(Row(b)) - int64_t(Row(a)) <= 1; }

    /**
     * Reverses a profile whose Y falls (a sensor mounted the other way round),
     * so that every later stage sees its points in ascending Y.
     */
    static void OrderAscending(T3D* p3D, T2D* p2D, uint32_t nCount)
    {
        if (nCount < 2 || !(Y(p3D[0]) > Y(p3D[nCount - 1]))) return;
        for (uint32_t i = 0, j = nCount - 1; i < j; ++i, --j) {
            std::swap(p3D[i], p3D[j]);
            std::swap(p2D[i], p2D[j]);
        }
    }

    /** dMinY and dMaxY from the first and last point. */
    static void UpdateExtent(SQsBlockResultPairEx& prof)
    {
        if (prof.nPointCount == 0) return;
        const double a = Y(P3(prof)[0]);
        const double b = Y(P3(prof)[prof.nPointCount - 1]);
        prof.dMinY = a < b ? a : b;
        prof.dMaxY = a < b ? b : a;
    }

    /**
     * Y-band filter: keeps min < y < max (compacted in place) for a profile
     * with a real band; the extent is recomputed from the kept points and
     * profiles left empty are dropped, so that no later stage cuts at points
     * that no longer exist.
     */
    static void YRangeFilter(Profiles& vec, const char* pszStage)
    {
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "CQsTessilDetectMulDevLaserResult::%s_YRangeFilter: Enter nResultCnt: %d",
                             pszStage, int(vec.size()));
        for (size_t i = 0; i < vec.size(); ++i) {
            SQsBlockResultPairEx& prof = vec[i];
            if (!(prof.dYMin > s_dBandLow || prof.dYMax < s_dBandHigh)) continue;
            QsLogUtils::PrintLog(QS_LOG_DETAIL, "  %s_YRangeFilter: Res-%d: PointCnt: %d", pszStage, int(i),
                                 int(prof.nPointCount));
            T3D* p3 = P3(prof);
            T2D* p2 = P2(prof);
            uint32_t nKept = 0;
            for (uint32_t k = 0; k < prof.nPointCount; ++k) {
                const double y = Y(p3[k]);
                if (!(prof.dYMin < y && y < prof.dYMax)) continue;
                if (nKept != k) {
                    p3[nKept] = p3[k];
                    p2[nKept] = p2[k];
                }
                ++nKept;
            }
            prof.nPointCount = nKept;
            UpdateExtent(prof);
            QsLogUtils::PrintLog(QS_LOG_DETAIL, "  %s_YRangeFilter: Res-%d: NewPointCnt: %d", pszStage, int(i),
                                 int(nKept));
        }
        size_t nOut = 0;
        for (size_t i = 0; i < vec.size(); ++i)
            if (vec[i].nPointCount != 0) vec[nOut++] = vec[i];
        vec.resize(nOut);
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "CQsTessilDetectMulDevLaserResult::%s_YRangeFilter: Leave", pszStage);
    }

    /** Every profile with points appended to the output; the count written. Null outputs: the count only. */
    static uint32_t AppendAll(const Profiles& vec, T3D* pOut3D, T2D* pOut2D)
    {
        uint32_t nOut = 0;
        for (const SQsBlockResultPairEx& prof : vec) {
            if (prof.nPointCount == 0) continue;
            if (pOut3D != nullptr) {
                std::memcpy(static_cast<void*>(pOut3D + nOut), prof.p3D, sizeof(T3D) * prof.nPointCount);
                std::memcpy(static_cast<void*>(pOut2D + nOut), prof.p2D, sizeof(T2D) * prof.nPointCount);
            }
            nOut += prof.nPointCount;
        }
        return nOut;
    }

    /**
     * Whether the profiles with points lie in the arrays of nRecords records
     * at pBase3D/pBase2D (at the same index in both) one after another in
     * their order, so that CompactInPlace closes the gaps that the cuts left.
     */
    static bool InOrderWithin(const Profiles& vec, const T3D* pBase3D, const T2D* pBase2D, uint32_t nRecords)
    {
        const auto nBase = reinterpret_cast<uintptr_t>(pBase3D);
        uintptr_t nNext = nBase;
        for (const SQsBlockResultPairEx& prof : vec) {
            if (prof.nPointCount == 0) continue;
            const auto n3D = reinterpret_cast<uintptr_t>(prof.p3D);
            if (n3D < nNext || (n3D - nBase) % sizeof(T3D) != 0) return false;
            const uintptr_t nIndex = (n3D - nBase) / sizeof(T3D);
            if (nIndex + prof.nPointCount > nRecords || prof.p2D != static_cast<const void*>(pBase2D + nIndex)) {
                return false;
            }
            nNext = n3D + sizeof(T3D) * prof.nPointCount;
        }
        return true;
    }

    /** The profiles with points moved to the front of their arrays, one after another (see InOrderWithin); the count. */
    static uint32_t CompactInPlace(const Profiles& vec, T3D* pBase3D, T2D* pBase2D)
    {
        uint32_t nOut = 0;
        for (const SQsBlockResultPairEx& prof : vec) {
            if (prof.nPointCount == 0) continue;
            if (prof.p3D != static_cast<void*>(pBase3D + nOut)) {
                std::memmove(static_cast<void*>(pBase3D + nOut), prof.p3D, sizeof(T3D) * prof.nPointCount);
                std::memmove(static_cast<void*>(pBase2D + nOut), prof.p2D, sizeof(T2D) * prof.nPointCount);
            }
            nOut += prof.nPointCount;
        }
        return nOut;
    }

    /** First index from nFrom on whose y is above dLimit; nCount when none. */
    static uint32_t FirstAbove(const SQsBlockResultPairEx& prof, uint32_t nFrom, double dLimit)
    {
        const T3D* p3 = P3(prof);
        for (uint32_t k = nFrom; k < prof.nPointCount; ++k)
            if (Y(p3[k]) > dLimit) return k;
        return prof.nPointCount;
    }

    /**
     * The points of profile i from k on, which lie beyond the next profile's
     * end (the next lay within it), become a profile of their own after the
     * next one: no other sensor covers them.
     */
    static void SplitTail(Profiles& vec, size_t i, uint32_t k)
    {
        SQsBlockResultPairEx& cur = vec[i];
        if (k >= cur.nPointCount) return;
        SQsBlockResultPairEx tail = cur;
        tail.p3D = P3(cur) + k;
        tail.p2D = P2(cur) + k;
        tail.nPointCount = cur.nPointCount - k;
        UpdateExtent(tail);
        cur.nPointCount = k;
        vec.insert(vec.begin() + static_cast<std::ptrdiff_t>(i + 2), tail);
    }

    /** Drops the first n points of a profile. */
    static void DropFront(SQsBlockResultPairEx& prof, uint32_t n)
    {
        if (n >= prof.nPointCount) {
            prof.nPointCount = 0;
            prof.p3D = nullptr;
            prof.p2D = nullptr;
            return;
        }
        prof.nPointCount -= n;
        prof.p3D = P3(prof) + n;
        prof.p2D = P2(prof) + n;
    }

    /** Overlap type 0: each profile is cut where the next one begins. */
    static uint32_t SeqFilter(Profiles& vec, T3D* pOut3D, T2D* pOut2D, const char* pszStage)
    {
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayProcess_SeqFilter: Enter nResultCnt: %d",
                             pszStage, int(vec.size()));
        for (size_t i = 0; i + 1 < vec.size(); ++i) {
            SQsBlockResultPairEx& cur = vec[i];
            const SQsBlockResultPairEx& next = vec[i + 1];
            const uint32_t j = FirstAbove(cur, 0, next.dMinY);
            if (j == cur.nPointCount) continue;
            QsLogUtils::PrintLog(QS_LOG_DETAIL, "    ResultPair-%d: Found OverLayStart: j: %d", int(i), int(j));
            // Points beyond the end of a next profile that lies inside this one stay.
            if (next.dMaxY < cur.dMaxY) SplitTail(vec, i, FirstAbove(vec[i], j, next.dMaxY));
            vec[i].nPointCount = j;
        }
        const uint32_t nOut = AppendAll(vec, pOut3D, pOut2D);
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayProcess_SeqFilter: Leave nTotalPointCnt: %d",
                             pszStage, int(nOut));
        return nOut;
    }

    /** The overlap counts of cur and next from the overlap start j; k is cur's end of overlap when next lies within. */
    static void OverlapCounts(const SQsBlockResultPairEx& cur, const SQsBlockResultPairEx& next, size_t i, uint32_t j,
                              uint32_t& nCurOv, uint32_t& nNextOv, bool& bWithin, uint32_t& k)
    {
        bWithin = !(next.dMaxY > cur.dMaxY);
        if (bWithin) {
            k = FirstAbove(cur, j, next.dMaxY);
            if (k != cur.nPointCount) QsLogUtils::PrintLog(QS_LOG_DETAIL, "    ResultPair-%d: Found OverLayEnd: k: %d", int(i), int(k));
            nCurOv = k - j;
            nNextOv = next.nPointCount;
            QsLogUtils::PrintLog(QS_LOG_DETAIL,
                                 "    dCurResYMax > dNextResYMax: ResultPair-%d: FoundOverLayEnd: "
                                 "nCurResOverLayPointCnt: %d, nNextResOverLayPointCnt: %d",
                                 int(i), int(nCurOv), int(nNextOv));
        } else {
            nCurOv = cur.nPointCount - j;
            k = FirstAbove(next, 0, cur.dMaxY);
            if (k != next.nPointCount) QsLogUtils::PrintLog(QS_LOG_DETAIL, "    ResultPair-%d: Found OverLayEnd: k: %d", int(i), int(k));
            nNextOv = k;
            QsLogUtils::PrintLog(QS_LOG_DETAIL,
                                 "    dCurResYMax < dNextResYMax: ResultPair-%d: FoundOverLayEnd: "
                                 "nCurResOverLayPointCnt: %d, nNextResOverLayPointCnt: %d",
                                 int(i), int(nCurOv), int(nNextOv));
        }
    }

    /** Overlap type 1: in each overlap the profile with more points there keeps them (a tie: the earlier one). */
    static uint32_t PointsFilter(Profiles& vec, T3D* pOut3D, T2D* pOut2D, const char* pszStage)
    {
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayProcess_PointsFilter: Enter nResultCnt: %d",
                             pszStage, int(vec.size()));
        for (size_t i = 0; i + 1 < vec.size(); ++i) {
            SQsBlockResultPairEx& cur = vec[i];
            SQsBlockResultPairEx& next = vec[i + 1];
            if (cur.nPointCount == 0 || next.nPointCount == 0) continue;
            if (!(next.dMinY < cur.dMaxY)) continue;
            const uint32_t j = FirstAbove(cur, 0, next.dMinY);
            if (j == cur.nPointCount) continue;
            QsLogUtils::PrintLog(QS_LOG_DETAIL, "    ResultPair-%d: Found OverLayStart: j: %d", int(i), int(j));
            uint32_t nCurOv = 0, nNextOv = 0, k = 0;
            bool bWithin = false;
            OverlapCounts(cur, next, i, j, nCurOv, nNextOv, bWithin, k);
            if (nCurOv < nNextOv) {
                if (bWithin) SplitTail(vec, i, k);
                vec[i].nPointCount = j;
            } else {
                DropFront(next, nNextOv);
            }
        }
        const uint32_t nOut = AppendAll(vec, pOut3D, pOut2D);
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayProcess_PointsFilter: Leave nTotalPointCnt: %d",
                             pszStage, int(nOut));
        return nOut;
    }

    /** The output cursors of a merge. */
    struct SQsOut
    {
        T3D* p3D;
        T2D* p2D;
        uint32_t nCount;
        void Emit(const T3D& p, const T2D& q, T3D& last)
        {
            p3D[nCount] = p;
            p2D[nCount] = q;
            ++nCount;
            last = p;
        }
    };

    /** Leading point copied with x, y, z the means of the two, in the record's precision. */
    static T3D Merged(const T3D& lead, const T3D& a, const T3D& b)
    {
        T3D m = lead;
        A::X(m) = S((A::X(a) + A::X(b)) / S(2.0));
        A::Y(m) = S((A::Y(a) + A::Y(b)) / S(2.0));
        A::Z(m) = S((A::Z(a) + A::Z(b)) / S(2.0));
        return m;
    }
    static bool ZClose(const T3D& a, const T3D& b) { return double(std::fabs(S(A::Z(a) - A::Z(b)))) < s_dZTolerance; }
    static double StepUpdate(const T3D& a, const T3D& b, double dStep)
    {
        return (double(S(A::Y(b) - A::Y(a))) + dStep) / 2.0;
    }

    /**
     * Merges two point sequences of one overlap into one ordered by Y:
     * neighbours closer than the running step (and within the Z tolerance)
     * become their midpoint. Writes at most m + n points.
     */
    static void DataFusionProcess(uint32_t m, const T3D* P1, const T2D* Q1, uint32_t n, const T3D* P2, const T2D* Q2,
                                  double dStep, T3D last, SQsOut& out, const char* pszStage)
    {
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayDataFusionProcess: Enter nSrc1PointCnt: %d "
                             "nSrc2PointCnt: %d dPointYStep: %f nTotalPointCnt: %d",
                             pszStage, int(m), int(n), dStep, int(out.nCount));
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "  sLastOut3DPoint: {%f, %f, %f}", double(A::X(last)), double(A::Y(last)),
                             double(A::Z(last)));
        const T2D zero2D{};
        uint32_t i1 = 0, i2 = 0;
        double step1 = dStep, step2 = dStep;
        auto ALeads = [&](const T3D& a, const T3D& b) { return Y(a) - Y(last) < Y(b) - Y(last); };
        auto Dist = [](const T3D& a, const T3D& b) { return std::fabs(Y(b) - Y(a)); };

        // Step 1: both sources have more than one point left.
        while (i1 + 1 < m && i2 + 1 < n) {
            const T3D& a = P1[i1];
            const T3D& b = P2[i2];
            if (Contiguous(Q1[i1], Q1[i1 + 1])) step1 = StepUpdate(P1[i1], P1[i1 + 1], step1);
            if (Contiguous(Q2[i2], Q2[i2 + 1])) step2 = StepUpdate(P2[i2], P2[i2 + 1], step2);
            const double d = Dist(a, b);
            if (ALeads(a, b)) {
                if (d < step1 && ZClose(a, b)) {
                    out.Emit(Merged(a, a, b), zero2D, last);
                    ++i1;
                    if (d < std::fabs(Y(b) - Y(P1[i1]))) ++i2;
                } else {
                    out.Emit(a, Q1[i1], last);
                    ++i1;
                }
            } else {
                if (d < step2 && ZClose(a, b)) {
                    out.Emit(Merged(b, a, b), zero2D, last);
                    ++i2;
                    if (d < std::fabs(Y(a) - Y(P2[i2]))) ++i1;
                } else {
                    out.Emit(b, Q2[i2], last);
                    ++i2;
                }
            }
        }
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "  %s_OverlayDataFusionProcess: Aftr Step1: nSrc1Idx: %d, nSrc2Idx: %d, nTotalPointCnt: %d, "
                             "dSrc1PointYStep: %f, dSrc2PointYStep: %f",
                             pszStage, int(i1), int(i2), int(out.nCount), step1, step2);

        // Step 2: one source at its last point, the other with more than one left.
        if (m > 0 && i1 + 1 == m && i2 + 1 < n) {
            const T3D a = P1[i1];
            while (i2 + 1 < n) {
                const T3D& b = P2[i2];
                if (Contiguous(Q2[i2], Q2[i2 + 1])) step2 = StepUpdate(P2[i2], P2[i2 + 1], step2);
                const double d = Dist(a, b);
                if (ALeads(a, b)) {
                    if (d < step1 && ZClose(a, b)) {
                        out.Emit(Merged(a, a, b), zero2D, last);
                        ++i1;
                        ++i2;
                    } else {
                        out.Emit(a, Q1[i1], last);
                        ++i1;
                    }
                    break;
                }
                if (d < step2 && ZClose(a, b)) {
                    out.Emit(Merged(b, a, b), zero2D, last);
                    ++i2;
                    if (d < std::fabs(Y(a) - Y(P2[i2]))) {
                        ++i1;
                        break;
                    }
                } else {
                    out.Emit(b, Q2[i2], last);
                    ++i2;
                }
            }
        } else if (n > 0 && i2 + 1 == n && i1 + 1 < m) {
            const T3D b = P2[i2];
            while (i1 + 1 < m) {
                const T3D& a = P1[i1];
                if (Contiguous(Q1[i1], Q1[i1 + 1])) step1 = StepUpdate(P1[i1], P1[i1 + 1], step1);
                const double d = Dist(a, b);
                if (!ALeads(a, b)) {
                    if (d < step2 && ZClose(a, b)) {
                        out.Emit(Merged(b, a, b), zero2D, last);
                        ++i1;
                        ++i2;
                    } else {
                        out.Emit(b, Q2[i2], last);
                        ++i2;
                    }
                    break;
                }
                if (d < step1 && ZClose(a, b)) {
                    out.Emit(Merged(a, a, b), zero2D, last);
                    ++i1;
                    if (d < std::fabs(Y(b) - Y(P1[i1]))) {
                        ++i2;
                        break;
                    }
                } else {
                    out.Emit(a, Q1[i1], last);
                    ++i1;
                }
            }
        }
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "  %s_OverlayDataFusionProcess: Aftr Step2: nSrc1Idx: %d, nSrc2Idx: %d, nTotalPointCnt: %d, "
                             "dPointYStep: %f",
                             pszStage, int(i1), int(i2), int(out.nCount), dStep);

        // Step 3: both at their last point.
        if (m > 0 && n > 0 && i1 + 1 == m && i2 + 1 == n) {
            const T3D& a = P1[i1];
            const T3D& b = P2[i2];
            const bool bA = ALeads(a, b);
            const double dLeadStep = bA ? step1 : step2;
            if (Dist(a, b) < dLeadStep && ZClose(a, b)) {
                out.Emit(Merged(a, a, b), zero2D, last);
            } else if (bA) {
                out.Emit(a, Q1[i1], last);
                out.Emit(b, Q2[i2], last);
            } else {
                out.Emit(b, Q2[i2], last);
                out.Emit(a, Q1[i1], last);
            }
            i1 = m;
            i2 = n;
        }
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "  %s_OverlayDataFusionProcess: Aftr Step3: nSrc1Idx: %d, nSrc2Idx: %d, nTotalPointCnt: %d, "
                             "dSrc1PointYStep: %f, dSrc2PointYStep: %f",
                             pszStage, int(i1), int(i2), int(out.nCount), step1, step2);

        // Step 4: what is left, as it is.
        for (; i1 < m; ++i1)
            out.Emit(P1[i1], Q1[i1], last);
        for (; i2 < n; ++i2)
            out.Emit(P2[i2], Q2[i2], last);
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayDataFusionProcess: Leave nSrc1Idx: %d "
                             "nSrc2Idx: %d nTotalPointCnt: %d",
                             pszStage, int(i1), int(i2), int(out.nCount));
    }

    /** Overlap type 2: neighbouring profiles merged point by point inside their overlap. */
    static uint32_t DataFusion(Profiles& vec, T3D* pOut3D, T2D* pOut2D, const char* pszStage)
    {
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayProcess_DataFusion: Enter nResultCnt: %d",
                             pszStage, int(vec.size()));
        SQsOut out{pOut3D, pOut2D, 0};
        double dStep = 0.0;
        T3D last{};
        for (size_t i = 0; i + 1 < vec.size(); ++i) {
            SQsBlockResultPairEx& cur = vec[i];
            if (cur.nPointCount == 0) continue;
            const T3D* c3 = P3(cur);
            const T2D* c2 = P2(cur);
            if (cur.nPointCount > 1) {
                dStep = std::fabs(double(S(A::Y(c3[1]) - A::Y(c3[0]))));
                last = c3[0];
            }
            SQsBlockResultPairEx& next = vec[i + 1];
            if (next.nPointCount == 0 || !(cur.dMaxY > next.dMinY)) {
                for (uint32_t k = 0; k < cur.nPointCount; ++k)
                    out.Emit(c3[k], c2[k], last);
                continue;
            }
            uint32_t j = 0;
            bool bFound = false;
            for (; j < cur.nPointCount; ++j) {
                if (Y(c3[j]) > next.dMinY) {
                    bFound = true;
                    QsLogUtils::PrintLog(QS_LOG_DETAIL, "    ResultPair-%d: Found OverLayStart: j: %d", int(i), int(j));
                    break;
                }
                if (j + 1 != cur.nPointCount && Contiguous(c2[j], c2[j + 1])) {
                    dStep = (std::fabs(double(S(A::Y(c3[j + 1]) - A::Y(c3[j])))) + dStep) / 2.0;
                }
                out.Emit(c3[j], c2[j], last);
            }
            if (!bFound) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "  %s_OverlayProcess_DataFusion: ResultPair-%d: not found OverLayStart!",
                                     pszStage, int(i));
                continue;
            }
            uint32_t nCurOv = 0, nNextOv = 0, k = 0;
            bool bWithin = false;
            OverlapCounts(cur, next, i, j, nCurOv, nNextOv, bWithin, k);
            DataFusionProcess(nCurOv, c3 + j, c2 + j, nNextOv, P3(next), P2(next), dStep, last, out, pszStage);
            if (out.nCount > 0) last = out.p3D[out.nCount - 1];
            DropFront(vec[i + 1], nNextOv);
            // Points of this profile beyond the end of a next profile inside it stay.
            if (bWithin) SplitTail(vec, i, k);
        }
        if (!vec.empty()) {
            const SQsBlockResultPairEx& lastProf = vec.back();
            for (uint32_t k = 0; k < lastProf.nPointCount; ++k)
                out.Emit(P3(lastProf)[k], P2(lastProf)[k], last);
        }
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             "CQsTessilDetectMulDevLaserResult::%s_OverlayProcess_DataFusion: Leave nTotalPointCnt: %d",
                             pszStage, int(out.nCount));
        return out.nCount;
    }

    /** Whether PostProcess keeps every point, so that the 2D records are the input's as they are. */
    static bool KeepsPixels(const SQsLaserResultAfterProcParam& param)
    {
        return param.m_bRefLineSwitch == 0 && param.m_nRangeFlags == 0;
    }

    /**
     * Reference-line transform or scan offset and range filter, then the Y
     * mirror, from pIn3D/pIn2D into p3D/p2D (p2D is left alone when
     * KeepsPixels); the count kept. The output may be the input itself.
     */
    static uint32_t PostProcess(const SQsLaserResultAfterProcParam& param, const T3D* pIn3D, const T2D* pIn2D,
                                uint32_t nCount, T3D* p3D, T2D* p2D, const char* pszStage)
    {
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "CQsTessilDetectMulDevLaserResult::%s_PostProcess: Enter nPointCnt: %d",
                             pszStage, int(nCount));
        // From the fused profile (pIn, kept as it is) into p3D/p2D; without a filter the pixels stay
        // as they are and are not copied (see KeepsPixels).
        if (KeepsPixels(param)) {
            // A block copy, then the offset onto x alone: the records are not copied one by one.
            if (p3D != pIn3D) std::memcpy(static_cast<void*>(p3D), pIn3D, sizeof(T3D) * nCount);
            const double dOffset = param.m_dXOffset;
            for (uint32_t i = 0; i < nCount; ++i)
                A::X(p3D[i]) = S(double(A::X(p3D[i])) + dOffset);
        } else {
            uint32_t nKept = 0;
            for (uint32_t i = 0; i < nCount; ++i) {
                T3D rec = pIn3D[i];
                if (param.m_bRefLineSwitch != 0) QsTessilInnerUtils::CalibLaser3DPoints(rec, param.m_sRefLine, 0.0);
                A::X(rec) = S(double(A::X(rec)) + param.m_dXOffset);
                if (QsTessilInnerUtils::IsFilter3DPoint(param, rec) != 0) continue;
                p3D[nKept] = rec;
                p2D[nKept] = pIn2D[i];
                ++nKept;
            }
            nCount = nKept;
        }
        if (param.m_nYMirror == 1) {
            for (uint32_t i = 0; i < nCount; ++i)
                A::Y(p3D[i]) = -A::Y(p3D[i]);
        }
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "CQsTessilDetectMulDevLaserResult::%s_PostProcess: Leave nPointCnt: %d",
                             pszStage, int(nCount));
        return nCount;
    }
};
