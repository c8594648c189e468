// A 3D model-object result buffer of a binocular device: any bytes give
// objects and lines that the buffer holds, or -59998, never a fault.
#include <cstddef>
#include <cstdint>

#include "QsFuzzPools.h"

#include "detect/QsDetect3DModelObjectResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    IQsSurfacePool* pSurfaces = QsFuzzSurfacePool();
    if (pSurfaces == nullptr) return 0;
    if (nSize > (1u << 20)) return 0;
    auto* pResult = new CQsDetect3DModelObjectResult;
    pResult->SetResultData(pData, static_cast<unsigned int>(nSize), pSurfaces);
    size_t nBytes = 0; // at least what the records read take in the buffer
    for (int i = 0; i < pResult->Get3DObjectResultCnt(); ++i) {
        const SQs3DObject3DInfo* p3D = pResult->Get3DObjectResult(i);
        const SQs3DObject2DInfo* p2D = pResult->Get2DObjectResult(i);
        if (p3D == nullptr || p2D == nullptr || p2D->vecLeftPoints.size() != p2D->vecRightPoints.size()) __builtin_trap();
        nBytes += 24 + p3D->vecPoints.size() * 24 + p3D->vecLines.size() * 8 + p2D->vecLeftPoints.size() * 32;
    }
    int nLines = 0;
    pResult->Get3DLineResult(nLines);
    nBytes += static_cast<size_t>(nLines) * 216;
    if (nBytes > nSize) __builtin_trap();
    if (pResult->Get3DObjectType(-1) != -1 || pResult->Get3DObjectResult(pResult->Get3DObjectResultCnt()) != nullptr) {
        __builtin_trap();
    }
    pResult->Release();
    return 0;
}
