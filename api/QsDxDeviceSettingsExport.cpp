// Device settings: detect ROI, exposure, gain and frame rate of every camera
// kind; capture mode, side capture, compression, tracking scan, low exposure,
// colour processing, time stamps and the swing motor's presence of a laser sensor.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "QsDetectUtils.h"
#include "services/QsSwingMotorDevice.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

constexpr int QS_GAIN_NULL_OUT = -79931;

/** A byte switch read through a reference: the status of the read, the byte when it succeeded. */
template <class TRead>
unsigned char ReadSwitch(const char* pszFunc, void* hDevice, int* pnStatus, TRead&& fnRead, bool bHandleFirst,
                         unsigned char byDefault = 0) noexcept
{
    return LaserValue<unsigned char>(
        pszFunc, hDevice, pnStatus, byDefault, QS_CONFIG_INVALID_HANDLE,
        [&](IQsOrdaneDevice* pDevice, unsigned char& byValue) { return fnRead(pDevice, byValue); }, bHandleFirst);
}

/** Sets the pair; reads it back and, when the device applied something else, sets it once more. */
int SetROIWithReadBack(IQsEyeDevice* pEye, const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    int nRet = pEye->SetDetectROI(left, right);
    if (nRet != 0) return nRet;
    SQsDxROIRect readLeft{};
    SQsDxROIRect readRight{};
    nRet = pEye->GetDetectROI(readLeft, readRight);
    if (nRet != 0) return nRet;
    const bool bSame = readLeft.nLeft == left.nLeft && readLeft.nRight == left.nRight && readLeft.nTop == left.nTop &&
                       readLeft.nBottom == left.nBottom && readRight.nLeft == right.nLeft &&
                       readRight.nRight == right.nRight && readRight.nTop == right.nTop &&
                       readRight.nBottom == right.nBottom;
    return bSame ? 0 : pEye->SetDetectROI(left, right);
}

} // namespace

extern "C" {

// ---- detect ROI, exposure, gain and frame rate ----

QSDX_API int QsDx_FormatDetectROI(void* hDevice, SQsDxROIRect* pLeft, SQsDxROIRect* pRight, int nFormat)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pLeft == nullptr || pRight == nullptr) return QS_CONFIG_INVALID_PARAM;
        return FormatROIPair(hDevice, pLeft, pRight, LowByte(nFormat), false);
    });
}

QSDX_API int QsDx_ConfigDetectROI(void* hDevice, const SQsDxROIRect* pLeft, const SQsDxROIRect* pRight)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pLeft == nullptr || pRight == nullptr) return QS_CONFIG_INVALID_PARAM;
        return DispatchByKind(
            hDevice, [&](IQsBivaneDevice* pBivane) { return pBivane->SetDetectROI(*pLeft, *pRight); },
            [&](IQsEyeDevice* pEye) { return SetROIWithReadBack(pEye, *pLeft, *pRight); });
    });
}

QSDX_API int QsDx_GetConfigDetectROI(void* hDevice, SQsDxROIRect* pLeft, SQsDxROIRect* pRight)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pLeft == nullptr || pRight == nullptr) return QS_CONFIG_INVALID_PARAM;
        return DispatchByKind(
            hDevice, [&](IQsBivaneDevice* pBivane) { return pBivane->GetDetectROI(*pLeft, *pRight); },
            [&](IQsEyeDevice* pEye) { return pEye->GetDetectROI(*pLeft, *pRight); });
    });
}

QSDX_API int QsDx_ConfigDetectROIWithFormat(void* hDevice, SQsDxROIRect* pLeft, SQsDxROIRect* pRight)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pLeft == nullptr || pRight == nullptr) return QS_CONFIG_INVALID_PARAM;
        const int nFormat = FormatROIPair(hDevice, pLeft, pRight, 0, false);
        if (nFormat != 0) return nFormat;
        return DispatchByKind(
            hDevice, [&](IQsBivaneDevice* pBivane) { return pBivane->SetDetectROI(*pLeft, *pRight); },
            [&](IQsEyeDevice* pEye) { return pEye->SetDetectROI(*pLeft, *pRight); });
    });
}

