// The point-cloud cache's storage: blocks from chunks made ahead, freed all at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "capture/QsLaserLineStore.h"

namespace {

TEST(LaserLineStore, BlocksAreAlignedApartAndKeepTheirBytesAcrossChunksUntilCleared)
{
    CQsLaserLineStore store;
    EXPECT_EQ(store.Allocate(0), nullptr);
    // Lines of a type-0 profile of 2048 points (106,496 bytes) and odd sizes between them, over several chunks:
    // 160 lines of 106,496 bytes and 160 of 13 (16 with the rounding): 78 pairs of 106,512 bytes fit an 8 MiB
    // chunk (8,388,608 / 106,512 = 78.8), so 160 pairs take three chunks.
    struct SBlock
    {
        unsigned char* p;
        size_t n;
    };
    std::vector<SBlock> vecBlocks;
    for (unsigned i = 0; i < 160; ++i) {
        for (size_t n : {size_t(106496), size_t(13)}) {
            unsigned char* p = store.Allocate(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
            std::memset(p, int(i & 0xFF), n);
            vecBlocks.push_back({p, n});
        }
    }
    EXPECT_EQ(store.GetMappingCount(), 3u);
    // No block overlaps another: each still holds what was written into it.
    for (size_t k = 0; k < vecBlocks.size(); ++k) {
        const unsigned char nByte = static_cast<unsigned char>((k / 2) & 0xFF);
        EXPECT_EQ(vecBlocks[k].p[0], nByte) << k;
        EXPECT_EQ(vecBlocks[k].p[vecBlocks[k].n - 1], nByte) << k;
    }
    // A block above a quarter chunk is a mapping of its own.
    unsigned char* pLarge = store.Allocate(CQsLaserLineStore::s_nChunkSize);
    ASSERT_NE(pLarge, nullptr);
    pLarge[CQsLaserLineStore::s_nChunkSize - 1] = 1;
    EXPECT_EQ(store.GetMappingCount(), 4u);
    store.Clear();
    EXPECT_EQ(store.GetMappingCount(), 0u);
    // The store serves again after a clear.
    unsigned char* p = store.Allocate(100);
    ASSERT_NE(p, nullptr);
    p[99] = 7;
    EXPECT_EQ(store.GetMappingCount(), 1u);
}

TEST(LaserLineStore, ClearingWhileTheNextChunkIsBeingMadeLosesNothingAndLeaksNothing)
{
    // Each round fills a few chunks, so that the helper is asked for the next one, and clears at once.
    CQsLaserLineStore store;
    for (int nRound = 0; nRound < 20; ++nRound) {
        for (size_t nAt = 0; nAt < 3 * CQsLaserLineStore::s_nChunkSize; nAt += 1u << 20) {
            unsigned char* p = store.Allocate(1u << 20);
            ASSERT_NE(p, nullptr);
            p[0] = p[(1u << 20) - 1] = static_cast<unsigned char>(nRound);
        }
        store.Clear();
        ASSERT_EQ(store.GetMappingCount(), 0u);
    }
}

} // namespace
