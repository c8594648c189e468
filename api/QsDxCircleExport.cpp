// The circle family: begin and end the circle tool on a binocular handle,
// edit its list of circle parameter sets, its output and third parameters,
// single and automatic detection, and deep copies and images of the current
// result.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "detect/QsDetectCircle.h"
#include "detect/QsDetectCircleResult.h"
#include "detect/QsShapeResultCopy.h"

#include "QsDxSDK.h"

namespace {

constexpr unsigned int QS_CIRCLE_TYPE = 12; // detect type and handle slot of the tool
// The code WithCircleTool passes for a handle without a circle tool; starting and stopping
// automatic detection use QS_FAMILY_TOOL_NOT_BEGUN instead.
constexpr int QS_NO_CIRCLE_TOOL = -79980;
constexpr int QS_LIST_TOO_SMALL = -79944;
constexpr int32_t QS_DEFAULT_DEVIATION = 5; // the deviation a family set carries until the tool replaces it

template <class TBody> int WithCircleTool(void* hDevice, TBody&& fnBody)
{
    // No exception is caught here, so the exports call this inside QsDxGuard.
    return QsDxFamily::WithTool<IQsDetectCircle>(hDevice, QS_CIRCLE_TYPE, QS_NO_CIRCLE_TOOL, std::forward<TBody>(fnBody));
}

// Builds one entry for the tool's list; nType is 3 for a single circle, 4 for concentric circles
// and 5 for a steel tube. Both vectors get the same length: MakeSet(3, {40}) gives nCount 1,
// vecFirst {40} and vecSecond {5}.
SQs3DCircleParam MakeSet(int32_t nType, std::vector<int32_t> vecValues)
{
    SQs3DCircleParam set;
    set.nType = nType;
    set.nCount = static_cast<int32_t>(vecValues.size());
    set.vecSecond.assign(vecValues.size(), QS_DEFAULT_DEVIATION);
    // The move comes after the count and the deviation list are set, because both need the size of
    // vecValues before its contents are taken.
    set.vecFirst = std::move(vecValues);
    return set;
}

/** The deep copy of the current result's objects of one kind (TGet reads them from the result). */
template <class TObject, class TGet> int CopyObjects(void* hDevice, TObject** ppOut, int* pnCount, TGet&& fnGet)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsDetectCircleResult> spResult;
    if (!QsDxFamily::QueryResult<IQsDetectCircleResult>(hDevice, QS_CIRCLE_TYPE, spResult)) {
        return QsDxFamily::QS_FAMILY_NO_RESULT;
    }
    int n = 0;
    const TObject* pObjects = fnGet(spResult.Get(), n);
    // A null list counts as empty whatever n the result reported, so the copy step never reads
    // through it.
    if (pObjects == nullptr) n = 0;
    // With ppOut null only the count is delivered, which lets a caller ask for the number first.
    // For an empty list *ppOut is not written, so the caller must go by the count and not by the
    // pointer.
    if (n != 0 && ppOut != nullptr) {
        TObject* pCopy = nullptr;
        const int nStatus = QsCopyCircleObjects(pObjects, n, &pCopy);
        // A failed copy leaves before either output is written, so *ppOut and *pnCount change only
        // on success.
        if (nStatus != 0) return nStatus;
        *ppOut = pCopy;
    }
    if (pnCount != nullptr) *pnCount = n;
    return 0;
}

} // namespace

QSDX_API int QsDx_BeginDetectCircle(void* handle)
{
    return QsDxGuard(__func__, [&]() { return QsDxFamily::BeginTool(handle, QS_CIRCLE_TYPE); });
}

QSDX_API int QsDx_ClearCircleDetectParam(void* handle)
{
    return QsDxGuard(__func__,
                     [&]() { return WithCircleTool(handle, [](IQsDetectCircle* p) { return p->ClearDetectParam(); }); });
}

QSDX_API int QsDx_AddCircleDetectParam(void* handle, int value)
{
    return QsDxGuard(__func__, [&]() {
        // Adding does not call UpdateDetectParam, unlike QsDx_SetSteelTubeDetectParam; that step
        // is left to QsDx_UpdateCircleDetectParam.
        return WithCircleTool(handle, [&](IQsDetectCircle* p) { return p->AddDetectParam(MakeSet(3, {value})); });
    });
}

QSDX_API int QsDx_AddConcentricCircleDetectParam(void* handle, const int* values, int count)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) {
            // The test must precede the vector, whose range constructor needs an end that is not
            // before its start. A null pointer with count 0 passes and yields a type 4 set with
            // nCount 0, which goes to the tool like any other.
            if (count < 0 || (count > 0 && values == nullptr)) return static_cast<int>(-59998);
            return p->AddDetectParam(MakeSet(4, std::vector<int32_t>(values, values + count)));
        });
    });
}

