// The 3D-object family: begin and end the 3D model-object tool on a
// binocular handle, its distance window, thresholds, minimum edges and model
// entities, single and automatic detection, and deep copies of the current
// result's objects and copies of its lines.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "detect/QsDetect3DModelObject.h"
#include "detect/QsShapeResultCopy.h"

#include "QsDxSDK.h"

namespace {

constexpr unsigned int QS_OBJECT_TYPE = 11; // detect type and handle slot of the tool
constexpr int QS_NO_OBJECT_TOOL = -79980;
constexpr int QS_NULL_ENTITIES = -59998;

template <class TBody> int WithObjectTool(void* hDevice, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetect3DObject>(hDevice, QS_OBJECT_TYPE, QS_NO_OBJECT_TOOL,
                                                   std::forward<TBody>(fnBody));
}

/** The handle checks, then fnBody(result) on the tool's current result; -79989 without one. */
template <class TBody> int WithObjectResult(void* hDevice, TBody&& fnBody)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsDetect3DObjectResult> spResult;
    if (!QsDxFamily::QueryResult<IQsDetect3DObjectResult>(hDevice, QS_OBJECT_TYPE, spResult)) {
        return QsDxFamily::QS_FAMILY_NO_RESULT;
    }
    return fnBody(spResult.Get());
}

/** The deep copy of one part of object nIndex into *ppOut by fnCopy(result, index, out). */
template <class TOut, class TCopy> int CopyObjectPart(void* hDevice, int nIndex, TOut** ppOut, TCopy&& fnCopy)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    if (ppOut == nullptr) return QsDxFamily::QS_FAMILY_INVALID_HANDLE;
    return WithObjectResult(hDevice, [&](IQsDetect3DObjectResult* pResult) {
        if (nIndex < 0 || nIndex >= pResult->Get3DObjectResultCnt()) return QsDxFamily::QS_FAMILY_NO_RESULT;
        return fnCopy(pResult, nIndex, ppOut);
    });
}

} // namespace

QSDX_API int QsDx_BeginDetect3DObject(void* handle)
{
    return QsDxGuard(__func__, [&]() { return QsDxFamily::BeginTool(handle, QS_OBJECT_TYPE); });
}

QSDX_API int QsDx_ConfigDetect3DObjectDistance(void* handle, int minimum, int maximum)
{
    return QsDxGuard(__func__, [&]() {
        return WithObjectTool(handle, [&](IQsDetect3DObject* p) { return p->SetDetectDistance(minimum, maximum); });
    });
}

QSDX_API int QsDx_ConfigDetect3DObjectThres(void* handle, double first, double second, double third)
{
    return QsDxGuard(__func__, [&]() {
        return WithObjectTool(handle,
                              [&](IQsDetect3DObject* p) { return p->SetDetect3DObjectThres(first, second, third); });
    });
}

QSDX_API int QsDx_ConfigDetect3DObjectMinEdges(void* handle, int edges)
{
    return QsDxGuard(__func__, [&]() {
        return WithObjectTool(handle, [&](IQsDetect3DObject* p) { return p->SetDetect3DObjectMinSide(edges); });
    });
}

QSDX_API int QSDX_SetDetectObject(void* handle, SQsDx3DObjectDesc* entities, int count)
{
    return QsDxGuard(__func__, [&]() {
        const int nCheck = QsDxFamily::CheckHandle(handle);
        if (nCheck != 0) return nCheck;
        if (entities == nullptr) return QS_NULL_ENTITIES;
        return WithObjectTool(handle, [&](IQsDetect3DObject* p) { return p->Set3DEntity(entities, count); });
    });
}

QSDX_API int QsDx_Detect3DObject(void* handle)
{
    return QsDxGuard(__func__, [&]() { return WithObjectTool(handle, [](IQsDetect3DObject* p) { return p->Detect(); }); });
}

QSDX_API int QsDx_Get3DObjectResultCount(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return WithObjectResult(handle, [](IQsDetect3DObjectResult* p) { return p->Get3DObjectResultCnt(); });
    });
}

