// The circle-mark family and mark tracing: the infrared-mark tool of slot 18
// (begun in either mode), its settings, single and automatic detection and
// the copy-out of its marks; the tracing settings it forwards to the sensor.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "detect/QsDetectInfraredMark.h"
#include "detect/QsDetectInfraredMarkResult.h"

#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_NO_RESULT;
using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

// QsDxFamily calls in this group address the tool by this slot, whichever mode began it; the two
// kinds below matter just at creation. A second slot number for mode 2 would leave the setters and
// result queries looking in the wrong place.
constexpr unsigned int QS_MARK_SLOT = 18;       // both modes are bound here
constexpr unsigned int QS_MARK_MODE_1 = 18;     // creation kinds of the two modes
constexpr unsigned int QS_MARK_MODE_2 = 19;
constexpr int QS_MARK_NO_TOOL = -1;             // the setters' answer for a handle without the tool
// Returned by QsDx_StartAutoDetectCircleMark alone, when tracing is switched on and the device
// reports a frame rate other than 120.
constexpr int QS_MARK_TRACE_RATE = -59984;      // tracing needs 120 frames/s
constexpr unsigned short QS_MARK_TRACE_FPS = 120;

/** The family skeleton over the tool of slot 18, -1 without it. */
template <class TBody> int WithMarkTool(const char* pszFunc, void* hDevice, TBody&& fnBody)
{
    // The guard sits outside the tool lookup, so an exception from the lookup or from fnBody turns
    // into a status and does not cross the C interface.
    return QsDxGuard(pszFunc, [&]() -> int {
        return QsDxFamily::WithTool<IQsDetectInfraredMark>(hDevice, QS_MARK_SLOT, QS_MARK_NO_TOOL, fnBody);
    });
}

// False means there is no result to read. On true, spResult holds a reference that is released
// when the caller's variable goes out of scope, so pointers obtained from the result should be
// used before then.
bool QueryMarkResult(void* hDevice, CQsAutoRelease<IQsDetectInfraredMarkResult>& spResult)
{
    return QsDxFamily::QueryResult<IQsDetectInfraredMarkResult>(hDevice, QS_MARK_SLOT, spResult);
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectCircleMark(void* hDevice, int nFlag)
{
    return QsDxGuard(__func__, [&]() -> int {
        // The low byte alone selects the mode: 1 gives kind 18, 0 gives kind 19, and 256 also
        // gives kind 19 because its low byte is 0.
        return QsDxFamily::BeginTool(hDevice, (nFlag & 0xFF) != 0 ? QS_MARK_MODE_1 : QS_MARK_MODE_2);
    });
}

QSDX_API void QsDx_EndDetectCircleMark(void* hDevice)
{
    // Ends by slot, so the caller need not remember which mode it began with.
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_MARK_SLOT); });
}

QSDX_API int QsDx_SetCircleMarkDiameter(void* hDevice, int nDiameter)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) { return p->SetMarkDiameter(nDiameter); });
}

QSDX_API int QsDx_SetCircleMarkSatureate(void* hDevice, int nValue)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) { return p->SetSatureateVal(nValue); });
}

QSDX_API int QsDx_GetCircleMarkSatureate(void* hDevice, int* pnStatus)
{
    // This returns a value rather than a status, so it cannot use WithMarkTool and repeats the
    // steps by hand. -1 stands for failure, and pnStatus carries the reason: an unknown handle
    // returns -1 with the handle check's code in *pnStatus.
    return QsDxGuard(__func__, [&]() -> int {
        int nValue = -1;
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) {
            if (pnStatus != nullptr) *pnStatus = nCheck;
            return -1;
        }
        CQsAutoRelease<IQsDetectInfraredMark> spTool;
        if (QsDxFamily::QueryTool<IQsDetectInfraredMark>(hDevice, QS_MARK_SLOT, spTool, QS_MARK_NO_TOOL) != 0) {
            return -1;
        }
        const int nStatus = spTool->GetSatureateVal(nValue);
        if (pnStatus != nullptr) *pnStatus = nStatus;
        // The value is handed on just when the tool reported 0, so a value written by a failing
        // call does not reach the caller.
        return nStatus == 0 ? nValue : -1;
    });
}

QSDX_API int QsDx_DetectCircleMark(void* hDevice)
{
    return WithMarkTool(__func__, hDevice, [](IQsDetectInfraredMark* p) { return p->Detect(); });
}

QSDX_API int QsDx_GetCircleMarkResultPointCount(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectInfraredMarkResult> spResult;
        // A missing result counts as zero marks here, while QsDx_GetCircleMark3DResult reports it
        // as QS_FAMILY_NO_RESULT.
        if (!QueryMarkResult(hDevice, spResult)) return 0;
        int nCount = 0;
        spResult->GetMarkPos(nCount);
        // A negative count is reported as 0, so a caller can size a buffer with the answer.
        return nCount > 0 ? nCount : 0;
    });
}

