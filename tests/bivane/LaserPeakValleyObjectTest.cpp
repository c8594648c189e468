// The peak/valley result on hand-made buffers (bounds, truncated pixels) and
// the laser object gathered from consecutive lines above a ground height.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/QsLaserBuffers.h"
#include "detect/QsDetectLaserObjectResult.h"
#include "detect/QsDetectLaserPeakValleyResult.h"
#include "detect/QsDetectLaserResultData.h"
#include "detect/QsPeakValleyReader.h"

namespace {

// Hand-made peak/valley buffers go through two roads here: a result object that turns them into
// lists of points and pixels, and reader functions that turn them into linked records. In a buffer
// the peak list comes first and the valley list follows it, each a 32-bit count with its records.
// The later tests push laser lines one by one into an object result, which opens on a line above
// the ground height and closes on one that is not. That object keeps its state between pushes, so
// the order of the pushes within a test decides what it reports.
struct SPvPoint
{
    int32_t nIndex;
    double lx, ly, rx, ry, x, y, z;
};

/** A count and its 104-byte records (unread bytes 0xCD); nCount may differ from the records. */
void AppendList(std::vector<unsigned char>& vec, int32_t nCount, const std::vector<SPvPoint>& vecPoints)
{
    // The count goes in as four raw bytes with no padding after it, so a list of n records takes 4
    // + 104 * n bytes.
    const auto* pCount = reinterpret_cast<const unsigned char*>(&nCount);
    vec.insert(vec.end(), pCount, pCount + 4);
    for (const SPvPoint& p : vecPoints) {
        unsigned char arr[104];
        std::memset(arr, 0xCD, sizeof(arr));
        std::memcpy(arr, &p.nIndex, 4);
        // Each value is copied to its byte offset in the record. Bytes 4-7, 24-31, 48-55 and
        // 80-103 keep the 0xCD filler, so a reader that takes a field from one of these gaps
        // yields a value that matches no expected one.
        const std::pair<unsigned int, double> arrValues[] = {{8, p.lx},  {16, p.ly}, {32, p.rx}, {40, p.ry},
                                                            {56, p.x},   {64, p.y},  {72, p.z}};
        for (const auto& v : arrValues) std::memcpy(arr + v.first, &v.second, 8);
        vec.insert(vec.end(), arr, arr + sizeof(arr));
    }
}

// The valley count has no fixed place, it starts where the peak records end: at byte 4 without
// peaks, at byte 108 after one peak.
std::vector<unsigned char> PvBuffer(int32_t nPeaks, const std::vector<SPvPoint>& vecPeaks, int32_t nValleys,
                                    const std::vector<SPvPoint>& vecValleys)
{
    std::vector<unsigned char> vec;
    AppendList(vec, nPeaks, vecPeaks);
    AppendList(vec, nValleys, vecValleys);
    return vec;
}

// Fractions and signs tell truncation from rounding and from floor: 10.9 must give 10 and not 11,
// -2.7 must give -2 and not -3.
const SPvPoint c_peak = {3, 10.9, -2.7, 5.5, 7.99, 1.0, 2.0, 3.0};
const SPvPoint c_valley1 = {4, -0.5, 0.5, 100.0, 200.0, -1.0, -2.0, -3.0};
const SPvPoint c_valley2 = {8, 639.99, 479.2, 1.0, 1.0, 4.0, 5.0, 6.0};

} // namespace

TEST(LaserPeakValleyTest, EveryListIsBoundByTheLength)
{
    // 41297763 records of 104 bytes are 4294967352 bytes: cut to 32 bits that is 56.
    std::vector<unsigned char> vecWrap;
    AppendList(vecWrap, 41297763, {});
    // These 56 bytes are what a 32-bit product would ask for. With it the peaks would seem to fit
    // and the zero count behind them would read as an empty valley list; the full product runs far
    // past the end.
    vecWrap.insert(vecWrap.end(), 56, 0);
    AppendList(vecWrap, 0, {});
    std::vector<unsigned char> vecShort = PvBuffer(0, {}, 2, {c_valley1, c_valley2});
    // Two valleys make 4 + 4 + 208 = 216 bytes; 215 are left, so the last record is incomplete.
    vecShort.pop_back();
    std::vector<unsigned char> vecNoValleys;
    // The buffer ends with the peak record, at byte 108, where the valley count would have to
    // begin.
    AppendList(vecNoValleys, 1, {c_peak});
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vec;
        int nStatus;
        int nPeaks;
        int nValleys;
    };
    // A negative count is taken as an empty list, while a count larger than the remaining bytes
    // fails the whole buffer: two peaks need 208 bytes and 108 follow the count. On failure both
    // lists are empty, even if one of them was readable.
    const SCase arrCases[] = {
        {"no peaks, two valleys", PvBuffer(0, {}, 2, {c_valley1, c_valley2}), 0, 0, 2},
        {"one of each", PvBuffer(1, {c_peak}, 1, {c_valley1}), 0, 1, 1},
        {"negative peak count: none, the valleys follow", PvBuffer(-3, {}, 1, {c_valley1}), 0, 0, 1},
        {"one byte short", vecShort, -59997, 0, 0},
        {"no valley count", vecNoValleys, -59997, 0, 0},
        {"peak count past the end", PvBuffer(2, {c_peak}, 0, {}), -59997, 0, 0},
        {"peak bytes wrap in 32 bits", vecWrap, -59997, 0, 0},
    };
    for (const SCase& c : arrCases) {
        CQsAutoRelease<CQsDetectLaserPeakValleyResult> result(new CQsDetectLaserPeakValleyResult);
        // Lists of an earlier buffer are gone whatever the new one holds.
        const std::vector<unsigned char> vecEarlier = PvBuffer(1, {c_peak}, 1, {c_valley1});
        ASSERT_EQ(result->SetResultData(vecEarlier.data(), static_cast<unsigned int>(vecEarlier.size())), 0);
        EXPECT_EQ(result->SetResultData(c.vec.data(), static_cast<unsigned int>(c.vec.size())), c.nStatus)
            << c.pszName;
        // Starting at -1 shows that the getter writes the count itself, also when it is 0.
        int nCount = -1;
        result->Get3DPeakResult(nCount);
        EXPECT_EQ(nCount, c.nPeaks) << c.pszName;
        result->Get2DValleyResult(nCount);
        EXPECT_EQ(nCount, c.nValleys) << c.pszName;
    }
}

