// The parsers of the device-side shape results on hand-made buffers: line,
// rectangle and triangle lists, workpiece slots, cow nipples, red dates and
// asparagus, with and without an image behind the values.
#include <gtest/gtest.h>

#include <vector>

#include "QsImageUtils.h"
#include "ShapesTestUtil.h"
#include "detect/QsDetectProduceResult.h"
#include "detect/QsDetectShapeResult.h"

using QsShapesTest::Append;

namespace {

/** A point block: left pixel (lx, ly), right pixel (rx, ry), space point (x, y, z); the other doubles 99. */
void PutPoint(std::vector<unsigned char>& vec, double lx, double ly, double rx, double ry, double x, double y, double z)
{
    // Thirteen doubles, 104 bytes. The 99s fill the places the parsers are not expected to use, so
    // a read at a wrong offset shows up as 99 instead of a plausible 0.
    for (double d : {99.0, lx, ly, 99.0, rx, ry, 99.0, x, y, z, 99.0, 99.0, 99.0}) Append(vec, d);
}

/** A device shape list of nCount records of nPoints points and nValues values (record i: values 100 + i). */
std::vector<unsigned char> ShapeList(int32_t nCount, int nPoints, int nValues, int nRecords = -1)
{
    std::vector<unsigned char> vec;
    Append(vec, nCount);
    // By default the list holds as many records as it counts. The refusal tests pass nRecords to
    // let the count and the bytes disagree, as with a count of -1 and one record.
    if (nRecords < 0) nRecords = nCount;
    for (int i = 0; i < nRecords; ++i) {
        // The left x grows by 1 per point, the space x is the record index and the space y is 2
        // per point, so a value found in a result tells which record and point it came from.
        for (int k = 0; k < nPoints; ++k) PutPoint(vec, 12.9 + k, -3.7, 2.5, 7.99, 1.0 * i, 2.0 * k, 5000.0);
        // A record takes nPoints x 104 + nValues x 8 bytes: 216 for a line, 448 for a rectangle,
        // 336 for a triangle. Value v of record i is 100 + i + v / 10.
        for (int v = 0; v < nValues; ++v) Append(vec, 100.0 + i + v / 10.0);
    }
    return vec;
}

std::vector<unsigned char> TinyImage()
{
    return QsShapesTest::CompressedImage(2, 1, 7);
}

class ShapeResultParseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, m_mem.Receive()));
        ASSERT_TRUE(QsCreateSurfacePool(m_mem.Get(), m_surfaces.Receive()));
    }
    template <class T> CQsAutoRelease<T> Make() { return CQsAutoRelease<T>(new T); }
    // Declared before the surface pool built on it, so it is destroyed after it.
    CQsAutoRelease<IQsRandomMemBlockPool> m_mem;
    CQsAutoRelease<IQsSurfacePool> m_surfaces;
};

} // namespace

TEST_F(ShapeResultParseTest, ALineRecordBecomesItsPixelsTruncatedTowardZeroItsPointsAndItsValue)
{
    auto spLine = Make<CQsDetectLineResult>();
    const std::vector<unsigned char> vec = ShapeList(1, 2, 1);
    ASSERT_EQ(vec.size(), 4u + 216u);
    ASSERT_EQ(spLine->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), nullptr), 0);
    int n2D = 0;
    int n3D = 0;
    const SQsDx2DLineResult* p2D = spLine->Get2DResult(n2D);
    const SQsDx3DLineResult* p3D = spLine->Get3DResult(n3D);
    ASSERT_EQ(n2D, 1);
    ASSERT_EQ(n3D, 1);
    // 12.9 -> 12, 13.9 -> 13, -3.7 -> -3, 2.5 -> 2, 7.99 -> 7.
    EXPECT_EQ(p2D->leftStart.x, 12);
    // Rounding down would give -4 here; truncation drops the fraction and gives -3.
    EXPECT_EQ(p2D->leftStart.y, -3);
    EXPECT_EQ(p2D->leftEnd.x, 13);
    EXPECT_EQ(p2D->rightStart.x, 2);
    EXPECT_EQ(p2D->rightEnd.y, 7);
    EXPECT_EQ(p2D->dValue, 100.0);
    EXPECT_EQ(p3D->start.x, 0.0);
    // The second point of the record, k = 1, has y = 2.0 x 1.
    EXPECT_EQ(p3D->end.y, 2.0);
    EXPECT_EQ(p3D->end.z, 5000.0);
    EXPECT_EQ(p3D->dValue, 100.0);
    IQsSurface* pImage = nullptr;
    // No bytes follow the record and no pool was given, so there is no image to hand out.
    EXPECT_FALSE(spLine->GetSurface(&pImage, nullptr));
    char szDesc[16] = {};
    spLine->GetDesc(szDesc);
    EXPECT_STREQ(szDesc, "Line");
    EXPECT_EQ(spLine->GetType(), 4);
}

