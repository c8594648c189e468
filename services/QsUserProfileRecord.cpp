// The settings record of a user profile: one flat run of tagged entries
// (tag, length, value), taken from the sensor, its swing motor, colour
// camera, line algorithm, strobe and trigger side, and the laser tool, and
// given back through their setters.
#include "services/QsUserProfile.h"

#include <cstring>

#include "core/QsObjectModel.h"
#include "detect/QsDetectLaser.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

#include "QsLogUtils.h"
#include "QsMemFile.h"

namespace {

using Objects = SQsConfigSources;
using Entry = CQsUserProfile::SQsSettingEntry;

// The text opens and closes a record, so CheckLayout can tell a whole record from a cut one. The
// array holds 39 bytes, but only the 38 visible characters are stored, without the terminating
// zero.
const char s_szRecordGuid[] = "{C2DC2A2B-4D41-43B8-9F47-3C1E09B3C423}";
// Must stay equal to the character count of s_szRecordGuid, since s_nCountPos builds on it: 38
// bytes of text, 4 of version and 4 of length put the count at 46.
constexpr uint32_t s_nGuidLength = 38;
/** Position of the count field; L counts from here. */
constexpr uint32_t s_nCountPos = 46;
/** Values are applied from a zero-filled buffer of this size; a longer value is skipped. */
constexpr uint32_t s_nValueBuffer = 1024;

// Copies the bytes instead of writing through a cast pointer, because values sit packed and may be
// unaligned: tag 73 puts a double at offset 4. T must be trivially copyable, and the bytes keep
// the order of the machine that runs this.
template <class T> void Put(unsigned char* p, T tValue)
{
    std::memcpy(p, &tValue, sizeof(T));
}

// The counterpart of Put, free of alignment demands in the same way. It reads sizeof(T) bytes
// without a length check. The minimum size in the table entry and the zero-filled buffer of
// _LoadUserSetting guarantee that those bytes exist.
template <class T> T Take(const unsigned char* p)
{
    T tValue;
    std::memcpy(&tValue, p, sizeof(T));
    return tValue;
}

/** A getter that returns its value and reports through a status pointer: the byte form of a switch. */
template <class TGet> bool PutStatusByte(unsigned char* p, TGet&& fnGet)
{
    // Starts as a failure, so a getter that leaves the status alone counts as failed and its entry
    // is left out of the record.
    int nStatus = -1;
    const auto value = fnGet(&nStatus);
    if (nStatus != 0) return false;
    // Any non-zero value becomes 1, so a switch has just two stored forms whatever type the getter
    // returns.
    p[0] = value ? 1 : 0;
    return true;
}

// The same protocol as PutStatusByte for wider values. T is named by the caller and fixes the
// stored width, so the record layout does not change with the return type of the getter. On
// failure the buffer stays untouched and the entry is dropped.
template <class T, class TGet> bool PutStatusValue(unsigned char* p, TGet&& fnGet)
{
    int nStatus = -1;
    const T tValue = static_cast<T>(fnGet(&nStatus));
    if (nStatus != 0) return false;
    Put<T>(p, tValue);
    return true;
}

// Builds a reader as a lambda without captures, which converts to the plain function pointer that
// an entry holds. The variadic parameter lets the body contain commas. Returning false means that
// there is no value, and the entry is then not written at all.
#define QS_READ(...) [](const Objects& o, unsigned char* p) -> bool { (void)o; (void)p; __VA_ARGS__ }
// Builds a setter call in the same way. v points to the value and n is its stored length, which
// only tag 77 looks at. Bodies return 0 when their object is missing, so a record taken with a
// colour camera loads without warnings on a sensor that has none.
#define QS_APPLY(...) [](const Objects& o, const unsigned char* v, uint32_t n) -> int { (void)o; (void)v; (void)n; __VA_ARGS__ }

// Entries of one object with a getter that fills a variable and returns a status.
#define QS_GETTER(Owner, T, Getter, Setter)                                                                            \
    QS_READ(if (o.Owner == nullptr) return false; T t{}; if (o.Owner->Getter(t) != 0) return false; Put<T>(p, t);     \
            return true;),                                                                                             \
        QS_APPLY(if (o.Owner == nullptr) return 0; return o.Owner->Setter(Take<T>(v));)
// Entries of one object with a getter that returns the value and a status through a pointer.
#define QS_STATUS_U32(Owner, Getter, Setter)                                                                           \
    QS_READ(if (o.Owner == nullptr) return false;                                                                      \
            return PutStatusValue<uint32_t>(p, [&](int* pn) { return o.Owner->Getter(pn); });),                        \
        QS_APPLY(if (o.Owner == nullptr) return 0; return o.Owner->Setter(Take<uint32_t>(v));)
// Differs from QS_STATUS_U32 in the stored type alone. Value and type must agree on both sides,
// because the four bytes carry no mark that tells a float from an integer.
#define QS_STATUS_FLOAT(Owner, Getter, Setter)                                                                         \
    QS_READ(if (o.Owner == nullptr) return false;                                                                      \
            return PutStatusValue<float>(p, [&](int* pn) { return o.Owner->Getter(pn); });),                           \
        QS_APPLY(if (o.Owner == nullptr) return 0; return o.Owner->Setter(Take<float>(v));)
// Stored as one byte of 0 or 1. The setter receives the raw byte from the record, which is not
// normalised again on loading.
#define QS_STATUS_FLAG(Owner, Getter, Setter)                                                                          \
    QS_READ(if (o.Owner == nullptr) return false;                                                                      \
            return PutStatusByte(p, [&](int* pn) { return o.Owner->Getter(pn); });),                                   \
        QS_APPLY(if (o.Owner == nullptr) return 0; return o.Owner->Setter(v[0]);)
// Laser-tool values, read without a status.
#define QS_TOOL(T, Getter, Setter)                                                                                     \
    QS_READ(if (o.pLaser == nullptr) return false; Put<T>(p, static_cast<T>(o.pLaser->Getter())); return true;),       \
        QS_APPLY(if (o.pLaser == nullptr) return 0; return o.pLaser->Setter(Take<T>(v));)

// The 34 algorithm parameters of tags 38 to 71, in tag order.
#define QS_PROFILE_ALGO_PARAMS(X)                                                                                      \
    X(38, DistVarth) X(39, CalibBetterRgnPtNumTh) X(40, MaxLineWidth) X(41, LineDispatchWinSize)                       \
    X(42, LineDispatchWinMinThres) X(43, LinePDMinGap) X(44, LinePDRecordEdgePkgFlagIn)                                \
    X(45, PkInfoPnsrMinCheckLen) X(46, PkInfoPixelBoundary) X(47, PkInfoPkWpkSameRng) X(48, PkInfoMax3DWidth)          \
    X(49, PkInfoStaureateValTh) X(50, PkInfoGaussLineWidth) X(51, PkInfoGaussMaxDeviation)                             \
    X(52, RgnMacroRemoveWeakEnd) X(53, RgnMacroWeakEndChkLen) X(54, RgnMacroMinEnergyK)                                \
    X(55, RgnMacroValidRgnMinLen) X(56, CalibPtSnrTh) X(57, CalibBetterPtValTh) X(58, CalibBetterPtRunLenTh)           \
    X(59, CalibBetterRgnPtNumRatio) X(60, CalibBetterIterateWinTh) X(61, CalibParallaxOffset)                          \
    X(62, LrPtGenWeakEnhangceFlag) X(63, LrPtGenStrongSSFlag) X(64, LrPtGenValidSSLenTh)                               \
    X(65, LrPtGenSupportMultiMatch) X(66, LrPtGenNoisyLenTh) X(67, LrPtGenSsMaxParallaxDeviTh)                         \
    X(68, LrPtGenLargeDepthOfField) X(69, LrPtGenMultiChkRunLenTh) X(70, SmoothingWinSize) X(71, SmoothingDigiGain)

// Turns one pair of the parameter list into a table entry. X(38, DistVarth) becomes tag 38 with
// size and minimum size 4, the log name "SetDistVarth", and the accessors GetDistVarth and
// SetDistVarth of pAlgo. A parameter therefore fits the list only if both accessors follow this
// naming and work on 32-bit values.
#define QS_ALGO_ENTRY(nTag, Name)                                                                                      \
    {nTag, 4, 4, "Set" #Name, QS_STATUS_U32(pAlgo, Get##Name, Set##Name), 0},

// Each row gives the tag, the size written, the least size accepted, the name for the log, the
// reader, the setter and the log kind. Rows are stored in this order and applied in the order of
// the record, so moving a row changes the order in which the hardware is set: tag 2 must precede
// tag 3, and tag 18 must follow tags 20 and 21. A null setter marks a value that is only
// informative. Tags identify values in records already saved, so a new row needs an unused tag.
const Entry s_arrEntries[] = {
    // ---- swing motor (12 always, the rest when the sensor has one) ----
    {12, 1, 1, "SwingMotorPresent", QS_READ(p[0] = o.pSwing != nullptr ? 1 : 0; return true;), nullptr, 0},
    {13, 1, 1, "Enable",
     QS_READ(if (o.pSwing == nullptr) return false; p[0] = o.pSwing->IsEnable() ? 1 : 0; return true;),
     QS_APPLY(if (o.pSwing == nullptr) return 0; return o.pSwing->Enable(v[0], 1);), 0},
    {14, 4, 4, "SetAngleSpeed", QS_GETTER(pSwing, int32_t, GetAngleSpeed, SetAngleSpeed), 0},
    {15, 8, 8, "SetMotorAngle",
     QS_READ(if (o.pSwing == nullptr) return false; int nStart = 0; int nEnd = 0;
             if (o.pSwing->GetMotorAngle(nStart, nEnd) != 0) return false; Put<int32_t>(p, nStart);
             Put<int32_t>(p + 4, nEnd); return true;),
     QS_APPLY(if (o.pSwing == nullptr) return 0; return o.pSwing->SetMotorAngle(Take<int32_t>(v), Take<int32_t>(v + 4));),
     0},
    {16, 4, 4, "SetScanMode",
     QS_READ(if (o.pSwing == nullptr) return false; Put<int32_t>(p, static_cast<int32_t>(o.pSwing->GetScanMode()));
             return true;),
     QS_APPLY(if (o.pSwing == nullptr) return 0; const int32_t nMode = Take<int32_t>(v);
              if (nMode < keSwingMotorScanMode_0 || nMode > keSwingMotorScanMode_2) return -79945;
              return o.pSwing->SetScanMode(static_cast<EQsSwingMotorScanMode>(nMode));),
     0},
    {17, 1, 1, "EnableLaserLight", QS_STATUS_FLAG(pSwing, IsEnableLaserLight, EnableLaserLight), 0},
    {19, 16, 16, "SetWorkDistanceRange",
     QS_READ(if (o.pSwing == nullptr) return false; double dNear = 0.0; double dFar = 0.0;
             if (o.pSwing->GetWorkDistanceRange(dNear, dFar) != 0) return false; Put<double>(p, dNear);
             Put<double>(p + 8, dFar); return true;),
     QS_APPLY(if (o.pSwing == nullptr) return 0;
              return o.pSwing->SetWorkDistanceRange(Take<double>(v), Take<double>(v + 8));),
     0},
    {20, 4, 4, "SetStopAngle",
     QS_READ(if (o.pSwing == nullptr) return false; Put<int32_t>(p, o.pSwing->GetStopAngle()); return true;),
     QS_APPLY(if (o.pSwing == nullptr) return 0; return o.pSwing->SetStopAngle(Take<int32_t>(v));), 0},
    {21, 4, 4, "SetSwingRotateDirect",
     QS_READ(if (o.pSwing == nullptr) return false;
             Put<int32_t>(p, static_cast<int32_t>(o.pSwing->GetSwingRotateDirect())); return true;),
     QS_APPLY(if (o.pSwing == nullptr) return 0;
              return o.pSwing->SetSwingRotateDirect(Take<int32_t>(v) != 0 ? keSwingRotateDirect_End
                                                                            : keSwingRotateDirect_Start);),
     0},
    // The position in tenths of a degree; the motor turns there and the call
    // waits. It stands behind the stop angle and the direction, whose setters
    // turn the motor to its stop position: the saved position is the last word.
    {18, 4, 4, "Rotate",
     QS_READ(if (o.pSwing == nullptr) return false;
             return PutStatusValue<int32_t>(p, [&](int* pn) { return o.pSwing->GetCurPos(pn); });),
     QS_APPLY(if (o.pSwing == nullptr) return 0;
              return o.pSwing->Rotate(static_cast<float>(Take<int32_t>(v)) / 10.0f, true);),
     0},
    {80, 4, 4, "SetLaserLight", QS_STATUS_U32(pSwing, GetLaserLight, SetLaserLight), 0},

    // ---- acquisition and trigger ----
    {1, 1, 1, "SetStrobeTriggerMode",
     QS_READ(if (o.pTrigger == nullptr) return false; EQsStrobeTriggerOutMode eMode = QS_STROBE_TRIGGER_OUT_MODE_0;
             if (o.pTrigger->GetStrobeTriggerMode(eMode) != 0) return false;
             p[0] = static_cast<unsigned char>(static_cast<uint32_t>(eMode) & 0xFFu); return true;),
     QS_APPLY(if (o.pTrigger == nullptr) return 0;
              return o.pTrigger->SetStrobeTriggerMode(static_cast<EQsStrobeTriggerOutMode>(v[0]));),
     0},
    {2, 1, 1, "EnableCalibROI",
     QS_READ(p[0] = o.pCalib != nullptr && o.pCalib->IsEnableCalibROI() ? 1 : 0; return true;),
     QS_APPLY(if (o.pCalib == nullptr) return 0; o.pCalib->EnableCalibROI(v[0]); return 0;), 0},
    // Detect pair, then calibration pair; the pair applied follows the calibration-ROI switch (tag 2, applied before).
    {3, 64, 64, "SetDetectROI",
     QS_READ(SQsDxROIRect arrROI[4] = {}; if (o.pDevice != nullptr) {
         // The first pair fills bytes 0 to 31 of the value, at 16 bytes for each rectangle.
         // Without a device both pairs stay zero, and the entry is written all the same.
         o.pDevice->GetDetectROI(arrROI[0], arrROI[1]);
         // The second pair fills bytes 32 to 63. Both pairs are saved whatever the current mode,
         // while the setter passes on just one of them.
         o.pDevice->GetCalibROI(arrROI[2], arrROI[3]);
     } std::memcpy(p, arrROI, sizeof(arrROI));
             return true;),
     QS_APPLY(if (o.pDevice == nullptr) return 0; SQsDxROIRect arrROI[4]; std::memcpy(arrROI, v, sizeof(arrROI));
              const bool bCalib = o.pCalib != nullptr && o.pCalib->IsEnableCalibROI();
              return bCalib ? o.pDevice->SetDetectROI(arrROI[2], arrROI[3])
                            : o.pDevice->SetDetectROI(arrROI[0], arrROI[1]);),
     0},
    {4, 4, 4, "SetExpose",
     QS_READ(if (o.pDevice == nullptr) return false; EQsDxExposeMode eMode = keExposeMode_Manual; unsigned int nTime = 0;
             if (o.pDevice->GetExpose(eMode, nTime) != 0) return false; Put<uint32_t>(p, nTime); return true;),
     QS_APPLY(if (o.pDevice == nullptr) return 0; return o.pDevice->SetExpose(keExposeMode_Manual, Take<uint32_t>(v));),
     0},
    {5, 2, 2, "SetFrameRate", QS_GETTER(pDevice, uint16_t, GetFrameRate, SetFrameRate), 0},
    {6, 2, 2, "SetCameraGain",
     QS_READ(if (o.pDevice == nullptr) return false; unsigned short nGain = 0;
             if (o.pDevice->GetCameraGain(1, nGain) != 0) return false; Put<uint16_t>(p, nGain); return true;),
     QS_APPLY(if (o.pDevice == nullptr) return 0; return o.pDevice->SetCameraGain(1, Take<uint16_t>(v));), 0},
    {7, 2, 2, "SetCameraGain",
     QS_READ(if (o.pDevice == nullptr) return false; unsigned short nGain = 0;
             if (o.pDevice->GetCameraGain(2, nGain) != 0) return false; Put<uint16_t>(p, nGain); return true;),
     QS_APPLY(if (o.pDevice == nullptr) return 0; return o.pDevice->SetCameraGain(2, Take<uint16_t>(v));), 0},
    {8, 4, 4, "SetTriggerMode", QS_GETTER(pDevice, uint32_t, GetTriggerMode, SetTriggerMode), 0},
    {9, 1, 1, "IgnoreExtSignal", QS_STATUS_FLAG(pTrigger, IsIgnoreExtSignal, IgnoreExtSignal), 0},
    {10, 1, 1, "EnableHwExtEn", QS_STATUS_FLAG(pTrigger, IsEnableHwExtEn, EnableHwExtEn), 0},
    {11, 1, 1, "TriggerPolar", QS_STATUS_FLAG(pTrigger, GetTriggerPolar, TriggerPolar), 0},

    // ---- colour camera (22 always, the rest when the sensor has one) ----
    {22, 1, 1, "ColorCameraPresent", QS_READ(p[0] = o.pCamera != nullptr ? 1 : 0; return true;), nullptr, 0},
    {23, 1, 1, "Enable", QS_STATUS_FLAG(pCamera, IsEnable, Enable), 0},
    {24, 16, 16, "SetRGBROI", QS_GETTER(pCamera, SQsDxROIRect, GetRGBROI, SetRGBROI), 0},
    {25, 1, 1, "EnableAWB", QS_STATUS_FLAG(pCamera, IsEnableAWB, EnableAWB), 0},
    {26, 4, 4, "SetRVal", QS_STATUS_FLOAT(pCamera, GetRVal, SetRVal), 0},
    {27, 4, 4, "SetGVal", QS_STATUS_FLOAT(pCamera, GetGVal, SetGVal), 0},
    {28, 4, 4, "SetBVal", QS_STATUS_FLOAT(pCamera, GetBVal, SetBVal), 0},
    {29, 4, 4, "SetRGBFrameRate", QS_STATUS_U32(pCamera, GetRGBFrameRate, SetRGBFrameRate), 0},
    {30, 4, 4, "SetRGBExpose", QS_STATUS_U32(pCamera, GetRGBExpose, SetRGBExpose), 0},
    {31, 4, 4, "SetRGBGain", QS_STATUS_U32(pCamera, GetRGBGain, SetRGBGain), 0},
    {32, 4, 4, "SetRGBTriggerMode", QS_STATUS_U32(pCamera, GetRGBTriggerMode, SetRGBTriggerMode), 0},
    {33, 1, 1, "EnableAutoExpose", QS_STATUS_FLAG(pCamera, IsEnableAutoExpose, EnableAutoExpose), 0},
    {34, 4, 4, "SetAutoExposeThres", QS_STATUS_FLOAT(pCamera, GetAutoExposeThres, SetAutoExposeThres), 0},
    {35, 1, 1, "EnableColorSync", QS_STATUS_FLAG(pCamera, IsEnableColorSync, EnableColorSync), 0},
    // Written with a camera, applied to the device with or without one.
    {36, 4, 4, "SetRGBDOffsetDistance",
     QS_READ(if (o.pCamera == nullptr || o.pDevice == nullptr) return false; float fDistance = 0.0f;
             if (o.pDevice->GetRGBDOffsetDistance(fDistance) != 0) return false; Put<float>(p, fDistance);
             return true;),
     QS_APPLY(if (o.pDevice == nullptr) return 0; return o.pDevice->SetRGBDOffsetDistance(Take<float>(v));), 0},
    {81, 24, 24, "SetRGBASyncParamData",
     QS_READ(if (o.pCamera == nullptr) return false; float fValue = 0.0f; float arrFirst[2] = {}; float arrSecond[2] = {};
             unsigned int nWord = 0;
             if (o.pCamera->GetRGBASyncParamData(fValue, arrFirst, arrSecond, nWord) != 0) return false;
             Put<float>(p, fValue); std::memcpy(p + 4, arrFirst, 8); std::memcpy(p + 12, arrSecond, 8);
             Put<uint32_t>(p + 20, nWord); return true;),
     QS_APPLY(if (o.pCamera == nullptr) return 0; float arrFirst[2]; float arrSecond[2];
              std::memcpy(arrFirst, v + 4, 8); std::memcpy(arrSecond, v + 12, 8);
              return o.pCamera->SetRGBASyncParamData(Take<float>(v), arrFirst, arrSecond, Take<uint32_t>(v + 20));),
     0},

    // ---- line algorithm ----
    {37, 1, 1, "EnableSupportSS", QS_STATUS_FLAG(pAlgo, IsEnableSupportSS, EnableSupportSS), 0},
    QS_PROFILE_ALGO_PARAMS(QS_ALGO_ENTRY)
    {82, 4, 4, "SetAutoRegVal",
     QS_READ(if (o.pAlgo == nullptr) return false; return o.pAlgo->GetAutoRegVal(38, p) == 0;),
     QS_APPLY(if (o.pAlgo == nullptr) return 0; return o.pAlgo->SetAutoRegVal(38, v, 4);), 0},

    // ---- laser tool ----
    {72, 4, 4, "SetPointCloudProcMode",
     QS_READ(if (o.pLaser == nullptr) return false;
             Put<int32_t>(p, static_cast<int32_t>(o.pLaser->GetPointCloudProcMode())); return true;),
     QS_APPLY(if (o.pLaser == nullptr) return 0;
              return o.pLaser->SetPointCloudProcMode(static_cast<EQsPointCloudProcMode>(Take<int32_t>(v)));),
     0},
    // The run direction, then the run speed directly behind it.
    {73, 12, 12, "SetRunSpeedValue",
     QS_READ(if (o.pLaser == nullptr) return false;
             Put<int32_t>(p, static_cast<int32_t>(o.pLaser->GetRunDirection()));
             Put<double>(p + 4, o.pLaser->GetRunSpeedValue()); return true;),
     QS_APPLY(if (o.pLaser == nullptr) return 0;
              o.pLaser->SetRunDirection(static_cast<EQsObjRunDirect>(Take<int32_t>(v)));
              return o.pLaser->SetRunSpeedValue(Take<double>(v + 4));),
     0},
    {74, 8, 8, "SetRollerRadius", QS_TOOL(double, GetRollerRadius, SetRollerRadius), 0},
    {75, 4, 4, "SetEncoderResolution", QS_TOOL(uint32_t, GetEncoderResolution, SetEncoderResolution), 0},
    {76, 8, 8, "SetFixedStep", QS_TOOL(double, GetFixedStep, SetFixedStep), 0},
    // Y range, Z range, the range-filter word, X range; a 36-byte value (no X range) gives X (0, 0).
    {77, 52, 36, "SetFilterInfo",
     QS_READ(if (o.pLaser == nullptr) return false; double arrX[2] = {}; double arrY[2] = {}; double arrZ[2] = {};
             unsigned int nFlags = 0; o.pLaser->GetFilterInfo(arrX, arrY, arrZ, nFlags);
             std::memcpy(p, arrY, 16); std::memcpy(p + 16, arrZ, 16); Put<uint32_t>(p + 32, nFlags);
             std::memcpy(p + 36, arrX, 16); return true;),
     QS_APPLY(if (o.pLaser == nullptr) return 0; double arrX[2] = {}; double arrY[2]; double arrZ[2];
              std::memcpy(arrY, v, 16); std::memcpy(arrZ, v + 16, 16);
              if (n >= 52) std::memcpy(arrX, v + 36, 16);
              return o.pLaser->SetFilterInfo(arrX, arrY, arrZ, Take<uint32_t>(v + 32));),
     0},
    {78, 4, 4, "SetCaptureInterval", QS_TOOL(uint32_t, GetCaptureInterval, SetCaptureInterval), 0},
    {79, 1, 1, "EnableFillPoint",
     QS_READ(if (o.pLaser == nullptr) return false; p[0] = o.pLaser->IsEnableFillPoint() ? 1 : 0; return true;),
     QS_APPLY(if (o.pLaser == nullptr) return 0; return o.pLaser->EnableFillPoint(v[0]);), 0},

    // ---- strobe laser, PWM, external light, anti-reflection ----
    {87, 1, 1, "TurnOnStrobeLaser", QS_GETTER(pStrobe, unsigned char, IsTurnOnStrobeLaser, TurnOnStrobeLaser), 'b'},
    {83, 1, 1, "EnableStrobe", QS_GETTER(pStrobe, unsigned char, IsEnableStrobe, EnableStrobe), 'b'},
    {84, 4, 4, "SetStrobeTime", QS_GETTER(pStrobe, unsigned int, GetStrobeTime, SetStrobeTime), 'd'},
    {85, 4, 4, "SetStrobeTimeOffset", QS_GETTER(pStrobe, int, GetStrobeTimeOffset, SetStrobeTimeOffset), 'd'},
    {86, 4, 4, "SetStrobeTimeRatio", QS_GETTER(pStrobe, float, GetStrobeTimeRatio, SetStrobeTimeRatio), 'f'},
    {88, 4, 4, "SetPwmFreq", QS_GETTER(pStrobe, unsigned int, GetPwmFreq, SetPwmFreq), 'd'},
    {89, 4, 4, "SetPwmRatio", QS_GETTER(pStrobe, unsigned int, GetPwmRatio, SetPwmRatio), 'd'},
    {90, 1, 1, "EnableExtLight", QS_GETTER(pStrobe, unsigned char, IsEnableExtLight, EnableExtLight), 'b'},
    {91, 1, 1, "EnableAutoControlExtLight",
     QS_GETTER(pStrobe, unsigned char, IsEnableAutoControlExtLight, EnableAutoControlExtLight), 'b'},
    {92, 4, 4, "SetAutoControlWaitTime", QS_GETTER(pStrobe, unsigned int, GetAutoControlWaitTime, SetAutoControlWaitTime),
     'd'},
    {93, 4, 4, "SetAntiReflectGainType", QS_GETTER(pDevice, int, GetAntiReflectGainType, SetAntiReflectGainType), 'd'},
};

#undef QS_ALGO_ENTRY
#undef QS_PROFILE_ALGO_PARAMS
#undef QS_TOOL
#undef QS_STATUS_FLAG
#undef QS_STATUS_FLOAT
#undef QS_STATUS_U32
#undef QS_GETTER
#undef QS_APPLY
#undef QS_READ

// A linear scan, because the rows stand in the order of application and not by tag. If a tag were
// listed twice, the first row would win. Null means that the tag is unknown here, and the caller
// then skips the value by its stored size.
const Entry* FindEntry(uint32_t nTag)
{
    for (const Entry& entry : s_arrEntries) {
        if (entry.nTag == nTag) return &entry;
    }
    return nullptr;
}

// Entries with a log kind are reported on each application, with value and result, for example
// "TurnOnStrobeLaser: 1  error:0". The others stay silent unless the setter refuses. The kind also
// decides how many bytes are read from pValue: one for 'b', four for 'd' and 'f'.
void LogApplied(const Entry& entry, const unsigned char* pValue, int nRet)
{
    switch (entry.cLogKind) {
    case 'b':
        QsLogUtils::PrintLog(QS_LOG_INFO, "%s: %d  error:%d", entry.pszName, pValue[0], nRet);
        return;
    case 'd':
        QsLogUtils::PrintLog(QS_LOG_INFO, "%s: %d  error:%d", entry.pszName, Take<int32_t>(pValue), nRet);
        return;
    case 'f':
        // The value must be taken as a float first and widened afterwards. Taken as an integer,
        // its bit pattern would be printed instead of the ratio.
        QsLogUtils::PrintLog(QS_LOG_INFO, "%s: %f  error:%d", entry.pszName, static_cast<double>(Take<float>(pValue)),
                             nRet);
        return;
    default:
        // Kind 0 covers the bulk of the table, so a load without refusals adds no lines for these
        // entries.
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsUserProfile::_LoadUserSetting: tag %u: %s refused: %d", entry.nTag,
                                 entry.pszName, nRet);
        }
        return;
    }
}

