// The plain path of the point parser (no transform, filter, window or colour
// sampling), which runs four points at a time: lines whose points without depth
// fall on every lane of a group, tails of one to three points, capacities that
// end inside a group, pixels past the int limit, the x offset and y mirror, a
// non-zero q15 and negative values, for every record type and both codings,
// against records built here from the points with the back-projection written
// out apart (and checked against hand-worked values below).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "frame/FrameTestUtil.h"
#include "link/frame/QsLaserPointParser.h"

using namespace QsFrameTest;

namespace {

// Q: u = x * w + 100, v = y * w + 50, d = (256 - 0.5 z) / (0.25 z), w = 0.25 d + 0.5.
constexpr double s_dQ3 = -100.0, s_dQ7 = -50.0, s_dQ11 = 256.0, s_dQ14 = 0.25, s_dQ15 = 0.5;

void SetParam(CQsXilinxDeviceFrameParamData& fp, int nFixed)
{
    double arrQ[16] = {0};
    arrQ[3] = s_dQ3;
    arrQ[7] = s_dQ7;
    arrQ[11] = s_dQ11;
    arrQ[14] = s_dQ14;
    arrQ[15] = s_dQ15;
    fp.UpdateQMatrix(arrQ);
    double arrUnit[16] = {0};
    arrUnit[0] = arrUnit[5] = arrUnit[10] = arrUnit[15] = 1.0;
    fp.SetInverseRT(arrUnit);
    fp.SetResultRT(arrUnit);
    fp.SetFixedDisparity(nFixed);
}

/** The back-projection of one point, as the sensor's geometry defines it. */
struct SQsPixels
{
    int32_t lx, ly, rx;  // integer pixels (-1 for no pixel)
    float flx, fly, frx; // float pixels (-1 for no pixel)
};

SQsPixels Project(double x, double y, double z, int nFixed)
{
    const double d = (s_dQ11 - z * s_dQ15) / (z * s_dQ14);
    const double w = s_dQ14 * d + s_dQ15;
    const double u = x * w - s_dQ3;
    const double v = y * w - s_dQ7;
    SQsPixels p;
    const double dLX = u + 0.5, dLY = v + 0.5, dR = u - d + 0.5;
    const double dLimit = 2147483647.0;
    if (std::fabs(dLX) < dLimit && std::fabs(dLY) < dLimit && std::fabs(dR) < dLimit &&
        std::fabs(dR + nFixed) < dLimit) {
        p.lx = int32_t(dLX);
        p.ly = int32_t(dLY);
        p.rx = int32_t(dR) + nFixed;
    } else {
        p.lx = p.ly = p.rx = -1;
    }
    const double dRF = u - d + nFixed;
    if (std::fabs(u) < 3e38 && std::fabs(v) < 3e38 && std::fabs(dRF) < 3e38) {
        p.flx = float(u);
        p.fly = float(v);
        p.frx = float(dRF);
    } else {
        p.flx = p.fly = p.frx = -1.0f;
    }
    return p;
}

TEST(PlainPathReference, MatchesHandWorkedPixels)
{
    // z = 256: d = (256 - 128) / 64 = 2, w = 1, u = 101.5, v = 47.75.
    const SQsPixels a = Project(1.5, -2.25, 256.0, 10);
    EXPECT_EQ(a.lx, 102);
    EXPECT_EQ(a.ly, 48);
    EXPECT_EQ(a.rx, 110); // 101.5 - 2 + 0.5 = 100, + 10
    EXPECT_EQ(a.frx, 109.5f);
    // z = 128: d = 6, w = 2; x = -100.25: u = -100.5, lx = trunc(-100) = -100; v = -30 * 2 + 50 = -10.
    const SQsPixels b = Project(-100.25, -30.0, 128.0, 0);
    EXPECT_EQ(b.lx, -100);
    EXPECT_EQ(b.ly, -9);   // trunc(-9.5)
    EXPECT_EQ(b.rx, -106); // trunc(-106.5 + 0.5)
    // u = 1e12: no pixel.
    const SQsPixels c = Project(1e12, 0.0, 256.0, 0);
    EXPECT_EQ(c.lx, -1);
    EXPECT_EQ(c.rx, -1);
    // u = 1.5e9 lies between 2^30 and the limit: a pixel.
    const SQsPixels e = Project(1.5e9 - 100.0, 0.0, 256.0, 0);
    EXPECT_EQ(e.lx, 1500000000);
}

enum EQsCoding
{
    QS_FULL,
    QS_DELTA
};

struct SQsOptions
{
    double dXOffset = 0.0;
    bool bMirror = false;
    int nFixed = 10;
    bool bNoColorCamera = false;
};

template <class T> void Append(std::vector<unsigned char>& v, const T& rec)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&rec);
    v.insert(v.end(), p, p + sizeof(T));
}

