// The pseudo-colour top view of a point cloud and the way back from its
// pixels to 3D points: plain arithmetic over the caller's memory.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "QsDxSDK.h"
#include "QsLogUtils.h"
#include "QsPointRecords.h"
#include "api/QsDxGuard.h"

namespace {

using QsPointRecords::PointOf;
using QsPointRecords::RecordSize;

// The single-precision pi widened, as the colour rule has it.
constexpr double s_dPi = 3.141592502593994;
// At 3 bytes a pixel the limit is 1431655765 pixels, a square of about 37837 by 37837.
constexpr uint64_t s_nMaxImageBytes = 0xFFFFFFFFull; // the image record's size is 32-bit

/** The working list: every record's X, Y, Z as doubles. */
int MakePointList(int nType, int nCount, const void* pPoints, std::vector<SQsDx3DPoint>& vec)
{
    // A record size of 0 marks a type that PointOf cannot read, so it is refused before any memory
    // is touched.
    if (RecordSize(nType) == 0) return QSDX_E_PC_POINT_TYPE;
    // Caught here so that a cloud too large to copy gets its own status. The count must not be
    // negative: as size_t it would become huge and resize would throw length_error, which this
    // does not catch. The callers check for that first.
    try {
        vec.resize(size_t(nCount));
    } catch (const std::bad_alloc&) {
        return QSDX_E_PC_NO_MEMORY;
    }
    const auto* pRecords = static_cast<const unsigned char*>(pPoints);
    for (size_t i = 0; i < vec.size(); ++i)
        vec[i] = PointOf(nType, pRecords, i);
    return 0;
}

// The X and Y extent of a cloud in the cloud's own units. Draw places pixels relative to its
// minimum, and FillInfo stores it for the way back. Z has no place here because the colour comes
// from the depth itself, not from its share of a range.
struct SRange
{
    double dXMin = 0.0, dXMax = 0.0, dYMin = 0.0, dYMax = 0.0;
};

int RangeOf(const std::vector<SQsDx3DPoint>& vec, SRange& range)
{
    if (vec.empty()) return QSDX_E_PC_NO_INPUT;
    // Started from the first point and not from 0, or a cloud between 10 and 20 would get a range
    // from 0 to 20. A later coordinate that is not a number fails both comparisons and changes
    // nothing.
    range.dXMin = range.dXMax = vec[0].x;
    range.dYMin = range.dYMax = vec[0].y;
    for (const SQsDx3DPoint& p : vec) {
        range.dXMin = p.x < range.dXMin ? p.x : range.dXMin;
        range.dXMax = p.x > range.dXMax ? p.x : range.dXMax;
        range.dYMin = p.y < range.dYMin ? p.y : range.dYMin;
        range.dYMax = p.y > range.dYMax ? p.y : range.dYMax;
    }
    return 0;
}

// Maps the sine of an angle in degrees from -1..1 to a byte: 0 gives 127 and -90 gives 0. At 90
// the shortened pi keeps the sine just under 1, so the result is cut to 253. Negative angles and
// angles above 360 need no reduction first.
unsigned char ColorByte(int nHue)
{
    return static_cast<unsigned char>(int((std::sin(double(nHue) * s_dPi / 180.0) + 1.0) * 127.0));
}

/** Pixel bytes 0, 1, 2 of a point at depth z. */
void ColorOf(double dZ, int nGradient, unsigned char arrColor[3])
{
    // Truncated toward zero; the remainder takes the sign of the dividend (a depth below 0 turns the hue back).
    const double dHue = std::trunc(double(nGradient) * dZ);
    // Converting a double outside the int range is undefined, so such values and those that are
    // not finite take hue 0. Otherwise the colours repeat every 360 steps: gradient 10 at depth 40
    // gives 400, hence hue 40.
    const int nHue = std::isfinite(dHue) && std::fabs(dHue) < 2147483647.0 ? int(dHue) % 360 : 0;
    // The three bytes follow the same wave 120 degrees apart, so they do not peak together. Depth
    // 0 gives 17, 236 and 127.
    arrColor[0] = ColorByte(nHue - 120);
    arrColor[1] = ColorByte(nHue + 120);
    arrColor[2] = ColorByte(nHue);
}

/** The pixel coordinate of a value: its integer part, negative ones as 0 (as an unsigned conversion gives). */
uint32_t PixelOf(double dValue)
{
    // Written as a negated comparison so that a value that is not a number also ends as 0.
    if (!(dValue > 0.0)) return 0;
    // Capped, since converting a larger double to 32 bits is undefined; 2.9 gives 2.
    return dValue >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(dValue);
}

// Expects a positive, finite dPixel and a margin no larger than either side, which both callers
// ensure; a larger one would wrap the subtractions in the bounds test. Points are drawn in list
// order, so where several share a pixel the last one sets its colour, whatever its depth.
int Draw(const std::vector<SQsDx3DPoint>& vec, uint32_t nWidth, uint32_t nHeight, int nGradient, uint32_t nMargin,
         const SRange& range, double dPixel, SQsDxImageData* pImage)
{
    QsLogUtils::PrintLog(QS_LOG_INFO, "_PCTo2DImg_ConvertPointCloudToImage: Enter");
    QsLogUtils::PrintLog(QS_LOG_INFO, "  nPointCnt: %d", int(vec.size()));
    QsLogUtils::PrintLog(QS_LOG_INFO, "  nImageWidth: %d", int(nWidth));
    QsLogUtils::PrintLog(QS_LOG_INFO, "  nImageHeight: %d", int(nHeight));
    QsLogUtils::PrintLog(QS_LOG_INFO, "  nColorGradient: %d", nGradient);
    QsLogUtils::PrintLog(QS_LOG_INFO, "  nEdgeMargin: %d", int(nMargin));
    QsLogUtils::PrintLog(QS_LOG_INFO, "  dXMin: %f dXMax: %f", range.dXMin, range.dXMax);
    QsLogUtils::PrintLog(QS_LOG_INFO, "  dYMin: %f dYMax: %f", range.dYMin, range.dYMax);
    QsLogUtils::PrintLog(QS_LOG_INFO, "  dPixelResolution: %f", dPixel);
    // Cannot wrap for the callers here: the fixed-size one passes sides below 2^31, whose product
    // times 3 still fits 64 bits, and the fixed-resolution one has tested the size already.
    const uint64_t nBytes = uint64_t(nWidth) * uint64_t(nHeight) * 3u;
    if (nBytes > s_nMaxImageBytes) return QSDX_E_PC_NO_MEMORY;
    // One byte is requested for an image without pixels, because calloc of 0 may return null and
    // would look like a lack of memory. The zeroed block is also the black background.
    auto* pData = static_cast<unsigned char*>(std::calloc(nBytes != 0 ? size_t(nBytes) : 1, 1));
    if (pData == nullptr) return QSDX_E_PC_NO_MEMORY;
    std::memset(pImage, 0, sizeof(*pImage));
    pImage->pData = pData;
    pImage->nSize = uint32_t(nBytes);
    pImage->nWidth = nWidth;
    pImage->nHeight = nHeight;
    pImage->nImageType = QSDX_IMAGE_RGB24;
    pImage->nBitsPerChannel = 8;
    pImage->nChannels = 3;
    for (const SQsDx3DPoint& p : vec) {
        // With a minimum of 10, a pixel size of 0.5 and a margin of 4, x = 12.5 lands in column 5
        // + 4 = 9. The sum is taken in 64 bits so that a capped coordinate plus the margin does
        // not wrap back into the image.
        const uint64_t nX = uint64_t(PixelOf((p.x - range.dXMin) / dPixel)) + nMargin;
        const uint64_t nY = uint64_t(PixelOf((p.y - range.dYMin) / dPixel)) + nMargin;
        // Beyond the far margin, and never at or past the image's last column or row (a margin of 0).
        if (nX > uint64_t(nWidth) - nMargin || nY > uint64_t(nHeight) - nMargin || nX >= nWidth || nY >= nHeight) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "  nx: %d nY: %d x: %f y: %f", int(nX), int(nY), p.x, p.y);
            continue;
        }
        // Rows follow each other without padding, nWidth * 3 bytes apart, and the lowest Y is in
        // the first rows.
        ColorOf(p.z, nGradient, pData + (nY * nWidth + nX) * 3u);
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "_PCTo2DImg_ConvertPointCloudToImage: Leave");
    return 0;
}

