// The line, rectangle and triangle families: begin and end the device-side
// detectors (made by the detect factory and attached to the handle's
// binocular device), their distance windows and detections. The detectors
// keep no result, so counts are 0 and copies answer -79989.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "detect/QsDetectShapeResult.h"
#include "detect/QsDetectShapeTools.h"

#include "QsDxSDK.h"

namespace {

// The type number and the handle together are how these calls name a tool, so begin, configure,
// detect, read and end for one shape must all pass the same constant.
constexpr unsigned int QS_LINE_TYPE = 4;
constexpr unsigned int QS_RECT_TYPE = 5;
constexpr unsigned int QS_TRIANGLE_TYPE = 6;
// WithShapeTool hands this to WithTool as the third argument, the same for lines, rectangles and
// triangles.
constexpr int QS_NO_SHAPE_TOOL = -1;

// T is the detector interface the body works on and nType is the number the tool is looked up by.
// The compiler does not tie the two together, so a caller must pair them itself, as in
// IQsDetectRect with QS_RECT_TYPE.
template <class T, class TBody> int WithShapeTool(void* hDevice, unsigned int nType, TBody&& fnBody)
{
    return QsDxFamily::WithTool<T>(hDevice, nType, QS_NO_SHAPE_TOOL, std::forward<TBody>(fnBody));
}

/** The records the tool's result of TResult holds (fnGet: count of them); 0 without one. */
template <class TResult, class TGet> int ResultCount(void* hDevice, unsigned int nType, TGet&& fnGet)
{
    // A refused handle gives its own code, while an accepted handle without a result gives 0
    // below, so one int carries both error codes and counts.
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<TResult> spResult;
    if (!QsDxFamily::QueryResult<TResult>(hDevice, nType, spResult)) return 0;
    // Starts at 0 because the getters reach the count only through this reference; the list
    // pointer they return is not used here.
    int n = 0;
    fnGet(spResult.Get(), n);
    return n;
}

/** The copy-out of one list of the tool's result; -79989 without a result of its kind. */
template <class TResult, class TRecord, class TGet>
int CopyShapes(void* hDevice, unsigned int nType, TRecord* pOut, int* pnCount, TGet&& fnGet)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    // Holds the result until the function returns, so the list that fnGet points to can still be
    // read while CopyOut works on it.
    CQsAutoRelease<TResult> spResult;
    if (!QsDxFamily::QueryResult<TResult>(hDevice, nType, spResult)) return QsDxFamily::QS_FAMILY_NO_RESULT;
    int n = 0;
    const TRecord* pRecords = fnGet(spResult.Get(), n);
    // A null list counts as empty whatever n says: if the getter set n to 5 but returned null,
    // CopyOut is told of 0 records. pOut and pnCount go on exactly as the caller gave them.
    return QsDxFamily::CopyOut(pRecords, pRecords != nullptr ? n : 0, pOut, pnCount);
}

// Turns a caller's pointer and count into the vector that the parameter setters take. A null
// pointer, or a count of 0 or less, gives an empty vector, so a count of -1 does not reach the
// pointer arithmetic.
template <class TRecord> std::vector<TRecord> CopyList(const TRecord* pRecords, int nCount)
{
    if (pRecords == nullptr || nCount <= 0) return {};
    // Reads nCount records starting at pRecords, so the count must not exceed the length of the
    // caller's array.
    return std::vector<TRecord>(pRecords, pRecords + nCount);
}

void EndShapeTool(void* hDevice, unsigned int nType)
{
    // Without the application object or a handle, ending does nothing; the exports that call this
    // return void and have no code to report.
    if (QsSDKAppHelper::GetApp() != nullptr && hDevice != nullptr) QsDxFamily::EndTool(hDevice, nType);
}

} // namespace

QSDX_API int QsDx_BeginDetectLine(void* handle)
{
    // __func__ is read here, outside the lambda, where it is the exported name; inside the lambda
    // it would name the call operator instead.
    return QsDxGuard(__func__, [&]() { return QsDxFamily::BeginTool(handle, QS_LINE_TYPE); });
}

QSDX_API int QsDx_BeginDetectRect(void* handle)
{
    return QsDxGuard(__func__, [&]() { return QsDxFamily::BeginTool(handle, QS_RECT_TYPE); });
}

QSDX_API int QsDx_BeginDetectTriangle(void* handle)
{
    return QsDxGuard(__func__, [&]() { return QsDxFamily::BeginTool(handle, QS_TRIANGLE_TYPE); });
}

QSDX_API int QsDx_ConfigDetectLineDistance(void* handle, int minimum, int maximum)
{
    return QsDxGuard(__func__, [&]() {
        // The two distances are passed on in the caller's order without being compared here, and
        // the status is whatever SetDetectDistance returns.
        return WithShapeTool<IQsDetectLine>(handle, QS_LINE_TYPE,
                                            [&](IQsDetectLine* p) { return p->SetDetectDistance(minimum, maximum); });
    });
}

QSDX_API int QsDx_ConfigDetectRectDistance(void* handle, int minimum, int maximum)
{
    return QsDxGuard(__func__, [&]() {
        return WithShapeTool<IQsDetectRect>(handle, QS_RECT_TYPE,
                                            [&](IQsDetectRect* p) { return p->SetDetectDistance(minimum, maximum); });
    });
}

