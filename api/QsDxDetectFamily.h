// The skeleton every exported detection family is written on: the checks in
// their fixed order, the bound tool and its current result, the copy-out
// rule, the image hand-out, Begin/End and Start/Stop with a result sink.
//
// The families keep no state, start no threads and take no lock of their own;
// a handle lookup locks the registry for the lookup only, and tool operations
// run on the caller's thread.
#pragma once

#include "core/QsInternal.h"

#include <utility>

#include "core/QsApplication.h"
#include "core/QsObjectModel.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTessilDetectSink.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

namespace QsDxFamily {

/** Codes every family shares. */
constexpr int QS_FAMILY_NOT_INIT = -60000;
constexpr int QS_FAMILY_INVALID_HANDLE = -79995;
constexpr int QS_FAMILY_NULL_CALLBACK = -79978;
constexpr int QS_FAMILY_BUSY = -79971;
constexpr int QS_FAMILY_NO_RESULT = -79989;
constexpr int QS_FAMILY_TOOL_NOT_BEGUN = -89995;
constexpr int QS_FAMILY_TOOL_NOT_CREATED = -89996;

/** Whether the running application's registry holds the handle (false without an application). */
bool IsKnownHandle(void* hDevice);

/**
 * Steps 1 and 2 of every family: -60000 without the application; -79995 for
 * a null handle, and for a handle that was closed or never made (it is never
 * read); else 0.
 */
int CheckHandle(void* hDevice);

/**
 * Step 4: the tool of slot nType as a T, with a reference held by spTool.
 * Returns 0, or nNotFound when the slot is empty or holds another kind of tool.
 */
template <class T> int QueryTool(void* hDevice, unsigned int nType, CQsAutoRelease<T>& spTool, int nNotFound)
{
    if (!QsSDKAppHelper::QueryDetectTool<T>(hDevice, nType, spTool.Receive()) || !spTool) return nNotFound;
    return 0;
}

/**
 * The whole skeleton of an operation on a bound tool: the handle checks, the
 * tool lookup (nNotFound when it is missing), fnBody(T*) and the release of the
 * tool on every path. fnBody's result is the function's.
 */
template <class T, class TBody> int WithTool(void* hDevice, unsigned int nType, int nNotFound, TBody&& fnBody)
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<T> spTool;
    const int nQuery = QueryTool<T>(hDevice, nType, spTool, nNotFound);
    if (nQuery != 0) return nQuery;
    return std::forward<TBody>(fnBody)(spTool.Get());
}

/**
 * The current result of the tool of slot nType as a T, with the reference
 * the tool handed out; false without a tool, without a result or for a
 * result of another kind.
 */
template <class T> bool QueryResult(void* hDevice, unsigned int nType, CQsAutoRelease<T>& spResult)
{
    return QsSDKAppHelper::GetDetectResult<T>(hDevice, nType, spResult.Receive()) && spResult;
}

/**
 * The copy-out rule: *pnCount holds the caller's capacity on entry;
 * min(capacity, nCount) records are copied, then *pnCount gets nCount, the
 * number the result holds. A count of 0 asks for the size only. -1 for a
 * null pnCount (nothing copied), else 0.
 */
template <class T> int CopyOut(const T* pSource, int nCount, T* pDestination, int* pnCount)
{
    return QsSDKAppHelper::SafeCopyResult<T>(pSource, nCount < 0 ? 0 : nCount, pDestination, pnCount);
}

/**
 * The image hand-out of the image-result functions: for each of ppLeft and
 * ppRight that is set and whose image the result has, a new image record in
 * the global output format at the device's working resolution, owning a copy
 * of the pixels (freed with QsDx_ReleaseImage). Returns nNoResult when the
 * result has no left image (nothing is written then), else 0. An out pointer
 * whose image is missing is left untouched.
 */
int HandOutImages(void* hDevice, IQsDetectResult* pResult, SQsDxImageData** ppLeft, SQsDxImageData** ppRight,
                  int nNoResult);

/** Converts *ppSurface to the global output format at resTarget; the converted surface replaces it. */
void ConvertToOutputFormat(IQsSurfacePool* pPool, const SQsVideoResolution& resTarget, IQsSurface** ppSurface);

/**
 * One image for the caller: the surface in the global output format at
 * resTarget (at its own size in the output-ROI-picture mode), copied into a
 * new record in *ppOut (freed with QsDx_ReleaseImage). Releases the surface.
 */
