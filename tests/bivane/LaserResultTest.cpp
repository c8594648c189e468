// The pooled laser-line result on hand-made device buffers: bounds with and
// without after-processing, the two data types, lazy parsing, the images,
// and the laser pools of the detect factory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/QsLaserBuffers.h"
#include "detect/QsDetectFactory.h"
#include "detect/QsDetectLaserObjectResult.h"
#include "detect/QsDetectLaserResultData.h"
#include "detect/QsPool.h"

namespace {

/** f 1000 px, baseline 100 mm, centre (320, 240): w = 1000 / z and d = 100000 / z. */
const double c_arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};
// The first and third values are the left and top edges, which the image test finds again as
// surface positions. They differ between the two ROIs, (16, 8) against (4, 6), so a swap would
// show.
const SQsDxROIRect c_roiLeft = {16, 300, 8, 200};
const SQsDxROIRect c_roiRight = {4, 280, 6, 200};
// Added to the right pixel: right x = left x + 5 - d. A value other than 0 makes a forgotten
// offset visible, as in 340 + 5 - 200 = 145.
constexpr int c_nDisparity = 5;

/** (10, 20, 500) stored with index 7 and (-5, 0, 1000) with index 9. */
const std::vector<SQsTestLaserPoint> c_vecTwo = {{10, 20, 500, 7}, {-5, 0, 1000, 9}};

/** Y mirror on: the after-processing road. */
SQsLaserResultAfterProcParam Mirror()
{
    SQsLaserResultAfterProcParam param;
    // A nonzero m_nYMirror turns y 20 into -20. It also selects the road that has its own error
    // code for short buffers and numbers the points afresh.
    param.m_nYMirror = 1;
    return param;
}

// Gives each test its own memory and surface pools and builds results over hand-made bytes.
// Parsing waits for the first getter, so a test can still set parameters or change the bytes after
// Make.
class LaserResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, m_mem.Receive()));
        // The surface pool is built on the memory pool, so the memory pool has to exist first. A
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(QsCreateSurfacePool(m_mem.Get(), m_surfaces.Receive()));
    }
    /** A result over a view of a copy of the bytes (m_pBytes points at the copy); time stamp 77, frame 9. */
    CQsDetectLaserResult* Make(const std::vector<unsigned char>& vec)
    {
        // m_pBytes points into the view's copy and is replaced by the next Make. The local
        // reference to the view ends with this method; from then on the bytes live as long as the
        // result holds the view.
        CQsAutoRelease<IQsBivaneResultDataMemBlock> view(QsMakeLaserView(vec, 16, &m_pBytes));
        auto* pResult = new CQsDetectLaserResult;
        // Setting the data returns 0 even for the broken buffers of the bounds test, since the
        // contents are checked when a getter parses them.
        EXPECT_EQ(pResult->SetResultData(view.Get(), m_surfaces.Get(), c_roiLeft, c_roiRight, c_arrQ, 77, 9,
                                         c_nDisparity),
                  0);
        // The caller owns the returned reference; the tests put it in a CQsAutoRelease.
        return pResult;
    }
    CQsAutoRelease<IQsRandomMemBlockPool> m_mem;
    CQsAutoRelease<IQsSurfacePool> m_surfaces;
    unsigned char* m_pBytes = nullptr;
};

} // namespace

