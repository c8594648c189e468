// The binocular laser block on hand-built device buffers: headers, counts,
// formats, lazy parsing, after-processing, and the memory view.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "detect/QsBivaneDetectLaserBlock.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectFactory.h"
#include "common/QsLaserBuffers.h"

namespace {

/** The simulated device's matrix for 640 x 480: f 1000 px, baseline 100 mm, centre (320, 240). */
const double c_arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};

using SPoint = SQsTestLaserPoint;

/** Optional first word, the count, then 32-byte records {8 bytes 0xAB, x, y, z}; nCount may differ from the records. */
std::vector<unsigned char> Buffer(std::vector<uint32_t> vecHeader, int32_t nCount, const std::vector<SPoint>& vecPoints,
                                  size_t nExtra = 0)
{
    // The extra bytes go behind the last record: 4 of them serve below as a left image length of
    // 0, 12 as image data that must not upset the point count.
    return QsLaserBuffer(vecHeader, nCount, vecPoints, nExtra);
}

// The pools are made anew for each test. Blocks are locals of the test body, so they are released
// before the pools, and the surface pool, declared second, goes before the memory pool it was made
// from.
class BivaneLaserBlockTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use both pools
    // without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, m_mem.Receive()));
        ASSERT_TRUE(QsCreateSurfacePool(m_mem.Get(), m_surfaces.Receive()));
    }
    /**
     * A device view (one reference for the caller) over a copy of the bytes nOffset bytes into its memory
     * block; m_pBytes points at the copy.
     */
    IQsBivaneResultDataMemBlock* View(const std::vector<unsigned char>& vec, unsigned int nOffset = 0)
    {
        return QsMakeLaserView(vec, nOffset, &m_pBytes);
    }
    /** A block over a copy of the bytes; m_pBytes points at the copy. */
    CQsBivaneDetectLaserBlock* Make(const std::vector<unsigned char>& vec, const SQsDxROIRect& left = {0, 640, 0, 480},
                                    const SQsDxROIRect& right = {0, 640, 0, 480})
    {
        // The offset of 16 puts the window inside its memory block, so a block that read from the
        // start of the memory instead of the window would get wrong bytes. The test's reference to
        // the view ends with this function; from then on the laser block's own reference keeps the
        // bytes, and with them m_pBytes, alive.
        CQsAutoRelease<IQsBivaneResultDataMemBlock> view(View(vec, 16));
        auto* pBlock = new CQsBivaneDetectLaserBlock;
        // 77 and 9 are the time stamp and the frame index that Format0PointsAndPixels reads back.
        // No parsing is expected here; the first query does it.
        pBlock->SetResultData(m_mem.Get(), view.Get(), m_surfaces.Get(), left, right, c_arrQ, 77, 9, 0);
        return pBlock;
    }
    CQsAutoRelease<IQsRandomMemBlockPool> m_mem;
    CQsAutoRelease<IQsSurfacePool> m_surfaces;
    // Borrowed, not owned: it is valid only while a view of those bytes is held, and the next View
    // or Make replaces it.
    unsigned char* m_pBytes = nullptr;
};