QSDX_API int QsDx_CalcWorkRangeFromROI(void* hDevice, double* pdFirst, double* pdSecond)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pdFirst == nullptr || pdSecond == nullptr) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<IQsEyeDevice> spEye;
        if (ConvertDevice<IQsEyeDevice>(hDevice, spEye, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        double arrQ[16] = {};
        int nRet = spEye->GetQMatrix(arrQ);
        if (nRet != 0) return nRet;
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        nRet = spEye->GetDetectROI(left, right);
        if (nRet != 0) return nRet;
        const int nKind = spEye->GetDeviceType();
        int nFixDisparity = 0;
        if ((nKind == QS_DEVICE_TESSIL || nKind == QS_DEVICE_ORDANE) && spEye->GetDeviceInfo() != nullptr) {
            nFixDisparity = static_cast<const SQsDxEyeDeviceInfoEx*>(spEye->GetDeviceInfo())->nFixDisparity;
        } else if (auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spEye.Get())) {
            nFixDisparity = pBivane->QueryFixedDisparity();
        }
        return QsDetectUtils::QueryDistanceFromROI(&left.nLeft, &right.nLeft, arrQ, nFixDisparity, pdFirst, pdSecond);
    });
}

QSDX_API int QsDx_ConfigEyeExpose(void* hDevice, EQsDxExposeMode eMode, unsigned int nValue)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        return DispatchByKind(
            hDevice, [&](IQsBivaneDevice* pBivane) { return pBivane->SetExpose(eMode, nValue); },
            [&](IQsEyeDevice* pEye) { return pEye->SetExpose(eMode, nValue); });
    });
}

QSDX_API int QsDx_GetConfigEyeExpose(void* hDevice, EQsDxExposeMode* peMode, unsigned int* pnValue)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (peMode == nullptr || pnValue == nullptr) return QS_CONFIG_INVALID_PARAM;
        return DispatchByKind(
            hDevice, [&](IQsBivaneDevice* pBivane) { return pBivane->GetExpose(*peMode, *pnValue); },
            [&](IQsEyeDevice* pEye) { return pEye->GetExpose(*peMode, *pnValue); });
    });
}

QSDX_API int QsDx_ConfigSideCaptureExpose(void* hDevice, EQsDxExposeMode eMode, unsigned int nValue)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->ConfigSideCaptureExpose(eMode, nValue); });
}

QSDX_API int QsDx_GetSideCaptureExpose(void* hDevice, EQsDxExposeMode* peMode, unsigned int* pnValue)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* pDevice) {
        if (peMode == nullptr || pnValue == nullptr) return QS_CONFIG_INVALID_PARAM;
        return pDevice->GetSideCaptureExpose(*peMode, *pnValue);
    });
}

QSDX_API unsigned char QsDx_IsSupportSideCapture(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsSupportSideCapture(by); }, false);
}

QSDX_API int QsDx_SetCameraGain(void* hDevice, int nCamera, int nGain)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        return DispatchByKind(
            hDevice,
            [&](IQsBivaneDevice* pBivane) {
                return pBivane->SetCameraGain(static_cast<unsigned int>(nCamera),
                                              static_cast<unsigned short>(static_cast<unsigned int>(nGain) & 0xFFFFu));
            },
            [&](IQsEyeDevice* pEye) {
                auto* pTessil = dynamic_cast<IQsTessilDevice*>(pEye);
                if (pTessil == nullptr) return QS_CONFIG_NOT_SUPPORTED;
                return pTessil->SetCameraGain(static_cast<unsigned int>(nCamera),
                                              static_cast<unsigned short>(static_cast<unsigned int>(nGain) & 0xFFFFu));
            });
    });
}

QSDX_API int QsDx_GetCameraGain(void* hDevice, int nCamera, unsigned short* pnGain)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (pnGain == nullptr) return QS_GAIN_NULL_OUT;
        const int nCheck = CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        CQsAutoRelease<IQsTessilDevice> spDevice;
        if (ConvertDevice<IQsTessilDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        return spDevice->GetCameraGain(static_cast<unsigned int>(nCamera), *pnGain);
    });
}

QSDX_API int QsDx_SetFrameRate(void* hDevice, int nRate)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        return DispatchByKind(
            hDevice,
            [&](IQsBivaneDevice* pBivane) {
                return pBivane->SetFrameRate(static_cast<unsigned short>(static_cast<unsigned int>(nRate) & 0xFFFFu));
            },
            [&](IQsEyeDevice* pEye) {
                return pEye->SetFrameRate(static_cast<unsigned short>(static_cast<unsigned int>(nRate) & 0xFFFFu));
            });
    });
}