QSDX_API int QsDx_ConfigDetectTriangleDistance(void* handle, int minimum, int maximum)
{
    return QsDxGuard(__func__, [&]() {
        return WithShapeTool<IQsDetectTriangle>(
            handle, QS_TRIANGLE_TYPE, [&](IQsDetectTriangle* p) { return p->SetDetectDistance(minimum, maximum); });
    });
}

QSDX_API int QsDx_DetectLine(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return WithShapeTool<IQsDetectLine>(handle, QS_LINE_TYPE, [](IQsDetectLine* p) { return p->Detect(); });
    });
}

QSDX_API int QsDx_DetectRect(void* handle, const SQsDxSizeD* sizes, int count)
{
    return QsDxGuard(__func__, [&]() {
        return WithShapeTool<IQsDetectRect>(handle, QS_RECT_TYPE, [&](IQsDetectRect* p) {
            // The sizes are replaced before each detection, so a null array or a count of 0 sets
            // an empty list instead of leaving those of the previous call in place. The status
            // returned is that of Detect alone.
            p->SetDetectRectParam(CopyList(sizes, count));
            return p->Detect();
        });
    });
}

QSDX_API int QsDx_DetectTriangle(void* handle, const SQsDxTriangleInfo* triangles, int count)
{
    return QsDxGuard(__func__, [&]() {
        return WithShapeTool<IQsDetectTriangle>(handle, QS_TRIANGLE_TYPE, [&](IQsDetectTriangle* p) {
            // Same order as for rectangles: the triangle list has to be set before Detect runs,
            // and it is set again on each call.
            p->SetDetectTriangleParam(CopyList(triangles, count));
            return p->Detect();
        });
    });
}

QSDX_API int QsDx_GetLineResultCount(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        // Lines are counted by their 2D list, whereas rectangles and triangles are counted by
        // their 3D list.
        return ResultCount<IQsDetectLineResult>(handle, QS_LINE_TYPE,
                                                [](IQsDetectLineResult* p, int& n) { p->Get2DResult(n); });
    });
}

QSDX_API int QsDx_GetRectResultCount(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return ResultCount<IQsDetectRectResult>(handle, QS_RECT_TYPE,
                                                [](IQsDetectRectResult* p, int& n) { p->Get3DResult(n); });
    });
}

QSDX_API int QsDx_GetTriangleResultCount(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return ResultCount<IQsDetectTriangleResult>(handle, QS_TRIANGLE_TYPE,
                                                    [](IQsDetectTriangleResult* p, int& n) { p->Get3DResult(n); });
    });
}

// Only TResult is given to CopyShapes; the record type is deduced from records. Getter must
// therefore return a pointer that converts to const TRecord*, and a row that pairs a getter with
// the wrong record type does not compile.
#define QS_SHAPE_COPY(Name, TResult, TRecord, nType, Getter)                                                        \
    QSDX_API int Name(void* handle, TRecord* records, int* count)                                                   \
    {                                                                                                               \
        return QsDxGuard(__func__, [&]() {                                                                          \
            return CopyShapes<TResult>(handle, nType, records, count,                                               \
                                       [](TResult* p, int& n) { return p->Getter(n); });                            \
        });                                                                                                         \
    }
QS_SHAPE_COPY(QsDx_GetLine2DResult, IQsDetectLineResult, SQsDx2DLineResult, QS_LINE_TYPE, Get2DResult)
QS_SHAPE_COPY(QsDx_GetLine3DResult, IQsDetectLineResult, SQsDx3DLineResult, QS_LINE_TYPE, Get3DResult)
QS_SHAPE_COPY(QsDx_GetRect2DResult, IQsDetectRectResult, SQsDx2DRectResult, QS_RECT_TYPE, Get2DResult)
QS_SHAPE_COPY(QsDx_GetRect3DResult, IQsDetectRectResult, SQsDx3DRectResult, QS_RECT_TYPE, Get3DResult)
QS_SHAPE_COPY(QsDx_GetTriangle2DResult, IQsDetectTriangleResult, SQsDx2DTriangleResult, QS_TRIANGLE_TYPE, Get2DResult)
QS_SHAPE_COPY(QsDx_GetTriangle3DResult, IQsDetectTriangleResult, SQsDx3DTriangleResult, QS_TRIANGLE_TYPE, Get3DResult)
#undef QS_SHAPE_COPY

QSDX_API void QsDx_EndDetectLine(void* handle)
{
    QsDxGuardVoid(__func__, [&]() { EndShapeTool(handle, QS_LINE_TYPE); });
}

QSDX_API void QsDx_EndDetectRect(void* handle)
{
    QsDxGuardVoid(__func__, [&]() { EndShapeTool(handle, QS_RECT_TYPE); });
}

QSDX_API void QsDx_EndDetectTriangle(void* handle)
{
    // Ends through the handle registry without a test of the handle first (a null one finds nothing).
    QsDxGuardVoid(__func__, [&]() {
        if (QsSDKAppHelper::GetApp() != nullptr) QsSDKAppHelper::DestroyDetectTool(handle, QS_TRIANGLE_TYPE);
    });
}

QSDX_API void* QsDx_CreateObjCenterHandle(void* handle)
{
    (void)handle;
    return nullptr;
}

QSDX_API void QsDx_DestroyObjectCenterHandle(void* handle, void* center)
{
    (void)handle;
    (void)center;
}
