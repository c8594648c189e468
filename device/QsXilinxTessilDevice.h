// The host-side object of one Ethernet laser line sensor (device type 4).
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsMultiThreadQueue.h"
#include "device/QsLaserFrameOrder.h"
#include "device/QsLaserLineDownSampler.h"
#include "device/QsLaserReRequestGate.h"
#include "device/QsTimeStampConvertSuite.h"
#include "device/QsValueConvertSuite.h"
#include "device/QsWakeUp.h"
#include "device/QsXilinxDeviceRecords.h"
#include "link/QsXilinxDeviceTCPTransfer.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CQsXilinxEyeCmdExecuter;
class CQsXilinxDeviceFrameParamData;
class IQsTestDataNotify;

/**
 * One laser sensor: its command channel, its service objects, the six counter
 * convert suites, the queues between the channel's receive worker and its own
 * two workers (the process worker turns pushed blocks into result blocks for
 * the data callback; the request worker fetches lost frames again).
 *
 * Threads: caller threads (API, application workers, capture objects); the
 * channel's receive worker (OnTransData, OnNotifyDeviceWorkStatus); the process
 * worker (the data callback, hence the caller's result callbacks, runs there);
 * the request worker. The device lock is recursive; CheckOnline only tries it;
 * the process worker never takes it.
 */
