// The aggregate family: begin and end the aggregate tool on a laser sensor's
// handle, configure it, take one-shot lines, run automatic detection with a
// result callback and question the algorithm about the last calculation.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"
#include "api/QsDxHostLineFamily.h"

#include "detect/QsDetectAggregate.h"

#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

constexpr unsigned int QS_AGGREGATE_TYPE = 16;
constexpr int QS_AGGREGATE_NULL_POINTER = -79993;

/** The tool's algorithm (the tool's QueryAlgo status when it has none). */
int QueryAlgo(IQsDetectAggregate* pTool, CQsAutoRelease<IQsTessilAggregateAlgo>& spAlgo)
{
    IQsEyeAlgo* pAlgo = nullptr;
    const int nStatus = pTool->QueryAlgo(&pAlgo);
    if (nStatus != 0) {
        QsSafeRelease(&pAlgo);
        return nStatus;
    }
    spAlgo.Reset(dynamic_cast<IQsTessilAggregateAlgo*>(pAlgo));
    if (!spAlgo) {
        QsSafeRelease(&pAlgo);
        return -59994;
    }
    return 0;
}

/** The handle checks, the tool and its algorithm, then fnBody(algo). */
template <class TBody> int WithAlgo(void* hDevice, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetectAggregate>(hDevice, QS_AGGREGATE_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                    [&](IQsDetectAggregate* pTool) {
                                                        CQsAutoRelease<IQsTessilAggregateAlgo> spAlgo;
                                                        const int nStatus = QueryAlgo(pTool, spAlgo);
                                                        if (nStatus != 0) return nStatus;
                                                        return fnBody(spAlgo.Get());
                                                    });
}

/** The queries look for the tool only (no initialisation or handle test first). */
template <class TBody> int QueryWithAlgo(void* hDevice, TBody&& fnBody)
{
    CQsAutoRelease<IQsDetectAggregate> spTool;
    if (QsDxFamily::QueryTool<IQsDetectAggregate>(hDevice, QS_AGGREGATE_TYPE, spTool, QS_FAMILY_TOOL_NOT_BEGUN) != 0) {
        return QS_FAMILY_TOOL_NOT_BEGUN;
    }
    CQsAutoRelease<IQsTessilAggregateAlgo> spAlgo;
    const int nStatus = QueryAlgo(spTool.Get(), spAlgo);
    if (nStatus != 0) return nStatus;
    return fnBody(spAlgo.Get());
}

template <class TBody> int WithAggregateTool(void* hDevice, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetectAggregate>(hDevice, QS_AGGREGATE_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                    std::forward<TBody>(fnBody));
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectAggregate(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int { return QsDxFamily::BeginTool(hDevice, QS_AGGREGATE_TYPE); });
}

QSDX_API void QsDx_EndDetectAggregates(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_AGGREGATE_TYPE); });
}

QSDX_API int QsDx_SetAggregateBaseInfo(void* hDevice, const char* pszFirst, const char* pszSecond)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) {
            return pAlgo->SetAggregateBaseInfo(pszFirst, pszSecond);
        });
    });
}

QSDX_API int QsDx_DetectAggregateLaser(void* hDevice)
{
    return QsDxGuard(__func__,
                     [&]() -> int { return WithAggregateTool(hDevice, [](IQsDetectAggregate* p) { return p->Detect(); }); });
}

QSDX_API int QsDx_GetAggregateLaserResultPointCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() { return QsDxHostLine::PointCount(hDevice, QS_AGGREGATE_TYPE); });
}

QSDX_API int QsDx_GetAggregateLaser2DResult(void* hDevice, SQsDx2DPosition* pPixels, int* pnCount)
{
    return QsDxGuard(__func__, [&]() { return QsDxHostLine::CopyPixels(hDevice, QS_AGGREGATE_TYPE, pPixels, pnCount); });
}

QSDX_API int QsDx_GetAggregateLaser3DResult(void* hDevice, SQsDx3DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() { return QsDxHostLine::CopyPoints(hDevice, QS_AGGREGATE_TYPE, pPoints, pnCount); });
}

QSDX_API int QsDx_GetAggregateImageResult(void* hDevice, SQsDxImageData** ppLeft, SQsDxImageData** ppRight)
{
    return QsDxGuard(__func__,
                     [&]() { return QsDxHostLine::HandOutImages(hDevice, QS_AGGREGATE_TYPE, ppLeft, ppRight); });
}

QSDX_API int QsDx_ConfigAggregatesFilterHeight(void* hDevice, double dHeight)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAggregateTool(hDevice, [&](IQsDetectAggregate* p) { return p->SetAggregateFilterHeight(dHeight); });
    });
}

QSDX_API int QsDx_ConfigAggregateRunSpeed(void* hDevice, int nDirection, double dSpeed)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAggregateTool(hDevice, [&](IQsDetectAggregate* p) {
            return p->SetRunSpeedValue(static_cast<EQsObjRunDirect>(nDirection), dSpeed);
        });
    });
}