// The status and the count have to agree: a refused buffer gives a count of 0, while an empty but
// well-formed one gives 0 points with status 0.
TEST_F(BivaneLaserBlockTest, HeadersAndCounts)
{
    const std::vector<SPoint> vecThree = {{0, 0, 5000}, {50, -25, 5000}, {1, 2, 3}};
    std::vector<SPoint> vecFive(5, SPoint{1, 1, 1});
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vec;
        int nStatus;
        int nCount;
    };
    // A first word with top byte 1 is a header: 0x01000000 is followed by two more words before
    // the count, 0x01000005 directly by the count. Four records need 4 + 4 * 32 = 132 bytes, but
    // the buffer of "count past the bytes" has 4 + 96 + 4 = 104. The six-byte case reads as
    // 0x01000000 in little-endian order and ends inside its 12-byte header. Three bytes do not
    // even hold one word, which has a code of its own.
    const SCase arrCases[] = {
        {"no header", Buffer({}, 3, vecThree), 0, 3},
        {"12-byte header", Buffer({0x01000000u, 0, 0}, 3, vecThree), 0, 3},
        {"4-byte header", Buffer({0x01000005u}, 3, vecThree), 0, 3},
        {"top byte 0: the word is the count", Buffer({}, 5, vecFive), 0, 5},
        {"count past the bytes", Buffer({}, 4, vecThree, 4), -79982, 0},
        {"negative count", Buffer({}, -1, vecThree), -79982, 0},
        {"header past the bytes", std::vector<unsigned char>{0, 0, 0, 1, 0, 0}, -79982, 0},
        {"three bytes", std::vector<unsigned char>{3, 0, 0}, -59998, 0},
        {"no points", Buffer({}, 0, {}), 0, 0},
        {"images behind the points", Buffer({}, 3, vecThree, 12), 0, 3},
    };
    for (const SCase& c : arrCases) {
        CQsAutoRelease<CQsBivaneDetectLaserBlock> block(Make(c.vec));
        // Starting at -1 shows that the query writes the count on failure too, not just on
        // success.
        int nCount = -1;
        // This query triggers the parse, so the status and the original count are read after it.
        block->Get3DResult(QS_RESULT_3D_POSITION, nCount);
        EXPECT_EQ(block->GetParseStatus(), c.nStatus) << c.pszName;
        EXPECT_EQ(nCount, c.nCount) << c.pszName;
        EXPECT_EQ(block->GetOriPointCount(), static_cast<uint32_t>(c.nCount)) << c.pszName;
    }
}

TEST_F(BivaneLaserBlockTest, Format0PointsAndPixels)
{
    // The third point has depth 0, which would divide by zero in the projection. It keeps its
    // place in both arrays, so that 2D and 3D entries with the same index still belong together.
    CQsAutoRelease<CQsBivaneDetectLaserBlock> block(Make(Buffer({}, 3, {{0, 0, 5000}, {50, -25, 5000}, {1, 2, 0}})));
    int nCount = 0;
    auto* p3 = static_cast<SQsDx3DPosition*>(block->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    auto* p2 = static_cast<SQsDx2DPosition*>(block->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 3);
    ASSERT_NE(p3, nullptr);
    ASSERT_NE(p2, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p3[i].nIndex, i);
        EXPECT_EQ(p2[i].nIndex, i);
    }
    EXPECT_EQ(p3[1].point.x, 50.0);
    EXPECT_EQ(p3[1].point.y, -25.0);
    // d = f B / z = 20, w = d / B = 0.2: u = x w + 320, v = y w + 240, right = u - d.
    EXPECT_EQ(p2[0].left.x, 320);
    EXPECT_EQ(p2[0].left.y, 240);
    EXPECT_EQ(p2[0].right.x, 300);
    // 50 * 0.2 + 320 = 330 and -25 * 0.2 + 240 = 235; the right column is 330 - 20 = 310.
    EXPECT_EQ(p2[1].left.x, 330);
    EXPECT_EQ(p2[1].left.y, 235);
    EXPECT_EQ(p2[1].right.x, 310);
    EXPECT_EQ(p2[2].left.x, -1); // depth 0 has no pixel
    EXPECT_EQ(block->GetFrameIndex(), 9u);
    EXPECT_EQ(block->GetTimeStamp(), 77u);
    char szDesc[16] = {};
    block->GetDesc(szDesc);
    EXPECT_STREQ(szDesc, "Laser");
    // A non-null start value shows that the query clears the pointer when the buffer has no image.
    // The return value is true all the same, so callers have to test the pointers.
    IQsSurface* pLeft = reinterpret_cast<IQsSurface*>(0x1);
    IQsSurface* pRight = nullptr;
    EXPECT_TRUE(block->QuerySurface(&pLeft, &pRight));
    EXPECT_EQ(pLeft, nullptr);
}

