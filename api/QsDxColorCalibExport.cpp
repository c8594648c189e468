// Colour calibration of a laser sensor's colour camera: the camera parameters and
// the projection kept in the sensor's calibration store, the raw colour
// calibration block, the colour/depth pairing settings, and the colour-image
// coordinates of 3D points with the colour camera's calibration and map.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "services/QsDeviceCalibDataOpera.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/**
 * The calibration-store frame: the handle checks, the laser sensor and its
 * calibration store (-80000 when either is missing), then fnCall(store).
 */
template <class TCall> int WithCalibStore(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        CQsAutoRelease<IQsDeviceCalibDataOpera> spStore;
        if (!spDevice->QueryCalibDataOpera(spStore.Receive()) || !spStore) return QS_CONFIG_NOT_SUPPORTED;
        return fnCall(spStore.Get());
    });
}

/** The laser-sensor frame (device kind 4): the handle checks, -80000 for another kind, then fnCall(sensor). */
template <class TCall> int WithKind4(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spSensor;
        const int nRet = ConvertLaserSensor(hDevice, spSensor);
        return nRet != 0 ? nRet : fnCall(spSensor.Get());
    });
}

/**
 * The colour-coordinate functions answer 0 for a handle that does not resolve
 * to a laser sensor: fnCall(sensor) when it does, else 0.
 */
template <class TCall> int OnLaserSensorOrZero(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spSensor;
        if (ConvertLaserSensor(hDevice, spSensor) != 0) return 0;
        return fnCall(spSensor.Get());
    });
}

} // namespace

/** A float block of the calibration store, read or written whole. */
#define QS_CALIB_BLOCK(Name, Op)                                                                                       \
    QSDX_API int Name(void* hDevice, float* pValues)                                                                   \
    {                                                                                                                  \
        return WithCalibStore(#Name, hDevice, [&](IQsDeviceCalibDataOpera* p) {                                        \
            return pValues == nullptr ? QS_CONFIG_INVALID_PARAM : p->Op(pValues);                                      \
        });                                                                                                            \
    }

extern "C" {

// ---- colour calibration in the sensor's calibration store ----

QS_CALIB_BLOCK(QsDx_SetRGBCalibCamInfo, SetRGBCalibCamInfo)
QS_CALIB_BLOCK(QsDx_GetRGBCalibCamInfo, GetRGBCalibCamInfo)
QS_CALIB_BLOCK(QsDx_SetRGBCalibRTMatrixData, SetRGBCalibRTMatrixData)
QS_CALIB_BLOCK(QsDx_GetRGBCalibRTMatrixData, GetRGBCalibRTMatrixData)

QSDX_API int QsDx_ReadColorCalibInfo(void* hDevice, unsigned char* pBuffer, unsigned int nLength)
{
    return WithCalibStore(__func__, hDevice,
                          [&](IQsDeviceCalibDataOpera* p) { return p->ReadCalibData(pBuffer, nLength); });
}

QSDX_API bool QsDx_IsDownloadMap(void* hDevice, int* pnStatus)
{
    return LaserValue<bool>(__func__, hDevice, pnStatus, false, QS_CONFIG_INVALID_HANDLE,
                            [](IQsOrdaneDevice* p, bool& b) {
                                CQsAutoRelease<IQsDeviceCalibDataOpera> spStore;
                                if (!p->QueryCalibDataOpera(spStore.Receive()) || !spStore) {
                                    return QS_CONFIG_NOT_SUPPORTED;
                                }
                                b = spStore->IsDownloadMap();
                                return 0;
                            });
}

// ---- colour/depth pairing ----

QSDX_API int QsDx_SetRGBDPostFrameNum(void* hDevice, unsigned int nCount)
{
    return WithKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->SetPostFrameNum(nCount); });
}

QSDX_API unsigned int QsDx_GetRGBDPostFrameNum(void* hDevice, int* pnStatus)
{
    return LaserValue<unsigned int>(__func__, hDevice, pnStatus, 0xFFFFFFFFu, QS_CONFIG_INVALID_HANDLE,
                                    [](IQsOrdaneDevice* p, unsigned int& n) { return p->GetPostFrameNum(n); });
}

QSDX_API int QsDx_SetRGBDFineTune(void* hDevice, float fValue)
{
    return WithKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->SetFineTune(fValue); });
}

QSDX_API float QsDx_GetRGBDFineTune(void* hDevice, int* pnStatus)
{
    return LaserValue<float>(__func__, hDevice, pnStatus, 0.0f, QS_CONFIG_INVALID_HANDLE,
                             [](IQsOrdaneDevice* p, float& f) { return p->GetFineTune(f); });
}

QSDX_API bool QsDx_IsSupportAsyncRGB(void* hDevice)
{
    return WithKind4(__func__, hDevice, [](IQsOrdaneDevice* p) { return p->IsSupportAsyncRGBD() ? 1 : 0; }) == 1;
}

// ---- colour-image coordinates of points ----

QSDX_API int QsDx_EnableOutputColor2D(void* hDevice, int nOn)
{
    return OnLaserSensorOrZero(__func__, hDevice,
                               [&](IQsOrdaneDevice* p) { return p->EnableCalcRGB2DPoint(LowByte(nOn)); });
}

QSDX_API int QsDx_CalcColor2DFrom3D(void* hDevice, SQsDx2DPoint* pPixel, double x, double y, double z)
{
    if (hDevice == nullptr || pPixel == nullptr) return QS_CONFIG_INVALID_HANDLE;
    return OnLaserSensorOrZero(__func__, hDevice, [&](IQsOrdaneDevice* p) {
        return p->CalcColor2DFrom3D(SQsDx3DPoint{x, y, z}, *pPixel);
    });
}

QSDX_API int QSDX_GetRGBCalibParam(void* hDevice, float* pK, float* pRT, SQsDxVideoResolution* pSize,
                                   SQsDx2DPointShortU** ppMap)
{
    if (hDevice == nullptr || pSize == nullptr || ppMap == nullptr) return QS_CONFIG_INVALID_HANDLE;
    return OnLaserSensorOrZero(__func__, hDevice, [&](IQsOrdaneDevice* p) {
        SQsVideoResolution size;
        const int nRet = p->GetRGBCalibParam(pK, pRT, &size, ppMap);
        pSize->nWidth = size.nWidth;
        pSize->nHeight = size.nHeight;
        return nRet;
    });
}

QSDX_API int QSDX_ReleaseRGBMapData(void* hDevice, SQsDx2DPointShortU** ppMap)
{
    if (hDevice == nullptr || ppMap == nullptr) return QS_CONFIG_INVALID_HANDLE;
    return OnLaserSensorOrZero(__func__, hDevice, [&](IQsOrdaneDevice* p) {
        p->ReleaseRGBMapData(ppMap);
        return 0;
    });
}

} // extern "C"
