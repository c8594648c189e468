// The image and point-cloud mapping tools: the lines' records end to end,
// coloured from the image, and the image whole or cut to the points.
#include "QsPointCloudMapTools.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "api/QsDxSnapshotBuffers.h"

namespace {

constexpr int QS_MAP_INVALID = -59998;
constexpr int QS_MAP_NO_RESULT = -79989;
constexpr int QS_MAP_NO_MEMORY = -79950;
constexpr int QS_MAP_IMAGE_SIZE = -79926;
constexpr int QS_MAP_POINT_TYPE = -79957;

/** Byte offset of the colour word in a record of the type; 0 for types without one. */
size_t ColorWordAt(int nType)
{
    if (nType == QS_RESULT_POINT_XYZRGBA) return offsetof(SQsDxPointXYZRGBA, nColor);
    if (nType == QS_RESULT_POINT_RGBA_D) return offsetof(SQsDxPointRGBA_D, nColor);
    return 0;
}

/** The work both tools share; they differ only in how the image is given. */
template <class TInterface> class CQsImageAndPointCloudMapTool : public TInterface
{
public:
    CQsImageAndPointCloudMapTool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool)
        : m_pMemPool(pMemPool), m_pSurfacePool(pSurfacePool)
    {
        m_pMemPool->AddRef();
        m_pSurfacePool->AddRef();
    }
    ~CQsImageAndPointCloudMapTool() override
    {
        if (m_pBlock != nullptr) m_pBlock->Release();
        m_pMemPool->Release();
        m_pSurfacePool->Release();
    }

    int SetLaserLineData(int nLineCount, const SQsLaserLineData* pLines) override
    {
        if (nLineCount < 0 || (nLineCount > 0 && pLines == nullptr)) return QS_MAP_INVALID;
        m_nLines = unsigned(nLineCount);
        m_pLines = pLines;
        return 0;
    }

    int Process() override
    {
        if (m_vecPixels.empty()) return QS_MAP_INVALID;
        if (m_pBlock != nullptr) m_pBlock->Release();
        m_pBlock = nullptr;
        void* pJoined = nullptr;
        unsigned int nCount = 0;
        const int nJoin = QsDxSnapshot::JoinLines(m_nType, m_nLines, m_pLines, &nCount, &pJoined);
        if (nJoin != 0) return nJoin;
        _Colour(static_cast<unsigned char*>(pJoined));
        // The records go into a block of the pool, the form results are handed out in.
        const uint64_t nBytes = uint64_t(nCount) * QsDxSnapshot::RecordSize(m_nType);
        IQsMemBlock::SQsLockMemory lock;
        if (nBytes > 0xFFFFFFFFull || !m_pMemPool->QueryBlock(unsigned(nBytes), &m_pBlock) || m_pBlock == nullptr ||
            !m_pBlock->LockMemory(lock) || lock.nSize < nBytes) {
            std::free(pJoined);
            if (m_pBlock != nullptr) m_pBlock->Release();
            m_pBlock = nullptr;
            return QS_MAP_NO_MEMORY;
        }
        if (nBytes != 0) std::memcpy(lock.pData, pJoined, size_t(nBytes));
        m_pBlock->UnLockMemory();
        std::free(pJoined);
        // The rectangle of the side's pixels: the right pixel lies 8 bytes after the left one in
        // every 2D record (after the index for type 0), so the lines are read 8 bytes further on.
        std::vector<SQsLaserLineData> vecLines(m_pLines, m_pLines + m_nLines);
        if (m_bySide == 1) {
            for (SQsLaserLineData& line : vecLines)
                if (line.p2DPoints != nullptr)
                    line.p2DPoints = static_cast<unsigned char*>(line.p2DPoints) + sizeof(SQsDx2DPoint);
        }
        QsDxSnapshot::RectOfLeftPixels(m_nType, m_nLines, vecLines.data(), m_rect);
        return 0;
    }