void HandOutSurface(IQsSurface* pSurface, SQsVideoResolution resTarget, SQsDxImageData** ppOut);

/**
 * Begin: -60000, -79995 (null or unknown handle), else the status of the
 * tool creation for the handle's device (0, or -89996 when the application
 * cannot make a tool of that type for it). The new tool is bound to slot
 * nType; a tool bound there before is released.
 */
int BeginTool(void* hDevice, unsigned int nType);

/** End: with the application running, releases the tool of slot nType and empties it; nothing else. */
void EndTool(void* hDevice, unsigned int nType);

/** How a start treats a running tool and a failed enable. */
struct SQsStartRule
{
    bool bRefuseWhenRunning = false;   ///< -79971 when the tool already runs (laser extended starts)
    bool bUnRegisterOnFailure = false; ///< drop the new sink when enabling fails (laser families)
};

/**
 * A new result sink (one reference) for a caller's callback, sized to the
 * device's working and full resolutions, on the application's surface pool;
 * the working resolution also goes to pWork when given.
 */
template <class TCallBack>
CQsTessilDeviceSink* MakeResultSink(void* hDevice, TCallBack pfnCallBack, void* pUser,
                                    SQsVideoResolution* pWork = nullptr)
{
    CQsAutoRelease<IQsSurfacePool> spPool;
    QsSDKAppHelper::GetApp()->QuerySurfacePool(spPool.Receive());
    SQsVideoResolution resWork{};
    SQsVideoResolution resSensor{};
    QsSDKAppHelper::GetDeviceResolution(hDevice, resWork);
    QsSDKAppHelper::QueryOriResolution(hDevice, resSensor);
    if (pWork != nullptr) *pWork = resWork;
    return new CQsTessilDeviceSink(pfnCallBack, pUser, resWork, resSensor, spPool.Get());
}

/**
 * Start of automatic detection: the handle checks, -79978 for a null
 * callback, the tool (nNotFound), the busy rule, a new result sink for the
 * callback with the device's working and full resolutions and the surface
 * pool, fnPrepare(sink, tool) for the family's own settings, registration of
 * the sink on the tool (which keeps it alive), then EnableAutoDetect(true),
 * whose status is returned.
 */
template <class T, class TCallBack, class TPrepare>
int StartAutoDetect(void* hDevice, unsigned int nType, int nNotFound, TCallBack pfnCallBack, void* pUser,
                    const SQsStartRule& rule, TPrepare&& fnPrepare)
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    if (pfnCallBack == nullptr) return QS_FAMILY_NULL_CALLBACK;
    CQsAutoRelease<T> spTool;
    const int nQuery = QueryTool<T>(hDevice, nType, spTool, nNotFound);
    if (nQuery != 0) return nQuery;
    if (rule.bRefuseWhenRunning && spTool->IsAutoDetecting()) return QS_FAMILY_BUSY;

    CQsAutoRelease<CQsTessilDeviceSink> spSink(MakeResultSink(hDevice, pfnCallBack, pUser));
    std::forward<TPrepare>(fnPrepare)(spSink.Get(), spTool.Get());
    spTool->RegisterResultSink(spSink.Get());
    spSink.Reset();

    const int nStatus = spTool->EnableAutoDetect(true);
    if (nStatus != 0 && rule.bUnRegisterOnFailure) spTool->UnRegisterResultSink();
    return nStatus;
}

/** The start without family settings. */
template <class T, class TCallBack>
int StartAutoDetect(void* hDevice, unsigned int nType, int nNotFound, TCallBack pfnCallBack, void* pUser,
                    const SQsStartRule& rule)
{
    return StartAutoDetect<T>(hDevice, nType, nNotFound, pfnCallBack, pUser, rule, [](CQsTessilDeviceSink*, T*) {});
}

/**
 * Stop: the handle checks, the tool (nNotFound), EnableAutoDetect(false),
 * UnRegisterResultSink(); the status of the disable.
 */
template <class T> int StopAutoDetect(void* hDevice, unsigned int nType, int nNotFound)
{
    return WithTool<T>(hDevice, nType, nNotFound, [](T* pTool) {
        const int nStatus = pTool->EnableAutoDetect(false);
        pTool->UnRegisterResultSink();
        return nStatus;
    });
}

} // namespace QsDxFamily
