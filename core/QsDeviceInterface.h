// The chain of device interfaces and the device type values.
#pragma once

#include "core/QsObjectModel.h"

#include "QsDxSDK.h"

/** Device types as the whole library uses them. */
enum EQsDeviceType
{
    QS_DEVICE_NONE = 0,      ///< gets no handle
    QS_DEVICE_BIVANE = 1,    ///< binocular device of the device plug-in
    QS_DEVICE_TESSIL = 2,    ///< laser-eye family of the plug-ins
    QS_DEVICE_CAMERA = 3,    ///< further camera family of the plug-ins
    QS_DEVICE_ORDANE = 4,    ///< the laser sensor of this library
    QS_DEVICE_ORDANE_EX = 5, ///< accepted beside 4 for resolutions and images
};

/** Width and height of an image, in pixels. */
struct SQsVideoResolution
{
    int nWidth = 0;
    int nHeight = 0;
};

/**
 * What IQsDevice::Open reads (during the call only) for every device but the
 * binocular one, which gets the same layout from the application.
 */
struct SQsDeviceInstallParam
{
    int nWidth = 0;          ///< working width from the resolution table
    int nHeight = 0;         ///< working height
    unsigned int nAppWord = 0; ///< first integer of the caller's QsDx_Init record
    int nMode = 2;
    unsigned char byFlag = 1;
};

/** Capture modes of a laser sensor; 1 and 2 need its colour camera. */
enum EQsCaptureMode
{
    QS_CAPTURE_MODE_LASER = 0,
    QS_CAPTURE_MODE_1 = 1,
    QS_CAPTURE_MODE_2 = 2,
};

class IQsDevice;
class IQsRGBCamera;
class IQsDeviceDebugInterface;
class IQsTessilResultBlock;
class IQsSwingMotorDevice;
class IQsHardwareLaserAlgo;
class IQsHardwareLaserLight;
class IQsHardwareStrobeLaser;
class IQsHardwareStatusInfo;
class IQsDeviceCalibDataOpera;
class IQsDeviceAppDataStore;
class IQsInnerFileSystemOpera;
class IQsDeviceSensorInterface;
class IQsOrdaneProductInterface;
class IQsFile;

/**
 * Receiver of a laser sensor's pushed result blocks (the capture objects).
 * Not reference-counted. The device calls OnOutputResultBlock on its process
 * worker and keeps its own reference to the block for the call only, so the
 * receiver takes a reference for anything it keeps.
 */
class IQsEyeDeviceDataCallBack
{
public:
    virtual ~IQsEyeDeviceDataCallBack() = default;
    virtual void OnOutputSurface(IQsSurface* pLeft, IQsSurface* pRight, const SQsOutputFrameProps& props)
    {
        (void)pLeft; (void)pRight; (void)props;
    }
    virtual void OnOutputResultBlock(IQsDataBlock* pBlock) = 0;
};

/**
 * A device's status receiver. The device keeps one (SetNotify, with a
 * reference) and calls it from its own threads.
 */
class IQsDeviceNotify : public IQsUnknown
{
public:
    /** Kinds of OnNotifyData. */
    enum EQsDeviceNotify
    {
        QS_NOTIFY_CHIP_INFO = 1,  ///< chip information
        QS_NOTIFY_DATA_100 = 2,   ///< sensor data of push type 100
        QS_NOTIFY_FILE = 3,       ///< a file received from the sensor
        QS_NOTIFY_PUSH_10006 = 4, ///< push type 10006
    };

    virtual void OnChangeStatus(IQsDevice* pDevice, EQsDeviceWorkStatus eStatus) = 0;
    /** pData stays the device's; a receiver copies what it keeps. */
    virtual void OnNotifyData(EQsDeviceNotify eKind, unsigned char* pData, unsigned int nSize) = 0;
};

/**
 * Generic device operations. The defaults answer "not supported" so that a
 * device family implements what it has; the device object overrides them all.
 */
