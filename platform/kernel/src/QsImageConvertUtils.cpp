// Image conversion of the stand-in kernel: colour mosaics, RGB 3-3-2 and 16-bit grey into the
// 8-bit output formats, with nearest-neighbour scaling.
#include "QsImageConvertUtils.h"
#include "QsImageCheckUtils.h"

#include <cstring>
#include <vector>

// The image record is the SDK's exported one.
#include "../../../include/QsDxSDK.h"

namespace {

// Converts surfaces between pixel formats and sizes, and carries images between the SDK's record
// and surfaces. ConvertImage locks the source, makes the output and then takes the first path that
// fits: ConvertSameSize straight into the output, ConvertSameSize into a scratch buffer followed
// by picking rows and columns, or SQsPixelSource::Read and WritePixel for each pixel. The paths
// must agree on every value, so a change to the colour arithmetic in one belongs in the others
// too. DxImage2Surface copies pixels into a new surface, while Surface2DxImage only points a
// record at a surface's memory.
bool IsTargetFormat(int nFormat)
{
    return nFormat == QS_SURFACE_GRAY8 || nFormat == QS_SURFACE_RGB24 || nFormat == QS_SURFACE_BGR24 ||
           nFormat == QS_SURFACE_RGBA32;
}

// The formats SQsPixelSource::Read can decode. Mosaics, RGB 3-3-2 and 16-bit grey are accepted as
// input only; WritePixel has no case for them.
bool IsSourceFormat(int nFormat)
{
    return IsTargetFormat(nFormat) || nFormat == QS_SURFACE_GRAY16 || QsIsBayerSurfaceFormat(nFormat) ||
           nFormat == QS_SURFACE_RGB332;
}

// Colour of the mosaic site (x, y): 0 red, 1 green, 2 blue.
int BayerSite(int nFormat, int x, int y)
{
    // The row is chosen by the format's distance from QS_SURFACE_BAYER_RG8, so the four mosaic
    // constants must stay consecutive and in this order. Within a row the index is twice the y
    // parity plus the x parity: for GR, site (1, 0) is entry 1 of the second row, which is 0, red.
    static const int s_arrSites[4][4] = {
        {0, 1, 1, 2}, // RG / GB
        {1, 0, 2, 1}, // GR / BG
        {1, 2, 0, 1}, // GB / RG
        {2, 1, 1, 0}, // BG / GR
    };
    return s_arrSites[nFormat - QS_SURFACE_BAYER_RG8][(y & 1) * 2 + (x & 1)];
}

/** A source image readable pixel by pixel as R, G, B, A. */
struct SQsPixelSource
{
    const unsigned char* pData;
    // Bytes from the start of one row to the next; it may be larger than the pixels of a row.
    uint64_t nPitch;
    int nFormat;
    int nWidth;
    int nHeight;