QSDX_API int QsDx_GetCircleMark3DResult(void* hDevice, SQsCircleMarkPosInfo* pMarks, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectInfraredMarkResult> spResult;
        if (!QueryMarkResult(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        int nCount = 0;
        const SQsCircleMarkPosInfo* pSource = spResult->GetMarkPos(nCount);
        // A null source forces the count to 0, whatever GetMarkPos wrote into nCount, so CopyOut
        // is not told to read from null. spResult still holds its reference while the marks are
        // copied. Finding no marks is a success and returns 0.
        QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pMarks, pnCount);
        return 0;
    });
}

QSDX_API int QsDx_StartAutoDetectCircleMark(void* hDevice, QsDxCircleMarkResultCallBack pfnCallBack, void* pUser)
{
    // Everything that can refuse the start is tested before the sink is made, so a refused call
    // leaves the tool's registered sink as it was. The order also decides which code wins: a null
    // callback is reported before a tool that was not begun.
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (pfnCallBack == nullptr) return QsDxFamily::QS_FAMILY_NULL_CALLBACK;
        CQsAutoRelease<IQsEyeDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice<IQsEyeDevice>(hDevice, spDevice.Receive()) || !spDevice) {
            return QsDxFamily::QS_FAMILY_INVALID_HANDLE;
        }
        CQsAutoRelease<IQsDetectInfraredMark> spTool;
        const int nQuery =
            QsDxFamily::QueryTool<IQsDetectInfraredMark>(hDevice, QS_MARK_SLOT, spTool, QS_FAMILY_TOOL_NOT_BEGUN);
        if (nQuery != 0) return nQuery;
        unsigned short nRate = 0;
        int nStatus = spDevice->GetFrameRate(nRate);
        if (nStatus != 0) return nStatus;
        // A binocular device answers -80000 here: its run is not started through this function.
        unsigned char byTrace = 0;
        nStatus = spTool->IsEnableTraceMark(byTrace);
        if (nStatus != 0) return nStatus;
        // Tracing demands exactly 120 frames/s. With tracing on, a device at 60 answers -59984;
        // with tracing off, the same device goes on to start.
        if (byTrace != 0 && nRate != QS_MARK_TRACE_FPS) return QS_MARK_TRACE_RATE;
        CQsAutoRelease<CQsTessilDeviceSink> spSink(QsDxFamily::MakeResultSink(hDevice, pfnCallBack, pUser));
        // The sink has to be registered before detection is enabled, otherwise first results could
        // arrive with nobody to receive them. The local reference is dropped before the start.
        spTool->RegisterResultSink(spSink.Get());
        spSink.Reset();
        return spTool->EnableAutoDetect(true);
    });
}

QSDX_API int QsDx_StopAutoDetectCircleMark(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        // Stopping without a tool answers QS_FAMILY_TOOL_NOT_BEGUN, the same as starting does, and
        // not the -1 of the setters.
        return QsDxFamily::StopAutoDetect<IQsDetectInfraredMark>(hDevice, QS_MARK_SLOT, QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

// ---- mark tracing -------------------------------------------------------------

QSDX_API int QsDx_EnableTraceMark(void* hDevice, unsigned char byEnable)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) { return p->EnableTraceMark(byEnable); });
}

QSDX_API int QsDx_IsEnableTraceMark(void* hDevice, unsigned char* pbyEnable)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) {
        // The pointer is tested inside the body, after the tool was found, so a null pointer on a
        // handle without the tool still answers -1.
        return pbyEnable == nullptr ? QsDxFamily::QS_FAMILY_INVALID_HANDLE : p->IsEnableTraceMark(*pbyEnable);
    });
}

QSDX_API int QsDx_SetMarkTraceDistance(void* hDevice, float fDistance)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) { return p->SetTraceDistance(fDistance); });
}

QSDX_API int QsDx_GetMarkTraceDistance(void* hDevice, float* pfDistance)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) {
        return pfDistance == nullptr ? QsDxFamily::QS_FAMILY_INVALID_HANDLE : p->GetTraceDistance(*pfDistance);
    });
}

QSDX_API int QsDx_ResetMarkSequenceID(void* hDevice, unsigned int* pIds, unsigned int nCount)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) {
        // An empty list is refused along with a null one, so a count of 0 cannot be used to ask
        // for a reset of all marks.
        return pIds == nullptr || nCount == 0 ? -79993 : p->ResetSequenceID(pIds, nCount);
    });
}

QSDX_API int QsDx_GetMarkSequenceID(void* hDevice, unsigned int* pIds, unsigned int* pnCount)
{
    return WithMarkTool(__func__, hDevice, [&](IQsDetectInfraredMark* p) {
        // pnCount is tested because it is dereferenced to pass the count by reference, which lets
        // the tool change it. pIds goes to the tool as given.
        return pnCount == nullptr ? -79993 : p->GetSequenceID(pIds, *pnCount);
    });
}

QSDX_API int QsDx_SaveCircleMarkFile(void* hDevice, const char* pszPath)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectInfraredMarkResult> spResult;
        // Saving works on the stored result and not on the tool, so a detection must have left a
        // result first; the path is passed on untouched.
        if (!QueryMarkResult(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        return spResult->SaveFile(pszPath);
    });
}

} // extern "C"
