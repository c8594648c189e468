// The nine sections of a configuration's settings record: each a run of
// tagged entries {u32 tag, u32 length, value} between an opening and a
// closing marker, written from the sensor's current settings and applied
// back through the matching setters.
#include "services/QsParameterConfig.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "QsLogUtils.h"
#include "QsMemFile.h"
#include "capture/QsEncoderSuite.h"
#include "capture/QsScanOffset.h"
#include "detect/QsDetectLaser.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

namespace {

/** The largest value a reader takes into its value buffer; longer entries are skipped. */
constexpr uint32_t s_nValueBuffer = 1024;

/** A value being written: the getter's fields, one after the other. */
struct SQsValue
{
    unsigned char by[64] = {};
    uint32_t n = 0;
    template <class T> void Put(const T& t)
    {
        static_assert(std::is_trivially_copyable<T>::value, "a stored value is plain bytes");
        std::memcpy(by + n, &t, sizeof(T));
        n += sizeof(T);
    }
};

/** A field of a value being read (the buffer holds zeros past the stored length). */
template <class T> T Take(const unsigned char* p, uint32_t nOffset = 0)
{
    T t;
    std::memcpy(&t, p + nOffset, sizeof(T));
    return t;
}

/** The setter's status (0 for setters that report nothing). */
template <class TCall> int CallSet(TCall&& fnCall)
{
    if constexpr (std::is_void<decltype(fnCall())>::value) {
        fnCall();
        return 0;
    } else {
        return static_cast<int>(fnCall());
    }
}

/** Which object an entry comes from and goes to. */
enum EQsSource
{
    QS_SRC_NONE,    ///< markers and entries about the sensor as a whole
    QS_SRC_DEVICE,
    QS_SRC_CALIB,
    QS_SRC_TRIGGER,
    QS_SRC_LASER,   ///< the laser-line tool of detect slot 0
    QS_SRC_ALGO,
    QS_SRC_SWING,
    QS_SRC_CAMERA,
    QS_SRC_CAMERA_DEVICE, ///< a device setting written only with a colour camera, applied in any case
    QS_SRC_STROBE,
};

bool HasSource(const SQsConfigSources& s, EQsSource eSource, bool bLoad)
{
    switch (eSource) {
    case QS_SRC_NONE: return true;
    case QS_SRC_DEVICE: return s.pDevice != nullptr;
    case QS_SRC_CALIB: return s.pCalib != nullptr;
    case QS_SRC_TRIGGER: return s.pTrigger != nullptr;
    case QS_SRC_LASER: return s.pLaser != nullptr;
    case QS_SRC_ALGO: return s.pAlgo != nullptr;
    case QS_SRC_SWING: return s.pSwing != nullptr;
    case QS_SRC_CAMERA: return s.pCamera != nullptr;
    case QS_SRC_CAMERA_DEVICE: return s.pDevice != nullptr && (bLoad || s.pCamera != nullptr);
    case QS_SRC_STROBE: return s.pStrobe != nullptr;
    }
    return false;
}

using PQsStore = bool (*)(const SQsConfigSources&, SQsValue&);
using PQsLoad = int (*)(const SQsConfigSources&, const unsigned char*);

/**
 * One row of a section table. A row without a writer is a marker. A row
 * with a writer and no setter is written but not applied; a support row
 * (nGroup set, bSupport) is remembered on load, and the other rows of its
 * group are written and applied only while their support is 1.
 */
struct SQsEntryRow
{
    uint32_t nTag;
    const char* pszName;
    EQsConfigValueKind eKind;
    uint32_t nSize;
    EQsSource eSource;
    PQsStore pfnStore;
    PQsLoad pfnLoad;
    int nGroup;
    bool bSupport;
    /** The range of an enumeration's value (bChecked): a record with a value outside it is refused whole. */
    bool bChecked = false;
    int64_t nLow = 0;
    int64_t nHigh = 0;
};

constexpr int s_nGroupCount = 6; ///< laser on/off, laser level, strobe, PWM, external light, channel 3

#define QS_MARK(tag, src) {tag, "marker", QS_CONFIG_VALUE_RAW, 0, src, nullptr, nullptr, -1, false}

/** Getter int Get(T&): written when it returns 0; applied with Set(T). */
#define QS_REF(tag, src, obj, T, kind, Get, Set)                                                                       \
    {tag, #Get, kind, sizeof(T), src,                                                                                  \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         T t{};                                                                                                        \
         if (s.obj->Get(t) != 0) return false;                                                                         \
         v.Put(t);                                                                                                     \
         return true;                                                                                                  \
     },                                                                                                                \
     [](const SQsConfigSources& s, const unsigned char* p) { return CallSet([&] { return s.obj->Set(Take<T>(p)); }); }, \
     -1, false}

/**
 * An enumeration T by reference, stored as its 32-bit value. The value read
 * back becomes a T only inside [lo, hi]; CheckRecord refuses a record with
 * any other value before anything of it is applied.
 */
#define QS_ENUM(tag, src, obj, T, lo, hi, Get, Set)                                                                    \
    {tag, #Get, QS_CONFIG_VALUE_I32, sizeof(int32_t), src,                                                             \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         static_assert(sizeof(T) == sizeof(int32_t), "an enumeration of 4 bytes");                                     \
         T t{};                                                                                                        \
         if (s.obj->Get(t) != 0) return false;                                                                         \
         v.Put(static_cast<int32_t>(t));                                                                               \
         return true;                                                                                                  \
     },                                                                                                                \
     [](const SQsConfigSources& s, const unsigned char* p) {                                                           \
         const int32_t n = Take<int32_t>(p);                                                                           \
         if (n < (lo) || n > (hi)) return -89997;                                                                      \
         return CallSet([&] { return s.obj->Set(static_cast<T>(n)); });                                                \
     },                                                                                                                \
     -1, false, true, (lo), (hi)}

/** The same in group g, written whatever the getter returns (its status is not used). */
#define QS_REF_ANY(tag, g, obj, T, kind, Get, Set)                                                                     \
    {tag, #Get, kind, sizeof(T), QS_SRC_STROBE,                                                                        \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         T t{};                                                                                                        \
         s.obj->Get(t);                                                                                                \
         v.Put(t);                                                                                                     \
         return true;                                                                                                  \
     },                                                                                                                \
     [](const SQsConfigSources& s, const unsigned char* p) { return CallSet([&] { return s.obj->Set(Take<T>(p)); }); }, \
     g, false}

