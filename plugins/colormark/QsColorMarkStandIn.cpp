// Stand-in of the colour-mark plug-in (algorithm slot 1): finds the patches
// of the hue range inside the search boxes of the left and the right image,
// pairs each left patch with a right patch on the same rows, and
// triangulates the pair's centres with the 4 x 4 reprojection matrix Q.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "QsColorMarkPluginAPI.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr double c_dPi = 3.14159265358979323846;
/** A pixel belongs to a mark when it is this saturated and this bright (of 255). */
constexpr int c_nMinChroma = 60;
/** Patches smaller than this many pixels are noise. */
constexpr int c_nMinPixels = 4;
/** Rows by which the centres of a left and a right patch may differ and still be one mark. */
constexpr double c_dRowTolerance = 3.0;

struct SSysReuseInfo
{
    unsigned int nMagic = 0x51534D4Bu;
};

bool Usable(const _QsImage* p)
{
    return p != nullptr && p->nChannels == 3 && p->pData != nullptr && p->nWidth > 0 && p->nHeight > 0;
}

/** The hue of an RGB pixel in degrees (0 to 360), or false when it is too grey to have one. */
bool PixelHue(const unsigned char* p, double& dHue)
{
    const int r = p[0], g = p[1], b = p[2];
    const int nMax = std::max(r, std::max(g, b));
    const int nMin = std::min(r, std::min(g, b));
    const int c = nMax - nMin;
    if (c < c_nMinChroma) return false;
    double h = 0.0;
    if (nMax == r) {
        h = 60.0 * static_cast<double>(g - b) / c;
    } else if (nMax == g) {
        h = 60.0 * (2.0 + static_cast<double>(b - r) / c);
    } else {
        h = 60.0 * (4.0 + static_cast<double>(r - g) / c);
    }
    dHue = h < 0.0 ? h + 360.0 : h;
    return true;
}

bool InRange(double dHue, double dMin, double dMax)
{
    return dMin <= dMax ? dHue >= dMin && dHue <= dMax : dHue >= dMin || dHue <= dMax;
}

/** One patch: its box (inclusive), centre and the sums of its hues on the circle. */
struct SPatch
{
    qsRoi box;
    double dX = 0.0;
    double dY = 0.0;
    double dCos = 0.0;
    double dSin = 0.0;
    int nPixels = 0;
    bool bPaired = false;
};

/**
 * The patches of the hue range whose seed lies inside a box (clipped to the
 * image); a patch grows over the whole image, each pixel counted once.
 */
std::vector<SPatch> FindPatches(const _QsImage& image, const qsRoiArray& boxes, double dMin, double dMax)
{
    const int w = image.nWidth;
    const int h = image.nHeight;
    std::vector<unsigned char> vecSeen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<SPatch> vecPatches;
    std::vector<size_t> vecStack;
    auto Pixel = [&](int x, int y) { return image.pData + (static_cast<size_t>(y) * w + x) * 3; };
    const int nBoxes = boxes.pRois != nullptr ? boxes.nCount : 0;
    for (int b = 0; b < nBoxes; ++b) {
        const qsRoi& r = boxes.pRois[b];
        const int x0 = std::max(r.nLeft, 0), x1 = std::min(r.nRight, w - 1);
        const int y0 = std::max(r.nTop, 0), y1 = std::min(r.nBottom, h - 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double dHue = 0.0;
                const size_t i = static_cast<size_t>(y) * w + x;
                if (vecSeen[i] != 0 || !PixelHue(Pixel(x, y), dHue) || !InRange(dHue, dMin, dMax)) continue;
                // Four-neighbour flood fill from this seed.
                SPatch patch;
                patch.box = {x, x, y, y};
                double dSumX = 0.0, dSumY = 0.0;
                vecSeen[i] = 1;
                vecStack.assign(1, i);
                while (!vecStack.empty()) {
                    const size_t n = vecStack.back();
                    vecStack.pop_back();
                    const int px = static_cast<int>(n % static_cast<size_t>(w));
                    const int py = static_cast<int>(n / static_cast<size_t>(w));
                    double dPixelHue = 0.0;
                    PixelHue(Pixel(px, py), dPixelHue);
                    patch.dCos += std::cos(dPixelHue * c_dPi / 180.0);
                    patch.dSin += std::sin(dPixelHue * c_dPi / 180.0);
                    dSumX += px;
                    dSumY += py;
                    ++patch.nPixels;
                    patch.box.nLeft = std::min(patch.box.nLeft, px);
                    patch.box.nRight = std::max(patch.box.nRight, px);
                    patch.box.nTop = std::min(patch.box.nTop, py);
                    patch.box.nBottom = std::max(patch.box.nBottom, py);
                    const int arrNext[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
                    for (const auto& q : arrNext) {
                        // The patch grows over the whole image from its seed in the box: a box
                        // that cuts a mark still yields the whole mark.
                        if (q[0] < 0 || q[0] >= w || q[1] < 0 || q[1] >= h) continue;
                        const size_t j = static_cast<size_t>(q[1]) * w + q[0];
                        double dNext = 0.0;
                        if (vecSeen[j] != 0 || !PixelHue(Pixel(q[0], q[1]), dNext) || !InRange(dNext, dMin, dMax)) {
                            continue;
                        }
                        vecSeen[j] = 1;
                        vecStack.push_back(j);
                    }
                }
                if (patch.nPixels < c_nMinPixels) continue;
                patch.dX = dSumX / patch.nPixels;
                patch.dY = dSumY / patch.nPixels;
                vecPatches.push_back(patch);
            }
        }
    }
    // Left to right, then top to bottom: the order of the marks in the list.
    std::sort(vecPatches.begin(), vecPatches.end(), [](const SPatch& a, const SPatch& b) {
        return a.dX != b.dX ? a.dX < b.dX : a.dY < b.dY;
    });
    return vecPatches;
}