// Records what the reverse conversion needs: margin, minimum and pixel size to undo the placement,
// and the full range to recognise the cloud. Called only after a successful Draw, so a failure
// after the callers' memset leaves the record zeroed.
void FillInfo(SQsDxPCTo2DConvertInfo* pInfo, int nMargin, const SRange& range, double dPixel)
{
    if (pInfo == nullptr) return;
    std::memset(pInfo, 0, sizeof(*pInfo));
    pInfo->nEdgeMargin = nMargin;
    pInfo->dXMin = range.dXMin;
    pInfo->dXMax = range.dXMax;
    pInfo->dYMin = range.dYMin;
    pInfo->dYMax = range.dYMax;
    pInfo->dPixelResolution = dPixel;
    QsLogUtils::PrintLog(
        QS_LOG_INFO, "  pConvertInfo: nEdgeMargin: %d dXMin: %f dXMax: %f dYMin: %f dYMax: %f dPixelResolution: %f",
        pInfo->nEdgeMargin, pInfo->dXMin, pInfo->dXMax, pInfo->dYMin, pInfo->dYMax, pInfo->dPixelResolution);
}

/** The crossing test over the four edges, corner 3 to 0, 0 to 1, ... (Z is not used). */
bool IsInRect(double x, double y, const SQsDx3DRect& rect)
{
    bool bInside = false;
    for (int i = 0, j = 3; i < 4; j = i++) {
        const double xi = rect.corner[i].x, yi = rect.corner[i].y;
        const double xj = rect.corner[j].x, yj = rect.corner[j].y;
        // The first test holds only when the edge's ends lie on different sides of y, so yi and yj
        // differ and the division is never by 0. Each edge crossed to the right of the point flips
        // the result; an odd number means inside. The corners must follow the outline in order, or
        // the shape tested crosses itself.
        if ((y < yj) != (y < yi) && x < (xi - xj) * (y - yj) / (yi - yj) + xj) bInside = !bInside;
    }
    return bInside;
}