    // A mosaic pixel takes the colours of its 2 x 2 cell (the two greens averaged,
    // rounded down); a cell cut by the image's last row or column repeats its edge.
    void Read(int x, int y, unsigned char rgba[4]) const
    {
        const unsigned char* pRow = pData + static_cast<uint64_t>(y) * nPitch;
        switch (nFormat) {
        case QS_SURFACE_RGB24: rgba[0] = pRow[x * 3]; rgba[1] = pRow[x * 3 + 1]; rgba[2] = pRow[x * 3 + 2]; rgba[3] = 255; return;
        case QS_SURFACE_BGR24: rgba[0] = pRow[x * 3 + 2]; rgba[1] = pRow[x * 3 + 1]; rgba[2] = pRow[x * 3]; rgba[3] = 255; return;
        case QS_SURFACE_RGBA32: std::memcpy(rgba, pRow + x * 4, 4); return;
        case QS_SURFACE_GRAY16: {
            uint16_t v = 0;
            // Copied rather than read through a uint16_t pointer, since a row need not be aligned
            // for one. Only the high byte survives the shift below: 0x1234 becomes 0x12.
            std::memcpy(&v, pRow + x * 2, 2);
            rgba[0] = rgba[1] = rgba[2] = static_cast<unsigned char>(v >> 8);
            rgba[3] = 255;
            return;
        }
        case QS_SURFACE_RGB332: {
            const unsigned v = pRow[x];
            // Stretches three bits to the full byte range, so that 7 gives 255 and not 224; a
            // value of 5 gives 5 * 255 / 7 = 182. Blue has only two bits and is divided by 3: a
            // value of 2 gives 170.
            rgba[0] = static_cast<unsigned char>(((v >> 5) & 7u) * 255u / 7u);
            rgba[1] = static_cast<unsigned char>(((v >> 2) & 7u) * 255u / 7u);
            rgba[2] = static_cast<unsigned char>((v & 3u) * 255u / 3u);
            rgba[3] = 255;
            return;
        }
        default: break;
        }
        // Of the formats IsSourceFormat lets through, only 8-bit grey and the mosaics get this
        // far.
        if (!QsIsBayerSurfaceFormat(nFormat)) {
            rgba[0] = rgba[1] = rgba[2] = pRow[x];
            rgba[3] = 255;
            return;
        }
        // Clearing the low bit gives the top left corner of the cell, so all four pixels of a cell
        // compute the same colour.
        const int x0 = x & ~1;
        const int y0 = y & ~1;
        unsigned arrSum[3] = {0, 0, 0};
        unsigned arrCount[3] = {0, 0, 0};
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                // In an image 5 wide, the cell at x0 = 4 would need column 5, which does not
                // exist, so column 4 is read again.
                const int sx = x0 + dx < nWidth ? x0 + dx : x0;
                const int sy = y0 + dy < nHeight ? y0 + dy : y0;
                // The site is taken from the position before the edge is repeated. Each cell
                // therefore still counts one red, two greens and one blue, and the division by
                // arrCount never meets a zero.
                const int nSite = BayerSite(nFormat, x0 + dx, y0 + dy);
                arrSum[nSite] += pData[static_cast<uint64_t>(sy) * nPitch + static_cast<uint64_t>(sx)];
                ++arrCount[nSite];
            }
        }
        for (int c = 0; c < 3; ++c) rgba[c] = static_cast<unsigned char>(arrSum[c] / arrCount[c]);
        rgba[3] = 255;
    }
};

// Writes one pixel in a target format; alpha is kept only by RGBA32.
void WritePixel(unsigned char* p, int nFormat, const unsigned char rgba[4])
{
    switch (nFormat) {
    case QS_SURFACE_RGB24: p[0] = rgba[0]; p[1] = rgba[1]; p[2] = rgba[2]; break;
    case QS_SURFACE_BGR24: p[0] = rgba[2]; p[1] = rgba[1]; p[2] = rgba[0]; break;
    case QS_SURFACE_RGBA32: std::memcpy(p, rgba, 4); break;
    // The weights add up to 256, so the shift by 8 brings the sum back to a byte: white gives 255
    // * 256 >> 8 = 255, and a pixel with equal channels keeps its value exactly.
    default: p[0] = static_cast<unsigned char>((rgba[0] * 77u + rgba[1] * 150u + rgba[2] * 29u) >> 8); break;
    }
}

/** Writes one R, G, B pixel in the target format TFormat. */
template <int TFormat> inline void PutRGB(unsigned char* p, unsigned r, unsigned g, unsigned b)
{
    // TFormat is a compile-time constant, so the choice of format need not cost a branch for each
    // pixel.
    if (TFormat == QS_SURFACE_RGB24) {
        p[0] = static_cast<unsigned char>(r); p[1] = static_cast<unsigned char>(g); p[2] = static_cast<unsigned char>(b);
    } else if (TFormat == QS_SURFACE_BGR24) {
        p[0] = static_cast<unsigned char>(b); p[1] = static_cast<unsigned char>(g); p[2] = static_cast<unsigned char>(r);
    } else if (TFormat == QS_SURFACE_RGBA32) {
        p[0] = static_cast<unsigned char>(r); p[1] = static_cast<unsigned char>(g); p[2] = static_cast<unsigned char>(b);
        p[3] = 255;
    } else {
        // Must use the same weights as WritePixel, or the fast and the general path would give
        // different greys.
        p[0] = static_cast<unsigned char>((r * 77u + g * 150u + b * 29u) >> 8);
    }
}