TEST_F(ShapeResultParseTest, RectangleAndTriangleRecordsCarryAllTheirCornersAndValues)
{
    auto spRect = Make<CQsDetectRectResult>();
    // Two records, so that index 1 below is right only if the parser steps by the full 448 bytes.
    const std::vector<unsigned char> vecRect = ShapeList(2, 4, 4);
    ASSERT_EQ(vecRect.size(), 4u + 2 * 448u);
    ASSERT_EQ(spRect->SetResultData(vecRect.data(), static_cast<unsigned int>(vecRect.size()), nullptr), 0);
    int n = 0;
    const SQsDx2DRectResult* p2D = spRect->Get2DResult(n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(p2D[1].left[3].x, 15); // 12.9 + 3
    EXPECT_EQ(p2D[1].right[3].x, 2);
    // Record 1, value 3: 100 + 1 + 0.3.
    EXPECT_EQ(p2D[1].dValues[3], 101.3);
    const SQsDx3DRectResult* p3D = spRect->Get3DResult(n);
    // Corner 2 has y = 2.0 x 2 = 4, and the x of 1 in the next check is the index of the record.
    EXPECT_EQ(p3D[1].corners[2].y, 4.0);
    EXPECT_EQ(p3D[1].corners[0].x, 1.0);

    auto spTriangle = Make<CQsDetectTriangleResult>();
    const std::vector<unsigned char> vecTri = ShapeList(1, 3, 3);
    ASSERT_EQ(vecTri.size(), 4u + 336u);
    ASSERT_EQ(spTriangle->SetResultData(vecTri.data(), static_cast<unsigned int>(vecTri.size()), nullptr), 0);
    const SQsDx3DTriangleResult* pTri = spTriangle->Get3DResult(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(pTri->vertices[2].y, 4.0);
    // Record 0, value 2: 100 + 0 + 0.2.
    EXPECT_EQ(pTri->dValues[2], 100.2);
}

TEST_F(ShapeResultParseTest, ListsThatDoNotFitOrCountNothingAreRefusedAndLeaveTheResultEmpty)
{
    // A count of 0 is refused here, while the model-object and circle parsers accept an empty
    // list. For the huge count, 0x7FFFFFFF x 216 is -216 in signed 32-bit arithmetic, which would
    // look smaller than any buffer, so the size check must not rest on such a product.
    struct
    {
        const char* pszCase;
        std::vector<unsigned char> vec;
        int nStatus;
    } arrCases[] = {
        {"one byte short", [] { auto v = ShapeList(1, 2, 1); v.pop_back(); return v; }(), -59997},
        {"count 2, one record", ShapeList(2, 2, 1, 1), -59997},
        {"count 0", ShapeList(0, 2, 1), -59997},
        {"negative count", ShapeList(-1, 2, 1, 1), -59997},
        {"huge count", ShapeList(0x7FFFFFFF, 2, 1, 1), -59997},
        {"three bytes", {1, 0, 0}, -59997},
    };
    auto spLine = Make<CQsDetectLineResult>();
    const std::vector<unsigned char> vecGood = ShapeList(1, 2, 1);
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszCase);
        // The result is filled before each bad list; otherwise the empty result checked below
        // would prove nothing.
        ASSERT_EQ(spLine->SetResultData(vecGood.data(), static_cast<unsigned int>(vecGood.size()), nullptr), 0);
        EXPECT_EQ(spLine->SetResultData(c.vec.data(), static_cast<unsigned int>(c.vec.size()), nullptr), c.nStatus);
        int n = -1;
        EXPECT_EQ(spLine->Get2DResult(n), nullptr);
        // n started at -1, so the getter has set it to 0 along with returning null.
        EXPECT_EQ(n, 0);
    }
    // A null buffer or a size of 0 has its own status, -59998, apart from the -59997 for bytes
    // that do not fit their count.
    EXPECT_EQ(spLine->SetResultData(nullptr, 10, nullptr), -59998);
    EXPECT_EQ(spLine->SetResultData(vecGood.data(), 0, nullptr), -59998);
}