QSDX_API int QsDx_Get3DObject3DResult(void* handle, int index, SQsDx3DObjectDesc** out)
{
    return QsDxGuard(__func__, [&]() {
        return CopyObjectPart(handle, index, out, [](IQsDetect3DObjectResult* p, int i, SQsDx3DObjectDesc** pp) {
            return QsCopy3DObject(*p->Get3DObjectResult(i), pp);
        });
    });
}

QSDX_API int QsDx_Get3DObject2DResult(void* handle, int index, SQsDx3DObject2DResult** out)
{
    return QsDxGuard(__func__, [&]() {
        return CopyObjectPart(handle, index, out, [](IQsDetect3DObjectResult* p, int i, SQsDx3DObject2DResult** pp) {
            return QsCopy3DObject2D(*p->Get2DObjectResult(i), pp);
        });
    });
}

QSDX_API int QsDx_Release3DObject3DResult(SQsDx3DObjectDesc** copy)
{
    return QsDxGuard(__func__, [&]() {
        if (copy == nullptr || *copy == nullptr) return 0;
        QsFree3DObjectArrays(**copy);
        delete *copy;
        *copy = nullptr;
        return 0;
    });
}

QSDX_API int QsDx_Release3DObject2DResult(SQsDx3DObject2DResult** copy)
{
    return QsDxGuard(__func__, [&]() {
        if (copy == nullptr || *copy == nullptr) return 0;
        QsFree3DObject2DArrays(**copy);
        delete *copy;
        *copy = nullptr;
        return 0;
    });
}

QSDX_API int QsDx_Get3DObjectResultGrabPoint(void* handle, int index, SQsDx3DPoint* point)
{
    return QsDxGuard(__func__, [&]() {
        SQsDx3DPoint** ppPoint = point != nullptr ? &point : nullptr;
        return CopyObjectPart(handle, index, ppPoint, [](IQsDetect3DObjectResult* p, int i, SQsDx3DPoint** pp) {
            **pp = *p->Get3DObjectGrabPoint(i);
            return 0;
        });
    });
}

QSDX_API int QsDx_Get3DObjectLine2DResult(void* handle, SQsDx2DLineResult* lines, int* count)
{
    return QsDxGuard(__func__, [&]() {
        return WithObjectResult(handle, [&](IQsDetect3DObjectResult* p) {
            int n = 0;
            const SQsDx2DLineResult* pLines = p->Get2DLineResult(n);
            return QsDxFamily::CopyOut(pLines, pLines != nullptr ? n : 0, lines, count);
        });
    });
}

QSDX_API int QsDx_Get3DObjectLine3DResult(void* handle, SQsDx3DLineResult* lines, int* count)
{
    return QsDxGuard(__func__, [&]() {
        return WithObjectResult(handle, [&](IQsDetect3DObjectResult* p) {
            int n = 0;
            const SQsDx3DLineResult* pLines = p->Get3DLineResult(n);
            return QsDxFamily::CopyOut(pLines, pLines != nullptr ? n : 0, lines, count);
        });
    });
}

QSDX_API int QsDx_StartAutoDetect3DObject(void* handle, QsDx3DObjectResultCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() {
        QsDxFamily::SQsStartRule rule;
        rule.bRefuseWhenRunning = true;
        rule.bUnRegisterOnFailure = true;
        return QsDxFamily::StartAutoDetect<IQsDetect3DObject>(handle, QS_OBJECT_TYPE, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN,
                                                              callback, user, rule);
    });
}

QSDX_API int QsDx_StopAutoDetect3DObject(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return QsDxFamily::StopAutoDetect<IQsDetect3DObject>(handle, QS_OBJECT_TYPE, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

QSDX_API int QsDx_EndDetect3DObject(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        if (QsSDKAppHelper::GetApp() == nullptr) return QsDxFamily::QS_FAMILY_NOT_INIT;
        QsDxFamily::EndTool(handle, QS_OBJECT_TYPE);
        return 0;
    });
}
