// Calibration and sensor data of a laser sensor: sparse maps, the ROI offset
// angles and trace table, the local map copy, the left-eye calibration and its
// matrices, the laser filter tables and the sensor colour map. Each forwards
// to the device object or to its calibration store.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsDeviceSensorInterface.h"
#include "services/QsOrdaneProductInterface.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** The laser sensor behind the handle, or nFailure. */
int QueryLaser(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spDevice, int nFailure)
{
    // The lookups in this namespace pass their own failure code here, because the groups of
    // exports report a handle that is no laser sensor differently: -89995, -79995 or -80000.
    return ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, nFailure);
}

/** A device setter: checks, the laser sensor (else nFailure), then fnCall(device). */
template <class TCall> int DeviceSet(const char* pszFunc, void* hDevice, int nFailure, TCall&& fnCall) noexcept
{
    // The function is noexcept, so an exception that got past RunStatus would end the process.
    // fnCall runs only after the handle has yielded a laser sensor, so an argument test inside it
    // comes second: a null array on some other device returns nFailure, not -59998.
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        const int nRet = QueryLaser(hDevice, spDevice, nFailure);
        if (nRet != 0) return nRet;
        // The raw pointer is on loan: spDevice gives up its reference when this lambda returns, so
        // fnCall must finish with the device before then and store nothing.
        return fnCall(spDevice.Get());
    });
}

/** A switch getter of the device: false and the status after any failure. */
template <class TCall> unsigned char DeviceFlag(const char* pszFunc, void* hDevice, int* pnStatus, TCall&& fnCall) noexcept
{
    // The 0 handed to GetValue is the value for the failure path; byOn is written by reference and
    // the lambda's int is the status. A result of 0 therefore means off only when the status is 0
    // too.
    return GetValue<unsigned char>(pszFunc, hDevice, pnStatus, 0, [&](unsigned char& byOn) -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        const int nRet = QueryLaser(hDevice, spDevice, QS_CONFIG_NO_LASER_TOOL);
        if (nRet != 0) return nRet;
        return fnCall(spDevice.Get(), byOn);
    });
}

/** The calibration store of the handle's laser sensor: nNotLaser, nNoStore or 0. */
int QueryStore(void* hDevice, CQsAutoRelease<IQsDeviceCalibDataOpera>& spStore, int nNotLaser, int nNoStore)
{
    // spStore belongs to the caller and outlives spDevice, so the store stays held through its own
    // reference after the device reference is dropped here.
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    const int nRet = QueryLaser(hDevice, spDevice, nNotLaser);
    if (nRet != 0) return nRet;
    spDevice->QueryCalibDataOpera(spStore.Receive());
    // Success is judged by whether a store arrived, since the query's own result is not used.
    // SparseMap passes -89995 for both codes, FilterTable -79995 and -80000, so only the filter
    // exports tell a wrong device from a missing store.
    return spStore ? 0 : nNoStore;
}

/** A sparse-map transfer: -89995 also when the store does not support sparse maps. */
template <class TCall> int SparseMap(const char* pszFunc, void* hDevice, const void* pData, TCall&& fnCall) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDeviceCalibDataOpera> spStore;
        int nRet = QueryStore(hDevice, spStore, QS_CONFIG_NO_LASER_TOOL, QS_CONFIG_NO_LASER_TOOL);
        if (nRet != 0) return nRet;
        // Support is tested before the pointer, so a null buffer on a sensor without sparse maps
        // gives -89995; -59998 is returned only once the store could do the transfer.
        if (!spStore->IsSupportSparseMapData()) return QS_CONFIG_NO_LASER_TOOL;
        if (pData == nullptr) return QS_CONFIG_INVALID_PARAM;
        return fnCall(spStore.Get());
    });
}

/** A laser filter table: -79995 when not a laser sensor, -80000 without a store. */
template <class TCall> int FilterTable(const char* pszFunc, void* hDevice, const double* pTable, TCall&& fnCall) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDeviceCalibDataOpera> spStore;
        const int nRet = QueryStore(hDevice, spStore, QS_CONFIG_INVALID_HANDLE, QS_CONFIG_NOT_SUPPORTED);
        if (nRet != 0) return nRet;
        // This test covers only null. No table length is passed, so the caller's array must be as
        // long as the store operation reads or fills.
        if (pTable == nullptr) return QS_CONFIG_INVALID_PARAM;
        return fnCall(spStore.Get());
    });
}

