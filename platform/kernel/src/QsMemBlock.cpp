// Memory blocks and the general pool of the stand-in kernel.
#include "QsMemBlock.h"
#include "QsCallLog.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "QsLogUtils.h"

unsigned int IQsMemBlock::Release()
{
    // Read before the decrement: once it is done another thread may drop the last reference.
    IQsMemBlockPool* pPool = m_pPool;
    const unsigned int nOld = m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (nOld == 1) {
        delete this;
        return 0;
    }
    if (nOld == 2 && pPool != nullptr) {
        // The pool keeps the last reference and may hand the block out again.
        pPool->RecoveryResource(this);
    }
    return nOld - 1;
}

namespace {

class CQsKernelMemBlock final : public IQsMemBlock
{
public:
    // Pool blocks are handed out as they are (a 12 MiB slab is not worth
    // clearing on every refill); custom blocks start zeroed.
    CQsKernelMemBlock(IQsMemBlockPool* pPool, uint32_t nCapacity, bool bZero)
        : IQsMemBlock(pPool), m_pData(bZero ? new (std::nothrow) unsigned char[nCapacity == 0 ? 1 : nCapacity]()
                                            : new (std::nothrow) unsigned char[nCapacity == 0 ? 1 : nCapacity]),
          m_nCapacity(nCapacity), m_nSize(nCapacity)
    {
    }

    bool IsValid() const { return m_pData != nullptr; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    void SetSize(uint32_t nSize) { m_nSize = nSize; }
    void DetachPool() { m_pPool = nullptr; }
    void Touch() { m_tpRecovery = std::chrono::system_clock::now(); }

    bool LockMemory(SQsLockMemory& lock) override
    {
        if (m_pData == nullptr) return false;
        lock.pData = m_pData.get();
        lock.nSize = m_nSize;
        return true;
    }

    void UnLockMemory() override {}
    std::chrono::system_clock::time_point GetRecoveryTime() override { return m_tpRecovery; }
    void ClearResource() override {}

private:
    std::unique_ptr<unsigned char[]> m_pData;
    uint32_t m_nCapacity;
    uint32_t m_nSize;
    std::chrono::system_clock::time_point m_tpRecovery = std::chrono::system_clock::now();
};

// Rounds a request up to its size class so freed blocks can be reused.
uint32_t SizeClass(uint32_t nSize)
{
    if (nSize <= 256) return 256;
    uint64_t n = 256;
    while (n < nSize) n <<= 1;
    return n > 0xFFFFFFFFu ? nSize : static_cast<uint32_t>(n);
}

class CQsKernelRandomPool final : public IQsRandomMemBlockPool
{
public:
    explicit CQsKernelRandomPool(double dIdleSeconds) : m_dIdleSeconds(dIdleSeconds) {}

    ~CQsKernelRandomPool() override
    {
        std::vector<CQsKernelMemBlock*> vecAll;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            vecAll.assign(m_setAll.begin(), m_setAll.end());
            m_setAll.clear();
            m_mapFree.clear();
        }
        // Blocks still held outside outlive the pool: they no longer come back.
        for (CQsKernelMemBlock* pBlock : vecAll) {
            pBlock->DetachPool();
            pBlock->Release();
        }
    }

    bool QueryBlock(unsigned int nSize, IQsMemBlock** ppBlock) override
    {
        if (ppBlock == nullptr) return false;
        *ppBlock = nullptr;
        const uint32_t nClass = SizeClass(nSize);
        CQsKernelMemBlock* pBlock = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_mapFree.find(nClass);
            if (it != m_mapFree.end() && !it->second.empty()) {
                // The block given back last: its bytes are the likeliest still in the cache.
                pBlock = it->second.back();
                it->second.pop_back();
            }
        }
        if (pBlock == nullptr) {
            pBlock = new (std::nothrow) CQsKernelMemBlock(this, nClass, false);
            if (pBlock == nullptr || !pBlock->IsValid()) {
                delete pBlock;
                QsLogUtils::PrintLog(QS_LOG_ERROR, "QsRandomMemPool::QueryBlock: no memory for %u bytes", nSize);
                return false;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_setAll.insert(pBlock);
            m_nTotalBytes += nClass;
        }
        pBlock->SetSize(nSize);
        pBlock->AddRef(); // the caller's reference; the pool keeps its own
        *ppBlock = pBlock;
        return true;
    }

    bool RecoveryResource(IQsMemBlock* pBlock) override
    {
        auto* pOwn = static_cast<CQsKernelMemBlock*>(pBlock);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_setAll.count(pOwn) == 0) return false;
        pOwn->Touch();
        // The list of a size class keeps its room: a block per frame comes back without an allocation.
        m_mapFree[pOwn->GetCapacity()].push_back(pOwn);
        return true;
    }

    void FreeUnuseMemory() override
    {
        std::vector<CQsKernelMemBlock*> vecFree;
        const auto tpNow = std::chrono::system_clock::now();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto& entry : m_mapFree) {
                std::vector<CQsKernelMemBlock*>& vecClass = entry.second;
                size_t nKept = 0;
                for (CQsKernelMemBlock* pBlock : vecClass) {
                    const std::chrono::duration<double> idle = tpNow - pBlock->GetRecoveryTime();
                    if (idle.count() >= m_dIdleSeconds) {
                        vecFree.push_back(pBlock);
                        m_setAll.erase(pBlock);
                        m_nTotalBytes -= pBlock->GetCapacity();
                    } else {
                        vecClass[nKept++] = pBlock;
                    }
                }
                vecClass.resize(nKept);
            }
        }
        for (CQsKernelMemBlock* pBlock : vecFree) {
            pBlock->DetachPool();
            pBlock->Release();
        }
    }

    uint64_t GetMemorySize() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nTotalBytes;
    }

private:
    std::mutex m_mutex;
    std::set<CQsKernelMemBlock*> m_setAll;
    std::map<uint32_t, std::vector<CQsKernelMemBlock*>> m_mapFree; ///< size class -> free blocks, last given back last
    uint64_t m_nTotalBytes = 0;
    double m_dIdleSeconds;
};

} // namespace

bool QsCreateRandomMemPool(double dIdleSeconds, IQsRandomMemBlockPool** ppPool)
{
    QsCallLog::Record("QsCreateRandomMemPool");
    if (ppPool == nullptr) return false;
    *ppPool = new CQsKernelRandomPool(dIdleSeconds);
    return true;
}

bool QsCreateCustomMemBlock(unsigned int nSize, IQsMemBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    auto* pBlock = new (std::nothrow) CQsKernelMemBlock(nullptr, nSize, true);
    if (pBlock == nullptr || !pBlock->IsValid()) {
        delete pBlock;
        return false;
    }
    *ppBlock = pBlock;
    return true;
}

bool QsLockBlock(IQsMemBlock* pBlock, unsigned char** ppData, uint32_t* pnSize)
{
    if (pBlock == nullptr) return false;
    IQsMemBlock::SQsLockMemory lock;
    if (!pBlock->LockMemory(lock)) return false;
    if (ppData != nullptr) *ppData = lock.pData;
    if (pnSize != nullptr) *pnSize = lock.nSize;
    pBlock->UnLockMemory();
    return true;
}
