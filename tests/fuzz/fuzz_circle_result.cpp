// A circle result buffer of a binocular device: any bytes give circle
// objects that the buffer holds, or a status, never a fault.
#include <cstddef>
#include <cstdint>

#include "QsFuzzPools.h"

#include "detect/QsDetectCircleResultData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    IQsSurfacePool* pSurfaces = QsFuzzSurfacePool();
    if (pSurfaces == nullptr) return 0;
    if (nSize > (1u << 20)) return 0;
    const double arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};
    const SQsDxROIRect roi = {0, 640, 0, 480};
    auto* pResult = new CQsDetectCircleResult;
    pResult->SetResultData(pData, static_cast<unsigned int>(nSize), pSurfaces, roi, roi, 1, 2, arrQ);
    int n3D = 0;
    int n2D = 0;
    SQsDx3DCircleObjectResult* p3D = pResult->GetCircle3DResult(n3D);
    SQsDx2DCircleObjectResult* p2D = pResult->GetCircle2DResult(n2D);
    if (n3D != n2D) __builtin_trap();
    size_t nBytes = 0;
    for (int i = 0; i < n3D; ++i) {
        if (p3D[i].nCircleCount != p2D[i].nCircleCount) __builtin_trap();
        nBytes += 40;
        for (int c = 0; c < p3D[i].nCircleCount; ++c) {
            const SQsDx3DCircleResult& circle = p3D[i].pCircles[c];
            nBytes += 44 + static_cast<size_t>(circle.nPointCount) * 24;
            // Touch every point and pixel: each list must be as long as its count.
            for (int k = 0; k < circle.nPointCount; ++k) {
                volatile float f = circle.pFirstPoints[k].x + circle.pSecondPoints[k].z;
                volatile int x = p2D[i].pCircles[c].pLeftPixels[k].x + p2D[i].pCircles[c].pRightPixels[k].y;
                (void)f;
                (void)x;
            }
        }
    }
    if (nBytes > nSize) __builtin_trap();
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pResult->GetSurface(&pLeft, &pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    pResult->Release();
    return 0;
}
