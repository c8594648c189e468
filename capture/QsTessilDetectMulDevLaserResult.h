// One fused laser-line result of a multi-device set: the blocks of every
// sensor for one scan position and, on demand, their profiles fused into one
// profile in master coordinates.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "QsMemBlock.h"
#include "capture/QsDetectResultDebug.h"
#include "capture/QsMulDevFusionStages.h"
#include "core/QsDeviceInterface.h"
#include "detect/QsDetectLaserResultBase.h"
#include "link/frame/QsTessilResultBlock.h"

/** How the overlap of two neighbouring profiles is treated. */
enum EQsMulDevOverlayProcessType : int32_t
{
    keMulDevOverlay_SeqFilter = 0,    ///< each profile cut where the next begins
    keMulDevOverlay_PointsFilter = 1, ///< the side with more points keeps the overlap
    keMulDevOverlay_DataFusion = 2,   ///< merged point by point
};

/**
 * Lazy: nothing is fused until Prefuse, Get3DResult or Get2DResult. The
 * fused profile of one type is staged before its after-processing, which
 * then runs over it in place: a parse stands until another type is asked
 * for, ProcessResult hands in new parameters or ResetResultDataType forces
 * one, and such a parse fuses again. No lock: one thread at a time. Holds a
 * reference on every block and device of its pairs and on its pool and
 * memory blocks.
 */
class CQsTessilDetectMulDevLaserResult : public CQsDetectLaserResultBase, public IQsDetectResultDebug
{
public:
    /** One device's frame within the frame group. */
    struct SQsBlockResultPair
    {
        IQsTessilResultBlock* pBlock = nullptr;
        unsigned char bSlave = 0; ///< 1: the matrix applies
        double matrix[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        double dYMin = -9999999999999.0;
        double dYMax = 9999999999999.0;
        int32_t nOrder = -1;
        IQsDevice* pDevice = nullptr;
    };

    /** The result over the pairs with one reference in *ppOut; true. */
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, const std::vector<SQsBlockResultPair>& vecPairs,
                               unsigned char bCalcMatrix, unsigned char bUseAllPoint,
                               EQsMulDevOverlayProcessType eOverlay, IQsDetectResult** ppOut);

    void ClearResource() override;
    int GetType() override { return 0; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    /** Always 0; GetFrameIdx holds the group's frame index. */
    int64_t GetFrameIndex() override { return 0; }
    int ProcessResult(const SQsLaserResultAfterProcParam& param) override;
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    void GetOffsetValue(double& dOffset, double& dStep) override;
    uint32_t GetEncodeNo() override;
    void SetEndOnceScan(unsigned char byEnd) { (void)byEnd; }

    /** For each pair whose device is the k-th device: the k-th record's matrix and Y band; 0. */
    int SetDeviceFusionData(unsigned int nCount, IQsDevice** ppDevices, const SQsDxDeviceFusionData* pFusion);
    /** Forces the next Get3DResult/Get2DResult to fuse again. */
    void ResetResultDataType()
    {
        m_eLastType = -1;
        m_eStagedType = -1;
    }
    /**
     * Fuses the profiles for eType ahead of delivery (on a fusion worker),
     * everything but the after-processing, which the next Get3DResult or
     * Get2DResult of that type applies. false for a type without points.
     */
    bool Prefuse(EQsResultDataType eType);
    uint64_t GetFrameIdx() const { return m_nFrameIndex; }
    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    int GetDValue() const { return 0; }
    /** The first pair's device (no reference), or null. */
    IQsDevice* GetDevice() const { return m_vecPairs.empty() ? nullptr : m_vecPairs.front().pDevice; }
    const std::vector<SQsBlockResultPair>& GetPairs() const { return m_vecPairs; }
    /** Parses done so far (each one fuses again). */
    unsigned int GetParseCount() const { return m_nParses; }
    /** Orders the profiles ascending by Y offset in the master frame (calc matrix on) or by dMinY; stable. */
    static void SortResultPairEx(std::vector<SQsBlockResultPairEx>& vec, bool bByMatrixOffset);

private:
    CQsTessilDetectMulDevLaserResult() = default;
    ~CQsTessilDetectMulDevLaserResult() override;
    void _Init(IQsRandomMemBlockPool* pPool, const std::vector<SQsBlockResultPair>& vecPairs, unsigned char bCalcMatrix,
               unsigned char bUseAllPoint, EQsMulDevOverlayProcessType eOverlay);
    void _ParseData(EQsResultDataType eType);
    /** Fuses into the staging block (m_pOutBlock); m_eStagedType says whether it worked. */
    void _Stage(EQsResultDataType eType);
    bool _EnsureBlock(IQsMemBlock*& pBlock, uint32_t nSize, unsigned char*& pData);
    uint32_t _GetTotlePoint();
    /** fnOut gives the output arrays (the output block, queried when first needed); false: none. */
    template <class T3D, class T2D>
    uint32_t _Fuse(EQsResultDataType eType, const std::function<bool(T3D*&, T2D*&)>& fnOut, T3D* pWork3D,
                   T2D* pWork2D, uint32_t nTotal, uint32_t nWorkTotal);

    uint32_t m_nRealResultCount = 0;
    void* m_p3D = nullptr;
    void* m_p2D = nullptr;
    int m_eLastType = -1;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    std::vector<SQsBlockResultPair> m_vecPairs;
    SQsLaserResultAfterProcParam m_param;
    unsigned char m_bChanged = 1;
    unsigned char m_bUseAllPoint = 0;
    unsigned char m_bEnableCalcMatrix = 1;
    EQsMulDevOverlayProcessType m_eOverlay = keMulDevOverlay_SeqFilter;
    IQsMemBlock* m_pOutBlock = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsMemBlock* m_pWorkBlock = nullptr;
    unsigned int m_nParses = 0;
    int m_eStagedType = -1;     ///< the type staged in m_pOutBlock, or -1
    uint32_t m_nStagedCount = 0; ///< its points before the after-processing
    uint32_t m_nStagedBytes = 0; ///< its bytes (3D then 2D records)
    size_t m_nStagedAt2D = 0;    ///< where its 2D records begin
    bool m_bStagedInWork = false; ///< staged in the work block (cut profiles closed up) instead of the output block
};