QSDX_API int QsDx_GetFrameRate(void* hDevice, int* pnRate)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pnRate == nullptr) return QS_CONFIG_NULL_OUT;
        CQsAutoRelease<IQsEyeDevice> spEye;
        if (ConvertDevice<IQsEyeDevice>(hDevice, spEye, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        unsigned short nRate = 0;
        const int nRet = spEye->GetFrameRate(nRate);
        if (nRet == 0) *pnRate = nRate;
        return nRet;
    });
}

QSDX_API int QsDx_QueryRunningFPS(void* hDevice, int* pnStatus)
{
    return LaserValue<int>(__func__, hDevice, pnStatus, -1, QS_CONFIG_INVALID_HANDLE,
                           [](IQsOrdaneDevice* pDevice, int& nValue) {
                               int nStatus = 0;
                               nValue = static_cast<int>(pDevice->GetRunningFPS(&nStatus) & 0xFFFFu);
                               return nStatus;
                           });
}

// ---- capture, tracking-scan, image-processing, time-stamp and swing settings ----

QSDX_API int QsDx_SetCaptureMode(void* hDevice, int nMode)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* pDevice) {
        return pDevice->SetCaptureMode(static_cast<EQsCaptureMode>(nMode));
    });
}

QSDX_API int QsDx_GetCaptureMode(void* hDevice, int* pnStatus)
{
    return LaserValue<int>(__func__, hDevice, pnStatus, 0, QS_CONFIG_NO_LASER_TOOL,
                           [](IQsOrdaneDevice* pDevice, int& nMode) {
                               EQsCaptureMode eMode = QS_CAPTURE_MODE_LASER;
                               const int nRet = pDevice->GetCaptureMode(eMode);
                               nMode = static_cast<int>(eMode);
                               return nRet;
                           });
}

QSDX_API bool QsDx_IsSupportCaptureMode(void* hDevice, int* pnStatus)
{
    return LaserValue<bool>(__func__, hDevice, pnStatus, false, QS_CONFIG_NO_LASER_TOOL,
                            [](IQsOrdaneDevice* pDevice, bool& bValue) {
                                bValue = pDevice->IsSupportCaptureMode();
                                return 0;
                            });
}

QSDX_API int QsDx_ConfigDetectEnvLevel(void* hDevice, EQsEnvType eType, unsigned int nLevel)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* pDevice) {
        return pDevice->ConfigDetectEnvLevel(static_cast<int>(eType), nLevel);
    });
}

QSDX_API SQsEnvLevel QsDx_GetConfigDetectEnvLevel(void* hDevice, int* pnStatus)
{
    return LaserValue<SQsEnvLevel>(
        __func__, hDevice, pnStatus, SQsEnvLevel{0, 0}, QS_CONFIG_NO_LASER_TOOL,
        [](IQsOrdaneDevice* pDevice, SQsEnvLevel& level) { return pDevice->GetConfigDetectEnvLevel(level); });
}

QSDX_API SQsDxRange QsDx_GetDetectEnvLevelRange(void* hDevice, EQsEnvType eType, int* pnStatus)
{
    return LaserValue<SQsDxRange>(__func__, hDevice, pnStatus, SQsDxRange{0, 0}, QS_CONFIG_NO_LASER_TOOL,
                                  [&](IQsOrdaneDevice* pDevice, SQsDxRange& range) {
                                      return pDevice->GetDetectEnvLevelRange(static_cast<int>(eType), range);
                                  });
}

QSDX_API int QsDx_EnableSideCapture(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableSideCapture(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableSideCapture(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableSideCapture(by); }, true);
}

QSDX_API int QsDx_EnableCompress(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableCompress(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableCompress(void* hDevice, int* pnStatus)
{
    return LaserValue<unsigned char>(
        __func__, hDevice, pnStatus, 1, QS_CONFIG_NO_LASER_TOOL,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableCompress(by); });
}

QSDX_API int QsDx_SetTrackingScanPara(void* hDevice, SQsTrackingScanPara* pPara, unsigned int nOutputFrameRate)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->SetTrackingScanPara(pPara, nOutputFrameRate); });
}