/**
 * The image-sensor service of the handle's laser sensor, then fnCall(service);
 * -80000 when there is none (also for a null or unknown handle or before the
 * library runs: this family checks nothing else first).
 */
template <class TCall> int WithSensorService(void* hDevice, TCall&& fnCall)
{
    // Nothing here catches exceptions, so exports must call this from inside QsDxGuard or
    // GetValue, as the two lens type functions do.
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    if (QueryLaser(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) return QS_CONFIG_NOT_SUPPORTED;
    CQsAutoRelease<IQsDeviceSensorInterface> spSensor;
    if (!spDevice->QuerySensorInterface(spSensor.Receive()) || !spSensor) return QS_CONFIG_NOT_SUPPORTED;
    return fnCall(spSensor.Get());
}

} // namespace

/** A device operation on one array argument; a null array is refused with -59998. */
#define QS_CALIB_ARRAY(Name, Type, Op, Failure)                                                                        \
    QSDX_API int Name(void* hDevice, Type* pData)                                                                      \
    {                                                                                                                  \
        return DeviceSet(#Name, hDevice, Failure, [&](IQsOrdaneDevice* p) {                                           \
            return pData != nullptr ? p->Op(pData) : QS_CONFIG_INVALID_PARAM;                                          \
        });                                                                                                            \
    }
// Unlike QS_CALIB_ARRAY this macro has no null test in its lambda: FilterTable is given pTable for
// that. Name serves both as the exported symbol and, through #Name, as the text passed down, so
// renaming an entry changes both.
#define QS_CALIB_FILTER(Name, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, double* pTable)                                                                   \
    {                                                                                                                  \
        return FilterTable(#Name, hDevice, pTable, [&](IQsDeviceCalibDataOpera* p) { return p->Op(pTable); });      \
    }

extern "C" {

QSDX_API int QsDx_WriteSparseMapData(void* hDevice, unsigned char byCMode, unsigned char bySelector,
                                     const unsigned char* pData, unsigned int nSize)
{
    // __func__ has to be read out here; inside the lambda it would name the closure's call
    // operator. nSize is passed on untested, zero included, while SparseMap has already refused a
    // null pData.
    return SparseMap(__func__, hDevice, pData, [&](IQsDeviceCalibDataOpera* p) {
        return p->WriteSparseMapData(byCMode, bySelector, pData, nSize);
    });
}

QSDX_API int QsDx_ReadSparseMapData(void* hDevice, unsigned char byCMode, unsigned char bySelector,
                                    unsigned char* pBuffer, unsigned int nSize)
{
    // pBuffer is the caller's memory and is filled in place, so nSize must not exceed its real
    // length.
    return SparseMap(__func__, hDevice, pBuffer, [&](IQsDeviceCalibDataOpera* p) {
        return p->ReadSparseMapData(byCMode, bySelector, pBuffer, nSize);
    });
}

QSDX_API int QsDx_SetROIOffsetAngle(void* hDevice, float fLeft, float fRight)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* p) { return p->SetROIOffsetAngle(fLeft, fRight); });
}

QSDX_API int QsDx_GetROIOffsetAngle(void* hDevice, float* pfLeft, float* pfRight)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* p) {
        // Both pointers are dereferenced into references for the device call, so both are
        // required: asking for just one angle returns -59998 and writes nothing.
        if (pfLeft == nullptr || pfRight == nullptr) return QS_CONFIG_INVALID_PARAM;
        return p->GetROIOffsetAngle(*pfLeft, *pfRight);
    });
}

QSDX_API int QsDx_GetROITraceTableSize(void* hDevice, unsigned int* pnSize)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* p) {
        return pnSize != nullptr ? p->GetROITraceTableSize(pnSize) : QS_CONFIG_INVALID_PARAM;
    });
}

QSDX_API int QsDx_GetROITraceTable(void* hDevice, unsigned int* pFirst, unsigned int* pSecond, unsigned int nLength)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* p) {
        // One nLength serves both arrays, so each must have room for that many entries; a null in
        // either place refuses the call before the device writes to the other.
        if (pFirst == nullptr || pSecond == nullptr) return QS_CONFIG_INVALID_PARAM;
        return p->GetROITraceTable(pFirst, pSecond, nLength);
    });
}

