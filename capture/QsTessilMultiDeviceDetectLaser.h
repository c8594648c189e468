// The multi-device laser tool: drives a multi-device data source through
// the capture engine, gives every fused result its scan offset (for the set,
// or per device in the single-device modes), after-processes it, keeps it
// for re-fusion when asked, and hands it to the result sink.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/QsDataCaptureEngine.h"
#include "capture/QsDetectLaserSettings.h"
#include "capture/QsDetectMultiDeviceCaptureCB.h"
#include "capture/QsScanOffset.h"
#include "capture/QsTessilDetectMulDevLaserResult.h"
#include "core/QsApplication.h"
#include "detect/QsDetectMultiDevLaser.h"

class IQsTestDataSaver;

/**
 * Settings live in memory for the life of the tool. Results arrive on the
 * data-source capture's worker; configuration calls come from API threads
 * (m_mutexSettings guards what both touch). The cache and the per-device
 * offset states change only while detection is off.
 */
class CQsTessilMultiDeviceDetectLaser : public CQsDetectLaserSettings<IQsDetectMultiDevLaser>
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, const std::vector<IQsDevice*>& vecDevices,
                               IQsDetect** ppOut);

    // ---- IQsDetect / IQsDetectLaser ----
    int GetResolution(SQsVideoResolution& res) override;
    int Detect() override;
    bool IsAutoDetecting() override;
    int EnableAutoDetect(bool bOn) override;
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override;
    int UnRegisterResultSink() override;
    bool GetDetectResult(IQsDetectResult** ppResult) override;
    int SetLaserThres(int nThreshold) override;
    int GetLaserThres() override;
    int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                         const std::list<SQsDxROIRect>& lstRight) override;
    int ClearLaserStandard() override;
    int GetPeakValleyResult(IQsDetectLaserPeakValleyResult** ppResult) override;
    void EnableFilter(unsigned int nMask, unsigned char byEnable) override;
    int SetRunSpeedValue(double dSpeed) override;
    double GetRunSpeedValue() override { return m_dRunSpeed; }
    /** Also restarts the offsets of the devices in the per-device modes. */
    int SetOffsetValue(double dOffset) override;
    int SwitchMode(EQsLaserCaptureMode) override { return 0; }
    int SetCacheSize(unsigned int) override { return 0; }
    int SetRollerRadius(double dRadius) override;
    int SetPointCloudProcMode(EQsPointCloudProcMode eMode) override;
    void SetEncodeParamType(EQsEncodeParamType eType) override;
    int SetEncoderResolution(unsigned int nResolution) override;
    void SetEncoderDistancePerPulse(double dDistance) override;
    int SetCaptureInterval(unsigned int nInterval) override;
    int SetCaptureDistance(double dDistance) override;
    int SetFixedStep(double dStep) override;
    double GetFixedStep() override { return m_dFixedStep; }
    int SaveResult(const char*) override { return 0; }
    double QueryDistancePerFrame(int* pStatus) override;
    void EnableTearData(unsigned char byEnable) override { m_bTearData = byEnable != 0; }
    unsigned char IsEnableTearData() override { return m_bTearData ? 1 : 0; }
    int SetOutputLaserLineNumber(unsigned int) override { return 0; }
    unsigned int GetOutputLaserLineNumber() override { return 0; }
    int EnablePointCloudCache(unsigned char byEnable) override;
    unsigned char IsEnablePointCloudCache() override { return m_bPointCloudCache ? 1 : 0; }
    int SetLaserResultDataType(EQsResultDataType eType) override;

    // ---- IQsDetectMultiDevLaser ----
    bool IsMasterDev(IQsDevice* pDevice) override { return m_pSource != nullptr && m_pSource->IsMasterDev(pDevice); }
    bool QueryMasterDevice(IQsDevice** ppDevice) override;
    int SwitchExternTrigger(EQsMultiDevWorkMode eMode) override;
    int EnableCalcMatrix(unsigned char byOn) override;
    int EnableUseAllPointData(unsigned char byOn) override;
    int SetOverlayProcessType(EQsMulDevOverlayProcessType eType) override;
    EQsMulDevOverlayProcessType GetOverlayProcessType() override;
    int UpdateCalibrationData() override;
    int EnableAutoConfigTrigger(unsigned char byOn) override;
    int QueryParamRange(IQsOrdaneDevice::EQsDeviceParamType eType, unsigned int& nMin, unsigned int& nMax) override;
    int SetMulDevType(EQsMultiDevType eType) override;
    EQsMultiDevType GetMulDevType() override { return m_eMulDevType; }
    int SetMulStaticDevScanMode(EQsMultiStaticDevScanMode eMode) override;
    EQsMultiStaticDevScanMode GetMulStaticDevScanMode() override { return m_eStaticScanMode; }
    void SetNotify(IQsMulDevNotify* pNotify) override;
    bool IsSupportHighFrequenceFallingEdge() override;
    int RedoMulDevPointCloudFusion(unsigned int nCount, IQsDevice** ppDevices, SQsDxDeviceFusionData* pFusion,
                                   SQsLaserLineCacheData* pOut) override;
    int ReleaseMulDevReFusionPointCloud(SQsLaserLineCacheData* pData) override;

    /** A result of automatic detection (on the capture worker). */
    int OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult);
    /** The data source (no reference), for tests and the benchmark. */
    IQsMultiDataSource* GetSource() const { return m_pSource; }
    size_t GetCacheCount() const { return m_vecCacheResult.size(); }

