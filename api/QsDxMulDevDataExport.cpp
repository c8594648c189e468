// Exported functions that reach past the device: the multi-device data and
// order kept in the sensor's product data, the laser-line tool's shortcuts
// and the device's reference 3D point.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include <cstring>

#include "QsDxSDK.h"
#include "QsMatrixUtils.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectCircle.h"
#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResult.h"
#include "capture/QsDetectResultDebug.h"
#include "detect/QsEyeAlgoFactory.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsEyeProductDataReader.h"
#include "services/QsEyeProductDataWriter.h"

namespace {

constexpr int QS_NOT_INIT = -60000;
constexpr int QS_INVALID_HANDLE = -79995;
constexpr int QS_NO_TOOL = -89995;
constexpr int QS_NOT_OFFERED = -80000;
constexpr int QS_NO_RESULT = -79989;
constexpr unsigned int QS_LASER_TYPE = 0;
constexpr int QS_NO_CIRCLE_TOOL = -79980;

/**
 * The handle's device as T, a factory's reader or writer attached to it,
 * fnBody(object), then detach and release; -80000 when any step fails.
 */
template <class TDevice, class TObject, class TMake, class TBody>
int WithProductData(void* hDevice, TMake&& fnMake, TBody&& fnBody)
{
    CQsAutoRelease<TDevice> spDevice;
    if (!QsSDKAppHelper::ConvertDetectDevice<TDevice>(hDevice, spDevice.Receive()) || !spDevice) return QS_NOT_OFFERED;
    CQsAutoRelease<IQsEyeAlgoFactory> spFactory;
    if (!QsCreateEyeAlgoFactory(spFactory.Receive()) || !spFactory) return QS_NOT_OFFERED;
    CQsAutoRelease<TObject> spObject;
    if (!fnMake(spFactory.Get(), spObject.Receive()) || !spObject) return QS_NOT_OFFERED;
    if (spObject->AttachDevice(spDevice.Get()) != 0) return QS_NOT_OFFERED;
    const int nStatus = fnBody(spObject.Get());
    spObject->DetachDevice();
    return nStatus;
}

template <class TBody> int WithWriter(void* hDevice, TBody&& fnBody)
{
    return WithProductData<IQsEyeDevice, IQsEyeProductDataWriter>(
        hDevice, [](IQsEyeAlgoFactory* f, IQsEyeProductDataWriter** pp) { return f->CreateProductDataWriter(pp); },
        std::forward<TBody>(fnBody));
}

template <class TBody> int WithReader(void* hDevice, TBody&& fnBody)
{
    return WithProductData<IQsDevice, IQsEyeProductDataReader>(
        hDevice, [](IQsEyeAlgoFactory* f, IQsEyeProductDataReader** pp) { return f->CreateProductDataReader(pp); },
        std::forward<TBody>(fnBody));
}

/** The laser-line tool functions: -60000, -79995, the tool of slot 0 (-89995 without it), fnBody(tool). */
template <class TBody> int WithLaserTool(void* hDevice, TBody&& fnBody)
{
    if (QsSDKAppHelper::GetApp() == nullptr) return QS_NOT_INIT;
    if (hDevice == nullptr) return QS_INVALID_HANDLE;
    CQsAutoRelease<IQsDetectLaser> spTool;
    if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, QS_LASER_TYPE, spTool.Receive()) || !spTool) {
        return QS_NO_TOOL;
    }
    return fnBody(spTool.Get());
}

/**
 * The shortcuts to the circle tool (slot 12) and the logistics tool (slot
 * 22): this library makes neither tool, so a handle never has one bound and
 * they answer, after the common checks, as for a handle without the tool.
 */
int WithoutTool(void* hDevice, int nNoTool)
{
    if (QsSDKAppHelper::GetApp() == nullptr) return QS_NOT_INIT;
    if (hDevice == nullptr) return QS_INVALID_HANDLE;
    return nNoTool;
}

/** The device's calibration-data store, or -80000. */
template <class TBody> int WithCalibData(void* hDevice, TBody&& fnBody)
{
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive()) || !spDevice) {
        return QS_NOT_OFFERED;
    }
    CQsAutoRelease<IQsDeviceCalibDataOpera> spStore;
    if (!spDevice->QueryCalibDataOpera(spStore.Receive()) || !spStore) return QS_NOT_OFFERED;
    return fnBody(spStore.Get());
}

} // namespace

extern "C" {

QSDX_API int QsDx_WriteMultiDevData(void* handle, unsigned int index, const double* matrix, const double* yRange)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (matrix == nullptr || yRange == nullptr) return -79993;
        double m[3][4];
        std::memcpy(m, matrix, sizeof(m)); // the top three rows of the 4 x 4 matrix
        return WithWriter(handle, [&](IQsEyeProductDataWriter* p) { return p->WriteMulDevData(index, m, yRange); });
    });
}