class IQsDevice : public IQsUnknown
{
public:
    virtual int GetDeviceType() = 0;
    /**
     * The device's own record: SQsDxEyeDeviceInfoEx (1,084 bytes) for types 2 to
     * 5, SQsDxBivaneDeviceInfoEx (736 bytes) for type 1; null when it has none.
     */
    virtual const void* GetDeviceInfo() { return nullptr; }
    /** pRecord: SQsDeviceInstallParam, read during the call only. 0 or a negative status. */
    virtual int Open(void* pRecord) { (void)pRecord; return -80000; }
    virtual void Close() {}
    virtual bool IsOpen() { return false; }
    /** Stops the device's workers and drops its data callback (before Close). */
    virtual void Uninstall() {}
    /** Keeps pNotify with a reference (null removes the one held). */
    virtual void SetNotify(IQsDeviceNotify* pNotify) { (void)pNotify; }
    /** Keeps the listener without a reference. */
    virtual void RegisterListener(IQsDeviceListener* pListener) { (void)pListener; }
    /** The working resolution. */
    virtual int GetResolution(SQsVideoResolution& res) { (void)res; return -80000; }

    /** Data areas of ReadData and WriteData. */
    enum EQsOpDataType
    {
        QS_OP_DATA_1 = 1, ///< area 0x400A9C00, the caller's length
        QS_OP_DATA_2 = 2, ///< area 0x40000800, always 1024 bytes
        QS_OP_DATA_3 = 3, ///< area 0x48001000, the caller's length
    };
    /** Capability flags of the device (0x01, 0x21 with extras per project type). */
    virtual unsigned int GetDeviceCap() { return 0; }
    /** The device's recursive lock, for sequences of calls. */
    virtual void LockDevice() {}
    virtual void UnLockDevice() {}
    virtual int ReadData(EQsOpDataType eType, unsigned char* pData, unsigned int nLength, unsigned int* pnSize)
    {
        (void)eType; (void)pData; (void)nLength; (void)pnSize;
        return -80000;
    }
    virtual int WriteData(EQsOpDataType eType, const unsigned char* pData, unsigned int nLength)
    {
        (void)eType; (void)pData; (void)nLength;
        return -80000;
    }
    virtual int ReadCustomData(unsigned int nOffset, unsigned char* pData, unsigned int nLength)
    {
        (void)nOffset; (void)pData; (void)nLength;
        return -80000;
    }
    virtual int WriteCustomData(unsigned int nOffset, const unsigned char* pData, unsigned int nLength)
    {
        (void)nOffset; (void)pData; (void)nLength;
        return -80000;
    }
    /** The device's algorithm data range (first, size). */
    virtual void QueryAlgoDataRange(unsigned int& nFirst, unsigned int& nSize) { nFirst = 0; nSize = 0; }
};

/** Camera operations. */
class IQsEyeDevice : public IQsDevice
{
public:
    /** Fills the device's slots of the version record. */
    virtual int GetVersion(SQsDxVersionInfo& info) { (void)info; return -80000; }
    /** One image pair; each out surface comes with a reference (either may stay null). */
    virtual int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs)
    {
        (void)ppLeft; (void)ppRight; (void)nTimeoutMs;
        return -80000;
    }
    /** The device's core object (no reference), or null for a device without one. */
    virtual void* GetCoreEye() { return nullptr; }
    /** The 4 x 4 reprojection matrix (16 doubles). */
    virtual int GetQMatrix(double* pQ) { (void)pQ; return -80000; }
    /** One heartbeat step; true while the device counts as online. */
    virtual bool CheckOnline() { return false; }
    /** Reconnects the command channel; 0 or a negative status. */
    virtual int Reconnect() { return -80000; }
    /** The detect ROI pair; 0 or an error code. */
    virtual int GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right) { (void)left; (void)right; return -80000; }
    virtual int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right)
    {
        (void)left; (void)right;
        return -80000;
    }
    virtual int GetFrameRate(unsigned short& nRate) { (void)nRate; return -80000; }
    virtual int SetFrameRate(unsigned short nRate) { (void)nRate; return -80000; }
    /** Exposure of the image sensors (the mode is not sent to a laser sensor). */
    virtual int SetExpose(EQsDxExposeMode eMode, unsigned int nValue) { (void)eMode; (void)nValue; return -80000; }
    virtual int GetExpose(EQsDxExposeMode& eMode, unsigned int& nValue) { (void)eMode; (void)nValue; return -80000; }
};

class IQsEyeDetectDevice : public IQsEyeDevice
{
};

