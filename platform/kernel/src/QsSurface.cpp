// Surfaces, surface pools and collections of the stand-in kernel.
#include "QsSurface.h"
#include "QsCallLog.h"

#include <mutex>
#include <new>
#include <vector>

int QsSurfaceBytesPerPixel(int nFormat)
{
    switch (nFormat) {
    case QS_SURFACE_RGB24:
    case QS_SURFACE_BGR24: return 3;
    case QS_SURFACE_RGBA32: return 4;
    case QS_SURFACE_GRAY16: return 2;
    default: return 1;
    }
}

namespace {

uint64_t SurfaceBytes(const SQsSurfaceDesc& desc)
{
    if (desc.nWidth <= 0 || desc.nHeight <= 0) return 0;
    const uint64_t nPitch = desc.nPitch > 0 ? static_cast<uint64_t>(desc.nPitch)
                                            : static_cast<uint64_t>(desc.nWidth) * QsSurfaceBytesPerPixel(desc.nFormat);
    return nPitch * static_cast<uint64_t>(desc.nHeight);
}

class CQsKernelSurface final : public IQsSurface
{
public:
    CQsKernelSurface(const SQsSurfaceDesc& desc, IQsMemBlock* pBlock) : m_desc(desc), m_pBlock(pBlock)
    {
        if (m_desc.nPitch <= 0 && m_desc.nWidth > 0) m_desc.nPitch = m_desc.nWidth * QsSurfaceBytesPerPixel(m_desc.nFormat);
    }

    ~CQsKernelSurface() override
    {
        if (m_pBlock != nullptr) m_pBlock->Release();
    }

    bool LockSurface(unsigned char** ppData, uint32_t* pnSize) override
    {
        if (m_pBlock == nullptr) return false;
        IQsMemBlock::SQsLockMemory lock;
        if (!m_pBlock->LockMemory(lock)) return false;
        if (ppData != nullptr) *ppData = lock.pData;
        if (pnSize != nullptr) *pnSize = lock.nSize;
        return true;
    }

    void UnLockSurface() override
    {
        if (m_pBlock != nullptr) m_pBlock->UnLockMemory();
    }

    const SQsSurfaceDesc& GetDesc() const override { return m_desc; }
    void SetDesc(const SQsSurfaceDesc& desc) override { m_desc = desc; }
    int64_t GetFrameIndex() const override { return m_nFrameIndex; }
    void SetFrameIndex(int64_t nIndex) override { m_nFrameIndex = nIndex; }
    int64_t GetTimeStamp() const override { return m_nTimeStamp; }
    void SetTimeStamp(int64_t nTime) override { m_nTimeStamp = nTime; }
    uint32_t GetEncoderNumber() const override { return m_nEncoder; }
    void SetEncoderNumber(uint32_t nEncoder) override { m_nEncoder = nEncoder; }
    uint32_t GetTimeAttr() const override { return m_nTimeAttr; }
    void SetTimeAttr(uint32_t nValue) override { m_nTimeAttr = nValue; }
    uint32_t GetUserAttr() const override { return m_nUserAttr; }
    void SetUserAttr(uint32_t nValue) override { m_nUserAttr = nValue; }

    bool QueryMemBlock(IQsMemBlock** ppBlock) override
    {
        if (ppBlock == nullptr) return false;
        *ppBlock = m_pBlock;
        if (m_pBlock == nullptr) return false;
        m_pBlock->AddRef();
        return true;
    }

private:
    SQsSurfaceDesc m_desc;
    IQsMemBlock* m_pBlock;
    int64_t m_nFrameIndex = 0;
    int64_t m_nTimeStamp = 0;
    uint32_t m_nEncoder = 0;
    uint32_t m_nTimeAttr = 0;
    uint32_t m_nUserAttr = 0;
};

class CQsKernelSurfacePool final : public IQsSurfacePool
{
public:
    explicit CQsKernelSurfacePool(IQsRandomMemBlockPool* pMemPool) : m_pMemPool(pMemPool)
    {
        if (m_pMemPool != nullptr) m_pMemPool->AddRef();
    }