/**
 * Same-size conversion of grey and of colour mosaics, row by row (the same
 * values as SQsPixelSource::Read and WritePixel, without a call per pixel).
 * False for other sources: the general path converts them.
 */
template <int TFormat> bool ConvertSameSize(const SQsPixelSource& src, unsigned char* pDst, uint64_t nDstPitch)
{
    // Here nBpp counts the bytes of an output pixel; the sources handled below have one byte a
    // pixel.
    const int nBpp = QsSurfaceBytesPerPixel(TFormat);
    const int w = src.nWidth;
    const int h = src.nHeight;
    if (src.nFormat == QS_SURFACE_GRAY8) {
        for (int y = 0; y < h; ++y) {
            const unsigned char* pIn = src.pData + uint64_t(y) * src.nPitch;
            unsigned char* pOut = pDst + uint64_t(y) * nDstPitch;
            // With a grey target the value passes through unchanged, because the weights in PutRGB
            // add up to 256.
            for (int x = 0; x < w; ++x, pOut += nBpp) PutRGB<TFormat>(pOut, pIn[x], pIn[x], pIn[x]);
        }
        return true;
    }
    // Nothing has been written to pDst at this point, so the caller can go on to another path with
    // the same buffer.
    if (!QsIsBayerSurfaceFormat(src.nFormat)) return false;
    // Where red and blue sit in a cell: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    int nRed = 0;
    // These starting values are the RG layout; the loop below replaces them with the positions
    // found for the source's format.
    int nBlue = 3;
    int arrGreen[2] = {1, 2};
    int nGreens = 0;
    for (int i = 0; i < 4; ++i) {
        // The low bit of i is the column in the cell and the high bit the row. For BG the loop
        // finds blue at 0, greens at 1 and 2, and red at 3.
        const int nSite = BayerSite(src.nFormat, i & 1, i >> 1);
        if (nSite == 0) nRed = i;
        if (nSite == 2) nBlue = i;
        if (nSite == 1 && nGreens < 2) arrGreen[nGreens++] = i;
    }
    const uint64_t nBytes = uint64_t(nBpp);
    const int nFullWidth = w & ~1; // columns of whole cells; an odd last column repeats its edge
    for (int y0 = 0; y0 < h; y0 += 2) {
        // False only for the last row of an image of odd height. Both entries of arrRow then point
        // to that one row, which repeats the edge just as SQsPixelSource::Read does.
        const bool bTwoRows = y0 + 1 < h;
        const unsigned char* arrRow[2] = {src.pData + uint64_t(y0) * src.nPitch,
                                          src.pData + uint64_t(bTwoRows ? y0 + 1 : y0) * src.nPitch};
        // Each colour's site of the cell as a row pointer plus a column step (0 or 1).
        const unsigned char* pRed = arrRow[nRed >> 1] + (nRed & 1);
        // The column step is built into the pointer, so indexing it with the even x0 reaches the
        // right site. In the GR layout red sits top right, and pRed[4] reads column 5.
        const unsigned char* pBlue = arrRow[nBlue >> 1] + (nBlue & 1);
        const unsigned char* pGreen0 = arrRow[arrGreen[0] >> 1] + (arrGreen[0] & 1);
        const unsigned char* pGreen1 = arrRow[arrGreen[1] >> 1] + (arrGreen[1] & 1);
        unsigned char* pOut0 = pDst + uint64_t(y0) * nDstPitch;
        // Without a second row pOut1 falls back to the first, so it never points past the output.
        unsigned char* pOut1 = bTwoRows ? pOut0 + nDstPitch : pOut0;
        if (bTwoRows) {
            for (int x0 = 0; x0 < nFullWidth; x0 += 2) {
                const unsigned r = pRed[x0];
                const unsigned b = pBlue[x0];
                // Widened before the addition, so that two greens of 255 do not wrap; the half is
                // rounded down as in SQsPixelSource::Read.
                const unsigned g = (unsigned(pGreen0[x0]) + pGreen1[x0]) / 2;
                unsigned char* p0 = pOut0 + uint64_t(x0) * nBytes;
                unsigned char* p1 = pOut1 + uint64_t(x0) * nBytes;
                // The whole cell gets one colour, which is why it is computed once and written
                // four times.
                PutRGB<TFormat>(p0, r, g, b);
                PutRGB<TFormat>(p0 + nBytes, r, g, b);
                PutRGB<TFormat>(p1, r, g, b);
                PutRGB<TFormat>(p1 + nBytes, r, g, b);
            }
        } else {
            // A single row left over: each cell fills two output pixels instead of four.
            for (int x0 = 0; x0 < nFullWidth; x0 += 2) {
                const unsigned r = pRed[x0];
                const unsigned b = pBlue[x0];
                const unsigned g = (unsigned(pGreen0[x0]) + pGreen1[x0]) / 2;
                unsigned char* p0 = pOut0 + uint64_t(x0) * nBytes;
                PutRGB<TFormat>(p0, r, g, b);
                PutRGB<TFormat>(p0 + nBytes, r, g, b);
            }
        }
        if (nFullWidth == w) continue;
        // The last column's cell is cut: its right-hand sites repeat the column itself.
        const int x0 = nFullWidth;
        // Indexed by the same cell positions as nRed, nBlue and arrGreen. Positions 1 and 3, on
        // the right, take the value of the column to their left.
        const unsigned arrCell[4] = {arrRow[0][x0], arrRow[0][x0], arrRow[1][x0], arrRow[1][x0]};
        const unsigned r = arrCell[nRed];
        const unsigned b = arrCell[nBlue];
        const unsigned g = (arrCell[arrGreen[0]] + arrCell[arrGreen[1]]) / 2;
        PutRGB<TFormat>(pOut0 + uint64_t(x0) * nBytes, r, g, b);
        if (bTwoRows) PutRGB<TFormat>(pOut1 + uint64_t(x0) * nBytes, r, g, b);
    }
    return true;
}

