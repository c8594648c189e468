// Memory blocks, pools, surfaces and the bounded memory stream.
#include <gtest/gtest.h>

#include <cstring>

#include "QsKernel.h"
#include "core/QsObjectModel.h"

namespace {

// The pool holds a reference of its own, so a block whose count is 1 is idle and ready to be
// handed out again, while 0 means it was deleted. The test takes one block through handing out,
// return, reuse and the loss of its pool.
TEST(KernelMemPool, BlockReturnsToPoolWhenCountFallsToOne)
{
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, pool.Receive()));

    IQsMemBlock* pBlock = nullptr;
    ASSERT_TRUE(pool->QueryBlock(1000, &pBlock));
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(QsLockBlock(pBlock, &pData, &nSize));
    EXPECT_EQ(nSize, 1000u);
    std::memset(pData, 0xAB, nSize);
    EXPECT_EQ(pBlock->GetRefCount(), 2u); // the caller's and the pool's
    pBlock->AddRef();
    EXPECT_EQ(pBlock->Release(), 2u);
    EXPECT_EQ(pBlock->Release(), 1u); // back in the pool, not deleted

    IQsMemBlock* pAgain = nullptr;
    ASSERT_TRUE(pool->QueryBlock(900, &pAgain)); // same size class: reused
    // pBlock was released but may still be compared: the pool kept the block alive, so no other
    // allocation can have taken its address.
    EXPECT_EQ(pAgain, pBlock);
    pAgain->Release();
    EXPECT_GT(pool->GetMemorySize(), 0u);

    // A block still held outlives its pool.
    IQsMemBlock* pHeld = nullptr;
    ASSERT_TRUE(pool->QueryBlock(64, &pHeld));
    // The pool drops its reference to the held block here, which leaves the caller's as the last
    // one. That is why the release below returns 0 and not 1.
    pool.Reset();
    ASSERT_TRUE(QsLockBlock(pHeld, &pData, &nSize));
    EXPECT_EQ(pHeld->Release(), 0u);
}

TEST(KernelMemPool, IdleBlocksAreFreed)
{
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    // With a limit of 0.0 a returned block counts as idle at once, so the test needs no sleep
    // before FreeUnuseMemory.
    ASSERT_TRUE(QsCreateRandomMemPool(0.0, pool.Receive()));
    IQsMemBlock* pBlock = nullptr;
    ASSERT_TRUE(pool->QueryBlock(4096, &pBlock));
    pBlock->Release();
    // A lower bound, because the pool may round a request up to its size class.
    EXPECT_GE(pool->GetMemorySize(), 4096u);
    pool->FreeUnuseMemory();
    EXPECT_EQ(pool->GetMemorySize(), 0u);
}

TEST(KernelSurface, CustomSurfaceCollectionAndAttributes)
{
    SQsSurfaceDesc desc;
    desc.nWidth = 4;
    desc.nHeight = 3;
    desc.nFormat = QS_SURFACE_RGB24;
    CQsAutoRelease<IQsSurface> surface;
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, surface.Receive()));
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(surface->LockSurface(&pData, &nSize));
    // 4 pixels of 3 bytes make a row of 12, and 3 rows make 36. The pitch checked below is the
    // same 12, so rows carry no padding.
    EXPECT_EQ(nSize, 36u);
    surface->UnLockSurface();
    EXPECT_EQ(surface->GetDesc().nPitch, 12);
    surface->SetFrameIndex(42);
    surface->SetTimeStamp(-5);
    surface->SetEncoderNumber(9);
    EXPECT_EQ(surface->GetFrameIndex(), 42);
    EXPECT_EQ(surface->GetTimeStamp(), -5);
    EXPECT_EQ(surface->GetEncoderNumber(), 9u);

    CQsAutoRelease<IQsSurfaceCollection> coll;
    ASSERT_TRUE(QsCreateSurfaceCollection(coll.Receive()));
    // Filling slot 1 of an empty collection makes the count 2 and leaves slot 0 empty. The
    // collection takes its own reference to the surface.
    coll->SetSurface(1, surface.Get());
    EXPECT_EQ(coll->GetCount(), 2);
    // A junk non-null value, so that the null check below proves the failed call wrote the output.
    IQsSurface* pOut = reinterpret_cast<IQsSurface*>(0x1);
    EXPECT_FALSE(coll->GetSurface(0, &pOut)); // empty slot
    EXPECT_EQ(pOut, nullptr);
    EXPECT_FALSE(coll->GetSurface(5, &pOut)); // out of range
    EXPECT_FALSE(coll->GetSurface(-1, &pOut));
    ASSERT_TRUE(coll->GetSurface(1, &pOut));
    EXPECT_EQ(pOut, surface.Get());
    // GetSurface hands out a reference with the pointer. Without this release the count below
    // would be 3.
    pOut->Release();
    EXPECT_EQ(surface->GetRefCount(), 2u); // ours and the collection's
    coll->Clear();
    EXPECT_EQ(surface->GetRefCount(), 1u);
}

TEST(KernelSurface, PoolSurfacesComeFromTheMemoryPool)
{
    CQsAutoRelease<IQsRandomMemBlockPool> memPool;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, memPool.Receive()));
    CQsAutoRelease<IQsSurfacePool> pool;
    ASSERT_TRUE(QsCreateSurfacePool(memPool.Get(), pool.Receive()));
    SQsSurfaceDesc desc;
    desc.nWidth = 100;
    desc.nHeight = 10;
    CQsAutoRelease<IQsSurface> surface;
    ASSERT_TRUE(pool->QuerySurface(desc, surface.Receive()));
    // Read from the memory pool, not the surface pool: 100 x 10 pixels need at least 1000 bytes,
    // so the pixels must have been taken from there.
    EXPECT_GE(memPool->GetMemorySize(), 1000u);
    // A description with no size set must be refused and must leave the output null.
    SQsSurfaceDesc empty;
    IQsSurface* pNone = nullptr;
    EXPECT_FALSE(pool->QuerySurface(empty, &pNone));
    EXPECT_EQ(pNone, nullptr);
}