QSDX_API int QsDx_ConfigAggregateValidCount(void* hDevice, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) {
            return pAlgo->SetValidCount(QsDxHostLine::NonNegative(nCount));
        });
    });
}

QSDX_API int QsDx_ConfigExcludeLineCount(void* hDevice, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) {
            pAlgo->SetExcludeLineCount(QsDxHostLine::NonNegative(nCount));
            return 0;
        });
    });
}

QSDX_API int QsDx_SwitchAggragateDetect(void* hDevice, int nFlag)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAggregateTool(hDevice, [&](IQsDetectAggregate* p) {
            p->SwitchDetectMode((nFlag & 0xFF) == 1);
            return 0;
        });
    });
}

QSDX_API int QsDx_StartAutoDetectAggregates(void* hDevice, int nFlip, QsDxAggregateResultCallBack pfnCallBack,
                                            void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::StartAutoDetect<IQsDetectAggregate>(
            hDevice, QS_AGGREGATE_TYPE, QS_FAMILY_TOOL_NOT_BEGUN, pfnCallBack, pUser, QsDxFamily::SQsStartRule(),
            [&](CQsTessilDeviceSink*, IQsDetectAggregate* pTool) { pTool->SetFlip(static_cast<unsigned int>(nFlip)); });
    });
}

QSDX_API int QsDx_StopAutoDetectAggregates(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::StopAutoDetect<IQsDetectAggregate>(hDevice, QS_AGGREGATE_TYPE, QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

QSDX_API int QsDx_IsRedayAggregateDetect(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        int nReady = 0;
        const int nStatus = WithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) {
            nReady = pAlgo->IsReady() ? 1 : 0;
            return 0;
        });
        return nStatus == 0 ? nReady : 0;
    });
}

QSDX_API int QsDx_GetAggregateResultImage(void* hDevice, SQsDxImageData** ppImage)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) -> int {
            if (ppImage == nullptr) return QS_AGGREGATE_NULL_POINTER;
            CQsAutoRelease<IQsSurfacePool> spPool;
            QsSDKAppHelper::GetApp()->QuerySurfacePool(spPool.Receive());
            IQsSurface* pSurface = nullptr;
            const int nStatus = pAlgo->GetResultSurface(spPool.Get(), &pSurface);
            if (nStatus != 0 || pSurface == nullptr) {
                QsSafeRelease(&pSurface);
                return nStatus != 0 ? nStatus : -1;
            }
            // The calculation's own size: no rescaling, only the output format.
            SQsVideoResolution resOwn;
            resOwn.nWidth = pSurface->GetDesc().nWidth;
            resOwn.nHeight = pSurface->GetDesc().nHeight;
            QsDxFamily::HandOutSurface(pSurface, resOwn, ppImage);
            return 0;
        });
    });
}

QSDX_API int QsDx_GetAggregateInfoFromPosition(void* hDevice, int x, int y, SQsLaserAggregateData* pInfo)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) -> int {
            if (pInfo == nullptr) return QS_AGGREGATE_NULL_POINTER;
            return pAlgo->GetAggregateInfo(SQsDx2DPoint{x, y}, *pInfo);
        });
    });
}

QSDX_API int QsDx_GetAggregateResultCount(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) { return pAlgo->GetAggregateResultCount(); });
    });
}

QSDX_API int QsDx_GetAggregateInfoFromIndex(void* hDevice, int nIndex, SQsLaserAggregateData* pInfo)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) -> int {
            if (pInfo == nullptr) return QS_AGGREGATE_NULL_POINTER;
            return pAlgo->GetAggregateInfo(nIndex, *pInfo);
        });
    });
}

QSDX_API int QsDx_SaveAggregateImage(void* hDevice, int nIndex, const char* pszPath)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) -> int {
            if (pszPath == nullptr) return QS_AGGREGATE_NULL_POINTER;
            return pAlgo->SaveAggregateImage(nIndex, pszPath);
        });
    });
}

QSDX_API int QsDx_GetAggregateMeanInfo(void* hDevice, SQsLaserAggregateMeanInfo* pInfo)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) -> int {
            if (pInfo == nullptr) return QS_AGGREGATE_NULL_POINTER;
            return pAlgo->GetAggregateMeanInfo(*pInfo);
        });
    });
}

QSDX_API int QsDx_GetAggregateLevelInfo(void* hDevice, int nLevel, SQsLaserAggregateLevelData* pData)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) -> int {
            if (pData == nullptr) return QS_AGGREGATE_NULL_POINTER;
            return pAlgo->GetAggregateLevelInfo(nLevel, *pData);
        });
    });
}

QSDX_API void* QsDx_QueryAggregateInterface(void* hDevice)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        void* pCore = nullptr;
        QueryWithAlgo(hDevice, [&](IQsTessilAggregateAlgo* pAlgo) {
            pCore = pAlgo->QueryCoreAPI();
            return 0;
        });
        return pCore;
    });
}

} // extern "C"