QSDX_API int QsDx_SetSteelTubeDetectParam(void* handle, int value)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) {
            // The list is cleared first, so the tube set takes the place of sets added earlier.
            // The one value is stored twice: 40 gives nCount 2, vecFirst {40, 40} and vecSecond
            // {5, 5}. The update follows at once, so the caller needs no separate call for it.
            p->ClearDetectParam();
            p->AddDetectParam(MakeSet(5, {value, value}));
            return p->UpdateDetectParam();
        });
    });
}

QSDX_API int QsDx_RemoveCircleDetectParam(void* handle, int index)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) {
            // A negative index is out of range like any other: as unsigned it lies beyond every list.
            return p->RemoveDetectParam(static_cast<unsigned int>(index));
        });
    });
}

QSDX_API int QsDx_UpdateCircleDetectParam(void* handle)
{
    return QsDxGuard(__func__,
                     [&]() { return WithCircleTool(handle, [](IQsDetectCircle* p) { return p->UpdateDetectParam(); }); });
}

QSDX_API int QsDx_GetCircleDetectParamCount(void* handle, int* status)
{
    return QsDxGuard(__func__, [&]() {
        // The handle is checked apart from the tool because the two failures come back
        // differently: a bad handle is the return value as well as the status, while a missing
        // tool returns 0 with -79980 in status. A returned 0 is an empty list only if status is 0.
        const int nCheck = QsDxFamily::CheckHandle(handle);
        if (nCheck != 0) {
            if (status != nullptr) *status = nCheck;
            return nCheck;
        }
        int nCount = 0;
        const int nStatus = WithCircleTool(handle, [&](IQsDetectCircle* p) {
            nCount = p->GetDetectParamCount();
            return 0;
        });
        if (status != nullptr) *status = nStatus;
        return nStatus == 0 ? nCount : 0;
    });
}

QSDX_API int QsDx_GetCircleDetectParamCircleCount(void* handle, int index, int* status)
{
    return QsDxGuard(__func__, [&]() {
        const int nCheck = QsDxFamily::CheckHandle(handle);
        if (nCheck != 0) {
            if (status != nullptr) *status = nCheck;
            return nCheck;
        }
        int nCount = 0;
        const int nStatus = WithCircleTool(handle, [&](IQsDetectCircle* p) {
            SQs3DCircleParam set;
            const int nGet = p->GetDetectParam(static_cast<unsigned int>(index), set);
            // The count is taken only from a set that was really read; otherwise nCount stays 0
            // and the tool's code goes to status.
            if (nGet == 0) nCount = set.nCount;
            return nGet;
        });
        if (status != nullptr) *status = nStatus;
        return nStatus == 0 ? nCount : 0;
    });
}

QSDX_API int QsDx_GetCircleDetectParam(void* handle, int index, int* type, int* first, int* second, int capacity)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) {
            SQs3DCircleParam set;
            int nStatus = p->GetDetectParam(static_cast<unsigned int>(index), set);
            if (nStatus != 0) return nStatus;
            int n = set.nCount;
            // With three values in the set and capacity 2, the first two are copied, the type is
            // written and -79944 is returned, so that code does not mean the outputs are
            // untouched. A capacity of 0 or less copies no values but still gives the type.
            if (capacity < set.nCount) {
                nStatus = QS_LIST_TOO_SMALL; // the first capacity values are copied still
                n = capacity;
            }
            if (type != nullptr) *type = set.nType;
            for (int i = 0; i < n; ++i) {
                // Each array may be null on its own; one that is given needs room for n values.
                // The loop relies on both vectors holding at least nCount entries, as MakeSet
                // builds them.
                if (first != nullptr) first[i] = set.vecFirst[static_cast<size_t>(i)];
                if (second != nullptr) second[i] = set.vecSecond[static_cast<size_t>(i)];
            }
            return nStatus;
        });
    });
}

QSDX_API int QsDx_SetCircleDetectOutputParam(void* handle, double value, int flag)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) {
            // Only the low byte of flag reaches the tool: 257 arrives as 1 and 256 as 0.
            return p->SetDetectOutputParam(value, static_cast<unsigned char>(flag & 0xFF));
        });
    });
}

QSDX_API int QsDx_GetCircleDetectOutputParam(void* handle, double* value, unsigned char* flag)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) {
            // Locals take the answer, so the caller's variables stay as they were when the tool
            // reports an error; either output may be null.
            double dValue = 0;
            unsigned char byFlag = 0;
            const int nStatus = p->GetDetectOutputParam(dValue, byFlag);
            if (nStatus == 0) {
                if (value != nullptr) *value = dValue;
                if (flag != nullptr) *flag = byFlag;
            }
            return nStatus;
        });
    });
}

