/*
 * Fuses the laser profiles of several devices into one profile in the master's coordinates, in the
 * point type the caller asks for. Work is done on demand: the result getters lead through
 * _ParseData to _Stage and _Fuse, which gather, order and combine the profiles, and the
 * after-processing then runs over the outcome in place. Prefuse does the fusing part ahead of
 * time. ProcessResult only stores parameters and marks the result changed, so the next getter
 * parses again. The records handed out lie in memory blocks the object holds, and a new parse may
 * overwrite them.
 */
#include "capture/QsTessilDetectMulDevLaserResult.h"

#include <cstring>
#include <type_traits>

#include "QsLogUtils.h"

namespace {

/** Bytes per point (3D and 2D record) and the 3D stride of each point type. */
struct SQsTypeLayout
{
    uint32_t nPerPoint;
    uint32_t n3DStride;
};

// The 2D record is the difference: 52 - 32 = 20 bytes for 3D positions, 16 for the other types.
// The 3D records lie first and the 2D records follow, so 100 positions take 5200 bytes with the 2D
// part at 3200. For a type that is not listed the getters answer null with a count of 0.
bool LayoutOf(int eType, SQsTypeLayout& layout)
{
    switch (eType) {
    case QS_RESULT_3D_POSITION: layout = {52, 32}; return true;
    case QS_RESULT_3D_POINTF: layout = {28, 12}; return true;
    case QS_RESULT_POINT_XYZ:
    case QS_RESULT_POINT_XYZRGBA:
    case QS_RESULT_POINT_XYZGRAY: layout = {32, 16}; return true;
    case QS_RESULT_POINT_XYZI:
    case QS_RESULT_POINT_RGBA_D: layout = {48, 32}; return true;
    default: return false;
    }
}

/** matrix x (x, y, z, 1) in double, stored back in the record's precision; every other field kept. */
template <class T3D> void ToMaster(T3D& p, const double m[3][4])
{
    using A = SQsPointAccess<T3D>;
    using S = typename A::Scalar;
    // Read before any write, because the results go into the same record and each row needs the
    // old x, y and z. With an identity rotation and a last column of (0, 50, 0), the point (1, 2,
    // 3) becomes (1, 52, 3).
    const double x = double(A::X(p)), y = double(A::Y(p)), z = double(A::Z(p));
    A::X(p) = S(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
    A::Y(p) = S(m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
    A::Z(p) = S(m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
}

/** A matrix whose rotation part is the identity (sensors side by side, only moved). */
bool IsTranslation(const double m[3][4])
{
    // Compared exactly: a rotation that is off by even a rounding step goes through the full
    // product in ToMaster.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

/** The same result as ToMaster for such a matrix (1 x v + 0 x w adds nothing for finite values), with fewer steps. */
template <class T3D> void Translate(T3D& p, const double m[3][4])
{
    using A = SQsPointAccess<T3D>;
    using S = typename A::Scalar;
    A::X(p) = S(double(A::X(p)) + m[0][3]);
    A::Y(p) = S(double(A::Y(p)) + m[1][3]);
    A::Z(p) = S(double(A::Z(p)) + m[2][3]);
}

} // namespace

bool CQsTessilDetectMulDevLaserResult::CreateInstance(IQsRandomMemBlockPool* pPool,
                                                      const std::vector<SQsBlockResultPair>& vecPairs,
                                                      unsigned char bCalcMatrix, unsigned char bUseAllPoint,
                                                      EQsMulDevOverlayProcessType eOverlay, IQsDetectResult** ppOut)
{
    if (ppOut == nullptr) return false;
    auto* pResult = new CQsTessilDetectMulDevLaserResult();
    pResult->_Init(pPool, vecPairs, bCalcMatrix, bUseAllPoint, eOverlay);
    *ppOut = pResult;
    return true;
}

void CQsTessilDetectMulDevLaserResult::_Init(IQsRandomMemBlockPool* pPool, const std::vector<SQsBlockResultPair>& vecPairs,
                                             unsigned char bCalcMatrix, unsigned char bUseAllPoint,
                                             EQsMulDevOverlayProcessType eOverlay)
{
    QsSafeRelease(&m_pPool);
    m_pPool = pPool;
    QsSafeAddRef(m_pPool);
    // The copied pairs hold bare pointers, so each block and device is referenced below and given
    // back in ClearResource.
    m_vecPairs = vecPairs;
    m_bEnableCalcMatrix = bCalcMatrix;
    m_bUseAllPoint = bUseAllPoint;
    m_eOverlay = eOverlay;
    for (SQsBlockResultPair& pair : m_vecPairs) {
        if (pair.pBlock != nullptr) {
            // Overwritten pair by pair, so the last pair that has a block gives the frame index
            // and time stamp.
            m_nFrameIndex = pair.pBlock->GetFrameIndex();
            m_nTimeStamp = pair.pBlock->GetTimeStamp();
        }
        QsSafeAddRef(pair.pBlock);
        QsSafeAddRef(pair.pDevice);
    }
}

CQsTessilDetectMulDevLaserResult::~CQsTessilDetectMulDevLaserResult()
{
    ClearResource();
    QsSafeRelease(&m_pPool);
}

// Leaves an empty result, which the getters answer with null and 0. The record pointers go first
// because they lead into the blocks released next. The pool is kept; the destructor gives it back.
void CQsTessilDetectMulDevLaserResult::ClearResource()
{
    m_p3D = nullptr;
    m_p2D = nullptr;
    QsSafeRelease(&m_pOutBlock);
    QsSafeRelease(&m_pWorkBlock);
    m_nRealResultCount = 0;
    m_nTimeStamp = 0;
    m_nFrameIndex = 0;
    for (SQsBlockResultPair& pair : m_vecPairs) {
        QsSafeRelease(&pair.pBlock);
        QsSafeRelease(&pair.pDevice);
    }
    m_vecPairs.clear();
    m_param.Reset();
    m_bChanged = 1;
    m_eLastType = -1;
    m_eStagedType = -1;
    m_nStagedCount = 0;
}

bool CQsTessilDetectMulDevLaserResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft == nullptr) return false;
    *ppLeft = nullptr;
    if (ppRight != nullptr) *ppRight = nullptr;
    return false;
}

int CQsTessilDetectMulDevLaserResult::ProcessResult(const SQsLaserResultAfterProcParam& param)
{
    m_param = param;
    m_bChanged = 1;
    return 0;
}

void CQsTessilDetectMulDevLaserResult::GetOffsetValue(double& dOffset, double& dStep)
{
    dOffset = m_param.m_dXOffset;
    dStep = m_param.m_dXOffsetStep;
}

uint32_t CQsTessilDetectMulDevLaserResult::GetEncodeNo()
{
    // The first master pair with a block decides. Without one the first pair is asked, and 0 is
    // the answer when that has no block either.
    for (const SQsBlockResultPair& pair : m_vecPairs)
        if (pair.bSlave == 0 && pair.pBlock != nullptr) return static_cast<uint32_t>(pair.pBlock->GetEncodeNo());
    if (!m_vecPairs.empty() && m_vecPairs.front().pBlock != nullptr) {
        return static_cast<uint32_t>(m_vecPairs.front().pBlock->GetEncodeNo());
    }
    return 0;
}

int CQsTessilDetectMulDevLaserResult::SetDeviceFusionData(unsigned int nCount, IQsDevice** ppDevices,
                                                          const SQsDxDeviceFusionData* pFusion)
{
    if (ppDevices == nullptr || pFusion == nullptr) return 0;
    // Devices are matched by pointer. The inner loop runs on after a hit, so if a device is listed
    // twice the later entry stays; a pair whose device is not listed keeps its matrix and range.
    for (SQsBlockResultPair& pair : m_vecPairs) {
        for (unsigned int k = 0; k < nCount; ++k) {
            if (ppDevices[k] != pair.pDevice) continue;
            std::memcpy(pair.matrix, pFusion[k].dMatrix, sizeof(pair.matrix));
            pair.dYMin = pFusion[k].dYMin;
            pair.dYMax = pFusion[k].dYMax;
        }
    }
    m_eStagedType = -1; // new matrices: fuse again
    return 0;
}

void* CQsTessilDetectMulDevLaserResult::Get3DResult(EQsResultDataType eType, int& nCount)
{
    SQsTypeLayout layout{};
    if (!LayoutOf(eType, layout)) {
        nCount = 0;
        return nullptr;
    }
    // Both getters share one parse: Get2DResult for the same type then finds nothing changed and
    // reports the same count without fusing again.
    _ParseData(eType);
    nCount = static_cast<int>(m_nRealResultCount);
    return m_nRealResultCount != 0 ? m_p3D : nullptr;
}

void* CQsTessilDetectMulDevLaserResult::Get2DResult(EQsResultDataType eType, int& nCount)
{
    SQsTypeLayout layout{};
    if (!LayoutOf(eType, layout)) {
        nCount = 0;
        return nullptr;
    }
    _ParseData(eType);
    nCount = static_cast<int>(m_nRealResultCount);
    return m_nRealResultCount != 0 ? m_p2D : nullptr;
}

uint32_t CQsTessilDetectMulDevLaserResult::_GetTotlePoint()
{
    // Summed in 64 bits and capped at 0x7FFFFFFF, since the counts are passed on as int.
    uint64_t nTotal = 0;
    for (const SQsBlockResultPair& pair : m_vecPairs)
        if (pair.pBlock != nullptr) nTotal += pair.pBlock->GetOriPointCount();
    return nTotal > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(nTotal);
}

// Hands out the start of a block of at least nSize bytes. The held block is reused, contents
// included, when it is big enough; a larger demand gives it back and takes another, which ends any
// pointer into the old one.
bool CQsTessilDetectMulDevLaserResult::_EnsureBlock(IQsMemBlock*& pBlock, uint32_t nSize, unsigned char*& pData)
{
    IQsMemBlock::SQsLockMemory lock;
    if (pBlock != nullptr) {
        if (pBlock->LockMemory(lock) && lock.nSize >= nSize) {
            pData = lock.pData;
            pBlock->UnLockMemory();
            return true;
        }
        pBlock->UnLockMemory();
        QsSafeRelease(&pBlock);
    }
    if (m_pPool == nullptr || !m_pPool->QueryBlock(nSize, &pBlock) || pBlock == nullptr) return false;
    if (!pBlock->LockMemory(lock) || lock.nSize < nSize) {
        QsSafeRelease(&pBlock);
        return false;
    }
    pData = lock.pData;
    pBlock->UnLockMemory();
    return true;
}

namespace {

/** Calls fn with null pointers of the type's 3D and 2D records. */
template <class Fn> void WithRecordTypes(EQsResultDataType eType, Fn&& fn)
{
    // The null pointers carry only their types into fn. The default branch stands for
    // QS_RESULT_POINT_RGBA_D alone, because the callers have LayoutOf turn away unknown types
    // first.
    switch (eType) {
    case QS_RESULT_3D_POSITION: fn(static_cast<SQsDx3DPosition*>(nullptr), static_cast<SQsDx2DPosition*>(nullptr)); break;
    case QS_RESULT_3D_POINTF: fn(static_cast<SQsDx3DPointF*>(nullptr), static_cast<SQsDx2DLRPoint*>(nullptr)); break;
    case QS_RESULT_POINT_XYZ: fn(static_cast<SQsDxPointXYZ*>(nullptr), static_cast<SQsDx2DLRPoint*>(nullptr)); break;
    case QS_RESULT_POINT_XYZRGBA:
        fn(static_cast<SQsDxPointXYZRGBA*>(nullptr), static_cast<SQsDx2DLRPoint*>(nullptr));
        break;
    case QS_RESULT_POINT_XYZGRAY:
        fn(static_cast<SQsDxPointXYZGray*>(nullptr), static_cast<SQsDx2DLRPoint*>(nullptr));
        break;
    case QS_RESULT_POINT_XYZI: fn(static_cast<SQsDxPointXYZI*>(nullptr), static_cast<SQsDx2DLRPoint*>(nullptr)); break;
    default: fn(static_cast<SQsDxPointRGBA_D*>(nullptr), static_cast<SQsDx2DLRPoint*>(nullptr)); break;
    }
}

} // namespace

// After this, a getter for the same type has only the after-processing left to do. Staging writes
// into the same blocks that the getters' pointers lead into, so it belongs before them. False when
// the type is not listed, there are no raw points or a block could not be had.
bool CQsTessilDetectMulDevLaserResult::Prefuse(EQsResultDataType eType)
{
    SQsTypeLayout layout{};
    if (!LayoutOf(eType, layout)) return false;
    if (m_eStagedType != int(eType)) _Stage(eType);
    return m_eStagedType == int(eType);
}

void CQsTessilDetectMulDevLaserResult::_Stage(EQsResultDataType eType)
{
    // Reset first, so that each early return below leaves nothing staged.
    m_eStagedType = -1;
    m_nStagedCount = 0;
    const uint32_t nTotal = _GetTotlePoint();
    QsLogUtils::PrintLog(QS_LOG_INFO, "_ParseData nTotleCount=%d", int(nTotal));
    if (nTotal < 1) return;
    SQsTypeLayout layout{};
    if (!LayoutOf(eType, layout)) return;
    const uint64_t nNeed = uint64_t(nTotal) * layout.nPerPoint;
    // The work arrays also hold each block's whole parse capacity, so that blocks parse straight into them.
    uint64_t nWorkTotal = 0;
    for (const SQsBlockResultPair& pair : m_vecPairs) {
        if (pair.pBlock == nullptr) continue;
        // The larger of the two counts, so that a block can write its whole capacity. Raw counts
        // of 1000 and 1000 with capacities of 1280 and 0 give 2280 work points, or 118560 bytes of
        // 3D positions, against 104000 bytes for the output.
        const uint32_t nOri = pair.pBlock->GetOriPointCount();
        const uint32_t nCap = pair.pBlock->QueryResultCapacity();
        nWorkTotal += nCap > nOri ? nCap : nOri;
    }
    // Not below nNeed, so the 32-bit limit checked next also covers the narrowing of nNeed in
    // fnOut.
    const uint64_t nWorkNeed = nWorkTotal * layout.nPerPoint;
    unsigned char* pWork = nullptr;
    // Nowhere to write: nothing staged, so the request has no points.
    if (nWorkNeed > 0xFFFFFFFFu || !_EnsureBlock(m_pWorkBlock, uint32_t(nWorkNeed), pWork)) return;
    // The 2D parts start at different bytes because the two blocks are sized for different point
    // numbers: 2000 x 32 = 64000 in the output block and 2280 x 32 = 72960 in the work block, with
    // the counts from above.
    const size_t n2DAt = size_t(nTotal) * layout.n3DStride;
    const size_t nWork2DAt = size_t(nWorkTotal) * layout.n3DStride;
    m_bStagedInWork = false;
    bool bOut = true;
    WithRecordTypes(eType, [&](auto* p3DType, auto* p2DType) {
        using T3D = std::remove_pointer_t<decltype(p3DType)>;
        using T2D = std::remove_pointer_t<decltype(p2DType)>;
        // The output block only when the fused profile is not staged in the work block.
        auto fnOut = [&](T3D*& pOut3D, T2D*& pOut2D) {
            unsigned char* pStage = nullptr;
            bOut = _EnsureBlock(m_pOutBlock, uint32_t(nNeed), pStage);
            pOut3D = bOut ? reinterpret_cast<T3D*>(pStage) : nullptr;
            pOut2D = bOut ? reinterpret_cast<T2D*>(pStage + n2DAt) : nullptr;
            return bOut;
        };
        m_nStagedCount = _Fuse<T3D, T2D>(eType, fnOut, reinterpret_cast<T3D*>(pWork),
                                         reinterpret_cast<T2D*>(pWork + nWork2DAt), nTotal, uint32_t(nWorkTotal));
    });
    // Leaves m_eStagedType at -1, so _ParseData reports no points instead of reading a block that
    // was not filled.
    if (!bOut) return;
    m_nStagedAt2D = m_bStagedInWork ? nWork2DAt : n2DAt;
    m_nStagedBytes = uint32_t(m_bStagedInWork ? nWorkNeed : nNeed);
    m_eStagedType = int(eType);
}

void CQsTessilDetectMulDevLaserResult::_ParseData(EQsResultDataType eType)
{
    if (eType == m_eLastType && m_bChanged == 0) return;
    SQsTypeLayout layout{};
    if (!LayoutOf(eType, layout)) return;
    ++m_nParses;
    // The after-processing runs in place over the staged fused profile, which it thereby uses up: new
    // parameters afterwards fuse again (the delivery after-processes a result once; a copy of the
    // staged profile for the rare second time cost every result a pass over its points).
    if (m_eStagedType != int(eType)) _Stage(eType);
    // _EnsureBlock serves here to get the address again: m_nStagedBytes is the size _Stage asked
    // for, so the same block with the staged records comes back and not a fresh one.
    unsigned char* pStage = nullptr;
    if (m_eStagedType != int(eType) ||
        !_EnsureBlock(m_bStagedInWork ? m_pWorkBlock : m_pOutBlock, m_nStagedBytes, pStage)) {
        m_nRealResultCount = 0;
        m_p3D = m_p2D = nullptr;
        m_eLastType = -1;
        m_eStagedType = -1;
        return;
    }
    // Marked as used before PostProcess changes the records. A later parse must gather the points
    // again, or the parameters would be applied a second time to points that already carry them.
    m_eStagedType = -1;
    m_p3D = pStage;
    m_p2D = pStage + m_nStagedAt2D;
    const char* pszStage = eType == QS_RESULT_3D_POSITION ? "_ParseDataTo3DPosition" : "_ParseDataTo3DPoint";
    WithRecordTypes(eType, [&](auto* p3DType, auto* p2DType) {
        using T3D = std::remove_pointer_t<decltype(p3DType)>;
        using T2D = std::remove_pointer_t<decltype(p2DType)>;
        using Stages = CQsMulDevFusionStages<T3D, T2D>;
        auto* p3 = static_cast<T3D*>(m_p3D);
        auto* p2 = static_cast<T2D*>(m_p2D);
        m_nRealResultCount = Stages::PostProcess(m_param, p3, p2, m_nStagedCount, p3, p2, pszStage);
    });
    m_bChanged = 0;
    m_eLastType = eType;
}

// Gathers the profiles into the work arrays, sorts them along Y, cuts them by Y range and then
// overlays them. Both work arrays must hold nWorkTotal records; fnOut is called only when the
// output block is wanted. Returns the number of fused points, and m_bStagedInWork tells in which
// block they lie.
template <class T3D, class T2D>
uint32_t CQsTessilDetectMulDevLaserResult::_Fuse(EQsResultDataType eType,
                                                 const std::function<bool(T3D*&, T2D*&)>& fnOut, T3D* pWork3D,
                                                 T2D* pWork2D, uint32_t nTotal, uint32_t nWorkTotal)
{
    using Stages = CQsMulDevFusionStages<T3D, T2D>;
    const char* pszStage = eType == QS_RESULT_3D_POSITION ? "_ParseDataTo3DPosition" : "_ParseDataTo3DPoint";
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "CQsTessilDetectMulDevLaserResult::%s: Enter: nResultCnt: %d, m_bEnableCalcMatrix: %d",
                         pszStage, int(m_vecPairs.size()), int(m_bEnableCalcMatrix));

    // Gather every device's profile into the work arrays, in master coordinates.
    QsLogUtils::PrintLog(QS_LOG_DETAIL,
                         "CQsTessilDetectMulDevLaserResult::%s_GetResultPairEx: Enter: nResultCnt: %d, m_bEnableCalcMatrix: %d",
                         pszStage, int(m_vecPairs.size()), int(m_bEnableCalcMatrix));
    std::vector<SQsBlockResultPairEx> vecProfiles;
    uint32_t nGathered = 0;
    for (size_t i = 0; i < m_vecPairs.size(); ++i) {
        const SQsBlockResultPair& pair = m_vecPairs[i];
        if (pair.pBlock == nullptr) continue;
        // A block that states its parse capacity, and whose capacity fits, parses straight into the work
        // arrays; another one parses into its own arrays, which are copied.
        const uint32_t nCapacity = pair.pBlock->QueryResultCapacity();
        // Room is what the gathered points have left: with 2280 work points and 1000 gathered, a
        // capacity of 1280 just fits, while 1281 would go by way of the block's own arrays.
        const bool bDirect = nCapacity != 0 && int64_t(nCapacity) <= int64_t(nWorkTotal) - nGathered;
        int n3 = 0, n2 = 0;
        const void* p3 = nullptr;
        const void* p2 = nullptr;
        if (bDirect) {
            pair.pBlock->GetResult(eType, pWork3D + nGathered, pWork2D + nGathered, n2);
            n3 = n2;
        } else {
            p3 = pair.pBlock->Get3DResult(eType, n3);
            p2 = pair.pBlock->Get2DResult(eType, n2);
        }
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "  %s_GetResultPairEx: Result-%d: nPointCount: %d", pszStage, int(i), n2);
        // A block contributes at most its raw point count, for which the buffers are sized.
        int64_t n = n2 < n3 ? n2 : n3;
        const int64_t nRoom = int64_t(nTotal) - nGathered;
        if (n > int64_t(pair.pBlock->GetOriPointCount())) n = pair.pBlock->GetOriPointCount();
        if (n > nRoom) n = nRoom;
        // A skipped profile leaves nGathered alone, so the next block writes over whatever this
        // one put into the work arrays.
        if (n <= 0 || (!bDirect && (p3 == nullptr || p2 == nullptr))) continue;
        SQsBlockResultPairEx prof;
        prof.nPointCount = uint32_t(n);
        prof.p3D = pWork3D + nGathered;
        prof.p2D = pWork2D + nGathered;
        if (!bDirect) {
            std::memcpy(prof.p3D, p3, sizeof(T3D) * size_t(n));
            std::memcpy(prof.p2D, p2, sizeof(T2D) * size_t(n));
        }
        // Slave points go into the master's coordinates; with the matrix calculation off they stay
        // as delivered. This comes before ordering and extent, because a matrix can turn the
        // direction of Y and shift its range.
        if (pair.bSlave == 1) {
            if (m_bEnableCalcMatrix != 0 && IsTranslation(pair.matrix)) {
                for (int64_t k = 0; k < n; ++k)
                    Translate(Stages::P3(prof)[k], pair.matrix);
            } else if (m_bEnableCalcMatrix != 0) {
                for (int64_t k = 0; k < n; ++k)
                    ToMaster(Stages::P3(prof)[k], pair.matrix);
            }
            prof.dMatrixOffsetY = pair.matrix[1][3];
        }
        // A sensor mounted the other way round delivers its profile in falling Y.
        Stages::OrderAscending(Stages::P3(prof), Stages::P2(prof), prof.nPointCount);
        Stages::UpdateExtent(prof);
        prof.dYMin = pair.dYMin;
        prof.dYMax = pair.dYMax;
        vecProfiles.push_back(prof);
        nGathered += uint32_t(n);
    }
    QsLogUtils::PrintLog(QS_LOG_DETAIL,
                         "CQsTessilDetectMulDevLaserResult::%s_GetResultPairEx: Leave: nNewResultCnt: %d nTotalPointCnt: %d",
                         pszStage, int(vecProfiles.size()), int(nGathered));
    if (nGathered == 0) {
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "  %s: nTotalPointCnt == 0", pszStage);
        m_bStagedInWork = true; // no points: no output block either
        return 0;
    }

    SortResultPairEx(vecProfiles, m_bEnableCalcMatrix != 0);
    Stages::YRangeFilter(vecProfiles, pszStage);

    uint32_t nOut = 0;
    if (m_bUseAllPoint != 0 || m_eOverlay == keMulDevOverlay_SeqFilter || m_eOverlay == keMulDevOverlay_PointsFilter) {
        // Without the merge the fused profile is the cut profiles in order: where they still lie one after
        // another in the work arrays, closing the gaps there spares the copy of every point into the output
        // block (and the records stay in this worker's cache).
        if (m_bUseAllPoint != 0) {
            // With null outputs these calls only settle which points each profile keeps; the
            // records are moved once afterwards, by CompactInPlace or AppendAll.
            Stages::AppendAll(vecProfiles, nullptr, nullptr);
        } else if (m_eOverlay == keMulDevOverlay_SeqFilter) {
            Stages::SeqFilter(vecProfiles, nullptr, nullptr, pszStage);
        } else {
            Stages::PointsFilter(vecProfiles, nullptr, nullptr, pszStage);
        }
        // Sorting can break the order: a slave gathered second with a Y offset of -50 comes before
        // a master at 0, and the profiles then have to be copied into the output block.
        m_bStagedInWork = Stages::InOrderWithin(vecProfiles, pWork3D, pWork2D, nWorkTotal);
        T3D* pOut3D = nullptr;
        T2D* pOut2D = nullptr;
        if (m_bStagedInWork) {
            nOut = Stages::CompactInPlace(vecProfiles, pWork3D, pWork2D);
        } else if (fnOut(pOut3D, pOut2D)) {
            nOut = Stages::AppendAll(vecProfiles, pOut3D, pOut2D);
        }
    } else {
        T3D* pOut3D = nullptr;
        T2D* pOut2D = nullptr;
        // The merge needs the output block. When there is none, nOut stays 0 and _Stage sees bOut
        // false; m_bStagedInWork keeps the false that _Stage gave it.
        if (fnOut(pOut3D, pOut2D)) nOut = Stages::DataFusion(vecProfiles, pOut3D, pOut2D, pszStage);
    }
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  CQsTessilDetectMulDevLaserResult::%s: Leave: m_nRealResultCount: %d", pszStage,
                         int(nOut));
    return nOut;
}

