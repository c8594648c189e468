// The point-cloud tools family: the kernel's depth after-processing tool,
// its image generator and its colour cloud-point tool, handed to the caller
// as opaque pointers. The library adds the refresh of the after-processing
// tool's depth parameters from the device and the adapter that calls the
// caller's depth-image function. Handed-out tools are listed, so that a
// pointer that was never handed out or was destroyed is refused like a null
// one, never used.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"
#include "api/QsDxHandedTools.h"
#include "api/QsDxMulDevTools.h"
#include "api/QsPointCloudDepthAPCallBackGeneralCB.h"

#include <cstring>

#include "QsDetectUtils.h"
#include "QsPointCloudTools.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectMultiDevLaser.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"

namespace {

// Puts three kinds of kernel tool behind exported C calls. Each call runs inside a guard; calls on
// an existing tool look the pointer up in the list for its kind before working with it. The create
// calls gather what the kernel factory needs and return null when a piece is missing, while the
// destroy calls unlist the tool before releasing it. A depth run goes begin, one call per line,
// end, and its images leave through a callback adapter that lives from one begin to the next end,
// begin or destroy. The generator and the colour tool are fed by begin, push and end, and are
// asked for an image or for points.
constexpr int QS_AP_NULL_TOOL = -59993;
// Answered by the generator and colour calls for an unlisted tool, and also for a null path, pixel
// or point argument. A null image output has its own status, QS_NULL_OUT.
constexpr int QS_TOOL_NULL = -79931;
constexpr int QS_NULL_DETECT_TOOL = -79980;
constexpr int QS_INVALID_HANDLE = -79995;
constexpr int QS_INVALID_PARAM = -59998;
constexpr int QS_NULL_OUT = -79993;
/** Byte of the fixed disparity in a laser sensor's information record. */
constexpr size_t QS_INFO_FIX_DISPARITY_AT = 504;

// The list is a function-local static: it is built on the first call, once even when threads race
// for it, and does not depend on the order in which global objects are initialised. Every depth
// call has to go through this one list, or pointers added by the create call would not be found.
CQsHandedTools<IQsPointCloudDepthAftertProcess>& DepthTools()
{
    static CQsHandedTools<IQsPointCloudDepthAftertProcess> s_tools;
    return s_tools;
}
CQsHandedTools<IQsCloudPointImageGenerator>& Generators()
{
    static CQsHandedTools<IQsCloudPointImageGenerator> s_tools;
    return s_tools;
}
CQsHandedTools<IQsRGBCloudPointTool>& ColourTools()
{
    static CQsHandedTools<IQsRGBCloudPointTool> s_tools;
    return s_tools;
}

/** fnBody(tool) on a listed tool, nNoTool for a null or unknown one. */
template <class T, class TBody> int WithTool(CQsHandedTools<T>& tools, void* hTool, int nNoTool, TBody&& fnBody)
{
    // spTool keeps its hold on the tool until the body has returned or thrown, so a body may use
    // the raw pointer freely but must not keep it for later.
    CQsAutoRelease<T> spTool(tools.Lock(hTool));
    if (!spTool) return nNoTool;
    return fnBody(spTool.Get());
}

/** Takes the tool's callback away; an adapter made here is deleted (a caller's own callback is left alone). */
void DropAdapter(IQsPointCloudDepthAftertProcess* pTool)
{
    // The cast gives null both for an empty callback slot and for a callback of another class, so
    // calling this twice, or on a tool that never began a run, does nothing.
    auto* pAdapter = dynamic_cast<CQsPointCloudDepthAPCallBackGeneralCB*>(pTool->GetCallBack());
    if (pAdapter == nullptr) return;
    // The slot is emptied before the delete, so that the tool never holds a pointer to a dead
    // adapter.
    pTool->SetCallBack(nullptr);
    delete pAdapter;
}

/** The device the depth range comes from and the laser tool that gives the scan distance (either may stay null). */
void FindDepthSources(IQsPointCloudDepthAftertProcess* pTool, CQsAutoRelease<IQsDevice>& spDevice,
                      CQsAutoRelease<IQsDetectLaser>& spLaser)
{
    // These two holders own the references the queries hand out and drop them on return. Whatever
    // is passed on to the caller's holders therefore needs a reference of its own.
    CQsAutoRelease<IQsUnknown> spAttachedDevice;
    CQsAutoRelease<IQsUnknown> spAttachedTool;
    pTool->QueryDevice(spAttachedDevice.Receive());
    pTool->QueryDetectTool(spAttachedTool.Receive());
    if (auto* pDevice = dynamic_cast<IQsDevice*>(spAttachedDevice.Get())) {
        // Reset takes over a reference without adding one, hence the AddRef first. Without it the
        // same reference would be given back twice, by spAttachedDevice and by spDevice.
        pDevice->AddRef();
        spDevice.Reset(pDevice);
    }
    if (!spAttachedTool) {
        // The laser-line tool bound to the device's handle.
        CQsAutoRelease<CQsSDKDeviceCenter> spCenter;
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        CQsAutoRelease<IQsDetect> spDetect;
        // The order of the tests matters: application and centre are checked before they are used.
        // QueryLinkDetect reports success as 0, unlike the bool queries beside it.
        if (spDevice && pApp != nullptr && pApp->QueryDeviceCenter(spCenter.Receive()) && spCenter &&
            spCenter->QueryLinkDetect(spDevice.Get(), 0, spDetect.Receive()) == 0) {
            if (auto* pLaser = dynamic_cast<IQsDetectLaser*>(spDetect.Get())) {
                pLaser->AddRef();
                spLaser.Reset(pLaser);
            }
        }
        // Without an attached tool the search ends here, whether or not the device had a laser
        // tool; the device found above stays in place.
        return;
    }
    // Both casts are tried on the same attached tool. If neither fits, spLaser stays null and the
    // refresh keeps the record's Y step.
    if (auto* pLaser = dynamic_cast<IQsDetectLaser*>(spAttachedTool.Get())) {
        pLaser->AddRef();
        spLaser.Reset(pLaser);
    }
    // A multi-device tool measures with its master.
    if (auto* pMulti = dynamic_cast<IQsDetectMultiDevLaser*>(spAttachedTool.Get())) {
        CQsAutoRelease<IQsDevice> spMaster;
        // Detach moves the master's reference into spDevice, so no AddRef is needed here. The
        // master replaces a device that was attached directly; if the query fails, that device
        // stays.
        if (pMulti->QueryMasterDevice(spMaster.Receive()) && spMaster) spDevice.Reset(spMaster.Detach());
    }
}

/**
 * The depth-parameter refresh: in mode 2 the nearest and farthest working
 * distance of the device's ROI pair, the Z step over 255 grey levels and the
 * Y step of the laser tool (or the tool's own larger step). Without a laser
 * sensor to measure with, or when it cannot answer, the record stays as it is.
 */
void _UpdateDepthParam(IQsPointCloudDepthAftertProcess* pTool)
{
    // The record starts from the tool's current parameters, so the fields not computed below go
    // back unchanged in SetParam.
    SQsCloudPointAPParam param;
    pTool->GetParam(param);
    // In the other modes the range and steps are the caller's own and must not be overwritten by
    // the device's.
    if (param.nMode != QSDX_CLOUD_POINT_AP_MODE_DEVICE) return;
    CQsAutoRelease<IQsDevice> spDevice;
    CQsAutoRelease<IQsDetectLaser> spLaser;
    FindDepthSources(pTool, spDevice, spLaser);
    auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
    if (pSensor == nullptr) return;
    SQsDxROIRect left{}, right{};
    double arrQ[16] = {};
    const auto* pInfo = static_cast<const unsigned char*>(pSensor->GetDeviceInfo());
    // Everything that can fail is asked before the first field of param is changed, so an early
    // return leaves the tool with the complete old set, never a mixture.
    if (pInfo == nullptr || pSensor->GetDetectROI(left, right) != 0 || pSensor->GetQMatrix(arrQ) != 0) return;
    int32_t nFixDisparity = 0;
    // Copied bytewise because the record is addressed here as plain bytes at an offset; memcpy
    // needs neither alignment nor a matching type.
    std::memcpy(&nFixDisparity, pInfo + QS_INFO_FIX_DISPARITY_AT, sizeof(nFixDisparity));
    double dNearest = 0.0, dFarthest = 0.0;
    static_assert(sizeof(SQsDxROIRect) == 4 * sizeof(int32_t), "a ROI is left, right, top, bottom");
    if (QsDetectUtils::QueryDistanceFromROI(reinterpret_cast<const int32_t*>(&left),
                                            reinterpret_cast<const int32_t*>(&right), arrQ, nFixDisparity, &dNearest,
                                            &dFarthest) != 0) {
        return;
    }
    if (spLaser) {
        int nStatus = 0;
        const double dDistance = spLaser->QueryDistancePerFrame(&nStatus);
        // A laser tool that reports an error leaves the Y step read from the tool, while the range
        // and the Z step are still refreshed.
        if (nStatus == 0) param.fYStep = float(dDistance);
    }
    param.fNearest = float(dNearest);
    param.fFarthest = float(dFarthest);
    // 256 grey values have 255 steps between them: a nearest distance of 300 and a farthest of 810
    // give 510 / 255 = 2 per grey level.
    param.fZStep = float(float(dFarthest - dNearest) / 255.0);
    const double dStep = pTool->GetStep();
    // The larger step wins: with 0.05 per frame and a tool step of 0.1 the Y step becomes 0.1,
    // with a tool step of 0.02 it stays 0.05.
    if (dStep > double(param.fYStep)) param.fYStep = float(dStep);
    // A range the tool refuses (an empty ROI pair gives a Z step of 0) leaves its parameters as they were.
    pTool->SetParam(param);
}

/** The pools of the running application with a reference each (null without one). */
void QueryPools(CQsAutoRelease<IQsRandomMemBlockPool>& spMemPool, CQsAutoRelease<IQsSurfacePool>* pSurfacePool)
{
    // There is no status to return: callers must test the holders they asked for. Those that need
    // no surface pool pass null for it.
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr) return;
    pApp->QueryMemoryPool(spMemPool.Receive());
    if (pSurfacePool != nullptr) pApp->QuerySurfacePool(pSurfacePool->Receive());
}