QSDX_API int QsDx_EnableLocalMapDataLoad(void* hDevice, unsigned char byOn)
{
    // byOn goes through as the full byte, so 2 reaches the device as 2 and is not reduced to 1.
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* p) { return p->EnableLocalMapDataLoad(byOn); });
}

QSDX_API unsigned char QsDx_IsEnableLocalMapDataLoad(void* hDevice, int* pnStatus)
{
    return DeviceFlag(__func__, hDevice, pnStatus,
                      [](IQsOrdaneDevice* p, unsigned char& byOn) { return p->IsEnableLocalMapDataLoad(byOn); });
}

QSDX_API int QsDx_EnableLeftEyeOrigin(void* hDevice, unsigned char byOn)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* p) { return p->EnableLeftEyeOrigin(byOn); });
}

QSDX_API unsigned char QsDx_IsEnableLeftEyeOrigin(void* hDevice, int* pnStatus)
{
    return DeviceFlag(__func__, hDevice, pnStatus,
                      [](IQsOrdaneDevice* p, unsigned char& byOn) { return p->IsEnableLeftEyeOrigin(byOn); });
}

// The last argument is the code for a handle that is no laser sensor: -89995 for the left-eye
// entries, -79995 for the colour map. Saving and querying take the same parameters, so only the
// name tells whether pData is read or filled, and its required length is set by the device
// operation alone.
QS_CALIB_ARRAY(QsDx_SaveLeftEyeCalibData, double, SaveLeftEyeCalibData, QS_CONFIG_NO_LASER_TOOL)
QS_CALIB_ARRAY(QsDx_QueryLeftEyeCalibData, double, QueryLeftEyeCalibData, QS_CONFIG_NO_LASER_TOOL)
QS_CALIB_ARRAY(QsDx_SaveLeftEye2StereoMatrix, double, SaveLeftEye2StereoMatrix, QS_CONFIG_NO_LASER_TOOL)
QS_CALIB_ARRAY(QsDx_SaveStereo2LeftEyeMatrix, double, SaveStereo2LeftEyeMatrix, QS_CONFIG_NO_LASER_TOOL)
QS_CALIB_ARRAY(QsDx_QueryLeftEye2StereoMatrix, double, QueryLeftEye2StereoMatrix, QS_CONFIG_NO_LASER_TOOL)
QS_CALIB_ARRAY(QsDx_QueryStereo2LeftEyeMatrix, double, QueryStereo2LeftEyeMatrix, QS_CONFIG_NO_LASER_TOOL)
QS_CALIB_ARRAY(QsDx_SetSensorColorMapData, unsigned char, SetSensorColorMapData, QS_CONFIG_INVALID_HANDLE)
QS_CALIB_ARRAY(QsDx_GetSensorColorMapData, unsigned char, GetSensorColorMapData, QS_CONFIG_INVALID_HANDLE)

QS_CALIB_FILTER(QsDx_SetLaserFilterYData, SetLaserFilterYData)
QS_CALIB_FILTER(QsDx_GetLaserFilterYData, GetLaserFilterYData)
QS_CALIB_FILTER(QsDx_SetLaserFilterZData, SetLaserFilterZData)
QS_CALIB_FILTER(QsDx_GetLaserFilterZData, GetLaserFilterZData)

QS_CALIB_ARRAY(QsDx_GetLaserContrastRatio, unsigned int, GetLaserContrastRatio, QS_CONFIG_INVALID_HANDLE)
QS_CALIB_ARRAY(QsDx_GetCamFeatureData, SQsFeatureData, GetCamFeatureData, QS_CONFIG_INVALID_HANDLE)

// The lens type reports the sensor's status for the write, so a refused
// write is not mistaken for a stored lens type.
QSDX_API int QsDx_SetSensorLenType(void* hDevice, EQsSensorLenType eType)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithSensorService(hDevice, [&](IQsDeviceSensorInterface* p) { return p->SetSensorLenType(eType); });
    });
}

