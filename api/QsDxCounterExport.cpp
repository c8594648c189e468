// The counter family: the rebar and label tool of a binocular device handle,
// its settings, single lines, counting with the laser-result callback and the
// count collected at the end.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"
#include "api/QsDxLaserCopyOut.h"

#include <cstdlib>
#include <cstring>

#include "detect/QsDetectRebar.h"
#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"
#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

// Exports the counting of rebars and labels to C callers, each call looking up one tool by device
// handle and slot and running inside a guard. Begin binds the tool, the settings and single
// detections use it, and a start from the laser attaches the callback that receives results. The
// closing call copies the tool's last result into a record on the C heap, then switches automatic
// detection off and drops the callback. That record belongs to the caller and has its own release
// function, which needs no device.
constexpr unsigned int QS_COUNTER_SLOT = 17; // both kinds are bound here
constexpr unsigned int QS_COUNTER_REBAR = 17;
constexpr unsigned int QS_COUNTER_LABEL = 20;

// Looks the tool up anew for each call, so no export keeps a tool pointer between calls. The label
// kind is found here as well, because both kinds share the slot.
template <class TBody> int WithCounter(void* hDevice, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetectRebar>(hDevice, QS_COUNTER_SLOT, QS_FAMILY_TOOL_NOT_BEGUN,
                                                std::forward<TBody>(fnBody));
}

/**
 * The result image into the record: converted to the output format when one
 * is set, the pixels copied (only what the surface's lock holds) into a
 * buffer of the library's own.
 */
void FillImage(IQsSurface* pImage, SQsDxImageData& image)
{
    // Holds the surface for the whole function, so the early returns below need no release of
    // their own.
    CQsAutoRelease<IQsSurface> spImage(pImage);
    const uint32_t nFormat = QsGlobalSetting::GetSetting()->nOutputImageFormat;
    if (nFormat != 0) {
        CQsAutoRelease<IQsSurfacePool> spPool;
        if (CQsApplication* pApp = QsSDKAppHelper::GetApp()) pApp->QuerySurfacePool(spPool.Receive());
        IQsSurface* pConverted = nullptr;
        // A failed conversion is not an error: the original surface stays in place and is exported
        // in its own format.
        if (QsImageConvertUtils::ConvertImage(nFormat, spPool.Get(), spImage.Get(), 0, 0, &pConverted) &&
            pConverted != nullptr) {
            spImage.Reset(pConverted);
        }
    }
    if (!QsImageConvertUtils::Surface2DxImage(spImage.Get(), image)) return;
    // From here on the pointer is either null or a malloc block made below. QsDx_ReleaseCounterRes
    // passes it to free, so it must never point into the surface.
    image.pData = nullptr;
    unsigned char* pPixels = nullptr;
    uint32_t nLocked = 0;
    if (image.nSize == 0 || !spImage->LockSurface(&pPixels, &nLocked) || pPixels == nullptr) {
        image.nSize = 0;
        return;
    }
    // The smaller size wins, so neither side is overrun: with 1000 bytes described and 900 locked,
    // 900 are copied and nSize ends as 900.
    const uint32_t nCopy = image.nSize < nLocked ? image.nSize : nLocked;
    image.pData = static_cast<unsigned char*>(std::malloc(nCopy));
    if (image.pData != nullptr) std::memcpy(image.pData, pPixels, nCopy);
    spImage->UnLockSurface();
    // The size follows the buffer: when the allocation failed it becomes 0, so a reader never sees
    // a length without pixels.
    image.nSize = image.pData != nullptr ? nCopy : 0;
}