/** The geometry of the colour tool: Q, the resolution Q is calibrated at, and the colour camera's. */
bool QueryColourGeometry(IQsDevice* pDevice, IQsRGBCamera* pCamera, SQsRGBCloudPointCamera& camera)
{
    auto* pEye = dynamic_cast<IQsEyeDevice*>(pDevice);
    // On a false return camera may already be partly filled, so the caller has to discard it.
    if (pEye == nullptr || pEye->GetQMatrix(camera.dQ) != 0) return false;
    SQsVideoResolution colour;
    // Sizes of 0 or less are refused here because they are cast to unsigned below, where a
    // negative one would turn into a huge width or height.
    if (pCamera->GetResolution(colour) != 0 || colour.nWidth <= 0 || colour.nHeight <= 0) return false;
    SQsVideoResolution calib;
    // Only a laser sensor has a calibration resolution to ask for; other eye devices take theirs
    // from the information record below.
    if (auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(pDevice)) pSensor->GetCalibResolution(calib);
    if (calib.nWidth <= 0 || calib.nHeight <= 0) {
        // Without a calibration map the matrix is the sensor's own.
        const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(pDevice->GetDeviceInfo());
        // The record is read as an eye device's only from device type 2 upwards; for lower types
        // there is no size to take from it.
        if (pInfo == nullptr || pDevice->GetDeviceType() < 2) return false;
        calib.nWidth = int(pInfo->nImageWidth);
        calib.nHeight = int(pInfo->nImageHeight);
    }
    // Checked again because the sizes may now come from the information record, which can hold 0
    // as well.
    if (calib.nWidth <= 0 || calib.nHeight <= 0) return false;
    camera.nCalibWidth = uint32_t(calib.nWidth);
    camera.nCalibHeight = uint32_t(calib.nHeight);
    camera.nColorWidth = uint32_t(colour.nWidth);
    camera.nColorHeight = uint32_t(colour.nHeight);
    return true;
}

} // namespace

