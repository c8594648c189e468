// Golden vectors: payloads in the three codings, built here from chosen points,
// parsed through a result block into every record type and compared byte for
// byte with the records built here from the same points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "FrameTestUtil.h"
#include "link/frame/QsLaserPointParser.h"

using namespace QsFrameTest;

namespace {

// Each case turns a few points with known coordinates into a payload in one of three codings,
// wraps it in a result buffer and reads it back through a result block. The expected bytes come
// from the same points without the parser, so a wrong offset, colour mask or pixel rounding shows
// up as a memcmp difference. A second group reads one long line twice, first with plain parameters
// and then with a filter that drops nothing, and wants equal bytes. The numbers of the enum serve
// as test parameters and as index into the name table, so both must keep its order.
enum EQsCoding
{
    QS_FULL,
    QS_SINGLE_EYE,
    QS_DELTA
};

// The points make the delta encoder use both record kinds. The second differs from the first by
// 128, 320 and 0 units of 1/256 and fits a delta record; the third and fourth jump too far in z
// and become absolute; the fifth, at 256, 128 and -3072, is a delta again. The third has z = 0, so
// four records are expected from five points.
const std::vector<SQsTestPoint>& ChosenPoints()
{
    static const std::vector<SQsTestPoint> s_pts = {
        {1.5f, -2.25f, 256.0f, 0xAB123456u}, {2.0f, -1.0f, 256.0f, 0x11FFEEDDu},
        {0.0f, 3.0f, 0.0f, 0x01020304u}, // no measurement
        {-4.0f, 10.5f, 512.0f, 0x7F000080u}, {-3.0f, 11.0f, 500.0f, 0xC0A0B0C0u},
    };
    return s_pts;
}

// The records are kept as raw bytes because their type changes with the test parameter. nCount
// holds for both arrays, as each measured point adds one 3D and one 2D record.
struct SQsExpected
{
    std::vector<unsigned char> vec3D;
    std::vector<unsigned char> vec2D;
    int nCount = 0;
};

// Copies the object representation, padding included, so T must be trivially copyable and any
// padding must have been set beforehand.
template <class T> void Append(std::vector<unsigned char>& v, const T& rec)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&rec);
    v.insert(v.end(), p, p + sizeof(T));
}