TEST(LaserPeakValleyTest, RecordsGivePointsAndPixelsTruncatedTowardZero)
{
    CQsAutoRelease<CQsDetectLaserPeakValleyResult> result(new CQsDetectLaserPeakValleyResult);
    // A null pointer and a zero length share the code -59998; a buffer that is there but too short
    // for its lists gives -59997.
    EXPECT_EQ(result->SetResultData(nullptr, 8), -59998);
    const std::vector<unsigned char> vec = PvBuffer(1, {c_peak}, 2, {c_valley1, c_valley2});
    EXPECT_EQ(result->SetResultData(vec.data(), 0), -59998);
    ASSERT_EQ(result->SetResultData(vec.data(), static_cast<unsigned int>(vec.size())), 0);
    int nCount = 0;
    const SQsDx3DPosition* p3 = result->Get3DPeakResult(nCount);
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(p3[0].nIndex, 3);
    EXPECT_EQ(p3[0].point.x, 1.0);
    EXPECT_EQ(p3[0].point.z, 3.0);
    const SQsDx2DPosition* p2 = result->Get2DPeakResult(nCount);
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(p2[0].nIndex, 3);
    EXPECT_EQ(p2[0].left.x, 10);  // 10.9
    EXPECT_EQ(p2[0].left.y, -2);  // -2.7
    EXPECT_EQ(p2[0].right.x, 5);  // 5.5
    EXPECT_EQ(p2[0].right.y, 7);  // 7.99
    p3 = result->Get3DValleyResult(nCount);
    ASSERT_EQ(nCount, 2);
    // Index 8 and y 5.0 lie in the second record, so they come out right only if the reader steps
    // by 104 bytes.
    EXPECT_EQ(p3[1].nIndex, 8);
    EXPECT_EQ(p3[1].point.y, 5.0);
    p2 = result->Get2DValleyResult(nCount);
    // Floor would give -1 here.
    EXPECT_EQ(p2[0].left.x, 0);   // -0.5
    EXPECT_EQ(p2[1].left.x, 639); // 639.99
    EXPECT_EQ(p2[1].left.y, 479);
    // GetDesc is given no length, so the caller's array must have room for the text and its
    // terminator.
    char szDesc[16] = {};
    result->GetDesc(szDesc);
    EXPECT_STREQ(szDesc, "Laser");
}

TEST(LaserPeakValleyTest, TheReaderChainsEachListInOrder)
{
    const std::vector<unsigned char> vec = PvBuffer(0, {}, 2, {c_valley1, c_valley2});
    QsPeakValleyHead* pHead = nullptr;
    EXPECT_EQ(ObjDetectPeakAndValley_MemBlockToObjInfoList(static_cast<int>(vec.size()), nullptr, &pHead), -1);
    ASSERT_EQ(ObjDetectPeakAndValley_MemBlockToObjInfoList(static_cast<int>(vec.size()),
                                                           reinterpret_cast<const char*>(vec.data()), &pHead),
              0);
    ASSERT_NE(pHead, nullptr);
    // An empty list has a null pointer beside its zero count.
    EXPECT_EQ(pHead->nPeaks, 0);
    EXPECT_EQ(pHead->pPeaks, nullptr);
    ASSERT_EQ(pHead->nValleys, 2);
    // The records can be walked in two ways: they lie side by side as an array, and each pNext
    // leads to the following one until null.
    EXPECT_EQ(pHead->pValleys[0].pNext, &pHead->pValleys[1]);
    EXPECT_EQ(pHead->pValleys[1].pNext, nullptr);
    EXPECT_EQ(pHead->pValleys[1].Index(), 8);
    // The release takes the address of the head pointer and sets it to null, which makes the
    // second call below harmless: it finds null and still returns 0.
    EXPECT_EQ(ObjDetectPeakAndValley_DetectedObjInfoList_Release(&pHead), 0);
    EXPECT_EQ(pHead, nullptr);
    EXPECT_EQ(ObjDetectPeakAndValley_DetectedObjInfoList_Release(&pHead), 0);
}