extern "C" {

// ---- depth after-processing tool ----

QSDX_API void* QsDx_CreateCloudPointAPTool(void)
{
    return QsDxGuardRet<void*>(__func__, nullptr, []() -> void* {
        CQsAutoRelease<IQsRandomMemBlockPool> spPool;
        QueryPools(spPool, nullptr);
        IQsPointCloudDepthAftertProcess* pTool = nullptr;
        // Both the factory's answer and its pointer are tested, so a null tool never enters the
        // list.
        if (!spPool || !QsCreatePointCloudDepthAP(spPool.Get(), &pTool) || pTool == nullptr) return nullptr;
        return DepthTools().Add(pTool);
    });
}

// Gives the tool the device its depth range is measured from in device mode. The tool is looked up
// before the handle, so with both bad the status is the tool's. Parameters are not refreshed here,
// but at the next parameter read or begin.
QSDX_API int QsDx_AttachHandleForCloudPointAP(void* tool, void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            CQsAutoRelease<IQsDevice> spDevice;
            if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return QS_INVALID_HANDLE;
            return p->AttachDevice(spDevice.Get());
        });
    });
}

QSDX_API int QsDx_AttachDetectToolForCloudPointAP(void* tool, void* detectTool)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            // The detect tool is an opaque pointer too and is resolved by its own lookup, not by a
            // cast. Only multi-device tools are accepted; the refresh then measures with the
            // master of the attached one.
            CQsAutoRelease<IQsDetectMultiDevLaser> spDetect(QsDxQueryMulDevTool(detectTool));
            if (!spDetect) return QS_NULL_DETECT_TOOL;
            return p->AttachDetectTool(spDetect.Get());
        });
    });
}