private:
    /** The offset state of one device in the per-device modes. */
    struct HffeEncodeData
    {
        CQsScanOffset offset;
        bool bResetPending = false;
        IQsEncoderSuite* pEncoderSuite = nullptr;
        SQsLaserResultAfterProcParam afterProcParam;
    };

    CQsTessilMultiDeviceDetectLaser() = default;
    ~CQsTessilMultiDeviceDetectLaser() override;
    bool _Init(const SQsCreateDetectParam& param, const std::vector<IQsDevice*>& vecDevices);
    bool _IsPerDeviceMode() const;
    void _ReleaseCache();
    /** false when the result is at or past the capture distance and must not be delivered. */
    bool _ApplyOffset(CQsScanOffset& offset, IQsEncoderSuite* pSuite, bool& bReset,
                      SQsLaserResultAfterProcParam& param, IQsDetectLaserResult* pLaser);

    IQsMultiDataSource* m_pSource = nullptr;
    IQsDetectLaserResult* m_pLastResult = nullptr;
    IQsEyeDeviceSink* m_pSink = nullptr;
    CQsScanOffset m_offset;
    IQsTestDataSaver* m_pDataSaver = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsDetectMultiDeviceCaptureCB* m_pCaptureCB = nullptr;
    IQsSignal* m_pStopSignal = nullptr;
    IQsEyeAlgoFactory* m_pAlgoFactory = nullptr;
    bool m_bTearData = false;
    std::map<IQsDevice*, HffeEncodeData*> m_mapDeviceEncode;
    EQsMultiDevType m_eMulDevType = keMultiDevType_Synchronous;
    EQsMultiStaticDevScanMode m_eStaticScanMode = keMultiStaticScan_OneByOne;
    bool m_bPointCloudCache = false;
    std::vector<CQsTessilDetectMulDevLaserResult*> m_vecCacheResult;
    std::atomic<bool> m_bDetecting{false};
    std::atomic<std::thread::id> m_idDelivering{}; ///< the thread inside the caller's callback, if any
};

/** Tool type 15 over the devices; true and the tool with one reference. */
bool QsCreateTessilMultiDetectLaser(const SQsCreateDetectParam& param, const std::list<IQsDevice*>& lstDevices,
                                    IQsDetect** ppTool);
