/*
 * Finds one laser peak per image row in a left and a right image, turns each pair into a 3D point
 * and returns the points as a heap-allocated linked chain. Detect checks the images, clips both
 * search windows once and then works row by row; it uses the same row number in both images, so a
 * laser point has to lie on the same row in each. Callers reach Detect and Destroy through the
 * static entry that Load hands out, and a chain made by Detect goes back to Destroy.
 */
#include "capture/QsLaserScanPlugin.h"

#include <atomic>
#include <cmath>
#include <new>

namespace {

std::atomic<bool> s_bAvailable{true};

/** The rows and columns to search, clipped to the image. */
void ClipWindow(const int32_t (&arrROI)[4], const SQsLaserScanImage& image, int& nLeft, int& nRight, int& nTop,
                int& nBottom)
{
    // Right and bottom are exclusive. A window beyond the image comes out empty: columns 700 to
    // 800 on a 640-wide image become 700 to 640, which the column loop never enters.
    const bool bWhole = arrROI[0] == 0 && arrROI[1] == 0 && arrROI[2] == 0 && arrROI[3] == 0;
    nLeft = bWhole ? 0 : arrROI[0];
    nRight = bWhole ? image.nWidth : arrROI[1];
    nTop = bWhole ? 0 : arrROI[2];
    nBottom = bWhole ? image.nHeight : arrROI[3];
    if (nLeft < 0) nLeft = 0;
    if (nTop < 0) nTop = 0;
    if (nRight > image.nWidth) nRight = image.nWidth;
    if (nBottom > image.nHeight) nBottom = image.nHeight;
}

/** Sub-pixel column of the brightest run of a row (centroid of the pixels above the threshold around the peak). */
bool FindRowPeak(const SQsLaserScanImage& image, int nRow, int nLeft, int nRight, int nThreshold, double& dColumn,
                 double& dIntensity)
{
    const unsigned char* pRow = image.pData + static_cast<size_t>(nRow) * static_cast<size_t>(image.nPitch);
    int nPeak = -1;
    int nMax = -1;
    for (int x = nLeft; x < nRight; ++x) {
        // The strict comparison keeps the leftmost of equally bright pixels; nPeak stays -1 only
        // for an empty window.
        if (pRow[x] > nMax) {
            nMax = pRow[x];
            nPeak = x;
        }
    }
    if (nPeak < 0 || nMax < nThreshold) return false;
    double dSum = 0.0;
    double dWeighted = 0.0;
    // The run ends at the first pixel below the threshold, so a separate bright spot does not pull
    // the centroid. Values 60, 100, 40 in columns 11 to 13 at threshold 20 give (660 + 1200 + 520)
    // / 200 = 11.9.
    for (int x = nPeak; x >= nLeft && pRow[x] >= nThreshold; --x) {
        dSum += pRow[x];
        dWeighted += pRow[x] * static_cast<double>(x);
    }
    for (int x = nPeak + 1; x < nRight && pRow[x] >= nThreshold; ++x) {
        dSum += pRow[x];
        dWeighted += pRow[x] * static_cast<double>(x);
    }
    dColumn = dWeighted / dSum;
    dIntensity = nMax;
    return true;
}

bool ImageUsable(const SQsLaserScanImage& image)
{
    return image.pData != nullptr && image.nWidth > 0 && image.nHeight > 0 && image.nPitch >= image.nWidth;
}

qs3D_Object* Detect(const SQsLaserScanImage& left, const SQsLaserScanImage& right, const SQsLaserScanParam& param)
{
    if (!ImageUsable(left) || !ImageUsable(right)) return nullptr;
    int nL0 = 0, nL1 = 0, nT = 0, nB = 0;
    ClipWindow(param.arrLeftROI, left, nL0, nL1, nT, nB);
    int nR0 = 0, nR1 = 0, nRT = 0, nRB = 0;
    ClipWindow(param.arrRightROI, right, nR0, nR1, nRT, nRB);
    // The stricter of the two limits applies to the left image (20 with the defaults); the right
    // one uses nDetectThresSecond alone.
    const int nThreshold = param.nLaserThres > param.nDetectThresFirst ? param.nLaserThres : param.nDetectThresFirst;
    const int nStep = param.nPointInterval > 0 ? param.nPointInterval : 1;

    qs3D_Object* pObject = nullptr;
    qs3D_Point* pLast = nullptr;
    for (int y = nT; y < nB && y < right.nHeight; y += nStep) {
        double dLeftX = 0.0, dRightX = 0.0, dIntensity = 0.0, dUnused = 0.0;
        if (!FindRowPeak(left, y, nL0, nL1, nThreshold, dLeftX, dIntensity)) continue;
        if (y < nRT || y >= nRB) continue;
        if (!FindRowPeak(right, y, nR0, nR1, param.nDetectThresSecond, dRightX, dUnused)) continue;
        // [X Y Z W] = Q [x y d 1]
        const double* q = param.arrQ;
        const double d = dLeftX - dRightX;
        const double w = q[12] * dLeftX + q[13] * y + q[14] * d + q[15];
        // The coordinates are divided by w, so a row whose w is almost zero yields no point.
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
        // The object is made only with the first point, so a null result means no point. If memory
        // runs out later, the chain built so far is returned.
        if (pObject == nullptr) {
            pObject = new (std::nothrow) qs3D_Object{};
            if (pObject == nullptr) {
                delete pPoint;
                break;
            }
            pObject->pFirstPoint = pPoint;
        } else {
            pLast->pNext = pPoint;
        }
        pLast = pPoint;
    }
    return pObject;
}

void Destroy(qs3D_Object* pChain)
{
    while (pChain != nullptr) {
        // The links are read before the node that holds them is deleted.
        qs3D_Object* pNextObject = pChain->pNext;
        qs3D_Point* pPoint = pChain->pFirstPoint;
        while (pPoint != nullptr) {
            qs3D_Point* pNext = pPoint->pNext;
            delete pPoint;
            pPoint = pNext;
        }
        delete pChain;
        pChain = pNextObject;
    }
}

const SQsLaserScanPluginEntry s_entry = {&Detect, &Destroy};

} // namespace

namespace QsLaserScanPlugin {

const SQsLaserScanPluginEntry* Load(const void* pFactory)
{
    // The factory is only tested for null. Entries handed out earlier keep working after
    // SetAvailable(false).
    if (pFactory == nullptr || !s_bAvailable.load()) return nullptr;
    return &s_entry;
}

void SetAvailable(bool bAvailable)
{
    s_bAvailable.store(bAvailable);
}

} // namespace QsLaserScanPlugin
