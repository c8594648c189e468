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
class IQsDetectFactory;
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
    /** Denoise switch of the image sensors. */
    virtual int EnableDenoise(unsigned char byOn) { (void)byOn; return -80000; }
    /** The 8-byte serial number (register 0x100004 on a laser sensor); 0 or the write's error. */
    virtual int WriteSerialNum(unsigned char* pSerial) { (void)pSerial; return -80000; }
    /** The device id text, at most 16 characters, zero-padded to 16 bytes (register 0x100030). */
    virtual int WriteDeviceID(char* pszID) { (void)pszID; return -80000; }

    // ---- trigger and network settings of the main interface ----
    /** Writes the new address (4 bytes) into the device's own record; no device traffic. */
    virtual void ChangeEtherInfo(unsigned char* pIP) { (void)pIP; }
    // ---- end trigger and network settings of the main interface ----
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
    /** Writes the sensor's image-data mode (an EQsDxEyeDataWorkMode) without changing the mode in force. */
    virtual int SwitchImageDataMode(int32_t nMode) { (void)nMode; return -80000; }
    /**
     * Keeps the automatic mode switch to nMode (an EQsDxEyeDataWorkMode);
     * pContext is the caller's handle, passed through.
     */
    virtual int EnableAutoSwitchMode(void* pContext, unsigned char byOn, int32_t nMode)
    {
        (void)pContext; (void)byOn; (void)nMode;
        return -80000;
    }
    /** A custom command (two 16-bit words and a value); the laser sensor has none. */
    virtual int SetCustomCommand(unsigned short nFirst, unsigned short nSecond, unsigned int nValue)
    {
        (void)nFirst; (void)nSecond; (void)nValue;
        return -80000;
    }
    virtual int ReadCustomCommand(unsigned short nFirst, unsigned short nSecond, unsigned int& nValue)
    {
        (void)nFirst; (void)nSecond; (void)nValue;
        return -80000;
    }
    /** The heartbeat of the link (two flags, two values); the laser sensor has none. */
    virtual int EnableHeartBeat(unsigned char byFirst, unsigned char bySecond, unsigned int nFirst, unsigned int nSecond)
    {
        (void)byFirst; (void)bySecond; (void)nFirst; (void)nSecond;
        return -80000;
    }
    /** Custom bytes for the sensor's SPI bus; the laser sensor has none. */
    virtual int WriteSPICustomData(const unsigned char* pData, unsigned int nLength)
    {
        (void)pData; (void)nLength;
        return -80000;
    }
    /** Switching the mode during a detection (devices without it ignore the call). */
    virtual void EnableSwitchModeWhenDetect(unsigned char byOn) { (void)byOn; }
    virtual unsigned char IsEnableSwitchModeWhenDetect() { return 0; }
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
    /**
     * No output reaches pCallBack any more (when it is the device's receiver),
     * also after a stop that failed; returns once no call into it runs.
     */
    virtual void DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack) { (void)pCallBack; }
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
    /** Accelerator (register 0x100028) and dynamic ROI (register 0x100020) switches. */
    virtual int EnableAccelerator(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int EnableDynamicROI(unsigned char byOn) { (void)byOn; return -80000; }
    /** The gap between devices (the laser sensor has none: -80000). */
    virtual int SetGap(unsigned short nGap) { (void)nGap; return -80000; }
    /** The low byte of the dynamic-ROI register; the status through pnStatus. */
    virtual unsigned char IsEnableDynamicROI(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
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

    // ---- trigger settings of the main interface ----
    /** Trigger mode register. */
    virtual int SetTriggerMode(unsigned int nMode) { (void)nMode; return -80000; }
    virtual int GetTriggerMode(unsigned int& nMode) { (void)nMode; return -80000; }
    /** Whether the trigger delay register answered at open; returns 0. */
    virtual int IsSupportTrigDelay(unsigned char& bySupport) { bySupport = 0; return -80000; }
    virtual int SetTrigDelay(unsigned int nDelay) { (void)nDelay; return -80000; }
    virtual int GetTrigDelay(unsigned int& nDelay) { (void)nDelay; return -80000; }
    virtual int EnableCheckTrigger(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int SetTriggerN(int nFirst, int nSecond) { (void)nFirst; (void)nSecond; return -80000; }
    /** The MAC address (6 bytes) over the command channel. */
    virtual int WriteMACAddress(unsigned char* pMAC) { (void)pMAC; return -80000; }
    // ---- end trigger settings of the main interface ----
};

namespace QsDebugUtils {
struct OtherParam;
}

/** The full laser sensor. */
class IQsOrdaneDevice : public IQsTessilDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_ORDANE; }

    /** The sensor's full resolution (the working one may be scaled). */
    virtual void GetOriResolution(SQsVideoResolution& res) { (void)res; }
    /** The map down-scaling steps per axis (a sensor without scaled maps: 1 and 1). */
    virtual void GetScaleXY(int& nX, int& nY) const
    {
        nX = 1;
        nY = 1;
    }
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
    /** The byte bound of the swing scan's ordering cache, applied when the next scan starts. */
    virtual int SetSwingFrameCacheBytes(uint64_t nBytes) { (void)nBytes; return -80000; }
    virtual int GetSwingFrameCacheBytes(uint64_t& nBytes) { (void)nBytes; return -80000; }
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
    // ---- register settings, HDR, work range, camera features, laser light, maintenance ----
    // Every row of the setting table is an operation answering "not supported" here.
#define QS_SET(Name, Type, Address, Enc, Gate) virtual int Name(Type tValue) { (void)tValue; return -80000; }
#define QS_GET(Name, Type, Address, Gate) virtual int Name(Type& tValue) { (void)tValue; return -80000; }
#define QS_FLAG(Name, Address, Gate) virtual int Name(unsigned char& byOn) { (void)byOn; return -80000; }
#define QS_STATUS(Name, Result, Source, Address, Map)                                                                  \
    virtual Result Name(int* pnStatus)                                                                                 \
    {                                                                                                                  \
        if (pnStatus != nullptr) *pnStatus = -80000;                                                                   \
        return Result{};                                                                                               \
    }
#define QS_CAP(Name, Bit) virtual bool Name() { return false; }
#define QS_READ(Name, Pointer, Address, Size) virtual int Name(Pointer pOut) { (void)pOut; return -80000; }
#define QS_WRITE(Name, Pointer, Address, Size) virtual int Name(Pointer pIn) { (void)pIn; return -80000; }
#define QS_WRITE_LEN(Name, Address)                                                                                    \
    virtual int Name(unsigned char* pData, unsigned int nLength) { (void)pData; (void)nLength; return -80000; }
#define QS_TOUCH(Name, Address) virtual int Name() { return -80000; }
#include "core/QsDeviceSettingTable.def"

    /** Gauss mode flags a and b (register 0x100054 as two words: b, then a). */
    virtual int EnableGaussModeEx(unsigned char byA, unsigned char byB) { (void)byA; (void)byB; return -80000; }
    /** Each flag is written only when its pointer is set. */
    virtual int IsEnableGaussModeEx(unsigned char* pbyA, unsigned char* pbyB) { (void)pbyA; (void)pbyB; return -80000; }
    /** Register 0x100054 non-zero; false on failure. */
    virtual bool IsEnableDenoise() { return false; }
    /** Number of frames sent after a trigger. */
    virtual int SetPostFrameNum(unsigned int nFrames) { (void)nFrames; return -80000; }
    /** Binning (register 0x400140), then the geometry page is read again. */
    virtual int EnableBinMode(unsigned char byOn) { (void)byOn; return -80000; }
    /** The host binning switch; -80002 through pnStatus without binning. */
    virtual bool IsEnableBinMode(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return false; }
    /** The image bit mode of the eye (the mode's values are the sensor's); not offered by the laser sensor. */
    virtual int ConfigImgBitMode(int nMode) { (void)nMode; return -80000; }
    /** The image types of the left and right sensor (host values, no device traffic). */
    virtual int SetLRSensorImageType(EQsDxImageType eLeft, EQsDxImageType eRight)
    {
        (void)eLeft; (void)eRight;
        return -80000;
    }
    /** Only raw images in image mode (host switch). */
    virtual int OnlyTransOriImage(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int EnableLogisticsFloatResult(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int EnableSaveOriData(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsEnableSaveOriData() { return false; }
    /** The stream was found stopped at open. */
    virtual bool IsStopStream() { return false; }
    virtual int EnableStreamListener(unsigned char byOn, unsigned int nValue) { (void)byOn; (void)nValue; return -80000; }

    // multi-rate HDR and the colour exposure (host copies loaded at open)
    virtual int IsSupportMulRate(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableMulRateHDR(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableMulRateHDR(unsigned char& byOn) { (void)byOn; return -80000; }
    /** -59998 when nCycle < nLowCount + 2 x nInterval (nothing written). */
    virtual int SetHDRConfig(unsigned int nCycle, unsigned int nInterval, unsigned int nLowCount)
    {
        (void)nCycle; (void)nInterval; (void)nLowCount;
        return -80000;
    }
    virtual int GetHDRConfig(unsigned int& nCycle, unsigned int& nInterval, unsigned int& nLowCount)
    {
        (void)nCycle; (void)nInterval; (void)nLowCount;
        return -80000;
    }
    virtual int SetLRRGBExpose(unsigned int nExpose) { (void)nExpose; return -80000; }
    virtual int SetMaxWorkRange(double dMin, double dMax) { (void)dMin; (void)dMax; return -80000; }
    virtual int IsSupportCamFeatureData(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SetCamFeatureData(SQsFeatureData data) { (void)data; return -80000; }
    virtual int GetCamFeatureData(SQsFeatureData* pData) { (void)pData; return -80000; }

    // laser light (through the swing motor when one is fitted, else the laser-light service)
    virtual bool IsSupportLaserLightOnOffCtl() { return false; }
    virtual int TurnOnLaserLight(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsLaserLightOn(int& nStatus) { nStatus = -80000; return false; }
    virtual bool IsSupportChangeLaserLightLevel() { return false; }
    virtual SQsDxRange GetLaserLightLevelRange(int& nStatus) { nStatus = -80000; return SQsDxRange{0, 0}; }
    virtual int SetLaserLightLevel(int nLevel) { (void)nLevel; return -80000; }
    virtual int GetLaserLightLevel(int& nStatus) { nStatus = -80000; return 0; }

    // identity and maintenance
    /** The hardware-version word of the device-info record. */
    virtual unsigned int GetHardWareVersion() { return 0; }
    /** The three sensor-status bytes (left, right, colour; 1 healthy). */
    virtual int GetSensorStatus(unsigned char* pThree) { (void)pThree; return -80000; }
    /** The device id text, at most 16 characters, zero-padded to 16 bytes (register 0x100030). */
    virtual int WriteDeviceID(char* pszID) { (void)pszID; return -80000; }
    /** The name with its terminating zero to register 0x1000B4. */
    virtual int RenameDeviceName(char* pszName) { (void)pszName; return -80000; }
    /** Two words in argument order to register 0x120004. */
    virtual int WriteDebugRegister(unsigned int nA, unsigned int nB) { (void)nA; (void)nB; return -80000; }
    /** Word 0: link speed of the host card the sensor was found on (Mbit/s); word 1: register 0x710018. */
    virtual int CheckNetworkSpeed(unsigned int* pTwo) { (void)pTwo; return -80000; }
    /** The user-data window: offset + length at most 0x20000 bytes, else -79945 and nothing sent. */
    virtual int WriteUserData(unsigned int nOffset, unsigned char* pData, unsigned int nLength)
    {
        (void)nOffset; (void)pData; (void)nLength;
        return -80000;
    }
    virtual int ReadUserData(unsigned int nOffset, unsigned char* pData, unsigned int nLength)
    {
        (void)nOffset; (void)pData; (void)nLength;
        return -80000;
    }
    /**
     * Custom message nMsg with nLength bytes of pData. Without pOut no reply
     * data is expected; with pOut the reply is copied when it fits in nOutLength
     * bytes (a longer one is dropped and the call still succeeds).
     */
    virtual int SendEyeCmd(int nMsg, const unsigned char* pData, int nLength, unsigned char* pOut, int nOutLength)
    {
        (void)nMsg; (void)pData; (void)nLength; (void)pOut; (void)nOutLength;
        return -80000;
    }
    /**
     * Custom message nMsg whose reply must hold exactly nOutLength bytes: they
     * are copied to pOut; a reply of another length gives -79929 and pOut stays
     * as it was (what SendEyeCmd cannot tell its caller).
     */
    virtual int GetEyeCmdExact(int nMsg, const unsigned char* pData, int nLength, unsigned char* pOut, int nOutLength)
    {
        (void)nMsg; (void)pData; (void)nLength; (void)pOut; (void)nOutLength;
        return -80000;
    }
    virtual int UpdateInfo() { return -80000; }
    // ---- calibration data of the sensor (app-data items and registers) ----
    /** Stores the ROI offset angles (degrees) as app-data item 19; -1 without the app-data store. */
    virtual int SetROIOffsetAngle(float fLeft, float fRight) { (void)fLeft; (void)fRight; return -80000; }
    /** Entries of the ROI trace table: maximum motor angle x 10 + 1; -1 without a swing motor. */
    virtual int GetROITraceTableSize(unsigned int* pnCount) { (void)pnCount; return -80000; }
    /** The column pairs for the angles 0, 0.1, 0.2, ... degrees; -1 when nCapacity is below the size. */
    virtual int GetROITraceTable(unsigned int* pFirst, unsigned int* pSecond, unsigned int nCapacity)
    {
        (void)pFirst; (void)pSecond; (void)nCapacity;
        return -80000;
    }
    /** The local copy of the stereo maps (app-data item 50). */
    virtual int EnableLocalMapDataLoad(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableLocalMapDataLoad(unsigned char& byOn) { byOn = 0; return -80000; }
    /** Points in the left eye's frame (app-data item 28). */
    virtual int EnableLeftEyeOrigin(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableLeftEyeOrigin(unsigned char& byOn) { byOn = 0; return -80000; }
    /** Left-eye calibration data, 14 doubles (app-data items 29 to 31). */
    virtual int SaveLeftEyeCalibData(double* pData) { (void)pData; return -80000; }
    virtual int QueryLeftEyeCalibData(double* pData) { (void)pData; return -80000; }
    /** 4 x 4 matrices between the left eye and the stereo frame (items 32 to 34 and 35 to 37). */
    virtual int SaveLeftEye2StereoMatrix(double* pMatrix) { (void)pMatrix; return -80000; }
    virtual int SaveStereo2LeftEyeMatrix(double* pMatrix) { (void)pMatrix; return -80000; }
    virtual int QueryLeftEye2StereoMatrix(double* pMatrix) { (void)pMatrix; return -80000; }
    virtual int QueryStereo2LeftEyeMatrix(double* pMatrix) { (void)pMatrix; return -80000; }
    /** The sensor colour map, 4096 bytes (register 0x120008). */
    virtual int SetSensorColorMapData(unsigned char* pData) { (void)pData; return -80000; }
    virtual int GetSensorColorMapData(unsigned char* pData) { (void)pData; return -80000; }
    // ---- end calibration data of the sensor ----
    // ---- images and colour images ----
    /** One colour image with a reference: 0, -1 without an image, -59998 for a null pointer, or the failing status. */
    virtual int GetRGBImage(IQsSurface** ppImage) { (void)ppImage; return -80000; }
    /** The last colour left image of GetImage with a reference: 1 when one was handed out, else 0 (untouched). */
    virtual int GetLaserResultSurface(IQsSurface** ppSurface) { (void)ppSurface; return 0; }
    virtual int IsRgbImageRotate180(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SetRgbImageRotate180(unsigned char byOn) { (void)byOn; return -80000; }
    /** The host's rotation of colour images on output (on by default). */
    virtual int EnableRotateRGBImage(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableRotateRGBImage(unsigned char& byOn) { (void)byOn; return -80000; }
    /** Rotation type (EQsImageRotateType) of colour images; the getter gives -80000 when the sensor has none. */
    virtual int SetRGBImageRotateType(int eType) { (void)eType; return -80000; }
    virtual int GetRGBImageRotateType(int& eType) { (void)eType; return -80000; }
    /** Left/right sensor type (1: colour left sensor). */
    virtual int SetLRSensorType(int nType) { (void)nType; return -80000; }
    /** Bit depth (8 or 16) of the sensor images and the bit where a 16-bit pixel's kept byte starts. */
    virtual int SetImageBitDepth(unsigned int nDepth) { (void)nDepth; return -80000; }
    virtual int GetImageBitDepth(unsigned int& nDepth) { (void)nDepth; return -80000; }
    virtual int SetImageConvertAlignPos(unsigned int nPos) { (void)nPos; return -80000; }
    virtual int GetImageConvertAlignPos(unsigned int& nPos) { (void)nPos; return -80000; }
    /** Writes the raw bytes of the last left and right sensor images to two files. */
    virtual int SaveLRImageCacheData(const char* pszLeft, const char* pszRight)
    {
        (void)pszLeft; (void)pszRight;
        return -80000;
    }
    /** Colour-image coordinates of later result points (the colour camera's calibration); see the device. */
    virtual int EnableCalcRGB2DPoint(unsigned char byOn) { (void)byOn; return -80000; }
    /** The colour-image pixel of a point in mm, (-1, -1) outside the colour image. */
    virtual int CalcColor2DFrom3D(const SQsDx3DPoint& point, SQsDx2DPoint& pixel)
    {
        (void)point; (void)pixel;
        return -80000;
    }
    /** The colour camera matrix (9 floats), the projection (16 floats), the map size and a map copy. */
    virtual int GetRGBCalibParam(float* pK, float* pRT, SQsVideoResolution* pSize, SQsDx2DPointShortU** ppMap)
    {
        (void)pK; (void)pRT; (void)pSize; (void)ppMap;
        return -80000;
    }
    /** Frees a map of GetRGBCalibParam and clears the pointer. */
    virtual void ReleaseRGBMapData(SQsDx2DPointShortU** ppMap) { (void)ppMap; }
    /** The rectified image size of the built calibration map, 0 x 0 without a map. */
    virtual void GetCalibResolution(SQsVideoResolution& res) { res = SQsVideoResolution{0, 0}; }
    // ---- end images and colour images ----
    // ---- emulation mode: the sensor processes images pushed by the host ----
    /** 0 when the sensor offers emulation mode, else its refusal. */
    virtual int IsSupportEmulationMode() { return -80000; }
    virtual int EnableEmulationMode(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableEmulationMode(unsigned char& byOn) { (void)byOn; return -80000; }
    /** The emulated sensor resolution: width and height (pixels). */
    virtual int SetEmulationSensorParam(unsigned int* pResolution) { (void)pResolution; return -80000; }
    virtual int GetEmulationSensorParam(unsigned int* pResolution) { (void)pResolution; return -80000; }
    int ConfigEmulationResolution(unsigned int* pResolution) { return SetEmulationSensorParam(pResolution); }
    int GetEmulationResolution(unsigned int* pResolution) { return GetEmulationSensorParam(pResolution); }
    /** Loads a recorded configuration from pszParamDir (pszDataDir must exist too); the scan settings into other. */
    virtual int ConfigEmulationParam(const char* pszDataDir, const char* pszParamDir, const char* pszParamBase,
                                     QsDebugUtils::OtherParam& other)
    {
        (void)pszDataDir; (void)pszParamDir; (void)pszParamBase; (void)other;
        return -80000;
    }
    /** Pushes the image pair of pszBase ("%s_L.bmp", "%s_R.bmp", "%s_para_verilog.txt"); mode 0 also triggers. */
    virtual int PushDetectImageData(const char* pszBase, unsigned int nMode) { (void)pszBase; (void)nMode; return -80000; }
    // ---- end emulation mode ----
};

/**
 * Receiver of the binocular device's command replies and device messages
 * (131, 135, 136, 137). Called on the plug-in's thread; the bytes are lent
 * for the call. Not reference-counted: the tool that registers it outlives
 * the registration.
 */
class IQsBivaneDeviceCallBack
{
public:
    virtual ~IQsBivaneDeviceCallBack() = default;
    virtual void OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength) = 0;
};

/**
 * A binocular device that takes detection commands; reached by run-time cast
 * of a kind-1 device. Statuses of the plug-in pass through unchanged.
 */
class IQsBivaneDetectDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_BIVANE; }

    /**
     * Sends command nCode with its payload. With bWait the call returns after
     * the reply reached the registered receiver (nTimeOutMs -1: the plug-in's
     * own limit). 0 when done.
     */
    virtual int SendCommand(int nCode, const void* pPayload, unsigned int nSize, bool bWait, int nTimeOutMs)
    {
        (void)nCode;
        (void)pPayload;
        (void)nSize;
        (void)bWait;
        (void)nTimeOutMs;
        return -80000;
    }
    /** Sends command nCode and copies its reply into pReply (room the command defines). */
    virtual int QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply)
    {
        (void)nCode;
        (void)pPayload;
        (void)nSize;
        (void)pReply;
        return -80000;
    }
};

/** The binocular device of the device plug-in (made outside the library). */
class IQsBivaneDevice : public IQsBivaneDetectDevice
{
public:
    /** Whether the device runs automatic detection. */
    virtual bool IsDeviceDetecting() { return false; }
    /** Switches the device's own detection mode (11, 12, 17, 18, 20, 21) with its payload. */
    virtual int SwitchDetectMode(int nMode, const void* pPayload, unsigned int nSize)
    {
        (void)nMode; (void)pPayload; (void)nSize;
        return -80000;
    }
    /** Registers the receiver of replies and device messages; null unregisters. */
    virtual void RegisterCommandCallBack(IQsBivaneDeviceCallBack* pCallBack) { (void)pCallBack; }
    // ---- 3D model objects (mode 11) and the result buffers of the device's tools ----
    /** Distance window of the model detection (mm). */
    virtual int SetObjectDetectDistance(int nMin, int nMax) { (void)nMin; (void)nMax; return -80000; }
    virtual int SetObjectDetectThres(double dFirst, double dSecond, double dThird)
    {
        (void)dFirst; (void)dSecond; (void)dThird;
        return -80000;
    }
    /** The least number of edges a reported object shows. */
    virtual int SetObjectMinSide(int nEdges) { (void)nEdges; return -80000; }
    /** The model entities (the device copies nCount records). */
    virtual int SetObjectEntities(SQsDx3DObjectDesc* pEntities, int nCount) { (void)pEntities; (void)nCount; return -80000; }
    /**
     * The detect factory that turns the device's result buffers into pooled
     * results (CreateDetectResult with the device's own buffer views); the
     * device holds it with a reference until it closes; null drops it.
     */
    virtual void AttachDetectFactory(IQsDetectFactory* pFactory) { (void)pFactory; }
    // ---- end 3D model objects and result buffers ----
    /** The fixed disparity (pixels) between the left and the right image. */
    virtual int QueryFixedDisparity() { return 0; }
    virtual int SetCameraGain(unsigned int nSensor, unsigned short nGain) { (void)nSensor; (void)nGain; return -80000; }

    // Image pipeline switches of the device.
    virtual int SetImageQuality(int nQuality) { (void)nQuality; return -80000; }
    virtual int SwitchAccelerator(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int SwitchDynamicROI(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int EnableDenoise(unsigned char byOn) { (void)byOn; return -80000; }

    // Maintenance operations; the plug-in fixes the meaning of every argument.
    virtual int SetDebugCode(double dCode) { (void)dCode; return -80000; }
    virtual int SetLogType(int nType) { (void)nType; return -80000; }
    virtual int EnablePicTransfer(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int SetCounterDetectMode(int nMode) { (void)nMode; return -80000; }
    virtual int ConfigThres(unsigned int nFirst, unsigned int nSecond) { (void)nFirst; (void)nSecond; return -80000; }
    virtual int GetDetectThres(unsigned int* pnFirst, unsigned int* pnSecond) { (void)pnFirst; (void)pnSecond; return -80000; }
    virtual int EnableEyeROI(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableEyeROI(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int EnableEdgeImage(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableEdgeImage(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SetExposeThres(unsigned int nFirst, unsigned int nSecond) { (void)nFirst; (void)nSecond; return -80000; }
    virtual int GetExposeThres(unsigned int* pnFirst, unsigned int* pnSecond) { (void)pnFirst; (void)pnSecond; return -80000; }
    virtual int ConfigEyeNetWork(const char* pszIP, const char* pszMask, const char* pszGateway)
    {
        (void)pszIP; (void)pszMask; (void)pszGateway;
        return -80000;
    }
    virtual int GetConfigEyeNetWork(char* pszIP, char* pszMask, char* pszGateway)
    {
        (void)pszIP; (void)pszMask; (void)pszGateway;
        return -80000;
    }
    virtual int ConfigNetWorkAdapterIP(unsigned int nAdapter, const char* pszIP) { (void)nAdapter; (void)pszIP; return -80000; }
    virtual int GetNetWorkAdapterIP(unsigned int nAdapter, char* pszIP) { (void)nAdapter; (void)pszIP; return -80000; }
    virtual int ConfigThridNetWorkInfo(const char* pszInfo, unsigned int nValue, bool bOn)
    {
        (void)pszInfo; (void)nValue; (void)bOn;
        return -80000;
    }
    virtual int GetConfigThridNetWorkInfo(char* pszInfo, unsigned int* pnValue, bool& bOn)
    {
        (void)pszInfo; (void)pnValue; (void)bOn;
        return -80000;
    }
    virtual int ConfigWifiInfo(const char* p1, const char* p2, const char* p3, const char* p4)
    {
        (void)p1; (void)p2; (void)p3; (void)p4;
        return -80000;
    }
    virtual int GetConfigWifiInfo(char* p1, char* p2, char* p3, char* p4)
    {
        (void)p1; (void)p2; (void)p3; (void)p4;
        return -80000;
    }
    virtual int RenameDeviceName(const char* pszName32) { (void)pszName32; return -80000; }
    virtual int EnableEnhancedDetection(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableEnhancedDetection(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    virtual int EnableDetectLowLevelLaser(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableDetectLowLevelLaser(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    virtual int SetDeviceGap(unsigned short nGap) { (void)nGap; return -80000; }
    /** The robot calibration matrix: 16 doubles, 4 x 4 row by row. */
    virtual int SetRobotCalibParam(const double* pMatrix) { (void)pMatrix; return -80000; }
    virtual int GetRobotCalibParam(double* pMatrix) { (void)pMatrix; return -80000; }
    virtual int SetGangueTargetCount(unsigned int nCount) { (void)nCount; return -80000; }
    /** Writes the device id text. */
    virtual int WriteDeviceID(const char* pszID) { (void)pszID; return -80000; }

    // Continuous capture and detection, pulled by the binocular capture.
    /** True while the device runs a capture or a detection. */
    virtual bool IsAutoDetecting() { return false; }
    /** Starts continuous image capture; 0 when started. */
    virtual int BeginCapture() { return -80000; }
    /** The next image pair (one reference each for the caller) within nWaitMs; 0 with both. */
    virtual int GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, unsigned int nWaitMs)
    {
        (void)ppLeft; (void)ppRight; (void)nWaitMs;
        return -80000;
    }
    virtual int EndCapture() { return -80000; }
    /** Starts continuous detection of the detect type; 0 when started. */
    virtual int BeginDetect(unsigned int nDetectType) { (void)nDetectType; return -80000; }
    /** The next result (one reference for the caller) within nWaitMs; 0 with it. */
    virtual int GetDetectResult(IQsDetectResult** ppResult, unsigned int nWaitMs)
    {
        (void)ppResult; (void)nWaitMs;
        return -80000;
    }
    virtual int EndDetect() { return -80000; }
    /** One single-shot result with the parameter block (may be null) for the caller. */
    virtual int Detect(const void* pParam, unsigned int nParamSize, IQsDetectResult** ppResult)
    {
        (void)pParam; (void)nParamSize; (void)ppResult;
        return -80000;
    }
    /** The binocular device's trigger mode (its plug-in's query). */
    virtual int GetTriggerMode(unsigned int& nMode) { (void)nMode; return -80000; }

    // ---- automatic laser detection in a multi-device set ----
    /** Device parameters of the laser threshold (0..255): 87 writes it, 88 reads it. */
    static constexpr unsigned int s_nParamSetLaserThres = 87;
    static constexpr unsigned int s_nParamGetLaserThres = 88;
    /** Writes device parameter nCode; 0 when the device took it. */
    virtual int SetParam(unsigned int nCode, unsigned int nValue) { (void)nCode; (void)nValue; return -80000; }
    /** Reads device parameter nCode into nValue; 0 when read. */
    virtual int GetParam(unsigned int nCode, unsigned int& nValue) { (void)nCode; (void)nValue; return -80000; }
    /** Whether the device sends its image pair with every laser frame. */
    virtual unsigned char IsEnableTransPicMode() { return 0; }
    virtual int EnableTransPicMode(unsigned char byOn) { (void)byOn; return -80000; }
    /** Readies the device for automatic laser detection (waits for a previous run to wind down). */
    virtual int PreAutoDetect() { return -80000; }
    /** Trigger mode of the laser detection: 1 free run, 2 external trigger, 10 high-frequency falling edge. */
    virtual int SetTriggerMode(unsigned int nMode) { (void)nMode; return -80000; }
    /**
     * Starts automatic laser detection; each frame reaches pCallBack as an
     * IQsTessilResultBlock (OnOutputResultBlock) on the device's own worker;
     * while pictures are sent the block carries the image pair (QuerySurface).
     * With ppSignal set the device hands out a completion signal with a
     * reference, set when the device's scan has ended. 0 when started;
     * -79971 while the device captures or detects.
     */
    virtual int BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal)
    {
        (void)nMode; (void)pCallBack; (void)ppSignal;
        return -80000;
    }
    /** Stops automatic laser detection; returns once no call into the callback runs. */
    virtual int EndGetAutoDetect() { return -80000; }
    /** No output reaches pCallBack any more, also after a failed stop; returns once no call into it runs. */
    virtual void DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack) { (void)pCallBack; }
    /** One laser frame as a result block with a reference for the caller. */
    virtual int DetectLaserBlock(IQsTessilResultBlock** ppBlock) { (void)ppBlock; return -80000; }
    // ---- end automatic laser detection in a multi-device set ----
};

/** Side interfaces of the device object, reached by run-time cast. */
/**
 * The calibration values of a laser sensor. Register operations return 0 or
 * the command executer's status; the queries with a status pointer return the
 * value and store the status when the pointer is not null. Matrices are 16
 * doubles, row after row; lengths in mm, offsets and disparities in pixels.
 */
class IQsDeviceCalibInterface
{
public:
    virtual ~IQsDeviceCalibInterface() = default;
    /** Left/right offset value (register 0x3000C8), pixels. */
    virtual int SetLROffset(int nOffset) { (void)nOffset; return -80000; }
    virtual int GetLROffset(int& nOffset) { (void)nOffset; return -80000; }
    /** Top/bottom offset value (register 0x3000CC), pixels. */
    virtual int SetTBOffset(int nOffset) { (void)nOffset; return -80000; }
    virtual int GetTBOffset(int& nOffset) { (void)nOffset; return -80000; }
    virtual int EnableLROffset(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableLROffset(int* pnStatus) { QsCalibNoStatus(pnStatus); return 0; }
    virtual int EnableTBOffset(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableTBOffset(int* pnStatus) { QsCalibNoStatus(pnStatus); return 0; }
    /** Whether exported callers format a ROI pair to the device's rules (false in calibrated coordinates). */
    virtual bool NeedFormatROI() { return true; }
    virtual void EnableCalibROI(int nOn) { (void)nOn; }
    virtual bool IsEnableCalibROI() { return false; }
    /** Writes the fixed disparity (register 0x300080), pixels. */
    virtual int SetParallaxOffset(unsigned int nOffset) { (void)nOffset; return -80000; }
    /** The fixed disparity; the status through pnStatus (may be null). */
    virtual int GetParallaxOffset(int* pnStatus) { QsCalibNoStatus(pnStatus); return 0; }
    /** The calibration matrix (register 0x600088); -79971 while automatic detection runs. */
    virtual int ResetCalibMatrix(double arrMatrix[4][4]) { (void)arrMatrix; return -80000; }
    virtual int GetCalibMatrix(double arrMatrix[4][4]) { (void)arrMatrix; return -80000; }
    /** Writes the identity as calibration matrix; -79971 while automatic detection runs. */
    virtual int ClearCalibMatrix() { return -80000; }
    /** Map-rotation switch (register 0x3000D8). */
    virtual int RotateMap(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsRotateMap(int* pnStatus) { QsCalibNoStatus(pnStatus); return false; }
    virtual int SwapLRSensor(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsSwapLRSensor(int* pnStatus) { QsCalibNoStatus(pnStatus); return false; }
    virtual int VerticalFlipLRSensor(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsVerticalFlipLRSensor(int* pnStatus) { QsCalibNoStatus(pnStatus); return false; }
    /** Builds the calibration map again when calibrated mode is on and there is none. */
    virtual int ReloadMapData() { return -80000; }
    /** Drops the calibration map; the next user builds it again. */
    virtual void ReleaseMapData() {}
    /** Capability bit 16. */
    virtual bool IsSupportCModeCalib() { return false; }
    virtual int SetCModeQMatrix(double* pQ) { (void)pQ; return -80000; }
    virtual int GetCModeQMatrix(double* pQ) { (void)pQ; return -80000; }
    virtual int SetCModeParallaxOffset(unsigned int nOffset) { (void)nOffset; return -80000; }
    virtual int GetCModeParallaxOffset(int* pnStatus) { QsCalibNoStatus(pnStatus); return 0; }
    virtual int EnableReverseChannel(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableReverseChannel(unsigned char& byOn) { (void)byOn; return -80000; }
    /** The original 4 x 4 reprojection matrix (16 doubles, register 0x300000). */
    virtual int QueryOriQMatrix(double* pQ) { (void)pQ; return -80000; }
    virtual int IsSingleEyeCamera(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SwitchSingleEyeSensor(unsigned char bySensor) { (void)bySensor; return -80000; }
    virtual int IsSwitchSingleEyeSensor(unsigned char& bySensor) { (void)bySensor; return -80000; }
    /** The RT matrix applied to every result point (app-data items 14 to 16). */
    virtual int SetResultMatrixRT(double* pRT) { (void)pRT; return -80000; }
    virtual int GetResultMatrixRT(double* pRT) { (void)pRT; return -80000; }

protected:
    static void QsCalibNoStatus(int* pnStatus)
    {
        if (pnStatus != nullptr) *pnStatus = -80000;
    }
};

/**
 * Trigger inputs, encoder inputs and the strobe trigger output of a laser
 * sensor. Every operation is one register access or one message on the
 * caller's thread; the device keeps no trigger state. 0 or a status unless
 * said otherwise; the defaults answer "not supported".
 */
class IQsTriggerInterface
{
public:
    /** One software trigger (message 16, empty body). */
    virtual int Trigger() { return -80000; }
    /** Delay of trigger mode nKind (2 and 3 share one register, 9 has its own); -80000 for another kind. */
    virtual int SetTriggerDelay(unsigned int nKind, unsigned int nValue) { (void)nKind; (void)nValue; return -80000; }
    virtual int GetTriggerDelay(unsigned int nKind, unsigned int& nValue) { (void)nKind; (void)nValue; return -80000; }
    /** Polarity of the external trigger input (any non-zero byte selects 1). */
    virtual int TriggerPolar(unsigned char byOn) { (void)byOn; return -80000; }
    /** 1 when the polarity register holds exactly 1; the read status through pnStatus (may be null). */
    virtual int GetTriggerPolar(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    virtual int SetTriggerDivCoe(unsigned int nCoe) { (void)nCoe; return -80000; }
    virtual int GetTriggerDivCoe(unsigned int& nCoe) { (void)nCoe; return -80000; }
    virtual int IgnoreExtSignal(unsigned char byOn) { (void)byOn; return -80000; }
    /** The low byte of the register; the read status through pnStatus. */
    virtual int IsIgnoreExtSignal(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    virtual int EnableHwExtEn(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableHwExtEn(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** Software external-enable level. */
    virtual int GenSoftExtEn(unsigned char byOn) { (void)byOn; return -80000; }
    /** Swaps the two trigger inputs. */
    virtual int SwapTriggerSignal(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsSwapTriggerSignal(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** Capability bit 17; no device traffic. */
    virtual bool IsSupportBiphaseEncoder() { return false; }
    virtual int SetEnInPointSignal(unsigned int nSignal) { (void)nSignal; return -80000; }
    virtual int GetEnInPointSignal(unsigned int& nSignal) { (void)nSignal; return -80000; }
    /** Mode of the strobe trigger output (older firmware: modes 0 and 1 in another register). */
    virtual int SetStrobeTriggerMode(EQsStrobeTriggerOutMode eMode) { (void)eMode; return -80000; }
    virtual int GetStrobeTriggerMode(EQsStrobeTriggerOutMode& eMode) { (void)eMode; return -80000; }
    /** The manual level of the strobe trigger output. */
    virtual int EnableStrobeTriggerOn(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableStrobeTriggerOn(unsigned char& byOn) { (void)byOn; return -80000; }
    virtual int SetTriggerDebounce(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetTriggerDebounce(unsigned int& nValue) { (void)nValue; return -80000; }
    /** Whether a trigger signal reached the camera (register not 0). */
    virtual int HasTriggerSignal(unsigned char& byHas) { (void)byHas; return -80000; }
    /** The encoder words at the last camera trigger; -1 for a null record. */
    virtual int GetTriggerSignalEncodeNo(SQsEncoderData* pData) { (void)pData; return -80000; }

protected:
    ~IQsTriggerInterface() = default;
};

/**
 * A sensor's network settings over its open command channel (message 12).
 * Addresses are 4 bytes, first octet first; a MAC address 6 bytes. 0 or a status.
 */
class IQsDeviceEthConfig
{
public:
    virtual ~IQsDeviceEthConfig() = default;
    /** Static address, netmask and gateway. The channel stays on the old address. */
    virtual int ConfigIP(unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway)
    {
        (void)pIP; (void)pMask; (void)pGateway;
        return -80000;
    }
    /** The sensor's settings; the outputs are written only on success. */
    virtual int QueryIPConfig(unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway)
    {
        (void)pIP; (void)pMask; (void)pGateway;
        return -80000;
    }
    virtual int ConfigMAC(unsigned char* pMAC) { (void)pMAC; return -80000; }
    virtual int ConfigIPType(EQsDxEthernetEyeIPType eType) { (void)eType; return -80000; }
    /** The IP type the sensor reports; 0 when the query fails. */
    virtual EQsDxEthernetEyeIPType GetIPType() { return QSDX_IP_TYPE_NONE; }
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