QSDX_API int QsDx_DetachHandleForCloudPointAP(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [](IQsPointCloudDepthAftertProcess* p) {
            p->Detach();
            return 0;
        });
    });
}

QSDX_API int QsDx_SetCloudPointAPBaseLine(void* tool, const float* baseLine, unsigned int count)
{
    return QsDxGuard(__func__, [&]() {
        // Pointer and count are passed on unchecked; the status is the tool's own.
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL,
                        [&](IQsPointCloudDepthAftertProcess* p) { return p->SetBaseLine(baseLine, count); });
    });
}

// The record is both input and output: after a successful set it is read back, so the caller sees
// the values the tool really holds. A refused set leaves the caller's record untouched.
QSDX_API int QsDx_SetCloudPointAPParam(void* tool, SQsCloudPointAPParam* param)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            if (param == nullptr) return QS_INVALID_PARAM;
            const int nRet = p->SetParam(*param);
            if (nRet != 0) return nRet;
            p->GetParam(*param);
            return 0;
        });
    });
}

QSDX_API int QsDx_GetCloudPointAPParam(void* tool, SQsCloudPointAPParam* param)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            if (param == nullptr) return QS_INVALID_PARAM;
            // Reading is not free of side effects: in device mode the refresh first writes new
            // range and step values into the tool, so two reads can differ when the device's ROI
            // has changed in between.
            _UpdateDepthParam(p);
            p->GetParam(*param);
            return 0;
        });
    });
}

// Unlike the parameter read, this does not refresh the depth parameters first; the height belongs
// to the values the tool holds at the moment.
QSDX_API int QsDx_GetCloudPointAPImageHeight(void* tool, int* height)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            if (height == nullptr) return QS_INVALID_PARAM;
            *height = p->GetImageHeight();
            return 0;
        });
    });
}

QSDX_API int QsDx_EnableCloudPointAPBaseLineMode(void* tool, unsigned char on)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            p->EnableBaseLineMode(on != 0);
            return 0;
        });
    });
}

QSDX_API unsigned char QsDx_IsEnableCloudPointAPBaseLineMode(void* tool)
{
    return QsDxGuardRet<unsigned char>(__func__, 0, [&]() -> unsigned char {
        CQsAutoRelease<IQsPointCloudDepthAftertProcess> spTool(DepthTools().Lock(tool));
        // There is no status to return, so an unlisted tool and a mode that is off both read as 0.
        return spTool && spTool->IsEnableBaseLineMode() ? 1 : 0;
    });
}

QSDX_API int QsDx_SetCloudPointAPImageWidth(void* tool, unsigned int width)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            p->SetImageWidth(width);
            return 0;
        });
    });
}

// Starts a run with a fresh adapter around the caller's function and user pointer. Both must stay
// valid until the run is ended, begun anew or the tool destroyed, since the adapter holds on to
// them.
QSDX_API int QsDx_BeginCloudPointAfterProc(void* tool, unsigned int linesPerImage, unsigned int pointType,
                                           unsigned int reserved, QsDxCloudPointDepthImageCallBack callback,
                                           void* user)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            // Refreshed before the run begins, so that its images are scaled with the device's
            // present ROI and step.
            _UpdateDepthParam(p);
            // The adapter of an earlier begin that was never ended goes now, not never.
            p->AbortAfterProc();
            // Comes after the abort, so that the old adapter is not deleted under a run still in
            // progress.
            DropAdapter(p);
            // The tool's callback slot holds the only pointer to the adapter; DropAdapter finds it
            // there again. If the begin below fails, the adapter stays until the next begin, end
            // or destroy.
            p->SetCallBack(new CQsPointCloudDepthAPCallBackGeneralCB(callback, user));
            return p->BeginAfterProc(linesPerImage, pointType, reserved);
        });
    });
}