/** Laser-line operations. */
class IQsTessilDevice : public IQsEyeDetectDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_TESSIL; }

    /** The device's part of the work after an automatic stop. */
    virtual void PostEndAutoDetect() {}
    virtual bool IsAutoDetecting() { return false; }
    /** The image-data mode in force (1 and 2 carry images). */
    virtual int GetImageDataMode() { return 0; }
    /** Reports a work status through the notify object (nothing without one). */
    virtual void OnNotify(EQsDeviceWorkStatus eStatus) { (void)eStatus; }
    /** The colour-camera service with a reference; false when the device has none. */
    virtual bool QueryRGBCamera(IQsRGBCamera** ppCamera) { (void)ppCamera; return false; }
    /** One frame as a laser result block with a reference for the caller. */
    virtual int Detect(IQsTessilResultBlock** ppBlock) { (void)ppBlock; return -80000; }
    /** Waits for the previous wind-down and restores the work mode. */
    virtual int PreAutoDetect() { return -80000; }
    /**
     * Starts the stream; blocks reach pCallBack on the device's process worker.
     * With ppSignal set the device hands out a new stop signal with a reference.
     * A start while the stream runs returns 0 and changes nothing.
     */
    virtual int BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal)
    {
        (void)nMode; (void)pCallBack; (void)ppSignal;
        return -80000;
    }
    /** Blocks come only through the data callback: 0 and nothing delivered. */
    virtual int GetAutoDetectBlock(IQsTessilResultBlock** ppBlock, unsigned int nTimeoutMs)
    {
        (void)ppBlock; (void)nTimeoutMs;
        return 0;
    }
    /**
     * Stops the stream after the block in hand was delivered. Called from the
     * device's own process worker (inside a result callback) it returns -79971.
     */
    virtual int EndGetAutoDetect() { return -80000; }
    virtual void EnableCallBackMode(bool bEnable) { (void)bEnable; }
    virtual bool IsCallBackMode() { return true; }
    /** The swing-motor service with a reference; false when the device has none. */
    virtual bool QuerySwingDevice(IQsSwingMotorDevice** ppSwing) { (void)ppSwing; return false; }
    virtual bool QueryHardwareLaserAlgo(IQsHardwareLaserAlgo** ppAlgo) { (void)ppAlgo; return false; }
    /**
     * True when called on one of the device's own workers (a result callback
     * runs on the process worker): a stop or close from there must refuse with
     * -79971 instead of waiting for that worker.
     */
    virtual bool IsOnDeviceWorker() { return false; }
    /** The laser threshold. */
    virtual int SetLaserParam(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetLaserParam(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual int SetDetectInterval(int nInterval) { (void)nInterval; return -80000; }
    virtual int GetDetectInterval() { return -80000; }
    /** Images sent with the results; setting stores the switch. */
    virtual int EnableTransPicMode(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableTransPicMode() { return 0; }
    /** The automatic rotate-angle switch (swing motor to its start position at a start). */
    virtual int EnableAutoRotateAngle(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableAutoRoateAngle() { return 0; }
    /** Gain of image sensor 1 (left) or 2 (right); -80000 for another sensor. */
    virtual int SetCameraGain(unsigned int nSensor, unsigned short nGain) { (void)nSensor; (void)nGain; return -80000; }
    virtual int GetCameraGain(unsigned int nSensor, unsigned short& nGain)
    {
        (void)nSensor; (void)nGain;
        return -80000;
    }
};

/** The full laser sensor. */
class IQsOrdaneDevice : public IQsTessilDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_ORDANE; }

    /** The sensor's full resolution (the working one may be scaled). */
    virtual void GetOriResolution(SQsVideoResolution& res) { (void)res; }
    virtual bool IsOnline() { return false; }
    /** Periodic check work, called by the application's system worker every cycle. */
    virtual void OnCheckTask() {}
    /** Mark, kept for the application, that an automatic stop must be reported (status 10). */
    virtual void SetNeedNotifyAutoStop(unsigned char byNeed) { (void)byNeed; }
    virtual bool IsNeedNotifyAutoStop() { return false; }
    /** The debug service with a reference; false when the device has none. */
    virtual bool QueryDebugInterface(IQsDeviceDebugInterface** ppDebug) { (void)ppDebug; return false; }
    virtual int GetCaptureMode(EQsCaptureMode& eMode) { eMode = QS_CAPTURE_MODE_LASER; return 0; }
    /** Closes (non-zero) or opens (0) the dust cover; blocks for the whole move. */
    virtual int CoverCamera(unsigned char byClose) { (void)byClose; return -80000; }
    virtual bool IsEnableAutoCoverControl() { return false; }
    virtual int GetAutoCoverControlParam(SQsAutoCoverControlParam& param) { (void)param; return -80000; }
    using IQsTessilDevice::Detect;
    /** Project type of the sensor (register 0x700000). */
    virtual unsigned int GetProjectType() { return 0; }
    /** One frame as a data block (an infrared-mark block for mode 18) with a reference. */
    virtual int Detect(unsigned int nMode, IQsDataBlock** ppBlock) { (void)nMode; (void)ppBlock; return -80000; }
    virtual bool QueryHardwareStatusInfo(IQsHardwareStatusInfo** ppInfo) { (void)ppInfo; return false; }
    virtual bool QueryCalibDataOpera(IQsDeviceCalibDataOpera** ppOpera) { (void)ppOpera; return false; }
    virtual bool QueryHardwareLaserLight(IQsHardwareLaserLight** ppLight) { (void)ppLight; return false; }
    virtual bool QueryHardwareStrobeLaser(IQsHardwareStrobeLaser** ppStrobe) { (void)ppStrobe; return false; }
    /** The app-data store with a reference: 0, or -1 (null stored) when absent. */
    virtual int QueryAppDataStore(IQsDeviceAppDataStore** ppStore)
    {
        if (ppStore != nullptr) *ppStore = nullptr;
        return -1;
    }
    /** The application-data window of the sensor (address - 0x40000000, chunked transfer). */
    virtual int WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength)
    {
        (void)nAddress; (void)pData; (void)nLength;
        return -80000;
    }
    virtual int ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength)
    {
        (void)nAddress; (void)pData; (void)nLength;
        return -80000;
    }
    /** The capability word read afresh (0 when unreadable). */
    virtual unsigned int QueryCurCapFlag() { return 0; }
    /** Waits for the wind-down of an automatic detection (swing motor only). */
    virtual void WaitAutoDetectFinish() {}
    virtual void EnableConvertEncodeNoToTimeStamp(unsigned char byOn) { (void)byOn; }
    /** The calibration ROI pair (no device access). */
    virtual int GetCalibROI(SQsDxROIRect& left, SQsDxROIRect& right) { (void)left; (void)right; return -80000; }
    /** The sensor ROI pair the hardware applies (no device access). */
    virtual int QueryRealROI(SQsDxROIRect& left, SQsDxROIRect& right) { (void)left; (void)right; return -80000; }
    /** Re-applies the stored calibration pair in calibrated mode; 0 otherwise. */
    virtual int UpdateROI() { return -80000; }
    /** Parameter types of QueryParamRange: 1 the frame rate. */
    enum EQsDeviceParamType
    {
        QS_PARAM_FRAME_RATE = 1,
    };
    virtual int QueryParamRange(EQsDeviceParamType eType, unsigned int& nLow, unsigned int& nHigh)
    {
        (void)eType; (void)nLow; (void)nHigh;
        return -80000;
    }
    /** 0 speed (time stamps), 1 encoder. */
    virtual int SetSpeedMode(unsigned int nMode) { (void)nMode; return -80000; }
    virtual int GetSpeedMode(unsigned int& nMode) { (void)nMode; return -80000; }
    virtual int SetSpeedCoe(float fCoe) { (void)fCoe; return -80000; }
    virtual int GetSpeedCoe(float& fCoe) { (void)fCoe; return -80000; }

    // ---- acquisition, output and tracking-scan settings (defaults: not offered) ----
    /** The measured frame rate (register); the status through pnStatus. */
    virtual unsigned int GetRunningFPS(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    virtual unsigned int QuerySupportMinROIWidth() { return 0; }
    virtual int ConfigSideCaptureExpose(EQsDxExposeMode eMode, unsigned int nValue)
    {
        (void)eMode; (void)nValue;
        return -80000;
    }
    virtual int GetSideCaptureExpose(EQsDxExposeMode& eMode, unsigned int& nValue)
    {
        (void)eMode; (void)nValue;
        return -80000;
    }
    virtual int IsSupportSideCapture(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableSideCapture(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableSideCapture(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SetCaptureMode(EQsCaptureMode eMode) { (void)eMode; return -80000; }
    virtual bool IsSupportCaptureMode() { return false; }
    virtual int EnableCompress(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableCompress(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SetTrackingScanPara(SQsTrackingScanPara* pPara, unsigned int nOutputFrameRate)
    {
        (void)pPara; (void)nOutputFrameRate;
        return -80000;
    }
    virtual int GetTrackingScanPara(SQsTrackingScanPara* pPara) { (void)pPara; return -80000; }
    virtual int SetToTrackingScanMode(SQsTrackingScanPara* pPara) { (void)pPara; return -80000; }
    virtual int RestoreToNonTrackingScanMode(SQsTrackingScanPara* pPara) { (void)pPara; return -80000; }
    /** The host tracking-scan switch (laser-line down-sampling of the process worker); 0. */
    virtual int EnableTrackingScan(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsEnableTrackingScan() { return false; }
    virtual int IsSupportLowExp(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableLowExp(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableLowExp(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableISPAWB(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableISPAWB(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableISPCCM(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableISPCCM(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableISPBeautify(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableISPBeautify(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int IsSupportTimeStamp(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableTimeStamp(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableTimeStamp(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int GetTimeStamp(unsigned long long& nTime) { (void)nTime; return -80000; }
    virtual int FindSwingMotor(unsigned char& byFound) { (void)byFound; return -80000; }
    virtual bool IsSupportStaticPanelCalib() { return false; }
    virtual int SetAntiReflectGainType(int nType) { (void)nType; return -80000; }
    virtual int GetAntiReflectGainType(int& nType) { (void)nType; return -80000; }
    /** Colour merged into the laser points (host switch). */
    virtual int EnableColorData(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsEnableColorData() { return false; }
    virtual int GetLRSensorType(int& nType) { (void)nType; return -80000; }
    virtual int GetRGBOutputChannel(int& nChannel) { (void)nChannel; return -80000; }
    virtual int SetRGBOutputChannel(int nChannel) { (void)nChannel; return -80000; }
    virtual int GetLRRGBExpose(unsigned int& nExpose) { (void)nExpose; return -80000; }
    virtual int GetMaxWorkRange(double& dMin, double& dMax) { (void)dMin; (void)dMax; return -80000; }
    virtual int ConfigDetectEnvLevel(int nType, unsigned int nLevel) { (void)nType; (void)nLevel; return -80000; }
    virtual int GetConfigDetectEnvLevel(SQsEnvLevel& level) { (void)level; return -80000; }
    virtual int GetDetectEnvLevelRange(int nType, SQsDxRange& range) { (void)nType; (void)range; return -80000; }
    /** The column offsets (left, right) that the sensor's ROI trace table gives for a swing angle (degrees). */
    virtual int GetOffsetFromAngle(float fAngle, unsigned int* pPair) { (void)fAngle; (void)pPair; return -80000; }
    /** The ROI offset angles of the left and right image sensor (both 0 when unset). */
    virtual int GetROIOffsetAngle(float& fLeft, float& fRight) { fLeft = 0.0f; fRight = 0.0f; return -80000; }

    // ---- servo, dust cover, linear actuator and swing encoder (defaults: not offered) ----
    // Pulse widths and the servo cycle are in the servo register's counts; the
    // wait time in milliseconds. Servo status 0 is the closed cover, 1 the open one.
    virtual int SetCameraServoPola(unsigned int nPola) { (void)nPola; return -80000; }
    virtual int GetCameraServoPola(unsigned int& nPola) { (void)nPola; return -80000; }
    virtual int SetCameraServoStatusPlusWidth(int nStatus, unsigned int nWidth)
    {
        (void)nStatus; (void)nWidth;
        return -80000;
    }
    virtual int GetCameraServoStatusPlusWidth(int nStatus, unsigned int& nWidth)
    {
        (void)nStatus; (void)nWidth;
        return -80000;
    }
    virtual int SetCameraServoSpeedCycle(unsigned int nCycle) { (void)nCycle; return -80000; }
    virtual int GetCameraServoSpeedCycle(unsigned int& nCycle) { (void)nCycle; return -80000; }
    virtual int SetCameraServoWaitTime(unsigned int nMs) { (void)nMs; return -80000; }
    virtual int GetCameraServoWaitTime(unsigned int& nMs) { (void)nMs; return -80000; }
    virtual int SetCameraServoMoveCount(unsigned int nCount) { (void)nCount; return -80000; }
    virtual int GetCameraServoMoveCount(unsigned int& nCount) { (void)nCount; return -80000; }
    virtual int SetServoPlusWidth(int nWidth) { (void)nWidth; return -80000; }
    virtual int SetServoDefaultPlusWidth(unsigned int nWidth) { (void)nWidth; return -80000; }
    virtual int GetServoDefaultPlusWidth(unsigned int& nWidth) { (void)nWidth; return -80000; }
    virtual int EnableIOControl(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableIOControl(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual bool IsSupportIOControl() { return false; }
    /** Debounce threshold of the cover input. */
    virtual int SetIODbdTh(unsigned int nThreshold) { (void)nThreshold; return -80000; }
    virtual int GetIODbdTh(unsigned int& nThreshold) { (void)nThreshold; return -80000; }
    virtual int IsCameraCovered(bool& bCovered) { (void)bCovered; return -80000; }
    virtual bool IsSupportCameraServo() { return false; }
    virtual bool IsSupportLinearActuator() { return false; }
    virtual int InstallServoMotor(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsInstallServoMotor() { return false; }
    /** Named cover configurations: types 0 to 2. */
    virtual int SaveDustCoverConfigType(int nType) { (void)nType; return -80000; }
    virtual int LoadDustCoverConfigType(int nType) { (void)nType; return -80000; }
    virtual int QueryDustCoverConfigType(int& nType) { (void)nType; return -80000; }
    virtual int EnableAutoCoverControl(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int SetAutoCoverControlParam(const SQsAutoCoverControlParam& param) { (void)param; return -80000; }
    virtual int SetOpenCoverRound(int nRound) { (void)nRound; return -80000; }
    virtual int GetOpenCoverRound(int& nRound) { (void)nRound; return -80000; }
    virtual int SetDustOpenAngle(int nAngle) { (void)nAngle; return -80000; }
    virtual int GetDustOpenAngle(int& nAngle) { (void)nAngle; return -80000; }
    virtual int SetCloseCoverOffset(int nOffset) { (void)nOffset; return -80000; }
    virtual int GetCloseCoverOffset(int& nOffset) { (void)nOffset; return -80000; }
    virtual int SetSupportLinearActuatorDevice(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int LinearActuatorFindZero() { return -80000; }
    virtual int LinearActuatorMFindZero() { return -80000; }
    virtual int EnableLinearActuatorCover(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableLinearActuatorCover(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int LinearActuatorSaveClosePos() { return -80000; }
    /** The swing motor's encoder count (register). */
    virtual int GetSwingEncode(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual void EnableSwingDebugMode(unsigned char byOn) { (void)byOn; }
    // ---- maintenance: bulk channels and maintenance services (defaults: not offered) ----
    /** Message 20: the bytes to the sensor's embedded Linux system. */
    virtual int SendDataToPeta(const unsigned char* pData, unsigned int nLength)
    {
        (void)pData; (void)nLength;
        return -80000;
    }
    /** Message 21 with the word byOn. */
    virtual int ActivePetaLinux(unsigned char byOn) { (void)byOn; return -80000; }
    /** Message 22: the bytes in chunks of 2 MiB between a begin and an end. */
    virtual int SendCustomTransData(const unsigned char* pData, unsigned int nLength)
    {
        (void)pData; (void)nLength;
        return -80000;
    }
    /** Message 22: the processing-system channel switch. */
    virtual int ActivePSChannel(unsigned char byOn) { (void)byOn; return -80000; }
    /** The device file system with a reference; false when the device has none. */
    virtual bool QueryFileSystemOpera(IQsInnerFileSystemOpera** ppOpera) { (void)ppOpera; return false; }
    /** The image-sensor service with a reference; false when the device has none. */
    virtual bool QuerySensorInterface(IQsDeviceSensorInterface** ppSensor) { (void)ppSensor; return false; }
    /** The product information with a reference; false when the device has none. */
    virtual bool QueryProductInterface(IQsOrdaneProductInterface** ppProduct) { (void)ppProduct; return false; }
    // ---- end maintenance ----
};

/** The binocular device of the device plug-in (made outside the library). */
class IQsBivaneDevice : public IQsDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_BIVANE; }

    virtual int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs)
    {
        (void)ppLeft; (void)ppRight; (void)nTimeoutMs;
        return -80000;
    }
    virtual int GetVersion(SQsDxVersionInfo& info) { (void)info; return -80000; }
    virtual int Reconnect() { return -80000; }
};

/** Side interfaces of the device object, reached by run-time cast. */
class IQsDeviceCalibInterface
{
public:
    virtual ~IQsDeviceCalibInterface() = default;
    /** The original 4 x 4 reprojection matrix (16 doubles). */
    virtual int QueryOriQMatrix(double* pQ) { (void)pQ; return -80000; }
    virtual void EnableCalibROI(int nOn) { (void)nOn; }
    virtual bool IsEnableCalibROI() { return false; }
    /** Whether exported callers format a ROI pair to the device's rules (false in calibrated coordinates). */
    virtual bool NeedFormatROI() { return true; }
    /** The fixed disparity; the status through pnStatus (may be null). */
    virtual int GetParallaxOffset(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
};

class IQsTriggerInterface
{
};

class IQsDeviceEthConfig
{
public:
    virtual ~IQsDeviceEthConfig() = default;
};

/** The caller's receiver of upload progress; not reference-counted, called on the caller's thread. */
class IQsProgressNotify
{
public:
    virtual ~IQsProgressNotify() = default;
    /** Progress done of total (always 100.0), in percent. */
    virtual void OnProgress(float fProgress, float fTotal) = 0;
};

/**
 * Firmware upload and program management of a laser sensor (message 202).
 * Every operation blocks on the caller's thread; the command channel
 * serialises its messages with any other request. Returns 0, a negative
 * library code or the sensor's own code unless stated.
 */
class IQsDeviceUpdateInterface
{
public:
    /** The kind of upload, sent unchanged; type 1 goes in 512-byte chunks, every other in 32768-byte chunks. */
    enum EQsXilinxUpdateType
    {
        QS_XILINX_UPDATE_0 = 0,
        QS_XILINX_UPDATE_1 = 1,
    };

    /** One program-list record as the sensor sends it (the host does not read its fields). */
    struct SQsSystemProjectInfo
    {
        unsigned char byData[64];
    };

    virtual ~IQsDeviceUpdateInterface() = default;
    /** Register 0x100040: the 16-byte user number text, written or read whole. */
    virtual int WriteUserNumber(const char* pszText) = 0;
    virtual int ReadUserNumber(char* pszText) = 0;
    /**
     * Uploads the file at pszPath: a plain file (named by pszProject and
     * pszVersion, 31 characters each at most), an image package (sent whole)
     * or an update package (its payload, still scrambled, with its key first).
     * A file that carries a package sign but whose header does not fit it is
     * refused with -89997 before anything is sent. pNotify (may be null) gets
     * the progress in percent. Codes: the file utilities' answer when the path
     * does not exist, -89981 cannot open, -89972 short read, the channel's or
     * the sensor's code when a message fails (nothing more is sent then).
     */
    virtual int UpdateFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion,
                           const char* pszPath, IQsProgressNotify* pNotify) = 0;
    /** The same from the caller's file object (its read error is returned as is). */
    virtual int UpdateFile(EQsXilinxUpdateType eType, const char* pszProject, const char* pszVersion, IQsFile* pFile,
                           IQsProgressNotify* pNotify) = 0;
    /** Sub-command 10 with both arguments (the sensor's meaning). */
    virtual int EraseEMMC(unsigned int nFirst, unsigned int nSecond) = 0;
    /** Sub-command 4. */
    virtual int SetNewPgmFlag(unsigned char byFlag) = 0;
    /** Sub-command 5: selects the program to run. */
    virtual int SetCurPgm(int nProgram) = 0;
    /** Sub-command 6: the running program's number, -1 when the request fails. */
    virtual int GetCurPgm() = 0;
    /** Sub-command 9. */
    virtual int DeleteSysPgm(int nProgram) = 0;
    /**
     * Sub-command 7: the program list (64-byte records as the sensor sends
     * them), valid until the next call or the device's destruction; null and
     * count 0 after a failure.
     */
    virtual SQsSystemProjectInfo* QueryPgmList(int& nCount) = 0;
    /** Register 0x700020: the first-stage boot loader version, -1 when the read fails. */
    virtual int QueryFSBLVersion() = 0;
};