    int GetResult(unsigned char byOption, IQsSurface** ppImage, IQsMemBlock** ppPoints) override
    {
        if (ppImage == nullptr || ppPoints == nullptr) return QS_MAP_INVALID;
        *ppImage = nullptr;
        *ppPoints = nullptr;
        if (m_pBlock == nullptr) return QS_MAP_NO_RESULT;
        SQsDxImageData whole = {};
        whole.pData = m_vecPixels.data();
        whole.nSize = uint32_t(m_vecPixels.size());
        whole.nWidth = uint32_t(m_desc.nWidth);
        whole.nHeight = uint32_t(m_desc.nHeight);
        whole.nChannels = uint8_t(m_nBytesPerPixel);
        SQsDxImageData* pClip = nullptr;
        const SQsDxImageData* pOut = &whole;
        if (byOption == 1) {
            // A rectangle that misses the image gives no image, not a failure.
            if (QsDxSnapshot::ClipImage(&whole, m_rect, &pClip) != 0) pClip = nullptr;
            pOut = pClip;
        }
        int nResult = 0;
        if (pOut != nullptr) {
            SQsSurfaceDesc desc;
            desc.nWidth = int(pOut->nWidth);
            desc.nHeight = int(pOut->nHeight);
            desc.nX = int(pOut->nX);
            desc.nY = int(pOut->nY);
            desc.nFormat = m_desc.nFormat;
            IQsSurface* pSurface = nullptr;
            unsigned char* pData = nullptr;
            uint32_t nSize = 0;
            if (!m_pSurfacePool->QuerySurface(desc, &pSurface) || !pSurface->LockSurface(&pData, &nSize)) {
                if (pSurface != nullptr) pSurface->Release();
                nResult = QS_MAP_NO_MEMORY;
            } else {
                std::memcpy(pData, pOut->pData, std::min<size_t>(nSize, pOut->nSize));
                pSurface->UnLockSurface();
                *ppImage = pSurface;
            }
        }
        QsDxSnapshot::FreeImage(pClip);
        if (nResult != 0) return nResult;
        m_pBlock->AddRef();
        *ppPoints = m_pBlock;
        return 0;
    }

protected:
    int _SetImage(int nPointType, unsigned char bySide, IQsSurface* pImage)
    {
        if (pImage == nullptr) return QS_MAP_INVALID;
        if (QsDxSnapshot::RecordSize(nPointType) == 0) return QS_MAP_POINT_TYPE;
        const SQsSurfaceDesc& desc = pImage->GetDesc();
        const int nBpp = QsSurfaceBytesPerPixel(desc.nFormat);
        const uint64_t nRow = uint64_t(desc.nWidth > 0 ? desc.nWidth : 0) * uint64_t(nBpp);
        const uint64_t nPitch = desc.nPitch > 0 ? uint64_t(desc.nPitch) : nRow;
        const uint64_t nHeight = uint64_t(desc.nHeight > 0 ? desc.nHeight : 0);
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        if (nRow == 0 || nHeight == 0 || nPitch < nRow || !pImage->LockSurface(&pData, &nSize)) {
            return QS_MAP_IMAGE_SIZE;
        }
        if (pData == nullptr || nPitch * (nHeight - 1) + nRow > nSize) {
            pImage->UnLockSurface();
            return QS_MAP_IMAGE_SIZE;
        }
        // Kept with rows of the image's own width: the clip and the colours read them so.
        m_vecPixels.resize(size_t(nRow * nHeight));
        for (uint64_t y = 0; y < nHeight; ++y)
            std::memcpy(m_vecPixels.data() + y * nRow, pData + y * nPitch, size_t(nRow));
        pImage->UnLockSurface();
        m_desc = desc;
        m_nBytesPerPixel = nBpp;
        m_nType = nPointType;
        m_bySide = bySide;
        if (m_pBlock != nullptr) m_pBlock->Release();
        m_pBlock = nullptr;
        return 0;
    }

private:
    /** The colour words of the joined records from the pixel under each point's pixel of the side. */
    void _Colour(unsigned char* pRecords)
    {
        const size_t nColorAt = ColorWordAt(m_nType);
        if (nColorAt == 0) return;
        const size_t nRecord = QsDxSnapshot::RecordSize(m_nType);
        size_t nAt = 0;
        // Records are joined as JoinLines joins them: lines without points or records add none.
        for (unsigned int i = 0; i < m_nLines; ++i) {
            const SQsLaserLineData& line = m_pLines[i];
            if (line.nPointCount <= 0 || line.p3DPoints == nullptr) continue;
            const auto* p2D = static_cast<const SQsDx2DLRPoint*>(line.p2DPoints);
            for (int32_t k = 0; p2D != nullptr && k < line.nPointCount; ++k) {
                const SQsDx2DPoint& pixel = m_bySide == 1 ? p2D[k].right : p2D[k].left;
                if (pixel.x < 0 || pixel.y < 0 || pixel.x >= m_desc.nWidth || pixel.y >= m_desc.nHeight) continue;
                const unsigned char* p =
                    m_vecPixels.data() + (size_t(pixel.y) * size_t(m_desc.nWidth) + size_t(pixel.x)) * size_t(m_nBytesPerPixel);
                // Grey: one byte (the high byte of a 16-bit pixel) in all three places.
                const uint32_t b0 = m_nBytesPerPixel == 2 ? p[1] : p[0];
                const uint32_t b1 = m_nBytesPerPixel >= 3 ? p[1] : b0;
                const uint32_t b2 = m_nBytesPerPixel >= 3 ? p[2] : b0;
                const uint32_t nColor = (b0 << 16) | (b1 << 8) | b2;
                std::memcpy(pRecords + (nAt + size_t(k)) * nRecord + nColorAt, &nColor, sizeof(nColor));
            }
            nAt += size_t(line.nPointCount);
        }
    }