QSDX_API int QsDx_CloudPointAfterProc(void* tool, const void* line)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [&](IQsPointCloudDepthAftertProcess* p) {
            // AfterProc gives no status: the 0 returned next says only that the tool was found.
            p->AfterProc(static_cast<const SQsLaserLineData*>(line));
            return 0;
        });
    });
}

QSDX_API int QsDx_EndCloudPointAfterProc(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(DepthTools(), tool, QS_AP_NULL_TOOL, [](IQsPointCloudDepthAftertProcess* p) {
            // The run is ended while the callback is still set; dropping the adapter first would
            // leave the end without a receiver for its images.
            p->EndAfterProc();
            DropAdapter(p);
            return 0;
        });
    });
}

QSDX_API int QsDx_DestroyCloudPointAPTool(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        // Off the list first, so that later calls with this pointer, a second destroy among them,
        // get QS_AP_NULL_TOOL.
        IQsPointCloudDepthAftertProcess* pTool = DepthTools().Remove(tool);
        if (pTool == nullptr) return QS_AP_NULL_TOOL;
        // A run never ended must not leave its adapter behind.
        pTool->AbortAfterProc();
        // Has to happen before Release, as it still uses the tool and may be dealing with the last
        // reference to it.
        DropAdapter(pTool);
        pTool->Release();
        return 0;
    });
}

// ---- image generator ----

QSDX_API void* QsDx_CreateImageGenerator(void* handle)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return nullptr;
        CQsAutoRelease<IQsRandomMemBlockPool> spMemPool;
        CQsAutoRelease<IQsSurfacePool> spSurfacePool;
        // The generator needs both pools, unlike the other two tools, and its device is fixed at
        // creation; there is no later attach as for the depth tool.
        QueryPools(spMemPool, &spSurfacePool);
        IQsCloudPointImageGenerator* pGenerator = nullptr;
        if (!spMemPool || !spSurfacePool ||
            !QsCreateCloudPointImageGenerator(spMemPool.Get(), spSurfacePool.Get(), spDevice.Get(), &pGenerator) ||
            pGenerator == nullptr) {
            return nullptr;
        }
        return Generators().Add(pGenerator);
    });
}

QSDX_API int QsDx_BeginPushPointToImageGenerator(void* generator, unsigned int pointType)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(Generators(), generator, QS_TOOL_NULL,
                        [&](IQsCloudPointImageGenerator* p) { return p->BeginPushPoint(pointType); });
    });
}

QSDX_API int QsDx_PushPointToImageGenerator(void* generator, const void* line)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(Generators(), generator, QS_TOOL_NULL, [&](IQsCloudPointImageGenerator* p) {
            p->PushPoint(static_cast<const SQsLaserLineData*>(line));
            return 0;
        });
    });
}

QSDX_API int QsDx_EndPushPointToImageGenerator(void* generator)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(Generators(), generator, QS_TOOL_NULL, [](IQsCloudPointImageGenerator* p) {
            p->EndPushPoint();
            return 0;
        });
    });
}

QSDX_API int QsDx_GetImageFromImageGenerator(void* generator, SQsDxImageData** image)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(Generators(), generator, QS_TOOL_NULL, [&](IQsCloudPointImageGenerator* p) {
            if (image == nullptr) return QS_NULL_OUT;
            CQsAutoRelease<IQsSurface> spSurface;
            const int nRet = p->GetImage(spSurface.Receive());
            // The image is made only on success; otherwise *image keeps the value the caller put
            // there. The surface goes back at the end of the call, so the caller gets a copy and
            // not the surface's own memory.
            if (nRet == 0) QsSDKAppHelper::CreateImageData(spSurface.Get(), image);
            return nRet;
        });
    });
}

QSDX_API int QsDx_SaveDepthMapImageFromImageGenerator(void* generator, const char* path)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(Generators(), generator, QS_TOOL_NULL, [&](IQsCloudPointImageGenerator* p) {
            if (path == nullptr) return QS_TOOL_NULL;
            return p->SaveDepthMapImage(path);
        });
    });
}

