// Colour camera of a laser sensor: its settings, one colour image, the colour capture
// stream on the raw capture, and the colour extras of the sensor (rotation, output
// channel, image caches, the colour rectangles and view width of the laser line), and
// the asynchronous colour parameters. The settings forward to the sensor's colour-camera
// service.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResult.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** A camera setter: checks, the camera, then fnCall(camera). */
template <class TCall> int CameraSet(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsRGBCamera> spCamera;
        // A non-zero query result goes straight back and fnCall does not run, so the setters'
        // lambdas use the camera pointer without a null test. The reference is dropped when this
        // lambda ends, so fnCall must not keep the pointer.
        const int nRet = _QueryRGBCamera(hDevice, spCamera.Receive());
        if (nRet != 0) return nRet;
        return fnCall(spCamera.Get());
    });
}

/** A camera value getter: fnCall(camera, value&) gives the camera's status; tDefault after a failure. */
template <class TValue, class TCall>
TValue CameraGet(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, TCall&& fnCall) noexcept
{
    return GetValue<TValue>(pszFunc, hDevice, pnStatus, tDefault, [&](TValue& tValue) -> int {
        CQsAutoRelease<IQsRGBCamera> spCamera;
        const int nRet = _QueryRGBCamera(hDevice, spCamera.Receive());
        if (nRet != 0) return nRet;
        // The value travels by reference and the return value is only the status, so a getter
        // lambda has to do both: fill tValue and return the camera's code.
        return fnCall(spCamera.Get(), tValue);
    });
}

/**
 * The first point with the smallest x and the first with the largest x of the
 * laser-line tool's current result (three floats each): 0, or -1 without a
 * result or points.
 */
int FindExtremePoints(IQsDetectLaser* pTool, SQsDx3DPointF& minPoint, SQsDx3DPointF& maxPoint)
{
    CQsAutoRelease<IQsDetectResult> spResult;
    if (!pTool->GetDetectResult(spResult.Receive()) || !spResult) return -1;
    // GetDetectResult hands out the general result interface, and the cast fails for a result that
    // is not a laser line. pLaser is only another view of the object held by spResult, so it gets
    // no release of its own.
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(spResult.Get());
    if (pLaser == nullptr) return -1;
    int nCount = 0;
    // The cast of the buffer to SQsDx3DPointF is valid only for the QS_RESULT_3D_POINTF request;
    // change both together. The points are read while spResult still holds the result and are
    // copied out, not referenced.
    const auto* pPoints = static_cast<const SQsDx3DPointF*>(pLaser->Get3DResult(QS_RESULT_3D_POINTF, nCount));
    if (pPoints == nullptr || nCount <= 0) return -1;
    // The start values bound the usable range: an x of 999999 or more cannot become the minimum,
    // and one of -999999 or less cannot become the maximum. The two flags record whether a real
    // point was found.
    float fMin = 999999.0f;
    float fMax = -999999.0f;
    bool bMin = false;
    bool bMax = false;
    for (int i = 0; i < nCount; ++i) {
        // The strict comparison keeps the first of equal points. For x = 5, -2, -2, 7 the minimum
        // is the point at index 1 and the maximum the one at index 3. A NaN fails both comparisons
        // and is skipped.
        if (pPoints[i].x < fMin) {
            fMin = pPoints[i].x;
            minPoint = pPoints[i];
            bMin = true;
        }
        // This is a separate test, not an else branch, because one point can be both ends. On a
        // line with x = 5, 3, 1 each point sets a new minimum, so with an else the maximum would
        // never be set.
        if (pPoints[i].x > fMax) {
            fMax = pPoints[i].x;
            maxPoint = pPoints[i];
            bMax = true;
        }
    }
    // After -1 one of the two output points may already have been overwritten, so callers use them
    // only after 0.
    return bMin && bMax ? 0 : -1;
}

/** The laser sensor and its laser-line tool of slot 0: 0, or -89995 when either is missing. */
int QuerySensorAndTool(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spDevice, CQsAutoRelease<IQsDetectLaser>& spTool)
{
    // Whatever code the conversion gives is replaced by QS_CONFIG_NO_LASER_TOOL, so callers cannot
    // tell a wrong device from a missing tool. When only the tool is missing, spDevice is already
    // filled and the caller's auto-release object lets it go.
    if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_NO_LASER_TOOL) != 0) return QS_CONFIG_NO_LASER_TOOL;
    if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, spTool.Receive()) || !spTool) {
        return QS_CONFIG_NO_LASER_TOOL;
    }
    return 0;
}

/**
 * One laser line measured for the colour offsets: the laser sensor and its
 * laser-line tool (else -89995), the tool at laser interval 1 (it stays so),
 * one detection (its non-zero code is returned), then the line's two ends
 * (FindExtremePoints: -1 without a result or points).
 */
int MeasureLineEnds(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spDevice, SQsDx3DPointF& minPoint,
                    SQsDx3DPointF& maxPoint)
{
    // The tool is needed only during the measurement and is released on return, while spDevice
    // belongs to the caller, which goes on to use the sensor.
    CQsAutoRelease<IQsDetectLaser> spTool;
    int nRet = QuerySensorAndTool(hDevice, spDevice, spTool);
    if (nRet != 0) return nRet;
    spTool->SetLaserInterval(1);
    // The detection must come before FindExtremePoints, which reads the tool's current result and
    // does not start a measurement itself. Without it the ends could come from an earlier line.
    nRet = spTool->Detect();
    if (nRet != 0) return nRet;
    return FindExtremePoints(spTool.Get(), minPoint, maxPoint);
}