QSDX_API int QsDx_SetCircleThirdDetectParam(void* handle, float* values)
{
    return QsDxGuard(__func__, [&]() {
        // There is no length argument, so the array must hold as many floats as the tool reads.
        return WithCircleTool(handle, [&](IQsDetectCircle* p) { return p->SetThirdDetectParam(values); });
    });
}

QSDX_API int QsDx_GetCircleThirdDetectParam(void* handle, float* values)
{
    return QsDxGuard(__func__, [&]() {
        return WithCircleTool(handle, [&](IQsDetectCircle* p) { return p->GetThirdDetectParam(values); });
    });
}

QSDX_API int QsDx_DetectCircle(void* handle)
{
    return QsDxGuard(__func__, [&]() { return WithCircleTool(handle, [](IQsDetectCircle* p) { return p->Detect(); }); });
}

QSDX_API int QsDx_GetCircleResultCount(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        const int nCheck = QsDxFamily::CheckHandle(handle);
        if (nCheck != 0) return nCheck;
        CQsAutoRelease<IQsDetectCircleResult> spResult;
        // Having no result is not an error here but a count of 0, whereas QsDx_GetCircle2DResult
        // returns QS_FAMILY_NO_RESULT in the same state.
        if (!QsDxFamily::QueryResult<IQsDetectCircleResult>(handle, QS_CIRCLE_TYPE, spResult)) return 0;
        int n = 0;
        spResult->GetCircle2DResult(n);
        return n;
    });
}

QSDX_API int QsDx_GetCircle2DResult(void* handle, SQsDx2DCircleObjectResult** out, int* count)
{
    return QsDxGuard(__func__, [&]() {
        // The caller owns the copy and gives it back through QsDx_ReleaseCircle2DResult, together
        // with the count received here.
        return CopyObjects(handle, out, count,
                           [](IQsDetectCircleResult* p, int& n) { return p->GetCircle2DResult(n); });
    });
}

QSDX_API void QsDx_ReleaseCircle2DResult(SQsDx2DCircleObjectResult* objects, int count)
{
    QsDxGuardVoid(__func__, [&]() { QsFreeCircleObjects(objects, count); });
}

QSDX_API int QsDx_GetCircle3DResult(void* handle, SQsDx3DCircleObjectResult** out, int* count)
{
    return QsDxGuard(__func__, [&]() {
        return CopyObjects(handle, out, count,
                           [](IQsDetectCircleResult* p, int& n) { return p->GetCircle3DResult(n); });
    });
}

QSDX_API void QsDx_ReleaseCircle3DResult(SQsDx3DCircleObjectResult* objects, int count)
{
    // count must be the number handed out with objects, as it is the only size the free function
    // is told.
    QsDxGuardVoid(__func__, [&]() { QsFreeCircleObjects(objects, count); });
}

QSDX_API int QsDx_GetCircleImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right)
{
    return QsDxGuard(__func__, [&]() {
        // No initialisation or handle checks of its own: without the SDK, or for a handle the registry does not
        // hold, there is no result.
        if (!QsDxFamily::IsKnownHandle(handle)) return QsDxFamily::QS_FAMILY_NO_RESULT;
        CQsAutoRelease<IQsDetectCircleResult> spResult;
        if (!QsDxFamily::QueryResult<IQsDetectCircleResult>(handle, QS_CIRCLE_TYPE, spResult)) {
            return QsDxFamily::QS_FAMILY_NO_RESULT;
        }
        return QsDxFamily::HandOutImages(handle, spResult.Get(), left, right, QsDxFamily::QS_FAMILY_NO_RESULT);
    });
}

QSDX_API int QsDx_StartAutoDetectCircle(void* handle, QsDxCircleResultCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() {
        QsDxFamily::SQsStartRule rule;
        rule.bRefuseWhenRunning = true; // the sink stays registered when enabling fails
        return QsDxFamily::StartAutoDetect<IQsDetectCircle>(handle, QS_CIRCLE_TYPE, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN,
                                                            callback, user, rule);
    });
}

QSDX_API int QsDx_StopAutoDetectCircle(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        return QsDxFamily::StopAutoDetect<IQsDetectCircle>(handle, QS_CIRCLE_TYPE, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

QSDX_API int QsDx_EndDetectCircle(void* handle)
{
    return QsDxGuard(__func__, [&]() {
        // Only the SDK is checked here, not the handle, and the answer is 0 whatever EndTool finds
        // for it.
        if (QsSDKAppHelper::GetApp() == nullptr) return QsDxFamily::QS_FAMILY_NOT_INIT;
        QsDxFamily::EndTool(handle, QS_CIRCLE_TYPE);
        return 0;
    });
}