/** The count record of a rebar result (library-allocated, zeroed), or null when memory runs out. */
SQsDxCounter* MakeCounter(IQsDetectRebarResult* pResult)
{
    // Zeroed memory makes a result without items or image a valid record: count 0 and null
    // pointers, which the release function can free as they are.
    auto* pCounter = static_cast<SQsDxCounter*>(std::calloc(1, sizeof(SQsDxCounter)));
    if (pCounter == nullptr) return nullptr;
    int nCount = 0;
    const SQsDxCounterItem* pItems = pResult->GetRebarItemInfo(nCount);
    // The sign test comes before the cast to size_t, where a negative count would turn into a huge
    // allocation.
    if (nCount > 0 && pItems != nullptr) {
        pCounter->pItems = static_cast<SQsDxCounterItem*>(std::malloc(sizeof(SQsDxCounterItem) * size_t(nCount)));
        // The half-built record is freed here because the caller gets only null and could not
        // release it.
        if (pCounter->pItems == nullptr) {
            std::free(pCounter);
            return nullptr;
        }
        std::memcpy(pCounter->pItems, pItems, sizeof(SQsDxCounterItem) * size_t(nCount));
        pCounter->nCount = nCount;
        // Repeats the bytes of the first item from offset 32 on. It stays inside the block above
        // because a count of at least 1 is known here, and it relies on the item layout reaching
        // that far.
        std::memcpy(pCounter->byFirstItemTail, reinterpret_cast<const unsigned char*>(pItems) + 32,
                    sizeof(pCounter->byFirstItemTail));
    }
    pCounter->nTimeStamp = static_cast<uint64_t>(pResult->GetTimeStamp());
    std::memcpy(pCounter->dMarkPoint, pResult->GetMarkPoint(), sizeof(pCounter->dMarkPoint));
    IQsSurface* pImage = nullptr;
    // The image is optional: without one the record still goes out with its items, time stamp and
    // mark point.
    if (pResult->GetRebarSurface(&pImage) && pImage != nullptr) FillImage(pImage, pCounter->image);
    return pCounter;
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectCounter(void* hDevice, int nFlag)
{
    return QsDxGuard(__func__, [&]() -> int {
        // Only the low byte decides: 1 selects the rebar kind (17), while 0 and also 0x100 select
        // the label kind (20).
        const unsigned int nType = (nFlag & 0xFF) != 0 ? QS_COUNTER_REBAR : QS_COUNTER_LABEL;
        return QsDxFamily::BeginTool(hDevice, nType);
    });
}

QSDX_API void QsDx_EndDetectCounter(void* hDevice)
{
    // Needs no kind, since either one sits in the same slot.
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_COUNTER_SLOT); });
}

QSDX_API int QsDx_EnableSimpleResultMode(void* hDevice, int nMode)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithCounter(hDevice, [&](IQsDetectRebar* pTool) {
            // The meaning is inverted: simple mode (low byte 1) turns the result image off, and
            // another value such as 0 or 2 turns it on.
            return pTool->EnableResultImage((nMode & 0xFF) == 1 ? 0 : 1);
        });
    });
}

QSDX_API int QsDx_DetectCounterLaser(void* hDevice, int nInterval)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithCounter(hDevice, [&](IQsDetectRebar* pTool) {
            // The interval is handed over first so that Detect finds it already set.
            pTool->SetLaserInterval(nInterval);
            return pTool->Detect();
        });
    });
}

QSDX_API int QsDx_GetCounterLaserResultPointCount(void* hDevice)
{
    // Returns a count, not a status, so the fallback given to the guard is 0 points.
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int { return QsDxLaserCopyOut::PointCount(hDevice, QS_COUNTER_SLOT); });
}

QSDX_API int QsDx_GetCounterLaser2DResult(void* hDevice, SQsDx2DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        // The flag selects the 2D form of the points; the 3D export passes true to the same copy
        // routine.
        return QsDxLaserCopyOut::Copy(hDevice, QS_COUNTER_SLOT, false, pPoints, pnCount);
    });
}

QSDX_API int QsDx_GetCounterLaser3DResult(void* hDevice, SQsDx3DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxLaserCopyOut::Copy(hDevice, QS_COUNTER_SLOT, true, pPoints, pnCount);
    });
}

QSDX_API int QsDx_ConfigCounterRunSpeedValue(void* hDevice, double dSpeed)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithCounter(hDevice, [&](IQsDetectRebar* pTool) { return pTool->SetRunSpeedValue(dSpeed); });
    });
}