bool ConvertSameSize(const SQsPixelSource& src, int nTargetFormat, unsigned char* pDst, uint64_t nDstPitch)
{
    // Turns the run-time format into the template argument. ConvertImage has already limited it to
    // the four target formats, so the default case is 8-bit grey.
    switch (nTargetFormat) {
    case QS_SURFACE_RGB24: return ConvertSameSize<QS_SURFACE_RGB24>(src, pDst, nDstPitch);
    case QS_SURFACE_BGR24: return ConvertSameSize<QS_SURFACE_BGR24>(src, pDst, nDstPitch);
    case QS_SURFACE_RGBA32: return ConvertSameSize<QS_SURFACE_RGBA32>(src, pDst, nDstPitch);
    default: return ConvertSameSize<QS_SURFACE_GRAY8>(src, pDst, nDstPitch);
    }
}

/** Output pixel x of a row = input pixel vecSrcX[x], TBpp bytes each. */
template <int TBpp>
void CopyColumns(const unsigned char* pIn, unsigned char* pOut, const std::vector<uint32_t>& vecSrcX)
{
    // The copy length is a constant of the template, which lets the compiler turn each memcpy into
    // a short fixed move.
    for (size_t x = 0; x < vecSrcX.size(); ++x) {
        std::memcpy(pOut + x * TBpp, pIn + size_t(vecSrcX[x]) * TBpp, TBpp);
    }
}

} // namespace

