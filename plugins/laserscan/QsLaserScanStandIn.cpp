// Stand-in of the software laser-scan plug-in (algorithm slot 7): finds the
// laser peak of every image row in the left and the right image and
// triangulates each row pair with the 4 x 4 reprojection matrix Q.
#include <cmath>
#include <cstring>
#include <new>

#include "QsLaserScanPluginAPI.h"

// Turns a stereo image pair of a laser line into a linked chain of 3D points, one for each sampled
// row where both images show a peak. The caller first gets a resource from
// qsInitializeSysReuseInfo and passes it to qsLaserScanAG5, which clips the search windows, finds
// a sub-pixel column per row and side, and reprojects the pair. The caller owns the returned chain
// and gives it back to qsDestroyQs3DObjList; the resource goes to qsDestroySysReuseInfo. No state
// is kept between calls.
#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

/** A tight grey view of a plug-in image (colour pixels read as the mean of their three bytes). */
struct SView
{
    // Borrowed, so the image must outlive the view.
    const SQsPlugInImage* pImage;
    int BytesPerPixel() const { return pImage->nType == QS_PLUGIN_IMAGE_COLOR ? 3 : 1; }
    // Does no bounds check; callers pass clipped coordinates. The colour mean is an integer
    // division, so bytes 10, 10 and 12 read as 10.
    int At(int x, int y) const
    {
        const int nBpp = BytesPerPixel();
        const unsigned char* p =
            pImage->pData + (static_cast<size_t>(y) * static_cast<size_t>(pImage->nWidth) + static_cast<size_t>(x)) *
                                static_cast<size_t>(nBpp);
        return nBpp == 1 ? p[0] : (p[0] + p[1] + p[2]) / 3;
    }
};

bool Usable(const SQsPlugInImage* pImage)
{
    return pImage != nullptr && pImage->pData != nullptr && pImage->nWidth > 0 && pImage->nHeight > 0 &&
           (pImage->nType == QS_PLUGIN_IMAGE_GRAY || pImage->nType == QS_PLUGIN_IMAGE_COLOR);
}

void ReadRect(const unsigned char* pParam, size_t nOffset, int32_t (&arr)[4])
{
    // Copies all 16 bytes, as arr is a reference to the array and not a pointer. memcpy also
    // spares the byte block any alignment requirement.
    std::memcpy(arr, pParam + nOffset, sizeof(arr));
}

/** The rows and columns to search, clipped to the image; all zero means the whole image. */
void ClipWindow(const int32_t (&arrROI)[4], const SQsPlugInImage& image, int& nLeft, int& nRight, int& nTop,
                int& nBottom)
{
    const bool bWhole = arrROI[0] == 0 && arrROI[1] == 0 && arrROI[2] == 0 && arrROI[3] == 0;
    nLeft = bWhole ? 0 : arrROI[0];
    nRight = bWhole ? image.nWidth : arrROI[1];
    nTop = bWhole ? 0 : arrROI[2];
    nBottom = bWhole ? image.nHeight : arrROI[3];
    // Only the outer edges are clamped. A window of columns 700 to 800 in an image 640 wide
    // becomes 700 to 640, which is empty, so the search loop does not run and no peak is found.
    if (nLeft < 0) nLeft = 0;
    if (nTop < 0) nTop = 0;
    if (nRight > image.nWidth) nRight = image.nWidth;
    if (nBottom > image.nHeight) nBottom = image.nHeight;
}

/** Sub-pixel column of the brightest run of a row (centroid of the pixels above the threshold around the peak). */
bool FindRowPeak(const SView& view, int nRow, int nLeft, int nRight, int nThreshold, double& dColumn,
                 double& dIntensity)
{
    // Starting at -1 lets even a black pixel become the peak, while an empty range leaves nPeak at
    // -1 and is refused below.
    int nPeak = -1;
    int nMax = -1;
    for (int x = nLeft; x < nRight; ++x) {
        const int v = view.At(x, nRow);
        if (v > nMax) {
            nMax = v;
            nPeak = x;
        }
    }
    if (nPeak < 0 || nMax < nThreshold) return false;
    double dSum = 0.0;
    double dWeighted = 0.0;
    // Walks outwards from the peak and stops at the first pixel under the threshold, so a separate
    // bright spot in the row does not pull the centroid. With threshold 50 and values 100, 200,
    // 200 at columns 10 to 12, the peak is 11 (the first maximum), the sums are 500 and 5600, and
    // the column is 11.2.
    for (int x = nPeak; x >= nLeft && view.At(x, nRow) >= nThreshold; --x) {
        dSum += view.At(x, nRow);
        dWeighted += view.At(x, nRow) * static_cast<double>(x);
    }
    for (int x = nPeak + 1; x < nRight && view.At(x, nRow) >= nThreshold; ++x) {
        dSum += view.At(x, nRow);
        dWeighted += view.At(x, nRow) * static_cast<double>(x);
    }
    dColumn = dWeighted / dSum;
    dIntensity = nMax;
    return true;
}

/** The system resource: a marker that the SDK created it before the first extraction. */
struct SSysReuseInfo
{
    unsigned int nMagic = 0x51534C53u;
};

} // namespace

QS_PLUGIN_EXPORT void qsDestroyQs3DObjList(qs3D_Object* pList)
{
    while (pList != nullptr) {
        // Both next pointers are read before their node is deleted. A null list does nothing.
        qs3D_Object* pNextObject = pList->pNext;
        qs3D_Point* pPoint = pList->pFirstPoint;
        while (pPoint != nullptr) {
            qs3D_Point* pNext = pPoint->pNext;
            delete pPoint;
            pPoint = pNext;
        }
        delete pList;
        pList = pNextObject;
    }
}