// The colour capture stream: one stream at a time for the whole library.
QsDxRGBImageCallBack s_pRGBImageCB = nullptr;
// The caller's own pointer, handed back unchanged with each colour image. It is kept here because
// the raw capture is started with a null user pointer.
void* s_pRGBImageCBPara = nullptr;
// Enable state of the colour camera as QsDx_StartRGBCapture found it, 1 or 0; QsDx_StopRGBCapture
// puts it back.
unsigned char s_bEnableRGB = 0;
// Capture mode read by QsDx_StartRGBCapture before it changes the mode; QsDx_StopRGBCapture sets
// it again.
int s_eCaptureMode = 0;

/** The raw capture's output: only the colour image goes to the caller. */
void QsDx_RGBCaptureOutputImageCB(SQsDxImageData* pLeft, SQsDxImageData* pRight, SQsDxImageData* pColor,
                                  const SQsOutputFrameProps* pProps, void* pUser)
{
    (void)pLeft;
    (void)pRight;
    (void)pUser;
    // Output without a colour image is dropped silently, so the caller may see fewer callbacks
    // than the raw capture delivers. The frame properties are passed on as they came.
    if (s_pRGBImageCB != nullptr && pColor != nullptr) s_pRGBImageCB(pColor, pProps, s_pRGBImageCBPara);
}

} // namespace

// Op is the member name placed behind p->, and #Name turns the export's name into the text that
// the handwritten functions pass as __func__.
#define QS_RGB_U32_SET(Name, Op)                                                                                       \
    QSDX_API int Name(void* hDevice, unsigned int nValue)                                                              \
    {                                                                                                                  \
        return CameraSet(#Name, hDevice, [&](IQsRGBCamera* p) { return p->Op(nValue); });                              \
    }
// For camera members that return the value and report the status through a pointer. Default is
// what the export returns after a failure: 0xFFFFFFFF for the trigger mode, 0 for the other users
// of this macro. Where it is 0, the caller needs pnStatus to tell a failure from a real 0.
#define QS_RGB_U32_GET(Name, Op, Default)                                                                              \
    QSDX_API unsigned int Name(void* hDevice, int* pnStatus)                                                           \
    {                                                                                                                  \
        return CameraGet<unsigned int>(#Name, hDevice, pnStatus, Default, [](IQsRGBCamera* p, unsigned int& n) {       \
            int nStatus = 0;                                                                                           \
            n = p->Op(&nStatus);                                                                                       \
            return nStatus;                                                                                            \
        });                                                                                                            \
    }
#define QS_RGB_FLOAT_SET(Name, Op)                                                                                     \
    QSDX_API int Name(void* hDevice, float fValue)                                                                     \
    {                                                                                                                  \
        return CameraSet(#Name, hDevice, [&](IQsRGBCamera* p) { return p->Op(fValue); });                              \
    }
// The float form of QS_RGB_U32_GET. The auto-exposure threshold falls back to -1.0, the three
// colour values to 0.0.
#define QS_RGB_FLOAT_GET(Name, Op, Default)                                                                            \
    QSDX_API float Name(void* hDevice, int* pnStatus)                                                                  \
    {                                                                                                                  \
        return CameraGet<float>(#Name, hDevice, pnStatus, Default, [](IQsRGBCamera* p, float& f) {                     \
            int nStatus = 0;                                                                                           \
            f = p->Op(&nStatus);                                                                                       \
            return nStatus;                                                                                            \
        });                                                                                                            \
    }
#define QS_RGB_FLAG_SET(Name, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, int nOn)                                                                          \
    {                                                                                                                  \
        return CameraSet(#Name, hDevice, [&](IQsRGBCamera* p) { return p->Op(LowByte(nOn)); });                        \
    }
// For flags that the camera returns directly, with the status through a pointer. A member that
// returns the status and writes the flag by reference needs QS_RGB_STATE_GET instead.
#define QS_RGB_FLAG_GET(Name, Op)                                                                                      \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return CameraGet<unsigned char>(#Name, hDevice, pnStatus, 0, [](IQsRGBCamera* p, unsigned char& by) {          \
            int nStatus = 0;                                                                                           \
            by = static_cast<unsigned char>(p->Op(&nStatus));                                                          \
            return nStatus;                                                                                            \
        });                                                                                                            \
    }
// Here the return value of Op is the status and the flag is written into by. Using this macro for
// a member of the other form would mix up flag and status.
#define QS_RGB_STATE_GET(Name, Op)                                                                                     \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return CameraGet<unsigned char>(#Name, hDevice, pnStatus, 0,                                                   \
                                        [](IQsRGBCamera* p, unsigned char& by) { return p->Op(by); });                 \
    }