/** The records of one type, made from the points with the exact frame parameters. */
SQsExpected BuildExpected(int nType, EQsCoding eCoding, bool bNoColorCamera)
{
    SQsExpected e;
    int k = 0;
    for (const SQsTestPoint& src : ChosenPoints()) {
        // Written as a negated comparison so that a NaN depth would be skipped along with zero and
        // negative ones. A skipped point does not advance k, so the indices stay dense.
        if (!(src.z > 0.0f)) continue;
        // Single-eye payloads carry only y and z, so x is expected as 0 and the pixels below are
        // computed from that 0 too.
        const double x = eCoding == QS_SINGLE_EYE ? 0.0 : src.x, y = src.y, z = src.z;
        const bool bPayloadColour = eCoding == QS_FULL;
        // Only full records carry a colour word. For 0xAB123456 the colour is 0x123456 with a
        // colour camera, and the low byte 0x56 alone without one.
        const uint32_t nColour =
            !bPayloadColour ? 0u : (bNoColorCamera ? (src.nWord & 0xFFu) : (src.nWord & 0xFFFFFFu));
        // The intensity is the top byte with a colour camera and the low byte without: 0xAB123456
        // gives 171 or 86.
        const float fIntensity =
            !bPayloadColour ? 0.0f : float(bNoColorCamera ? (src.nWord & 0xFFu) : (src.nWord >> 24));
        const SQsDx2DLRPoint px = ExpectedPixels(x, y, z);
        switch (nType) {
        case QS_RESULT_3D_POSITION:
        case QS_RESULT_3D_POSITIONF: {
            SQsDx3DPosition r;
            // The comparison is bytewise, so padding inside the record has to be zero here as
            // well.
            std::memset(&r, 0, sizeof(r));
            r.nIndex = k;
            r.point = SQsDx3DPoint{x, y, z};
            Append(e.vec3D, r);
            // The two position types share their 3D record and differ in the 2D one: rounded
            // integer pixels here, unrounded float pixels in the other branch.
            if (nType == QS_RESULT_3D_POSITION) {
                SQsDx2DPosition p2;
                p2.nIndex = k;
                p2.left = px.left;
                p2.right = px.right;
                Append(e.vec2D, p2);
            } else {
                SQsDx2DPositionF p2 = ExpectedPixelsF(x, y, z);
                p2.nIndex = k;
                Append(e.vec2D, p2);
            }
            break;
        }
        case QS_RESULT_3D_POINTF:
            Append(e.vec3D, SQsDx3DPointF{float(x), float(y), float(z)});
            break;
        case QS_RESULT_POINT_XYZ:
            Append(e.vec3D, SQsDxPointXYZ{float(x), float(y), float(z), 0});
            break;
        case QS_RESULT_POINT_XYZRGBA:
            Append(e.vec3D, SQsDxPointXYZRGBA{float(x), float(y), float(z), nColour});
            break;
        case QS_RESULT_POINT_XYZGRAY:
            Append(e.vec3D, SQsDxPointXYZGray{float(x), float(y), float(z), nColour});
            break;
        case QS_RESULT_POINT_XYZI:
            Append(e.vec3D, SQsDxPointXYZI{float(x), float(y), float(z), nColour, fIntensity, {0, 0, 0}});
            break;
        case QS_RESULT_POINT_RGBA_D:
            Append(e.vec3D, SQsDxPointRGBA_D{x, y, z, nColour, 0});
            break;
        default:
            break;
        }
        // The remaining types have no index in their 2D record, just the integer pixel pair. The
        // range test relies on these enum values being consecutive.
        if (nType >= QS_RESULT_3D_POINTF && nType <= QS_RESULT_POINT_RGBA_D) Append(e.vec2D, px);
        ++k;
    }
    e.nCount = k;
    return e;
}

using TGoldenCase = std::tuple<int, int, bool>; // type, coding, no colour camera

// Owns the pool and the frame parameters. The block is a local of the test body, so it is gone
// before TearDown releases the pool and before m_param is destroyed.
class CQsGoldenVectorTest : public ::testing::TestWithParam<TGoldenCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(60.0, &m_pPool));
        SetExactFrameParam(m_param);
    }
    void TearDown() override { QsSafeRelease(&m_pPool); }

    IQsRandomMemBlockPool* m_pPool = nullptr;
    CQsXilinxDeviceFrameParamData m_param;
};

