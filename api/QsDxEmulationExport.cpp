// Emulation mode of a laser sensor: the switch, the emulated resolution, the
// recorded configuration (whose scan settings go to the laser-line tool), and
// recorded image pairs pushed into the sensor, with or without a detection.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "QsDebugUtils.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectLaser.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

constexpr int QS_EMU_NOT_LASER = -80000;
constexpr int QS_EMU_NO_TOOL = -89995;
constexpr unsigned int QS_EMU_LASER_TOOL = 0;

/** The laser-line tool of the handle with a reference, or null. */
bool QueryLaserTool(void* hDevice, CQsAutoRelease<IQsDetectLaser>& spTool)
{
    return QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, QS_EMU_LASER_TOOL, spTool.Receive()) && spTool;
}

/** The scan settings of a loaded configuration handed to the laser-line tool (their results do not matter). */
void HandOverScanSettings(IQsDetectLaser* pTool, const QsDebugUtils::OtherParam& other)
{
    pTool->SetRunDirection(static_cast<EQsObjRunDirect>(other.nRunDirection));
    pTool->SetPointCloudProcMode(static_cast<EQsPointCloudProcMode>(other.nPointCloudProcMode));
    pTool->SetRunSpeedValue(other.dRunSpeed);
    pTool->SetFixedStep(other.dFixedStep);
    pTool->SetEncodeParamType(static_cast<EQsEncodeParamType>(other.nEncoderParamType));
    pTool->SetRollerRadius(other.dRollerRadius);
    pTool->SetEncoderResolution(static_cast<unsigned int>(other.nEncoderResolution));
    pTool->SetEncoderDistancePerPulse(other.dDistancePerPulse);
}

} // namespace

extern "C" {

QSDX_API bool QsDx_IsSupportEmulationMode(void* handle)
{
    return QsDxGuard(__func__, [&]() -> int {
               if (CheckHandle(handle) != 0) return 1;
               CQsAutoRelease<IQsOrdaneDevice> spDevice;
               if (ConvertDevice<IQsOrdaneDevice>(handle, spDevice, QS_EMU_NOT_LASER) != 0) return 1;
               return spDevice->IsSupportEmulationMode() == 0 ? 0 : 1;
           }) == 0;
}

QSDX_API int QsDx_EnableEmulationMode(void* handle, unsigned char enable)
{
    return WithLaser(__func__, handle, QS_EMU_NOT_LASER,
                     [&](IQsOrdaneDevice* p) { return p->EnableEmulationMode(enable); });
}

QSDX_API unsigned char QsDx_IsEnableEmulationMode(void* handle, int* status)
{
    unsigned char byOn = 0;
    QsDxGuard(__func__, [&]() -> int {
        if (CheckHandle(handle) != 0) return 0; // the status is not written then
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        int nStatus = QS_EMU_NOT_LASER;
        if (ConvertDevice<IQsOrdaneDevice>(handle, spDevice, QS_EMU_NOT_LASER) == 0)
            nStatus = spDevice->IsEnableEmulationMode(byOn);
        if (status != nullptr) *status = nStatus;
        return 0;
    });
    return byOn;
}

QSDX_API int QsDx_ConfigEmulationResolution(void* handle, unsigned int* resolution)
{
    return WithLaser(__func__, handle, QS_EMU_NOT_LASER,
                     [&](IQsOrdaneDevice* p) { return p->ConfigEmulationResolution(resolution); });
}

QSDX_API int QsDx_GetEmulationResolution(void* handle, unsigned int* resolution)
{
    return WithLaser(__func__, handle, QS_EMU_NOT_LASER,
                     [&](IQsOrdaneDevice* p) { return p->GetEmulationResolution(resolution); });
}

QSDX_API int QsDx_ConfigEmulationParam(void* handle, const char* folder, const char* paramFolder,
                                       const char* paramFile)
{
    return WithLaser(__func__, handle, QS_EMU_NOT_LASER, [&](IQsOrdaneDevice* p) {
        QsDebugUtils::OtherParam other;
        other.nPointCloudProcMode = 0;
        const int nRet = p->ConfigEmulationParam(folder, paramFolder, paramFile, other);
        CQsAutoRelease<IQsDetectLaser> spTool;
        if (nRet == 0 && other.nPointCloudProcMode != 0 && QueryLaserTool(handle, spTool))
            HandOverScanSettings(spTool.Get(), other);
        return nRet;
    });
}

QSDX_API int QsDx_PushEmulationDetectImageData(void* handle, const char* prefix)
{
    return WithLaser(__func__, handle, QS_EMU_NOT_LASER,
                     [&](IQsOrdaneDevice* p) { return p->PushDetectImageData(prefix, 0); });
}

QSDX_API int QsDx_EmulationDetectLaser(void* handle, const char* prefix)
{
    return WithLaser(__func__, handle, QS_EMU_NOT_LASER, [&](IQsOrdaneDevice* p) {
        const int nRet = p->PushDetectImageData(prefix, 1);
        if (nRet != 0) return nRet;
        CQsAutoRelease<IQsDetectLaser> spTool;
        if (!QueryLaserTool(handle, spTool)) return QS_EMU_NO_TOOL;
        return spTool->Detect();
    });
}

} // extern "C"