// These members belong to the laser sensor, not to the camera service, so they go through
// WithLaser. NotSensor is a parameter of the macro because the error code for an unsuitable device
// differs between the sensor exports of this API.
#define QS_SENSOR_FLAG_SET(Name, Op, NotSensor)                                                                        \
    QSDX_API int Name(void* hDevice, int nOn)                                                                          \
    {                                                                                                                  \
        return WithLaser(#Name, hDevice, NotSensor, [&](IQsOrdaneDevice* p) { return p->Op(LowByte(nOn)); });          \
    }
#define QS_SENSOR_FLAG_GET(Name, Op, NotSensor)                                                                        \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return LaserValue<unsigned char>(#Name, hDevice, pnStatus, 0, NotSensor,                                        \
                                        [](IQsOrdaneDevice* p, unsigned char& by) { return p->Op(by); });              \
    }

extern "C" {

// ---- colour camera settings ----

QS_RGB_FLAG_SET(QsDx_EnableRGBAWB, EnableAWB)
QS_RGB_FLAG_GET(QsDx_IsEnableRGBAWB, IsEnableAWB)
QS_RGB_FLAG_SET(QsDx_EnableRGBAutoExpose, EnableAutoExpose)
QS_RGB_FLAG_GET(QsDx_IsEnableRGBAutoExpose, IsEnableAutoExpose)
QS_RGB_FLAG_GET(QsDx_IsEnableRGB, IsEnable)
QS_RGB_FLAG_GET(QsDx_IsEnableSyncRGBD, IsEnableColorSync)
QS_RGB_FLOAT_SET(QsDx_SetRGBRValue, SetRVal)
QS_RGB_FLOAT_GET(QsDx_GetRGBRValue, GetRVal, 0.0f)
QS_RGB_FLOAT_SET(QsDx_SetRGBGValue, SetGVal)
QS_RGB_FLOAT_GET(QsDx_GetRGBGValue, GetGVal, 0.0f)
QS_RGB_FLOAT_SET(QsDx_SetRGBBValue, SetBVal)
QS_RGB_FLOAT_GET(QsDx_GetRGBBValue, GetBVal, 0.0f)
QS_RGB_FLOAT_SET(QsDx_SetRGBAutoExposeThres, SetAutoExposeThres)
QS_RGB_FLOAT_GET(QsDx_GetRGBAutoExposeThres, GetAutoExposeThres, -1.0f)
QS_RGB_U32_SET(QsDx_SetRGBFrameRate, SetRGBFrameRate)
QS_RGB_U32_GET(QsDx_GetRGBFrameRate, GetRGBFrameRate, 0u)
QS_RGB_U32_SET(QsDx_SetRGBExpose, SetRGBExpose)
QS_RGB_U32_GET(QsDx_GetRGBExpose, GetRGBExpose, 0u)
QS_RGB_U32_SET(QsDx_SetRGBGain, SetRGBGain)
QS_RGB_U32_GET(QsDx_GetRGBGain, GetRGBGain, 0u)
QS_RGB_U32_SET(QsDx_SetRGBTriggerMode, SetRGBTriggerMode)
QS_RGB_U32_GET(QsDx_GetRGBTriggerMode, GetRGBTriggerMode, 0xFFFFFFFFu)
QS_RGB_U32_SET(QsDx_SetRGBTriggerCount, SetRGBTriggerCount)
QS_RGB_U32_GET(QsDx_GetRGBTriggerCount, GetRGBTriggerCount, 0u)
QS_RGB_U32_SET(QsDx_SetRGBHDRHighExpose, SetHDRHighExpose)
QS_RGB_U32_GET(QsDx_GetRGBHDRHighExpose, GetHDRHighExpose, 0u)
QS_RGB_U32_SET(QsDx_SetRGBHDRLowExpose, SetHDRLowExpose)
QS_RGB_U32_GET(QsDx_GetRGBHDRLowExpose, GetHDRLowExpose, 0u)
QS_RGB_FLAG_SET(QsDx_EnableRGBHDR, EnableHDR)
QS_RGB_STATE_GET(QsDx_IsEnableRGBHDR, IsEnableHDR)
QS_RGB_STATE_GET(QsDx_IsSupportRGBHDR, IsSupportRGBHDR)
QS_RGB_FLAG_SET(QsDx_SetIsSupportRGBHDR, SetIsSupportRGBHDR)

QSDX_API unsigned char QsDx_IsSupportRGBCamera(void* hDevice, int* pnStatus)
{
    return QsDxGuardRet<unsigned char>(__func__, 0, [&]() -> unsigned char {
        // A device with side capture is answered with 0 before the camera is queried. On this path
        // pnStatus is not written, so a caller that reads it should set it beforehand.
        if (QsDx_IsSupportSideCapture(hDevice, nullptr) != 0) return 0;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        const int nRet = _QueryRGBCamera(hDevice, spCamera.Receive());
        // The status is the code of the camera query itself, so a missing camera gives the answer
        // 0 together with a non-zero status.
        if (pnStatus != nullptr) *pnStatus = nRet;
        return nRet == 0 ? 1 : 0;
    });
}

QSDX_API int QsDx_GetRGBResolution(void* hDevice, SQsDxVideoResolution* pResolution)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) {
        // The pointer is tested inside the camera call, so an error in finding the camera is
        // reported before a null pResolution.
        if (pResolution == nullptr) return QS_CONFIG_INVALID_PARAM;
        SQsVideoResolution res;
        p->GetResolution(res);
        pResolution->nWidth = res.nWidth;
        pResolution->nHeight = res.nHeight;
        return 0;
    });
}

