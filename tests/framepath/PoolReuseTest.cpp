// The kernel pool's free lists: a block per frame comes back and goes out again as the same block,
// several blocks of one size class are all kept, and idle ones are freed while fresh ones stay.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "QsKernel.h"
#include "core/QsObjectModel.h"

namespace {

TEST(KernelPoolReuse, TheBlockGivenBackLastGoesOutFirst)
{
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, pool.Receive()));
    IQsMemBlock* arrBlock[3] = {};
    for (auto& pBlock : arrBlock) ASSERT_TRUE(pool->QueryBlock(5000, &pBlock));
    const uint64_t nBytes = pool->GetMemorySize();
    EXPECT_EQ(nBytes, 3u * 8192u); // three blocks of the 8 KiB class
    arrBlock[0]->Release();
    arrBlock[2]->Release();
    arrBlock[1]->Release();
    // Back in the order 0, 2, 1: out again as 1, 2, 0, and no new block is made.
    IQsMemBlock* arrAgain[3] = {};
    for (auto& pBlock : arrAgain) ASSERT_TRUE(pool->QueryBlock(8000, &pBlock));
    EXPECT_EQ(arrAgain[0], arrBlock[1]);
    EXPECT_EQ(arrAgain[1], arrBlock[2]);
    EXPECT_EQ(arrAgain[2], arrBlock[0]);
    EXPECT_EQ(pool->GetMemorySize(), nBytes);
    // Another size class has a list of its own.
    IQsMemBlock* pOther = nullptr;
    ASSERT_TRUE(pool->QueryBlock(100, &pOther));
    EXPECT_EQ(pool->GetMemorySize(), nBytes + 256u);
    for (auto* pBlock : arrAgain) pBlock->Release();
    pOther->Release();
}

TEST(KernelPoolReuse, ABlockPerFrameStaysOneBlockAcrossThreads)
{
    // The worker takes a block for each frame and the consumer gives it back on its own thread.
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, pool.Receive()));
    std::set<IQsMemBlock*> setSeen;
    for (int i = 0; i < 200; ++i) {
        IQsMemBlock* pBlock = nullptr;
        ASSERT_TRUE(pool->QueryBlock(70000, &pBlock));
        setSeen.insert(pBlock);
        std::thread([pBlock] { pBlock->Release(); }).join();
    }
    EXPECT_EQ(setSeen.size(), 1u);
    EXPECT_EQ(pool->GetMemorySize(), 131072u);
}

TEST(KernelPoolReuse, OnlyIdleBlocksAreFreedAndTheRestStayInTheirLists)
{
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(QsCreateRandomMemPool(0.3, pool.Receive()));
    std::vector<IQsMemBlock*> vecOld(3, nullptr);
    for (auto& pBlock : vecOld) ASSERT_TRUE(pool->QueryBlock(1000, &pBlock));
    IQsMemBlock* pFresh = nullptr;
    ASSERT_TRUE(pool->QueryBlock(1000, &pFresh));
    IQsMemBlock* pHeld = nullptr;
    ASSERT_TRUE(pool->QueryBlock(1000, &pHeld));
    for (auto* pBlock : vecOld) pBlock->Release();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pFresh->Release(); // given back just now: not idle yet
    pool->FreeUnuseMemory();
    // The held block and the fresh one are left.
    EXPECT_EQ(pool->GetMemorySize(), 2u * 1024u);
    IQsMemBlock* pAgain = nullptr;
    ASSERT_TRUE(pool->QueryBlock(1000, &pAgain));
    EXPECT_EQ(pAgain, pFresh);
    IQsMemBlock* pNew = nullptr;
    ASSERT_TRUE(pool->QueryBlock(1000, &pNew));
    EXPECT_EQ(pool->GetMemorySize(), 3u * 1024u);
    pAgain->Release();
    pNew->Release();
    pHeld->Release();
}

} // namespace