QSDX_API int QsDx_CounterConfigDetectRange(void* hDevice, int nFront, int nBack)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithCounter(hDevice, [&](IQsDetectRebar* pTool) {
            return pTool->SetDetectDistance(static_cast<unsigned int>(nFront), static_cast<unsigned int>(nBack));
        });
    });
}

QSDX_API int QsDx_CounterConfigMarkSize(void* hDevice, SQsDxSize size)
{
    return QsDxGuard(__func__, [&]() -> int {
        // No checks of its own: without library or handle no tool is found.
        CQsAutoRelease<IQsDetectRebar> spTool;
        // Any failed lookup ends in the one status below, whatever QueryTool itself returned,
        // unlike the exports that go through WithCounter.
        if (QsSDKAppHelper::GetApp() == nullptr || hDevice == nullptr ||
            QsDxFamily::QueryTool<IQsDetectRebar>(hDevice, QS_COUNTER_SLOT, spTool, QS_FAMILY_TOOL_NOT_BEGUN) != 0) {
            return QS_FAMILY_TOOL_NOT_BEGUN;
        }
        return spTool->SetDetectMarkSize(size);
    });
}

QSDX_API int QsDx_CounterStartFromLaser(void* hDevice, int nDirection, QsDxLaserResultCallBack pfnCallBack,
                                        void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        // No busy rule: a start while counting replaces the sink (deliveries hold their own reference).
        return QsDxFamily::StartAutoDetect<IQsDetectRebar>(
            hDevice, QS_COUNTER_SLOT, QS_FAMILY_TOOL_NOT_BEGUN, pfnCallBack, pUser, QsDxFamily::SQsStartRule{},
            [&](CQsTessilDeviceSink* pSink, IQsDetectRebar* pTool) {
                pSink->EnableOutputZeroData(true);
                // The cast checks nothing, so nDirection has to be a value of EQsObjRunDirect.
                pTool->SetDirection(static_cast<EQsObjRunDirect>(nDirection));
            });
    });
}

QSDX_API int QsDx_CounterStopLaserGetRes(void* hDevice, SQsDxCounter** ppResult)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        // Tested before the tool is touched, so a call without an output leaves the counting
        // running.
        if (ppResult == nullptr) return QSDX_E_NULL_POINTER;
        CQsAutoRelease<IQsDetectRebar> spTool;
        const int nQuery = QsDxFamily::QueryTool<IQsDetectRebar>(hDevice, QS_COUNTER_SLOT, spTool,
                                                                 QS_FAMILY_TOOL_NOT_BEGUN);
        if (nQuery != 0) return nQuery;
        // From inside the callback the stop would wait for its own delivery: nothing is fetched or stopped.
        if (spTool->IsInDelivery()) return QsDxFamily::QS_FAMILY_BUSY;
        CQsAutoRelease<IQsDetectRebarResult> spResult;
        const int nStatus = spTool->GetRebarResult(spResult.Receive());
        if (nStatus == 0 && spResult) {
            SQsDxCounter* pCounter = MakeCounter(spResult.Get());
            // Written only when a record exists; otherwise the caller's pointer keeps its old
            // value, so it should start as null.
            if (pCounter != nullptr) *ppResult = pCounter;
        }
        // The tool's result is let go before the stop; the record holds copies and does not depend
        // on it.
        spResult.Reset();
        // Reached even when the fetch failed, so counting ends either way and the returned status
        // is that of the fetch.
        spTool->EnableAutoDetect(false);
        spTool->UnRegisterResultSink();
        return nStatus;
    });
}

QSDX_API void QsDx_ReleaseCounterRes(SQsDxCounter** ppResult)
{
    // Works without handle or library, so a record can outlive its device. A second call with the
    // same pointer does nothing, because the first one set it to null.
    if (ppResult == nullptr || *ppResult == nullptr) return;
    SQsDxCounter* pCounter = *ppResult;
    // The inner buffers go before the record that holds their addresses; free accepts null, so
    // records without items or image need no test.
    std::free(pCounter->pItems);
    std::free(pCounter->image.pData);
    std::free(pCounter);
    *ppResult = nullptr;
}

} // extern "C"
