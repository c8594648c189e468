// Memory-block views and the slab pool over a parent pool that counts its chunks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "QsKernel.h"
#include "common/QsLogCapture.h"
#include "core/QsObjectModel.h"
#include "link/frame/QsXilinxRandomMemPool.h"
#include "link/frame/QsXilinxTessilMemBlock.h"

namespace {

// A parent pool whose blocks are plain kernel blocks; it counts live chunks and their sizes.
class CQsCountingPool final : public IQsRandomMemBlockPool
{
public:
    // Wraps a kernel block and forwards the locks to it, while its constructor and destructor keep
    // the owner's live count. It holds no reference to the owner, so the pool must outlive its
    // chunks; the tests declare the parent first, so that it is destroyed last.
    class CQsChunk final : public IQsMemBlock
    {
    public:
        // Takes over the caller's reference to pInner; the destructor gives it back.
        CQsChunk(CQsCountingPool* pOwner, IQsMemBlock* pInner, uint32_t nSize)
            : m_pOwner(pOwner), m_pInner(pInner), m_nSize(nSize)
        {
            ++m_pOwner->m_nLive;
        }
        ~CQsChunk() override
        {
            --m_pOwner->m_nLive;
            QsSafeRelease(&m_pInner);
        }
        bool LockMemory(SQsLockMemory& lock) override
        {
            // The flag is read at each lock, so it also affects chunks handed out before it was
            // set.
            if (m_pOwner->m_bFailLock) return false;
            return m_pInner->LockMemory(lock);
        }
        void UnLockMemory() override { m_pInner->UnLockMemory(); }
        std::chrono::system_clock::time_point GetRecoveryTime() override { return {}; }
        void ClearResource() override {}
        uint32_t GetSize() const { return m_nSize; }

    private:
        CQsCountingPool* m_pOwner;
        IQsMemBlock* m_pInner;
        uint32_t m_nSize;
    };

    bool QueryBlock(unsigned int nSize, IQsMemBlock** ppBlock) override
    {
        *ppBlock = nullptr;
        // A refused query changes neither the count nor the last request, so both describe only
        // chunks that were really made.
        if (m_bFailQuery) return false;
        IQsMemBlock* pInner = nullptr;
        if (!QsCreateCustomMemBlock(nSize, &pInner)) return false;
        m_nLastRequest = nSize;
        ++m_nQueries;
        *ppBlock = new CQsChunk(this, pInner, nSize);
        return true;
    }
    // Nothing is kept for reuse: a chunk is deleted with its last reference, so m_nLive shows
    // directly who still holds one.
    bool RecoveryResource(IQsMemBlock*) override { return true; }
    void FreeUnuseMemory() override {}
    // A made-up value that no real sum would give by chance, so a test can tell that the slab pool
    // passes the question on to its parent.
    uint64_t GetMemorySize() override { return 4242; }

