// The colour-mark family: begin and end the colour-mark tool on a colour
// camera's handle, configure the tracking, detect once, run automatic
// detection with a result callback, copy marks and images out; and the
// conversion between 3D points and pixel pairs with a device's matrix.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include <cmath>
#include <cstring>

#include "detect/QsCorvaneEyeDetectColorMark.h"
#include "detect/QsDetectColorMarkResult.h"
#include "link/frame/QsTessilInnerUtils.h"

#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_NO_RESULT;
using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

// Serves both as the creation kind given to BeginTool and as the slot in the later lookups, unlike
// the circle-mark tool, whose two kinds share one slot.
constexpr unsigned int QS_COLOR_MARK_TYPE = 13;
constexpr int QS_COLOR_MARK_NO_TOOL = -1;
// Also the answer of both point conversions when a needed array is null, not just when the handle
// has no device.
constexpr int QS_POINT_NO_DEVICE = -79995;
constexpr int QS_POINT_NO_PIXEL = -59998;
constexpr size_t QS_DISPARITY_OFFSET_AT = 504; ///< byte of the disparity offset in the device information record

// There is no exception guard in here, so callers wrap it in QsDxGuard themselves. nNotFound is
// what they want returned when the tool was not begun.
template <class TBody> int WithColorMarkTool(void* hDevice, int nNotFound, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetectColorMark>(hDevice, QS_COLOR_MARK_TYPE, nNotFound,
                                                    std::forward<TBody>(fnBody));
}

// Fills spResult with a referenced result, or returns false when there is none; the three result
// getters below begin with it.
bool QueryMarks(void* hDevice, CQsAutoRelease<IQsDetectColorMarkResult>& spResult)
{
    return QsDxFamily::QueryResult<IQsDetectColorMarkResult>(hDevice, QS_COLOR_MARK_TYPE, spResult);
}

/**
 * The handle's reprojection matrix and disparity offset: -79995 without a
 * device, -80000 for a device kind without one, else the device's status.
 */
int QueryMatrix(void* hDevice, double* pQ, int64_t& nOffset)
{
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::ConvertDetectDevice<IQsDevice>(hDevice, spDevice.Receive())) return QS_POINT_NO_DEVICE;
    // Clears all 16 doubles (128 bytes) and the offset first, so the outputs are defined on the
    // paths that return before or without filling them.
    std::memset(pQ, 0, 16 * sizeof(double));
    nOffset = 0;
    const int nType = spDevice->GetDeviceType();
    IQsEyeDevice* pEye = dynamic_cast<IQsEyeDevice*>(spDevice.Get());
    // The kind must lie in the range from QS_DEVICE_BIVANE to QS_DEVICE_ORDANE_EX, and the cast
    // must succeed as well, since pEye is dereferenced next.
    if (nType < QS_DEVICE_BIVANE || nType > QS_DEVICE_ORDANE_EX || pEye == nullptr) return -80000;
    const int nStatus = pEye->GetQMatrix(pQ);
    // A QS_DEVICE_BIVANE device keeps offset 0; its information record is not consulted.
    if (nType != QS_DEVICE_BIVANE) {
        const auto* pInfo = static_cast<const unsigned char*>(spDevice->GetDeviceInfo());
        if (pInfo != nullptr) {
            uint32_t nWord = 0;
            // Copies bytes 504 to 507 of the record. memcpy avoids reading a uint32_t through a
            // byte pointer that may not be aligned for it. The word is unsigned, so widening to
            // int64_t does not extend a sign.
            std::memcpy(&nWord, pInfo + QS_DISPARITY_OFFSET_AT, sizeof(nWord));
            nOffset = nWord;
        }
    }
    // The matrix status is returned last; reading the offset does not alter it, and callers drop
    // both outputs when it is not 0.
    return nStatus;
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectColorMark(void* hDevice)
{
    // The other calls of this group look the tool up by the same number, so this one has to
    // succeed before they can find it.
    return QsDxGuard(__func__, [&]() -> int { return QsDxFamily::BeginTool(hDevice, QS_COLOR_MARK_TYPE); });
}

QSDX_API void QsDx_EndDetectColorMark(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_COLOR_MARK_TYPE); });
}

QSDX_API int QsDx_ConfigColorMarkAutoROIExternLength(void* hDevice, int nLength)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithColorMarkTool(hDevice, QS_COLOR_MARK_NO_TOOL, [&](IQsDetectColorMark* p) {
            // Negative lengths become 0. Without the clamp, -5 would turn into 4294967291 when
            // converted to unsigned.
            return p->SetROIExternLength(nLength < 0 ? 0u : static_cast<unsigned int>(nLength));
        });
    });
}

QSDX_API int QsDx_SetColorMarkTrackPointCount(void* hDevice, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithColorMarkTool(hDevice, QS_COLOR_MARK_NO_TOOL, [&](IQsDetectColorMark* p) {
            // The same clamp as for the ROI length: a negative count is passed on as 0.
            return p->SetCheckMarkCount(nCount < 0 ? 0u : static_cast<unsigned int>(nCount));
        });
    });
}

QSDX_API int QsDx_ConfigColorMarkDetectColor(void* hDevice, int nColour)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithColorMarkTool(hDevice, QS_COLOR_MARK_NO_TOOL,
                                 [&](IQsDetectColorMark* p) { return p->SetDetectColor(nColour); });
    });
}