TEST_F(LaserResultTest, EveryCountIsBoundByTheBuffer)
{
    // 0x08000001 records of 32 bytes are 0x100000020 bytes: cut to 32 bits that is 32, one record.
    const int32_t nWraps = 0x08000001;
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vec;
        // Without after-processing a count that does not fit gives -59997, with it -79982. A
        // buffer too small to hold a count gives -59998 on both roads.
        int nPlain;     // status without after-processing
        int nAfterProc; // with the Y mirror
        int nCount;
    };
    std::vector<unsigned char> vecShort = QsLaserBuffer({}, 2, c_vecTwo);
    // A 4-byte count and two records of 32 bytes make 68 bytes; 67 are left.
    vecShort.pop_back();
    // The first argument of QsLaserBuffer holds the words in front of the count. After 0x01000005
    // the count follows at byte 4, after 0x01000000 at byte 12. The row with 7 puts a believable
    // count at byte 4, so a head taken as too short shows up as a wrong number.
    const SCase arrCases[] = {
        {"fits exactly", QsLaserBuffer({}, 2, c_vecTwo), 0, 0, 2},
        {"one byte short", vecShort, -59997, -79982, 0},
        {"negative count", QsLaserBuffer({}, -1, c_vecTwo), -59997, -79982, 0},
        {"count wraps in 32 bits", QsLaserBuffer({}, nWraps, {c_vecTwo[0]}), -59997, -79982, 0},
        {"4-byte head", QsLaserBuffer({0x01000005u}, 2, c_vecTwo), 0, 0, 2},
        {"12-byte head", QsLaserBuffer({0x01000000u, 0, 0}, 2, c_vecTwo), 0, 0, 2},
        {"12-byte head, read as 4 its count would be 7", QsLaserBuffer({0x01000000u, 7, 0}, 2, c_vecTwo), 0, 0, 2},
        {"three bytes", std::vector<unsigned char>{2, 0, 0}, -59998, -59998, 0},
        {"no points", QsLaserBuffer({}, 0, {}), 0, 0, 0},
    };
    for (const SCase& c : arrCases) {
        for (bool bAfterProc : {false, true}) {
            // A new result for each run, because a result keeps its parameters and its last parse
            // status.
            CQsAutoRelease<CQsDetectLaserResult> result(Make(c.vec));
            if (bAfterProc) result->ProcessResult(Mirror());
            int nCount = -1;
            // This call does the parsing, so it has to come before GetParseStatus. On failure it
            // sets the count to 0, which the -1 above makes visible.
            result->Get3DResult(QS_RESULT_3D_POSITION, nCount);
            EXPECT_EQ(result->GetParseStatus(), bAfterProc ? c.nAfterProc : c.nPlain) << c.pszName << bAfterProc;
            EXPECT_EQ(nCount, c.nCount) << c.pszName << bAfterProc;
        }
    }
}