QSDX_API int QsDx_EnableRGB(void* hDevice, int nOn)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) {
        // If the switch fails, nothing on the sensor is touched and the camera's code is returned.
        const int nRet = p->Enable(LowByte(nOn));
        if (nRet != 0) return nRet;
        CQsAutoRelease<IQsDevice> spDevice;
        // The remaining steps concern only a device of type QS_DEVICE_ORDANE. For other devices,
        // or when the device cannot be queried, the camera has already been switched, so the call
        // ends with 0.
        if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice ||
            spDevice->GetDeviceType() != QS_DEVICE_ORDANE) {
            return 0;
        }
        auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
        if (pSensor == nullptr) return 0;
        // The state is read back from the camera instead of taken from nOn, so the ROI and the
        // capture mode follow what the camera reports.
        const bool bOn = p->IsEnable(nullptr);
        // With colour/depth synchronisation the detect ROI follows the camera.
        if (bOn && p->IsEnableColorSync(nullptr)) pSensor->UpdateROI();
        // Only a sensor that reports no support for capture modes has its mode set here, to
        // QS_CAPTURE_MODE_2 with colour on and QS_CAPTURE_MODE_LASER with colour off. A sensor
        // that reports support keeps its mode. The result of the change is not part of the
        // returned status.
        if (!pSensor->IsSupportCaptureMode()) pSensor->SetCaptureMode(bOn ? QS_CAPTURE_MODE_2 : QS_CAPTURE_MODE_LASER);
        return 0;
    });
}

QSDX_API int QsDx_EnableSyncRGBD(void* hDevice, int nOn)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) {
        const int nRet = p->EnableColorSync(LowByte(nOn));
        // The ROI is updated only when both colour and synchronisation are on. QsDx_EnableRGB
        // makes the same test, so the order of the two exports does not matter: whichever
        // completes the pair triggers the update. When one is still off, nRet is 0 here and the
        // call counts as a success.
        if (nRet != 0 || !p->IsEnable(nullptr) || !p->IsEnableColorSync(nullptr)) return nRet;
        CQsAutoRelease<IQsOrdaneDevice> spSensor;
        // A device that is not a laser sensor has no ROI to update here; this is not reported as
        // an error, since the synchronisation itself has been set.
        if (ConvertLaserSensor(hDevice, spSensor) == 0) spSensor->UpdateROI();
        return nRet;
    });
}

QSDX_API int QsDx_FormatRGBROI(void* hDevice, SQsDxROIRect* pROI)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pROI == nullptr) return QS_CONFIG_INVALID_PARAM;
        // One rectangle: formatted as a pair with a copy of itself.
        SQsDxROIRect copy = *pROI;
        // Only pROI carries the formatted rectangle back to the caller; whatever happens to the
        // copy is dropped on return.
        return FormatROIPair(hDevice, pROI, &copy, 1, true);
    });
}

QSDX_API int QsDx_SetRGBROI(void* hDevice, const SQsDxROIRect* pROI)
{
    // The null test guards the dereference, because SetRGBROI takes the rectangle itself and not a
    // pointer. It runs after the camera query, so a missing camera is reported first.
    return CameraSet(__func__, hDevice,
                     [&](IQsRGBCamera* p) { return pROI == nullptr ? QS_CONFIG_INVALID_PARAM : p->SetRGBROI(*pROI); });
}

QSDX_API int QsDx_GetRGBROI(void* hDevice, SQsDxROIRect* pROI)
{
    return CameraSet(__func__, hDevice,
                     [&](IQsRGBCamera* p) { return pROI == nullptr ? QS_CONFIG_INVALID_PARAM : p->GetRGBROI(*pROI); });
}

QSDX_API int QsDx_GenRGBSoftSignal(void* hDevice)
{
    return CameraSet(__func__, hDevice, [](IQsRGBCamera* p) { return p->GenRGBSoftSignal(); });
}

// In C and C++ this parameter is a pointer to rows of three doubles. The column count is part of
// the type, the row count is not checked, so the caller must supply three full rows.
QSDX_API int QsDx_SetRGBColorCortectMatrix(void* hDevice, const double matrix[3][3])
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->SetColorCortectMatrix(matrix); });
}

QSDX_API int QsDx_GetRGBColorCortectMatrix(void* hDevice, double matrix[3][3])
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->GetColorCortectMatrix(matrix); });
}

QSDX_API int QsDx_SetRGBDelaySnapShot(void* hDevice, const unsigned int* values)
{
    // No element count goes along with the array, so its length is a matter between the caller and
    // the camera service. The getter below works the same way.
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->SetRGBDelaySnapShot(values); });
}

QSDX_API int QsDx_GetRGBDelaySnapShot(void* hDevice, unsigned int* values)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->GetRGBDelaySnapShot(values); });
}

QSDX_API int QsDx_ConfigMoltenPoolROI(void* hDevice, const SQsDxROIRect* pROI)
{
    // Unlike in QsDx_SetRGBROI, the pointer itself is handed on, so a null pROI reaches the camera
    // service and is judged there.
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->ConfigMoltenPoolROI(pROI); });
}

QSDX_API int QsDx_GetConfigMoltenPoolROI(void* hDevice, SQsDxROIRect* pROI)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->GetConfigMoltenPoolROI(pROI); });
}