/**
 * The envelope and the entry layout of a record: both texts, a version this
 * reader lays out, a length that stays inside the data, and n entries that
 * each fit inside that length. The position of the first entry and the
 * count go out.
 */
bool CheckLayout(CQsMemFile& file, uint32_t& nCount)
{
    // Holds exactly the stored characters and no terminator, so it must be compared with memcmp
    // and not with a string function.
    char szGuid[s_nGuidLength];
    uint32_t nVersion = 0;
    uint32_t nLength = 0;
    if (!file.Read(szGuid, s_nGuidLength) || std::memcmp(szGuid, s_szRecordGuid, s_nGuidLength) != 0) return false;
    // Versions run from 1 up to the one this code writes. A record with a higher version is
    // refused as a whole, even though unknown tags alone would be skipped.
    if (!file.ReadUInt32(nVersion) || nVersion < 1 || nVersion > CQsUserProfile::m_nUserSettingVer) return false;
    // The length includes the count field itself, so 4 is the least possible value and describes a
    // record without entries.
    if (!file.ReadUInt32(nLength) || nLength < 4) return false;
    // Formed in 64 bits, because the length comes from the data. With a length of 0xFFFFFFFF a
    // 32-bit sum would wrap to 45 and seem to lie inside the record.
    const uint64_t nEnd = static_cast<uint64_t>(s_nCountPos) + nLength;
    // Both the entries and the closing text must fit. Bytes behind the closing text are allowed,
    // so the data may be larger than the record. Once the sum is known to lie within the file
    // size, the cast for Seek loses nothing.
    if (nEnd + s_nGuidLength > file.GetSize() || !file.Seek(static_cast<uint32_t>(nEnd))) return false;
    if (!file.Read(szGuid, s_nGuidLength) || std::memcmp(szGuid, s_szRecordGuid, s_nGuidLength) != 0) return false;
    // Goes back to the count only after the closing text has matched, so a cut record is refused
    // before its entries are walked.
    if (!file.Seek(s_nCountPos) || !file.ReadUInt32(nCount)) return false;
    // The count needs no upper limit of its own. Each entry takes at least 8 bytes, so a count
    // that is too large runs into the end of the entries and the record is refused.
    for (uint32_t i = 0; i < nCount; ++i) {
        uint32_t nTag = 0;
        uint32_t nSize = 0;
        // The 8 bytes are the tag and size words. The tag is read just to move past it: an unknown
        // tag is no layout error here.
        if (file.GetPos() + 8ull > nEnd || !file.ReadUInt32(nTag) || !file.ReadUInt32(nSize)) return false;
        // Widened to 64 bits for the same reason as the end position: a huge size must not wrap to
        // a small one. A size of 0 is valid for the layout and leaves the position where it is.
        if (file.GetPos() + static_cast<uint64_t>(nSize) > nEnd || !file.Skip(nSize)) return false;
    }
    // Leaves the file at position 50, directly behind the count, where the loop in
    // _LoadUserSetting expects the first tag.
    return file.Seek(s_nCountPos + 4);
}

} // namespace

