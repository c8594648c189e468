// A binocular device's laser buffer, read by the laser block and by the
// pooled laser result (with and without after-processing): any bytes give
// points, images or a status in every point format, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "detect/QsBivaneDetectLaserBlock.h"
#include "../common/QsLaserBuffers.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectLaserResultData.h"

namespace {

/** Asks every point format of nTypes; never a negative count or more points than records there. */
template <class TLaser> void AskPoints(TLaser* pLaser, int nTypes, size_t nSize)
{
    for (int nType = 0; nType < nTypes; ++nType) {
        int nCount = 0;
        void* p3 = pLaser->Get3DResult(static_cast<EQsResultDataType>(nType), nCount);
        if (nCount < 0 || (nCount > 0 && p3 == nullptr)) __builtin_trap();
        if (static_cast<size_t>(nCount) * 32 > nSize) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static IQsRandomMemBlockPool* s_pPool = nullptr;
    static IQsSurfacePool* s_pSurfaces = nullptr;
    if (s_pPool == nullptr && !QsCreateRandomMemPool(1.0, &s_pPool)) return 0;
    if (s_pSurfaces == nullptr && !QsCreateSurfacePool(s_pPool, &s_pSurfaces)) return 0;
    if (nSize > (1u << 20)) return 0;
    // A view over a copy of exactly nSize bytes: the sanitizer sees any read past it.
    IQsBivaneResultDataMemBlock* pView = QsMakeLaserView(std::vector<unsigned char>(pData, pData + nSize));
    if (pView == nullptr) return 0;
    auto* pLaser = new CQsBivaneDetectLaserBlock;
    const double arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};
    const SQsDxROIRect roi = {0, 640, 0, 480};
    pLaser->SetResultData(s_pPool, pView, s_pSurfaces, roi, roi, arrQ, 0, 0, 0);
    AskPoints(pLaser, 8, nSize);
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pLaser->QuerySurface(&pLeft, &pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    pLaser->Release();

    auto* pResult = new CQsDetectLaserResult;
    pResult->SetResultData(pView, s_pSurfaces, roi, roi, arrQ, 0, 0, 0);
    AskPoints(pResult, 3, nSize);
    SQsLaserResultAfterProcParam param;
    param.m_nYMirror = 1;
    pResult->ProcessResult(param);
    AskPoints(pResult, 3, nSize);
    pResult->GetSurface(&pLeft, &pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    pResult->Release();
    QsSafeRelease(&pView);
    return 0;
}
