// The multi-device data source: starts and stops a set of laser sensors,
// receives each one's frames, pairs the frames of one trigger by frame index
// and makes one fused result per pairing.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "capture/QsMulDevFrameGroups.h"
#include "capture/QsMulDevFusionPipeline.h"
#include "capture/QsMultiDataSource.h"
#include "capture/QsMultiEyeDeviceDataCallBack.h"

class CQsMultiEyeSourceData : public IQsMultiDataSource
{
public:
    struct _SQsDeviceSourceInfo
    {
        IQsDevice* pDevice = nullptr; ///< one reference held by the list
        double matrix[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        double yRange[2] = {-9999999999999.0, 9999999999999.0};
        int32_t order = -1;
    };

    static bool CreateInstance(IQsRandomMemBlockPool* pMemPool, IQsEyeAlgoFactory* pAlgoFactory,
                               IQsSurfacePool* pSurfacePool, const std::vector<IQsDevice*>& vecDevices,
                               IQsMultiDataSource** ppOut);

    // ---- IQsDataSource ----
    int QuerySurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait) override;
    int QueryDetectData(unsigned int nDetectType, IQsDetectResult** ppOut, IQsEvent* pWait) override;
    int BeginCapture() override;
    int GetCaptureSurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait) override;
    int EndCapture() override;
    int BeginDetect(unsigned int nDetectType) override;
    int GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait) override;
    int EndDetect() override;
    int SetLaserThres(unsigned int nThreshold) override;
    int GetLaserThres() override;
    int GetResolution(SQsVideoResolution& res) override;
    bool IsAutoDetecting() override;
    int GetRefrenceLine(SQsReferenceLaserLine& line) override;
    int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                         const std::list<SQsDxROIRect>& lstRight) override;
    int ClearLaserStandard() override;
    bool IsMasterDev(IQsDevice* pDevice) override { return pDevice != nullptr && pDevice == m_pMasterDevice; }

    // ---- IQsMultiDataSource ----
    int SwitchExternTrigger(EQsMultiDevWorkMode eMode) override;
    void EnableCalcMatrix(unsigned char byOn) override { m_bCalcMatrix = byOn != 0; }
    void EnableUseAllPointData(unsigned char byOn) override { m_bUseAllPointData = byOn != 0; }
    void SetOverlayProcessType(EQsMulDevOverlayProcessType eType) override { m_eOverlayProcessType = eType; }
    EQsMulDevOverlayProcessType GetOverlayProcessType() override { return m_eOverlayProcessType; }
    void UpdateCalibration() override;
    void EnableAutoConfigTrigger(unsigned char byOn) override { m_bAutoConfigTrigger = byOn != 0; }
    bool QueryMasterDevice(IQsDevice** ppDevice) override;
    int GetDeviceCount() override { return int(m_vecDeviceInfo.size()); }
    bool QueryDevice(int nIndex, IQsDevice** ppDevice) override;
    int GetExternTriggerMode() override { return m_nExternTriggerMode; }
    void SetMulDevType(EQsMultiDevType eType) override { m_eMulDevType = eType; }
    EQsMultiDevType GetMulDevType() override { return m_eMulDevType; }
    void SetMulStaticDevScanMode(EQsMultiStaticDevScanMode eMode) override { m_eStaticScanMode = eMode; }
    EQsMultiStaticDevScanMode GetMulStaticDevScanMode() override { return m_eStaticScanMode; }
    void SetNotify(IQsMulDevNotify* pNotify) override;
    bool IsSupportHighFrequenceFallingEdge() override;
    void SetFuseDataType(int eType) override { m_nFuseDataType = eType; }

    /** Inserts before the first pair of a greater order key (equal keys keep arrival order). */
    static void _InsertResultPair(std::vector<CQsTessilDetectMulDevLaserResult::SQsBlockResultPair>& vec,
                                  const CQsTessilDetectMulDevLaserResult::SQsBlockResultPair& pair);
    /** For tests and the benchmark: frames dropped by full frame lists, and pairs whose time stamps lay apart. */
    uint64_t GetDroppedFrameCount();
    /** Whole frame groups dropped for room (the same index on every device), and groups passed over incomplete. */
    uint64_t GetDroppedGroupCount() const { return m_groups.GetDroppedGroupCount(); }
    uint64_t GetIncompleteGroupCount() const { return m_groups.GetIncompleteGroupCount(); }
    /** Points the paired lists hold now. */
    uint64_t GetHeldPointCount() const { return m_groups.GetHeldPointCount(); }
    /** For the benchmark: frames in the devices' lists now, and fused results in the pipeline. */
    size_t GetQueuedFrameCount();
    size_t GetFusedInFlightCount() const { return m_pipeline.GetInFlightCount(); }
    /** For tests: the frames a device's list holds at most from the next start on. */
    void SetFrameListLimit(unsigned int nLimit) { m_nFrameListLimit = nLimit != 0 ? nLimit : 1; }
    uint64_t GetSkewedPairCount() const { return m_nSkewedPairs.load(); }
    uint64_t GetExpectFrameIndex() const { return m_nExpectFrameIndex; }
    /** Frames a device's list holds at most (the device's push-queue limit). */
    static constexpr unsigned int s_nFrameListLimit = 1000;
    /** Pairs whose time stamps lie further apart than this many frame periods are logged. */
    static constexpr double s_dSkewPeriods = 3.0;
    /** Fusion workers of a set at most (one per device below that). */
    static constexpr unsigned int s_nMaxFusionWorkers = 4;
    /** Whether paired results come through the fusion pipeline now (for tests). */
    bool IsPipelineRunning() const { return m_pipeline.IsRunning(); }