TEST_F(LaserResultTest, WithoutABufferThereIsNothing)
{
    CQsAutoRelease<CQsDetectLaserResult> result(new CQsDetectLaserResult);
    int nCount = -1;
    EXPECT_EQ(result->Get3DResult(QS_RESULT_3D_POSITION, nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    // The same code as for a buffer too small to hold a count.
    EXPECT_EQ(result->GetParseStatus(), -59998);
    IQsSurface* pLeft = nullptr;
    // The right pointer may be null when just the left image is wanted.
    EXPECT_FALSE(result->GetSurface(&pLeft, nullptr));
}

TEST_F(LaserResultTest, DataType0KeepsStoredIndicesUnlessAfterProcessed)
{
    CQsAutoRelease<CQsDetectLaserResult> result(Make(QsLaserBuffer({}, 2, c_vecTwo)));
    SQsLaserResultAfterProcParam param;
    // The offset is added to each x: 10 becomes 11.5 and -5 becomes -3.5. The step changes neither
    // point here; it is kept and handed back by GetOffsetValue.
    param.m_dXOffset = 1.5;
    param.m_dXOffsetStep = 0.25;
    result->ProcessResult(param);
    int nCount = 0;
    // The getter returns an untyped pointer, so the cast must match the requested type:
    // SQsDx3DPosition for QS_RESULT_3D_POSITION, SQsDx3DPointF for QS_RESULT_3D_POINTF. A wrong
    // cast would read with the wrong record size.
    auto* p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 2);
    auto* p2 = static_cast<SQsDx2DPosition*>(result->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 2);
    // The offset alone is no after-processing: the stored index words stay.
    EXPECT_EQ(p3[0].nIndex, 7);
    EXPECT_EQ(p3[1].nIndex, 9);
    EXPECT_EQ(p2[0].nIndex, 7);
    EXPECT_EQ(p3[0].point.x, 11.5);
    EXPECT_EQ(p3[0].point.y, 20.0);
    EXPECT_EQ(p3[1].point.x, -3.5);
    // Pixels of the point as read. (10, 20, 500): w 2, d 200: left (20 + 320, 40 + 240), right 5 + 340 - 200.
    // (-5, 0, 1000): w 1, d 100: left (315, 240), right 5 + 315 - 100.
    EXPECT_EQ(p2[0].left.x, 340);
    // The offset does not reach the pixels: left x from 11.5 would be 23 + 320 = 343, not 340.
    EXPECT_EQ(p2[0].left.y, 280);
    EXPECT_EQ(p2[0].right.x, 145);
    EXPECT_EQ(p2[0].right.y, 280);
    EXPECT_EQ(p2[1].left.x, 315);
    EXPECT_EQ(p2[1].right.x, 220);
    double dOffset = 0, dStep = 0;
    result->GetOffsetValue(dOffset, dStep);
    EXPECT_EQ(dOffset, 1.5);
    EXPECT_EQ(dStep, 0.25);

    // A z filter that keeps 600 < z < 2000 drops the first point: the second is renumbered 0.
    param.m_nRangeFlags = QS_RANGE_Z_KEEP_INSIDE;
    // The two entries are the lower and the upper limit: z 500 falls outside and z 1000 stays.
    param.m_dZRange[0] = 600;
    param.m_dZRange[1] = 2000;
    param.m_nYMirror = 1;
    result->ProcessResult(param);
    // Both lists are fetched again after the new parameters, since the earlier pointers belong to
    // the earlier parse.
    p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 1);
    p2 = static_cast<SQsDx2DPosition*>(result->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    EXPECT_EQ(p3[0].nIndex, 0);
    EXPECT_EQ(p2[0].nIndex, 0);
    // Each parse starts from the stored bytes: -5 + 1.5 = -3.5. Adding the offset to the earlier
    // output would give -2.
    EXPECT_EQ(p3[0].point.x, -3.5);
    EXPECT_EQ(p3[0].point.z, 1000.0);
    // The pixel list is filtered together with the points, so entry 0 of both now describes the
    // second stored point.
    EXPECT_EQ(p2[0].left.x, 315);
}

TEST_F(LaserResultTest, DataType1GivesFloatPointsAndPixelPairs)
{
    CQsAutoRelease<CQsDetectLaserResult> result(Make(QsLaserBuffer({}, 2, c_vecTwo)));
    result->ProcessResult(Mirror());
    int nCount = 0;
    auto* p3 = static_cast<SQsDx3DPointF*>(result->Get3DResult(QS_RESULT_3D_POINTF, nCount));
    ASSERT_EQ(nCount, 2);
    auto* p2 = static_cast<SQsDx2DLRPoint*>(result->Get2DResult(QS_RESULT_3D_POINTF, nCount));
    ASSERT_EQ(nCount, 2);
    // 12-byte records: the second point starts at byte 12.
    EXPECT_EQ(p3[1].x, -5.0f);
    EXPECT_EQ(p3[1].z, 1000.0f);
    // The mirror changes the sign of y: 20 becomes -20.
    EXPECT_EQ(p3[0].y, -20.0f); // mirrored
    EXPECT_EQ(p2[0].left.x, 340);
    EXPECT_EQ(p2[0].right.x, 145);
    EXPECT_EQ(p2[1].left.x, 315);
    EXPECT_EQ(p2[1].left.y, 240);
    EXPECT_EQ(p2[1].right.x, 220);
    // The double lists are another type's: asking for type 0 parses them afresh.
    auto* pD = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(pD[1].point.x, -5.0);
    // Types other than 0 and 1 give nothing.
    EXPECT_EQ(result->Get3DResult(QS_RESULT_POINT_XYZ, nCount), nullptr);
    // An unknown type also sets the count to 0 and replaces the status 0 of the parse before it
    // with -1.
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(result->GetParseStatus(), -1);
}

TEST_F(LaserResultTest, TheSameRequestParsesOnceNewParametersParseAgain)
{
    CQsAutoRelease<CQsDetectLaserResult> result(Make(QsLaserBuffer({}, 2, c_vecTwo)));
    int nCount = 0;
    auto* p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 2);
    // The first record's x lies at bytes 4 (count) + 8; a parse after this sees 99.
    const double dNew = 99.0;
    // Changing the bytes behind the result makes a parse visible: x stays 10 while the kept list
    // is returned and becomes 99 once the buffer is read again.
    std::memcpy(m_pBytes + 12, &dNew, sizeof(dNew));
    p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    EXPECT_EQ(p3[0].point.x, 10.0);
    result->ProcessResult(SQsLaserResultAfterProcParam()); // equal to the stored one: still no parse
    p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    EXPECT_EQ(p3[0].point.x, 10.0);
    SQsLaserResultAfterProcParam param;
    param.m_dXOffset = 1.0;
    result->ProcessResult(param);
    p3 = static_cast<SQsDx3DPosition*>(result->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    // Both changes show together, 99 from the new bytes and 1 from the offset, so the parameters
    // that differ caused a full parse.
    EXPECT_EQ(p3[0].point.x, 100.0);
}

TEST_F(LaserResultTest, ImagesAreDecodedAtTheROIsAndOneTooLongIsDropped)
{
    std::vector<unsigned char> vec = QsLaserBuffer({}, 2, c_vecTwo);
    QsAppendLaserImage(vec, 0, {1, 2, 3, 4});
    QsAppendLaserImage(vec, 1, {0xFD, 9}); // one run: 9 9 9 9
    {
        CQsAutoRelease<CQsDetectLaserResult> result(Make(vec));
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        ASSERT_TRUE(result->GetSurface(&pLeft, &pRight));
        // GetSurface hands out references that the caller has to release; the two wrappers take
        // them over.
        CQsAutoRelease<IQsSurface> left(pLeft), right(pRight);
        ASSERT_NE(pRight, nullptr);
        EXPECT_EQ(QsLaserImagePixels(pLeft), (std::vector<unsigned char>{1, 2, 3, 4}));
        EXPECT_EQ(QsLaserImagePixels(pRight), (std::vector<unsigned char>{9, 9, 9, 9}));
        // A surface carries the left and top edge of its ROI as its position, (16, 8) for the left
        // image and (4, 6) for the right.
        EXPECT_EQ(pLeft->GetDesc().nX, 16);
        EXPECT_EQ(pLeft->GetDesc().nY, 8);
        EXPECT_EQ(pRight->GetDesc().nX, 4);
        EXPECT_EQ(pRight->GetDesc().nY, 6);
    }
    // The left image claims one byte more than there is: no images, the points stay.
    std::vector<unsigned char> vecLong = QsLaserBuffer({}, 2, c_vecTwo);
    QsAppendLaserImage(vecLong, 0, {1, 2, 3, 4});
    // Three of the four announced image bytes remain.
    vecLong.pop_back();
    CQsAutoRelease<CQsDetectLaserResult> result(Make(vecLong));
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    EXPECT_FALSE(result->GetSurface(&pLeft, &pRight));
    EXPECT_EQ(pLeft, nullptr);
    EXPECT_EQ(pRight, nullptr);
    int nCount = 0;
    EXPECT_NE(result->Get3DResult(QS_RESULT_3D_POSITION, nCount), nullptr);
    EXPECT_EQ(nCount, 2);
    // A damaged image is no parse error: the status describes the points alone.
    EXPECT_EQ(result->GetParseStatus(), 0);
}

TEST_F(LaserResultTest, APoolOfOneHandsTheResultOutAgainCleared)
{
    CQsAutoRelease<IQsElementAlloc> spAlloc;
    // The pool makes its elements through this allocator and hands them out by interface, which is
    // why the test needs a cast to reach SetResultData.
    ASSERT_TRUE(CQsElementAllocOf<CQsDetectLaserResult>::CreateInstance(spAlloc.Receive()));
    CQsAutoRelease<IQsPool<IQsDetectLaserResult>> spPool;
    ASSERT_TRUE(CQsPool<IQsDetectLaserResult>::CreateInstance(spAlloc.Get(), 1, spPool.Receive()));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view(QsMakeLaserView(QsLaserBuffer({}, 2, c_vecTwo)));

    IQsDetectLaserResult* pFirst = nullptr;
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pFirst));
    auto* pLaser = dynamic_cast<CQsDetectLaserResult*>(pFirst);
    ASSERT_NE(pLaser, nullptr);
    pLaser->SetResultData(view.Get(), m_surfaces.Get(), c_roiLeft, c_roiRight, c_arrQ, 77, 9, 0);
    int nCount = 0;
    pFirst->Get3DResult(QS_RESULT_3D_POSITION, nCount);
    EXPECT_EQ(nCount, 2);
    IQsDetectLaserResult* pSecond = nullptr;
    // With its one element handed out the pool refuses instead of growing.
    EXPECT_FALSE(spPool->QueryPoolElement(0, nullptr, &pSecond));
    // AddRef is used here to read the count, so the Release below has to undo it.
    EXPECT_EQ(view->AddRef(), 2u); // the count before: the test's and the result's
    view->Release();

    pFirst->Release(); // back to the pool: the buffer goes, the stamps are zeroed
    EXPECT_EQ(view->AddRef(), 1u);
    view->Release();
    ASSERT_TRUE(spPool->QueryPoolElement(0, nullptr, &pSecond));
    // Declared after spPool and therefore destroyed before it, so the element goes back while the
    // pool still exists.
    CQsAutoRelease<IQsDetectLaserResult> second(pSecond);
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(pSecond->GetTimeStamp(), 0);
    // The view was dropped on return to the pool, so the result behaves like one that never had
    // data.
    EXPECT_EQ(pSecond->Get3DResult(QS_RESULT_3D_POSITION, nCount), nullptr);
    EXPECT_EQ(nCount, 0);
}