QSDX_API int QsDx_GetTrackingScanPara(void* hDevice, SQsTrackingScanPara* pPara)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->GetTrackingScanPara(pPara); });
}

QSDX_API int QsDx_SetToTrackingScanMode(void* hDevice, SQsTrackingScanPara* pPara)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->SetToTrackingScanMode(pPara); });
}

QSDX_API int QsDx_RestoreToNonTrackingScanMode(void* hDevice, SQsTrackingScanPara* pPara)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->RestoreToNonTrackingScanMode(pPara); });
}

QSDX_API unsigned char QsDx_IsSupportLowExp(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsSupportLowExp(by); }, false);
}

QSDX_API int QsDx_EnableLowExp(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableLowExp(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableLowExp(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableLowExp(by); }, true);
}

QSDX_API int QsDx_EnableISPAWB(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableISPAWB(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableISPAWB(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableISPAWB(by); }, true);
}

QSDX_API int QsDx_EnableISPCCM(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableISPCCM(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableISPCCM(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableISPCCM(by); }, true);
}

QSDX_API int QsDx_EnableISPBeautify(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableISPBeautify(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableISPBeautify(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableISPBeautify(by); }, true);
}

QSDX_API unsigned char QsDx_IsSupportTimeStamp(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsSupportTimeStamp(by); }, true);
}

QSDX_API int QsDx_EnableTimeStamp(void* hDevice, int nOn)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* pDevice) { return pDevice->EnableTimeStamp(LowByte(nOn)); });
}

QSDX_API unsigned char QsDx_IsEnableTimeStamp(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->IsEnableTimeStamp(by); }, true);
}

QSDX_API unsigned long long QsDx_GetTimeStamp(void* hDevice, int* pnStatus)
{
    return LaserValue<unsigned long long>(
        __func__, hDevice, pnStatus, 0ULL, QS_CONFIG_INVALID_HANDLE,
        [](IQsOrdaneDevice* pDevice, unsigned long long& nTime) { return pDevice->GetTimeStamp(nTime); }, true);
}

QSDX_API unsigned char QsDx_FindSwing(void* hDevice, int* pnStatus)
{
    return ReadSwitch(
        __func__, hDevice, pnStatus,
        [](IQsOrdaneDevice* pDevice, unsigned char& by) { return pDevice->FindSwingMotor(by); }, true);
}

QSDX_API float QsDx_GetSwingEndAngleThres(void* hDevice, int* pnStatus)
{
    return GetValue<float>(__func__, hDevice, pnStatus, 0.0f, [&](float& fValue) -> int {
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        const int nRet = _QuerySwingMotor(hDevice, spSwing.Receive());
        if (nRet != 0) return nRet;
        fValue = spSwing->GetEndAngleThres();
        return 0;
    });
}

QSDX_API int QsDx_QueryMotorZero(void* hDevice, int* pnStatus)
{
    return GetValue<int>(__func__, hDevice, pnStatus, 0, [&](int& nValue) -> int {
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        const int nRet = _QuerySwingMotor(hDevice, spSwing.Receive());
        if (nRet != 0) return nRet;
        int nStatus = 0;
        nValue = spSwing->QueryMotorZero(&nStatus);
        return nStatus;
    });
}

QSDX_API int QsDx_SetSwingEndAngleThres(void* hDevice, float fThres)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        const int nRet = _QuerySwingMotor(hDevice, spSwing.Receive());
        if (nRet != 0) return nRet;
        return spSwing->SetEndAngleThres(fThres);
    });
}

QSDX_API bool QsDx_IsSupportEndAngleThres(void* hDevice, int* pnStatus)
{
    return GetValue<bool>(
        __func__, hDevice, pnStatus, false,
        [&](bool& bValue) -> int {
            CQsAutoRelease<IQsOrdaneDevice> spDevice;
            if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
                return QS_CONFIG_NOT_SUPPORTED;
            }
            CQsAutoRelease<IQsSwingMotorDevice> spSwing;
            if (!spDevice->QuerySwingDevice(spSwing.Receive()) || !spSwing) return QS_CONFIG_NOT_SUPPORTED;
            bValue = spDevice->IsSupportStaticPanelCalib();
            return 0;
        },
        false);
}

} // extern "C"
