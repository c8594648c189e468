// A line, rectangle or triangle result buffer of a binocular device: any
// bytes give shapes within the buffer or a status, never a fault.
#include <cstddef>
#include <cstdint>

#include "QsFuzzPools.h"

#include "detect/QsDetectShapeResult.h"

namespace {
template <class TResult> void Parse(const uint8_t* pData, size_t nSize, IQsSurfacePool* pSurfaces)
{
    auto* pResult = new TResult;
    const int nStatus = pResult->SetResultData(pData, static_cast<unsigned int>(nSize), pSurfaces);
    int n2D = 0;
    int n3D = 0;
    pResult->Get2DResult(n2D);
    pResult->Get3DResult(n3D);
    if (n2D != n3D || (nStatus != 0 && n2D != 0)) __builtin_trap();
    if (static_cast<size_t>(n2D) * TResult::c_nRecordBytes > nSize) __builtin_trap(); // no record beyond the bytes
    pResult->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    IQsSurfacePool* pSurfaces = QsFuzzSurfacePool();
    if (pSurfaces == nullptr) return 0;
    if (nSize > (1u << 20)) return 0;
    Parse<CQsDetectLineResult>(pData, nSize, pSurfaces);
    Parse<CQsDetectRectResult>(pData, nSize, pSurfaces);
    Parse<CQsDetectTriangleResult>(pData, nSize, pSurfaces);
    return 0;
}