class CQsXilinxTessilDevice : public IQsOrdaneDevice,
                              public IQsXilinxDeviceTCPTransferCallBack,
                              public IQsDeviceCalibInterface,
                              public IQsTriggerInterface,
                              public IQsDeviceEthConfig,
                              public IQsDeviceUpdateInterface
{
public:
    static bool CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pBlockPool,
                               const SQsDxEyeDeviceInfoEx& info, IQsEyeDevice** ppDevice);

    // ---- IQsDevice ----
    int GetDeviceType() override { return QS_DEVICE_ORDANE; }
    const void* GetDeviceInfo() override { return &m_sDeviceInfo; }
    int Open(void* pRecord) override;
    void Close() override;
    bool IsOpen() override;
    void Uninstall() override;
    void SetNotify(IQsDeviceNotify* pNotify) override;
    void RegisterListener(IQsDeviceListener* pListener) override { m_pListener = pListener; }
    unsigned int GetDeviceCap() override;
    int GetResolution(SQsVideoResolution& res) override;
    void LockDevice() override { m_mutexDevice.lock(); }
    void UnLockDevice() override { m_mutexDevice.unlock(); }
    int ReadData(EQsOpDataType eType, unsigned char* pData, unsigned int nLength, unsigned int* pnSize) override;
    int WriteData(EQsOpDataType eType, const unsigned char* pData, unsigned int nLength) override;
    int ReadCustomData(unsigned int nOffset, unsigned char* pData, unsigned int nLength) override;
    int WriteCustomData(unsigned int nOffset, const unsigned char* pData, unsigned int nLength) override;
    void QueryAlgoDataRange(unsigned int& nFirst, unsigned int& nSize) override
    {
        nFirst = 65;
        nSize = 0x20000;
    }

    // ---- IQsEyeDevice ----
    int GetVersion(SQsDxVersionInfo& info) override;
    int GetQMatrix(double* pQ) override;
    bool CheckOnline() override;
    int Reconnect() override;

    // ---- IQsTessilDevice ----
    void PostEndAutoDetect() override;
    bool IsAutoDetecting() override { return m_bStreamOn.load(); }
    int GetImageDataMode() override { return static_cast<int>(m_eWorkMode); }
    void OnNotify(EQsDeviceWorkStatus eStatus) override { _ReportWorkStatus(eStatus); }
    int Detect(IQsTessilResultBlock** ppBlock) override;
    int PreAutoDetect() override;
    int BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal) override;
    int EndGetAutoDetect() override;
    bool QuerySwingDevice(IQsSwingMotorDevice** ppSwing) override;
    bool QueryHardwareLaserAlgo(IQsHardwareLaserAlgo** ppAlgo) override;
    bool IsOnDeviceWorker() override;
    bool QueryRGBCamera(IQsRGBCamera** ppCamera) override;
    /** The laser threshold is the line algorithm's peak-detection minimum gap. */
    int SetLaserParam(unsigned int nValue) override;
    int GetLaserParam(unsigned int& nValue) override;
    /** Host switches read by the capture start and the block creation. */
    int EnableTransPicMode(unsigned char byOn) override
    {
        m_bImageMode = byOn != 0 ? 1 : 0;
        return 0;
    }
    unsigned char IsEnableTransPicMode() override { return m_bImageMode; }
    int EnableAutoRotateAngle(unsigned char byOn) override
    {
        m_bAutoRotateAngle = byOn != 0 ? 1 : 0;
        return 0;
    }
    unsigned char IsEnableAutoRoateAngle() override { return m_bAutoRotateAngle; }

    // ---- IQsOrdaneDevice ----
    void GetOriResolution(SQsVideoResolution& res) override;
    bool IsOnline() override { return m_bOnline.load(); }
    void OnCheckTask() override;
    void SetNeedNotifyAutoStop(unsigned char byNeed) override { m_bNeedNotifyAutoStop = byNeed; }
    bool IsNeedNotifyAutoStop() override { return m_bNeedNotifyAutoStop != 0; }
    bool QueryDebugInterface(IQsDeviceDebugInterface** ppDebug) override;
    unsigned int GetProjectType() override { return m_nProjectType; }
    int Detect(unsigned int nMode, IQsDataBlock** ppBlock) override;
    bool QueryHardwareStatusInfo(IQsHardwareStatusInfo** ppInfo) override;
    bool QueryCalibDataOpera(IQsDeviceCalibDataOpera** ppOpera) override;
    bool QueryHardwareLaserLight(IQsHardwareLaserLight** ppLight) override;
    bool QueryHardwareStrobeLaser(IQsHardwareStrobeLaser** ppStrobe) override;
    int QueryAppDataStore(IQsDeviceAppDataStore** ppStore) override;
    int WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength) override;
    int ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength) override;
    unsigned int QueryCurCapFlag() override;
    void WaitAutoDetectFinish() override;
    void EnableConvertEncodeNoToTimeStamp(unsigned char byOn) override { m_bEncodeToTime = byOn != 0 ? 1 : 0; }
    int GetCaptureMode(EQsCaptureMode& eMode) override
    {
        eMode = m_eCaptureMode;
        return 0;
    }

    // ---- IQsDeviceCalibInterface ----
    int QueryOriQMatrix(double* pQ) override;
    /** Calibrated-ROI mode (register 0x100090); refused without capability bit 8. */
    void EnableCalibROI(int nOn) override { _EnableCalibROI(nOn != 0 ? 1 : 0, 0); }
    bool IsEnableCalibROI() override { return m_bCalibROI != 0; }
    /** No calibration map is built on the host, so callers always format to the device's rules. */
    bool NeedFormatROI() override { return true; }
    int GetParallaxOffset(int* pnStatus) override;

    // ---- detect and calibration ROI (QsXilinxTessilDeviceROI.cpp) ----
    int GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right) override;
    int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) override;
    int GetCalibROI(SQsDxROIRect& left, SQsDxROIRect& right) override;
    int QueryRealROI(SQsDxROIRect& left, SQsDxROIRect& right) override;
    int UpdateROI() override;
    /** The ROI offset angles loaded at open (app-data item 19); 0. */
    int GetROIOffsetAngle(float& fLeft, float& fRight) override;

    // ---- parameter registers (QsXilinxTessilDeviceParams*.cpp) ----
    int SetSpeedMode(unsigned int nMode) override;
    int GetSpeedMode(unsigned int& nMode) override;
    int SetSpeedCoe(float fCoe) override;
    int GetSpeedCoe(float& fCoe) override;
    int GetFrameRate(unsigned short& nRate) override;
    int SetFrameRate(unsigned short nRate) override;
    int SetExpose(EQsDxExposeMode eMode, unsigned int nValue) override;
    int GetExpose(EQsDxExposeMode& eMode, unsigned int& nValue) override;
    int SetCameraGain(unsigned int nSensor, unsigned short nGain) override;
    int GetCameraGain(unsigned int nSensor, unsigned short& nGain) override;
    int QueryParamRange(EQsDeviceParamType eType, unsigned int& nLow, unsigned int& nHigh) override;
    unsigned int GetRunningFPS(int* pnStatus) override;
    unsigned int QuerySupportMinROIWidth() override { return m_nMinROIWidth; }
    int ConfigSideCaptureExpose(EQsDxExposeMode eMode, unsigned int nValue) override;
    int GetSideCaptureExpose(EQsDxExposeMode& eMode, unsigned int& nValue) override;
    int IsSupportSideCapture(unsigned char& byOn) override;
    int EnableSideCapture(unsigned char byOn) override;
    int IsEnableSideCapture(unsigned char& byOn) override;
    int SetCaptureMode(EQsCaptureMode eMode) override;
    bool IsSupportCaptureMode() override { return m_bCaptureModeSupported != 0; }
    int EnableCompress(unsigned char byOn) override;
    int IsEnableCompress(unsigned char& byOn) override
    {
        byOn = m_bCompress;
        return 0;
    }
    int IsSupportLowExp(unsigned char& byOn) override;
    int EnableLowExp(unsigned char byOn) override;
    int IsEnableLowExp(unsigned char& byOn) override;
    int EnableISPAWB(unsigned char byOn) override;
    int IsEnableISPAWB(unsigned char& byOn) override;
    int EnableISPCCM(unsigned char byOn) override;
    int IsEnableISPCCM(unsigned char& byOn) override;
    int EnableISPBeautify(unsigned char byOn) override;
    int IsEnableISPBeautify(unsigned char& byOn) override;
    int IsSupportTimeStamp(unsigned char& byOn) override
    {
        byOn = m_bTimeStampSupported;
        return 0;
    }
    int EnableTimeStamp(unsigned char byOn) override;
    int IsEnableTimeStamp(unsigned char& byOn) override
    {
        byOn = m_bTimeStampOn;
        return 0;
    }
    int GetTimeStamp(unsigned long long& nTime) override;
    int FindSwingMotor(unsigned char& byFound) override;
    int GetOffsetFromAngle(float fAngle, unsigned int* pPair) override;
    bool IsSupportStaticPanelCalib() override { return m_sCapability.Has(25); }
    int SetAntiReflectGainType(int nType) override;
    int GetAntiReflectGainType(int& nType) override;
    int EnableColorData(unsigned char byOn) override
    {
        m_bColorData = byOn != 0 ? 1 : 0;
        return 0;
    }
    bool IsEnableColorData() override { return m_bColorData != 0; }
    bool IsEnableAutoCoverControl() override { return m_bAutoCoverControl != 0; }
    int GetAutoCoverControlParam(SQsAutoCoverControlParam& param) override;
    int GetLRSensorType(int& nType) override;
    int GetRGBOutputChannel(int& nChannel) override;
    int SetRGBOutputChannel(int nChannel) override;
    int GetLRRGBExpose(unsigned int& nExpose) override;
    int GetMaxWorkRange(double& dMin, double& dMax) override;
    int ConfigDetectEnvLevel(int nType, unsigned int nLevel) override;
    int GetConfigDetectEnvLevel(SQsEnvLevel& level) override;
    int GetDetectEnvLevelRange(int nType, SQsDxRange& range) override
    {
        (void)nType;
        range = {0, 4};
        return 0;
    }

    // ---- tracking-scan mode (QsXilinxTessilDeviceParamsTracking.cpp) ----
    int SetTrackingScanPara(SQsTrackingScanPara* pPara, unsigned int nOutputFrameRate) override;
    int GetTrackingScanPara(SQsTrackingScanPara* pPara) override;
    int SetToTrackingScanMode(SQsTrackingScanPara* pPara) override;
    int RestoreToNonTrackingScanMode(SQsTrackingScanPara* pPara) override;
    int EnableTrackingScan(unsigned char byOn) override;
    bool IsEnableTrackingScan() override { return m_bTrackingScan != 0; }
    /** The validity rules of stored tracking-scan settings: 0, -79912, -79911, -79910 or -79909. */
    static int CheckTrackingScanPara(const SQsTrackingScanPara& para);

    // ---- IQsXilinxDeviceTCPTransferCallBack ----
    int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock) override;
    void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus) override { _ReportWorkStatus(eStatus); }

    // ---- trigger mode of a multi-device set (QsXilinxTessilDeviceTrigger.cpp) ----
    int SetTriggerMode(unsigned int nMode) override;
    int GetTriggerMode(unsigned int& nMode) override;
    bool IsSupportHighFrequenceFallingEdge() override;
    void DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack) override;

    // ---- inspection (diagnostics and tests) ----
    uint32_t GetCapability() const { return m_sCapability.nValue; }
    uint32_t GetFrameHeaderLen() const { return m_nFrameHeaderLen; }
    uint32_t GetLaserHeaderLen() const { return m_nLaserHeaderLen; }
    uint32_t GetFrameIndexFormat() const { return m_nFrameIndexFormat; }
    uint32_t GetProfileCapacity() const { return m_nProfileCapacity; }
    const std::vector<SQsTessilZCompensateData>& GetZCompensateTable() const { return m_vecZCompensate; }
    /** Laser blocks dropped by the ordering cache (bounded by the push-queue limit). */
    uint64_t GetFrameCacheDropCount() const { return m_order.GetDropCount(); }
    /** Blocks dropped because the push queue was full. */
    uint64_t GetPushDropCount() const { return m_nPushDropCount.load(); }
    /** Streamed profiles dropped because they held more points than the profile capacity. */
    uint64_t GetOverCapacityDropCount() const { return m_nOverCapacityDropCount.load(); }
    uint32_t GetLastPushType() const { return m_nLastPushType; }
    /** Whether the sensor reported the frame as lost (a 209 reply) and the ordering has not passed it. */
    bool IsLostFrame(uint32_t nId) { return m_order.IsLostLaserFrameId(nId); }
    /** The frame index of a laser block (0 when it has no memory or is too short). */
    uint32_t ParseFrameId(IQsMemBlock* pBlock) { return _ParseFrameId(pBlock); }

    // ---- maintenance (QsXilinxTessilDeviceMaintenance.cpp) ----
    /** One program-list record as the sensor sends it. */
    struct SQsSystemProjectInfo
    {
        unsigned char byData[64];
    };
    /** Servo record of the dust cover (register 0x530008). */
    struct SQsDxServoData
    {
        uint32_t nFormat = 2;
        uint32_t nClosedWidth = 200000;
        uint32_t nOpenWidth = 50000;
        uint32_t nCycle = 2000000;
        uint32_t nMoveCount = 100;
        uint32_t nWaitTimeMs = 10;
    };
    /** Message 202 sub-command 7: the program list (count 0 and null after a failure). */
    SQsSystemProjectInfo* QueryPgmList(int& nCount);
    /** Closes (non-zero) or opens the cover by moving the servo in steps. */
    int CoverCamera(unsigned char byClose) override;
    /** Message 204 for both stereo maps; true with two blocks of exactly the map size. */
    bool LoadStereoMapFromDevice(IQsMemBlock** ppLeft, IQsMemBlock** ppRight);
    /** Size in bytes of one stereo map (0 when a map step is 0). */
    uint32_t GetStereoMapSize() const;
    /** Plane conversion parameters from a Q matrix: f, b = 1 / q[14], cx, cy; -59998 when q[14] is 0. */
    static int CalcLaserPlaneParam(const double* pQ, double& dF, double& dB, double& dCx, double& dCy);
    /** Laser reference plane from ten single shots (needs the kernel's laser-plane fit). */
    int UpdateCalibParam();
    void SetServoData(const SQsDxServoData& data) { m_sServoData = data; }

    /** The statistics text of a type-1 push (at least 144 bytes of payload); false when it is shorter. */
    static bool FormatStatistics(const unsigned char* pPayload, unsigned int nLength, char* pszText, unsigned int nSize);

    /** Builds the Z-compensation rows from the kernel's parse of the area (upper limits a, offsets b). */
    static void BuildZCompensateRows(const float* pA, const float* pB, int nCount,
                                     std::vector<SQsTessilZCompensateData>& vecRows);

    /** Work statuses the device reports. */
    static constexpr unsigned int s_nPushQueueLimit = 1000;
    static constexpr unsigned int s_nColorQueueLimit = 20;

