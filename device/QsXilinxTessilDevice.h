// The host-side object of one Ethernet laser line sensor (device type 4).
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsMultiThreadQueue.h"
#include "device/QsLaserFrameOrder.h"
#include "device/QsLaserLineDownSampler.h"
#include "device/QsLaserReRequestGate.h"
#include "device/QsLaserReRequests.h"
#include "device/QsTimeStampConvertSuite.h"
#include "device/QsValueConvertSuite.h"
#include "device/QsLogisticsPairing.h"
#include "device/QsWakeUp.h"
#include "device/QsXilinxDeviceRecords.h"
#include "link/QsXilinxDeviceTCPTransfer.h"

#include "QsImageUtils.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "QsMapData.h"

class CQsXilinxEyeCmdExecuter;
class CQsXilinxPointConvertor;
class CQsXilinxDeviceFrameParamData;
class IQsTestDataNotify;
class IQsSwingMotorCoverInterface;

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

    // ---- IQsDeviceCalibInterface (QsXilinxTessilDeviceCalib.cpp) ----
    /** The normal-mode Q matrix (register 0x300000), also while C mode is active. */
    int QueryOriQMatrix(double* pQ) override;
    /** Calibrated-ROI mode (register 0x100090); refused without capability bit 8. */
    void EnableCalibROI(int nOn) override { _EnableCalibROI(nOn != 0 ? 1 : 0, 0); }
    bool IsEnableCalibROI() override { return m_bCalibROI != 0; }
    /** False while ROIs are given in calibrated coordinates (switch on and a map): no device formatting then. */
    bool NeedFormatROI() override { return !_IsCalibActive(); }
    int GetParallaxOffset(int* pnStatus) override;
    int SetLROffset(int nOffset) override;
    int GetLROffset(int& nOffset) override;
    int SetTBOffset(int nOffset) override;
    int GetTBOffset(int& nOffset) override;
    int EnableLROffset(unsigned char byOn) override;
    unsigned char IsEnableLROffset(int* pnStatus) override;
    int EnableTBOffset(unsigned char byOn) override;
    unsigned char IsEnableTBOffset(int* pnStatus) override;
    int SetParallaxOffset(unsigned int nOffset) override;
    int ResetCalibMatrix(double arrMatrix[4][4]) override;
    int GetCalibMatrix(double arrMatrix[4][4]) override;
    int ClearCalibMatrix() override;
    int RotateMap(unsigned char byOn) override;
    bool IsRotateMap(int* pnStatus) override;
    int SwapLRSensor(unsigned char byOn) override;
    bool IsSwapLRSensor(int* pnStatus) override;
    int VerticalFlipLRSensor(unsigned char byOn) override;
    bool IsVerticalFlipLRSensor(int* pnStatus) override;
    int ReloadMapData() override;
    void ReleaseMapData() override;
    bool IsSupportCModeCalib() override { return m_sCapability.Has(16); }
    int SetCModeQMatrix(double* pQ) override;
    int GetCModeQMatrix(double* pQ) override;
    int SetCModeParallaxOffset(unsigned int nOffset) override;
    int GetCModeParallaxOffset(int* pnStatus) override;
    int EnableReverseChannel(unsigned char byOn) override;
    int IsEnableReverseChannel(unsigned char& byOn) override;
    int IsSingleEyeCamera(unsigned char& byOn) override;
    int SwitchSingleEyeSensor(unsigned char bySensor) override;
    int IsSwitchSingleEyeSensor(unsigned char& bySensor) override;
    int SetResultMatrixRT(double* pRT) override;
    int GetResultMatrixRT(double* pRT) override;

    // ---- calibration values, colour projection and the laser plane (QsXilinxTessilDeviceCalib.cpp) ----
    /** Writes register 0x300000; the host copy follows unless C mode is active and supported. */
    int SetQMatrix(double* pQ);
    int EnableLeftEyeOrigin(unsigned char byOn) override;
    int IsEnableLeftEyeOrigin(unsigned char& byOn) override;
    int SaveLeftEyeCalibData(double* pData) override;
    int QueryLeftEyeCalibData(double* pData) override;
    int SaveLeftEye2StereoMatrix(double* pMatrix) override;
    int SaveStereo2LeftEyeMatrix(double* pMatrix) override;
    int QueryLeftEye2StereoMatrix(double* pMatrix) override;
    int QueryStereo2LeftEyeMatrix(double* pMatrix) override;
    int SetSensorColorMapData(unsigned char* pData) override;
    int GetSensorColorMapData(unsigned char* pData) override;
    /**
     * Colour coordinates for the points of later result blocks: on, the
     * colour camera's calibration (fu, cu, fv, cv and a 3 x 4 matrix) is read
     * from the calibration store and the point convertor made. -80000 on a
     * side-capture device or without a colour camera, -79918 for calibration
     * values that are not finite, -1 when the convertor cannot be made.
     */
    int EnableCalcRGB2DPoint(unsigned char byOn) override;
    bool IsEnableCalcRGB2DPoint() const { return m_bCalcRGB2D != 0; }
    /** The colour-image pixel of a point in mm, (-1, -1) outside; -80000 without a point convertor. */
    int CalcColor2DFrom3D(const SQsDx3DPoint& point, SQsDx2DPoint& pixel) override;
    /** The left-image pixel of a point with the Q matrix and the fixed disparity; -80000 without frame parameters. */
    int Calc2DFrom3D(const SQsDx3DPoint& point, SQsDx2DPoint& pixel);
    /**
     * k: 3 x 3 colour camera matrix {fu, 0, cu, 0, fv, cv, 0, 0, 1}; rt: 4 x 4
     * (the 3 x 4 projection and 0, 0, 0, 1); then a heap copy of the colour
     * map that the caller returns with ReleaseRGBMapData. -80000 without a
     * point convertor.
     */
    int GetRGBCalibParam(float* pK, float* pRT, SQsVideoResolution* pSize, SQsDx2DPointShortU** ppMap) override;
    void ReleaseRGBMapData(SQsDx2DPointShortU** ppMap) override;

    // ---- calibration map and its cache (QsXilinxTessilDeviceCalibMap.cpp) ----
    /** The calibration map with a reference, built when missing; false (and null) when it cannot be built. */
    bool QueryMapData(IQsMapData** ppMap);
    /** Whether the stereo maps are kept in "./MapData/<device id>_SMap.dat" (app-data item 50). */
    int EnableLocalMapDataLoad(unsigned char byOn) override;
    int IsEnableLocalMapDataLoad(unsigned char& byOn) override
    {
        byOn = m_bLocalMapLoad;
        return 0;
    }
    /** Transposes a map stored column by column (width columns of height entries) into rows. */
    static void _RotateMap(const SQsDx2DPoint* pSource, SQsDx2DPoint* pDestination, unsigned int nWidth,
                           unsigned int nHeight);
    /** "./MapData/<id>_SMap.dat", or empty when the identifier cannot name a file there. */
    static std::string MakeStereoMapCachePath(const char* pszDeviceId);
    /** The cache file image of the two maps. */
    static std::vector<unsigned char> BuildStereoMapCache(const unsigned char* pLeft, uint32_t nLeftSize,
                                                          const unsigned char* pRight, uint32_t nRightSize);
    /** Checks a cache file image and copies both maps out; false, nothing copied, when it is not valid. */
    static bool ParseStereoMapCache(const unsigned char* pFile, size_t nFileSize, unsigned char* pLeft,
                                    uint32_t nLeftSize, unsigned char* pRight, uint32_t nRightSize);

    // ---- calibrated ROI and resolutions (QsXilinxTessilDeviceROI.cpp) ----
    /** The rectified image size (built map), 0 x 0 without a map. */
    void GetCalibResolution(SQsVideoResolution& res) override;
    /** Sensor size / scaled output size per axis (1.0 when the sensor does not scale). */
    void QueryResolutionScale(float& fX, float& fY) const
    {
        fX = m_fResolutionScaleX;
        fY = m_fResolutionScaleY;
    }
    /** The map steps (registers 0x710030 and 0x710034). */
    void GetScaleXY(int& nX, int& nY) const override
    {
        nX = static_cast<int>(m_nMapStepX);
        nY = static_cast<int>(m_nMapStepY);
    }
    int SetROIOffsetAngle(float fLeft, float fRight) override;
    int GetROITraceTableSize(unsigned int* pnCount) override;
    int GetROITraceTable(unsigned int* pFirst, unsigned int* pSecond, unsigned int nCapacity) override;
    /**
     * Sensor ROIs for a calibrated pair: the map's covering rectangles, lefts
     * and tops aligned down to 32, a common width (at least nMinWidth, a
     * multiple of 32, 64 to the sensor width) and height (at least
     * nMinHeight, a multiple of 128, 256 to the sensor height), moved back
     * inside the sensor. -1 for no minimum. -79919 without a map, -79924
     * when the map gives no sensor pixel for a rectangle.
     */
    int _Convert2CalibROI(const SQsDxROIRect& left, const SQsDxROIRect& right, SQsDxROIRect& outLeft,
                          SQsDxROIRect& outRight, int nMinWidth, int nMinHeight);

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

    // ---- servo, dust cover, linear actuator, swing encoder (QsXilinxTessilDeviceCover.cpp) ----
    int SetCameraServoPola(unsigned int nPola) override { return _WriteUnsigned(s_nRegServoPola, nPola); }
    int GetCameraServoPola(unsigned int& nPola) override { return _ReadUnsigned(s_nRegServoPola, nPola); }
    int SetCameraServoStatusPlusWidth(int nStatus, unsigned int nWidth) override;
    int GetCameraServoStatusPlusWidth(int nStatus, unsigned int& nWidth) override;
    int SetCameraServoSpeedCycle(unsigned int nCycle) override;
    int GetCameraServoSpeedCycle(unsigned int& nCycle) override { return _GetServoField(m_sServoData.nCycle, nCycle); }
    int SetCameraServoWaitTime(unsigned int nMs) override;
    int GetCameraServoWaitTime(unsigned int& nMs) override { return _GetServoField(m_sServoData.nWaitTimeMs, nMs); }
    int SetCameraServoMoveCount(unsigned int nCount) override;
    int GetCameraServoMoveCount(unsigned int& nCount) override { return _GetServoField(m_sServoData.nMoveCount, nCount); }
    int SetServoPlusWidth(int nWidth) override { return _WriteUnsigned(s_nRegServoWidth, static_cast<uint32_t>(nWidth)); }
    int SetServoDefaultPlusWidth(unsigned int nWidth) override { return _WriteUnsigned(s_nRegServoDefault, nWidth); }
    int GetServoDefaultPlusWidth(unsigned int& nWidth) override { return _ReadUnsigned(s_nRegServoDefault, nWidth); }
    int EnableIOControl(unsigned char byOn) override { return _WriteUnsigned(s_nRegIOControl, byOn != 0 ? 1u : 0u); }
    int IsEnableIOControl(unsigned char& byOn) override;
    bool IsSupportIOControl() override;
    int SetIODbdTh(unsigned int nThreshold) override { return _WriteUnsigned(s_nRegIODebounce, nThreshold); }
    int GetIODbdTh(unsigned int& nThreshold) override { return _ReadUnsigned(s_nRegIODebounce, nThreshold); }
    int IsCameraCovered(bool& bCovered) override;
    bool IsSupportCameraServo() override;
    bool IsSupportLinearActuator() override { return _QueryActuator() != nullptr; }
    int InstallServoMotor(unsigned char byOn) override;
    bool IsInstallServoMotor() override { return m_bServoInstalled != 0; }
    int SaveDustCoverConfigType(int nType) override;
    int LoadDustCoverConfigType(int nType) override;
    int QueryDustCoverConfigType(int& nType) override;
    int EnableAutoCoverControl(unsigned char byOn) override;
    int SetAutoCoverControlParam(const SQsAutoCoverControlParam& param) override;
    int SetOpenCoverRound(int nRound) override;
    int GetOpenCoverRound(int& nRound) override;
    int SetDustOpenAngle(int nAngle) override;
    int GetDustOpenAngle(int& nAngle) override;
    int SetCloseCoverOffset(int nOffset) override;
    int GetCloseCoverOffset(int& nOffset) override;
    int SetSupportLinearActuatorDevice(unsigned char byOn) override;
    int LinearActuatorFindZero() override;
    int LinearActuatorMFindZero() override;
    int EnableLinearActuatorCover(unsigned char byOn) override;
    int IsEnableLinearActuatorCover(unsigned char& byOn) override;
    int LinearActuatorSaveClosePos() override;
    int GetSwingEncode(unsigned int& nValue) override { return _ReadUnsigned(s_nRegSwingEncode, nValue); }
    void EnableSwingDebugMode(unsigned char byOn) override { m_bSwingDebug = byOn != 0 ? 1 : 0; }
    unsigned char IsEnableSwingDebugMode() const { return m_bSwingDebug; }
    /**
     * The byte bound of the swing scan's ordering cache (QsXilinxTessilDeviceCapture.cpp): kept by the
     * device, applied when a scan starts; -79945 outside s_nMinCacheBytes to s_nMaxCacheBytes.
     */
    int SetSwingFrameCacheBytes(uint64_t nBytes) override;
    int GetSwingFrameCacheBytes(uint64_t& nBytes) override;
    /** The host copy of the servo record. */
    int GetServoData(unsigned int* pnFields) const;

    static constexpr unsigned int s_nRegServoCycle = 0x530000;
    static constexpr unsigned int s_nRegServoWidth = 0x530004;
    static constexpr unsigned int s_nRegServoData = 0x530008;
    static constexpr unsigned int s_nRegServoPola = 0x53000C;
    static constexpr unsigned int s_nRegServoDefault = 0x530010;
    static constexpr unsigned int s_nRegIOControl = 0x530018;
    static constexpr unsigned int s_nRegIODebounce = 0x53001C;
    static constexpr unsigned int s_nRegSwingEncode = 0x220055;
    /** Cover configurations have slots for types 0 to 2. */
    static constexpr int s_nCoverConfigTypes = 3;
    // ---- register settings and the rest of the sensor settings (QsXilinxTessilDeviceSettings*.cpp) ----
    // Each row of the setting table becomes one operation of its kind; see the table for the kinds.