namespace QsImageConvertUtils {

// Makes a converted and scaled copy of pSource, drawn from pPool or created on its own when pPool
// is null. If either side is 0, both are replaced by the source's size. The caller receives the
// new surface in *ppOut and must release it; on any failure *ppOut is null and the source is
// unlocked again.
bool ConvertImage(uint32_t nFormat, IQsSurfacePool* pPool, IQsSurface* pSource, int nWidth, int nHeight,
                  IQsSurface** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    // An unknown image type comes back as -1. A mosaic type does map to a surface format, but is
    // turned down as a target just below.
    const int nTargetFormat = SurfaceFormatOfImageType(static_cast<int>(nFormat));
    if (pSource == nullptr || !IsTargetFormat(nTargetFormat) || nWidth < 0 || nHeight < 0) return false;
    const SQsSurfaceDesc src = pSource->GetDesc();
    if (!IsSourceFormat(src.nFormat) || src.nWidth <= 0 || src.nHeight <= 0) return false;
    if (nWidth == 0 || nHeight == 0) {
        nWidth = src.nWidth;
        nHeight = src.nHeight;
    }
    // Nothing to convert: the result is false with a null *ppOut, the same as for a failure.
    if (nTargetFormat == src.nFormat && nWidth == src.nWidth && nHeight == src.nHeight) return false;

    unsigned char* pSrcData = nullptr;
    uint32_t nSrcSize = 0;
    if (!pSource->LockSurface(&pSrcData, &nSrcSize)) return false;
    const int nSrcBpp = QsSurfaceBytesPerPixel(src.nFormat);
    const uint64_t nSrcPitch = src.nPitch > 0 ? static_cast<uint64_t>(src.nPitch)
                                              : static_cast<uint64_t>(src.nWidth) * static_cast<uint64_t>(nSrcBpp);
    // Every path below reads up to nHeight rows of nSrcPitch bytes, so the locked size is compared
    // once here, before an output surface is made.
    if (pSrcData == nullptr || nSrcPitch * static_cast<uint64_t>(src.nHeight) > nSrcSize) {
        pSource->UnLockSurface();
        return false;
    }

    SQsSurfaceDesc dst;
    dst.nWidth = nWidth;
    dst.nHeight = nHeight;
    dst.nX = src.nX;
    dst.nY = src.nY;
    dst.nFormat = nTargetFormat;
    // Zero leaves the row pitch to whoever makes the surface; the real value is read back from its
    // descriptor further down.
    dst.nPitch = 0;
    IQsSurface* pOut = nullptr;
    const bool bMade = pPool != nullptr ? pPool->QuerySurface(dst, &pOut) : QsCreateCustomSurface(dst, nullptr, &pOut);
    unsigned char* pDstData = nullptr;
    uint32_t nDstSize = 0;
    // From here on two things are held, the source lock and perhaps an output surface, and both
    // must be given back.
    if (!bMade || pOut == nullptr || !pOut->LockSurface(&pDstData, &nDstSize)) {
        pSource->UnLockSurface();
        if (pOut != nullptr) pOut->Release();
        return false;
    }
    const SQsPixelSource source{pSrcData, nSrcPitch, src.nFormat, src.nWidth, src.nHeight};
    const int nDstBpp = QsSurfaceBytesPerPixel(nTargetFormat);
    const uint64_t nDstPitch = static_cast<uint64_t>(pOut->GetDesc().nPitch);
    const bool bSameSize = nWidth == src.nWidth && nHeight == src.nHeight;
    // False either because the size changes or because ConvertSameSize does not handle the source
    // format; the paths below sort out which.
    bool bDone = bSameSize && ConvertSameSize(source, nTargetFormat, pDstData, nDstPitch);
    // Nearest neighbour: output column x and row y come from these source ones.
    std::vector<uint32_t> vecSrcX;
    // Also needed at an unchanged size, because the general loop at the end looks up its columns
    // here.
    if (!bDone) {
        vecSrcX.resize(static_cast<size_t>(nWidth));
        for (int x = 0; x < nWidth; ++x) {
            // Rounds down, so the result stays below src.nWidth. Going from 4 columns to 6, the
            // outputs read source columns 0, 0, 1, 2, 2, 3.
            vecSrcX[size_t(x)] = static_cast<uint32_t>(static_cast<uint64_t>(x) * static_cast<uint64_t>(src.nWidth) /
                                                       static_cast<uint64_t>(nWidth));
        }
    }
    auto fnSrcY = [&](int y) {
        return static_cast<uint64_t>(y) * static_cast<uint64_t>(src.nHeight) / static_cast<uint64_t>(nHeight);
    };
    if (!bDone && !bSameSize) {
        // Grey and mosaics: converted at their own size, then each output pixel copied from its
        // source pixel (the same values as reading each source pixel on its own, far faster).
        thread_local std::vector<unsigned char> s_vecScratch;
        const uint64_t nScratchPitch = static_cast<uint64_t>(src.nWidth) * static_cast<uint64_t>(nDstBpp);
        const uint64_t nScratch = nScratchPitch * static_cast<uint64_t>(src.nHeight);
        // The buffer belongs to the thread and only grows, so repeated conversions reuse it and
        // parallel ones do not share it. Old contents do no harm, since ConvertSameSize overwrites
        // each pixel that is read afterwards.
        if (s_vecScratch.size() < nScratch) s_vecScratch.resize(nScratch);
        // For a source such as RGB24 this returns false, bDone stays false and the general loop
        // does the work.
        if (ConvertSameSize(source, nTargetFormat, s_vecScratch.data(), nScratchPitch)) {
            for (int y = 0; y < nHeight; ++y) {
                const unsigned char* pIn = s_vecScratch.data() + fnSrcY(y) * nScratchPitch;
                unsigned char* pOutRow = pDstData + static_cast<uint64_t>(y) * nDstPitch;
                // With equal widths vecSrcX maps each column to itself, so the row can be copied
                // in one piece.
                if (nWidth == src.nWidth) {
                    std::memcpy(pOutRow, pIn, static_cast<size_t>(nScratchPitch)); // only the rows change
                    continue;
                }
                switch (nDstBpp) {
                case 1: CopyColumns<1>(pIn, pOutRow, vecSrcX); break;
                case 3: CopyColumns<3>(pIn, pOutRow, vecSrcX); break;
                default: CopyColumns<4>(pIn, pOutRow, vecSrcX); break;
                }
            }
            bDone = true;
        }
    }
    // The general path, for colour, 16-bit grey and RGB 3-3-2 sources at any size; it is skipped
    // once a faster path has filled the output.
    for (int y = 0; !bDone && y < nHeight; ++y) {
        const uint64_t nSrcY = fnSrcY(y);
        for (int x = 0; x < nWidth; ++x) {
            unsigned char rgba[4];
            source.Read(static_cast<int>(vecSrcX[size_t(x)]), static_cast<int>(nSrcY), rgba);
            WritePixel(pDstData + static_cast<uint64_t>(y) * nDstPitch + static_cast<uint64_t>(x) * static_cast<uint64_t>(nDstBpp),
                       nTargetFormat, rgba);
        }
    }
    pOut->UnLockSurface();
    pSource->UnLockSurface();
    // The output stands for the same captured frame, so its index, time stamp, encoder number and
    // attributes are carried over before it is handed out.
    pOut->SetFrameIndex(pSource->GetFrameIndex());
    pOut->SetTimeStamp(pSource->GetTimeStamp());
    pOut->SetEncoderNumber(pSource->GetEncoderNumber());
    pOut->SetTimeAttr(pSource->GetTimeAttr());
    pOut->SetUserAttr(pSource->GetUserAttr());
    *ppOut = pOut;
    return true;
}

// Fills the record with a view of the surface: pData is the surface's own memory, not a copy, so
// the surface must outlive the use of the record. The record is zeroed first and stays so on
// failure.
bool Surface2DxImage(IQsSurface* pSurface, SQsDxImageData& image)
{
    std::memset(&image, 0, sizeof(image));
    if (pSurface == nullptr) return false;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize)) return false;
    pSurface->UnLockSurface();
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    image.pData = pData;
    image.nSize = nSize;
    image.nX = static_cast<uint32_t>(desc.nX);
    image.nY = static_cast<uint32_t>(desc.nY);
    image.nWidth = static_cast<uint32_t>(desc.nWidth);
    image.nHeight = static_cast<uint32_t>(desc.nHeight);
    image.nImageType = ImageTypeOfSurfaceFormat(desc.nFormat);
    // The record has no separate type for 16-bit grey; the depth given here tells it from 8-bit
    // grey.
    image.nBitsPerChannel = desc.nFormat == QS_SURFACE_GRAY16 ? 16 : 8;
    // Bytes per pixel equal the channel count only at 8 bits a channel. For 16-bit grey they would
    // give 2, so its single channel is set directly.
    image.nChannels = static_cast<uint8_t>(desc.nFormat == QS_SURFACE_GRAY16 ? 1 : QsSurfaceBytesPerPixel(desc.nFormat));
    return true;
}