TEST(KernelMemFile, NeverReadsOrWritesPastTheEnd)
{
    // On a little-endian host this is the 16-bit value 1 followed by the 32-bit value 2, six bytes
    // with nothing to spare. The second value starts at offset 2, so the reader must cope with
    // words off a 4-byte boundary.
    unsigned char buf[6] = {1, 0, 2, 0, 0, 0};
    CQsMemFile file(buf, sizeof(buf), CQsMemFile::QS_MODE_READ);
    uint16_t n16 = 0;
    ASSERT_TRUE(file.ReadUInt16(n16));
    EXPECT_EQ(n16, 1u);
    uint32_t n32 = 0;
    ASSERT_TRUE(file.ReadUInt32(n32));
    EXPECT_EQ(n32, 2u);
    EXPECT_EQ(file.GetPos(), 6u);
    uint16_t nUntouched = 0xBEEF;
    EXPECT_FALSE(file.ReadUInt16(nUntouched));
    EXPECT_EQ(nUntouched, 0xBEEF);
    EXPECT_EQ(file.GetPos(), 6u);
    EXPECT_FALSE(file.Write(buf, 1)); // read mode
    EXPECT_TRUE(file.Seek(5));
    uint32_t nPartial = 0x12345678;
    EXPECT_FALSE(file.ReadUInt32(nPartial)); // 1 byte left: nothing read
    EXPECT_EQ(nPartial, 0x12345678u);
    // Both calls would land on 7, past the 6 bytes: the seek directly, the skip from position 5,
    // where the failed read and seek left the stream.
    EXPECT_FALSE(file.Seek(7));
    EXPECT_FALSE(file.Skip(2));

    unsigned char out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // The writer is told of 4 of the 5 bytes; the last 0xEE is a guard that shows any write past
    // the end.
    CQsMemFile writer(out, 4, CQsMemFile::QS_MODE_WRITE);
    EXPECT_TRUE(writer.WriteUInt16(0x0201));
    // At position 2 four more bytes would reach 6. The write is refused whole and the position
    // stays, so the next value still fits at offset 2.
    EXPECT_FALSE(writer.WriteUInt32(0xFFFFFFFF)); // would pass the end
    EXPECT_TRUE(writer.WriteUInt16(0x0403));
    EXPECT_FALSE(writer.WriteUInt8(9));
    const unsigned char expected[5] = {1, 2, 3, 4, 0xEE};
    EXPECT_EQ(std::memcmp(out, expected, 5), 0);

    CQsMemFile bad;
    EXPECT_FALSE(bad.Open(buf, 4, 3)); // only read (2) and write (4)
    EXPECT_FALSE(bad.ReadUInt8(buf[0]));
}

TEST(KernelMemFile, ABuiltStreamGrowsWithWhatIsWritten)
{
    // 100 words, then the second one written again after a seek: 400 bytes, word i = i except word 1.
    CQsMemFile file;
    // Starts far below the 400 bytes written next, so the buffer has to grow on the way.
    ASSERT_TRUE(file.Open(CQsMemFile::QS_MODE_BUILD, 16));
    for (uint32_t i = 0; i < 100; ++i)
        file << i;
    EXPECT_EQ(file.GetFileSize(), 400u);
    // Word 1 starts at byte 4. Overwriting it moves the position to 8, but the size stays at the
    // furthest byte ever written, 400.
    ASSERT_TRUE(file.Seek(4));
    file << int32_t(-7);
    EXPECT_EQ(file.GetPos(), 8u);
    EXPECT_EQ(file.GetFileSize(), 400u);
    uint32_t arr[100];
    // Copied out before Clear, and by memcpy, so the byte buffer need not be aligned for words.
    std::memcpy(arr, file.GetBuffer(), sizeof(arr));
    EXPECT_EQ(arr[0], 0u);
    EXPECT_EQ(arr[1], uint32_t(-7));
    EXPECT_EQ(arr[99], 99u);
    uint32_t nUntouched = 5;
    EXPECT_FALSE(file.ReadUInt32(nUntouched)); // a built stream is written, not read
    EXPECT_EQ(nUntouched, 5u);
    file.Clear();
    EXPECT_EQ(file.GetFileSize(), 0u);
    EXPECT_EQ(file.GetPos(), 0u);
    EXPECT_FALSE(file.Open(CQsMemFile::QS_MODE_WRITE, 0)); // only build mode has a buffer of its own
    EXPECT_FALSE(file.Open(CQsMemFile::QS_MODE_BUILD, CQsMemFile::s_nMaxBuildBytes + 1));
    // Reading back what a caller's buffer holds through the stream operators.
    const uint32_t arrIn[2] = {3, 0xFFFFFFFFu};
    CQsMemFile reader(arrIn, sizeof(arrIn), CQsMemFile::QS_MODE_READ);
    uint32_t a = 0;
    int32_t b = 0;
    reader >> a >> b;
    EXPECT_EQ(a, 3u);
    EXPECT_EQ(b, -1);
    // The reader works directly on the caller's memory and makes no copy, so that memory must
    // outlive the stream.
    EXPECT_EQ(reader.GetBuffer(), reinterpret_cast<const unsigned char*>(arrIn));
}

} // namespace