TEST_P(CQsGoldenVectorTest, ParsesToTheExactRecords)
{
    const int nType = std::get<0>(GetParam());
    const auto eCoding = EQsCoding(std::get<1>(GetParam()));
    const bool bNoColorCamera = std::get<2>(GetParam());
    const auto& pts = ChosenPoints();

    std::vector<unsigned char> payload = eCoding == QS_FULL         ? EncodeFull(pts)
                                         : eCoding == QS_SINGLE_EYE ? EncodeSingleEye(pts)
                                                                    : EncodeDelta(pts);
    // The flag word is 1 for delta data and 0 otherwise, matching bDelta in the options below. The
    // block points into this buffer, so the frame is declared first and outlives it.
    SQsTestFrame frame = BuildFrame(payload, uint16_t(pts.size()), eCoding == QS_DELTA ? 1 : 0);
    SQsBlockOptions opt;
    opt.bSingleEye = eCoding == QS_SINGLE_EYE;
    opt.bDelta = eCoding == QS_DELTA;
    opt.bNoColorCamera = bNoColorCamera;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(frame, uint32_t(pts.size()), m_pPool, &m_param, opt));
    ASSERT_TRUE(spBlock);

    const SQsExpected e = BuildExpected(nType, eCoding, bNoColorCamera);
    // Starting at -1 makes a call that never sets its count fail the asserts below, rather than
    // pass as an empty result.
    int n3D = -1, n2D = -1;
    const void* p3D = spBlock->Get3DResult(EQsResultDataType(nType), n3D);
    const void* p2D = spBlock->Get2DResult(EQsResultDataType(nType), n2D);
    ASSERT_EQ(n3D, e.nCount);
    ASSERT_EQ(n2D, e.nCount);
    ASSERT_NE(p3D, nullptr);
    ASSERT_NE(p2D, nullptr);
    EXPECT_EQ(0, std::memcmp(p3D, e.vec3D.data(), e.vec3D.size())) << "3D records differ";
    EXPECT_EQ(0, std::memcmp(p2D, e.vec2D.data(), e.vec2D.size())) << "2D records differ";

    // The same bytes into the caller's arrays.
    std::vector<unsigned char> caller3D(spBlock->QueryResultCapacity() * 52, 0xEE);
    // The 0xEE fill is there to expose bytes that are not written: an expected zero, such as a
    // reserved field, would not match if it were skipped.
    std::vector<unsigned char> caller2D(spBlock->QueryResultCapacity() * 20, 0xEE);
    int nCaller = -1;
    EXPECT_EQ(0, spBlock->GetResult(EQsResultDataType(nType), caller3D.data(), caller2D.data(), nCaller));
    ASSERT_EQ(nCaller, e.nCount);
    EXPECT_EQ(0, std::memcmp(caller3D.data(), e.vec3D.data(), e.vec3D.size()));
    EXPECT_EQ(0, std::memcmp(caller2D.data(), e.vec2D.data(), e.vec2D.size()));
}

// Builds names such as Type3_SingleEye_NoColorCamera. GoogleTest needs them unique and made of
// letters, digits and underscores.
std::string GoldenName(const ::testing::TestParamInfo<TGoldenCase>& info)
{
    static const char* s_arrCoding[] = {"Full", "SingleEye", "Delta"};
    return "Type" + std::to_string(std::get<0>(info.param)) + "_" + s_arrCoding[std::get<1>(info.param)] +
           (std::get<2>(info.param) ? "_NoColorCamera" : "");
}

// Eight types, three codings and two camera settings give 48 cases.
INSTANTIATE_TEST_SUITE_P(AllTypesAndCodings, CQsGoldenVectorTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Values(0, 1, 2), ::testing::Bool()),
                         GoldenName);

// Checks the helper that the golden records rely on, so an error in its formula cannot hide behind
// a matching error in the parser.
TEST(GoldenVectorPixels, MatchTheHandComputedValues)
{
    // z = 500: w = 0.512, u = 98.464, v = 55.632, disparity 2.048.
    const SQsDx2DLRPoint px = ExpectedPixels(-3.0, 11.0, 500.0);
    EXPECT_EQ(px.left.x, 98);
    EXPECT_EQ(px.left.y, 56);
    // 98.464 - 2.048 + 0.5 is 96.916, cut to 96; the shift of 10 is added after the cut.
    EXPECT_EQ(px.right.x, 106);
    EXPECT_EQ(px.right.y, 56);
    const SQsDx2DLRPoint px2 = ExpectedPixels(1.5, -2.25, 256.0);
    EXPECT_EQ(px2.left.x, 102);  // 101.5 + 0.5
    EXPECT_EQ(px2.left.y, 48);   // 47.75 + 0.5 = 48.25
    EXPECT_EQ(px2.right.x, 108); // 101.5 - 4 + 0.5 = 98 -> + 10
}

} // namespace