    std::atomic<int> m_nLive{0};
    int m_nQueries = 0;
    unsigned int m_nLastRequest = 0;
    bool m_bFailQuery = false;
    bool m_bFailLock = false;
};

// Three of these make 12582912 bytes, exactly one chunk, so a fourth request cannot fit.
constexpr unsigned int s_n4MiB = 4u * 1024u * 1024u;

TEST(SlabPool, ThreeFourMiBBlocksShareAChunkThatLivesUntilTheLastView)
{
    CQsAutoRelease<CQsCountingPool> parent(new CQsCountingPool);
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(CQsXilinxRandomMemPool::CreateInstance(parent.Get(), pool.Receive()));

    IQsMemBlock* pViews[4] = {};
    for (auto& pView : pViews) ASSERT_TRUE(pool->QueryBlock(s_n4MiB, &pView));
    // Four views took two queries: the first three fill one chunk and the fourth opens the next.
    EXPECT_EQ(parent->m_nQueries, 2);
    EXPECT_EQ(parent->m_nLastRequest, CQsXilinxRandomMemPool::s_nChunkSize);
    EXPECT_EQ(parent->m_nLive, 2);

    // The first three are consecutive ranges of one chunk; the fourth lies in another.
    unsigned char* pData[4] = {};
    for (int i = 0; i < 4; ++i) {
        IQsMemBlock::SQsLockMemory lock;
        ASSERT_TRUE(pViews[i]->LockMemory(lock));
        EXPECT_EQ(lock.nSize, s_n4MiB);
        pData[i] = lock.pData;
        pViews[i]->UnLockMemory();
    }
    EXPECT_EQ(pData[1], pData[0] + s_n4MiB);
    EXPECT_EQ(pData[2], pData[1] + s_n4MiB);
    // The cast holds because the slab pool hands out views of this type. GetParent is only used
    // for comparing here and nothing is released after it.
    auto* pFirstChunk = static_cast<CQsXilinxTessilMemBlock*>(pViews[0])->GetParent();
    EXPECT_NE(static_cast<CQsXilinxTessilMemBlock*>(pViews[3])->GetParent(), pFirstChunk);

    pViews[0]->Release();
    pViews[1]->Release();
    // The first chunk is still held by the third view alone; the pool let go of it when it moved
    // on to the second chunk.
    EXPECT_EQ(parent->m_nLive, 2);
    EXPECT_EQ(pViews[2]->Release(), 0u);
    EXPECT_EQ(parent->m_nLive, 1); // the first chunk went with its last view
    pViews[3]->Release();
    EXPECT_EQ(parent->m_nLive, 1); // the current chunk stays with the pool
    pool.Reset();
    EXPECT_EQ(parent->m_nLive, 0);
}

TEST(SlabPool, OversizeRequestGetsAChunkOfExactlyItsSize)
{
    CQsAutoRelease<CQsCountingPool> parent(new CQsCountingPool);
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(CQsXilinxRandomMemPool::CreateInstance(parent.Get(), pool.Receive()));
    CQsAutoRelease<IQsMemBlock> block;
    // One byte over the chunk size is the smallest request that no normal chunk can serve. It must
    // be passed on as it is, not rounded up to two chunks.
    const unsigned int nBig = CQsXilinxRandomMemPool::s_nChunkSize + 1;
    ASSERT_TRUE(pool->QueryBlock(nBig, block.Receive()));
    EXPECT_EQ(parent->m_nLastRequest, nBig);
    EXPECT_EQ(pool->GetMemorySize(), 4242u);
}

TEST(SlabPool, FailuresHandOutNothingAndLog)
{
    CQsLogCapture log;
    CQsAutoRelease<CQsCountingPool> parent(new CQsCountingPool);
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(CQsXilinxRandomMemPool::CreateInstance(parent.Get(), pool.Receive()));
    // Starts as junk, so the null checks prove that each failing path clears the output.
    IQsMemBlock* pBlock = reinterpret_cast<IQsMemBlock*>(0x1);

    EXPECT_FALSE(pool->QueryBlock(0, &pBlock));
    EXPECT_EQ(pBlock, nullptr);
    EXPECT_TRUE(log.Contains("Query Block Size 0??", 1));

    parent->m_bFailQuery = true;
    EXPECT_FALSE(pool->QueryBlock(100, &pBlock));
    EXPECT_EQ(pBlock, nullptr);
    // The logged size is that of the chunk asked of the parent, not the 100 bytes the caller
    // wanted.
    EXPECT_TRUE(log.Contains("Req Mem Block Failed 12582912", 1));

    // A chunk whose address cannot be learnt is given back, not carved blind.
    parent->m_bFailQuery = false;
    parent->m_bFailLock = true;
    EXPECT_FALSE(pool->QueryBlock(100, &pBlock));
    // The parent did deliver a chunk here, so a count of 0 proves it was released on the failure
    // path and neither leaked nor kept.
    EXPECT_EQ(parent->m_nLive, 0);
    parent->m_bFailLock = false;
    // An earlier failure must leave the pool able to fetch a new chunk.
    EXPECT_TRUE(pool->QueryBlock(100, &pBlock));
    pBlock->Release();

    EXPECT_FALSE(CQsXilinxRandomMemPool::CreateInstance(nullptr, pool.Receive()));
}

TEST(MemBlockView, LocksShowTheViewAndLockThroughReachesTheParent)
{
    CQsAutoRelease<CQsCountingPool> parent(new CQsCountingPool);
    CQsAutoRelease<IQsMemBlock> chunk;
    ASSERT_TRUE(parent->QueryBlock(64, chunk.Receive()));
    unsigned char* pBase = nullptr;
    // The size is not needed, so null is passed for it. The address is used as the base for both
    // views below.
    ASSERT_TRUE(QsLockBlock(chunk.Get(), &pBase, nullptr));

    // Runs the same checks with lock-through off and on; the only difference expected is in the
    // lock while the parent refuses.
    for (bool bThrough : {false, true}) {
        CQsAutoRelease<IQsMemBlock> view;
        // Covers bytes 10 to 29 of the 64-byte chunk, so a view that wrongly showed the whole
        // chunk would fail on both address and size.
        ASSERT_TRUE(CQsXilinxTessilMemBlock::CreateInstance(chunk.Get(), pBase + 10, 20, bThrough, view.Receive()));
        EXPECT_EQ(view->GetRefCount(), 1u);
        EXPECT_EQ(chunk->GetRefCount(), 2u);
        EXPECT_EQ(view->GetPool(), nullptr);
        IQsMemBlock::SQsLockMemory lock;
        parent->m_bFailLock = true;
        EXPECT_EQ(view->LockMemory(lock), !bThrough); // only lock-through asks the parent
        parent->m_bFailLock = false;
        ASSERT_TRUE(view->LockMemory(lock));
        EXPECT_EQ(lock.pData, pBase + 10);
        EXPECT_EQ(lock.nSize, 20u);
        view->UnLockMemory();
        view.Reset();
        EXPECT_EQ(chunk->GetRefCount(), 1u); // the view let go of its parent
    }
    IQsMemBlock* pOut = nullptr;
    EXPECT_FALSE(CQsXilinxTessilMemBlock::CreateInstance(nullptr, pBase, 4, false, &pOut));
    // A view needs a parent and an address; when either is null nothing is created and the output
    // is null.
    EXPECT_FALSE(CQsXilinxTessilMemBlock::CreateInstance(chunk.Get(), nullptr, 4, false, &pOut));
    EXPECT_EQ(pOut, nullptr);
}

TEST(MemBlockView, ClearedViewShowsNothing)
{
    CQsAutoRelease<IQsMemBlock> chunk;
    ASSERT_TRUE(QsCreateCustomMemBlock(32, chunk.Receive()));
    unsigned char* pBase = nullptr;
    ASSERT_TRUE(QsLockBlock(chunk.Get(), &pBase, nullptr));
    CQsAutoRelease<IQsMemBlock> view;
    ASSERT_TRUE(CQsXilinxTessilMemBlock::CreateInstance(chunk.Get(), pBase, 32, false, view.Receive()));
    // The view gives up its parent at once although the view itself lives on, so the chunk's count
    // falls back to the test's own reference.
    view->ClearResource();
    EXPECT_EQ(chunk->GetRefCount(), 1u);
    IQsMemBlock::SQsLockMemory lock;
    // The lock still reports success on a cleared view, so callers have to look at the pointer or
    // the size and not only at the result.
    ASSERT_TRUE(view->LockMemory(lock));
    EXPECT_EQ(lock.pData, nullptr); // never a pointer into memory the view no longer holds
    EXPECT_EQ(lock.nSize, 0u);
}

TEST(MemBlockView, KernelPoolBlockUnderAViewReturnsToItsPool)
{
    CQsAutoRelease<IQsRandomMemBlockPool> kernelPool;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, kernelPool.Receive()));
    CQsAutoRelease<IQsRandomMemBlockPool> slab;
    ASSERT_TRUE(CQsXilinxRandomMemPool::CreateInstance(kernelPool.Get(), slab.Receive()));
    IQsMemBlock* pView = nullptr;
    ASSERT_TRUE(slab->QueryBlock(1000, &pView));
    IQsMemBlock* pChunk = static_cast<CQsXilinxTessilMemBlock*>(pView)->GetParent();
    EXPECT_EQ(pChunk->GetRefCount(), 3u); // kernel pool, slab pool, view
    // The count falls from 3 to 2 here and to 1 when the slab pool goes, and only then is the
    // chunk idle in the kernel pool. Either holder alone would keep it from being reused.
    pView->Release();
    slab.Reset();
    // Back in the kernel pool: the next chunk request gets the same block.
    IQsMemBlock* pAgain = nullptr;
    // Asks for the full chunk size and not the 1000 bytes of the view, so the request falls in the
    // same size class as the returned block.
    ASSERT_TRUE(kernelPool->QueryBlock(CQsXilinxRandomMemPool::s_nChunkSize, &pAgain));
    EXPECT_EQ(pAgain, pChunk);
    pAgain->Release();
}

} // namespace