/** Value getter R Get(int* status): written when the status is 0, as a T. */
#define QS_STATUS(tag, src, obj, T, kind, Get, Set)                                                                    \
    {tag, #Get, kind, sizeof(T), src,                                                                                  \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         int nStatus = 0;                                                                                              \
         const T t = static_cast<T>(s.obj->Get(&nStatus));                                                             \
         if (nStatus != 0) return false;                                                                               \
         v.Put(t);                                                                                                     \
         return true;                                                                                                  \
     },                                                                                                                \
     [](const SQsConfigSources& s, const unsigned char* p) { return CallSet([&] { return s.obj->Set(Take<T>(p)); }); }, \
     -1, false}

/** A value the object always gives (Call is the getter with its arguments). */
#define QS_ALWAYS(tag, src, obj, T, kind, Call, Set)                                                                   \
    {tag, #Call, kind, sizeof(T), src,                                                                                 \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         v.Put(static_cast<T>(s.obj->Call));                                                                           \
         return true;                                                                                                  \
     },                                                                                                                \
     [](const SQsConfigSources& s, const unsigned char* p) { return CallSet([&] { return s.obj->Set(Take<T>(p)); }); }, \
     -1, false}

/** Getter int Get(T&, T&) and setter Set(T, T). */
#define QS_PAIR(tag, src, obj, T, Get, Set)                                                                            \
    {tag, #Get, QS_CONFIG_VALUE_RAW, 2 * sizeof(T), src,                                                               \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         T a{};                                                                                                        \
         T b{};                                                                                                        \
         if (s.obj->Get(a, b) != 0) return false;                                                                      \
         v.Put(a);                                                                                                     \
         v.Put(b);                                                                                                     \
         return true;                                                                                                  \
     },                                                                                                                \
     [](const SQsConfigSources& s, const unsigned char* p) {                                                           \
         return CallSet([&] { return s.obj->Set(Take<T>(p), Take<T>(p, sizeof(T))); });                                \
     },                                                                                                                \
     -1, false}

/** A support value of group g: remembered on load, never applied. */
#define QS_SUPPORT(tag, src, g, Call)                                                                                  \
    {tag, #Call, QS_CONFIG_VALUE_U8, 1, src,                                                                           \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         v.Put(static_cast<unsigned char>(Call ? 1 : 0));                                                              \
         return true;                                                                                                  \
     },                                                                                                                \
     nullptr, g, true}

/** A strobe support flag, read through a reference (its status is not used). */
#define QS_STROBE_SUPPORT(tag, g, Get)                                                                                 \
    {tag, #Get, QS_CONFIG_VALUE_U8, 1, QS_SRC_STROBE,                                                                  \
     [](const SQsConfigSources& s, SQsValue& v) {                                                                      \
         unsigned char by = 0;                                                                                         \
         s.pStrobe->Get(by);                                                                                           \
         v.Put(static_cast<unsigned char>(by == 1 ? 1 : 0));                                                           \
         return true;                                                                                                  \
     },                                                                                                                \
     nullptr, g, true}

