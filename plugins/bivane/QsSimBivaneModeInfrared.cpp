// Infrared-mark mode (18) of the simulated binocular device: the mode argument
// ({1} or {2}), the mark diameter (command 103), images with discs, and the
// device's own mark detection: bright blobs in both images, paired along
// their row, at the depth their disparity gives through the Q matrix; blobs
// whose size is far from the set diameter are left out. A stand-in of the
// device's detector, not its algorithm.
#include "QsSimBivaneDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "QsSimBivaneMarkScene.h"
#include "detect/QsDetectInfraredMarkResult.h"

namespace {

constexpr int s_nDiameterCommand = 103;
// Lowest grey value that counts as bright: pixels are skipped when below it, so 128 itself belongs
// to a blob.
constexpr unsigned char s_byThreshold = 128;

/** A mark result of the simulated device: its marks, frame index, time stamp and images. */
class CQsSimBivaneMarkResult : public IQsDetectInfraredMarkResult
{
public:
    // Takes its own reference of each image, so the creator still has to release the ones it
    // holds.
    CQsSimBivaneMarkResult(std::vector<SQsCircleMarkPosInfo> vecMarks, int64_t nFrame, int64_t nTime, IQsSurface* pLeft,
                           IQsSurface* pRight)
        : m_vecMarks(std::move(vecMarks)), m_nFrame(nFrame), m_nTime(nTime), m_pLeft(pLeft), m_pRight(pRight)
    {
        QsSafeAddRef(m_pLeft);
        QsSafeAddRef(m_pRight);
    }
    int GetType() override { return 18; }
    // Each surface handed out carries a reference that the caller must release. Either argument
    // may be null, but the return value depends on the left image alone.
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        if (ppLeft != nullptr) {
            QsSafeAddRef(m_pLeft);
            *ppLeft = m_pLeft;
        }
        if (ppRight != nullptr) {
            QsSafeAddRef(m_pRight);
            *ppRight = m_pRight;
        }
        return m_pLeft != nullptr;
    }
    int64_t GetTimeStamp() override { return m_nTime; }
    int64_t GetFrameIndex() override { return m_nFrame; }
    void GetDesc(char* pszDesc) override { (void)pszDesc; }
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown** ppData) override
    {
        (void)ppData;
        return false;
    }
    // The pointer leads into the result's own vector, so it must not be used after the result is
    // released. Without marks it is null and the count 0.
    SQsCircleMarkPosInfo* GetMarkPos(int& nCount) override
    {
        nCount = static_cast<int>(m_vecMarks.size());
        return m_vecMarks.empty() ? nullptr : m_vecMarks.data();
    }
    int SaveFile(const char* pszPath) override
    {
        (void)pszPath;
        return -89997;
    }

private:
    ~CQsSimBivaneMarkResult() override
    {
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }
    std::vector<SQsCircleMarkPosInfo> m_vecMarks;
    int64_t m_nFrame;
    int64_t m_nTime;
    IQsSurface* m_pLeft;
    IQsSurface* m_pRight;
};

/** A bright blob: its centre and its diameter from its area. */
struct SQsBlob
{
    double dX;
    double dY;
    // Diameter of the circle with the same area, in pixels.
    double dDiameter;
};

