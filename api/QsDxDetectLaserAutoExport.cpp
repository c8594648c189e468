// Automatic detection of the laser-line tool: the result-callback and the
// line-callback starts, the stop, and the pair that runs inside the device's
// tracking-scan mode. The order of the device steps matters: the sink is in
// place before the dust cover opens, and the tool is enabled last.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxCoverWait.h"
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "core/QsTextUtils.h"
#include "detect/QsDetectLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

#include "QsDxSDK.h"

namespace {

constexpr unsigned int QS_LASER_TYPE = 0;
constexpr int QS_STOP_NO_TOOL = -59995;
constexpr int QS_COLOR_SENSOR = 1;
constexpr int QS_COLOR_CHANNEL_FULL = 3;
constexpr int QS_COLOR_GRAB_MS = 5000;

/**
 * Opens the dust cover when the device controls it itself, then lets the
 * colour camera's automatic exposure settle (bounded by the stored settle time).
 */
void PrepareCover(IQsOrdaneDevice* pDevice)
{
    if (!pDevice->IsEnableAutoCoverControl()) return;
    pDevice->CoverCamera(0);
    CQsAutoRelease<IQsRGBCamera> spCamera;
    if (!pDevice->QueryRGBCamera(spCamera.Receive()) || !spCamera || !spCamera->IsEnable(nullptr)) return;
    spCamera->EnableAutoExpose(1);
    spCamera->EnableAWB(1);
    SQsAutoCoverControlParam param{};
    pDevice->GetAutoCoverControlParam(param);
    QsDxLaserAuto::WaitExposureSettled(
        param, [](unsigned int nMs) { QsSleep(nMs); },
        [&]() {
            spCamera->RefreshRGBExpose();
            return spCamera->GetRGBExpose();
        });
}

/** Rows of the left detect ROI, or the working height when the ROI cannot be read. */
int RegionHeight(IQsEyeDevice* pEye, const SQsVideoResolution& resWork)
{
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    if (pEye != nullptr && pEye->GetDetectROI(left, right) == 0) return left.nBottom - left.nTop;
    return resWork.nHeight;
}

/**
 * A colour left/right sensor gives one full-frame colour image before the
 * scan so that its exposure is known; every setting it changes is put back,
 * whatever fails on the way.
 */
void PrepareColorSensor(void* hDevice, IQsOrdaneDevice* pDevice)
{
    int nSensorType = 0;
    if (pDevice->GetLRSensorType(nSensorType) != 0 || nSensorType != QS_COLOR_SENSOR) return;
    EQsDxExposeMode eMode = keExposeMode_Manual;
    unsigned int nExpose = 0;
    QsDx_GetConfigEyeExpose(hDevice, &eMode, &nExpose);
    unsigned int nColorExpose = 0;
    pDevice->GetLRRGBExpose(nColorExpose);
    QsDx_ConfigEyeExpose(hDevice, keExposeMode_Manual, nColorExpose);
    SQsDxROIRect keptLeft{};
    SQsDxROIRect keptRight{};
    pDevice->GetDetectROI(keptLeft, keptRight);
    SQsVideoResolution resSensor;
    pDevice->GetOriResolution(resSensor);
    SQsDxROIRect fullLeft{0, resSensor.nWidth, 0, resSensor.nHeight};
    SQsDxROIRect fullRight = fullLeft;
    QsDx_FormatDetectROI(hDevice, &fullLeft, &fullRight, 0);
    QsDx_ConfigDetectROI(hDevice, &fullLeft, &fullRight);
    const bool bStrobe = QsDx_IsEnableStrobe(hDevice, nullptr) != 0;
    if (bStrobe) QsDx_EnableStrobe(hDevice, 0);
    int nChannel = QS_COLOR_CHANNEL_FULL;
    pDevice->GetRGBOutputChannel(nChannel);
    const bool bChannel = nChannel != QS_COLOR_CHANNEL_FULL;
    if (bChannel) pDevice->SetRGBOutputChannel(QS_COLOR_CHANNEL_FULL);
    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    QsDx_GetEyeImage(hDevice, &pLeft, &pRight, QS_COLOR_GRAB_MS);
    QsDx_ReleaseImage(&pLeft);
    QsDx_ReleaseImage(&pRight);
    if (bChannel) pDevice->SetRGBOutputChannel(nChannel);
    if (bStrobe) QsDx_EnableStrobe(hDevice, 1);
    QsDx_ConfigDetectROI(hDevice, &keptLeft, &keptRight);
    QsDx_ConfigEyeExpose(hDevice, keExposeMode_Manual, nExpose);
}

bool IsColorType(int nType)
{
    return nType >= QS_RESULT_POINT_XYZRGBA && nType <= QS_RESULT_POINT_RGBA_D;
}

/** Steps 1 to 4 of both starts: checks, the tool, the busy rule. */
int QueryIdleTool(void* hDevice, bool bHasCallBack, CQsAutoRelease<IQsDetectLaser>& spTool)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    if (!bHasCallBack) return QsDxFamily::QS_FAMILY_NULL_CALLBACK;
    const int nQuery =
        QsDxFamily::QueryTool<IQsDetectLaser>(hDevice, QS_LASER_TYPE, spTool, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN);
    if (nQuery != 0) return nQuery;
    return spTool->IsAutoDetecting() ? QsDxFamily::QS_FAMILY_BUSY : 0;
}