const SQsEntryRow s_arrDetect[] = {
    QS_MARK(1, QS_SRC_NONE),
    {2, "GetExpose", QS_CONFIG_VALUE_U32, 4, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         EQsDxExposeMode eMode = keExposeMode_Manual;
         unsigned int nTime = 0;
         if (s.pDevice->GetExpose(eMode, nTime) != 0) return false;
         v.Put(nTime); // the mode is not kept: a restore sets the time in manual mode
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         return s.pDevice->SetExpose(keExposeMode_Manual, Take<unsigned int>(p));
     },
     -1, false},
    {3, "GetCameraGain(1)", QS_CONFIG_VALUE_U16, 2, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         unsigned short nGain = 0;
         if (s.pDevice->GetCameraGain(1, nGain) != 0) return false;
         v.Put(nGain);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         return s.pDevice->SetCameraGain(1, Take<unsigned short>(p));
     },
     -1, false},
    {4, "GetCameraGain(2)", QS_CONFIG_VALUE_U16, 2, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         unsigned short nGain = 0;
         if (s.pDevice->GetCameraGain(2, nGain) != 0) return false;
         v.Put(nGain);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         return s.pDevice->SetCameraGain(2, Take<unsigned short>(p));
     },
     -1, false},
    QS_REF(5, QS_SRC_DEVICE, pDevice, unsigned short, QS_CONFIG_VALUE_U16, GetFrameRate, SetFrameRate),
    QS_ALWAYS(6, QS_SRC_CALIB, pCalib, unsigned char, QS_CONFIG_VALUE_U8, IsEnableCalibROI(), EnableCalibROI),
    {7, "GetDetectROI/GetCalibROI", QS_CONFIG_VALUE_RAW, 4 * sizeof(SQsDxROIRect), QS_SRC_CALIB,
     [](const SQsConfigSources& s, SQsValue& v) {
         SQsDxROIRect arrROI[4] = {};
         s.pDevice->GetDetectROI(arrROI[0], arrROI[1]);
         s.pDevice->GetCalibROI(arrROI[2], arrROI[3]);
         v.Put(arrROI);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         // In calibrated mode (tag 6 is applied by now) the detect ROI is the calibration pair.
         const uint32_t nPair = s.pCalib->IsEnableCalibROI() ? 2 * sizeof(SQsDxROIRect) : 0;
         return s.pDevice->SetDetectROI(Take<SQsDxROIRect>(p, nPair), Take<SQsDxROIRect>(p, nPair + sizeof(SQsDxROIRect)));
     },
     -1, false},
    QS_ENUM(8, QS_SRC_DEVICE, pDevice, EQsCaptureMode, QS_CAPTURE_MODE_LASER, QS_CAPTURE_MODE_2, GetCaptureMode,
            SetCaptureMode),
    QS_REF(9, QS_SRC_DEVICE, pDevice, unsigned int, QS_CONFIG_VALUE_U32, GetTrigDelay, SetTrigDelay),
    QS_REF(10, QS_SRC_DEVICE, pDevice, int, QS_CONFIG_VALUE_I32, GetLRSensorType, SetLRSensorType),
    QS_REF(11, QS_SRC_DEVICE, pDevice, int, QS_CONFIG_VALUE_I32, GetRGBOutputChannel, SetRGBOutputChannel),
    QS_REF(12, QS_SRC_DEVICE, pDevice, unsigned int, QS_CONFIG_VALUE_U32, GetLRRGBExpose, SetLRRGBExpose),
    QS_REF(13, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableISPAWB, EnableISPAWB),
    QS_REF(14, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableISPCCM, EnableISPCCM),
    QS_REF(15, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableISPBeautify, EnableISPBeautify),
    QS_REF(16, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableSideCapture, EnableSideCapture),
    {17, "GetSideCaptureExpose", QS_CONFIG_VALUE_U32, 4, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         EQsDxExposeMode eMode = keExposeMode_Manual;
         unsigned int nTime = 0;
         if (s.pDevice->GetSideCaptureExpose(eMode, nTime) != 0) return false;
         v.Put(nTime);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         return s.pDevice->ConfigSideCaptureExpose(keExposeMode_Manual, Take<unsigned int>(p));
     },
     -1, false},
    QS_ALWAYS(18, QS_SRC_LASER, pLaser, double, QS_CONFIG_VALUE_F64, GetRunSpeedValue(), SetRunSpeedValue),
    QS_ALWAYS(19, QS_SRC_LASER, pLaser, EQsObjRunDirect, QS_CONFIG_VALUE_I32, GetRunDirection(), SetRunDirection),
    QS_PAIR(20, QS_SRC_DEVICE, pDevice, double, GetMaxWorkRange, SetMaxWorkRange),
    {21, "GetFilterInfo", QS_CONFIG_VALUE_RAW, 52, QS_SRC_LASER,
     [](const SQsConfigSources& s, SQsValue& v) {
         double arrX[2] = {};
         double arrY[2] = {};
         double arrZ[2] = {};
         unsigned int nFlags = 0;
         s.pLaser->GetFilterInfo(arrX, arrY, arrZ, nFlags);
         v.Put(arrX);
         v.Put(arrY);
         v.Put(arrZ);
         v.Put(nFlags);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         double arrRange[6];
         std::memcpy(arrRange, p, sizeof(arrRange));
         return s.pLaser->SetFilterInfo(arrRange, arrRange + 2, arrRange + 4, Take<unsigned int>(p, 48));
     },
     -1, false},
    QS_ENUM(22, QS_SRC_ALGO, pAlgo, EQsLaserObjectDetectPresetProfile, keLaserObjectDetectPreset_Keep,
            keLaserObjectDetectPreset_3, GetPresetProfile, SetPresetProfile),
    QS_ALWAYS(23, QS_SRC_LASER, pLaser, unsigned int, QS_CONFIG_VALUE_U32, GetCaptureInterval(), SetCaptureInterval),
    QS_ALWAYS(24, QS_SRC_LASER, pLaser, unsigned char, QS_CONFIG_VALUE_U8, IsEnableFillPoint(), EnableFillPoint),
    QS_ALWAYS(25, QS_SRC_ALGO, pAlgo, unsigned char, QS_CONFIG_VALUE_U8, IsUseStaticCalibParam(nullptr),
              UseStaticCalibParam),
    QS_ALWAYS(26, QS_SRC_ALGO, pAlgo, unsigned char, QS_CONFIG_VALUE_U8, IsEnableSupportSingleReflect(nullptr),
              EnableSupportSingleReflect),
    QS_ALWAYS(27, QS_SRC_ALGO, pAlgo, int, QS_CONFIG_VALUE_I32, GetCustomPlaneFlag(nullptr), SetCustomPlaneFlag),
    QS_REF(28, QS_SRC_DEVICE, pDevice, int, QS_CONFIG_VALUE_I32, GetAntiReflectGainType, SetAntiReflectGainType),
    QS_REF(29, QS_SRC_DEVICE, pDevice, EQsAntiReflectCmpsDirType, QS_CONFIG_VALUE_I32, GetAntiReflectCmpsDirType,
           SetAntiReflectCmpsDirType),
    QS_REF(30, QS_SRC_DEVICE, pDevice, unsigned int, QS_CONFIG_VALUE_U32, GetAntiReflectCmpsDot, SetAntiReflectCmpsDot),
    QS_REF(31, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableCompress, EnableCompress),
    QS_ALWAYS(32, QS_SRC_LASER, pLaser, unsigned int, QS_CONFIG_VALUE_U32, GetOutputLaserLineNumber(),
              SetOutputLaserLineNumber),
    QS_ALWAYS(33, QS_SRC_LASER, pLaser, double, QS_CONFIG_VALUE_F64, GetCaptureDistance(nullptr), SetCaptureDistance),
    QS_MARK(1000, QS_SRC_NONE),
};

const SQsEntryRow s_arrWorkMode[] = {
    QS_MARK(1001, QS_SRC_NONE),
    QS_STATUS(1002, QS_SRC_TRIGGER, pTrigger, unsigned char, QS_CONFIG_VALUE_U8, IsIgnoreExtSignal, IgnoreExtSignal),
    QS_STATUS(1003, QS_SRC_TRIGGER, pTrigger, unsigned char, QS_CONFIG_VALUE_U8, IsEnableHwExtEn, EnableHwExtEn),
    QS_STATUS(1004, QS_SRC_TRIGGER, pTrigger, unsigned char, QS_CONFIG_VALUE_U8, GetTriggerPolar, TriggerPolar),
    QS_REF(1005, QS_SRC_DEVICE, pDevice, unsigned int, QS_CONFIG_VALUE_U32, GetTriggerMode, SetTriggerMode),
    QS_ALWAYS(1006, QS_SRC_LASER, pLaser, EQsPointCloudProcMode, QS_CONFIG_VALUE_I32, GetPointCloudProcMode(),
              SetPointCloudProcMode),
    QS_ALWAYS(1007, QS_SRC_LASER, pLaser, double, QS_CONFIG_VALUE_F64, GetFixedStep(), SetFixedStep),
    QS_ALWAYS(1008, QS_SRC_LASER, pLaser, EQsEncodeParamType, QS_CONFIG_VALUE_I32, GetEncodeParamType(),
              SetEncodeParamType),
    QS_ALWAYS(1009, QS_SRC_LASER, pLaser, double, QS_CONFIG_VALUE_F64, GetRollerRadius(), SetRollerRadius),
    QS_ALWAYS(1010, QS_SRC_LASER, pLaser, unsigned int, QS_CONFIG_VALUE_U32, GetEncoderResolution(),
              SetEncoderResolution),
    QS_ALWAYS(1011, QS_SRC_LASER, pLaser, double, QS_CONFIG_VALUE_F64, GetEncoderDistancePerPulse(),
              SetEncoderDistancePerPulse),
    QS_REF(1012, QS_SRC_TRIGGER, pTrigger, unsigned int, QS_CONFIG_VALUE_U32, GetEnInPointSignal, SetEnInPointSignal),
    QS_STATUS(1013, QS_SRC_TRIGGER, pTrigger, unsigned char, QS_CONFIG_VALUE_U8, IsSwapTriggerSignal,
              SwapTriggerSignal),
    QS_ENUM(1014, QS_SRC_TRIGGER, pTrigger, EQsStrobeTriggerOutMode, QS_STROBE_TRIGGER_OUT_MODE_0,
            QS_STROBE_TRIGGER_OUT_MODE_ANY, GetStrobeTriggerMode, SetStrobeTriggerMode),
    QS_REF(1015, QS_SRC_TRIGGER, pTrigger, unsigned int, QS_CONFIG_VALUE_U32, GetTriggerDebounce, SetTriggerDebounce),
    QS_REF(1016, QS_SRC_TRIGGER, pTrigger, unsigned int, QS_CONFIG_VALUE_U32, GetTriggerDivCoe, SetTriggerDivCoe),
    QS_MARK(2000, QS_SRC_NONE),
};

