// The 3D model-object and circle result parsers on hand-made buffers:
// headers, counts against the bytes there, line sections, images, and the
// circle pixels worked out from the stereo pair's f, B and Z.
#include <gtest/gtest.h>

#include <vector>

#include "QsImageUtils.h"
#include "ShapesTestUtil.h"
#include "detect/QsDetect3DModelObjectResult.h"
#include "detect/QsDetectCircleResultData.h"

using QsShapesTest::Append;

namespace {

/** One 216-byte line record: start (0, -5, 5000), end (0, 5, 5000), pixels 320/300 at rows 239 and 241, value 10. */
void PutLine(std::vector<unsigned char>& vec)
{
    // Each point block is 13 doubles, 104 bytes, so two blocks and the value make 2 x 104 + 8 =
    // 216. In a block, doubles 1 and 2 are the left pixel, 4 and 5 the right pixel, 7 to 9 the
    // space point. For y = -5 the row is 240 - 1 = 239.
    for (double y : {-5.0, 5.0}) {
        for (double d : {0.0, 320.0, 240.0 + y / 5.0, 0.0, 300.0, 240.0 + y / 5.0, 0.0, 0.0, y, 5000.0, 0.0, 0.0, 0.0})
            Append(vec, d);
    }
    Append(vec, 10.0);
}

/** A 3D-object buffer built part by part; Finish() writes header word 3 and the count. */
struct SObjectBuffer
{
    // The 20 header bytes start at zero and the blocks are appended behind them, so the first
    // block begins at byte 20. Finish() patches bytes 12 to 19 later; bytes 0 to 11 stay 0.
    std::vector<unsigned char> vec = std::vector<unsigned char>(20, 0);
    void U32(uint32_t n) { Append(vec, n); }
    void Point(double x, double y, double z)
    {
        for (double d : {x, y, z}) Append(vec, d);
    }
    /** A 3D block: nGrab grab points (the first (1, 2, 3)), two points, one edge, one panel of three indices. */
    void Block3D(uint32_t nGrab)
    {
        U32(0xAAAAAAAA);
        U32(0xBBBBBBBB);
        // The grab count is the third word of the block, byte 20 + 8 = 28 of the buffer when the
        // block comes first. With one grab point the block takes 12 + 24 + 52 + 12 + 20 = 120
        // bytes; the refusal cases below patch the buffer at offsets built on both numbers, so a
        // change of layout here must be carried over there.
        U32(nGrab);
        for (uint32_t i = 0; i < nGrab; ++i) Point(1 + 10.0 * i, 2, 3);
        U32(2);
        Point(10, 20, 5000);
        Point(-10, 20, 5000);
        U32(1);
        U32(0);
        U32(1);
        U32(1);
        U32(3);
        for (uint32_t n : {0u, 1u, 0u}) U32(n);
    }
    /** A 2D block of type nType with or without the positions; two pixel pairs, no edges, no panels. */
    void Block2D(int32_t nType, bool bPositions)
    {
        U32(0);
        Append(vec, nType);
        // The flag decides whether the 32 bytes of the two positions are present at all; with 0
        // the point count follows the flag directly.
        U32(bPositions ? 1 : 0);
        if (bPositions) {
            for (double d : {321.9, 240.2, 301.5, -0.7}) Append(vec, d);
        }
        U32(2);
        // The pixels are interleaved: left x, left y, right x, right y for each pair. The second
        // left point is (-5.5, 6.0), a negative fraction that shows the rounding direction.
        for (double d : {1.9, 2.9, 3.9, 4.9, -5.5, 6.0, 7.0, 8.0}) Append(vec, d);
        U32(0);
        U32(0);
    }
    /** The line section (nLines records) starts here: header word 3 is the size so far. */
    void Lines(int32_t nLines)
    {
        // Taken before the count is appended, because the section begins with its count. Lines()
        // has to run before Finish(), which writes this value to the header; otherwise word 3
        // stays 0.
        nLineStart = static_cast<uint32_t>(vec.size());
        Append(vec, nLines);
        for (int32_t i = 0; i < nLines; ++i) PutLine(vec);
    }
    std::vector<unsigned char> Finish(uint32_t nObjects)
    {
        std::memcpy(vec.data() + 12, &nLineStart, 4);
        std::memcpy(vec.data() + 16, &nObjects, 4);
        // Returns a copy, so a test can damage the bytes without touching the builder.
        return vec;
    }
    uint32_t nLineStart = 0;
};

int Parse(CQsDetect3DModelObjectResult* p, const std::vector<unsigned char>& vec, IQsSurfacePool* pPool = nullptr)
{
    return p->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), pPool);
}

class ObjectCircleParseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, m_mem.Receive()));
        // The surface pool is built on the memory pool, so the order of these two calls matters.
        ASSERT_TRUE(QsCreateSurfacePool(m_mem.Get(), m_surfaces.Receive()));
    }
    // Members are destroyed in reverse order: the result first, then the surface pool, and the
    // memory pool it was built on last.
    CQsAutoRelease<IQsRandomMemBlockPool> m_mem;
    CQsAutoRelease<IQsSurfacePool> m_surfaces;
    CQsAutoRelease<CQsDetect3DModelObjectResult> m_object{new CQsDetect3DModelObjectResult};
};

} // namespace

TEST_F(ObjectCircleParseTest, AnObjectWithBothPartsAndALine)
{
    SObjectBuffer b;
    b.Block3D(3); // the first of three grab points counts, the next two are skipped
    b.U32(1);
    b.Block2D(7, true);
    b.Lines(1);
    ASSERT_EQ(Parse(m_object.Get(), b.Finish(1)), 0);
    ASSERT_EQ(m_object->Get3DObjectResultCnt(), 1);
    EXPECT_EQ(m_object->Get3DObjectType(0), 7);
    const SQs3DObject3DInfo* p3D = m_object->Get3DObjectResult(0);
    ASSERT_NE(p3D, nullptr);
    EXPECT_EQ(p3D->grabPoint.x, 1.0);
    EXPECT_EQ(p3D->grabPoint.z, 3.0);
    // The points lie behind the three grab points. If the 2 x 24 bytes of the unused ones were not
    // skipped, the count read here would be part of a coordinate.
    ASSERT_EQ(p3D->vecPoints.size(), 2u);
    EXPECT_EQ(p3D->vecPoints[1].x, -10.0);
    ASSERT_EQ(p3D->vecLines.size(), 1u);
    EXPECT_EQ(p3D->vecLines[0].nEnd, 1u);
    ASSERT_EQ(p3D->vecPanels.size(), 1u);
    EXPECT_EQ(p3D->vecPanels[0].vecIndices, (std::vector<uint32_t>{0, 1, 0}));
    // The same address, not just equal values: the getter points into the stored 3D info, so the
    // pointer is tied to that entry.
    EXPECT_EQ(m_object->Get3DObjectGrabPoint(0), &p3D->grabPoint);
    const SQs3DObject2DInfo* p2D = m_object->Get2DObjectResult(0);
    ASSERT_NE(p2D, nullptr);
    EXPECT_EQ(p2D->leftPos.x, 321);
    EXPECT_EQ(p2D->rightPos.y, 0); // -0.7 truncated toward zero
    ASSERT_EQ(p2D->vecLeftPoints.size(), 2u);
    EXPECT_EQ(p2D->vecLeftPoints[1].x, -5);
    EXPECT_EQ(p2D->vecRightPoints[0].y, 4);
    int n = 0;
    const SQsDx3DLineResult* pLine = m_object->Get3DLineResult(n);
    // The line getters report the count through their reference argument and return a pointer to
    // the first record.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(pLine->end.y, 5.0);
    EXPECT_EQ(m_object->Get2DLineResult(n)->rightEnd.x, 300);
    // With one object only index 0 exists; -1 and 1 are the nearest indices outside on both sides.
    // The type getter answers -1 there, the pointer getters null.
    for (int nIndex : {-1, 1}) {
        EXPECT_EQ(m_object->Get3DObjectType(nIndex), -1);
        EXPECT_EQ(m_object->Get3DObjectResult(nIndex), nullptr);
        EXPECT_EQ(m_object->Get2DObjectResult(nIndex), nullptr);
        EXPECT_EQ(m_object->Get3DObjectGrabPoint(nIndex), nullptr);
    }
}