int DoPointCloudTo2DFixedSizeImage(int type, int count, const void* points, int width, int height, int gradient,
                                   int margin, SQsDxImageData* image, SQsDxPCTo2DConvertInfo* info)
{
    QsLogUtils::PrintLog(QS_LOG_INFO,
                         "QsDx_PointCloudTo2DFixedSizeImage: Enter: eDataType: %d nPointCnt: %d nImageWidth: %d "
                         "nImageHeight: %d nColorGradient: %d nEdgeMargin: %d",
                         type, count, width, height, gradient, margin);
    if (image == nullptr || points == nullptr || width <= 0 || height <= 0 || count < 0) return QSDX_E_PC_NO_INPUT;
    // For 100 by 100 the margin may be up to 24 by width and 25 by height, which leaves at least
    // half of each side for drawing and keeps the divisors below positive. A width under 4 is
    // refused even with margin 0.
    if (margin < 0 || !(unsigned(margin) < unsigned(width) / 4u && unsigned(margin) <= unsigned(height) / 4u)) {
        return QSDX_E_PC_MARGIN;
    }
    // The old contents are dropped without being freed, so an image from an earlier call has to be
    // released before its record is used again.
    std::memset(image, 0, sizeof(*image));
    if (info != nullptr) std::memset(info, 0, sizeof(*info));
    std::vector<SQsDx3DPoint> vec;
    int nStatus = MakePointList(type, count, points, vec);
    SRange range;
    if (nStatus == 0) nStatus = RangeOf(vec, range);
    if (nStatus != 0) return nStatus;
    const double dXPixel = (range.dXMax - range.dXMin) / double(width - 2 * margin);
    const double dYPixel = (range.dYMax - range.dYMin) / double(height - 2 * margin);
    QsLogUtils::PrintLog(QS_LOG_INFO, "  dXPixelResolution: %f dYPixelResolution: %f", dXPixel, dYPixel);
    // The coarser scale is used for both axes, so the whole cloud fits and keeps its proportions.
    // A 200 by 100 cloud on an 80 by 80 drawing area gives 2.5 and 1.25; with 2.5 it covers 80
    // columns and 40 rows.
    const double dPixel = dXPixel > dYPixel ? dXPixel : dYPixel;
    // A cloud of no extent (or of ranges that are not numbers) has no pixel size to draw with.
    if (!(dPixel > 0.0) || !std::isfinite(dPixel)) return QSDX_E_PC_PIXEL_SIZE;
    nStatus = Draw(vec, unsigned(width), unsigned(height), gradient, unsigned(margin), range, dPixel, image);
    if (nStatus == 0) FillInfo(info, margin, range, dPixel);
    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_PointCloudTo2DFixedSizeImage: Leave");
    return nStatus;
}