const SQsEntryRow s_arrSwing[] = {
    QS_MARK(2001, QS_SRC_NONE),
    {2002, "swing motor fitted", QS_CONFIG_VALUE_U8, 1, QS_SRC_NONE,
     [](const SQsConfigSources& s, SQsValue& v) {
         v.Put(static_cast<unsigned char>(s.pSwing != nullptr ? 1 : 0));
         return true;
     },
     nullptr, -1, false},
    {2003, "IsEnable", QS_CONFIG_VALUE_U8, 1, QS_SRC_SWING,
     [](const SQsConfigSources& s, SQsValue& v) {
         v.Put(static_cast<unsigned char>(s.pSwing->IsEnable()));
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) { return s.pSwing->Enable(Take<unsigned char>(p), 1); },
     -1, false},
    QS_PAIR(2004, QS_SRC_SWING, pSwing, double, GetWorkDistanceRange, SetWorkDistanceRange),
    QS_REF(2005, QS_SRC_SWING, pSwing, int, QS_CONFIG_VALUE_I32, GetAngleSpeed, SetAngleSpeed),
    QS_PAIR(2006, QS_SRC_SWING, pSwing, int, GetMotorAngle, SetMotorAngle),
    QS_ALWAYS(2007, QS_SRC_SWING, pSwing, EQsSwingMotorScanMode, QS_CONFIG_VALUE_I32, GetScanMode(), SetScanMode),
    QS_ALWAYS(2009, QS_SRC_SWING, pSwing, EQsSwingRotateDirect, QS_CONFIG_VALUE_I32, GetSwingRotateDirect(),
              SetSwingRotateDirect),
    QS_ALWAYS(2010, QS_SRC_SWING, pSwing, int, QS_CONFIG_VALUE_I32, GetStopAngle(), SetStopAngle),
    {2011, "IsSupportStaticPanelCalib", QS_CONFIG_VALUE_U8, 1, QS_SRC_SWING,
     [](const SQsConfigSources& s, SQsValue& v) {
         v.Put(static_cast<unsigned char>(s.pDevice->IsSupportStaticPanelCalib() ? 1 : 0));
         return true;
     },
     nullptr, -1, false},
    QS_ALWAYS(2012, QS_SRC_SWING, pSwing, float, QS_CONFIG_VALUE_F32, GetEndAngleThres(), SetEndAngleThres),
    QS_REF(2013, QS_SRC_SWING, pSwing, int, QS_CONFIG_VALUE_I32, GetSwingBackAngleSpeed, SetSwingBackAngleSpeed),
    QS_MARK(3000, QS_SRC_NONE),
};