// Maps a record's image type to the surface format with the same 8-bit layout, or -1 when there is
// none. 16-bit grey cannot be found this way; DxImage2Surface picks it from the bit depth.
int SurfaceFormatOfImageType(int nImageType)
{
    switch (nImageType) {
    case QSDX_IMAGE_RGB24: return QS_SURFACE_RGB24;
    case QSDX_IMAGE_BGR24: return QS_SURFACE_BGR24;
    case QSDX_IMAGE_MOSAIC_3: return QS_SURFACE_BAYER_RG8;
    case QSDX_IMAGE_MOSAIC_4: return QS_SURFACE_BAYER_GR8;
    case QSDX_IMAGE_MOSAIC_5: return QS_SURFACE_BAYER_GB8;
    case QSDX_IMAGE_MOSAIC_6: return QS_SURFACE_BAYER_BG8;
    case QSDX_IMAGE_GRAY8: return QS_SURFACE_GRAY8;
    case QSDX_IMAGE_RGBA32: return QS_SURFACE_RGBA32;
    case QSDX_IMAGE_PACKED_10: return QS_SURFACE_RGB332;
    default: return -1;
    }
}

// The reverse of SurfaceFormatOfImageType for the formats listed. Anything else is reported as
// grey, which covers 8-bit and 16-bit grey alike.
int ImageTypeOfSurfaceFormat(int nFormat)
{
    switch (nFormat) {
    case QS_SURFACE_RGB24: return QSDX_IMAGE_RGB24;
    case QS_SURFACE_BGR24: return QSDX_IMAGE_BGR24;
    case QS_SURFACE_RGBA32: return QSDX_IMAGE_RGBA32;
    case QS_SURFACE_BAYER_RG8: return QSDX_IMAGE_MOSAIC_3;
    case QS_SURFACE_BAYER_GR8: return QSDX_IMAGE_MOSAIC_4;
    case QS_SURFACE_BAYER_GB8: return QSDX_IMAGE_MOSAIC_5;
    case QS_SURFACE_BAYER_BG8: return QSDX_IMAGE_MOSAIC_6;
    case QS_SURFACE_RGB332: return QSDX_IMAGE_PACKED_10;
    default: return QSDX_IMAGE_GRAY8;
    }
}

} // namespace QsImageConvertUtils