void FreeList(qs3D_Object* pList)
{
    while (pList != nullptr) {
        qs3D_Object* pNext = pList->pNext;
        delete pList;
        pList = pNext;
    }
}

} // namespace

QS_PLUGIN_EXPORT void qsDx_freeQs3DObjectList(qs3D_Object* pList)
{
    FreeList(pList);
}

QS_PLUGIN_EXPORT qs3D_Object* qsDx_extractColorMark(_QsImage* pLeft, _QsImage* pRight, qsRoiArray leftBoxes,
                                                    qsRoiArray rightBoxes, SQsColorMarkParamHolder* pParam,
                                                    const double* pMatrix, void* pResource, int* pnError,
                                                    double* pdHue, bool bReserved, int nMarkCount)
{
    (void)bReserved;
    (void)nMarkCount;
    if (pdHue != nullptr) *pdHue = -1.0;
    if (pnError == nullptr) return nullptr;
    *pnError = 0;
    if (!Usable(pLeft) || !Usable(pRight) || pParam == nullptr || pParam->nTag != QS_COLORMARK_PARAM_TAG ||
        pParam->pPara == nullptr || pMatrix == nullptr || pResource == nullptr ||
        static_cast<SSysReuseInfo*>(pResource)->nMagic != SSysReuseInfo().nMagic) {
        *pnError = 1;
        return nullptr;
    }
    const double dMin = pParam->pPara->dHueMin;
    const double dMax = pParam->pPara->dHueMax;
    std::vector<SPatch> vecLeft = FindPatches(*pLeft, leftBoxes, dMin, dMax);
    std::vector<SPatch> vecRight = FindPatches(*pRight, rightBoxes, dMin, dMax);

    qs3D_Object* pHead = nullptr;
    qs3D_Object* pTail = nullptr;
    int nId = 0;
    double dCos = 0.0, dSin = 0.0;
    const double* q = pMatrix;
    for (const SPatch& l : vecLeft) {
        // The right patch on the same rows with the smallest row difference, then the smallest disparity.
        SPatch* pBest = nullptr;
        for (SPatch& r : vecRight) {
            if (r.bPaired || std::fabs(r.dY - l.dY) > c_dRowTolerance || r.dX > l.dX) continue;
            if (pBest == nullptr || std::fabs(r.dY - l.dY) < std::fabs(pBest->dY - l.dY) ||
                (std::fabs(r.dY - l.dY) == std::fabs(pBest->dY - l.dY) && r.dX > pBest->dX)) {
                pBest = &r;
            }
        }
        if (pBest == nullptr) continue;
        // [X Y Z W] = Q [x y d 1]
        const double d = l.dX - pBest->dX;
        const double w = q[12] * l.dX + q[13] * l.dY + q[14] * d + q[15];
        if (std::fabs(w) < 1e-12) continue;
        auto* pMark = new (std::nothrow) qs3D_Object{};
        if (pMark == nullptr) {
            FreeList(pHead);
            *pnError = 2;
            return nullptr;
        }
        pBest->bPaired = true;
        pMark->nId = nId++;
        pMark->leftBox = l.box;
        pMark->rightBox = pBest->box;
        pMark->dLeftX = l.dX;
        pMark->dLeftY = l.dY;
        pMark->dRightX = pBest->dX;
        pMark->dRightY = pBest->dY;
        pMark->dX = (q[0] * l.dX + q[1] * l.dY + q[2] * d + q[3]) / w;
        pMark->dY = (q[4] * l.dX + q[5] * l.dY + q[6] * d + q[7]) / w;
        pMark->dZ = (q[8] * l.dX + q[9] * l.dY + q[10] * d + q[11]) / w;
        dCos += l.dCos + pBest->dCos;
        dSin += l.dSin + pBest->dSin;
        (pTail == nullptr ? pHead : pTail->pNext) = pMark;
        pTail = pMark;
    }
    if (pHead != nullptr && pdHue != nullptr) {
        const double dMean = std::atan2(dSin, dCos) * 180.0 / c_dPi;
        *pdHue = dMean < 0.0 ? dMean + 360.0 : dMean;
    }
    return pHead;
}

QS_PLUGIN_EXPORT void* qsInitializeSysReuseInfo(void* pReserved, int* pnError, void* pReserved2)
{
    (void)pReserved;
    (void)pReserved2;
    auto* pInfo = new (std::nothrow) SSysReuseInfo;
    if (pnError != nullptr) *pnError = pInfo != nullptr ? 0 : 1;
    return pInfo;
}

QS_PLUGIN_EXPORT void qsDestroySysReuseInfo(void* pResource)
{
    delete static_cast<SSysReuseInfo*>(pResource);
}

QS_PLUGIN_EXPORT int qsGetMemPoolSize()
{
    return static_cast<int>(sizeof(SSysReuseInfo));
}

QS_PLUGIN_EXPORT SQsColorMarkSdkVer qsGetSdkVer()
{
    return SQsColorMarkSdkVer{1, 0, 0, 1};
}