QSDX_API int QsDx_Find3DPointFrom2DPosForImageGenerator(void* generator, unsigned int column, unsigned int row,
                                                        SQsDx3DPoint* point)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(Generators(), generator, QS_TOOL_NULL, [&](IQsCloudPointImageGenerator* p) {
            if (point == nullptr) return QS_TOOL_NULL;
            return p->Find3DPointFrom2DPos(column, row, *point);
        });
    });
}

QSDX_API int QsDx_DestroyImageGenerator(void* generator)
{
    return QsDxGuard(__func__, [&]() {
        // As for the depth tool, unlisting comes before the release, but there is no adapter to
        // delete here.
        IQsCloudPointImageGenerator* pGenerator = Generators().Remove(generator);
        if (pGenerator == nullptr) return QS_TOOL_NULL;
        pGenerator->Release();
        return 0;
    });
}

// ---- colour cloud-point tool ----

QSDX_API void* QsDx_CreateRGBCloudPointTool(void* handle)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return nullptr;
        CQsAutoRelease<IQsRGBCamera> spCamera;
        // A device without a colour camera gets no tool. This query reports success as 0, while
        // QueryDevice above returns a bool.
        if (QsDxConfig::_QueryRGBCamera(handle, spCamera.Receive()) != 0 || !spCamera) return nullptr;
        SQsRGBCloudPointCamera camera;
        // The geometry is read once and handed to the factory; no later call passes it again.
        // After a change of the colour resolution a new tool has to be created to pick it up.
        if (!QueryColourGeometry(spDevice.Get(), spCamera.Get(), camera)) return nullptr;
        CQsAutoRelease<IQsRandomMemBlockPool> spPool;
        QueryPools(spPool, nullptr);
        IQsRGBCloudPointTool* pTool = nullptr;
        if (!spPool || !QsCreateRGBCloudPointTool(spDevice.Get(), spPool.Get(), camera, &pTool) || pTool == nullptr) {
            return nullptr;
        }
        return ColourTools().Add(pTool);
    });
}

QSDX_API int QsDx_BeginPushPointToRGBCloudPointTool(void* tool, unsigned int pointType)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(ColourTools(), tool, QS_TOOL_NULL,
                        [&](IQsRGBCloudPointTool* p) { return p->BeginPushPoint(pointType); });
    });
}

QSDX_API int QsDx_PushPointToRGBCloudPointTool(void* tool, const void* line)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(ColourTools(), tool, QS_TOOL_NULL, [&](IQsRGBCloudPointTool* p) {
            p->PushPoint(static_cast<const SQsLaserLineData*>(line));
            return 0;
        });
    });
}

// Pixel in, 3D point out; both pointers are checked before the tool sees them, and a null one
// gives the same status as an unlisted tool.
QSDX_API int QsDx_Find3DPointFrom2DPosForRGBCloudPointTool(void* tool, const SQsDx2DPoint* pixel,
                                                           SQsDx3DPoint* point)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(ColourTools(), tool, QS_TOOL_NULL, [&](IQsRGBCloudPointTool* p) {
            if (pixel == nullptr || point == nullptr) return QS_TOOL_NULL;
            return p->Find3DPointFrom2DPos(*pixel, *point);
        });
    });
}

// The reverse lookup. The point comes by value, so only the pixel output can be null. Mind the
// order: the export takes pixel then point, the kernel call point then pixel.
QSDX_API int QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(void* tool, SQsDx2DPoint* pixel, SQsDx3DPoint point)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(ColourTools(), tool, QS_TOOL_NULL, [&](IQsRGBCloudPointTool* p) {
            if (pixel == nullptr) return QS_TOOL_NULL;
            return p->Find2DPosFrom3DPoint(point, *pixel);
        });
    });
}

QSDX_API int QsDx_EndPushPointToRGBCloudPointTool(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(ColourTools(), tool, QS_TOOL_NULL, [](IQsRGBCloudPointTool* p) {
            p->EndPushPoint();
            return 0;
        });
    });
}

QSDX_API int QsDx_DestroyRGBCloudPointTool(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        // Remove yields a given tool once, so Release below cannot run a second time for the same
        // pointer.
        IQsRGBCloudPointTool* pTool = ColourTools().Remove(tool);
        if (pTool == nullptr) return QS_TOOL_NULL;
        pTool->Release();
        return 0;
    });
}

} // extern "C"