const SQsEntryRow s_arrRGB[] = {
    QS_MARK(3001, QS_SRC_NONE),
    {3002, "colour camera fitted", QS_CONFIG_VALUE_U8, 1, QS_SRC_NONE,
     [](const SQsConfigSources& s, SQsValue& v) {
         v.Put(static_cast<unsigned char>(s.pCamera != nullptr ? 1 : 0));
         return true;
     },
     nullptr, -1, false},
    QS_STATUS(3003, QS_SRC_CAMERA, pCamera, unsigned char, QS_CONFIG_VALUE_U8, IsEnable, Enable),
    QS_REF(3004, QS_SRC_CAMERA, pCamera, SQsDxROIRect, QS_CONFIG_VALUE_RAW, GetRGBROI, SetRGBROI),
    QS_STATUS(3005, QS_SRC_CAMERA, pCamera, unsigned char, QS_CONFIG_VALUE_U8, IsEnableAWB, EnableAWB),
    QS_STATUS(3006, QS_SRC_CAMERA, pCamera, unsigned char, QS_CONFIG_VALUE_U8, IsEnableAutoExpose, EnableAutoExpose),
    QS_STATUS(3007, QS_SRC_CAMERA, pCamera, float, QS_CONFIG_VALUE_F32, GetRVal, SetRVal),
    QS_STATUS(3008, QS_SRC_CAMERA, pCamera, float, QS_CONFIG_VALUE_F32, GetGVal, SetGVal),
    QS_STATUS(3009, QS_SRC_CAMERA, pCamera, float, QS_CONFIG_VALUE_F32, GetBVal, SetBVal),
    QS_STATUS(3010, QS_SRC_CAMERA, pCamera, unsigned int, QS_CONFIG_VALUE_U32, GetRGBFrameRate, SetRGBFrameRate),
    QS_STATUS(3011, QS_SRC_CAMERA, pCamera, unsigned int, QS_CONFIG_VALUE_U32, GetRGBExpose, SetRGBExpose),
    QS_STATUS(3012, QS_SRC_CAMERA, pCamera, unsigned int, QS_CONFIG_VALUE_U32, GetRGBGain, SetRGBGain),
    QS_STATUS(3013, QS_SRC_CAMERA, pCamera, unsigned int, QS_CONFIG_VALUE_U32, GetRGBTriggerMode, SetRGBTriggerMode),
    QS_STATUS(3014, QS_SRC_CAMERA, pCamera, float, QS_CONFIG_VALUE_F32, GetAutoExposeThres, SetAutoExposeThres),
    QS_STATUS(3015, QS_SRC_CAMERA, pCamera, unsigned char, QS_CONFIG_VALUE_U8, IsEnableColorSync, EnableColorSync),
    QS_REF(3016, QS_SRC_CAMERA_DEVICE, pDevice, float, QS_CONFIG_VALUE_F32, GetRGBDOffsetDistance,
           SetRGBDOffsetDistance),
    QS_REF(3017, QS_SRC_CAMERA_DEVICE, pDevice, float, QS_CONFIG_VALUE_F32, GetFineTune, SetFineTune),
    {3018, "GetRGBASyncParamData", QS_CONFIG_VALUE_RAW, 24, QS_SRC_CAMERA,
     [](const SQsConfigSources& s, SQsValue& v) {
         float fA = 0.0f;
         float arrB[2] = {};
         float arrC[2] = {};
         unsigned int nD = 0;
         if (s.pCamera->GetRGBASyncParamData(fA, arrB, arrC, nD) != 0) return false;
         v.Put(fA);
         v.Put(arrB);
         v.Put(arrC);
         v.Put(nD);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         float arrB[2];
         float arrC[2];
         std::memcpy(arrB, p + 4, sizeof(arrB));
         std::memcpy(arrC, p + 12, sizeof(arrC));
         return s.pCamera->SetRGBASyncParamData(Take<float>(p), arrB, arrC, Take<unsigned int>(p, 20));
     },
     -1, false},
    QS_REF(3019, QS_SRC_CAMERA, pCamera, unsigned char, QS_CONFIG_VALUE_U8, IsEnableHDR, EnableHDR),
    QS_STATUS(3020, QS_SRC_CAMERA, pCamera, unsigned int, QS_CONFIG_VALUE_U32, GetHDRHighExpose, SetHDRHighExpose),
    QS_STATUS(3021, QS_SRC_CAMERA, pCamera, unsigned int, QS_CONFIG_VALUE_U32, GetHDRLowExpose, SetHDRLowExpose),
    {3022, "GetConfigMoltenPoolROI", QS_CONFIG_VALUE_RAW, sizeof(SQsDxROIRect), QS_SRC_CAMERA,
     [](const SQsConfigSources& s, SQsValue& v) {
         SQsDxROIRect roi{};
         if (s.pCamera->GetConfigMoltenPoolROI(&roi) != 0) return false;
         v.Put(roi);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         const SQsDxROIRect roi = Take<SQsDxROIRect>(p);
         return s.pCamera->ConfigMoltenPoolROI(&roi);
     },
     -1, false},
    QS_STATUS(3023, QS_SRC_CAMERA, pCamera, int, QS_CONFIG_VALUE_I32, GetRGBHDRImageMode, SetRGBHDRImageMode),
    QS_REF(3024, QS_SRC_CAMERA_DEVICE, pDevice, unsigned int, QS_CONFIG_VALUE_U32, GetMulInterRate, SetMulInterRate),
    QS_REF(3025, QS_SRC_CAMERA_DEVICE, pDevice, unsigned int, QS_CONFIG_VALUE_U32, GetMulRateCycle, SetMulRateCycle),
    QS_REF(3026, QS_SRC_CAMERA, pCamera, unsigned char, QS_CONFIG_VALUE_U8, IsGrayMode, SetGrayMode),
    QS_MARK(4000, QS_SRC_NONE),
};

const SQsEntryRow s_arrPeripheral[] = {
    QS_MARK(4001, QS_SRC_NONE),
    QS_MARK(4001, QS_SRC_NONE),
    QS_SUPPORT(4002, QS_SRC_DEVICE, 0, s.pDevice->IsSupportLaserLightOnOffCtl()),
    {4003, "IsLaserLightOn", QS_CONFIG_VALUE_U8, 1, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         int nStatus = 0;
         v.Put(static_cast<unsigned char>(s.pDevice->IsLaserLightOn(nStatus) ? 1 : 0));
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) { return s.pDevice->TurnOnLaserLight(Take<unsigned char>(p)); },
     0, false},
    QS_SUPPORT(4004, QS_SRC_DEVICE, 1, s.pDevice->IsSupportChangeLaserLightLevel()),
    {4005, "GetLaserLightLevel", QS_CONFIG_VALUE_I32, 4, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         int nStatus = 0;
         v.Put(static_cast<int32_t>(s.pDevice->GetLaserLightLevel(nStatus)));
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) { return s.pDevice->SetLaserLightLevel(Take<int32_t>(p)); },
     1, false},
    {4006, "GetLaserLightLevelRange", QS_CONFIG_VALUE_RAW, sizeof(SQsDxRange), QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         int nStatus = 0;
         v.Put(s.pDevice->GetLaserLightLevelRange(nStatus));
         return true;
     },
     nullptr, 1, false},
    QS_MARK(4021, QS_SRC_NONE),
    QS_MARK(4022, QS_SRC_STROBE),
    QS_STROBE_SUPPORT(4023, 2, IsSupportStrobe),
    QS_REF_ANY(4024, 2, pStrobe, unsigned char, QS_CONFIG_VALUE_U8, IsEnableStrobe, EnableStrobe),
    QS_REF_ANY(4025, 2, pStrobe, unsigned char, QS_CONFIG_VALUE_U8, IsTurnOnStrobeLaser, TurnOnStrobeLaser),
    QS_REF_ANY(4026, 2, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetStrobeTime, SetStrobeTime),
    QS_REF_ANY(4027, 2, pStrobe, int, QS_CONFIG_VALUE_I32, GetStrobeTimeOffset, SetStrobeTimeOffset),
    QS_REF_ANY(4028, 2, pStrobe, float, QS_CONFIG_VALUE_F32, GetStrobeTimeRatio, SetStrobeTimeRatio),
    QS_REF_ANY(4029, 2, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetAutoTurnOffStrobeLaserTime,
               SetAutoTurnOffStrobeLaserTime),
    QS_MARK(4042, QS_SRC_STROBE),
    QS_MARK(4043, QS_SRC_STROBE),
    QS_STROBE_SUPPORT(4044, 3, IsSupportPwmControl),
    QS_REF_ANY(4045, 3, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetPwmFreq, SetPwmFreq),
    QS_REF_ANY(4046, 3, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetPwmRatio, SetPwmRatio),
    QS_MARK(4063, QS_SRC_STROBE),
    QS_MARK(4064, QS_SRC_STROBE),
    QS_STROBE_SUPPORT(4065, 4, IsSupportExtLight),
    QS_REF_ANY(4066, 4, pStrobe, unsigned char, QS_CONFIG_VALUE_U8, IsEnableExtLight, EnableExtLight),
    QS_REF_ANY(4067, 4, pStrobe, unsigned char, QS_CONFIG_VALUE_U8, IsEnableAutoControlExtLight,
               EnableAutoControlExtLight),
    QS_REF_ANY(4068, 4, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetAutoControlWaitTime, SetAutoControlWaitTime),
    QS_MARK(4084, QS_SRC_STROBE),
    QS_MARK(4085, QS_SRC_STROBE),
    QS_STROBE_SUPPORT(4086, 5, IsSupportCh3),
    QS_REF_ANY(4087, 5, pStrobe, unsigned char, QS_CONFIG_VALUE_U8, IsEnableCh3, EnableCh3),
    QS_REF_ANY(4088, 5, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetCh3Freq, SetCh3Freq),
    QS_REF_ANY(4089, 5, pStrobe, unsigned int, QS_CONFIG_VALUE_U32, GetCh3Ratio, SetCh3Ratio),
    QS_MARK(4105, QS_SRC_STROBE),
    QS_MARK(5000, QS_SRC_NONE),
};