// The count is taken from the array itself, so it follows when a row is added. The caller gets a
// pointer to the static table and must not free it.
const CQsUserProfile::SQsSettingEntry* CQsUserProfile::SettingEntries(size_t& nCount)
{
    nCount = sizeof(s_arrEntries) / sizeof(s_arrEntries[0]);
    return s_arrEntries;
}

// Fills the object pointers that the table works on. A null pointer there stands for a part that
// is absent, and the rows test for it. Each call needs a matching ReleaseObjects once the pointers
// are no longer used.
void CQsUserProfile::QueryObjects(IQsOrdaneDevice* pDevice, IQsDetectLaser* pLaser, SQsConfigSources& objects)
{
    QsConfigSources::Query(pDevice, pLaser, objects);
}

// The second half of the pair. The pointers in the structure must not be used after this call.
void CQsUserProfile::ReleaseObjects(SQsConfigSources& objects)
{
    QsConfigSources::Release(objects);
}

// Builds the record in pBuffer, which must have room for s_nAreaSize bytes. Length and count are
// unknown until the entries are written, so they start as zeros and are filled in at the end. With
// no objects at all, tags 12, 2, 3 and 22 are still stored, taking 9, 9, 72 and 9 bytes. With the
// count this gives a length of 103, an end at 149 and a record of 187 bytes.
int CQsUserProfile::_StoreUserSetting(unsigned char* pBuffer, uint32_t& nLength)
{
    // Cleared first, so a failed call reports a length of 0 along with its error.
    nLength = 0;
    SQsConfigSources objects;
    QueryObjects(m_pIDevice, m_pIDetectLaser, objects);
    CQsMemFile file(pBuffer, s_nAreaSize, CQsMemFile::QS_MODE_WRITE);
    // Writes the text, the version, then zeros that hold the places of the length at 42 and the
    // count at 46. The chained conditions stop at the first failed write.
    bool bOk = file.Write(s_szRecordGuid, s_nGuidLength) && file.WriteUInt32(m_nUserSettingVer) &&
               file.WriteUInt32(0) && file.WriteUInt32(0);
    uint32_t nCount = 0;
    unsigned char arrValue[s_nValueBuffer];
    for (const Entry& entry : s_arrEntries) {
        if (!bOk) break;
        // Clears what the previous entry left behind, so a reader that fills fewer bytes than its
        // stated size leaves zeros and not old data.
        std::memset(arrValue, 0, sizeof(arrValue));
        // No value means no entry, not even an empty one. Without a colour camera, tags 23 to 36
        // and 81 are missing from the record while tag 22 is stored as 0.
        if (!entry.fnRead(objects, arrValue)) continue;
        bOk = file.WriteUInt32(entry.nTag) && file.WriteUInt32(entry.nSize) && file.Write(arrValue, entry.nSize);
        // Counts entries written and not table rows, since CheckLayout walks exactly this many.
        ++nCount;
    }
    // Released before the result is judged, so the failure return below does not leak the
    // references.
    ReleaseObjects(objects);
    // Remembers the end of the entries, because the seeks that follow move the position away from
    // it.
    const uint32_t nEnd = file.GetPos();
    // Fills in the count, then the length 4 bytes before it, and returns to the end for the
    // closing text. Without the last seek that text would overwrite the count and the first
    // entries.
    bOk = bOk && file.Seek(s_nCountPos) && file.WriteUInt32(nCount) && file.Seek(s_nCountPos - 4) &&
          file.WriteUInt32(nEnd - s_nCountPos) && file.Seek(nEnd) && file.Write(s_szRecordGuid, s_nGuidLength);
    if (!bOk) return QS_PROFILE_DAMAGED;
    nLength = _StoredLength(file.GetPos());
    return 0;
}