TEST_F(ObjectCircleParseTest, NoObjectsNoLinesNoImage)
{
    SObjectBuffer b;
    // Without objects there is still the count word of the 2D section, so the line section starts
    // at byte 24 and not at 20.
    b.U32(0);
    b.Lines(0);
    ASSERT_EQ(Parse(m_object.Get(), b.Finish(0)), 0);
    EXPECT_EQ(m_object->Get3DObjectResultCnt(), 0);
    // Starts at -1 so that the 0 checked below must have been written by the getter.
    int n = -1;
    EXPECT_EQ(m_object->Get3DLineResult(n), nullptr);
    EXPECT_EQ(n, 0);
    IQsSurface* pImage = nullptr;
    EXPECT_FALSE(m_object->GetSurface(&pImage, nullptr));
}

TEST_F(ObjectCircleParseTest, APositionFlagOfZeroLeavesThePositionsAtZero)
{
    SObjectBuffer b;
    b.Block3D(1);
    b.U32(1);
    b.Block2D(2, false);
    b.Lines(0);
    ASSERT_EQ(Parse(m_object.Get(), b.Finish(1)), 0);
    const SQs3DObject2DInfo* p2D = m_object->Get2DObjectResult(0);
    EXPECT_EQ(p2D->leftPos.x, 0);
    EXPECT_EQ(p2D->rightPos.x, 0);
    EXPECT_EQ(p2D->vecLeftPoints.size(), 2u); // the point count was read next
}

TEST_F(ObjectCircleParseTest, BuffersThatDoNotHoldWhatTheyCountAreRefused)
{
    // Every case must give the same status. They differ in how many objects were complete before
    // the bytes ran out, which nObjectsKept records.
    struct
    {
        const char* pszCase;
        std::vector<unsigned char> vec;
        int nObjectsKept;
    } arrCases[] = {
        {"fewer than 24 bytes before a block", [] { SObjectBuffer b; b.U32(0); b.Lines(0); return b.Finish(1); }(), 0},
        {"a 2D block for an object the 3D section did not make",
         [] { SObjectBuffer b; b.Block3D(1); b.U32(2); b.Block2D(1, true); b.Block2D(1, true); b.Lines(0); return b.Finish(1); }(), 1},
        {"a grab count beyond the bytes", [] { SObjectBuffer b; b.Block3D(1); b.Lines(0); auto v = b.Finish(1);
            // Byte 28 is the grab count. 1000 points would need 24000 bytes, and the buffer has
            // 144.
            const uint32_t n = 1000; std::memcpy(v.data() + 28, &n, 4); return v; }(), 0},
        {"a line count beyond the section", [] { SObjectBuffer b; b.U32(0); b.Lines(2); auto v = b.Finish(0);
            // Two records are counted, but the second lacks its last byte.
            v.resize(v.size() - 1); return v; }(), 0},
        {"a line section longer than the bytes left", [] { SObjectBuffer b; b.U32(0); b.Lines(1); auto v = b.Finish(0);
            // Lines() had put 24 in word 3. With 5 the 244-byte buffer claims a section of 244 - 5
            // = 239 bytes, while only 220 follow the empty object part.
            const uint32_t n = 5; std::memcpy(v.data() + 12, &n, 4); return v; }(), 0},
        {"header word 3 beyond the buffer", [] { SObjectBuffer b; b.U32(0); b.Lines(0); auto v = b.Finish(0);
            // The buffer is 28 bytes long, so a start at 2^30 lies far outside it; subtracting it
            // from the size in unsigned arithmetic would wrap to a large length.
            const uint32_t n = 1u << 30; std::memcpy(v.data() + 12, &n, 4); return v; }(), 0},
        {"a 2D point count beyond the bytes",
         [] { SObjectBuffer b; b.Block3D(1); b.U32(1); b.Block2D(1, false); b.Lines(0); auto v = b.Finish(1);
            // Behind the header (20), the 3D block (120) and the 2D block count (4), the point
            // count is the fourth word of the 2D block. 0x10000000 pairs of 32 bytes are 2^33
            // bytes, which wraps to 0 in 32 bits, so a check on a 32-bit product would let this
            // count through. The object stays, since its 3D part was already complete.
            const uint32_t n = 0x10000000u; std::memcpy(v.data() + 20 + 120 + 4 + 12, &n, 4); return v; }(), 1},
        {"only the header, short", std::vector<unsigned char>(19, 0), 0},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszCase);
        // The same result object runs through all cases. An expected 0 after a case that kept 1
        // also shows that a new parse drops the objects of the one before.
        EXPECT_EQ(Parse(m_object.Get(), c.vec), -59998);
        EXPECT_EQ(m_object->Get3DObjectResultCnt(), c.nObjectsKept); // what was parsed before the failure stays
    }
    // A null buffer is refused with the same status, even with a size that would cover the header.
    EXPECT_EQ(m_object->SetResultData(nullptr, 20, nullptr), -59998);
}