protected:
    CQsXilinxTessilDevice();
    ~CQsXilinxTessilDevice() override;

private:
    bool _Init(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pBlockPool, const SQsDxEyeDeviceInfoEx& info);
    void _StopWorkers();

    // open (QsXilinxTessilDeviceOpen.cpp)
    int _OpenSteps(const SQsDeviceInstallParam* pParam);
    void _CreateServices();
    void _ReleaseServices();
    void _SetupServo();
    void _CreateConvertSuites();
    void _LoadZCompensate();
    /** The ROIs at open: the four records with capability bit 8, else the ROI record (fatal when unreadable). */
    int _ReadROIAtOpen();
    /** Register 0x40006C into both stored pairs; the pairs stay as they were when the read fails. */
    int _ReadROIRecords();
    /** 0, -80000 without capability bit 8, or the status of the switch write (the switch changes only then). */
    int _EnableCalibROI(unsigned char byOn, unsigned char byForce);
    void _UpdateCalibMap(unsigned char byOn);
    int _ReadU32(unsigned int nAddress, uint32_t& nValue);
    int _WriteU32(unsigned int nAddress, uint32_t nValue);
    int _ReadAppParam(int nItem, void* pData, unsigned int nLength);
    int _DataAreaOf(EQsOpDataType eType, unsigned int& nArea, unsigned int& nLength, unsigned int nAsked);
    void _EmptyQueues();

    // capture (QsXilinxTessilDeviceCapture.cpp)
    int _IsValidDevice() const { return m_pExecuter != nullptr ? 0 : -79988; }
    bool _IsWidthTooLarge() const;
    int _SwitchDebugMode(EQsDxEyeDataWorkMode eMode);
    int _SwitchImageDataMode(EQsDxEyeDataWorkMode eMode);
    bool _IsEnableSwingMotor();
    int _SendLogisticsSpecialCommand(uint32_t nSub, const unsigned char* pData, unsigned int nLength);
    int _GetCommonFunctionFlag(uint32_t& nFlags);
    int _GetTimeStamp(uint64_t& nTime);
    int _GetOutputData(unsigned int nMode, IQsDataBlock** ppBlock, int nFlag);
    void _BeginConvertAll();
    void _EndConvertAll();
    void _ResetReceiveState();

    // receive (QsXilinxTessilDeviceReceive.cpp)
    uint32_t _ParseFrameId(IQsMemBlock* pBlock);
    void _QueuePush(int nType, IQsMemBlock* pBlock, const char* pszLoseText);
    void _OnTypedPush(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock, uint32_t nType);
    void _OnSwingTimeOut(const SQsEthernetProtocolData& data);
    void _OnTransFile(const SQsEthernetProtocolData& data);
    void _OnStatistics(const SQsEthernetProtocolData& data);
    /** The test-data notify of the test factory, asked for at each use, with a reference. */
    IQsTestDataNotify* _QueryTestDataNotify();
    void _OnDebugText(IQsMemBlock* pBlock);
    int _GetLaserDataFromFrameId(const SQsXilinxGetLaserData& range);
    unsigned int _OnRequestLoop(void* pUser, IQsEvent* pStop);
    bool _IsOrderingActive();

    // process (QsXilinxTessilDeviceProcess.cpp)
    unsigned int _OnProcessLoop(void* pUser, IQsEvent* pStop);
    void _HandleElement(const SQsXilinxPushDataEle& ele);
    int _CreateCustomResultBlock(int nKind, IQsMemBlock* pBlock, bool bRotate, bool bMapROI, bool bSingleShotBin,
                                 IQsDataBlock** ppOut, bool bSingleShot);
    void _OnNormalModeOutputData(IQsDataBlock* pBlock);
    void _Output(IQsDataBlock* pBlock);
    /** Receive thread: waits a little for room in a full push queue (see the definition). */
    void _WaitForPushRoom();
    /** False, counted and logged, for a streamed profile above the profile capacity. */
    bool _IsWithinCapacity(IQsDataBlock* pBlock);
    bool _IsEnableRGBCamera();
    /** The colour image of colour data D (a colour block after its type word). */
    int _CreateSurface(const unsigned char* pData, uint32_t nLength, IQsMemBlock* pBlock, IQsSurface** ppOut,
                       uint32_t* pnFrameIndex);
    int _OnOutputCenterImage(IQsMemBlock* pBlock, IQsSurface** ppOut, uint32_t* pnFrameIndex);
    bool _CenterImageProcess(IQsSurface** ppSurface, uint32_t& nFrameIndex);
    int _CreateCenterImageBlock(IQsSurface* pCenter, uint32_t nFrameIndex, IQsDataBlock** ppOut);
    /** The latest colour block surface with a reference (null without one). */
    IQsSurface* _QueryColorBlockSurface();
    void _ReplaceSurface(IQsSurface** ppSlot, IQsSurface* pSurface);

    // heartbeat (QsXilinxTessilDeviceHeartbeat.cpp)
    /** The notify object with a reference (null without one): callers never call out under the notify mutex. */
    IQsDeviceNotify* _QueryNotify();
    void _ReportWorkStatus(EQsDeviceWorkStatus eStatus);
    void _ChangeStatus(EQsDeviceWorkStatus eStatus);

    // parameter registers (QsXilinxTessilDeviceParams*.cpp)
    /** The anti-reflection registers answer only with an enabled swing motor or a strobe. */
    bool _IsAntiReflectAllowed();
    int _ReadAppByte(int nItem, unsigned char byDefault, unsigned char& byOut);
    void _GetCurTrackingScanPara(SQsTrackingScanPara& para);
    void _ApplyTrackingScanPara(SQsTrackingScanPara& para, bool bEntering);

    // ---- members ----
    IQsRandomMemBlockPool* m_pBlockPool = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsDeviceNotify* m_pNotify = nullptr;
    std::mutex m_mutexNotify; ///< the notify pointer against SetNotify from another thread
    IQsDeviceListener* m_pListener = nullptr;
    SQsDxEyeDeviceInfoEx m_sDeviceInfo;
    std::recursive_mutex m_mutexDevice;
    SQsXilCapability m_sCapability;
    SQsXilROIRect m_arrDetectROI[2];
    SQsXilROIRect m_arrCalibROI[2];
    float m_arrROIOffsetAngle[2] = {0.0f, 0.0f};
    double m_arrQMatrix[16] = {};
    EQsDxEyeDataWorkMode m_eWorkMode = QS_EYE_WORK_LASER;
    uint32_t m_nFrameRate = 0;
    double m_dTickSeconds = 0.0;
    double m_dEncodeTimeFactor = 0.0;
    uint32_t m_nFrameHeaderLen = 0;
    uint32_t m_nLaserHeaderLen = 0;
    uint32_t m_nMaxROIWidth = 512;
    uint32_t m_nMinROIWidth = 64;
    uint32_t m_nProfileCapacity = 0;
    std::atomic<bool> m_bStreamOn{false};
    std::atomic<bool> m_bRecvEnable{true};
    IQsSignal* m_pStopSignal = nullptr;
    std::mutex m_mutexStopSignal; ///< the stop signal between the stop and the workers that fire it
    std::atomic<IQsEyeDeviceDataCallBack*> m_pDataCallBack{nullptr};
    unsigned char m_bImageMode = 0;
    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    unsigned char m_bAutoSwitchMode = 0;
    EQsDxEyeDataWorkMode m_eRestoreWorkMode = QS_EYE_WORK_LASER;
    IQsThread* m_pProcessThread = nullptr;
    IQsThread* m_pRequestThread = nullptr;
    CQsMultiThreadQueue<SQsXilinxPushDataEle> m_queuePush;
    CQsWakeUp m_wakeProcess; ///< raised when a block is queued or the idle state changes
    CQsWakeUp m_wakeRequest; ///< raised when a lost-frame range is reported
    CQsWakeUp m_wakeRoom;    ///< raised when the process worker made room in a full push queue
    std::atomic<bool> m_bRoomWanted{false}; ///< the receive thread waits for room in the push queue
    bool m_bPushOverrun = false; ///< receive thread: a room wait timed out, drop until there is room again
    CQsMultiThreadQueue<IQsSurface*> m_queueColorSurface;
    IQsEvent* m_pIdleEvent = nullptr;
    IQsEvent* m_pFinishedEvent = nullptr;
    std::atomic<int> m_eWorkStatus{QS_XILINX_DEV_IDLE};
    uint32_t m_nProjectType = 0;
    int m_nCaptureMode = -1;
    uint32_t m_nFrameIndexFormat = 0;
    IQsTimeStampConvertSuite* m_pLaserTimeSuite = nullptr;
    IQsValueConvertSuite* m_pLaserFrameSuite = nullptr;
    IQsValueConvertSuite* m_pLaserEncoderSuite = nullptr;
    IQsValueConvertSuite* m_pColorFrameSuite = nullptr;
    IQsTimeStampConvertSuite* m_pColorTimeSuite = nullptr;
    IQsValueConvertSuite* m_pColorEncoderSuite = nullptr;
    IQsSwingMotorDevice* m_pSwing = nullptr;
    IQsHardwareLaserLight* m_pLaserLight = nullptr;
    IQsHardwareStrobeLaser* m_pStrobe = nullptr;
    IQsHardwareLaserAlgo* m_pLaserAlgo = nullptr;
    IQsHardwareStatusInfo* m_pStatusInfo = nullptr;
    IQsDeviceCalibDataOpera* m_pCalibData = nullptr;
    IQsDeviceDebugInterface* m_pDebug = nullptr;
    IQsDeviceAppDataStore* m_pAppDataStore = nullptr;
    IQsRGBCamera* m_pRGBCamera = nullptr;
    EQsCaptureMode m_eCaptureMode = QS_CAPTURE_MODE_LASER;
    unsigned char m_bCaptureModeSupported = 0;
    unsigned char m_bSideCaptureSupported = 0;
    std::mutex m_mutexSurfaces; ///< the two latest surfaces, replaced by the process worker, read by callers
    IQsSurface* m_pCenterImage = nullptr;
    IQsSurface* m_pColorBlockSurface = nullptr;
    uint32_t m_nLastCenterFrame = 0xFFFFFFFFu;
    unsigned char m_bCalibROI = 1;
    uint32_t m_nHeartbeatFailCount = 0;
    std::atomic<unsigned char> m_bLastNotifiedOnline{0};
    std::atomic<bool> m_bOnline{false};
    SQsVideoResolution m_sWorkResolution;
    SQsVideoResolution m_sScaledResolution;
    unsigned char m_bScaling = 0;
    unsigned char m_arrPhaseValid[3] = {0, 0, 0};
    uint32_t m_nFileReceived = 0;
    uint32_t m_nFileTotal = 0;
    IQsMemBlock* m_pFileBlock = nullptr;
    unsigned char m_bAutoRotateAngle = 1;
    unsigned char m_bBinMode = 0;
    unsigned char m_bSaveRawData = 0;
    IQsSignal* m_pHeartbeatSignal = nullptr;
    std::chrono::steady_clock::time_point m_tLastHeartbeat;
    uint32_t m_nCommonFunctionFlags = 0;
    std::vector<SQsTessilZCompensateData> m_vecZCompensate;
    CQsXilinxDeviceFrameParamData* m_pFrameParam = nullptr;
    float m_fSwingAngleResolution = 0.1f;
    unsigned char m_bEncodeToTime = 0;
    float m_fLastSwingAngle = 0.0f;
    unsigned char m_bSweepDirection = 1;
    unsigned char m_bStreamStopped = 0;
    unsigned char m_bCompress = 1;
    unsigned char m_bColorData = 0;
    unsigned char m_bSwingDebug = 0;
    unsigned char m_bAutoCoverControl = 0;
    unsigned char m_bNeedNotifyAutoStop = 0;
    unsigned char m_bTimeStampSupported = 0;
    unsigned char m_bTimeStampOn = 0;
    unsigned char m_bFeatureSupported = 0;
    uint32_t m_nLastPushType = 0;
    uint32_t m_nLeftEyeOrigin = 0;
    double m_arrLeftEye2Stereo[16] = {};
    double m_arrStereo2LeftEye[16] = {};
    std::atomic<unsigned char> m_bTrackingScan{0}; ///< tracking-scan switch (set by the tracking-scan operations)
    SQsTrackingScanPara m_sTrackingScanPara{};       ///< the settings stored in the sensor
    SQsTrackingScanPara m_sTrackingScanParaBackUp{}; ///< the settings before the last switch into the mode
    bool m_bTrackingScanParaValid = false;
    uint32_t m_nTrackingOutputFps = 0;      ///< output frame rate of the tracking-scan settings
    CQsLaserLineDownSampler m_downSampler;  ///< process worker only
    uint32_t m_nMapStepX = 1;
    uint32_t m_nMapStepY = 1;
    SQsDxServoData m_sServoData;
    std::vector<SQsSystemProjectInfo> m_vecProgramList;

    // ordering (receive thread) and re-request (request worker)
    CQsMultiThreadQueue<SQsXilinxGetLaserData> m_queueRequest;
    CQsLaserFrameOrder m_order;
    std::atomic<uint64_t> m_nPushDropCount{0};
    std::atomic<uint64_t> m_nOverCapacityDropCount{0};
};

/** The free factory of the device enumerator. */
bool QsCreateXilinxTessilDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                IQsRandomMemBlockPool* pBlockPool, IQsEyeDevice** ppDevice);