/** The blobs above the threshold (4-connected) of a grey image. */
std::vector<SQsBlob> FindBlobs(const unsigned char* pPixels, int nWidth, int nHeight, size_t nPitch)
{
    std::vector<SQsBlob> vecBlobs;
    // One flag per pixel, packed by width, while the image rows are nPitch bytes apart; that is
    // why flags and pixels are indexed by different formulas.
    std::vector<unsigned char> vecSeen(size_t(nWidth) * size_t(nHeight), 0);
    std::vector<int> vecStack;
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const size_t n = size_t(y) * size_t(nWidth) + size_t(x);
            if (vecSeen[n] != 0 || pPixels[size_t(y) * nPitch + size_t(x)] < s_byThreshold) continue;
            double dSumX = 0.0, dSumY = 0.0;
            size_t nArea = 0;
            // An explicit stack replaces recursion, so a large blob cannot exhaust the call stack.
            vecStack.assign(1, int(n));
            vecSeen[n] = 1;
            while (!vecStack.empty()) {
                const int k = vecStack.back();
                vecStack.pop_back();
                const int px = k % nWidth;
                const int py = k / nWidth;
                dSumX += px;
                dSumY += py;
                ++nArea;
                const int arrNext[4][2] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
                for (const auto& next : arrNext) {
                    if (next[0] < 0 || next[1] < 0 || next[0] >= nWidth || next[1] >= nHeight) continue;
                    const size_t m = size_t(next[1]) * size_t(nWidth) + size_t(next[0]);
                    if (vecSeen[m] != 0 || pPixels[size_t(next[1]) * nPitch + size_t(next[0])] < s_byThreshold) continue;
                    // Marked when pushed, not when popped; otherwise a pixel reached from two
                    // neighbours would be stacked and summed twice.
                    vecSeen[m] = 1;
                    vecStack.push_back(int(m));
                }
            }
            // The starting pixel is always counted, so nArea is at least 1. An area of 314 pixels
            // gives a diameter of about 20.
            vecBlobs.push_back({dSumX / double(nArea), dSumY / double(nArea), 2.0 * std::sqrt(double(nArea) / M_PI)});
        }
    }
    return vecBlobs;
}

// A missing or unlockable surface gives an empty list, the same as an image without blobs.
std::vector<SQsBlob> BlobsOf(IQsSurface* pSurface)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface == nullptr || !pSurface->LockSurface(&pData, &nSize)) return {};
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    const size_t nPitch = desc.nPitch > 0 ? size_t(desc.nPitch) : size_t(desc.nWidth);
    std::vector<SQsBlob> vec;
    // Pixels are read as one byte each, and the scan runs only if the locked size covers every row
    // at full pitch.
    if (pData != nullptr && nPitch * size_t(desc.nHeight) <= nSize) vec = FindBlobs(pData, desc.nWidth, desc.nHeight, nPitch);
    pSurface->UnLockSurface();
    return vec;
}

} // namespace

// Accepts exactly four bytes holding 1 or 2; anything else returns -59998 and keeps the current
// mode.
int CQsSimBivaneDevice::_SwitchMarkMode(const void* pPayload, unsigned int nSize)
{
    int32_t nArg = 0;
    if (pPayload == nullptr || nSize != 4) return -59998;
    std::memcpy(&nArg, pPayload, 4);
    if (nArg != 1 && nArg != 2) return -59998;
    m_nMarkMode = nArg;
    return 0;
}

// Other codes and short payloads are ignored without a status. Zero or a negative diameter is
// stored too, and switches off the size test in _MakeMarkResult.
void CQsSimBivaneDevice::_OnMarkCommand(int nCode, const void* pPayload, unsigned int nSize)
{
    if (nCode != s_nDiameterCommand || pPayload == nullptr || nSize < 4) return;
    int32_t nDiameter = 0;
    std::memcpy(&nDiameter, pPayload, 4);
    m_nMarkDiameter = nDiameter;
}

bool CQsSimBivaneDevice::_MakeMarkImage(int nSide, IQsSurface** ppSurface)
{
    // The right image shows each disc 20 pixels further left: column 320 becomes 300. This shift
    // is the disparity that _MakeMarkResult measures again.
    const int nShift = nSide == 0 ? 0 : QsSimBivaneScene::c_nDisparityPx;
    return _PaintImage(ppSurface, [&](int y, unsigned char* pRow) {
        for (int i = 0; i < QsSimBivaneMarkScene::c_nDiscCount; ++i) {
            const QsSimBivaneMarkScene::SQsDisc disc = QsSimBivaneMarkScene::Disc(i, m_nWidth, m_nHeight);
            const int dy = y - disc.nRow;
            if (std::abs(dy) > disc.nRadius) continue;
            // The column range is clamped to the image, so a disc that crosses the edge is cut off
            // instead of being written outside the row.
            for (int x = std::max(0, disc.nColumn - nShift - disc.nRadius);
                 x <= std::min(m_nWidth - 1, disc.nColumn - nShift + disc.nRadius); ++x) {
                const int dx = x - (disc.nColumn - nShift);
                // Integer circle test: with radius 10 and dy = 6, dx reaches 8, since 64 + 36 =
                // 100.
                if (dx * dx + dy * dy <= disc.nRadius * disc.nRadius) pRow[x] = QsSimBivaneMarkScene::c_byDisc;
            }
        }
    });
}