QSDX_API int QsDx_SetRGBHDRImageMode(void* hDevice, int nMode)
{
    // A mode the camera cannot apply is refused before anything else, even for a null handle.
    if (nMode > 3) return QSDX_E_NULL_POINTER;
    // Mode 3 still reaches the camera, while mode 4 has already been answered with
    // QSDX_E_NULL_POINTER. The value is passed on as a full int, not cut to a byte as the on/off
    // setters do through LowByte.
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->SetRGBHDRImageMode(nMode); });
}

QSDX_API int QsDx_GetRGBHDRImageMode(void* hDevice, int* pnStatus)
{
    return CameraGet<int>(__func__, hDevice, pnStatus, 0, [](IQsRGBCamera* p, int& n) {
        int nStatus = 0;
        n = p->GetRGBHDRImageMode(&nStatus);
        return nStatus;
    });
}

QSDX_API int QsDx_GetRGBImage(void* hDevice, SQsDxImageData** ppImage)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        // *ppImage is written only at the very end, after full success. After any error the
        // caller's pointer still has its old value and must not be taken for an image.
        if (ppImage == nullptr) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        CQsAutoRelease<IQsRGBCamera> spCamera;
        // The camera is needed for the resolution that goes with the surface. Asking for it first
        // means that a sensor without a colour camera is refused before an image is fetched.
        if (!spDevice->QueryRGBCamera(spCamera.Receive()) || !spCamera) return QS_CONFIG_NOT_SUPPORTED;
        IQsSurface* pSurface = nullptr;
        const int nRet = spDevice->GetRGBImage(&pSurface);
        if (nRet != 0) {
            // pSurface starts as null but may have been set by the call that failed, so it is
            // released here before the error goes back.
            QsSafeRelease(&pSurface);
            return nRet;
        }
        SQsVideoResolution res;
        spCamera->GetResolution(res);
        SQsDxImageData* pImage = nullptr;
        // HandOutSurface gives no status to this function. pImage is set to null beforehand, so a
        // null afterwards is the sign that no image was made, reported as out of memory.
        QsDxFamily::HandOutSurface(pSurface, res, &pImage);
        if (pImage == nullptr) return QSDX_E_OUT_OF_MEMORY;
        *ppImage = pImage;
        return 0;
    });
}

// ---- colour capture stream ----

QSDX_API int QsDx_StartRGBCapture(void* hDevice, QsDxRGBImageCallBack pfnCallBack, void* pUser)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        // Refused before the device is looked at, so a bad call changes neither the camera nor the
        // saved state.
        if (pfnCallBack == nullptr) return QSDX_E_NULL_IMAGE_CALLBACK;
        CQsAutoRelease<IQsTessilDevice> spDevice;
        if (ConvertDevice<IQsTessilDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        // This also protects the saved state. A second start on a running device would record the
        // camera and mode as the first start had set them, and the stop would then restore those
        // instead of the user's settings.
        if (spDevice->IsAutoDetecting()) return QSDX_E_BUSY;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        if (!spDevice->QueryRGBCamera(spCamera.Receive()) || !spCamera) return QSDX_E_NO_COLOR_CAMERA;
        int nStatus = 0;
        // The state has to be saved before Enable(1) below; afterwards it would read as on, and
        // the stop would leave a camera running that was off before.
        s_bEnableRGB = spCamera->IsEnable(&nStatus) ? 1 : 0;
        int nRet = 0;
        // The camera is switched on only when its state was read and found to be off. If the state
        // cannot be read, nRet stays 0 and the start goes on with the camera as it is.
        if (nStatus == 0 && s_bEnableRGB == 0) nRet = spCamera->Enable(1);
        if (nRet == 0) {
            int nModeStatus = 0;
            // Again read before it is changed, for the restore in QsDx_StopRGBCapture. The mode is
            // set only when the read succeeded and gave something other than QS_CAPTURE_MODE_1.
            s_eCaptureMode = QsDx_GetCaptureMode(hDevice, &nModeStatus);
            if (nModeStatus == 0 && s_eCaptureMode != QS_CAPTURE_MODE_1) nRet = QsDx_SetCaptureMode(hDevice, 1);
        }
        // A failed enable and a failed mode change are both reported as QSDX_E_COLOR_CAMERA_OFF;
        // their own codes are not passed on.
        if (nRet != 0) return QSDX_E_COLOR_CAMERA_OFF;
        // Callback and user pointer must be in place before QsDx_StartCapture, because images may
        // arrive before that call returns. They would otherwise be dropped, or go to the callback
        // of an earlier stream.
        s_pRGBImageCB = pfnCallBack;
        s_pRGBImageCBPara = pUser;
        return QsDx_StartCapture(hDevice, QsDx_RGBCaptureOutputImageCB, nullptr);
    });
}

QSDX_API int QsDx_StopRGBCapture(void* hDevice)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsTessilDevice> spDevice;
        if (ConvertDevice<IQsTessilDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        // With no capture running this is a success without effect. A repeated stop therefore does
        // not apply the saved mode and enable state a second time over settings changed since.
        if (!spDevice->IsAutoDetecting()) return 0;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        if (!spDevice->QueryRGBCamera(spCamera.Receive()) || !spCamera) return QSDX_E_NO_COLOR_CAMERA;
        // The capture is stopped before the settings are put back, so they do not change under a
        // running stream. The restore runs even if the stop fails, and only the stop's own code is
        // returned.
        const int nRet = QsDx_StopCapture(hDevice);
        QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_StopRGBCapture: Restore s_eCaptureMode:%d", s_eCaptureMode);
        QsDx_SetCaptureMode(hDevice, s_eCaptureMode);
        QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_StopRGBCapture: Restore s_bEnableRGB: %d", s_bEnableRGB);
        // The start's steps are undone in reverse: the mode first, then the camera. A saved 0
        // switches off a camera that the start had switched on; a saved 1 leaves it on.
        spCamera->Enable(s_bEnableRGB);
        return nRet;
    });
}

