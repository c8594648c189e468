/*
 * Turns a device handle into the service objects and device interfaces that the exported
 * configuration functions work on, and aligns ROI pairs to a device. The service queries share one
 * template that fixes the order of checks and the ownership of the result, and each supplies just
 * the device interface and the call that asks for the service. The laser-sensor conversion and the
 * ROI alignment fetch the device themselves. No state is kept between calls; a reference handed
 * out belongs to the caller.
 */
#include "api/QsDxConfigFamily.h"

#include "api/QsDxDetectFamily.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareStatusInfo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

#include "QsDetectUtils.h"

namespace QsDxConfig {

namespace {

/**
 * The service query pattern: checks, the device as TDevice (-80000 when it
 * is not one), then fnAsk(device, ppOut) → whether the device handed a
 * service out (-80000 when not).
 */
template <class TDevice, class TService, class TAsk> int QueryService(void* hDevice, TService** ppOut, TAsk&& fnAsk)
{
    if (QsSDKAppHelper::GetApp() == nullptr) return QS_CONFIG_NOT_INIT;
    if (hDevice == nullptr) return QS_CONFIG_INVALID_HANDLE;
    if (ppOut == nullptr) return QS_CONFIG_NULL_OUT;
    // Unknown handles are rejected before any conversion is tried. As the null handle is tested
    // before the output pointer, a call with both null answers -79995, not -79993.
    if (!QsDxFamily::IsKnownHandle(hDevice)) return QS_CONFIG_INVALID_HANDLE;
    CQsAutoRelease<TDevice> spDevice;
    if (ConvertDevice<TDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) return QS_CONFIG_NOT_SUPPORTED;
    // The service is collected in a local, so *ppOut is written on success alone and the caller's
    // variable keeps its value on failure.
    TService* pService = nullptr;
    if (!fnAsk(spDevice.Get(), &pService) || pService == nullptr) {
        // A device may report failure and still have set the pointer; that reference is given back
        // here so it does not leak.
        QsSafeRelease(&pService);
        return QS_CONFIG_NOT_SUPPORTED;
    }
    *ppOut = pService;
    return 0;
}

} // namespace

int CheckHandle(void* hDevice)
{
    return QsDxFamily::CheckHandle(hDevice);
}

int ConvertLaserSensor(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spOut)
{
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return QS_CONFIG_NOT_SUPPORTED;
    // The kind must match exactly: QS_DEVICE_ORDANE_EX is refused here, although DispatchByKind
    // accepts it as an eye device.
    if (spDevice->GetDeviceType() != QS_DEVICE_ORDANE) return QS_CONFIG_NOT_SUPPORTED;
    auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
    if (pSensor == nullptr) return QS_CONFIG_NOT_SUPPORTED;
    // spDevice gives up its own reference on return, so spOut needs one of its own to keep the
    // sensor alive.
    pSensor->AddRef();
    spOut.Reset(pSensor);
    return 0;
}

int _QuerySwingMotor(void* hDevice, IQsSwingMotorDevice** ppOut)
{
    return QueryService<IQsTessilDevice>(hDevice, ppOut, [](IQsTessilDevice* pDevice, IQsSwingMotorDevice** pp) {
        return pDevice->QuerySwingDevice(pp);
    });
}

int _QueryRGBCamera(void* hDevice, IQsRGBCamera** ppOut)
{
    return QueryService<IQsTessilDevice>(
        hDevice, ppOut, [](IQsTessilDevice* pDevice, IQsRGBCamera** pp) { return pDevice->QueryRGBCamera(pp); });
}

int _GetRGBCamera(void* hDevice, IQsRGBCamera** ppOut)
{
    return _QueryRGBCamera(hDevice, ppOut);
}

int _QueryHardwareLaserAlgo(void* hDevice, IQsHardwareLaserAlgo** ppOut)
{
    return QueryService<IQsTessilDevice>(hDevice, ppOut, [](IQsTessilDevice* pDevice, IQsHardwareLaserAlgo** pp) {
        return pDevice->QueryHardwareLaserAlgo(pp);
    });
}

int _QueryHardwareStatusInfo(void* hDevice, IQsHardwareStatusInfo** ppOut)
{
    return QueryService<IQsOrdaneDevice>(hDevice, ppOut, [](IQsOrdaneDevice* pDevice, IQsHardwareStatusInfo** pp) {
        return pDevice->QueryHardwareStatusInfo(pp);
    });
}

int QueryHardwareStrobeLaser(void* hDevice, IQsHardwareStrobeLaser** ppOut)
{
    return QueryService<IQsOrdaneDevice>(hDevice, ppOut, [](IQsOrdaneDevice* pDevice, IQsHardwareStrobeLaser** pp) {
        pDevice->QueryHardwareStrobeLaser(pp);
        // The outcome is judged by the pointer, which works because QueryService sets it to null
        // before asking.
        return *pp != nullptr;
    });
}

int FormatROIPair(void* hDevice, SQsDxROIRect* pLeft, SQsDxROIRect* pRight, unsigned char byFlag, bool bAlwaysFormat)
{
    CQsAutoRelease<IQsDevice> spDevice;
    if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
    SQsVideoResolution res{};
    spDevice->GetResolution(res);
    uint32_t nFeature = 0;
    // The record is read as SQsDxEyeDeviceInfoEx just for devices with the IQsTessilDevice
    // interface; for others the format word stays 0.
    if (dynamic_cast<IQsTessilDevice*>(spDevice.Get()) != nullptr && spDevice->GetDeviceInfo() != nullptr) {
        nFeature = static_cast<const SQsDxEyeDeviceInfoEx*>(spDevice->GetDeviceInfo())->nROIFormat;
    }
    auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get());
    // The order matters: the null test protects the NeedFormatROI call. A device without the
    // calibration interface gets the formatting.
    const bool bNeedFormat = bAlwaysFormat || pCalib == nullptr || pCalib->NeedFormatROI();
    auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
    const int nMinWidth = pSensor != nullptr ? static_cast<int>(pSensor->QuerySupportMinROIWidth()) : 0;
    // Both rectangles are dereferenced here without a test, so callers must pass two valid
    // pointers.
    QsDetectUtils::FormatDetectROI(res.nWidth, res.nHeight, &pLeft->nLeft, &pRight->nLeft, byFlag, nFeature,
                                   bNeedFormat, nMinWidth);
    return 0;
}

} // namespace QsDxConfig