TEST_F(ShapeResultParseTest, TheBytesBehindTheRecordsAreTheImageOnlyWithAPool)
{
    std::vector<unsigned char> vec = ShapeList(1, 2, 1);
    const std::vector<unsigned char> vecImage = TinyImage();
    // The image follows the last record directly, without a length word in front; it is whatever
    // the buffer still holds.
    vec.insert(vec.end(), vecImage.begin(), vecImage.end());
    auto spLine = Make<CQsDetectLineResult>();
    ASSERT_EQ(spLine->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), nullptr), 0);
    IQsSurface* pImage = nullptr;
    EXPECT_FALSE(spLine->GetSurface(&pImage, nullptr)); // no pool: ignored
    ASSERT_EQ(spLine->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), m_surfaces.Get()), 0);
    ASSERT_TRUE(spLine->GetSurface(&pImage, nullptr));
    EXPECT_EQ(pImage->GetDesc().nWidth, 2);
    // GetSurface() hands out a reference that the caller has to release.
    QsSafeRelease(&pImage);
    // The last image byte is overwritten and one more is added. The status stays 0 because the
    // records were read in full, and the image of the parse before must not remain in the result.
    vec.back() = 0xEE; // a bad image still gives the lines
    vec.push_back(1);
    ASSERT_EQ(spLine->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), m_surfaces.Get()), 0);
    EXPECT_FALSE(spLine->GetSurface(&pImage, nullptr));
    // Clearing drops the lines too, which is what the count of 0 below shows.
    spLine->ClearResource();
    int n = -1;
    spLine->Get3DResult(n);
    EXPECT_EQ(n, 0);
}