QSDX_API int QsDx_ConfigColorMarkROI(void* hDevice, SQsDxROIRect* pLeft, SQsDxROIRect* pRight)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithColorMarkTool(hDevice, QS_COLOR_MARK_NO_TOOL, [&](IQsDetectColorMark* p) -> int {
            // Both rectangles are dereferenced on the next line, so one null pointer refuses the
            // pair. This test follows the tool lookup, so a missing tool is reported first, as -1.
            if (pLeft == nullptr || pRight == nullptr) return -79993;
            return p->SetDetectROI(*pLeft, *pRight);
        });
    });
}

QSDX_API int QsDx_DetectColorMark(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithColorMarkTool(hDevice, QS_COLOR_MARK_NO_TOOL, [](IQsDetectColorMark* p) { return p->Detect(); });
    });
}

QSDX_API int QsDx_GetResultColorMarkCount(void* hDevice)
{
    // This guard takes an explicit 0, matching the answer for a missing result, because callers
    // read the return value as a count and not as a status.
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        CQsAutoRelease<IQsDetectColorMarkResult> spResult;
        if (!QueryMarks(hDevice, spResult)) return 0;
        int nCount = 0;
        spResult->GetResult(nCount);
        return nCount > 0 ? nCount : 0;
    });
}

QSDX_API int QsDx_GetColorMarkResult(void* hDevice, SQsDxColorMarkResult* pMarks, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectColorMarkResult> spResult;
        if (!QueryMarks(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        int nCount = 0;
        const SQsDxColorMarkResult* pSource = spResult->GetResult(nCount);
        // As in the circle-mark copy, a null source is passed with count 0, and the reference in
        // spResult is held until the copy is done.
        QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pMarks, pnCount);
        return 0;
    });
}

QSDX_API int QsDx_GetColorMarkImageResult(void* hDevice, SQsDxImageData** ppLeft, SQsDxImageData** ppRight)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectColorMarkResult> spResult;
        if (!QueryMarks(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        // The images are handed out through the result, so spResult has to stay referenced for the
        // length of this call.
        return QsDxFamily::HandOutImages(hDevice, spResult.Get(), ppLeft, ppRight, QS_FAMILY_NO_RESULT);
    });
}

QSDX_API int QsDx_StartColorMarkAutoDetect(void* hDevice, QsDxColorMarkResultCallBack pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        // The shared start routine is used with a default rule; this tool has none of the trace
        // and frame-rate conditions that the circle-mark start tests itself.
        return QsDxFamily::StartAutoDetect<IQsDetectColorMark>(hDevice, QS_COLOR_MARK_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                               pfnCallBack, pUser, QsDxFamily::SQsStartRule());
    });
}

QSDX_API int QsDx_StopColorMarkAutoDetect(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::StopAutoDetect<IQsDetectColorMark>(hDevice, QS_COLOR_MARK_TYPE, QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

QSDX_API int QsDx_Calc2DPointFrom3DPoint(void* hDevice, SQsDx3DPoint* pPoints, SQsDx2DPoint* pLeft,
                                         SQsDx2DPoint* pRight, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        // Null arrays are refused just when there is something to convert. With nCount 0 they
        // pass, the matrix is still queried, and its status decides the answer.
        if (nCount > 0 && (pPoints == nullptr || pLeft == nullptr || pRight == nullptr)) return QS_POINT_NO_DEVICE;
        double arrQ[16];
        int64_t nOffset = 0;
        const int nStatus = QueryMatrix(hDevice, arrQ, nOffset);
        if (nStatus != 0) return nStatus;
        for (int i = 0; i < nCount; ++i) {
            const SQsDx3DPoint& p = pPoints[i];
            // This product is the divisor test for the point: z = 0 or a zero matrix element gives
            // 0 and the point is refused. A NaN passes the comparison with 0 and is caught by the
            // isfinite test, which also covers infinite values.
            const double dDen = p.z * arrQ[14];
            // A point at depth 0, or one the matrix maps nowhere, has no pixel.
            if (!(dDen != 0.0) || !std::isfinite(dDen) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
                // Conversion stops at the first bad point. If point 2 of 5 fails, pixels 0 and 1
                // are already written and the rest are untouched.
                return QS_POINT_NO_PIXEL;
            }
            QsMatrixUtils::Calc2DFrom3D(arrQ, p, pLeft[i], pRight[i], 0);
        }
        return 0;
    });
}

QSDX_API int QsDx_Calc3DPointFrom2DPoint(void* hDevice, SQsDx2DPoint* pLeft, SQsDx2DPoint* pRight,
                                         SQsDx3DPoint* pPoints, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        // Unlike the opposite conversion, null arrays are refused here even when nCount is 0.
        if (pLeft == nullptr || pRight == nullptr || pPoints == nullptr) return QS_POINT_NO_DEVICE;
        double arrQ[16];
        int64_t nOffset = 0;
        const int nStatus = QueryMatrix(hDevice, arrQ, nOffset);
        if (nStatus != 0) return nStatus;
        for (int i = 0; i < nCount; ++i) {
            // The disparity offset from QueryMatrix enters here. The first pair that cannot be
            // converted ends the loop, with the points before it already written. A count of 0 or
            // less skips the loop and returns 0.
            if (QsMatrixUtils::Calc3DFrom2D(arrQ, pLeft[i], pRight[i], pPoints[i], nOffset) != 0) {
                return QS_POINT_NO_PIXEL;
            }
        }
        return 0;
    });
}

} // extern "C"