namespace {

// Long lines take the batched path for plain parameters; a range filter that
// drops nothing sends the same line through the general path. Both must give
// the same bytes, for every type and coding, including lines whose length is
// not a multiple of the batch and points without measurement inside a batch.
class CQsPathAgreementTest : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

TEST_P(CQsPathAgreementTest, BatchedAndGeneralPathsGiveTheSameBytes)
{
    const int nType = std::get<0>(GetParam());
    const auto eCoding = EQsCoding(std::get<1>(GetParam()));
    std::vector<SQsTestPoint> pts;
    // An odd length leaves a remainder for any even batch size. Depth is 0 at i = 5, 22, 39 and so
    // on, which gives 20 points without measurement spread over the line.
    for (int i = 0; i < 333; ++i) {
        const float z = (i % 17 == 5) ? 0.0f : float(200 + (i * 37) % 300);
        // The unsigned product wraps, and since the factor is odd each point still gets a
        // different colour word.
        pts.push_back({float((i % 11) - 5) * 0.25f, float(i - 160) * 0.5f, z, 0x9E3779B9u * uint32_t(i)});
    }
    // Index 100 is not one of the zero-depth points, so this adds a 21st unusable depth. The delta
    // writer keeps the low 24 bits of -768, which read as unsigned are 16776448, or 65533 in depth
    // units.
    pts[100].z = -3.0f;
    std::vector<unsigned char> payload = eCoding == QS_FULL         ? EncodeFull(pts)
                                         : eCoding == QS_SINGLE_EYE ? EncodeSingleEye(pts)
                                                                    : EncodeDelta(pts);
    SQsTestFrame frame = BuildFrame(payload, uint16_t(pts.size()), eCoding == QS_DELTA ? 1 : 0);
    IQsRandomMemBlockPool* pPool = nullptr;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, &pPool));
    CQsXilinxDeviceFrameParamData fp;
    SetExactFrameParam(fp);
    SQsBlockOptions opt;
    opt.bSingleEye = eCoding == QS_SINGLE_EYE;
    opt.bDelta = eCoding == QS_DELTA;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(frame, uint32_t(pts.size()), pPool, &fp, opt));

    const uint32_t nCap = spBlock->QueryResultCapacity();
    std::vector<unsigned char> plain3D(nCap * 32), plain2D(nCap * 20), general3D(nCap * 32), general2D(nCap * 20);
    SQsLaserResultAfterProcParam param;
    param.m_dXOffset = 2.5;
    param.m_nYMirror = 1;
    // The parameters have to be handed over before GetResult, and again after each change.
    spBlock->ProcessData(param);
    int nPlain = 0, nGeneral = 0;
    spBlock->GetResult(EQsResultDataType(nType), plain3D.data(), plain2D.data(), nPlain);
    // The same param object is reused, so offset and mirror stay as they were and the filter is
    // the sole difference. With y between -80 and 86, no point comes near the range 1e30 to 2e30.
    param.m_nRangeFlags = QS_RANGE_Y_DROP_INSIDE;
    param.m_dYRange[0] = 1e30;
    param.m_dYRange[1] = 2e30;
    spBlock->ProcessData(param);
    spBlock->GetResult(EQsResultDataType(nType), general3D.data(), general2D.data(), nGeneral);
    // 20 points at z = 0; z = -3 is kept by the delta coding, which has no negative depths.
    EXPECT_EQ(nPlain, eCoding == QS_DELTA ? 313 : 312);
    ASSERT_EQ(nPlain, nGeneral);
    // The parser supplies the record sizes, so the comparison stops after the records that were
    // written and ignores the unused rest of the buffers.
    const size_t n3D = QsLaserPointParser::Get3DRecordSize(nType) * size_t(nPlain);
    const size_t n2D = QsLaserPointParser::Get2DRecordSize(nType) * size_t(nPlain);
    EXPECT_EQ(0, std::memcmp(plain3D.data(), general3D.data(), n3D));
    EXPECT_EQ(0, std::memcmp(plain2D.data(), general2D.data(), n2D));
    // The block was created with this pool, so it is let go first.
    spBlock.Reset();
    QsSafeRelease(&pPool);
}

INSTANTIATE_TEST_SUITE_P(AllTypesAndCodings, CQsPathAgreementTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Values(0, 1, 2)));

} // namespace