const SQsEntryRow s_arrMulti[] = {
    QS_MARK(5001, QS_SRC_NONE),
    QS_MARK(6000, QS_SRC_NONE),
};

const SQsEntryRow s_arrOther[] = {
    QS_MARK(7001, QS_SRC_NONE),
    QS_STATUS(7002, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableOutputLaserLine,
              EnableOutputLaserLine),
    // Switching emulation on moves the sensor to trigger mode 6 and keeps the mode it had; switching it off
    // sets that kept mode again. A restore therefore switches only when the sensor's switch differs (else it
    // would keep mode 6 as the mode to return to, or set an old kept mode), and after switching off it sets
    // the trigger mode the record restored before this entry.
    {7003, "IsEnableEmulationMode", QS_CONFIG_VALUE_U8, 1, QS_SRC_DEVICE,
     [](const SQsConfigSources& s, SQsValue& v) {
         unsigned char byOn = 0;
         if (s.pDevice->IsEnableEmulationMode(byOn) != 0) return false;
         v.Put(byOn);
         return true;
     },
     [](const SQsConfigSources& s, const unsigned char* p) {
         const unsigned char byOn = Take<unsigned char>(p);
         unsigned char byNow = 0;
         if (s.pDevice->IsEnableEmulationMode(byNow) == 0 && (byNow != 0) == (byOn != 0)) return 0;
         unsigned int nMode = 0;
         const bool bKeepMode = byOn == 0 && s.pDevice->GetTriggerMode(nMode) == 0;
         const int nRet = s.pDevice->EnableEmulationMode(byOn);
         if (nRet != 0 || !bKeepMode) return nRet;
         return s.pDevice->SetTriggerMode(nMode);
     },
     -1, false},
    QS_ALWAYS(7004, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableSaveOriData(),
              EnableSaveOriData),
    QS_REF(7005, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableLocalMapDataLoad,
           EnableLocalMapDataLoad),
    QS_REF(7006, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableTimeStamp, EnableTimeStamp),
    QS_REF(7007, QS_SRC_DEVICE, pDevice, unsigned char, QS_CONFIG_VALUE_U8, IsEnableLeftEyeOrigin,
           EnableLeftEyeOrigin),
    QS_MARK(8000, QS_SRC_NONE),
};

#undef QS_MARK
#undef QS_REF
#undef QS_REF_ANY
#undef QS_ENUM
#undef QS_STATUS
#undef QS_ALWAYS
#undef QS_PAIR
#undef QS_SUPPORT
#undef QS_STROBE_SUPPORT

/** The laser-line algorithm registers a record keeps, by name; the name at position j has tag 6003 + j. */
const char* const s_arrRegisterNames[] = {
    "SupportSS", "LineDispatchWinSize", "LineDispatchWinMinThres", "LinePDMinGap", "LinePDRecordEdgePkgFlagIn",
    "PkInfoPnsrMinCheckLen", "PkInfoPixelBoundary", "PkInfoMaxLineWidth", "PkInfoPkWpkSameRng", "PkInfoMax3DWidth",
    "PkInfoStaureateValTh", "PkInfoGaussLineWidth", "PkInfoGaussMaxDeviation", "RgnMacroRemoveWeakEnd",
    "RgnMacroWeakEndChkLen", "RgnMacroMinEnergyK", "RgnMacroValidRgnMinLen", "CalibPtSnrTh", "CalibBetterPtValTh",
    "CalibBetterPtRunLenTh", "CalibBetterRgnPtNumTh", "CalibBetterRgnPtNumRatio", "CalibBetterIterateWinTh",
    "LrPtGenDistVrTh", "LrPtGenWeakEnhangceFlag", "LrPtGenStrongSSFlag", "LrPtGenValidSSLenTh",
    "LrPtGenSupportMultiMatch", "LrPtGenNoisyLenTh", "LrPtGenSsMaxParallaxDeviTh", "LrPtGenLargeDepthOfField",
    "LrPtGenMultiChkRunLenTh", "SmoothingWinSize", "SmoothingDigiGain", "CalibParallaxOffset", "DegenerationTh",
    "DeGenerationNoiseTh", "PlaneFlag", "MinStgTh", "LazerWMinTh", "LazerWMaxTh", "RflctPixTh", "RflctPixOutEna",
    "OverlapPixTh", "MaxPreLen", "EnhanceStep", "PkDistFCenter", "ValidPlaneMinTh", "DataYLenRatioTh",
    "YDirSmoothingTh", "selfPlaneVarTh", "PickRgnEna", "SwnPlaneDistTh", "RmvWkEndEna", "RmvWkEndTh", "FltrRgnTh",
    "RmvWkEndMinLen", "RmvWkEndMultCoe", "MLineMode", "RefMaxFps", "RefWinNum", "PickBFEna", "PickBkGrnd",
    "PickRLenTh", "LR_I_FltrRh", "PickEnergyEna", "PickEnergyType", "RgnEnergyPLen", "MeanRgnETh_L", "MeanRgnETh_R",
};
constexpr uint32_t s_nRegisterCount = sizeof(s_arrRegisterNames) / sizeof(s_arrRegisterNames[0]);
static_assert(s_nRegisterCount == 70, "the record keeps 70 named registers");
constexpr uint32_t s_nFirstRegisterTag = 6003;

template <size_t N> const SQsEntryRow* FindRow(const SQsEntryRow (&arrRows)[N], uint32_t nTag)
{
    for (const SQsEntryRow& row : arrRows) {
        if (row.nTag == nTag) return &row;
    }
    return nullptr;
}