// Paints the pair, finds the blobs in both images and turns each matched pair into a position. On
// success *ppResult holds a reference for the caller; if painting fails it is left untouched.
int CQsSimBivaneDevice::_MakeMarkResult(int64_t nFrame, int64_t nTime, IQsDetectResult** ppResult)
{
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    if (!_MakeMarkImage(0, &pLeft) || !_MakeMarkImage(1, &pRight)) {
        QsSafeRelease(&pLeft);
        return -79950;
    }
    double arrQ[16];
    QsSimBivaneScene::QMatrix(m_nWidth, m_nHeight, arrQ);
    const std::vector<SQsBlob> vecLeft = BlobsOf(pLeft);
    const std::vector<SQsBlob> vecRight = BlobsOf(pRight);
    std::vector<SQsCircleMarkPosInfo> vecMarks;
    for (const SQsBlob& left : vecLeft) {
        // A set diameter of 20 keeps blobs from 15 to 25 pixels. Only the left blob is measured
        // against it.
        if (m_nMarkDiameter > 0 && std::fabs(left.dDiameter - m_nMarkDiameter) > 0.25 * m_nMarkDiameter) continue;
        // Its partner: the blob of the right image on the same row, nearest to its left.
        const SQsBlob* pBest = nullptr;
        for (const SQsBlob& right : vecRight) {
            // The partner may not lie right of the left blob, which keeps the disparity from going
            // negative. Among the candidates the largest column wins, that is the smallest
            // disparity.
            if (std::fabs(right.dY - left.dY) > 1.0 || right.dX > left.dX) continue;
            if (pBest == nullptr || right.dX > pBest->dX) pBest = &right;
        }
        if (pBest == nullptr) continue;
        const double d = left.dX - pBest->dX;
        // With the scene's Q this is d / 100: a disparity of 20 gives 0.2, and so a depth of 1000
        // / 0.2 = 5000 mm.
        const double dW = arrQ[14] * d + arrQ[15];
        // Zero disparity has no finite depth, and the divisions below would fail.
        if (std::fabs(dW) < 1e-12) continue;
        SQsCircleMarkPosInfo mark = {};
        mark.nId = -1;
        // In an image 640 wide, column 420 gives (420 - 320) / 0.2 = 500 mm.
        mark.dX = (left.dX + arrQ[3]) / dW;
        mark.dY = (left.dY + arrQ[7]) / dW;
        mark.dZ = arrQ[11] / dW;
        vecMarks.push_back(mark);
    }
    // Fixes the order by position, top to bottom and then left to right, whatever order the scan
    // found the blobs in.
    std::sort(vecMarks.begin(), vecMarks.end(), [](const SQsCircleMarkPosInfo& a, const SQsCircleMarkPosInfo& b) {
        if (a.dY != b.dY) return a.dY < b.dY;
        if (a.dX != b.dX) return a.dX < b.dX;
        return a.dZ < b.dZ;
    });
    *ppResult = new (std::nothrow) CQsSimBivaneMarkResult(std::move(vecMarks), nFrame, nTime, pLeft, pRight);
    // The result took its own references when it was built, so these releases drop only the local
    // ones; if the allocation failed, no result holds the images.
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return *ppResult != nullptr ? 0 : -79950;
}