    IQsRandomMemBlockPool* m_pMemPool;
    IQsSurfacePool* m_pSurfacePool;
    std::vector<unsigned char> m_vecPixels; ///< the image, rows of width x bytes per pixel
    SQsSurfaceDesc m_desc;
    int m_nBytesPerPixel = 1;
    int m_nType = -1;
    unsigned char m_bySide = 0;
    unsigned int m_nLines = 0;
    const SQsLaserLineData* m_pLines = nullptr;
    IQsMemBlock* m_pBlock = nullptr; ///< the mapped records, once processed
    QsDxSnapshot::SQsPixelRect m_rect;
};

class CQsRGBImageAndPointCloudMapTool final : public CQsImageAndPointCloudMapTool<IQsRGBImageAndPointCloudMapTool>
{
public:
    using CQsImageAndPointCloudMapTool::CQsImageAndPointCloudMapTool;
    int SetRGBImage(int nPointType, IQsSurface* pImage) override { return _SetImage(nPointType, 0, pImage); }
};

class CQsLRImageAndPointCloudMapTool final : public CQsImageAndPointCloudMapTool<IQsLRImageAndPointCloudMapTool>
{
public:
    using CQsImageAndPointCloudMapTool::CQsImageAndPointCloudMapTool;
    int SetLRImage(int nPointType, unsigned char bySide, IQsSurface* pImage) override
    {
        if (bySide > 1) return QS_MAP_INVALID;
        return _SetImage(nPointType, bySide, pImage);
    }
};

template <class TTool, class TInterface>
bool CreateTool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool, TInterface** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    if (pMemPool == nullptr || pSurfacePool == nullptr) return false;
    *ppTool = new (std::nothrow) TTool(pMemPool, pSurfacePool);
    return *ppTool != nullptr;
}

} // namespace

bool QsCreateRGBImageAndPointCloudMapTool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool,
                                          IQsRGBImageAndPointCloudMapTool** ppTool)
{
    return CreateTool<CQsRGBImageAndPointCloudMapTool>(pMemPool, pSurfacePool, ppTool);
}

bool QsCreateLRImageAndPointCloudMapTool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool,
                                         IQsLRImageAndPointCloudMapTool** ppTool)
{
    return CreateTool<CQsLRImageAndPointCloudMapTool>(pMemPool, pSurfacePool, ppTool);
}