/** Writes entries; a write that does not fit marks the record as failed. */
struct SQsRecordWriter
{
    CQsMemFile& file;
    bool& bFailed;
    void Entry(uint32_t nTag, const void* pValue, uint32_t nLength)
    {
        if (!file.WriteUInt32(nTag) || !file.WriteUInt32(nLength) || !file.Write(pValue, nLength)) bFailed = true;
    }
    void Marker(uint32_t nTag) { Entry(nTag, nullptr, 0); }
};

template <size_t N> void WriteRows(SQsRecordWriter& writer, const SQsEntryRow (&arrRows)[N], const SQsConfigSources& src)
{
    bool arrSupport[s_nGroupCount] = {};
    for (const SQsEntryRow& row : arrRows) {
        if (!HasSource(src, row.eSource, false)) continue;
        if (row.pfnStore == nullptr) {
            writer.Marker(row.nTag);
            continue;
        }
        if (row.nGroup >= 0 && !row.bSupport && !arrSupport[row.nGroup]) continue;
        SQsValue value;
        if (!row.pfnStore(src, value)) continue; // a getter that fails drops its entry
        if (row.bSupport) arrSupport[row.nGroup] = value.by[0] == 1;
        writer.Entry(row.nTag, value.by, value.n);
    }
}

/**
 * The next entry of a section: its tag and length, its value in buffer
 * (zeros behind the stored bytes) when it fits there. False at the end of
 * the sections (the record's layout was checked: no entry is cut).
 */
bool NextEntry(CQsMemFile& file, uint32_t& nTag, uint32_t& nLength, unsigned char* pBuffer, bool& bFits)
{
    if (!file.ReadUInt32(nTag) || !file.ReadUInt32(nLength)) return false;
    bFits = nLength <= s_nValueBuffer;
    if (!bFits) return file.Skip(nLength);
    std::memset(pBuffer, 0, s_nValueBuffer);
    return file.Read(pBuffer, nLength);
}

/**
 * The reader of one section: tags below nOpen are passed over, a tag above
 * nClose ends it (that entry is consumed), nClose ends it. pCurrent (may be
 * null) gives the sensor's present support of each group.
 */
template <size_t N>
void ReadRows(CQsMemFile& file, const SQsEntryRow (&arrRows)[N], uint32_t nOpen, uint32_t nClose,
              const SQsConfigSources& src, const bool* pCurrent)
{
    std::unique_ptr<unsigned char[]> spValue(new (std::nothrow) unsigned char[s_nValueBuffer]);
    if (!spValue) return;
    bool arrStored[s_nGroupCount] = {};
    uint32_t nTag = 0;
    uint32_t nLength = 0;
    bool bFits = true;
    while (NextEntry(file, nTag, nLength, spValue.get(), bFits)) {
        if (nTag < nOpen) continue;
        if (nTag >= nClose) return;
        const SQsEntryRow* pRow = FindRow(arrRows, nTag);
        if (pRow == nullptr) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsParameterConfig: entry %u (%u bytes) not known, skipped", nTag,
                                 nLength);
            continue;
        }
        if (pRow->pfnStore == nullptr) continue; // a marker
        if (!bFits) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsParameterConfig: entry %u has %u bytes, skipped", nTag, nLength);
            continue;
        }
        if (pRow->bSupport) {
            arrStored[pRow->nGroup] = spValue[0] == 1;
            continue;
        }
        if (pRow->pfnLoad == nullptr || !HasSource(src, pRow->eSource, true)) continue;
        if (pRow->nGroup >= 0 && !(arrStored[pRow->nGroup] && pCurrent != nullptr && pCurrent[pRow->nGroup])) continue;
        const int nRet = pRow->pfnLoad(src, spValue.get());
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsParameterConfig: entry %u (%s) refused by the sensor: %d", nTag,
                                 pRow->pszName, nRet);
        }
    }
}

/** False when a row of the tables with nTag has a range and the value lies outside it. */
template <size_t N> bool ValueInRange(const SQsEntryRow (&arrRows)[N], uint32_t nTag, const unsigned char* pValue,
                                      uint32_t nLength)
{
    const SQsEntryRow* pRow = FindRow(arrRows, nTag);
    if (pRow == nullptr || !pRow->bChecked) return true;
    unsigned char arrWord[4] = {};
    std::memcpy(arrWord, pValue, nLength < 4 ? nLength : 4); // shorter values are read zero-padded
    const int64_t n = Take<int32_t>(arrWord);
    return n >= pRow->nLow && n <= pRow->nHigh;
}

template <size_t N> void ListRows(const SQsEntryRow (&arrRows)[N], std::vector<SQsConfigEntryInfo>& vecOut)
{
    for (const SQsEntryRow& row : arrRows) {
        if (row.pfnStore == nullptr) continue;
        vecOut.push_back({row.nTag, row.pszName, row.eKind, row.nSize, row.pfnLoad != nullptr});
    }
}

} // namespace

bool CQsParameterConfig::_IsEntryValueInRange(uint32_t nTag, const unsigned char* pValue, uint32_t nLength)
{
    // Tags are unique across the sections (each section has its own thousand).
    return ValueInRange(s_arrDetect, nTag, pValue, nLength) && ValueInRange(s_arrWorkMode, nTag, pValue, nLength) &&
           ValueInRange(s_arrSwing, nTag, pValue, nLength) && ValueInRange(s_arrRGB, nTag, pValue, nLength) &&
           ValueInRange(s_arrPeripheral, nTag, pValue, nLength) && ValueInRange(s_arrMulti, nTag, pValue, nLength) &&
           ValueInRange(s_arrOther, nTag, pValue, nLength);
}

void CQsParameterConfig::_QuerySources(SQsConfigSources& src)
{
    QsConfigSources::Query(m_pIDevice, m_pIDetectLaser, src);
}

void CQsParameterConfig::_ReleaseSources(SQsConfigSources& src)
{
    QsConfigSources::Release(src);
}

void CQsParameterConfig::_StoreDetectConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrDetect, src);
}

void CQsParameterConfig::_LoadDetectConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    ReadRows(file, s_arrDetect, 1, 1000, src, nullptr);
}

void CQsParameterConfig::_StoreWorkModeConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrWorkMode, src);
}

void CQsParameterConfig::_LoadWorkModeConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    ReadRows(file, s_arrWorkMode, 1001, 2000, src, nullptr);
}

void CQsParameterConfig::_StoreSwingConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrSwing, src);
}