/** Registers a new sink for the callback; fnSetUp(sink) sizes it first. */
template <class TCallBack, class TSetUp>
void RegisterSink(void* hDevice, IQsDetectLaser* pTool, TCallBack pfnCallBack, void* pUser, TSetUp&& fnSetUp)
{
    SQsVideoResolution resWork{};
    CQsAutoRelease<CQsTessilDeviceSink> spSink(QsDxFamily::MakeResultSink(hDevice, pfnCallBack, pUser, &resWork));
    fnSetUp(spSink.Get(), resWork);
    pTool->RegisterResultSink(spSink.Get());
}

int StartEx(void* hDevice, int nType, int nFlip, QsDxLaserLineCallBack pfnCallBack, void* pUser)
{
    CQsAutoRelease<IQsDetectLaser> spTool;
    const int nIdle = QueryIdleTool(hDevice, pfnCallBack != nullptr, spTool);
    if (nIdle != 0) return nIdle;
    CQsAutoRelease<IQsDevice> spDevice;
    if (QsDxConfig::ConvertDevice<IQsDevice>(hDevice, spDevice, QsDxFamily::QS_FAMILY_INVALID_HANDLE) != 0) {
        return QsDxFamily::QS_FAMILY_INVALID_HANDLE;
    }
    const int nKind = spDevice->GetDeviceType();
    IQsEyeDevice* pEye = nKind >= QS_DEVICE_TESSIL && nKind <= QS_DEVICE_ORDANE_EX
                             ? dynamic_cast<IQsEyeDevice*>(spDevice.Get())
                             : nullptr;
    auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
    if (pSensor != nullptr) PrepareColorSensor(hDevice, pSensor);

    RegisterSink(hDevice, spTool.Get(), pfnCallBack, pUser,
                 [&](CQsTessilDeviceSink* pSink, const SQsVideoResolution& resWork) {
                     pSink->EnableLaserTearData(spTool->IsEnableTearData());
                     const int nHeight = RegionHeight(pEye, resWork);
                     pSink->InitLaserLineBuffer(spTool->GetOutputLaserLineNumber(),
                                                static_cast<unsigned int>(nHeight > 0 ? nHeight : 0),
                                                static_cast<EQsResultDataType>(nType));
                     spTool->SetFlip(static_cast<unsigned int>(nFlip));
                 });
    if (pSensor != nullptr) {
        PrepareCover(pSensor);
        pSensor->EnableColorData(IsColorType(nType) ? 1 : 0);
    }
    spTool->SetLaserResultDataType(static_cast<EQsResultDataType>(nType));
    const int nStatus = spTool->EnableAutoDetect(true);
    if (nStatus != 0) spTool->UnRegisterResultSink();
    return nStatus;
}