// Applies a stored record to the sensor. The result tells whether the record was readable, not
// whether each setter accepted its value: refusals go to the log and the loop carries on, so 0 can
// be returned with some settings unchanged.
int CQsUserProfile::_LoadUserSetting(const unsigned char* pData, uint32_t nSize)
{
    if (pData == nullptr) return QS_PROFILE_DAMAGED;
    CQsMemFile file(pData, nSize, CQsMemFile::QS_MODE_READ);
    uint32_t nCount = 0;
    // Nothing is applied unless the whole record lays out: a sensor is never
    // left half restored from a damaged or cut record.
    if (!CheckLayout(file, nCount)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsUserProfile::_LoadUserSetting: damaged record (%u bytes)", nSize);
        return QS_PROFILE_DAMAGED;
    }
    SQsConfigSources objects;
    QueryObjects(m_pIDevice, m_pIDetectLaser, objects);
    unsigned char arrValue[s_nValueBuffer];
    for (uint32_t i = 0; i < nCount; ++i) {
        uint32_t nTag = 0;
        uint32_t nValueSize = 0;
        // The results of these reads are not tested, because CheckLayout has already walked the
        // same entries in the same data.
        file.ReadUInt32(nTag);
        file.ReadUInt32(nValueSize);
        const Entry* pEntry = FindEntry(nTag);
        // Oversized values must be caught before the read into arrValue, and short ones before the
        // setter takes its bytes. Tag 77 is accepted from 36 bytes on, so a value of 40 bytes
        // passes and still gets no X range.
        if (pEntry == nullptr || pEntry->fnApply == nullptr || nValueSize > s_nValueBuffer ||
            nValueSize < pEntry->nMinSize) {
            // Leaves out the known tags without a setter, 12 and 22. They occur in ordinary
            // records, and a warning for them would be noise.
            if (pEntry == nullptr || nValueSize > s_nValueBuffer || nValueSize < pEntry->nMinSize) {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsUserProfile::_LoadUserSetting: entry %u of %u bytes skipped",
                                     nTag, nValueSize);
            }
            // Steps over the value so that the next read starts at a tag and not in the middle of
            // this entry.
            file.Skip(nValueSize);
            continue;
        }
        std::memset(arrValue, 0, sizeof(arrValue));
        // Reads the whole stored value even if it is longer than the table row says. The extra
        // bytes are ignored by the setter, and the position still ends at the next entry.
        file.Read(arrValue, nValueSize);
        LogApplied(*pEntry, arrValue, pEntry->fnApply(objects, arrValue, nValueSize));
    }
    ReleaseObjects(objects);
    return 0;
}