// Only the profile entries are swapped. Their points stay where they were gathered in the work
// arrays, which is why _Fuse checks the order afterwards.
void CQsTessilDetectMulDevLaserResult::SortResultPairEx(std::vector<SQsBlockResultPairEx>& vec, bool bByMatrixOffset)
{
    QsLogUtils::PrintLog(QS_LOG_DETAIL,
                         "CQsTessilDetectMulDevLaserResult::_ParseDataTo3DPosition_SortResultPairEx: Enter nResultCnt: %d",
                         int(vec.size()));
    // The matrix offset orders the profiles when matrices are applied, otherwise their lowest Y
    // does. The comparison below is strict, so keys 0, -50, 0 become -50, 0, 0 with the two zeros
    // still in pair order.
    auto Key = [bByMatrixOffset](const SQsBlockResultPairEx& p) { return bByMatrixOffset ? p.dMatrixOffsetY : p.dMinY; };
    // A stable bubble sort: equal keys keep the pair order.
    for (size_t n = vec.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            if (Key(vec[i + 1]) < Key(vec[i])) std::swap(vec[i], vec[i + 1]);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "  _ParseDataTo3DPosition_SortResultPairEx: Leave pResultPairExList: Info: ");
    for (size_t i = 0; i < vec.size(); ++i) {
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "    ResultPair-%d: dMatrixOffsetY: %f dMinY: %f dMaxY: %f nPointCnt: %d",
                             int(i), vec[i].dMatrixOffsetY, vec[i].dMinY, vec[i].dMaxY, int(vec[i].nPointCount));
    }
}