    ~CQsKernelSurfacePool() override
    {
        if (m_pMemPool != nullptr) m_pMemPool->Release();
    }

    bool QuerySurface(const SQsSurfaceDesc& desc, IQsSurface** ppSurface) override
    {
        if (ppSurface == nullptr) return false;
        *ppSurface = nullptr;
        const uint64_t nBytes = SurfaceBytes(desc);
        if (nBytes == 0 || nBytes > 0xFFFFFFFFull) return false;
        IQsMemBlock* pBlock = nullptr;
        const bool bOk = m_pMemPool != nullptr ? m_pMemPool->QueryBlock(static_cast<uint32_t>(nBytes), &pBlock)
                                               : QsCreateCustomMemBlock(static_cast<uint32_t>(nBytes), &pBlock);
        if (!bOk) return false;
        *ppSurface = new CQsKernelSurface(desc, pBlock); // takes the block's reference
        return true;
    }

    IQsRandomMemBlockPool* GetMemPool() override { return m_pMemPool; }

private:
    IQsRandomMemBlockPool* m_pMemPool;
};

class CQsKernelSurfaceCollection final : public IQsSurfaceCollection
{
public:
    ~CQsKernelSurfaceCollection() override { Clear(); }

    int GetCount() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_vecSurfaces.size());
    }

    bool GetSurface(int nIndex, IQsSurface** ppSurface) override
    {
        if (ppSurface == nullptr) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        *ppSurface = nullptr;
        if (nIndex < 0 || nIndex >= static_cast<int>(m_vecSurfaces.size())) return false;
        IQsSurface* pSurface = m_vecSurfaces[static_cast<size_t>(nIndex)];
        if (pSurface == nullptr) return false;
        pSurface->AddRef();
        *ppSurface = pSurface;
        return true;
    }

    void SetSurface(int nIndex, IQsSurface* pSurface) override
    {
        if (nIndex < 0) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (static_cast<size_t>(nIndex) >= m_vecSurfaces.size()) m_vecSurfaces.resize(static_cast<size_t>(nIndex) + 1, nullptr);
        IQsSurface*& slot = m_vecSurfaces[static_cast<size_t>(nIndex)];
        if (pSurface != nullptr) pSurface->AddRef();
        if (slot != nullptr) slot->Release();
        slot = pSurface;
    }

    void Clear() override
    {
        std::vector<IQsSurface*> vecOld;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            vecOld.swap(m_vecSurfaces);
        }
        for (IQsSurface* p : vecOld) {
            if (p != nullptr) p->Release();
        }
    }

private:
    mutable std::mutex m_mutex;
    std::vector<IQsSurface*> m_vecSurfaces;
};

} // namespace

bool QsCreateSurfacePool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool** ppPool)
{
    QsCallLog::Record("QsCreateSurfacePool");
    if (ppPool == nullptr) return false;
    *ppPool = new CQsKernelSurfacePool(pMemPool);
    return true;
}

bool QsCreateCustomSurface(const SQsSurfaceDesc& desc, IQsMemBlock* pBlock, IQsSurface** ppSurface)
{
    if (ppSurface == nullptr) return false;
    *ppSurface = nullptr;
    if (pBlock != nullptr) {
        pBlock->AddRef();
    } else {
        const uint64_t nBytes = SurfaceBytes(desc);
        if (nBytes > 0xFFFFFFFFull || !QsCreateCustomMemBlock(static_cast<uint32_t>(nBytes), &pBlock)) return false;
    }
    *ppSurface = new CQsKernelSurface(desc, pBlock);
    return true;
}

bool QsCreateSurfaceCollection(IQsSurfaceCollection** ppCollection)
{
    if (ppCollection == nullptr) return false;
    *ppCollection = new CQsKernelSurfaceCollection();
    return true;
}