TEST_F(LaserResultTest, FactoryLaserKeysFillAPooledResult)
{
    CQsAutoRelease<IQsDetectFactory> factory;
    ASSERT_TRUE(QsCreateDetectFactory(factory.Receive()));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view(QsMakeLaserView(QsLaserBuffer({}, 2, c_vecTwo)));
    SQsCreateDetectResultParam param;
    std::memcpy(param.dQMatrix, c_arrQ, sizeof(c_arrQ));
    param.nTimeStamp = 1234;
    param.nFrameIndex = 56;
    // Reaches the result as its disparity offset, which gives the right pixel 145 below just as in
    // the tests that use Make.
    param.nDisparityOffset = c_nDisparity;
    IQsDetectResult* pHeld = nullptr;
    // Five keys lead to the same kind of result: GetType gives 0 for each of them, not the key.
    for (unsigned int nType : {0u, 1u, 17u, 20u, 21u}) {
        IQsDetectResult* pResult = nullptr;
        ASSERT_TRUE(factory->CreateDetectResult(nType, view.Get(), m_surfaces.Get(), param, &pResult)) << nType;
        EXPECT_EQ(pResult->GetType(), 0);
        EXPECT_EQ(pResult->GetTimeStamp(), 1234);
        EXPECT_EQ(pResult->GetFrameIndex(), 56);
        auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
        ASSERT_NE(pLaser, nullptr);
        int nCount = 0;
        auto* p2 = static_cast<SQsDx2DPosition*>(pLaser->Get2DResult(QS_RESULT_3D_POSITION, nCount));
        ASSERT_EQ(nCount, 2);
        EXPECT_EQ(p2[0].right.x, 145);
        // Each result released goes back: the next key gets the same object.
        if (pHeld != nullptr) {
            EXPECT_EQ(pResult, pHeld);
        }
        // Kept as an address to compare with. The next line gives up the reference, so pHeld must
        // not be dereferenced.
        pHeld = pResult;
        pResult->Release();
    }
    for (unsigned int nType : {2u, 3u, 13u}) {
        // A start value other than null shows that a refused key sets the output to null.
        IQsDetectResult* pResult = reinterpret_cast<IQsDetectResult*>(0x1);
        EXPECT_FALSE(factory->CreateDetectResult(nType, view.Get(), m_surfaces.Get(), param, &pResult)) << nType;
        EXPECT_EQ(pResult, nullptr);
    }
    auto* pFactory = dynamic_cast<CQsDetectFactory*>(factory.Get());
    ASSERT_NE(pFactory, nullptr);
    IQsDetectLaserObjectResult* pObject = nullptr;
    ASSERT_TRUE(pFactory->CreateLaserObjectResult(&pObject));
    // An object gathered from lines reports type 2, a single line type 0.
    EXPECT_EQ(pObject->GetType(), 2);
    pObject->Release();
    EXPECT_FALSE(pFactory->CreateLaserObjectResult(nullptr));
}