// ---- colour extras of the laser sensor ----

QS_SENSOR_FLAG_SET(QsDx_SetRgbImageRotate180, SetRgbImageRotate180, QS_CONFIG_NO_LASER_TOOL)
QS_SENSOR_FLAG_GET(QsDx_IsRgbImageRotate180, IsRgbImageRotate180, QS_CONFIG_NO_LASER_TOOL)
QS_SENSOR_FLAG_SET(QsDx_EnableRotateRGBImage, EnableRotateRGBImage, QS_CONFIG_NO_LASER_TOOL)
QS_SENSOR_FLAG_GET(QsDx_IsEnableRotateRGBImage, IsEnableRotateRGBImage, QS_CONFIG_NO_LASER_TOOL)

QSDX_API bool QsDx_IsSupportRGBRotateType(void* hDevice)
{
    // Preset to an error, so a path on which the status is not written also counts as not
    // supported.
    int nStatus = QS_CONFIG_NOT_SUPPORTED;
    // Support is found by trying to read the rotation type: the value is thrown away and only the
    // status matters. Any failure, including a bad handle, therefore gives false.
    LaserValue<int>(__func__, hDevice, &nStatus, -1, QS_CONFIG_NOT_SUPPORTED,
                   [](IQsOrdaneDevice* p, int& n) { return p->GetRGBImageRotateType(n); });
    return nStatus == 0;
}

QSDX_API int QsDx_SetRGBRotateType(void* hDevice, int eType)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED,
                     [&](IQsOrdaneDevice* p) { return p->SetRGBImageRotateType(eType); });
}

QSDX_API int QsDx_GetRGBRotateType(void* hDevice, int* pnStatus)
{
    return LaserValue<int>(__func__, hDevice, pnStatus, -1, QS_CONFIG_NOT_SUPPORTED,
                          [](IQsOrdaneDevice* p, int& n) { return p->GetRGBImageRotateType(n); });
}

QSDX_API int QsDx_SetRGBAutoAdjustTimeOut(void* hDevice, unsigned int nTimeOut)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->SetAutoExposeAdjustTimeOut(nTimeOut); });
}

QSDX_API int QsDx_GetRGBAutoAdjustTimeOut(void* hDevice, unsigned int* pnTimeOut)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) {
        if (pnTimeOut == nullptr) return QS_CONFIG_INVALID_PARAM;
        int nStatus = 0;
        const unsigned int nValue = p->GetAutoExposeAdjustTimeOut(&nStatus);
        // The caller's variable changes only on success, so a default set beforehand survives a
        // failure.
        if (nStatus == 0) *pnTimeOut = nValue;
        return nStatus;
    });
}

QSDX_API int QsDx_SetRGBOutputChannel(void* hDevice, int nChannel)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->SetRGBOutputChannel(nChannel); });
}

QSDX_API int QsDx_GetRGBOutputChannel(void* hDevice, int* pnStatus)
{
    // A value getter of the colour camera's extras: the null handle is tested first.
    return LaserValue<int>(
        __func__, hDevice, pnStatus, 0, QS_CONFIG_INVALID_HANDLE,
        [](IQsOrdaneDevice* p, int& n) { return p->GetRGBOutputChannel(n); }, true);
}

QSDX_API int QsDx_SetLRRGBExpose(void* hDevice, unsigned int nExpose)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->SetLRRGBExpose(nExpose); });
}

QSDX_API unsigned int QsDx_GetLRRGBExpose(void* hDevice, int* pnStatus)
{
    // The last argument asks for the null-handle test to come first, as in
    // QsDx_GetRGBOutputChannel.
    return LaserValue<unsigned int>(
        __func__, hDevice, pnStatus, 0u, QS_CONFIG_INVALID_HANDLE,
        [](IQsOrdaneDevice* p, unsigned int& n) { return p->GetLRRGBExpose(n); }, true);
}

QSDX_API int QsDx_SaveLRBayerImage(void* hDevice, const char* pszLeft, const char* pszRight)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->SaveLRImageCacheData(pszLeft, pszRight); });
}