private:
    CQsMultiEyeSourceData() = default;
    ~CQsMultiEyeSourceData() override;
    bool _Init(IQsRandomMemBlockPool* pMemPool, IQsEyeAlgoFactory* pAlgoFactory, IQsSurfacePool* pSurfacePool,
               const std::vector<IQsDevice*>& vecDevices);
    /** Reads matrices, Y bands (and orders at creation) and finds the master; false when the set has none. */
    bool _ReadCalibration(bool bReadOrder);
    int _PrePairDetect(IQsDevice* pDevice, unsigned int nMode);
    int _PrePairDetect();
    /** Saves the master's picture mode and prepares every device; the first failure. */
    int _PrepareStart();
    int _BeginSameTimeDetect();
    int _BeginOneByOneDetect();
    int _BeginDetectNext();
    void _EndDetect();
    void OnWorkEnd();
    int _GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait);
    int _GetDetectResultForHffeMode(IQsDetectResult** ppOut, IQsEvent* pWait);
    bool _IsUnpairedMode() const;
    void _StartPipeline();
    void _CheckTimeStamps(const std::vector<uint64_t>& vecTimeStamps, uint64_t nFrameIndex);
    void _DeleteCallBacks();
    unsigned int _OnTaskThread(IQsEvent* pStop);
    /** bGrouped: the list joins the set's frame groups (the paired same-time start). */
    CQsMultiEyeDeviceDataCallBack* _MakeCallBack(bool bSlave, const _SQsDeviceSourceInfo& info, bool bGrouped = false);

    std::vector<_SQsDeviceSourceInfo> m_vecDeviceInfo;
    IQsEyeAlgoFactory* m_pAlgoFactory = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsDevice* m_pMasterDevice = nullptr;
    _SQsDeviceSourceInfo m_masterInfo;
    bool m_bTransPicSaved = false;
    bool m_bSavedTransPic = false;
    CQsMultiEyeDeviceDataCallBack* m_pCaptureCallBack = nullptr;
    std::mutex m_mutexCallBack;
    std::vector<CQsMultiEyeDeviceDataCallBack*> m_vecDetectCallBack;
    std::atomic<uint64_t> m_nExpectFrameIndex{0}; ///< written by the pairing thread
    /** The paired lists' frame groups; declared before the lists are deleted (in the destructor's body). */
    CQsMulDevFrameGroups m_groups;
    unsigned int m_nFrameListLimit = s_nFrameListLimit;
    std::atomic<int> m_nFuseDataType{-1};
    /** Pairing, fusion and delivery on their own threads in the paired (synchronous) mode. */
    CQsMulDevFusionPipeline m_pipeline;
    // Settings the caller changes while the pairing and fusion threads read them.
    std::atomic<int> m_nExternTriggerMode{1};
    std::atomic<bool> m_bCalcMatrix{true};
    std::atomic<bool> m_bUseAllPointData{false};
    std::atomic<EQsMulDevOverlayProcessType> m_eOverlayProcessType{keMulDevOverlay_SeqFilter};
    std::atomic<bool> m_bAutoConfigTrigger{true};
    IQsRandomMemBlockPool* m_pMemBlockPool = nullptr;
    std::atomic<EQsMultiDevType> m_eMulDevType{keMultiDevType_Synchronous};
    std::atomic<EQsMultiStaticDevScanMode> m_eStaticScanMode{keMultiStaticScan_OneByOne};
    int m_nScanIndex = 0;
    IQsMulDevNotify* m_pNotify = nullptr;
    IQsSignal* m_pDeviceEndSignal = nullptr;
    std::mutex m_mutexSignal; ///< the held device-end signal, between the task worker and the starts
    IQsThread* m_pTaskThread = nullptr;
    // Time-stamp check of the pairs: the last group's master time stamp and the frame period seen.
    uint64_t m_nLastGroupIndex = 0;
    uint64_t m_nLastGroupStamp = 0;
    bool m_bHaveLastGroup = false;
    double m_dFramePeriod = 0.0;
    std::atomic<uint64_t> m_nSkewedPairs{0};
    uint64_t m_nDroppedBefore = 0; ///< drops counted by callbacks already deleted
};