// ---- circles ----------------------------------------------------------------------

namespace {

/** Q of a pair with f = 1000 px, B = 100 mm, principal point (320, 240): d = f B / Z, w = 1 / (B d)... as the device gives it. */
const double c_arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};

/** A circle section of one object (type 4) with circles of the given values, each of two points. */
std::vector<unsigned char> CircleSection(std::initializer_list<float> lstValues)
{
    std::vector<unsigned char> vec;
    Append(vec, int32_t(1));
    Append(vec, int32_t(4));
    // Two ROIs of four ints, 32 bytes, between the type and the circle count. The second has 20 as
    // its third value, where the fixture's right ROI has 30, so a test can tell the two sources
    // apart.
    for (int32_t n : {10, 630, 20, 470, 5, 600, 20, 470}) Append(vec, n);
    Append(vec, static_cast<int32_t>(lstValues.size()));
    for (float f : lstValues) {
        Append(vec, f);
        // Three space points per circle, 36 bytes behind the value.
        for (float p : {0.0f, 0.0f, 5000.0f, 50.0f, 0.0f, 5000.0f, -50.0f, 25.0f, 2500.0f}) Append(vec, p);
        Append(vec, uint32_t(2));
        // Two point pairs of 24 bytes: first point, then second point. The pairs are (50, 0, 5000)
        // with (1, 1, 1) and (0, 0, 0) with (2, 2, 2). One circle therefore takes 4 + 36 + 4 + 48
        // = 92 bytes.
        for (float p : {50.0f, 0.0f, 5000.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 2.0f, 2.0f}) Append(vec, p);
    }
    return vec;
}

std::vector<unsigned char> Image()
{
    return QsShapesTest::CompressedImage(1, 1, 5);
}

void PutImage(std::vector<unsigned char>& vec, const std::vector<unsigned char>& vecImage)
{
    // The length word is written for an empty image too, so a missing left image still takes 4
    // bytes and the right one is found behind it.
    Append(vec, static_cast<uint32_t>(vecImage.size()));
    vec.insert(vec.end(), vecImage.begin(), vecImage.end());
}

struct SCircleFixture
{
    CQsAutoRelease<CQsDetectCircleResult> spResult{new CQsDetectCircleResult};
    int Parse(const std::vector<unsigned char>& vec, IQsSurfacePool* pPool = nullptr)
    {
        const SQsDxROIRect left = {10, 630, 20, 470};
        const SQsDxROIRect right = {5, 600, 30, 470};
        return spResult->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), pPool, left, right, 77, 88,
                                       c_arrQ);
    }
};

} // namespace