namespace {

/** A laser line with one point at height z per entry (time stamps 100, 101, ...). */
class LaserObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *m_object.Receive() = new CQsDetectLaserObjectResult;
        // The height is compared strictly: a line whose highest point is exactly 100.0 does not
        // count as above the ground.
        m_object->setGroundHeight(100.0);
    }
    /** Pushes a line of one point at each z (none: a line without points); the line's time stamp is nStamp. */
    void Push(const std::vector<double>& vecZ, unsigned long long nStamp)
    {
        std::vector<SQsTestLaserPoint> vecPoints;
        for (double z : vecZ) vecPoints.push_back({0.0, 0.0, z});
        // View and line are both released when Push returns, yet the tests read the points later.
        // PushLaserResult must therefore leave the object with its own hold on the line or its
        // points.
        CQsAutoRelease<IQsBivaneResultDataMemBlock> view(
            QsMakeLaserView(QsLaserBuffer({}, static_cast<int32_t>(vecPoints.size()), vecPoints)));
        CQsAutoRelease<CQsDetectLaserResult> line(new CQsDetectLaserResult);
        // No surface pool, ROIs or Q matrix are given; the object needs just the 3D points and the
        // time stamp.
        line->SetResultData(view.Get(), nullptr, {}, {}, nullptr, nStamp, 0, 0);
        EXPECT_EQ(m_object->PushLaserResult(line.Get()), 0);
    }
    CQsAutoRelease<CQsDetectLaserObjectResult> m_object;
};

} // namespace

TEST_F(LaserObjectTest, AnObjectIsTheRunAboveGroundWithItsClosingLine)
{
    // Four lines above 100, then one at 50 that closes the object: five records.
    for (unsigned long long n = 0; n < 4; ++n) {
        // One point above the ground is enough: 150.0 keeps the object open although 20.0 lies
        // below.
        Push({20.0, 150.0}, 100 + n);
        EXPECT_TRUE(m_object->IsOpen());
        int nCount = 0;
        EXPECT_EQ(m_object->Get3DLaserLineResult(nCount), nullptr); // still open
    }
    Push({50.0}, 104);
    EXPECT_FALSE(m_object->IsOpen());
    int nCount = 0;
    const SQsDx3DLaserLine* p = m_object->Get3DLaserLineResult(nCount);
    ASSERT_NE(p, nullptr);
    // The closing line is stored as well: 4 + 1 = 5.
    ASSERT_EQ(nCount, 5);
    EXPECT_EQ(p[0].nCount, 2);
    EXPECT_EQ(p[0].pPoints[1].point.z, 150.0);
    EXPECT_EQ(p[4].nCount, 1);
    EXPECT_EQ(p[4].pPoints[0].point.z, 50.0);
    EXPECT_EQ(p[3].nTimeStamp, 103u);

    // The next line begins a new object.
    Push({200.0}, 105);
    // The count starts over at 1 instead of going on to 6.
    EXPECT_EQ(m_object->GetLineCount(), 1u);
    EXPECT_TRUE(m_object->IsOpen());
}

TEST_F(LaserObjectTest, FourLinesOrALineWithoutPointsGiveNoObject)
{
    for (int n = 0; n < 3; ++n) Push({150.0}, 1);
    Push({100.0}, 2); // not above the ground: closes with four lines
    EXPECT_FALSE(m_object->IsOpen());
    int nCount = -1;
    // Three lines and the closing one make four, too few for an object. The count is left as it
    // was, so a caller has to test the pointer before using the count.
    EXPECT_EQ(m_object->Get3DLaserLineResult(nCount), nullptr);
    EXPECT_EQ(nCount, -1);

    for (int n = 0; n < 6; ++n) Push({150.0}, 1);
    // Six and not ten: the four lines of the short run were dropped when the new object began.
    EXPECT_EQ(m_object->GetLineCount(), 6u);
    Push({}, 3); // no points: the object is discarded
    EXPECT_EQ(m_object->GetLineCount(), 0u);
    EXPECT_FALSE(m_object->IsOpen());
    // A null line is accepted with 0.
    EXPECT_EQ(m_object->PushLaserResult(nullptr), 0);
    char szDesc[16] = {};
    m_object->GetDesc(szDesc);
    EXPECT_STREQ(szDesc, "LaserObject");
}