namespace QsImageConvertUtils {

// Copies a record into a new surface that the caller must release; pPool may be null, as in
// ConvertImage. CheckImageData runs first, so the sides fit an int and image.pData holds all the
// rows read below.
bool DxImage2Surface(const SQsDxImageData& image, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (QsImageCheckUtils::CheckImageData(image) != 0) return false;
    SQsSurfaceDesc desc;
    desc.nWidth = static_cast<int>(image.nWidth);
    desc.nHeight = static_cast<int>(image.nHeight);
    desc.nX = static_cast<int>(image.nX);
    desc.nY = static_cast<int>(image.nY);
    desc.nFormat = image.nBitsPerChannel == 16 ? QS_SURFACE_GRAY16 : SurfaceFormatOfImageType(image.nImageType);
    // Grey is the only 16-bit layout a surface has here; 16-bit colour records are refused.
    if (image.nBitsPerChannel == 16 && image.nImageType != QSDX_IMAGE_GRAY8) return false;
    IQsSurface* pOut = nullptr;
    const bool bMade = pPool != nullptr ? pPool->QuerySurface(desc, &pOut) : QsCreateCustomSurface(desc, nullptr, &pOut);
    if (!bMade || pOut == nullptr) return false;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    const uint64_t nRow = uint64_t(desc.nWidth) * uint64_t(QsSurfaceBytesPerPixel(desc.nFormat));
    // The surface's maker chooses the pitch, so it is read from the finished surface and not
    // assumed to equal nRow.
    const uint64_t nPitch = uint64_t(pOut->GetDesc().nPitch);
    if (!pOut->LockSurface(&pData, &nSize) || nPitch * uint64_t(desc.nHeight) > nSize) {
        pOut->Release();
        return false;
    }
    // Copied row by row because the record's rows are packed while the surface's may be padded.
    for (uint64_t y = 0; y < uint64_t(desc.nHeight); ++y) std::memcpy(pData + y * nPitch, image.pData + y * nRow, nRow);
    pOut->UnLockSurface();
    *ppOut = pOut;
    return true;
}

} // namespace QsImageConvertUtils