QSDX_API EQsSensorLenType QsDx_GetSensorLenType(void* hDevice, int* pnStatus)
{
    // The fallback, QS_SENSOR_LEN_TYPE_0, is itself a value of the enumeration, so a caller must
    // look at pnStatus to tell a real answer from a failure.
    return GetValue<EQsSensorLenType>(
        __func__, hDevice, pnStatus, QS_SENSOR_LEN_TYPE_0,
        [&](EQsSensorLenType& eType) -> int {
            return WithSensorService(hDevice,
                                     [&](IQsDeviceSensorInterface* p) { return p->GetSensorLenType(eType); });
        },
        false);
}

QSDX_API bool QsDx_HasCalibToolCap(void* hDevice)
{
    // No status pointer is passed on and the export has none, so false covers both a missing
    // capability and a failure on the way to it.
    return GetValue<bool>(
        __func__, hDevice, nullptr, false,
        [&](bool& bCap) -> int {
            CQsAutoRelease<IQsOrdaneDevice> spDevice;
            if (QueryLaser(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) return QS_CONFIG_NOT_SUPPORTED;
            CQsAutoRelease<IQsOrdaneProductInterface> spProduct;
            if (!spDevice->QueryProductInterface(spProduct.Receive()) || !spProduct) return QS_CONFIG_NOT_SUPPORTED;
            unsigned int nCapability = 0;
            const int nRet = spProduct->QueryFSBLCapability(nCapability);
            // Only the lowest bit counts: nCapability 3 gives true, 2 gives false. It is read only
            // after a zero status, so bCap is left alone when the query fails.
            if (nRet == 0) bCap = (nCapability & 1u) != 0;
            return nRet;
        },
        false);
}

QSDX_API int QsDx_EnableSaveOriData(void* hDevice, unsigned char byOn)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                     [&](IQsOrdaneDevice* p) { return p->EnableSaveOriData(byOn); });
}

QSDX_API bool QsDx_IsEnableSaveOriData(void* hDevice, int* pnStatus)
{
    // IsEnableSaveOriData returns the switch itself and no status, so the lambda reports 0; a
    // nonzero status can come only from the steps before it.
    return LaserValue<bool>(__func__, hDevice, pnStatus, false, QS_CONFIG_NO_LASER_TOOL,
                            [](IQsOrdaneDevice* p, bool& bOn) {
                                bOn = p->IsEnableSaveOriData();
                                return 0;
                            });
}

QSDX_API int QsDx_SetLRSensorImageType(void* hDevice, EQsDxImageType eLeft, EQsDxImageType eRight)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->SetLRSensorImageType(eLeft, eRight); });
}

QSDX_API int QsDx_SetLRSensorType(void* hDevice, EQsLRSensorType eType)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->SetLRSensorType(static_cast<int>(eType)); });
}

QSDX_API EQsLRSensorType QsDx_GetLRSensorType(void* hDevice, int* pnStatus)
{
    return LaserValue<EQsLRSensorType>(
        __func__, hDevice, pnStatus, QSDX_LR_SENSOR_GRAY, QS_CONFIG_INVALID_HANDLE,
        [](IQsOrdaneDevice* p, EQsLRSensorType& eType) {
            // The device writes a plain int, so a local takes it and the cast happens only on a
            // zero status; after a failure eType is not touched and the gray default stands.
            int nType = 0;
            const int nRet = p->GetLRSensorType(nType);
            if (nRet == 0) eType = static_cast<EQsLRSensorType>(nType);
            return nRet;
        },
        true);
}

QSDX_API unsigned char QsDx_IsSupportCamFeatureData(void* hDevice, int* pnStatus)
{
    return LaserValue<unsigned char>(__func__, hDevice, pnStatus, 0, QS_CONFIG_INVALID_HANDLE,
                                     [](IQsOrdaneDevice* p, unsigned char& byOn) {
                                         return p->IsSupportCamFeatureData(byOn);
                                     });
}

// The structure comes by value, so there is no null case to refuse here, unlike in
// QsDx_GetCamFeatureData, where the caller passes a pointer.
QSDX_API int QsDx_SetCamFeatureData(void* hDevice, SQsFeatureData data)
{
    return DeviceSet(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->SetCamFeatureData(data); });
}

} // extern "C"
