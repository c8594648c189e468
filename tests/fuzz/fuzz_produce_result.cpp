// A workpiece-slot, cow-nipple, red-dates or asparagus result buffer of a
// binocular device: any bytes give values within the buffer or -1, never a
// fault.
#include <cstddef>
#include <cstdint>

#include "QsFuzzPools.h"

#include "detect/QsDetectProduceResult.h"

// Parses one buffer as four kinds of result, each with a fresh object that is released before the
// next begins. The slot and nipple counts are held against the buffer size; the other two kinds
// are only parsed. Inputs above 1 MiB are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    IQsSurfacePool* pSurfaces = QsFuzzSurfacePool();
    if (pSurfaces == nullptr) return 0;
    if (nSize > (1u << 20)) return 0;
    const auto nLength = static_cast<unsigned int>(nSize);
    {
        auto* p = new CQsDetectWorkPieceSlotResult;
        p->SetResultData(pData, nLength, pSurfaces);
        int nLines = 0;
        int nCorners = 0;
        p->Get3DLineResult(nLines);
        p->Get3DConnerPointResult(nCorners);
        // Lines and corners share the buffer, so their sizes are added: in 1000 bytes, 10 lines
        // (960) leave room for one corner (40).
        if (static_cast<size_t>(nLines) * 96 + static_cast<size_t>(nCorners) * 40 > nSize) __builtin_trap();
        p->Release();
    }
    {
        auto* p = new CQsDetectCowNippleResult;
        p->SetResultData(pData, nLength, pSurfaces);
        int nCount = 0;
        p->Get3DResult(nCount);
        // At 128 bytes a record, a 300-byte buffer can give at most 2.
        if (static_cast<size_t>(nCount) * 128 > nSize) __builtin_trap();
        p->Release();
    }
    {
        auto* p = new CQsDetectRedDatesResult;
        p->SetResultData(pData, nLength, pSurfaces);
        p->Release();
    }
    {
        auto* p = new CQsDetectAsparagusResult;
        p->SetResultData(pData, nLength, pSurfaces);
        p->Release();
    }
    return 0;
}