struct SQsExpected
{
    std::vector<unsigned char> vec3D, vec2D;
    int nCount = 0;
};

/** The records of one type for the points, at most nCap of them. */
SQsExpected BuildExpected(int nType, EQsCoding eCoding, const std::vector<SQsTestPoint>& pts, const SQsOptions& o,
                          uint32_t nCap)
{
    SQsExpected e;
    const bool bDoubleFamily = nType == QS_RESULT_3D_POSITION || nType == QS_RESULT_3D_POSITIONF;
    for (const SQsTestPoint& src : pts) {
        if (uint32_t(e.nCount) == nCap) break;
        const double dZMin = bDoubleFamily ? 1e-7 : double(1e-7f);
        if (!(double(src.z) > dZMin)) continue;
        const SQsPixels px = Project(src.x, src.y, src.z, o.nFixed);
        const bool bWord = eCoding == QS_FULL;
        const uint32_t nColor = !bWord ? 0u : (o.bNoColorCamera ? (src.nWord & 0xFFu) : (src.nWord & 0xFFFFFFu));
        const float fIntensity = !bWord ? 0.0f : float(o.bNoColorCamera ? (src.nWord & 0xFFu) : (src.nWord >> 24));
        // Float records add the offset as a float, double records as a double.
        const float fx = src.x + float(o.dXOffset), fy = o.bMirror ? -src.y : src.y;
        const double dx = double(src.x) + o.dXOffset, dy = o.bMirror ? -double(src.y) : double(src.y);
        const int k = e.nCount;
        switch (nType) {
        case QS_RESULT_3D_POSITION:
        case QS_RESULT_3D_POSITIONF: {
            SQsDx3DPosition r;
            std::memset(&r, 0, sizeof(r));
            r.nIndex = k;
            r.point = SQsDx3DPoint{dx, dy, double(src.z)};
            Append(e.vec3D, r);
            if (nType == QS_RESULT_3D_POSITION) {
                SQsDx2DPosition p2;
                std::memset(&p2, 0, sizeof(p2));
                p2.nIndex = k;
                p2.left = {px.lx, px.ly};
                p2.right = {px.rx, px.ly};
                Append(e.vec2D, p2);
            } else {
                SQsDx2DPositionF p2;
                std::memset(&p2, 0, sizeof(p2));
                p2.nIndex = k;
                p2.left = {px.flx, px.fly};
                p2.right = {px.frx, px.fly};
                Append(e.vec2D, p2);
            }
            break;
        }
        case QS_RESULT_3D_POINTF:
            Append(e.vec3D, SQsDx3DPointF{fx, fy, src.z});
            break;
        case QS_RESULT_POINT_XYZ:
            Append(e.vec3D, SQsDxPointXYZ{fx, fy, src.z, 0});
            break;
        case QS_RESULT_POINT_XYZRGBA:
            Append(e.vec3D, SQsDxPointXYZRGBA{fx, fy, src.z, nColor});
            break;
        case QS_RESULT_POINT_XYZGRAY:
            Append(e.vec3D, SQsDxPointXYZGray{fx, fy, src.z, nColor});
            break;
        case QS_RESULT_POINT_XYZI:
            Append(e.vec3D, SQsDxPointXYZI{fx, fy, src.z, nColor, fIntensity, {0, 0, 0}});
            break;
        case QS_RESULT_POINT_RGBA_D:
            Append(e.vec3D, SQsDxPointRGBA_D{dx, dy, double(src.z), nColor, 0});
            break;
        default:
            break;
        }
        if (nType >= QS_RESULT_3D_POINTF && nType <= QS_RESULT_POINT_RGBA_D) {
            SQsDx2DLRPoint p2;
            p2.left = {px.lx, px.ly};
            p2.right = {px.rx, px.ly};
            Append(e.vec2D, p2);
        }
        ++e.nCount;
    }
    return e;
}