// Here the pixel size is given and the image size follows from the cloud's extent, the reverse of
// the fixed-size function.
int DoPointCloudTo2DFixedResolutionImage(int type, int count, const void* points, float pixel, int gradient, int margin,
                                         SQsDxImageData* image, SQsDxPCTo2DConvertInfo* info)
{
    QsLogUtils::PrintLog(QS_LOG_INFO,
                         "QsDx_PointCloudTo2DFixedResolutionImage: Enter: eDataType: %d nPointCnt: %d "
                         "fWHPixelResolution: %f nColorGradient: %d nEdgeMargin: %d",
                         type, count, double(pixel), gradient, margin);
    if (image == nullptr || points == nullptr || count < 0) return QSDX_E_PC_NO_INPUT;
    // The negated comparison also refuses a pixel size that is not a number.
    if (!(pixel >= 1e-7f) || !std::isfinite(pixel)) return QSDX_E_PC_PIXEL_SIZE;
    // No upper limit is needed for drawing, as the image grows around the margin. The reverse
    // conversion does want it below a quarter of each side: margin 10 around a 10 by 10 area gives
    // a width of 32, and 10 is not below 8.
    if (margin < 0) return QSDX_E_PC_MARGIN;
    std::memset(image, 0, sizeof(*image));
    if (info != nullptr) std::memset(info, 0, sizeof(*info));
    std::vector<SQsDx3DPoint> vec;
    int nStatus = MakePointList(type, count, points, vec);
    SRange range;
    if (nStatus == 0) nStatus = RangeOf(vec, range);
    if (nStatus != 0) return nStatus;
    const double dPixel = double(pixel);
    // Adding 0.5 before truncating rounds to the nearest whole pixel: an extent of 10.3 at 0.5 is
    // 20.6 pixels and becomes 21.
    const double dAreaWidth = std::trunc((range.dXMax - range.dXMin) / dPixel + 0.5);
    const double dAreaHeight = std::trunc((range.dYMax - range.dYMin) / dPixel + 0.5);
    // Sizes in 64 bits: a tiny pixel over a wide cloud is an image too large to make, not a wrapped one.
    const double dWidth = 2.0 * double(margin) + dAreaWidth + 3.0;
    // The 3 added to the width and the mask below round it up to a multiple of 4: margin 10 and
    // area 81 make 101, then 104. The height stays at its exact value.
    const double dHeight = 2.0 * double(margin) + dAreaHeight;
    if (!std::isfinite(dWidth) || !std::isfinite(dHeight) || dWidth * dHeight * 3.0 > double(s_nMaxImageBytes)) {
        return QSDX_E_PC_NO_MEMORY;
    }
    const uint64_t nWidth = uint64_t(dWidth) & ~uint64_t(3);
    const uint64_t nHeight = uint64_t(dHeight);
    QsLogUtils::PrintLog(QS_LOG_INFO, "nPCAreaWidth: %d nPCAreaHeight: %d", int(dAreaWidth), int(dAreaHeight));
    QsLogUtils::PrintLog(QS_LOG_INFO, "nImageWidth: %d nImageHeight: %d", int(nWidth), int(nHeight));
    nStatus = Draw(vec, uint32_t(nWidth), uint32_t(nHeight), gradient, unsigned(margin), range, dPixel, image);
    if (nStatus == 0) FillInfo(info, margin, range, dPixel);
    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_PointCloudTo2DFixedResolutionImage: Leave");
    return nStatus;
}

// Frees only the pixels; the record is the caller's own. Clearing it makes a second release free a
// null pointer, which does nothing.
int DoPointCloudTo2DImageRelease(SQsDxImageData* image)
{
    if (image == nullptr) return QSDX_E_PC_NO_INPUT;
    std::free(image->pData);
    std::memset(image, 0, sizeof(*image));
    return 0;
}