#define QS_SET(Name, Type, Address, Enc, Gate)                                                                         \
    int Name(Type tValue) override { return _WriteSetting<Enc>(Gate, Address, tValue); }
#define QS_GET(Name, Type, Address, Gate) int Name(Type& tValue) override { return _ReadSetting(Gate, Address, tValue); }
#define QS_FLAG(Name, Address, Gate) int Name(unsigned char& byOn) override { return _ReadFlag(Gate, Address, byOn); }
#define QS_STATUS(Name, Result, Source, Address, Map)                                                                  \
    Result Name(int* pnStatus) override { return _ReadStatus<Result, Source, Map>(Address, pnStatus); }
#define QS_CAP(Name, Bit) bool Name() override { return m_sCapability.Has(Bit); }
#define QS_READ(Name, Pointer, Address, Size) int Name(Pointer pOut) override { return _ReadBytes(Address, pOut, Size); }
#define QS_WRITE(Name, Pointer, Address, Size) int Name(Pointer pIn) override { return _WriteBytes(Address, pIn, Size); }
#define QS_WRITE_LEN(Name, Address)                                                                                    \
    int Name(unsigned char* pData, unsigned int nLength) override { return _WriteBytes(Address, pData, nLength); }
#define QS_TOUCH(Name, Address) int Name() override { return _WriteBytes(Address, nullptr, 0); }
#include "core/QsDeviceSettingTable.def"

    int EnableAccelerator(unsigned char byOn) override { return _WriteSetting<QS_ENC_WORD>(QS_GATE_NONE, 0x100028, byOn); }
    int EnableDynamicROI(unsigned char byOn) override { return _WriteSetting<QS_ENC_WORD>(QS_GATE_NONE, 0x100020, byOn); }
    unsigned char IsEnableDynamicROI(int* pnStatus) override
    {
        return _ReadStatus<unsigned char, uint32_t, QS_MAP_LOW8>(0x100020, pnStatus);
    }
    int EnableDenoise(unsigned char byOn) override { return _WriteSetting<QS_ENC_WORD>(QS_GATE_NONE, 0x100054, byOn); }
    bool IsEnableDenoise() override { return _ReadStatus<bool, uint32_t, QS_MAP_NONZERO>(0x100054, nullptr); }
    int EnableGaussModeEx(unsigned char byA, unsigned char byB) override;
    int IsEnableGaussModeEx(unsigned char* pbyA, unsigned char* pbyB) override;
    int SetPostFrameNum(unsigned int nFrames) override;
    int EnableBinMode(unsigned char byOn) override;
    bool IsEnableBinMode(int* pnStatus) override;
    int OnlyTransOriImage(unsigned char byOn) override
    {
        m_bOnlyRawImage = byOn != 0 ? 1 : 0;
        return 0;
    }
    int EnableLogisticsFloatResult(unsigned char byOn) override
    {
        m_bLogisticsFloat = byOn != 0 ? 1 : 0;
        return 0;
    }
    int EnableSaveOriData(unsigned char byOn) override
    {
        m_bSaveRawData = byOn != 0 ? 1 : 0;
        return 0;
    }
    bool IsEnableSaveOriData() override { return m_bSaveRawData != 0; }
    bool IsStopStream() override { return m_bStreamStopped != 0; }

    int IsSupportMulRate(unsigned char& byOn) override
    {
        byOn = m_bMulRateSupported;
        return 0;
    }
    int EnableMulRateHDR(unsigned char byOn) override;
    int IsEnableMulRateHDR(unsigned char& byOn) override
    {
        byOn = m_bMulRateHDR;
        return 0;
    }
    int SetHDRConfig(unsigned int nCycle, unsigned int nInterval, unsigned int nLowCount) override;
    int GetHDRConfig(unsigned int& nCycle, unsigned int& nInterval, unsigned int& nLowCount) override;
    int SetLRRGBExpose(unsigned int nExpose) override;
    int SetMaxWorkRange(double dMin, double dMax) override;
    int IsSupportCamFeatureData(unsigned char& byOn) override
    {
        byOn = m_bFeatureSupported;
        return 0;
    }
    int SetCamFeatureData(SQsFeatureData data) override;
    int GetCamFeatureData(SQsFeatureData* pData) override;

    bool IsSupportLaserLightOnOffCtl() override;
    int TurnOnLaserLight(unsigned char byOn) override;
    bool IsLaserLightOn(int& nStatus) override;
    bool IsSupportChangeLaserLightLevel() override;
    SQsDxRange GetLaserLightLevelRange(int& nStatus) override;
    int SetLaserLightLevel(int nLevel) override;
    int GetLaserLightLevel(int& nStatus) override;

    unsigned int GetHardWareVersion() override { return m_sDeviceInfo.nDeviceWord520; }
    int GetSensorStatus(unsigned char* pThree) override;
    int WriteDeviceID(char* pszID) override;
    int RenameDeviceName(char* pszName) override;
    int WriteDebugRegister(unsigned int nA, unsigned int nB) override;
    int CheckNetworkSpeed(unsigned int* pTwo) override;
    int WriteUserData(unsigned int nOffset, unsigned char* pData, unsigned int nLength) override;
    int ReadUserData(unsigned int nOffset, unsigned char* pData, unsigned int nLength) override;
    int SendEyeCmd(int nMsg, const unsigned char* pData, int nLength, unsigned char* pOut, int nOutLength) override;
    int GetEyeCmdExact(int nMsg, const unsigned char* pData, int nLength, unsigned char* pOut,
                       int nOutLength) override;

    /**
     * Writes the sensor's image-data mode register for nMode; the mode in
     * force is not changed here. -59998 for a mode that is not one of
     * EQsDxEyeDataWorkMode (nothing sent).
     */
    int SwitchImageDataMode(int32_t nMode) override;
    /**
     * Keeps the automatic mode switch; when on, switches to nMode at once
     * (and again at the end of every automatic detection). pContext is
     * unused. -59998 for an unknown mode (nothing kept).
     */
    int EnableAutoSwitchMode(void* pContext, unsigned char byOn, int32_t nMode) override;
    /** The image types of the left and right sensor (host values, no traffic). */
    int SetLRSensorImageType(EQsDxImageType eLeft, EQsDxImageType eRight) override
    {
        m_arrSensorImageType[0] = eLeft;
        m_arrSensorImageType[1] = eRight;
        return 0;
    }
    /** No effect on this sensor. */
    void EnableSwitchModeWhenDetect(unsigned char byOn) override { (void)byOn; }
    unsigned char IsEnableSwitchModeWhenDetect() override { return 0; }

    /** Encodings, gates and value maps of the setting table. */
    enum EQsSettingKind
    {
        QS_ENC_WORD = 0,
        QS_ENC_RAW = 1,
        QS_GATE_NONE = 0,
        QS_GATE_ANTI_REFLECT = 1,
        QS_MAP_NONE = 0,
        QS_MAP_NONZERO = 1,
        QS_MAP_LOW16 = 2,
        QS_MAP_LOW8 = 3,
    };
    // ---- trigger interface (QsXilinxTessilDeviceTrigger.cpp) ----
    int Trigger() override;
    int SetTriggerDelay(unsigned int nKind, unsigned int nValue) override;
    int GetTriggerDelay(unsigned int nKind, unsigned int& nValue) override;
    int TriggerPolar(unsigned char byOn) override;
    int GetTriggerPolar(int* pnStatus) override;
    int SetTriggerDivCoe(unsigned int nCoe) override;
    int GetTriggerDivCoe(unsigned int& nCoe) override;
    int IgnoreExtSignal(unsigned char byOn) override;
    int IsIgnoreExtSignal(int* pnStatus) override;
    int EnableHwExtEn(unsigned char byOn) override;
    int IsEnableHwExtEn(int* pnStatus) override;
    int GenSoftExtEn(unsigned char byOn) override;
    int SwapTriggerSignal(unsigned char byOn) override;
    int IsSwapTriggerSignal(int* pnStatus) override;
    bool IsSupportBiphaseEncoder() override;
    int SetEnInPointSignal(unsigned int nSignal) override;
    int GetEnInPointSignal(unsigned int& nSignal) override;
    int SetStrobeTriggerMode(EQsStrobeTriggerOutMode eMode) override;
    int GetStrobeTriggerMode(EQsStrobeTriggerOutMode& eMode) override;
    int EnableStrobeTriggerOn(unsigned char byOn) override;
    int IsEnableStrobeTriggerOn(unsigned char& byOn) override;
    int SetTriggerDebounce(unsigned int nValue) override;
    int GetTriggerDebounce(unsigned int& nValue) override;
    int HasTriggerSignal(unsigned char& byHas) override;
    int GetTriggerSignalEncodeNo(SQsEncoderData* pData) override;
    int SetTriggerMode(unsigned int nMode) override;
    int GetTriggerMode(unsigned int& nMode) override;
    int IsSupportTrigDelay(unsigned char& bySupport) override;
    int SetTrigDelay(unsigned int nDelay) override;
    int GetTrigDelay(unsigned int& nDelay) override;

    // ---- network settings over the command channel (QsXilinxTessilDeviceEthConfig.cpp) ----
    int ConfigIP(unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway) override;
    int QueryIPConfig(unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway) override;
    int ConfigMAC(unsigned char* pMAC) override;
    int ConfigIPType(EQsDxEthernetEyeIPType eType) override;
    EQsDxEthernetEyeIPType GetIPType() override;
    int WriteMACAddress(unsigned char* pMAC) override { return ConfigMAC(pMAC); }
    void ChangeEtherInfo(unsigned char* pIP) override;
    // ---- images and colour image processing (QsXilinxTessilDeviceImage.cpp) ----
    /** One image pair by a single shot; each out surface with a reference. The time-out is not used. */
    int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs) override;
    int GetRGBImage(IQsSurface** ppImage) override;
    /** This device has no core eye object. */
    void* GetCoreEye() override { return nullptr; }
    int GetLaserResultSurface(IQsSurface** ppSurface) override;
    int IsRgbImageRotate180(unsigned char& byOn) override;
    int SetRgbImageRotate180(unsigned char byOn) override;
    int EnableRotateRGBImage(unsigned char byOn) override;
    int IsEnableRotateRGBImage(unsigned char& byOn) override;
    int SetRGBImageRotateType(int eType) override;
    int GetRGBImageRotateType(int& eType) override;
    int SetLRSensorType(int nType) override;
    int SetImageBitDepth(unsigned int nDepth) override;
    int GetImageBitDepth(unsigned int& nDepth) override;
    int SetImageConvertAlignPos(unsigned int nPos) override;
    int GetImageConvertAlignPos(unsigned int& nPos) override;
    int SaveLRImageCacheData(const char* pszLeft, const char* pszRight) override;
    /** Image types (EQsDxImageType) of the left and right sensor images. */
    int GetLeftImageType() const { return m_nLeftImageType.load(); }
    int GetRightImageType() const { return m_nRightImageType.load(); }
    /**
     * The host's automatic exposure of colour sensor images (off at construction): the
     * process worker moves the sensor's exposure by 5 % per image towards an image mean
     * of 128.
     */
    void EnableImageAutoExpose(bool bOn) { m_bImageAutoExpose = bOn ? 1 : 0; }
    bool IsEnableImageAutoExpose() const { return m_bImageAutoExpose.load() != 0; }

    /** State of the host's HDR composition of colour frames. */
    struct SQsDxRGBHDRProcessPara
    {
        uint32_t nEnabled = 0;
        uint32_t nLowExpNum = 0;   ///< frames per cycle after the cycle marker
        bool bBasePresent = false; ///< a cycle's low-exposure frame was seen
        uint32_t nFrameCounter = 0;
        IQsMemBlock* pBlock = nullptr;     ///< one reference
        IQsSurface* pBaseSurface = nullptr; ///< one reference
        int nImageMode = 0;                ///< EQsRGBHDROutImageMode 0..3
        SQsDxROIRect sMoltenPoolROI{0, 0, 0, 0};
        uint32_t nLastFrameIndex = 0;
    };
    /** Sets the HDR composition up from the colour camera (each start of automatic detection). */
    void _RGBHDRProcessParaInit(SQsDxRGBHDRProcessPara* pPara);
    static void _ReleaseRGBHDRProcessPara(SQsDxRGBHDRProcessPara* pPara);
    /** The per-frame HDR decision; true when *ppSurface (possibly replaced) is to be output. */
    bool _CenterImageProcess(IQsSurface** ppSurface, uint32_t& nFrameIndex);
    static bool _RGBHDROverlayProcess(SQsDxRGBHDRProcessPara* pPara, IQsSurface** ppSurface);
    SQsDxRGBHDRProcessPara& GetHDRProcessPara() { return m_sHDRPara; }

    // ---- IQsXilinxDeviceTCPTransferCallBack ----
    int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock) override;
    void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus) override { _ReportWorkStatus(eStatus); }

    // ---- emulation mode (QsXilinxTessilDeviceEmulation.cpp) ----
    /** The per-image parameters of a recorded frame (a "%s_para_verilog.txt" file), 84 bytes. */
    struct SQsVerilogPara
    {
        uint32_t nHeader[2];     ///< carried into the push head unchanged
        uint32_t nRefPoint[3];   ///< x and y in units of 1/1024
        uint32_t nSensorROI[2][4]; ///< left, right: x, y, width, height (pixels)
        uint32_t nCalibROI[2][4];  ///< left, right: x, y, width, height (pixels)
    };
    int IsSupportEmulationMode() override;
    /** Writes the switch; switching on saves the trigger mode and sets mode 6, off restores it. */
    int EnableEmulationMode(unsigned char byOn) override;
    /** The low byte of the switch register (stored even when the read fails); the read status. */
    int IsEnableEmulationMode(unsigned char& byOn) override;
    int SetEmulationSensorParam(unsigned int* pResolution) override;
    int GetEmulationSensorParam(unsigned int* pResolution) override;
    /**
     * -1 with the switch off; the directory test's code; -79914 when the
     * resolution of Other.txt was written (restart the sensor, then call again);
     * else the first failing load or write.
     */
    int ConfigEmulationParam(const char* pszDataDir, const char* pszParamDir, const char* pszParamBase,
                             QsDebugUtils::OtherParam& other) override;
    /** -1 with the switch off or a missing parameter or image file; a bad image's code; the push (and trigger) status. */
    int PushDetectImageData(const char* pszBase, unsigned int nMode) override;
    /** The four ROIs (left sensor, right sensor, left calibrated, right calibrated) into register 0x40006C. */
    int _SetDetectFullROI(SQsDxROIRect* pFour);
    /**
     * Reads "<base>_para_verilog.txt": 0; -89997 a missing file, or one whose
     * fields are cut off (a line over 255 characters ends the reading) or not
     * numbers; para is zeroed first.
     */
    static int _LoadVerilogPara(const char* pszBase, SQsVerilogPara& para);
    /** Forward map lines "x, y" into 8-byte entries; the byte count, -1 for an empty, unreadable or malformed file. */
    static int _LoadMapData(const char* pszPath, std::vector<unsigned char>& vecData);
    /** Sparse map lines of 16 numbers into 64-byte entries; codes as _LoadMapData. */
    static int _LoadSparseMapData(const char* pszPath, std::vector<unsigned char>& vecData);
    // ---- end emulation mode ----

    // ---- a multi-device set's receiver (QsXilinxTessilDeviceTrigger.cpp) ----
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
    /** Missing frames the ordering cache gave up because it was full. */
    uint64_t GetFrameCacheSkipCount() const { return m_order.GetSkipCount(); }
    /** Missing frames given up because their re-request (209) failed on every try. */
    uint64_t GetReRequestGiveUpCount() const { return m_order.GetGivenUpCount(); }
    /** Laser blocks waiting in the ordering cache. */
    size_t GetFrameCacheCount() { return m_order.GetCacheCount(); }
    /** The most bytes the ordering cache held in the scan. */
    uint64_t GetFrameCachePeakBytes() const { return m_order.GetPeakCacheBytes(); }
    /** Blocks before which the receive paused because the ordering cache was more than three quarters full. */
    uint64_t GetFrameCachePaceCount() const { return m_order.GetPaceCount(); }
    /** Blocks waiting in the push queue for the process worker. */
    size_t GetPushQueueCount() { return m_queuePush.GetCount(); }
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
    // ---- firmware upload, programs and bulk channels (QsXilinxTessilDeviceUpdate.cpp) ----
    int WriteUserNumber(const char* pszText) override;
    int ReadUserNumber(char* pszText) override;
    int UpdateFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion, const char* pszPath,
                   IQsProgressNotify* pNotify) override;
    int UpdateFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion, IQsFile* pFile,
                   IQsProgressNotify* pNotify) override;
    int EraseEMMC(unsigned int nFirst, unsigned int nSecond) override;
    int SetNewPgmFlag(unsigned char byFlag) override;
    int SetCurPgm(int nProgram) override;
    int GetCurPgm() override;
    int DeleteSysPgm(int nProgram) override;
    /** Message 202 sub-command 7 (QsXilinxTessilDeviceMaintenance.cpp). */
    SQsSystemProjectInfo* QueryPgmList(int& nCount) override;
    int QueryFSBLVersion() override;
    int SendDataToPeta(const unsigned char* pData, unsigned int nLength) override;
    int ActivePetaLinux(unsigned char byOn) override;
    int SendCustomTransData(const unsigned char* pData, unsigned int nLength) override;
    int ActivePSChannel(unsigned char byOn) override;
    /** The maintenance services, each made on its first query and kept until the device is destroyed. */
    bool QueryFileSystemOpera(IQsInnerFileSystemOpera** ppOpera) override;
    bool QuerySensorInterface(IQsDeviceSensorInterface** ppSensor) override;
    bool QueryProductInterface(IQsOrdaneProductInterface** ppProduct) override;
    // ---- end firmware upload, programs and bulk channels ----

    /**
     * Closes (non-zero) or opens the cover: through the linear actuator when
     * the motor board has one (-79906 while a swing scan runs), else by moving
     * the servo in steps (blocks for the whole move).
     */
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
    /** Frames the ordering cache holds at most; its byte bound (128 MiB) is reached first for real profiles. */
    static constexpr unsigned int s_nFrameCacheCountLimit = 65536;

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

    // calibration (QsXilinxTessilDeviceCalib*.cpp, QsXilinxTessilDeviceROI.cpp)
    /** Calibrated coordinates are in use: the switch is on and a map exists. */
    bool _IsCalibActive() const { return m_bCalibROI != 0 && m_pIMapData != nullptr; }
    bool _IsCModeActive() const { return m_bBinMode != 0 && m_sCapability.Has(16); }
    /** The Q matrix of the sensor's current mode (the C-mode one while C mode is active). */
    int _ReadModeQMatrix(double* pQ);
    int _SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right, unsigned char byFormat);
    int _CalcRGBROI(const SQsDxROIRect& left, const SQsDxROIRect& right, SQsDxROIRect& out);
    int _CalcRGBCalibROI(const SQsDxROIRect& left, const SQsDxROIRect& right, SQsDxROIRect& out);
    int _CalibRGBROI2OriROI(const SQsDxROIRect& in, SQsDxROIRect& out);
    int _CommonFunctionROI(uint32_t nSub, const SQsDxROIRect* pROIs, unsigned int nCount, SQsDxROIRect& out);
    void _CreateCalibMap();
    bool _ReadStereoMapFromLocalFile(const char* pszPath, unsigned char* pLeft, unsigned int nLeftSize,
                                     unsigned char* pRight, unsigned int nRightSize);
    bool _WriteStereoMapToLocalFile(const char* pszPath, const unsigned char* pLeft, unsigned int nLeftSize,
                                    const unsigned char* pRight, unsigned int nRightSize);
    /** App-data items 14 to 16 into the result RT; the first failing status. */
    int _LoadResultRT(double* pRT);
    /** A matrix split over consecutive app-data items (at most six doubles each); stops at the first failure. */
    int _WriteAppDoubles(int nFirstItem, const unsigned int* pCounts, int nItems, const double* pValues);
    int _ReadAppDoubles(int nFirstItem, const unsigned int* pCounts, int nItems, double* pValues);
    int _ReadU32(unsigned int nAddress, uint32_t& nValue);
    int _WriteU32(unsigned int nAddress, uint32_t nValue);
    int _ReadAppParam(int nItem, void* pData, unsigned int nLength);
    // cover (QsXilinxTessilDeviceCover.cpp)
    /** Register reads and writes that answer -79988 on a closed device. */
    int _ReadUnsigned(unsigned int nAddress, unsigned int& nValue);
    int _WriteUnsigned(unsigned int nAddress, unsigned int nValue);
    int _WriteAppParam(int nItem, const void* pData, unsigned int nLength);
    /** The linear actuator: the swing service's cover side when the board supports it, else null. */
    IQsSwingMotorCoverInterface* _QueryActuator();
    /** The swing service's cover side whether or not the board supports it (null without one). */
    IQsSwingMotorCoverInterface* _QueryCoverSide();
    int _SetServoData(const SQsDxServoData& data);
    /** Sets one field of the host servo record, then writes the whole record. */
    int _SetServoField(uint32_t SQsDxServoData::*pField, unsigned int nValue);
    /** A field of the host servo record; 0. */
    static int _GetServoField(uint32_t nField, unsigned int& nOut)
    {
        nOut = nField;
        return 0;
    }
    /** CoverCamera's linear-actuator branch. */
    int _CoverByActuator(IQsSwingMotorCoverInterface* pCover, unsigned char byClose);
    int _GetServoData(SQsDxServoData* pData);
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

    // upload (QsXilinxTessilDeviceUpdate.cpp)
    int _UploadFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion, IQsFile* pFile,
                    IQsProgressNotify* pNotify);
    int _SendProgramMsg(const void* pBody, unsigned int nLength);

    // receive (QsXilinxTessilDeviceReceive.cpp)
    uint32_t _ParseFrameId(IQsMemBlock* pBlock);
    /** Queues a reference to pBlock for the process worker (lost, counted and logged, when the queue is
     *  full); bWaitForRoom: a full queue is first waited for as _WaitForPushRoom does. */
    void _QueuePush(int nType, IQsMemBlock* pBlock, const char* pszLoseText, bool bWaitForRoom = false);
    void _OnTypedPush(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock, uint32_t nType);
    void _OnSwingTimeOut(const SQsEthernetProtocolData& data);
    void _OnTransFile(const SQsEthernetProtocolData& data);
    void _OnStatistics(const SQsEthernetProtocolData& data);
    /** The test-data notify of the test factory, asked for at each use, with a reference. */
    IQsTestDataNotify* _QueryTestDataNotify();
    void _OnDebugText(IQsMemBlock* pBlock);
    /** Message 209 for one range, sent without waiting: its reply comes back as an outcome with nTag. */
    int _GetLaserDataFromFrameId(const SQsXilinxGetLaserData& range, uint32_t nTag);
    /** A 209 reply: the frames it lists are lost (scan nScan). */
    void _OnLaserDataReply(IQsMemBlock* pReply, uint32_t nScan);
    /** A 209 that failed: tried again, or given up after its last try (true). */
    bool _OnLaserDataFailed(CQsLaserReRequests& requests, CQsLaserReRequests::SQsEntry entry, int nStatus);
    /** Handles (and releases) the outcomes; true when frames were given up. */
    bool _OnLaserDataOutcomes(CQsLaserReRequests& requests, std::vector<SQsRequestOutcome>& vecOutcomes);
    /** Sends the waiting ranges while the channel has slots. */
    void _SendLaserDataRequests(CQsLaserReRequests& requests, CQsLaserReRequestGate& gate, double dNowMs);
    unsigned int _OnRequestLoop(void* pUser, IQsEvent* pStop);
    bool _IsOrderingActive();

    // logistics pairing and blocks (QsXilinxTessilDeviceLogistics.cpp)
    bool _IsLogisticsPairing() const { return m_nProjectType == 2 && m_nCaptureMode == 22; }
    /** Process worker: takes and handles what is queued while pairing is on. */
    void _RunLogisticsPairing();
    /** Process worker: drops the pending frame, the held pushes and the code results. */
    void _ResetLogisticsPairing();
    /** Push types 2, 3 and 4 when pairing is off. */
    void _HandleLogisticsPush(const SQsXilinxPushDataEle& ele);
    int _CreateLogisticsDataBlock(IQsMemBlock* pBlock, IQsDataBlock** ppOut);

    // process (QsXilinxTessilDeviceProcess.cpp)
    unsigned int _OnProcessLoop(void* pUser, IQsEvent* pStop);
    void _HandleElement(const SQsXilinxPushDataEle& ele);
    int _CreateCustomResultBlock(int nKind, IQsMemBlock* pBlock, bool bRotate, bool bMapROI, bool bSingleShotBin,
                                 IQsTessilResultBlock** ppOut, bool bSingleShot);
    /**
     * The left (0) or right (1) sensor image of a result buffer: its header at
     * nHeaderPos, its pixels at nS + nImageOffset; the header's frame index and
     * time stamp go to nRawFrame and nRawTime. 0, -79926 or -79927.
     */
    int _CreateSensorImage(int nSide, const unsigned char* pBase, size_t nLen, size_t nHeaderPos, size_t nS,
                           uint32_t nImageOffset, IQsMemBlock* pBlock, uint32_t& nRawFrame, uint32_t& nRawTime,
                           IQsSurface** ppOut);
    // infrared-mark blocks (QsXilinxTessilDeviceMarks.cpp)
    /** A mark block of a type-5 push or a mode-18 single shot (type word first): 0, or -1 / an image status. */
    int _CreateInfraredMarkBlock(IQsMemBlock* pBlock, bool bRotate, bool bMapROI, IQsDataBlock** ppOut);
    /** Push types 5 and 10005: a mark block to the data callback; false for other types. */
    bool _HandleMarkElement(const SQsXilinxPushDataEle& ele);
    void _OnNormalModeOutputData(IQsTessilResultBlock* pResult);
    void _Output(IQsDataBlock* pBlock);
    /** Receive thread: waits a little for room in a full push queue (see the definition). */
    void _WaitForPushRoom(bool bOncePerOverrun);
    /** Counts (and logs, the first and every 1,000th) blocks lost from the push queue. */
    void _CountPushDrops(uint64_t nCount, const char* pszLoseText);
    /** The command channel waits for a reply (a command, a heartbeat or a re-request). */
    bool _IsReplyAwaited();
    /** False, counted and logged, for a streamed profile above the profile capacity. */
    bool _IsWithinCapacity(IQsTessilResultBlock* pResult);
    bool _IsEnableRGBCamera();
    /** The colour image of colour data D (a colour block after its type word). */
    int _CreateSurface(const unsigned char* pData, uint32_t nLength, IQsMemBlock* pBlock, IQsSurface** ppOut,
                       uint32_t* pnFrameIndex);
    int _OnOutputCenterImage(IQsMemBlock* pBlock, IQsSurface** ppOut, uint32_t* pnFrameIndex);
    int _CreateCenterImageBlock(IQsSurface* pCenter, uint32_t nFrameIndex, IQsTessilResultBlock** ppOut);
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
    /** Writes a one-byte app-data switch; the host copy changes only on success. */
    int _WriteAppSwitch(int nItem, unsigned char byOn, unsigned char& byCopy);
    void _GetCurTrackingScanPara(SQsTrackingScanPara& para);
    /** Loads the stored settings (app-data item 55) at open; they are valid when they pass the check. */
    int _ReadTrackingScanPara(SQsTrackingScanPara& para);
    void _ApplyTrackingScanPara(SQsTrackingScanPara& para, bool bEntering);

    // register settings (QsXilinxTessilDeviceSettings.cpp)
    /** 0, -79988 before open, or -80000 when the gate is closed. */
    int _CheckSetting(int nGate);
    int _WriteBytes(unsigned int nAddress, const void* pData, unsigned int nLength);
    int _ReadBytes(unsigned int nAddress, void* pData, unsigned int nLength);
    template <int nEnc, class T> int _WriteSetting(int nGate, unsigned int nAddress, const T& tValue)
    {
        const int nCheck = _CheckSetting(nGate);
        if (nCheck != 0) return nCheck;
        if constexpr (nEnc == QS_ENC_WORD) {
            const uint32_t nWord = static_cast<uint32_t>(tValue);
            return _WriteBytes(nAddress, &nWord, 4);
        } else {
            return _WriteBytes(nAddress, &tValue, sizeof(T));
        }
    }
    template <class T> int _ReadSetting(int nGate, unsigned int nAddress, T& tValue)
    {
        const int nCheck = _CheckSetting(nGate);
        if (nCheck != 0) return nCheck;
        T tRead{};
        const int nRet = _ReadBytes(nAddress, &tRead, sizeof(T));
        if (nRet == 0) tValue = tRead;
        return nRet;
    }
    int _ReadFlag(int nGate, unsigned int nAddress, unsigned char& byOn);
    template <class TResult, class TSource, int nMap> TResult _ReadStatus(unsigned int nAddress, int* pnStatus)
    {
        TSource tRead{};
        int nRet = _CheckSetting(QS_GATE_NONE);
        if (nRet == 0) nRet = _ReadBytes(nAddress, &tRead, sizeof(TSource));
        if (pnStatus != nullptr) *pnStatus = nRet;
        if (nRet != 0) tRead = TSource{};
        if constexpr (nMap == QS_MAP_NONZERO) {
            return tRead != 0;
        } else if constexpr (nMap == QS_MAP_LOW16) {
            return static_cast<TResult>(tRead & 0xFFFFu);
        } else if constexpr (nMap == QS_MAP_LOW8) {
            return static_cast<TResult>(tRead & 0xFFu);
        } else {
            return static_cast<TResult>(tRead);
        }
    }
    // trigger interface (QsXilinxTessilDeviceTrigger.cpp): -79988 without a command channel
    int _WriteTriggerU32(unsigned int nAddress, uint32_t nValue);
    int _ReadTriggerU32(unsigned int nAddress, unsigned int& nValue);
    /** The register value (0 after a failure); the read status through pnStatus when it is set. */
    uint32_t _ReadTriggerStatus(unsigned int nAddress, int* pnStatus);
    // network settings (QsXilinxTessilDeviceEthConfig.cpp)
    int _QueryIPConfig(unsigned char* pReply16);
    // images and colour image processing (QsXilinxTessilDeviceImage.cpp)
    void _UpdateLRPixelFormat();
    /** Keeps a copy of a sensor image's raw bytes in the left (0) or right (1) cache. */
    void _CopyImageCache(int nSide, const SQsDxImageData& image);
    static void _ReleaseImageCacheData(SQsDxImageData* pImage, unsigned int* pnCapacity);
    /**
     * Automatic exposure, white balance, colour correction and beautify of a colour sensor
     * image, after its turn into BGR.
     */
    void _ProcessSensorImage(IQsSurface** ppSurface);
    /**
     * One step of the host's automatic exposure: an image mean below 98 % of the target
     * raises the sensor's exposure by the step, one above 102 % lowers it.
     */
    void _AutoExposeStep(const SQsDxImageData& image);
    /** The host processing of a colour image that leaves a colour block (conversion, rotation, ISP). */
    void _ProcessColorImage(IQsSurface** ppSurface);
    /**
     * A surface over a sensor image record (a view on pBlock; a 16-bit image
     * becomes an 8-bit one of its own, each pixel shifted right by the align
     * position): 0, -79926 when it cannot be made, -79950 without memory.
     */
    int _CreateImageSurface(const SQsDxImageData& image, IQsMemBlock* pBlock, IQsSurface** ppOut);
    /**
     * Rotation (when bRotate) of the left and right images of one frame, then, with both
     * present, their mapping onto the calibration ROIs (bMapROI, a map and the save-raw-data
     * switch off) or else their scaling.
     */
    void _TransformSensorImages(bool bRotate, bool bMapROI, IQsSurface* arrSurface[2]);
    /**
     * A sensor image filled out to nWidth x nHeight at its own position and rectified
     * through the calibration map pMap (index 1 left, 0 right) onto the calibrated rectangle
     * target; true with the new surface in *ppOut (one reference).
     */
    bool _MapSensorImage(IQsMapData* pMap, int nMapIndex, IQsSurface* pImage, int nWidth, int nHeight,
                         const SQsXilROIRect& target, IQsSurface** ppOut);
    /** Replaces the calibration map (the old one released); callers hold m_mutexDevice. */
    void _SwapMapData(IQsMapData* pMap);
    /** The calibration map with a reference (null when none), for users outside the device lock. */
    IQsMapData* _QueryMapDataRef();
    /** Replaces *ppSurface by pNew (when made), releasing the old one. */
    static void _TakeSurface(IQsSurface** ppSurface, IQsSurface* pNew);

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
    bool m_bPushOverrun = false; ///< receive thread: no room wait until the overrun is over (see _WaitForPushRoom)
    CQsMultiThreadQueue<IQsSurface*> m_queueColorSurface;
    IQsEvent* m_pIdleEvent = nullptr;
    IQsEvent* m_pFinishedEvent = nullptr;
    std::atomic<int> m_eWorkStatus{QS_XILINX_DEV_IDLE};
    uint32_t m_nProjectType = 0;
    int m_nCaptureMode = -1;
    SQsLogisticsPairState m_logistics; ///< process worker only (see _RunLogisticsPairing)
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
    unsigned int m_nEmulationSavedTriggerMode = 1; ///< the trigger mode before emulation was switched on
    unsigned char m_bCompress = 1;
    unsigned char m_bColorData = 0;
    unsigned char m_bSwingDebug = 0;
    unsigned char m_bAutoCoverControl = 0;
    unsigned char m_bNeedNotifyAutoStop = 0;
    unsigned char m_bTimeStampSupported = 0;
    unsigned char m_bTimeStampOn = 0;
    unsigned char m_bFeatureSupported = 0;
    SQsFeatureData m_sFeatureData{};         ///< camera-feature record, read at open
    EQsDxImageType m_arrSensorImageType[2] = {static_cast<EQsDxImageType>(7), static_cast<EQsDxImageType>(7)};
    unsigned char m_bOnlyRawImage = 0;        ///< only raw images in image mode
    unsigned char m_bLogisticsFloat = 0;      ///< logistics results as floats
    unsigned char m_bLowExpSupported = 0;     ///< host copies of the camera image settings, loaded at open
    unsigned char m_bLowExpOn = 0;
    unsigned char m_bMulRateSupported = 0;
    unsigned char m_bMulRateHDR = 0;
    uint32_t m_nSideCaptureExpose = 0;
    uint32_t m_nLRRGBExpose = 5000;
    double m_arrWorkRange[2] = {0.0, 0.0};    ///< minimum and maximum work range, app-data item 41
    SQsEnvLevel m_sEnvLevel{-1, 0};           ///< app-data item 38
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
    // calibration map, colour points and resolutions
    IQsMapData* m_pIMapData = nullptr; ///< replaced under m_mutexDevice and m_mutexMapData
    std::mutex m_mutexMapData;         ///< the map pointer against the process worker's reference
    unsigned char m_bLocalMapLoad = 0;
    unsigned char m_bCalcRGB2D = 0;
    CQsXilinxPointConvertor* m_pPointConvertor = nullptr;
    SQsVideoResolution m_sCalibResolution;
    float m_fResolutionScaleX = 1.0f;
    float m_fResolutionScaleY = 1.0f;
    SQsDxServoData m_sServoData;
    unsigned char m_bActuatorCovered = 1;     ///< last cover state commanded through the linear actuator
    unsigned char m_bServoInstalled = 0;      ///< app parameter 43, loaded at open
    unsigned char m_bServoInstalledKnown = 0; ///< parameter 43 could be read at open
    SQsAutoCoverControlParam m_sAutoCoverParam{500, 2000, 10};
    std::vector<SQsSystemProjectInfo> m_vecProgramList;
    std::mutex m_mutexMaintenance; ///< the lazily made maintenance services
    IQsInnerFileSystemOpera* m_pFileSystem = nullptr;
    IQsDeviceSensorInterface* m_pSensorInterface = nullptr;
    IQsOrdaneProductInterface* m_pProduct = nullptr;
    unsigned char m_bTrigDelaySupported = 0; ///< the trigger delay register answered at open

    // images and colour image processing
    std::atomic<int> m_nLeftImageType{7};  ///< EQsDxImageType of left images (7: monochrome sensor)
    std::atomic<int> m_nRightImageType{7};
    IQsSurface* m_pLastColorSurface = nullptr; ///< guarded by m_mutexSurfaces
    std::atomic<uint32_t> m_nImageBitDepth{8};
    std::atomic<uint32_t> m_nImageConvertAlignPos{0};
    std::atomic<unsigned char> m_bRotateRGBImage{1};
    std::atomic<int> m_eRGBRotateType{-1};
    bool m_bRGBRotateTypeSupported = false;
    SQsDxRGBHDRProcessPara m_sHDRPara; ///< process worker (and the capture start, before it delivers)
    std::mutex m_mutexImageCache;      ///< the two caches: the process worker writes, callers save them
    SQsDxImageData m_arrImageCache[2] = {};
    unsigned int m_arrImageCacheCapacity[2] = {0, 0};
    std::atomic<unsigned char> m_bISPAWB{1};
    std::atomic<unsigned char> m_bISPCCM{1};
    std::atomic<unsigned char> m_bISPBeautify{0};
    unsigned char m_bAWBAuto = 1;              ///< white balance gains from each image (grey world)
    float m_arrAWBGains[3] = {1.0f, 1.0f, 1.0f}; ///< process worker
    SQsISPBeautifyParam m_sBeautifyParam{30, 50, 0, 1, 0};
    std::atomic<unsigned char> m_bImageAutoExpose{0}; ///< the host's automatic exposure of sensor images
    double m_dAutoExposeTarget = 128.0;                ///< image mean it aims at
    double m_dAutoExposeStep = 0.05;                   ///< relative exposure change per image

    // ordering (receive thread) and re-request (request worker)
    CQsMultiThreadQueue<SQsXilinxGetLaserData> m_queueRequest;
    CQsLaserFrameOrder m_order;
    /** The cache bound the next scan takes (the running scan keeps its own). */
    std::atomic<uint64_t> m_nFrameCacheBytes{CQsLaserFrameOrder::s_nDefaultCacheBytes};
    std::atomic<uint64_t> m_nPushDropCount{0};
    std::atomic<uint64_t> m_nOverCapacityDropCount{0};
};

/** The free factory of the device enumerator. */
bool QsCreateXilinxTessilDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                IQsRandomMemBlockPool* pBlockPool, IQsEyeDevice** ppDevice);