TEST_F(ObjectCircleParseTest, CirclePixelsComeFromTheStereoPair)
{
    SCircleFixture f;
    ASSERT_EQ(f.Parse(CircleSection({100.0f})), 0);
    int n = 0;
    const SQsDx3DCircleObjectResult* p3D = f.spResult->GetCircle3DResult(n);
    ASSERT_EQ(n, 1);
    const SQsDx2DCircleObjectResult* p2D = f.spResult->GetCircle2DResult(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(p3D->eType, 4);
    // The 2D result carries the ROIs as well; 5 is the left edge of the second one.
    EXPECT_EQ(p2D->secondROI.nLeft, 5);
    ASSERT_EQ(p3D->nCircleCount, 1);
    const SQsDx2DCircleResult& c = p2D->pCircles[0];
    EXPECT_EQ(c.dValue, 100.0);
    // First point (0, 0, 5000): d = f B / Z = 1000 x 100 / 5000 = 20; left (320, 240), right 320 - 20 = 300.
    EXPECT_EQ(c.left.x, 320);
    EXPECT_EQ(c.left.y, 240);
    EXPECT_EQ(c.right.x, 300);
    EXPECT_EQ(c.right.y, 240);
    ASSERT_EQ(c.nPointCount, 2);
    // (50, 0, 5000): x = f X / Z + 320 = 330, right 310. (0, 0, 0) has no depth: (-1, -1).
    EXPECT_EQ(c.pLeftPixels[0].x, 330);
    EXPECT_EQ(c.pRightPixels[0].x, 310);
    EXPECT_EQ(c.pLeftPixels[1].x, -1);
    EXPECT_EQ(c.pRightPixels[1].y, -1);
    // The second point of each pair is kept as it came, also for the pair whose first point has no
    // depth.
    EXPECT_EQ(p3D->pCircles[0].pSecondPoints[1].z, 2.0f);
    EXPECT_EQ(f.spResult->GetTimeStamp(), 77);
    EXPECT_EQ(f.spResult->GetFrameIndex(), 88);
    EXPECT_EQ(f.spResult->GetCircleResultCnt(), 1);
    // The third point (-50, 25, 2500): d = 40, x = -20 + 320 = 300, y = 10 + 240 = 250 (not projected: only the first).
}

TEST_F(ObjectCircleParseTest, CircleHeadersOfNoneFourAndTwelveBytes)
{
    // The header is told by the first word, read with its low byte first. Without a header that
    // word is the object count 1, whose top byte is 0. The other two have top byte 1, and their
    // low bits decide the length: 5 goes with 4 bytes, 0 with 12.
    struct
    {
        const char* pszCase;
        std::vector<unsigned char> vecHead;
    } arrCases[] = {
        {"no header", {}},
        {"4 bytes: top byte 1, low bits 5", {5, 0, 0, 1}},
        {"12 bytes: top byte 1, low bits 0", {0, 0, 0, 1, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszCase);
        std::vector<unsigned char> vec = c.vecHead;
        // Two circles, so that reading the second value, 92 bytes after the first, also proves
        // that the section was entered at the right byte.
        const std::vector<unsigned char> vecSection = CircleSection({60.0f, 120.0f});
        vec.insert(vec.end(), vecSection.begin(), vecSection.end());
        SCircleFixture f;
        ASSERT_EQ(f.Parse(vec), 0);
        int n = 0;
        const SQsDx3DCircleObjectResult* p = f.spResult->GetCircle3DResult(n);
        ASSERT_EQ(n, 1);
        ASSERT_EQ(p->nCircleCount, 2);
        EXPECT_EQ(p->pCircles[1].fValue, 120.0f);
    }
}

TEST_F(ObjectCircleParseTest, CircleImagesFollowTheirLengths)
{
    const std::vector<unsigned char> vecImage = Image();
    // A left length of 0, then the right image: only the right one.
    std::vector<unsigned char> vec = CircleSection({100.0f});
    PutImage(vec, {});
    PutImage(vec, vecImage);
    SCircleFixture f;
    ASSERT_EQ(f.Parse(vec, m_surfaces.Get()), 0);
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    // False because there is no left image, yet the right one is handed out. The return value
    // alone does not tell whether a reference has to be released.
    EXPECT_FALSE(f.spResult->GetSurface(&pLeft, &pRight));
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pRight->GetDesc().nX, 5); // at the right ROI's corner
    EXPECT_EQ(pRight->GetDesc().nY, 30);
    QsSafeRelease(&pRight);
    // Exactly 4 bytes behind the section: no image is read.
    vec = CircleSection({100.0f});
    // The word claims 1000 bytes that are not there, and the parse still succeeds: 4 bytes behind
    // the section are not taken as an image length.
    Append(vec, uint32_t(1000));
    ASSERT_EQ(f.Parse(vec, m_surfaces.Get()), 0);
    EXPECT_FALSE(f.spResult->GetSurface(&pLeft, &pRight));
    EXPECT_EQ(pRight, nullptr);
    // Both images, the left at the left ROI's corner.
    vec = CircleSection({100.0f});
    PutImage(vec, vecImage);
    PutImage(vec, vecImage);
    ASSERT_EQ(f.Parse(vec, m_surfaces.Get()), 0);
    ASSERT_TRUE(f.spResult->GetSurface(&pLeft, nullptr));
    EXPECT_EQ(pLeft->GetDesc().nX, 10);
    QsSafeRelease(&pLeft);
}

TEST_F(ObjectCircleParseTest, CircleCountsAndLengthsBeyondTheBytesAreRefused)
{
    const std::vector<unsigned char> vecGood = CircleSection({100.0f});
    // Object count, type and the 32 bytes of ROIs come first: byte 40.
    const size_t nCircleCountAt = 4 + 4 + 32;
    // Behind the circle count come the value and three points, 4 + 36 = 40 bytes: byte 84.
    const size_t nPointCountAt = nCircleCountAt + 4 + 40;
    // A copy of the good section with one 32-bit word replaced, so that a case differs from
    // accepted input in just that count.
    auto With = [&](size_t nAt, int32_t nValue) {
        std::vector<unsigned char> v = vecGood;
        std::memcpy(v.data() + nAt, &nValue, 4);
        return v;
    };
    // The image case appends the lengths 9 and 0, 8 bytes in all. It is refused although no
    // surface pool is passed, so the lengths are checked even when no image is wanted. A point
    // count of -1 is 4294967295 when read unsigned.
    struct
    {
        const char* pszCase;
        std::vector<unsigned char> vec;
    } arrCases[] = {
        {"one byte short", std::vector<unsigned char>(vecGood.begin(), vecGood.end() - 1)},
        {"object count beyond the bytes", With(0, 2)},
        {"huge object count", With(0, 0x7FFFFFFF)},
        {"circle count beyond the bytes", With(nCircleCountAt, 2)},
        {"point count beyond the bytes", With(nPointCountAt, 3)},
        {"huge point count", With(nPointCountAt, -1)},
        {"an image longer than the bytes", [&] { auto v = vecGood; Append(v, uint32_t(9)); Append(v, uint32_t(0)); return v; }()},
        {"three bytes", {1, 0, 0}},
    };
    SCircleFixture f;
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszCase);
        // Fills the result before each bad buffer, so that the empty result afterwards comes from
        // the refusal.
        ASSERT_EQ(f.Parse(vecGood), 0);
        EXPECT_EQ(f.Parse(c.vec), -59997);
        int n = -1;
        // Unlike the model-object parser, which keeps the objects read before a failure, this one
        // leaves nothing behind.
        EXPECT_EQ(f.spResult->GetCircle3DResult(n), nullptr);
        EXPECT_EQ(n, 0);
    }
    // A negative object count means no objects (it needs a header: as the first word its top byte would make one).
    std::vector<unsigned char> vecNone = {5, 0, 0, 1};
    Append(vecNone, int32_t(-4));
    EXPECT_EQ(f.Parse(vecNone), 0);
    EXPECT_EQ(f.spResult->GetCircleResultCnt(), 0);
    EXPECT_EQ(f.spResult->SetResultData(nullptr, 4, nullptr, {}, {}, 0, 0, c_arrQ), -59998);
}