// Uses the image only for its dimensions and never reads its pixels; positions come from info and
// depths from the cloud. Method 0 returns the nearest cloud point itself, other methods the
// pixel's own X and Y with that point's Z.
int DoGet3DPointsFrom2DPseudoColorImagePoints(const SQsDxImageData* image, int type, int count, const void* points,
                                              const SQsDxPCTo2DConvertInfo* info, int method, int pixelCount,
                                              const SQsDx2DPoint* pixels, double search, SQsDx3DPoint* output)
{
    QsLogUtils::PrintLog(QS_LOG_INFO,
                         "QsDx_Get3DPointsFrom2DPseudoColorImagePoints: Enter: eDataType: %d nPointCntIn: %d "
                         "eConvertMethod: %d n2DPointCntIn: %d dSearchDis: %f",
                         type, count, method, pixelCount, search);
    if (image == nullptr || points == nullptr || pixels == nullptr || output == nullptr || info == nullptr ||
        count < 0 || pixelCount < 0) {
        return QSDX_E_PC_NO_INPUT;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "  pImage: width: %d, height: %d, channel: %d", int(image->nWidth),
                         int(image->nHeight), int(image->nChannels));
    QsLogUtils::PrintLog(QS_LOG_INFO,
                         "  pConvertInfo: nEdgeMargin: %d dXMin: %f dXMax: %f dYMin: %f dYMax: %f dPixelResolution: %f",
                         info->nEdgeMargin, info->dXMin, info->dXMax, info->dYMin, info->dYMax, info->dPixelResolution);
    const uint32_t nMargin = uint32_t(info->nEdgeMargin);
    if (info->nEdgeMargin < 0 || !(nMargin < image->nWidth / 4u && nMargin < image->nHeight / 4u)) {
        return QSDX_E_PC_MARGIN;
    }
    std::vector<SQsDx3DPoint> vec;
    // The whole cloud is copied and ranged on each call, so many pixels are cheaper in one call
    // than in one call each.
    int nStatus = MakePointList(type, count, points, vec);
    SRange range;
    if (nStatus == 0) nStatus = RangeOf(vec, range);
    if (nStatus != 0) return nStatus;
    // The cloud has to be the one the image was drawn from, which is judged by its range: each
    // limit must agree within 0.001. Values that are not numbers fail the comparisons and count as
    // a mismatch.
    if (!(std::fabs(range.dXMin - info->dXMin) < 0.001 && std::fabs(range.dXMax - info->dXMax) < 0.001 &&
          std::fabs(range.dYMin - info->dYMin) < 0.001 && std::fabs(range.dYMax - info->dYMax) < 0.001)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_Get3DPointsFrom2DPseudoColorImagePoints: XYMinMax is Not Match!");
        return QSDX_E_PC_INFO_MISMATCH;
    }
    // Stops at the first pixel that fails. Results written before it stay in output, and the
    // entries from it onward are not set.
    for (int i = 0; i < pixelCount && nStatus == 0; ++i) {
        const uint32_t u = uint32_t(pixels[i].x), v = uint32_t(pixels[i].y);
        // The lower bounds also protect the unsigned subtractions below, where a pixel inside the
        // margin would wrap to a huge offset.
        if (!(nMargin <= u && u <= image->nWidth - nMargin && nMargin <= v && v <= image->nHeight - nMargin)) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "  p2DPointListIn[%d] is not in In Valid Image Area: 2DPoint: {%d, %d}",
                                 i, int(u), int(v));
            nStatus = QSDX_E_PC_PIXEL_NO_POINT;
            break;
        }
        // Undoes the placement in Draw: column 9 with margin 4, pixel size 0.5 and minimum 10
        // gives 12.5. As Draw truncates, this is the low edge of the pixel, and points from 12.5
        // up to 13 all come back as 12.5.
        const double dX = info->dPixelResolution * double(u - nMargin) + info->dXMin;
        const double dY = info->dPixelResolution * double(v - nMargin) + info->dYMin;
        // With method 1 and a search distance of practically 0 no cloud point is looked up, so an
        // empty pixel succeeds too, with Z set to 0.
        if (method == 1 && std::fabs(search) < 1e-6) {
            output[i] = {dX, dY, 0.0};
            continue;
        }
        double dBest = 999999999.0;
        const SQsDx3DPoint* pBest = nullptr;
        for (const SQsDx3DPoint& p : vec) {
            const double dx = p.x - dX, dy = p.y - dY;
            // The search area is a square of half-width search, while the nearest point within it
            // is chosen by straight distance. Because the position is the pixel's low edge, a
            // distance of one pixel size reaches all points drawn into that pixel.
            if (std::fabs(dx) > search || std::fabs(dy) > search) continue;
            const double d = dx * dx + dy * dy;
            // Squared distances order the points just as well and save the root. The strict
            // comparison keeps the earliest of equally near points.
            if (d < dBest) {
                dBest = d;
                pBest = &p;
            }
        }
        if (pBest == nullptr) {
            QsLogUtils::PrintLog(
                QS_LOG_ERROR, "  p2DPointListIn[%d] did not find the Matched 3D Point in PointCloud: 2DPoint: {%d, %d}",
                i, int(u), int(v));
            nStatus = QSDX_E_PC_PIXEL_NO_POINT;
            break;
        }
        output[i] = method == 0 ? *pBest : SQsDx3DPoint{dX, dY, pBest->z};
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_Get3DPointsFrom2DPseudoColorImagePoints: Leave: %d", nStatus);
    return nStatus;
}