QSDX_API int QsDx_ReadMultiDevData(void* handle, int* index, double* matrix, double* yRange)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (index == nullptr || matrix == nullptr || yRange == nullptr) return -79993;
        return WithReader(handle, [&](IQsEyeProductDataReader* p) {
            double m[3][4] = {};
            *index = p->GetMultiDeviceIdx(m);
            std::memcpy(matrix, m, sizeof(m));
            matrix[12] = matrix[13] = matrix[14] = 0.0;
            matrix[15] = 1.0;
            p->ReadMultiDeviceYRange(yRange);
            return 0;
        });
    });
}

QSDX_API int QsDx_WriteMultiDevOrder(void* handle, int order)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithWriter(handle, [&](IQsEyeProductDataWriter* p) { return p->WriteMulDevOrder(order); });
    });
}

QSDX_API int QsDx_ReadMultiDevOrder(void* handle, int* order)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithReader(handle, [&](IQsEyeProductDataReader* p) {
            if (order != nullptr) p->ReadMultiDeviceOrder(*order);
            return 0;
        });
    });
}

QSDX_API int QsDx_SetLocalLaserMode(void* handle, int mode)
{
    return QsDxGuard(__func__, [&]() {
        return WithLaserTool(handle, [&](IQsDetectLaser* p) { return p->SwitchMode(static_cast<EQsLaserCaptureMode>(mode)); });
    });
}

QSDX_API int QsDx_EnableLocalDetect(void* handle, unsigned char enable)
{
    return QsDxGuard(__func__, [&]() { return WithLaserTool(handle, [&](IQsDetectLaser* p) { return p->EnableLocalDetect(enable); }); });
}

QSDX_API int QsDx_SetCacheSize(void* handle, unsigned int size)
{
    return QsDxGuard(__func__, [&]() { return WithLaserTool(handle, [&](IQsDetectLaser* p) { return p->SetCacheSize(size); }); });
}

QSDX_API int QsDx_SetLaserFilterExceptYRange(void* handle, double lower, double upper)
{
    return QsDxGuard(__func__, [&]() {
        return WithLaserTool(handle, [&](IQsDetectLaser* p) {
            double arrRange[2] = {lower, upper};
            return p->SetFilterRange(2, arrRange);
        });
    });
}

QSDX_API void QsDx_SaveLaserResult(void* handle, const char* path)
{
    QsDxGuardVoid(__func__, [&]() {
        WithLaserTool(handle, [&](IQsDetectLaser* p) { return p->SaveResult(path); });
    });
}

QSDX_API int QsDx_SetCircleMaxRDeviation(void* handle, int deviation)
{
    return QsDxGuard(__func__, [&]() {
        return QsDxFamily::WithTool<IQsDetectCircle>(handle, 12, QS_NO_CIRCLE_TOOL,
                                                     [&](IQsDetectCircle* p) { return p->SetMaxReviation(deviation); });
    });
}

QSDX_API int QsDx_QueryLogisticsInverseRT(void* handle, double* matrix)
{
    return QsDxGuard(__func__, [&]() {
        (void)matrix;
        return WithoutTool(handle, QS_NO_TOOL);
    });
}

QSDX_API int QsDx_SaveLaserFile(void* handle, const char* path)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectLaserResult> spResult;
        if (!QsSDKAppHelper::GetDetectResult<IQsDetectLaserResult>(handle, QS_LASER_TYPE, spResult.Receive()) ||
            !spResult) {
            return QS_NO_RESULT;
        }
        if (auto* pDebug = dynamic_cast<IQsDetectResultDebug*>(spResult.Get())) pDebug->SaveData(path, 500.0, nullptr);
        return 0;
    });
}

QSDX_API int QsDx_QueryInverseRT(void* handle, double* matrix)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_NOT_INIT;
        if (handle == nullptr) return QS_INVALID_HANDLE;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(handle, spDevice.Receive()) || !spDevice) {
            return QS_INVALID_HANDLE;
        }
        auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get());
        if (pCalib == nullptr) return QS_INVALID_HANDLE;
        if (matrix == nullptr) return -79993;
        double arrCalib[4][4] = {};
        double arrInverse[16];
        // A matrix that cannot be read, or that has no inverse, gives the identity: no transform.
        if (pCalib->GetCalibMatrix(arrCalib) != 0 || !QsMatrixUtils::GetInverseRT(&arrCalib[0][0], arrInverse)) {
            QsMatrixUtils::GetPositiveMatrix(arrInverse);
        }
        std::memcpy(matrix, arrInverse, sizeof(arrInverse));
        return 0;
    });
}

QSDX_API int QsDx_Read3DRef(void* handle, SQsDx3DPoint* point)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (point == nullptr) return -79993;
        return WithCalibData(handle, [&](IQsDeviceCalibDataOpera* p) { return p->ReadRef3D(*point); });
    });
}

QSDX_API int QsDx_Write3DRef(void* handle, const SQsDx3DPoint* point)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (point == nullptr) return -79993;
        return WithCalibData(handle, [&](IQsDeviceCalibDataOpera* p) { return p->WriteRef3D(*point); });
    });
}

} // extern "C"