TEST_F(BivaneLaserBlockTest, ParsesAgainOnlyWhenAskedDifferently)
{
    CQsAutoRelease<CQsBivaneDetectLaserBlock> block(Make(Buffer({}, 2, {{1, 10, 100}, {2, 20, 200}})));
    int nCount = 0;
    auto* p = static_cast<SQsDxPointXYZ*>(block->Get3DResult(QS_RESULT_POINT_XYZ, nCount));
    ASSERT_EQ(nCount, 2);
    EXPECT_FLOAT_EQ(p[1].y, 20.0f);
    EXPECT_EQ(p[1].nReserved, 0u);
    // The buffer changes under the block: the same request does not parse again.
    const double dNewY = 99.0;
    // 4 bytes of count, 32 of the first record, then 8 filler bytes and the 8 of x lead to the y
    // of the second point.
    std::memcpy(m_pBytes + 4 + 32 + 16, &dNewY, sizeof(dNewY));
    p = static_cast<SQsDxPointXYZ*>(block->Get3DResult(QS_RESULT_POINT_XYZ, nCount));
    EXPECT_FLOAT_EQ(p[1].y, 20.0f);
    // New parameters: parsed again, x offset added, then y mirrored; the dropped point leaves no gap.
    SQsLaserResultAfterProcParam param;
    param.m_dXOffset = 0.5;
    param.m_nYMirror = 1;
    param.m_nRangeFlags = QS_RANGE_Y_DROP_INSIDE;
    param.m_dYRange[0] = 5.0;
    param.m_dYRange[1] = 15.0; // drops the first point (y 10) before the mirror
    // Setting parameters makes the next query parse from the device's buffer again, not from the
    // earlier output: y comes out as -99, from the 99 written above. With the offset, x is 2 + 0.5
    // = 2.5. The range 5 to 15 is tested on the unmirrored y, so 10 is dropped and 99 stays.
    block->ProcessData(param);
    p = static_cast<SQsDxPointXYZ*>(block->Get3DResult(QS_RESULT_POINT_XYZ, nCount));
    ASSERT_EQ(nCount, 1);
    EXPECT_FLOAT_EQ(p[0].x, 2.5f);
    EXPECT_FLOAT_EQ(p[0].y, -99.0f);
    double dOffset = 0, dStep = 1;
    block->GetXOffset(dOffset, dStep);
    EXPECT_EQ(dOffset, 0.5);
    // A surface query parses as format 0 again.
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    // The parameters stay in force across a change of format: the count is still 1, and the point
    // left is the one with z 200.
    block->QuerySurface(&pLeft, &pRight);
    auto* p0 = static_cast<SQsDx3DPosition*>(block->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(p0[0].point.z, 200.0);
    // Format 7 is not parsed.
    EXPECT_EQ(block->Get3DResult(static_cast<EQsResultDataType>(7), nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    // After this the block has no data to parse. Queries give null instead of the earlier array,
    // and the status is the one of a buffer too short to read.
    block->ClearResource();
    EXPECT_EQ(block->Get3DResult(QS_RESULT_3D_POSITION, nCount), nullptr);
    EXPECT_EQ(block->GetParseStatus(), -59998);
}

TEST_F(BivaneLaserBlockTest, FramesBeyondTheWorkBlock)
{
    std::vector<SPoint> vec(3000, SPoint{1, 2, 3});
    CQsAutoRelease<CQsBivaneDetectLaserBlock> block(Make(Buffer({}, 3000, vec)));
    int nCount = 0;
    // The last of the 3000 points is checked because a result cut off or overwritten at the end of
    // a smaller work area would show there first.
    auto* p = static_cast<SQsDxPointRGBA_D*>(block->Get3DResult(QS_RESULT_POINT_RGBA_D, nCount));
    ASSERT_EQ(nCount, 3000);
    EXPECT_EQ(p[2999].z, 3.0);
}

void AppendImage(std::vector<unsigned char>& vec, unsigned char byCoding, const std::vector<unsigned char>& vecPixels)
{
    // Coding 0 stores the pixels as they are, coding 1 holds runs. The images of these tests have
    // four pixels each.
    QsAppendLaserImage(vec, byCoding, vecPixels);
}

std::vector<unsigned char> Pixels(IQsSurface* pSurface)
{
    return QsLaserImagePixels(pSurface);
}

TEST_F(BivaneLaserBlockTest, ImagesBehindThePointsAreDecodedAtTheirROIOrigins)
{
    std::vector<unsigned char> vec = Buffer({}, 1, {{0, 0, 5000}});
    AppendImage(vec, 0, {1, 2, 3, 4});   // stored
    // The pair expands to 257 - 0xFD = 4 copies of the byte that follows.
    AppendImage(vec, 1, {0xFD, 9});      // one run: 9 9 9 9
    // The rectangles are given as left, right, top, bottom, so the left image starts at (16, 8)
    // and the right one at (4, 6). Different origins show a mix-up of the two eyes.
    CQsAutoRelease<CQsBivaneDetectLaserBlock> block(Make(vec, {16, 300, 8, 200}, {4, 280, 6, 200}));
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    ASSERT_TRUE(block->QuerySurface(&pLeft, &pRight));
    // Each query hands out a reference per surface, which the caller has to release.
    CQsAutoRelease<IQsSurface> left(pLeft), right(pRight);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(Pixels(pLeft), (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(Pixels(pRight), (std::vector<unsigned char>{9, 9, 9, 9}));
    EXPECT_EQ(pLeft->GetDesc().nX, 16);
    EXPECT_EQ(pLeft->GetDesc().nY, 8);
    EXPECT_EQ(pRight->GetDesc().nX, 4);
    EXPECT_EQ(pRight->GetDesc().nY, 6);
    // Another point format keeps the decoded images.
    int nCount = 0;
    EXPECT_NE(block->Get3DResult(QS_RESULT_POINT_XYZ, nCount), nullptr);
    IQsSurface* pAgain = nullptr;
    // Either output may be null when only one image is wanted. The comparison of addresses below
    // is sound because the first reference is still held, so a newly decoded surface could not
    // have the same address.
    block->QuerySurface(&pAgain, nullptr);
    CQsAutoRelease<IQsSurface> again(pAgain);
    EXPECT_EQ(pAgain, pLeft);
}

TEST_F(BivaneLaserBlockTest, ImagePartsThatDoNotFitAreNotRead)
{
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vec;
        bool bLeft;
        bool bRight;
    };
    // The right image is found by stepping over the left one's length. If that length runs past
    // the buffer, there is no place to look for the right image and both are left out.
    std::vector<unsigned char> vecLong = Buffer({}, 1, {{0, 0, 5000}});
    AppendImage(vecLong, 0, {1, 2, 3, 4});
    vecLong.resize(vecLong.size() - 1); // the left image's length claims one byte more than there is
    // Here the left length is valid and only its content is bad, so the right image can still be
    // found and decoded.
    std::vector<unsigned char> vecBadLeft = Buffer({}, 1, {{0, 0, 5000}});
    AppendImage(vecBadLeft, 1, {0xFD});  // a run without its byte: no left image
    AppendImage(vecBadLeft, 0, {5, 6, 7, 8});
    std::vector<unsigned char> vecNoLeft = Buffer({}, 1, {{0, 0, 5000}}, 4); // L = 0
    AppendImage(vecNoLeft, 0, {5, 6, 7, 8});
    std::vector<unsigned char> vecNoPoints = Buffer({}, 0, {});
    AppendImage(vecNoPoints, 0, {1, 2, 3, 4});
    const SCase arrCases[] = {
        {"length past the buffer", vecLong, false, false},
        {"malformed left image", vecBadLeft, false, true},
        {"no left image", vecNoLeft, false, true},
        {"no points: nothing decoded", vecNoPoints, false, false},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        CQsAutoRelease<CQsBivaneDetectLaserBlock> block(Make(c.vec));
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        EXPECT_TRUE(block->QuerySurface(&pLeft, &pRight));
        CQsAutoRelease<IQsSurface> left(pLeft), right(pRight);
        EXPECT_EQ(pLeft != nullptr, c.bLeft);
        EXPECT_EQ(pRight != nullptr, c.bRight);
        if (pRight != nullptr) {
            EXPECT_EQ(Pixels(pRight), (std::vector<unsigned char>{5, 6, 7, 8}));
        }
        // Image trouble does not touch the parse status, which speaks for the points alone.
        EXPECT_EQ(block->GetParseStatus(), 0);
    }
}

TEST_F(BivaneLaserBlockTest, TheDetectFactoryMakesTheBlock)
{
    CQsAutoRelease<IQsDetectFactory> factory;
    ASSERT_TRUE(QsCreateDetectFactory(factory.Receive()));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view(View(Buffer({}, 1, {{50, -25, 5000}})));
    SQsCreateDetectResultParam param;
    std::memcpy(param.dQMatrix, c_arrQ, sizeof(c_arrQ));
    param.nFrameIndex = 41;
    // Added to the right column only: 330 - 20 + 3 = 313, while the left column stays 330.
    param.nDisparityOffset = 3;
    IQsTessilResultBlock* pLaser = nullptr;
    EXPECT_FALSE(factory->CreateDetectLaserBlock(nullptr, m_mem.Get(), m_surfaces.Get(), param, &pLaser));
    ASSERT_TRUE(factory->CreateDetectLaserBlock(view.Get(), m_mem.Get(), m_surfaces.Get(), param, &pLaser));
    CQsAutoRelease<IQsTessilResultBlock> laser(pLaser);
    EXPECT_EQ(pLaser->GetFrameIndex(), 41u);
    int nCount = 0;
    auto* p2 = static_cast<SQsDx2DPosition*>(pLaser->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(p2[0].left.x, 330);
    EXPECT_EQ(p2[0].right.x, 313); // 310 shifted by the disparity offset
}

TEST_F(BivaneLaserBlockTest, TheFactoryReusesReleasedBlocks)
{
    CQsAutoRelease<IQsDetectFactory> factory;
    ASSERT_TRUE(QsCreateDetectFactory(factory.Receive()));
    const std::vector<unsigned char> vec = Buffer({}, 2, {{50, -25, 5000}, {0, 0, 5000}});
    // Two views of equal bytes, so that the reference count of the first tells about the first
    // block alone.
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view1(View(vec));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view2(View(vec));
    SQsCreateDetectResultParam param;
    std::memcpy(param.dQMatrix, c_arrQ, sizeof(c_arrQ));
    param.nFrameIndex = 1;

    IQsTessilResultBlock* pFirst = nullptr;
    ASSERT_TRUE(factory->CreateDetectLaserBlock(view1.Get(), m_mem.Get(), m_surfaces.Get(), param, &pFirst));
    int nCount = 0;
    // The address of the work memory is kept to see later whether the reused block brings the same
    // memory along.
    void* pArray = pFirst->Get3DResult(QS_RESULT_POINT_XYZ, nCount);
    ASSERT_EQ(nCount, 2);
    // A second block while the first is held is another one.
    IQsTessilResultBlock* pSecond = nullptr;
    ASSERT_TRUE(factory->CreateDetectLaserBlock(view2.Get(), m_mem.Get(), m_surfaces.Get(), param, &pSecond));
    EXPECT_NE(pSecond, pFirst);
    // Released before the first block, so it is the oldest in the pool and has to come back first.
    pSecond->Release();
    EXPECT_EQ(view1->GetRefCount(), 2u); // the test's and the block's
    pFirst->Release();
    EXPECT_EQ(view1->GetRefCount(), 1u); // back in the pool: the device's buffer is let go

    // The next frames get the released blocks back, oldest first, with their work memory.
    param.nFrameIndex = 2;
    IQsTessilResultBlock* pNext = nullptr;
    // The block is held while the next one is made; the pool therefore has to give out the other
    // one.
    ASSERT_TRUE(factory->CreateDetectLaserBlock(view2.Get(), m_mem.Get(), m_surfaces.Get(), param, &pNext));
    CQsAutoRelease<IQsTessilResultBlock> next(pNext);
    EXPECT_EQ(pNext, pSecond);
    IQsTessilResultBlock* pAfter = nullptr;
    ASSERT_TRUE(factory->CreateDetectLaserBlock(view1.Get(), m_mem.Get(), m_surfaces.Get(), param, &pAfter));
    CQsAutoRelease<IQsTessilResultBlock> after(pAfter);
    EXPECT_EQ(pAfter, pFirst);
    EXPECT_EQ(pAfter->GetFrameIndex(), 2u);
    EXPECT_EQ(pAfter->Get3DResult(QS_RESULT_POINT_XYZ, nCount), pArray);
    EXPECT_EQ(nCount, 2);
    // Tearing the factory down while blocks are held leaves them to their holders.
    factory.Reset();
    EXPECT_EQ(pAfter->Get3DResult(QS_RESULT_POINT_XYZ, nCount), pArray);
}

// The threads share one factory, one view and both pools. Failures are counted in an atomic and
// checked once after the join.
TEST_F(BivaneLaserBlockTest, BlocksCycleThroughThePoolFromSeveralThreads)
{
    CQsAutoRelease<IQsDetectFactory> factory;
    ASSERT_TRUE(QsCreateDetectFactory(factory.Receive()));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view(View(Buffer({}, 2, {{50, -25, 5000}, {0, 0, 5000}})));
    SQsCreateDetectResultParam param;
    std::memcpy(param.dQMatrix, c_arrQ, sizeof(c_arrQ));
    std::atomic<int> nBad{0};
    std::vector<std::thread> vecThreads;
    for (int t = 0; t < 4; ++t) {
        vecThreads.emplace_back([&, t]() {
            // Each thread changes its own copy; a shared frame index would be a race in the test
            // itself.
            SQsCreateDetectResultParam own = param;
            for (int i = 0; i < 300; ++i) {
                // No two blocks get the same index, for example 2007 for thread 2 in round 7. A
                // block given to two threads at once would show a foreign index.
                own.nFrameIndex = static_cast<unsigned long long>(t * 1000 + i);
                IQsTessilResultBlock* pBlock = nullptr;
                if (!factory->CreateDetectLaserBlock(view.Get(), m_mem.Get(), m_surfaces.Get(), own, &pBlock)) {
                    ++nBad;
                    continue;
                }
                int nCount = 0;
                pBlock->Get3DResult(QS_RESULT_POINT_XYZ, nCount);
                if (nCount != 2 || pBlock->GetFrameIndex() != own.nFrameIndex) ++nBad;
                pBlock->Release();
            }
        });
    }
    for (std::thread& th : vecThreads) th.join();
    EXPECT_EQ(nBad.load(), 0);
    EXPECT_EQ(view->GetRefCount(), 1u); // every block came back and let the buffer go
}

TEST(BivaneMemViewTest, WindowStaysInsideTheBlock)
{
    CQsAutoRelease<IQsMemBlock> block;
    ASSERT_TRUE(QsCreateCustomMemBlock(64, block.Receive()));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view;
    EXPECT_FALSE(CQsBivaneResultDataMemBlock::CreateInstance(nullptr, 0, 1, view.Receive()));
    // 100 bytes from offset 60 of a 64-byte block are cut to the 4 that exist.
    ASSERT_TRUE(CQsBivaneResultDataMemBlock::CreateInstance(block.Get(), 60, 100, view.Receive()));
    IQsMemBlock::SQsLockMemory lock;
    ASSERT_TRUE(view->LockMemory(lock));
    EXPECT_EQ(lock.nSize, 4u);
    view->UnLockMemory();
    view.Reset();
    // An offset past the end still gives a view, and locking it succeeds with size 0 and a null
    // pointer. Users have to look at the size before reading.
    ASSERT_TRUE(CQsBivaneResultDataMemBlock::CreateInstance(block.Get(), 80, 10, view.Receive()));
    ASSERT_TRUE(view->LockMemory(lock));
    EXPECT_EQ(lock.nSize, 0u);
    EXPECT_EQ(lock.pData, nullptr);
    view->UnLockMemory();
}

} // namespace