/** FNV-1a over every byte the parser wrote in the tables, on any build of the parser. */
struct SQsDigest
{
    uint64_t nHash = 14695981039346656037ull;
    void Add(const void* p, size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            nHash = (nHash ^ b[i]) * 1099511628211ull;
    }
};
SQsDigest* g_pDigest = nullptr;

/** Parses the points into arrays of nCap records (filled with 0xEE) and compares every byte. */
void ExpectParse(int nType, EQsCoding eCoding, const std::vector<SQsTestPoint>& pts, const SQsOptions& o, uint32_t nCap,
                 const std::string& what, uint32_t nClaimed = 0)
{
    const std::vector<unsigned char> payload = eCoding == QS_FULL ? EncodeFull(pts) : EncodeDelta(pts);
    CQsXilinxDeviceFrameParamData fp;
    SetParam(fp, o.nFixed);
    SQsLaserResultAfterProcParam param;
    param.m_dXOffset = o.dXOffset;
    param.m_nYMirror = o.bMirror ? 1 : 0;
    SQsLaserParseInput in;
    in.pParam = &param;
    in.pPayload = payload.empty() ? nullptr : payload.data();
    in.nPayloadSize = payload.size();
    in.nPointCount = nClaimed != 0 ? nClaimed : uint32_t(pts.size());
    in.nCompressType = eCoding == QS_DELTA ? 1 : 0;
    in.pFrameParam = &fp;
    in.bNoColorCamera = o.bNoColorCamera;
    in.nOutCapacity = nCap;
    const size_t n3D = QsLaserPointParser::Get3DRecordSize(nType), n2D = QsLaserPointParser::Get2DRecordSize(nType);
    // One record more than the capacity: nothing may be written past it.
    std::vector<unsigned char> out3D((nCap + 1) * n3D, 0xEE), out2D((nCap + 1) * n2D, 0xEE);
    SQsLaserParseCounts counts;
    const int nGot = QsLaserPointParser::Parse(nType, in, out3D.data(), out2D.data(), counts);
    if (g_pDigest != nullptr) {
        g_pDigest->Add(&nGot, sizeof(nGot));
        g_pDigest->Add(out3D.data(), out3D.size());
        g_pDigest->Add(out2D.data(), out2D.size());
    }
    const SQsExpected e = BuildExpected(nType, eCoding, pts, o, nCap);
    ASSERT_EQ(nGot, e.nCount) << what;
    if (!e.vec3D.empty()) {
        EXPECT_EQ(0, std::memcmp(out3D.data(), e.vec3D.data(), e.vec3D.size())) << what << ": 3D records differ";
    }
    if (!e.vec2D.empty()) {
        EXPECT_EQ(0, std::memcmp(out2D.data(), e.vec2D.data(), e.vec2D.size())) << what << ": 2D records differ";
    }
    for (size_t b = e.vec3D.size(); b < out3D.size(); ++b)
        ASSERT_EQ(out3D[b], 0xEE) << what << ": 3D byte " << b << " past the records written";
    for (size_t b = e.vec2D.size(); b < out2D.size(); ++b)
        ASSERT_EQ(out2D[b], 0xEE) << what << ": 2D byte " << b << " past the records written";
}

/** A point of the line: coordinates in 1/256 steps (both codings carry them exactly). */
SQsTestPoint LinePoint(int i)
{
    const float x = float((i * 37) % 401 - 200) / 8.0f; // -25 .. 25, negative pixels on the left
    const float y = float((i * 53) % 301 - 150) / 4.0f; // negative rows
    const float z = float(96 + (i * 29) % 700) / 2.0f;  // 48 .. 397.5
    return {x, y, z, 0x9E3779B9u * uint32_t(i + 1)};
}