QSDX_API int QsDx_GetRGBAsyncRect(void* hDevice, SQsDxROIRect* pRects)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        // pRects must have room for two rectangles; only the pointer can be checked here.
        if (pRects == nullptr) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        CQsAutoRelease<IQsDetectLaser> spTool;
        int nRet = QuerySensorAndTool(hDevice, spDevice, spTool);
        if (nRet != 0) return nRet;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        nRet = _GetRGBCamera(hDevice, spCamera.Receive());
        if (nRet != 0) return nRet;
        float fValue = 0.0f;
        float arrFirst[2] = {0.0f, 0.0f};
        float arrSecond[2] = {0.0f, 0.0f};
        unsigned int nWord = 0;
        // The values come back in the order in which QsDx_AutoCalcRGBAsyncParam stores them: the
        // offset distance, the two half values, then the two full line-end values. In both arrays
        // index 0 belongs to the forward direction and index 1 to reverse.
        spCamera->GetRGBASyncParamData(fValue, arrFirst, arrSecond, nWord);
        // Both rectangles start as the whole colour ROI. The early returns of 0 further down rely
        // on this: without stored line ends or image coordinates the caller still gets two filled
        // rectangles.
        spCamera->GetRGBROI(pRects[0]);
        pRects[1] = pRects[0];
        // The two line ends measured by the automatic asynchronous calibration.
        CQsAutoRelease<IQsDeviceAppDataStore> spStore;
        SQsDx3DPointF arrEnds[2];
        if (spDevice->QueryAppDataStore(spStore.Receive()) != 0 || !spStore ||
            spStore->ReadAppParam(keDeviceAppData_RGBAsyncPoints, reinterpret_cast<unsigned char*>(arrEnds),
                                  sizeof(arrEnds)) != 0) {
            return 0;
        }
        // A forward run uses the line end with the smallest x and shifts towards smaller x;
        // otherwise the end with the largest x is used and shifted towards larger x. Index and
        // sign must change together.
        const bool bForward = spTool->GetRunDirection() == keObjRunDirect_Forward;
        const SQsDx3DPointF& end = arrEnds[bForward ? 0 : 1];
        const float arrShift[3] = {fValue, arrFirst[bForward ? 0 : 1], arrSecond[bForward ? 0 : 1]};
        SQsDx3DPointF arrPoints[3] = {end, end, end};
        // Forward with end x = -20 and shifts 30, 40 and 50 gives the points -50, -60 and -70.
        // Reverse with end x = 20 and the same shifts gives 50, 60 and 70. The other coordinates
        // stay those of the line end.
        for (int i = 0; i < 3; ++i) arrPoints[i].x += bForward ? -arrShift[i] : arrShift[i];
        const unsigned char* pUV = spCamera->CalcRGBUV(arrPoints, 3);
        if (pUV == nullptr) return 0;
        int32_t arrUV[6];
        // The result comes as plain bytes: three points with two 32-bit integers each, 24 bytes in
        // all. Copying them avoids reading through a wrongly typed or misaligned pointer.
        std::memcpy(arrUV, pUV, sizeof(arrUV));
        // Entries 0, 2 and 4 are the horizontal positions of the three points. They may rise or
        // fall across the image, so min and max keep left below right. Positions 900, 820 and 740
        // give 820 to 900 for the first rectangle and 740 to 900 for the second. Top and bottom
        // keep the ROI values.
        pRects[0].nLeft = std::min(arrUV[0], arrUV[2]);
        pRects[0].nRight = std::max(arrUV[0], arrUV[2]);
        pRects[1].nLeft = std::min(arrUV[0], arrUV[4]);
        pRects[1].nRight = std::max(arrUV[0], arrUV[4]);
        return 0;
    });
}

QSDX_API int QsDx_GetRGBViewXSize(void* hDevice, unsigned int* pnWidth)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        // Tested before the measurement, so a call with a null pointer neither runs a detection
        // nor changes the laser interval.
        if (pnWidth == nullptr) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        SQsDx3DPointF minPoint{};
        SQsDx3DPointF maxPoint{};
        int nRet = MeasureLineEnds(hDevice, spDevice, minPoint, maxPoint);
        if (nRet != 0) return nRet;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        nRet = _GetRGBCamera(hDevice, spCamera.Receive());
        if (nRet != 0) return nRet;
        // fabs comes before the cast because converting a negative float to unsigned is undefined.
        // This part is cut to a whole number before the sum, the other one is not: 12.7 and 8.6
        // give 12 + 8.6 = 20.6, stored as 20, while adding first would give 21.
        const unsigned int nNear =
            static_cast<unsigned int>(std::fabs(spCamera->CalcMaxDx(minPoint, keObjRunDirect_Forward, 1.0f)));
        const float fFar = std::fabs(spCamera->CalcMaxDx(maxPoint, keObjRunDirect_Reverse, 1.0f));
        *pnWidth = static_cast<unsigned int>(static_cast<float>(nNear) + fFar);
        return 0;
    });
}

QSDX_API int QsDx_SetRGBOffsetDistance(void* hDevice, float fDistance)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED,
                     [&](IQsOrdaneDevice* p) { return p->SetRGBDOffsetDistance(fDistance); });
}

QSDX_API float QsDx_GetRGBOffsetDistance(void* hDevice, int* pnStatus)
{
    // Without the library or a handle the status is left as it is.
    return QsDxGuardRet<float>(__func__, 0.0f, [&]() -> float {
        if (CheckHandle(hDevice) != 0) return 0.0f;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        float fValue = 0.0f;
        // A device of the wrong kind is reported as QS_CONFIG_NOT_SUPPORTED, whatever the
        // conversion returned. Unlike the handle check above, this case does reach pnStatus.
        const int nRet = ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0
                             ? QS_CONFIG_NOT_SUPPORTED
                             : spDevice->GetRGBDOffsetDistance(fValue);
        if (pnStatus != nullptr) *pnStatus = nRet;
        return nRet == 0 ? fValue : 0.0f;
    });
}

QSDX_API int QsDx_EnableTrans3DRGBImage(void* hDevice, int nEnable)
{
    return WithLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                     [&](IQsOrdaneDevice* p) { return p->EnableTrans3DRGBImage(LowByte(nEnable)); });
}

