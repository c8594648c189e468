// A binocular device's laser buffer in the pooled laser result: any bytes
// give points, images or a status in both data types, with and without
// after-processing, never a fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../common/QsLaserBuffers.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectLaserResultData.h"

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
    auto* pResult = new CQsDetectLaserResult;
    const double arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};
    const SQsDxROIRect roi = {0, 640, 0, 480};
    pResult->SetResultData(pView, s_pSurfaces, roi, roi, arrQ, 0, 0, 0);
    for (int nPass = 0; nPass < 2; ++nPass) {
        if (nPass == 1) {
            SQsLaserResultAfterProcParam param;
            param.m_nYMirror = 1;
            pResult->ProcessResult(param);
        }
        for (int nType = 0; nType <= 2; ++nType) {
            int nCount = 0;
            void* p3 = pResult->Get3DResult(static_cast<EQsResultDataType>(nType), nCount);
            if (nCount < 0 || (nCount > 0 && p3 == nullptr)) __builtin_trap();
            if (static_cast<size_t>(nCount) * 32 > nSize) __builtin_trap(); // never more points than records there
        }
    }
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pResult->GetSurface(&pLeft, &pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    pResult->Release();
    QsSafeRelease(&pView);
    return 0;
}