int Stop(void* hDevice)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsDetect> spTool;
    if (QsDxFamily::QueryTool<IQsDetect>(hDevice, QS_LASER_TYPE, spTool, QS_STOP_NO_TOOL) != 0) return QS_STOP_NO_TOOL;
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive());
    // From inside a result callback the stop would wait for the very worker it runs on.
    if (spDevice && spDevice->IsOnDeviceWorker()) return QsDxFamily::QS_FAMILY_BUSY;
    CQsAutoRelease<IQsSwingMotorDevice> spSwing;
    QsDxConfig::_QuerySwingMotor(hDevice, spSwing.Receive());
    if (spSwing && spDevice && spSwing->IsEnable() != 0 && spSwing->GetScanMode() == keSwingMotorScanMode_1 &&
        spTool->IsAutoDetecting() && spDevice->IsEnableTransPicMode() == 0) {
        // The sweep ends the detection by itself; stopping it half-way would leave the motor mid-scan.
        return QsDxFamily::QS_FAMILY_BUSY;
    }
    const int nStatus = spTool->EnableAutoDetect(false);
    if (nStatus == 0) {
        spTool->UnRegisterResultSink();
        if (spDevice) spDevice->WaitAutoDetectFinish();
    }
    return nStatus;
}

} // namespace

extern "C" {

QSDX_API int QsDx_StartAutoDetect(void* hDevice, int nUnused, QsDxLaserResultCallBack pfnCallBack, void* pUser)
{
    (void)nUnused;
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectLaser> spTool;
        const int nIdle = QueryIdleTool(hDevice, pfnCallBack != nullptr, spTool);
        if (nIdle != 0) return nIdle;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (QsDxConfig::ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QsDxFamily::QS_FAMILY_INVALID_HANDLE) != 0) {
            return QsDxFamily::QS_FAMILY_INVALID_HANDLE;
        }
        RegisterSink(hDevice, spTool.Get(), pfnCallBack, pUser,
                     [&](CQsTessilDeviceSink* pSink, const SQsVideoResolution& resWork) {
                         pSink->EnableLaserTearData(0);
                         const int nHeight = RegionHeight(spDevice.Get(), resWork);
                         pSink->InitLaserLineBuffer(spTool->GetOutputLaserLineNumber(),
                                                    static_cast<unsigned int>(nHeight > 0 ? nHeight : 0),
                                                    QS_RESULT_3D_POSITION);
                     });
        PrepareCover(spDevice.Get());
        spDevice->EnableColorData(0);
        spTool->SetLaserResultDataType(QS_RESULT_3D_POSITION);
        const int nStatus = spTool->EnableAutoDetect(true);
        if (nStatus != 0) spTool->UnRegisterResultSink();
        return nStatus;
    });
}

QSDX_API int QsDx_StartAutoDetectEx(void* hDevice, int nType, int nFlip, QsDxLaserLineCallBack pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int { return StartEx(hDevice, nType, nFlip, pfnCallBack, pUser); });
}

QSDX_API int QsDx_StopAutoDetect(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int { return Stop(hDevice); });
}

QSDX_API int QsDx_StartAutoDetectForTracking(void* hDevice, int nType, int nFlip, QsDxLaserLineCallBack pfnCallBack,
                                             void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (pfnCallBack == nullptr) return QsDxFamily::QS_FAMILY_NULL_CALLBACK;
        const int nMode = QsDx_SetToTrackingScanMode(hDevice, nullptr);
        if (nMode != 0) return nMode;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive());
        if (spDevice) spDevice->EnableTrackingScan(1);
        const int nStatus = StartEx(hDevice, nType, nFlip, pfnCallBack, pUser);
        if (nStatus != 0) {
            // Nothing runs, so the device goes back to the settings it had before.
            if (spDevice) spDevice->EnableTrackingScan(0);
            QsDx_RestoreToNonTrackingScanMode(hDevice, nullptr);
        }
        return nStatus;
    });
}

QSDX_API int QsDx_StopAutoDetectForTracking(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nStatus = Stop(hDevice);
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive()) && spDevice) {
            spDevice->EnableTrackingScan(0);
        }
        QsDx_RestoreToNonTrackingScanMode(hDevice, nullptr);
        return nStatus;
    });
}

} // extern "C"