// Selects the cloud records inside a four-cornered area of the image. The corners are turned into
// X and Y, a bounding box picks candidates, and IsInRect decides. Both outputs are written only on
// success.
int DoGet3DPointListFrom2DPseudoColorImageRect(const SQsDxImageData* image, int type, int count, const void* points,
                                               const SQsDxPCTo2DConvertInfo* info, const SQsDx2DPoint* corners,
                                               unsigned int* selected, void** list)
{
    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_Get3DPointListFrom2DPseudoColorImageRect: Enter");
    if (corners == nullptr || selected == nullptr || list == nullptr) return QSDX_E_PC_NO_INPUT;
    SQsDx3DRect rect = {};
    // Method 1 with distance 0 lets corners lie on empty pixels. This call also checks the image,
    // count, record type and range, on which the code below relies.
    int nStatus =
        DoGet3DPointsFrom2DPseudoColorImagePoints(image, type, count, points, info, 1, 4, corners, 0.0, rect.corner);
    if (nStatus != 0) return nStatus;
    const SQsDx3DPoint* c = rect.corner;
    QsLogUtils::PrintLog(QS_LOG_INFO, "  s3DRect: {{%f, %f, %f}, {%f, %f, %f},{%f, %f, %f},{%f, %f, %f}}", c[0].x,
                         c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, c[3].x, c[3].y, c[3].z);
    double dXMin = c[0].x, dXMax = c[0].x, dYMin = c[0].y, dYMax = c[0].y;
    for (int i = 1; i < 4; ++i) {
        dXMin = c[i].x < dXMin ? c[i].x : dXMin;
        dXMax = c[i].x > dXMax ? c[i].x : dXMax;
        dYMin = c[i].y < dYMin ? c[i].y : dYMin;
        dYMax = c[i].y > dYMax ? c[i].y : dYMax;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "_QsDxUtils_Get3DPointListIn3DRect: dXMin: %f, dXMax: %f, dYMin: %f, dYMax: %f",
                         dXMin, dXMax, dYMin, dYMax);
    const size_t nRecord = RecordSize(type);
    const auto* pRecords = static_cast<const unsigned char*>(points);
    std::vector<size_t> vecInBox, vecIn;
    for (size_t i = 0; i < size_t(count); ++i) {
        const SQsDx3DPoint p = PointOf(type, pRecords, i);
        // A cheap first pass that spares most outside points the edge test. The comparisons are
        // strict, so points exactly on the box's border are left out.
        if (p.x > dXMin && p.x < dXMax && p.y > dYMin && p.y < dYMax) vecInBox.push_back(i);
    }
    for (size_t i : vecInBox) {
        const SQsDx3DPoint p = PointOf(type, pRecords, i);
        if (IsInRect(p.x, p.y, rect)) vecIn.push_back(i);
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "_QsDxUtils_Get3DPointListIn3DRect: nPointCnt1: %d, nPointCnt2: %d",
                         int(vecInBox.size()), int(vecIn.size()));
    // An empty selection is still a success: the caller gets a count of 0 and a one-byte block
    // that has to be released like any other.
    auto* pOut = static_cast<unsigned char*>(std::malloc(vecIn.empty() ? 1 : vecIn.size() * nRecord));
    if (pOut == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_QsDxUtils_Get3DPointListIn3DRect: new pPointList Failed");
        return QSDX_E_PC_NO_MEMORY;
    }
    // Whole records are copied in cloud order, so fields besides X, Y and Z survive and the result
    // has the same type as the input.
    for (size_t k = 0; k < vecIn.size(); ++k)
        std::memcpy(pOut + k * nRecord, pRecords + vecIn[k] * nRecord, nRecord);
    *list = pOut;
    *selected = unsigned(vecIn.size());
    nStatus = 0;
    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_Get3DPointListFrom2DPseudoColorImageRect: Leave: %d", nStatus);
    return nStatus;
}