void CQsParameterConfig::_LoadSwingConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    // Without a motor nothing is read: the next section's reader passes over these entries.
    if (src.pSwing == nullptr) return;
    ReadRows(file, s_arrSwing, 2001, 3000, src, nullptr);
}

void CQsParameterConfig::_StoreRGBConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrRGB, src);
}

void CQsParameterConfig::_LoadRGBConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    ReadRows(file, s_arrRGB, 3001, 4000, src, nullptr);
}

void CQsParameterConfig::_StorePeripheralConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrPeripheral, src);
}

void CQsParameterConfig::_LoadPeripheralConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    // A stored light setting is applied only where the record and the sensor both support it.
    bool arrCurrent[s_nGroupCount] = {};
    if (src.pDevice != nullptr) {
        arrCurrent[0] = src.pDevice->IsSupportLaserLightOnOffCtl();
        arrCurrent[1] = src.pDevice->IsSupportChangeLaserLightLevel();
    }
    if (src.pStrobe != nullptr) {
        unsigned char arrBy[4] = {};
        src.pStrobe->IsSupportStrobe(arrBy[0]);
        src.pStrobe->IsSupportPwmControl(arrBy[1]);
        src.pStrobe->IsSupportExtLight(arrBy[2]);
        src.pStrobe->IsSupportCh3(arrBy[3]);
        for (int i = 0; i < 4; ++i) arrCurrent[2 + i] = arrBy[i] == 1;
    }
    ReadRows(file, s_arrPeripheral, 4001, 5000, src, arrCurrent);
}

void CQsParameterConfig::_StoreMultiConfig(CQsMemFile& file)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrMulti, SQsConfigSources());
}

void CQsParameterConfig::_LoadMultiConfig(CQsMemFile& file)
{
    ReadRows(file, s_arrMulti, 5001, 6000, SQsConfigSources(), nullptr);
}

void CQsParameterConfig::_StoreRegisterConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    writer.Marker(6001);
    if (src.pAlgo != nullptr) {
        const int32_t nCount = src.pAlgo->GetAutoRegCount(nullptr);
        writer.Entry(6002, &nCount, 4);
        char szName[64];
        for (int32_t i = 0; i < nCount; ++i) {
            std::memset(szName, 0, sizeof(szName));
            if (src.pAlgo->GetAutoRegName(i, szName) != 0) continue;
            for (uint32_t j = 0; j < s_nRegisterCount; ++j) {
                if (std::strcmp(szName, s_arrRegisterNames[j]) != 0) continue;
                unsigned char arrWord[4] = {};
                if (src.pAlgo->GetAutoRegVal(i, arrWord) == 0) writer.Entry(s_nFirstRegisterTag + j, arrWord, 4);
                break;
            }
        }
    }
    writer.Marker(7000);
}

void CQsParameterConfig::_LoadRegisterConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    // Entries of another length than 4 are passed over (the closing marker among them):
    // the reader ends at the next section's opening marker, which it consumes.
    unsigned char arrValue[s_nValueBuffer];
    uint32_t nTag = 0;
    uint32_t nLength = 0;
    bool bFits = true;
    while (NextEntry(file, nTag, nLength, arrValue, bFits)) {
        if (nTag < 6001) continue;
        if (nTag > 7000) return;
        if (nLength != 4 || src.pAlgo == nullptr || nTag < s_nFirstRegisterTag) continue;
        if (nTag == 7000) return;
        const uint32_t j = nTag - s_nFirstRegisterTag;
        if (j >= s_nRegisterCount) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsParameterConfig: register entry %u not known, skipped", nTag);
            continue;
        }
        const int nRet = src.pAlgo->SetAutoRegVal(s_arrRegisterNames[j], arrValue, 4);
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsParameterConfig: register %s refused by the sensor: %d",
                                 s_arrRegisterNames[j], nRet);
        }
    }
}

void CQsParameterConfig::_StoreOtherConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    WriteRows(writer, s_arrOther, src);
}

void CQsParameterConfig::_LoadOtherConfig(CQsMemFile& file, const SQsConfigSources& src)
{
    ReadRows(file, s_arrOther, 7001, 8000, src, nullptr);
}

void CQsParameterConfig::_StoreExtDataConfig(CQsMemFile& file, const void* pExtData, unsigned int nExtSize)
{
    SQsRecordWriter writer{file, m_bWriteFailed};
    writer.Marker(8001);
    writer.Entry(8002, pExtData, nExtSize);
    writer.Marker(9000);
}

void CQsParameterConfig::_LoadExtDataConfig(CQsMemFile& file, void** ppExtData, unsigned int* pnExtSize)
{
    uint32_t nTag = 0;
    uint32_t nLength = 0;
    unsigned char* pBlock = nullptr;
    uint32_t nBlock = 0;
    while (file.ReadUInt32(nTag) && file.ReadUInt32(nLength)) {
        if (nTag != 8002) {
            if (!file.Skip(nLength) || nTag >= 9000) break;
            continue;
        }
        delete[] pBlock; // a later block replaces an earlier one
        pBlock = nullptr;
        nBlock = 0;
        if (nLength != 0) {
            pBlock = new (std::nothrow) unsigned char[nLength];
            if (pBlock == nullptr || !file.Read(pBlock, nLength)) {
                delete[] pBlock;
                pBlock = nullptr;
                break;
            }
            nBlock = nLength;
        }
    }
    if (ppExtData != nullptr && pnExtSize != nullptr) {
        *ppExtData = pBlock;
        *pnExtSize = nBlock;
    } else {
        delete[] pBlock;
    }
}

const std::vector<SQsConfigEntryInfo>& CQsParameterConfig::QueryRecordEntries()
{
    static const std::vector<SQsConfigEntryInfo> s_vecEntries = [] {
        std::vector<SQsConfigEntryInfo> vec;
        ListRows(s_arrDetect, vec);
        ListRows(s_arrWorkMode, vec);
        ListRows(s_arrSwing, vec);
        ListRows(s_arrRGB, vec);
        ListRows(s_arrPeripheral, vec);
        vec.push_back({6002, "GetAutoRegCount", QS_CONFIG_VALUE_I32, 4, false});
        for (uint32_t j = 0; j < s_nRegisterCount; ++j) {
            vec.push_back({s_nFirstRegisterTag + j, s_arrRegisterNames[j], QS_CONFIG_VALUE_RAW, 4, true});
        }
        ListRows(s_arrOther, vec);
        vec.push_back({8002, "extra data", QS_CONFIG_VALUE_RAW, 0, true});
        return vec;
    }();
    return s_vecEntries;
}
