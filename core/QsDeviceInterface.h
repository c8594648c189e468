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

/** Dust-cover settle parameters (12 bytes, three unsigned words). */
struct SQsAutoCoverControlParam
{
    unsigned int nStepTimeMs = 0;      ///< pause between exposure readings
    unsigned int nTimeLimitMs = 0;     ///< longest settle wait
    unsigned int nStablePercent = 0;   ///< readings within this percentage count as settled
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
    /** The 4 x 4 reprojection matrix (16 doubles). */
    virtual int GetQMatrix(double* pQ) { (void)pQ; return -80000; }
    /** One heartbeat step; true while the device counts as online. */
    virtual bool CheckOnline() { return false; }
    /** Reconnects the command channel; 0 or a negative status. */
    virtual int Reconnect() { return -80000; }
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
};

class IQsTriggerInterface
{
};

class IQsDeviceEthConfig
{
public:
    virtual ~IQsDeviceEthConfig() = default;
};

class IQsDeviceUpdateInterface
{
public:
    virtual ~IQsDeviceUpdateInterface() = default;
};