void PointsWithoutDepthOnEveryLaneAndEveryTail(int nType, EQsCoding eCoding)
{
    // Groups of four: a point without depth at lane 0, 1, 2, 3, two of them, all four, none;
    // then every length from 1 to 23, so that every tail of 1 to 3 points follows whole groups.
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 48; ++i)
        pts.push_back(LinePoint(i));
    for (int nLane = 0; nLane < 4; ++nLane)
        pts[size_t(4 * nLane + nLane)].z = 0.0f;
    pts[17].z = pts[19].z = 0.0f;
    for (int k = 24; k < 28; ++k)
        pts[size_t(k)].z = 0.0f;
    if (eCoding == QS_FULL) {
        pts[33].z = -3.0f;
        pts[38].z = 1e-7f; // kept by the double records only (their limit is 1e-7 exactly)
        pts[41].z = std::numeric_limits<float>::quiet_NaN();
    }
    const SQsOptions o;
    for (size_t n = 1; n <= pts.size(); ++n) {
        const std::vector<SQsTestPoint> part(pts.begin(), pts.begin() + long(n));
        ExpectParse(nType, eCoding, part, o, uint32_t(n), "length " + std::to_string(n));
    }
}

void CapacitiesEndingInsideAGroup(int nType, EQsCoding eCoding)
{
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 29; ++i)
        pts.push_back(LinePoint(i));
    pts[6].z = 0.0f;
    pts[13].z = 0.0f;
    const SQsOptions o;
    for (uint32_t nCap = 1; nCap <= 30; ++nCap)
        ExpectParse(nType, eCoding, pts, o, nCap, "capacity " + std::to_string(nCap));
}

void OffsetMirrorColourAndALargeFixedDisparity(int nType, EQsCoding eCoding)
{
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 37; ++i)
        pts.push_back(LinePoint(i));
    pts[5].z = 0.0f;
    SQsOptions o;
    o.dXOffset = 2.5;
    o.bMirror = true;
    ExpectParse(nType, eCoding, pts, o, 37, "offset and mirror");
    o.dXOffset = -0.1; // not a float: float records add float(-0.1)
    o.bNoColorCamera = true;
    ExpectParse(nType, eCoding, pts, o, 37, "offset -0.1, no colour camera");
    o.nFixed = (1 << 29) + 5; // past the quick limit test: every group is tested exactly
    ExpectParse(nType, eCoding, pts, o, 37, "large fixed disparity");
    o.nFixed = -((1 << 29) + 5);
    ExpectParse(nType, eCoding, pts, o, 37, "large negative fixed disparity");
}

void PixelsPastTheIntLimitOnEveryLane(int nType, EQsCoding eCoding)
{
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 40; ++i)
        pts.push_back(LinePoint(i));
    if (eCoding == QS_FULL) {
        // z = 256 gives w = 1, u = x + 100: a huge x on lane k of group k has no pixel.
        for (int nLane = 0; nLane < 4; ++nLane) {
            pts[size_t(4 * nLane + nLane)] = {1e12f, 1.0f, 256.0f, 7u};
        }
        pts[20] = {1.5e9f, 0.0f, 256.0f, 1u}; // between 2^30 and the limit: a pixel
        pts[21] = {-1.5e9f, 0.0f, 256.0f, 1u};
        pts[22] = {0.0f, 2.2e9f, 256.0f, 1u}; // the row past the limit
        pts[23] = {0.0f, 0.0f, std::numeric_limits<float>::infinity(), 1u};
        pts[24] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 256.0f, 1u};
        pts[25] = {0.0f, std::numeric_limits<float>::infinity(), 256.0f, 1u};
        pts[26] = {1e38f, 0.0f, 256.0f, 1u}; // no float pixel either
        pts[27] = {-3.0e38f, 1.0f, 256.0f, 1u};
        pts[28] = {2147483500.0f, 0.0f, 256.0f, 1u}; // u + 0.5 just under 2^31 - 1: rx too with fixed 10
    } else {
        // Depth 1/256: d = 262142, w = 65535.5; x = 16383 gives u of about 1.07e9.
        pts[2] = {16383.0f, 0.0f, 1.0f / 256.0f, 0u};
        pts[9] = {-16383.0f, -100.0f, 1.0f / 256.0f, 0u};
        pts[15] = {0.0f, 32767.0f, 1.0f / 256.0f, 0u};
    }
    const SQsOptions o;
    ExpectParse(nType, eCoding, pts, o, 40, "limits");
}

void AStreamOrPayloadShorterThanItsCount(int nType, EQsCoding eCoding)
{
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 22; ++i)
        pts.push_back(LinePoint(i));
    const SQsOptions o;
    // The stream ends inside a group of four; the full payload holds fewer records than claimed.
    ExpectParse(nType, eCoding, pts, o, 40, "claimed 27", 27);
}