QSDX_API bool QsDx_IsEnableTrans3DRGBImage(void* hDevice, int* pnStatus)
{
    // Without the library, a handle or a laser sensor the status is left as it is.
    return QsDxGuardRet<bool>(__func__, false, [&]() -> bool {
        if (CheckHandle(hDevice) != 0) return false;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return false;
        // pnStatus goes straight to the sensor, which does the reporting itself; a null from the
        // caller is passed on as well.
        return spDevice->IsEnableTrans3DRGBImage(pnStatus);
    });
}

// ---- asynchronous colour and the centre sensor's image type ----

QSDX_API int QsDx_AutoCalcRGBAsyncParam(void* hDevice)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        // Index 0 takes the end with the smallest x, index 1 the one with the largest.
        // QsDx_GetRGBAsyncRect picks its end by this order, so both functions must keep it.
        SQsDx3DPointF arrEnds[2] = {};
        int nRet = MeasureLineEnds(hDevice, spDevice, arrEnds[0], arrEnds[1]);
        if (nRet != 0) return nRet;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        nRet = _QueryRGBCamera(hDevice, spCamera.Receive());
        if (nRet != 0) return nRet;
        float fDistance = 0.0f;
        // Read before the line ends are stored, so if the distance is not available the ends from
        // an earlier calibration stay as they were.
        nRet = spDevice->GetRGBDOffsetDistance(fDistance);
        if (nRet != 0) return nRet;
        // The line ends stay with the sensor for QsDx_GetRGBAsyncRect; a failed write is not reported.
        CQsAutoRelease<IQsDeviceAppDataStore> spStore;
        if (spDevice->QueryAppDataStore(spStore.Receive()) == 0 && spStore) {
            // The points are stored as raw memory and read back with the same key and size in
            // QsDx_GetRGBAsyncRect. A change to the layout of SQsDx3DPointF or to the array length
            // would make data already stored unreadable or wrong.
            spStore->WriteAppParam(keDeviceAppData_RGBAsyncPoints, reinterpret_cast<const unsigned char*>(arrEnds),
                                   sizeof(arrEnds));
        }
        // One value for each direction: the smallest-x end with forward, the largest-x end with
        // reverse, the same pairing as in QsDx_GetRGBViewXSize. fabs drops the sign;
        // QsDx_GetRGBAsyncRect puts the direction back when it shifts the points.
        const float arrDx[2] = {std::fabs(spCamera->CalcMaxDx(arrEnds[0], keObjRunDirect_Forward, 1.0f)),
                                std::fabs(spCamera->CalcMaxDx(arrEnds[1], keObjRunDirect_Reverse, 1.0f))};
        // The midpoint between the offset distance and the full value. A distance of 30 with full
        // values 50 and 44 gives 40 and 37. In QsDx_GetRGBAsyncRect the first rectangle reaches
        // from the distance to this midpoint, the second from the distance to the full value.
        const float arrHalf[2] = {(arrDx[0] + fDistance) / 2.0f, (arrDx[1] + fDistance) / 2.0f};
        return spCamera->SetRGBASyncParamData(fDistance, arrHalf, arrDx, 10);
    });
}

QSDX_API int QsDx_SetRGBASyncParamData(void* hDevice, float value, const float* first, const float* second,
                                       unsigned int word)
{
    // QsDx_AutoCalcRGBAsyncParam passes two floats in each array, forward then reverse; callers of
    // this export should follow the same layout.
    return CameraSet(__func__, hDevice,
                     [&](IQsRGBCamera* p) { return p->SetRGBASyncParamData(value, first, second, word); });
}

QSDX_API int QsDx_GetRGBASyncParamData(void* hDevice, float* value, float* first, float* second, unsigned int* word)
{
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) {
        // Only the two pointers dereferenced here are tested. first and second are passed on as
        // they are; QsDx_GetRGBAsyncRect gives each of them room for two floats.
        if (value == nullptr || word == nullptr) return QS_CONFIG_INVALID_PARAM;
        return p->GetRGBASyncParamData(*value, first, second, *word);
    });
}

QSDX_API const void* QsDx_CalcRGBUV(void* hDevice, const SQsDx3DPointF* points, int count)
{
    return QsDxGuardRet<const void*>(__func__, nullptr, [&]() -> const void* {
        if (CheckHandle(hDevice) != 0) return nullptr;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        if (_QueryRGBCamera(hDevice, spCamera.Receive()) != 0) return nullptr;
        // There is no status output: null stands for a bad handle and a missing camera alike.
        // QsDx_GetRGBAsyncRect shows how the result is read, as two 32-bit integers for each
        // point.
        return spCamera->CalcRGBUV(points, count);
    });
}

QSDX_API int QsDx_SetCenterSensorImageType(void* hDevice, int type)
{
    // The image type is held as the camera's gray mode, so this value and
    // QsDx_SetCenterSensorImageType's counterpart below both work on that one setting.
    return CameraSet(__func__, hDevice, [&](IQsRGBCamera* p) { return p->SetGrayMode(LowByte(type)); });
}

// Gives 0 after a failure, so pnStatus is needed to tell that from a gray mode of 0.
QS_RGB_STATE_GET(QsDx_GetCenterSensorImageType, IsGrayMode)

} // extern "C"
