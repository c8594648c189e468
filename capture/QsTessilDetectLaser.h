// The laser-line detection tool (detect type 0) of one device.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "capture/QsDataCaptureEngine.h"
#include "capture/QsDetectLaserSettings.h"
#include "capture/QsEncoderSuite.h"
#include "capture/QsLaserLineStore.h"
#include "capture/QsScanOffset.h"
#include "capture/QsTessilDetectLaserParam.h"
#include "core/QsApplication.h"
#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResult.h"

class CQsDetectLaserCaptureCB;
class IQsDetectLaserPeakValleyResult;
class IQsSoftwareLaserScanDataSource;
class IQsTestDataSaver;
class IQsDeviceAppDataStore;
class IQsDebugProfile;

/**
 * Most settings live in the device: the laser threshold and interval in its
 * registers, the reference line in its data area 1 and about fifteen items in
 * its app-parameter store, read back when the detector is made, so that a
 * sensor keeps its laser-line settings across host programs.
 *
 * Threads: settings on the caller's thread; OnCaptureResultData on the
 * delivering thread (the device's process worker, or the data-source
 * capture's worker for local detection). What the frame path reads is
 * guarded by m_mutexSettings and copied once per frame; the operations that
 * change the shape of the output refuse while detection runs.
 */
class CQsTessilDetectLaser : public CQsDetectLaserSettings<IQsDetectLaser>
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    // IQsDetect
    int EnableAutoDetect(bool bOn) override;
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override;
    int UnRegisterResultSink() override;
    bool GetDetectResult(IQsDetectResult** ppResult) override;

    // IQsDetectLaser
    int GetDetectType() override { return 0; }
    int GetResolution(SQsVideoResolution& res) override;
    int Detect() override;
    bool IsAutoDetecting() override;
    int EnableLocalDetect(unsigned char byEnable) override;
    int SetLaserThres(int nThreshold) override;
    int GetLaserThres() override;
    int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                         const std::list<SQsDxROIRect>& lstRight) override;
    int ClearLaserStandard() override;
    int SetLaserInterval(int nInterval) override;
    int GetLaserInterval() override;
    int GetPeakValleyResult(IQsDetectLaserPeakValleyResult** ppResult) override;
    void EnableFilter(unsigned int nMask, unsigned char byEnable) override;
    /** Also keeps the filter in the sensor's app data. */
    int SetFilterInfo(double* pXRange, double* pYRange, double* pZRange, unsigned int nFlags) override;
    /** Also keeps the direction in the sensor's app data. */
    void SetRunDirection(EQsObjRunDirect eDirect) override;
    int SetRunSpeedValue(double dSpeed) override;
    double GetRunSpeedValue() override;
    int SwitchMode(EQsLaserCaptureMode eMode) override
    {
        (void)eMode;
        return 0;
    }
    int SetCacheSize(unsigned int nSize) override
    {
        (void)nSize;
        return 0;
    }
    int SetRollerRadius(double dRadius) override;
    int SetPointCloudProcMode(EQsPointCloudProcMode eMode) override;
    void SetEncodeParamType(EQsEncodeParamType eType) override;
    int SetEncoderResolution(unsigned int nResolution) override;
    void SetEncoderDistancePerPulse(double dDistance) override;
    int SetCaptureInterval(unsigned int nInterval) override;
    int SetCaptureDistance(double dDistance) override;
    int SetFixedStep(double dStep) override;
    double GetFixedStep() override;
    int SaveResult(const char* pszPath) override;
    int EnableFillPoint(unsigned char byEnable) override;
    unsigned char IsEnableFillPoint() override;
    double QueryDistancePerFrame(int* pStatus) override;
    void EnableTearData(unsigned char byEnable) override { m_bTearData = byEnable; }
    unsigned char IsEnableTearData() override { return m_bTearData; }
    int SetKeepFrontPoint(unsigned char byKeep) override;
    unsigned char IsKeepFrontPoint() override;
    int SetOutputLaserLineNumber(unsigned int nNumber) override;
    unsigned int GetOutputLaserLineNumber() override { return m_nOutputLineNumber; }
    int EnablePointCloudCache(unsigned char byEnable) override;
    unsigned char IsEnablePointCloudCache() override { return m_bEnablePointCloudCache.load(); }
    int SetLaserResultDataType(EQsResultDataType eType) override;
    int GetCached3DPointBy2DPos(SQsDx2DPoint pixel, SQsDx3DPoint* pPoint) override;
    int GetCachedPointCloudData(EQsResultDataType* peType, unsigned int* pnCount, SQsLaserLineData** ppLines) override;
    int ReleaseCachedPointCloudData(unsigned int nCount, SQsLaserLineData** ppLines) override;

    /** The per-frame work; called by the capture callback on the delivering thread. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult);

    // Diagnostics and tests.
    SQsLaserResultAfterProcParam GetAfterProcParam();
    unsigned int GetOutputLineCount() const { return m_nOutputLineCount; }
    IQsSoftwareLaserScanDataSource* GetSoftwareSource() const { return m_pSwScanSource; }
    size_t GetCacheSize();

private:
    CQsTessilDetectLaser() = default;
    ~CQsTessilDetectLaser() override;
    bool _Init(const SQsCreateDetectParam& param, IQsDevice* pDevice);
    void _RestoreStoredSettings();
    int _StoreFilter();
    IQsTessilDevice* _LaserDevice() const;
    IQsOrdaneDevice* _OrdaneDevice() const;
    int _DeviceType() const;
    bool _IsBusy() { return IsAutoDetecting(); }
    /** Changes one after-processing switch when idle, and keeps it in the sensor's app data. */
    int _SetStoredSwitch(uint8_t SQsLaserResultAfterProcParam::*pField, EQsDeviceAppDataParam eKey,
                         unsigned char byValue);
    unsigned int _ImageHeight();
    /** The rows of the point window from the calibration ROI (laser sensor) or the detect ROI. */
    void _SetRowWindow(SQsLaserResultAfterProcParam& param, const SQsDxROIRect& detectLeft);
    int _OnDetectFromDataSource();
    int _OnDetectFromDevice();
    void _ReleaseLastResult();
    void _ReleaseCache();
    void _AddToCache(IQsDetectLaserResult* pResult);
    int _WriteReferenceArea(const unsigned char* pData, unsigned int nLength);
    static IQsDebugProfile* _DebugProfile();

    IQsDevice* m_pDevice = nullptr;
    IQsDetectLaserResult* m_pLastResult = nullptr;
    IQsEyeDeviceSink* m_pSink = nullptr;
    CQsScanOffset m_offset;
    IQsTestDataSaver* m_pDataSaver = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsDetectLaserCaptureCB* m_pCaptureCB = nullptr;
    IQsSignal* m_pStopSignal = nullptr;
    IQsEyeAlgoFactory* m_pAlgoFactory = nullptr;
    IQsSoftwareLaserScanDataSource* m_pSwScanSource = nullptr;
    unsigned char m_bLocalDetect = 0;
    IQsDeviceAppDataStore* m_pAppDataStore = nullptr;
    unsigned char m_bTearData = 0;
    unsigned char m_bProcOffset = 0;
    unsigned int m_nOutputLineNumber = 1;
    unsigned int m_nOutputLineCount = 0;
    std::atomic<unsigned char> m_bEnablePointCloudCache{0};
    /**
     * One line of the point-cloud cache: its record with the points copied
     * in the data type of its scan (one block of m_store, 3D records first),
     * so that the frame it came from goes back to the device's pools at once.
     * When that block cannot be had, the line keeps its result instead and
     * reads the points from it.
     */
    struct SQsCachedLine
    {
        SQsLaserLineData line{};
        int nType = -1;                         ///< the data type of the copied points
        IQsDetectLaserResult* pResult = nullptr; ///< one reference, only when the copy failed
    };
    /** The line's record for a reader asking in data type nType (no points from a copy of another type). */
    static SQsLaserLineData _CachedRecord(const SQsCachedLine& cached, int nType);
    std::vector<SQsCachedLine> m_vecCacheLines;
    CQsLaserLineStore m_store; ///< the copied points; emptied with the lines, under m_mutexCache
    int m_nCacheType = -1; ///< the data type new lines are copied in; set with the data type, under m_mutexCache

    std::mutex m_mutexCache;
};

/** Makes the laser-line tool of a device; true with one reference, false with *ppTool null. */
bool QsCreateTessilDetectLaser(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