void GroupsOfEightWithOneLaneOut(int nType, EQsCoding eCoding)
{
    // Full records go eight at a time into float points and into 32-byte positions (whose
    // indices count on across the group, and whose x offset is added in double): a group of
    // eight with one point without depth, or (full records) one pixel past the limit, on each
    // lane 0 to 7 in turn, between whole groups, plain and with an offset that is no float and
    // the mirror; then a line without such points under every capacity up to one past it.
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 8 * 18 + 5; ++i)
        pts.push_back(LinePoint(i));
    for (int nLane = 0; nLane < 8; ++nLane) {
        pts[size_t(16 * nLane + 8 + nLane)].z = 0.0f;
        if (eCoding == QS_FULL) pts[size_t(16 * nLane + 16 + nLane)] = {1e12f, 1.0f, 256.0f, 7u};
    }
    const SQsOptions o;
    ExpectParse(nType, eCoding, pts, o, uint32_t(pts.size()), "one lane out of eight");
    SQsOptions oShifted;
    oShifted.dXOffset = -0.1;
    oShifted.bMirror = true;
    ExpectParse(nType, eCoding, pts, oShifted, uint32_t(pts.size()), "one lane out of eight, offset -0.1, mirror");
    std::vector<SQsTestPoint> clean;
    for (int i = 0; i < 27; ++i)
        clean.push_back(LinePoint(i));
    for (uint32_t nCap = 1; nCap <= 28; ++nCap)
        ExpectParse(nType, eCoding, clean, o, nCap, "whole groups, capacity " + std::to_string(nCap));
}

using TCase = std::tuple<int, int>; // type, coding

class CQsPlainPathTest : public ::testing::TestWithParam<TCase>
{
protected:
    int Type() const { return std::get<0>(GetParam()); }
    EQsCoding Coding() const { return EQsCoding(std::get<1>(GetParam())); }
};

TEST_P(CQsPlainPathTest, PointsWithoutDepthOnEveryLaneAndEveryTail)
{
    PointsWithoutDepthOnEveryLaneAndEveryTail(Type(), Coding());
}

TEST_P(CQsPlainPathTest, CapacitiesEndingInsideAGroup)
{
    CapacitiesEndingInsideAGroup(Type(), Coding());
}

TEST_P(CQsPlainPathTest, OffsetMirrorColourAndALargeFixedDisparity)
{
    OffsetMirrorColourAndALargeFixedDisparity(Type(), Coding());
}

TEST_P(CQsPlainPathTest, PixelsPastTheIntLimitOnEveryLane)
{
    PixelsPastTheIntLimitOnEveryLane(Type(), Coding());
}

TEST_P(CQsPlainPathTest, AStreamOrPayloadShorterThanItsCount)
{
    AStreamOrPayloadShorterThanItsCount(Type(), Coding());
}

TEST_P(CQsPlainPathTest, GroupsOfEightWithOneLaneOut)
{
    GroupsOfEightWithOneLaneOut(Type(), Coding());
}

// Every byte that the tables above make the parser write, on every type and
// coding, digested: the same on every build (x86-64 with and without AVX2,
// 64-bit Arm), so the vector paths and the portable one agree bit for bit
// with the recorded x86-64 result, not only each with its own reference.
TEST(PlainPathDigest, EveryBuildWritesTheSameBytes)
{
    SQsDigest digest;
    g_pDigest = &digest;
    for (int nType = 0; nType < 8; ++nType) {
        for (EQsCoding eCoding : {QS_FULL, QS_DELTA}) {
            PointsWithoutDepthOnEveryLaneAndEveryTail(nType, eCoding);
            CapacitiesEndingInsideAGroup(nType, eCoding);
            OffsetMirrorColourAndALargeFixedDisparity(nType, eCoding);
            PixelsPastTheIntLimitOnEveryLane(nType, eCoding);
            AStreamOrPayloadShorterThanItsCount(nType, eCoding);
        }
    }
    g_pDigest = nullptr;
    EXPECT_EQ(digest.nHash, 0x88e841c9dcefc730ull) << std::hex << digest.nHash;
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& info)
{
    return "Type" + std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) == QS_FULL ? "_Full" : "_Delta");
}

INSTANTIATE_TEST_SUITE_P(AllTypesAndCodings, CQsPlainPathTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Values(int(QS_FULL), int(QS_DELTA))),
                         CaseName);

} // namespace