TEST_F(ShapeResultParseTest, CowNippleRecordsAreReadInlineWithinTheirCapacity)
{
    // Capacity 2, count 2: the records lie at bytes 8 and 136, the image from 2 x 128 + 8 = 264.
    std::vector<unsigned char> vec;
    Append(vec, int32_t(2));
    Append(vec, int32_t(2));
    for (int i = 0; i < 2; ++i) {
        std::vector<unsigned char> rec(128, 0);
        const int32_t nIndex = 40 + i;
        std::memcpy(rec.data(), &nIndex, 4);
        // Entry k stands for the double at byte 8 x k of the record. Entry 0 is only a
        // placeholder, since the index lies there, and the copy starts at entry 1. So the left
        // pixel is at bytes 8 and 16, the right pixel at 32 and 40, the space point at 56, 64 and
        // 72.
        const double arr[10] = {0, 10.7 + i, 20.2, 0, 30.9, 40.1, 0, 1.5, 2.5, 3.5 + i};
        std::memcpy(rec.data() + 8, arr + 1, 9 * 8);
        vec.insert(vec.end(), rec.begin(), rec.end());
    }
    const std::vector<unsigned char> vecImage = TinyImage();
    std::vector<unsigned char> vecWithImage = vec;
    vecWithImage.insert(vecWithImage.end(), vecImage.begin(), vecImage.end());

    auto spNipple = Make<CQsDetectCowNippleResult>();
    ASSERT_EQ(spNipple->SetResultData(vecWithImage.data(), static_cast<unsigned int>(vecWithImage.size()),
                                      m_surfaces.Get()),
              0);
    int n = 0;
    const SQsDx3DPosition* p3D = spNipple->Get3DResult(n);
    const SQsDx2DPosition* p2D = spNipple->Get2DResult(n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(p3D[1].nIndex, 41);
    // 3.5 + 1 from the second record, byte 136 + 72 = 208 of the buffer.
    EXPECT_EQ(p3D[1].point.z, 4.5);
    EXPECT_EQ(p2D[0].left.x, 10);
    // 10.7 + 1 = 11.7, truncated to 11.
    EXPECT_EQ(p2D[1].left.x, 11);
    EXPECT_EQ(p2D[0].right.x, 30);
    IQsSurface* pImage = nullptr;
    // The image is found behind the room for the full capacity, at byte 264; here count and
    // capacity are both 2, so the end of the last record is the same place.
    ASSERT_TRUE(spNipple->GetSurface(&pImage, nullptr));
    QsSafeRelease(&pImage);

    // Each case sets the first two words and the length. The last one counts no records and is
    // still refused, because 15 bytes are below the minimum size.
    struct
    {
        const char* pszCase;
        int32_t nCapacity;
        int32_t nCount;
        size_t nBytes;
    } arrRefused[] = {
        {"count above the capacity", 1, 2, vec.size()},
        {"records beyond the buffer", 2, 2, vec.size() - 1},
        {"negative count", 2, -1, vec.size()},
        {"below 16 bytes", 2, 0, 15},
    };
    for (const auto& c : arrRefused) {
        SCOPED_TRACE(c.pszCase);
        // The copy is cut first and patched afterwards; even the shortest one, 15 bytes, has room
        // for the two words written at 0 and 4.
        std::vector<unsigned char> v(vec.begin(), vec.begin() + static_cast<long>(c.nBytes));
        std::memcpy(v.data(), &c.nCapacity, 4);
        std::memcpy(v.data() + 4, &c.nCount, 4);
        // Every refusal here is -1, not the -59997 of the shape lists.
        EXPECT_EQ(spNipple->SetResultData(v.data(), static_cast<unsigned int>(v.size()), nullptr), -1);
    }
    // The count equal to the capacity is accepted (above).
}

TEST_F(ShapeResultParseTest, WorkpieceSlotsAndTheValueResults)
{
    // No lines, no corners, an image behind the corner count.
    std::vector<unsigned char> vec;
    // Three words: one the test leaves at 0, the line count and the corner count. With both counts
    // at 0 the image starts at byte 12.
    Append(vec, uint32_t(0));
    Append(vec, uint32_t(0));
    Append(vec, uint32_t(0));
    const std::vector<unsigned char> vecImage = TinyImage();
    vec.insert(vec.end(), vecImage.begin(), vecImage.end());
    auto spSlot = Make<CQsDetectWorkPieceSlotResult>();
    ASSERT_EQ(spSlot->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()), m_surfaces.Get()), 0);
    int n = -1;
    EXPECT_EQ(spSlot->Get3DLineResult(n), nullptr);
    EXPECT_EQ(n, 0);
    IQsSurface* pImage = nullptr;
    ASSERT_TRUE(spSlot->GetSurface(&pImage, nullptr));
    QsSafeRelease(&pImage);
    // One line, one corner: line doubles 1 value, 2..4 start, 5, 6 left start, 7..9 end, 10, 11 left end.
    std::vector<unsigned char> vecOne;
    Append(vecOne, uint32_t(0));
    Append(vecOne, uint32_t(1));
    for (double d : {0.0, 9.0, 1.0, 2.0, 3.0, 50.6, 60.4, 4.0, 5.0, 6.0, -70.9, 80.0}) Append(vecOne, d);
    Append(vecOne, uint32_t(1));
    // A corner is 5 doubles, 40 bytes: the left pixel (11.9, 12.1), then the space point (7, 8,
    // 9).
    for (double d : {11.9, 12.1, 7.0, 8.0, 9.0}) Append(vecOne, d);
    ASSERT_EQ(spSlot->SetResultData(vecOne.data(), static_cast<unsigned int>(vecOne.size()), nullptr), 0);
    const SQsDx2DLineResult* p2D = spSlot->Get2DLineResult(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(p2D->leftStart.x, 50);
    EXPECT_EQ(p2D->leftEnd.x, -70);
    // The record has no right pixels, so the right side of the 2D line stays at 0.
    EXPECT_EQ(p2D->rightStart.x, 0);
    EXPECT_EQ(p2D->dValue, 9.0);
    const SQsDx3DPosition* pCorner = spSlot->Get3DConnerPointResult(n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(pCorner->point.z, 9.0);
    EXPECT_EQ(spSlot->Get2DConnerPointResult(n)->left.x, 11);
    // The buffer shrinks from 148 to 147 bytes. The line is still complete, but the failed corner
    // empties the line list as well, as the null below shows.
    vecOne.pop_back(); // the corner no longer fits
    EXPECT_EQ(spSlot->SetResultData(vecOne.data(), static_cast<unsigned int>(vecOne.size()), nullptr), -1);
    EXPECT_EQ(spSlot->Get3DLineResult(n), nullptr);

    // Asparagus: 7.9 at byte 0 and 3 at byte 16 give the position (3, 7).
    std::vector<unsigned char> vecValues(104, 0);
    const double dSecond = 7.9;
    const double dLength = 33.5;
    const int32_t nFirst = 3;
    std::memcpy(vecValues.data(), &dSecond, 8);
    std::memcpy(vecValues.data() + 8, &dLength, 8);
    std::memcpy(vecValues.data() + 16, &nFirst, 4);
    auto spAsparagus = Make<CQsDetectAsparagusResult>();
    ASSERT_EQ(spAsparagus->SetResultData(vecValues.data(), 104, m_surfaces.Get()), 0);
    int nX = 0;
    int nY = 0;
    // The x comes from the int at byte 16 and the y from the double at byte 0, truncated from 7.9
    // to 7.
    spAsparagus->GetObjectPos(nX, nY);
    EXPECT_EQ(nX, 3);
    EXPECT_EQ(nY, 7);
    EXPECT_EQ(spAsparagus->GetObjectLength(), 33.5);
    EXPECT_FALSE(spAsparagus->GetSurface(&pImage, nullptr)); // exactly 104 bytes: no image
    // 104 bytes are the minimum; one less is refused with -1.
    EXPECT_EQ(spAsparagus->SetResultData(vecValues.data(), 103, nullptr), -1);
    auto spDates = Make<CQsDetectRedDatesResult>();
    ASSERT_EQ(spDates->SetResultData(vecValues.data(), 104, nullptr), 0);
    // The same double at byte 0 that gave the asparagus its y is the acreage here, kept with its
    // fraction.
    EXPECT_EQ(spDates->GetRedDatesAcreage(), 7.9);
    // A null buffer gives -1 here, while the shape lists answer -59998.
    EXPECT_EQ(spDates->SetResultData(nullptr, 104, nullptr), -1);
}