int Do2DPseudoColorImage3DPointListRelease(unsigned int* selected, void** list)
{
    if (list == nullptr) return QSDX_E_PC_NO_INPUT;
    // Must stay paired with the malloc of the rectangle selection. Freeing null does nothing, so a
    // repeated release is harmless.
    std::free(*list);
    *list = nullptr;
    if (selected != nullptr) *selected = 0;
    return 0;
}

} // namespace

extern "C" {

// The caller provides the image record and gives its pixels back through
// QsDx_PointCloudTo2DImageRelease. The info record is optional, but the reverse functions require
// it.
QSDX_API int QsDx_PointCloudTo2DFixedSizeImage(int type, int count, const void* points, int width, int height,
                                               int gradient, int margin, SQsDxImageData* image,
                                               SQsDxPCTo2DConvertInfo* info)
{
    return QsDxGuard(__func__, [&]() {
        return DoPointCloudTo2DFixedSizeImage(type, count, points, width, height, gradient, margin, image, info);
    });
}

QSDX_API int QsDx_PointCloudTo2DFixedResolutionImage(int type, int count, const void* points, float pixel, int gradient,
                                                     int margin, SQsDxImageData* image, SQsDxPCTo2DConvertInfo* info)
{
    return QsDxGuard(__func__, [&]() {
        return DoPointCloudTo2DFixedResolutionImage(type, count, points, pixel, gradient, margin, image, info);
    });
}

QSDX_API int QsDx_PointCloudTo2DImageRelease(SQsDxImageData* image)
{
    return QsDxGuard(__func__, [&]() { return DoPointCloudTo2DImageRelease(image); });
}

// Both pixels and output must hold pixelCount entries, as output is filled index by index.
QSDX_API int QsDx_Get3DPointsFrom2DPseudoColorImagePoints(const SQsDxImageData* image, int type, int count,
                                                          const void* points, const SQsDxPCTo2DConvertInfo* info,
                                                          int method, int pixelCount, const SQsDx2DPoint* pixels,
                                                          double search, SQsDx3DPoint* output)
{
    return QsDxGuard(__func__, [&]() {
        return DoGet3DPointsFrom2DPseudoColorImagePoints(image, type, count, points, info, method, pixelCount, pixels,
                                                         search, output);
    });
}

// corners must point to four pixels in outline order. The list returned is freed with
// QsDx_2DPseudoColorImage3DPointListRelease.
QSDX_API int QsDx_Get3DPointListFrom2DPseudoColorImageRect(const SQsDxImageData* image, int type, int count,
                                                           const void* points, const SQsDxPCTo2DConvertInfo* info,
                                                           const SQsDx2DPoint* corners, unsigned int* selected,
                                                           void** list)
{
    return QsDxGuard(__func__, [&]() {
        return DoGet3DPointListFrom2DPseudoColorImageRect(image, type, count, points, info, corners, selected, list);
    });
}

QSDX_API int QsDx_2DPseudoColorImage3DPointListRelease(unsigned int* selected, void** list)
{
    return QsDxGuard(__func__, [&]() { return Do2DPseudoColorImage3DPointListRelease(selected, list); });
}

} // extern "C"