QS_PLUGIN_EXPORT qs3D_Object* qsLaserScanAG5(const SQsPlugInImage* pLeft, const SQsPlugInImage* pRight,
                                             const unsigned char* pParam, int nThresA, int nThresB, void* pResource,
                                             int* pnCount, int nMode, const double* pMatrix, int nPointInterval)
{
    // Set before the checks so that a refused call also reports 0 points.
    if (pnCount != nullptr) *pnCount = 0;
    // pResource must come from qsInitializeSysReuseInfo, because it is read as an SSysReuseInfo to
    // compare the marker.
    if (!Usable(pLeft) || !Usable(pRight) || pParam == nullptr || pMatrix == nullptr || pResource == nullptr ||
        static_cast<SSysReuseInfo*>(pResource)->nMagic != SSysReuseInfo().nMagic || nMode != QS_LASERSCAN_MODE) {
        return nullptr;
    }
    int32_t arrLeftROI[4];
    int32_t arrRightROI[4];
    ReadRect(pParam, QS_LASERSCAN_PARAM_LEFT_ROI, arrLeftROI);
    ReadRect(pParam, QS_LASERSCAN_PARAM_RIGHT_ROI, arrRightROI);
    const int nLaserThres = pParam[QS_LASERSCAN_PARAM_LASER_THRES];
    int nL0 = 0, nL1 = 0, nT = 0, nB = 0;
    ClipWindow(arrLeftROI, *pLeft, nL0, nL1, nT, nB);
    int nR0 = 0, nR1 = 0, nRT = 0, nRB = 0;
    ClipWindow(arrRightROI, *pRight, nR0, nR1, nRT, nRB);
    // The larger value wins for the left image: a parameter byte of 40 with nThresA 30 gives 40.
    const int nThreshold = nLaserThres > nThresA ? nLaserThres : nThresA;
    const int nStep = nPointInterval > 0 ? nPointInterval : 1;
    const SView left{pLeft};
    const SView right{pRight};

    qs3D_Object* pObject = nullptr;
    qs3D_Point* pLast = nullptr;
    int nCount = 0;
    // Rows are counted from the top of the left window; from 10 to 20 with interval 4, rows 10, 14
    // and 18 are sampled. The same y is read in both images, so the pair must be row-aligned.
    for (int y = nT; y < nB && y < pRight->nHeight; y += nStep) {
        double dLeftX = 0.0, dRightX = 0.0, dIntensity = 0.0, dUnused = 0.0;
        if (!FindRowPeak(left, y, nL0, nL1, nThreshold, dLeftX, dIntensity)) continue;
        if (y < nRT || y >= nRB) continue;
        if (!FindRowPeak(right, y, nR0, nR1, nThresB, dRightX, dUnused)) continue;
        // [X Y Z W] = Q [x y d 1]
        const double* q = pMatrix;
        // Disparity: the column shift between both peaks, which carries the depth.
        const double d = dLeftX - dRightX;
        const double w = q[12] * dLeftX + q[13] * y + q[14] * d + q[15];
        // A w near zero puts the point at infinity, so the row is dropped before the divisions by
        // w.
        if (std::fabs(w) < 1e-12) continue;
        qs3D_Point* pPoint = new (std::nothrow) qs3D_Point{};
        if (pPoint == nullptr) break;
        pPoint->dLeftX = dLeftX;
        pPoint->dLeftY = y;
        pPoint->dRightX = dRightX;
        pPoint->dRightY = y;
        pPoint->dX = (q[0] * dLeftX + q[1] * y + q[2] * d + q[3]) / w;
        pPoint->dY = (q[4] * dLeftX + q[5] * y + q[6] * d + q[7]) / w;
        pPoint->dZ = (q[8] * dLeftX + q[9] * y + q[10] * d + q[11]) / w;
        pPoint->dIntensity = dIntensity;
        // The object is made with the first point, so a pair without any match returns null. Both
        // node types are zero-initialised, which ends the chains with null pointers and leaves the
        // object's own position fields at 0.
        if (pObject == nullptr) {
            pObject = new (std::nothrow) qs3D_Object{};
            if (pObject == nullptr) {
                delete pPoint;
                // Running out of memory ends the scan; points already linked are still returned
                // and counted.
                break;
            }
            pObject->pFirstPoint = pPoint;
        } else {
            pLast->pNext = pPoint;
        }
        pLast = pPoint;
        ++nCount;
    }
    if (pnCount != nullptr) *pnCount = nCount;
    return pObject;
}

QS_PLUGIN_EXPORT void qsGetSdkVer(uint32_t* pMajor, uint32_t* pMinor, uint32_t* pPatch, int64_t* pBuild)
{
    if (pMajor != nullptr) *pMajor = 1;
    if (pMinor != nullptr) *pMinor = 0;
    if (pPatch != nullptr) *pPatch = 0;
    if (pBuild != nullptr) *pBuild = 5;
}

QS_PLUGIN_EXPORT void* qsInitializeSysReuseInfo(void* pReserved, int* pnStatus)
{
    (void)pReserved;
    SSysReuseInfo* pInfo = new (std::nothrow) SSysReuseInfo;
    if (pnStatus != nullptr) *pnStatus = pInfo != nullptr ? 0 : -1;
    return pInfo;
}

QS_PLUGIN_EXPORT void qsDestroySysReuseInfo(void* pResource)
{
    delete static_cast<SSysReuseInfo*>(pResource);
}