TEST_F(LaserResultTest, AResultHeldPastTheFactoryKeepsItsPoints)
{
    // A plain pointer, because the factory is released in the middle of the test, while a result
    // is still out.
    IQsDetectFactory* pFactory = nullptr;
    ASSERT_TRUE(QsCreateDetectFactory(&pFactory));
    CQsAutoRelease<IQsBivaneResultDataMemBlock> view(QsMakeLaserView(QsLaserBuffer({}, 2, c_vecTwo)));
    SQsCreateDetectResultParam param;
    std::memcpy(param.dQMatrix, c_arrQ, sizeof(c_arrQ));
    param.nTimeStamp = 1234;
    IQsDetectResult* pResult = nullptr;
    ASSERT_TRUE(pFactory->CreateDetectResult(0, view.Get(), m_surfaces.Get(), param, &pResult));
    pFactory->Release();
    // The pool is gone; the result is whole and its last release deletes it.
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
    int nCount = 0;
    // The first parse happens here, after the factory is gone, so it depends on what the result
    // itself holds and not on the pool.
    auto* p3 = static_cast<SQsDx3DPosition*>(pLaser->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(p3[1].point.z, 1000.0);
    EXPECT_EQ(pResult->GetTimeStamp(), 1234);
    // With the pool gone the result has no parent to return to, so the last Release deletes it and
    // gives 0.
    EXPECT_EQ(pResult->GetParent(), nullptr);
    EXPECT_EQ(view->AddRef(), 2u); // the count before: the test's and the result's
    view->Release();
    EXPECT_EQ(pResult->Release(), 0u);
    EXPECT_EQ(view->AddRef(), 1u); // the deleted result dropped its buffer
    view->Release();
}
