// An image file (an emulation image pair's half is a BMP; PNG and TIFF are
// read as well): loaded whole, and its size read from its head alone. Any
// bytes give a code or a surface, never a read past the file; a surface from
// a head that ReadImageSize reads has the size that head gives.
#include <cstddef>
#include <cstdint>

#include "QsImageUtils.h"
#include "QsSurface.h"
#include "tests/fuzz/QsFuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string& strPath = CQsFuzzFile::Write(pData, nSize, ".bmp");
    int nWidth = 0;
    int nHeight = 0;
    const int nHead = QsImageUtils::ReadImageSize(strPath.c_str(), nWidth, nHeight);
    IQsSurface* pSurface = nullptr;
    const int nLoad = QsImageUtils::LoadImage(strPath.c_str(), nullptr, &pSurface);
    if (nLoad == 0) {
        if (pSurface == nullptr) __builtin_trap();
        const bool bBmp = nSize >= 2 && pData[0] == 'B' && pData[1] == 'M';
        if (bBmp && nHead != 0) __builtin_trap();
        const SQsSurfaceDesc desc = pSurface->GetDesc();
        if (nHead == 0 && (desc.nWidth != nWidth || desc.nHeight != nHeight)) __builtin_trap();
        pSurface->Release();
    } else if (pSurface != nullptr) {
        __builtin_trap();
    }
    return 0;
}
