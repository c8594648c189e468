// The mark parsers against golden bytes: the laser sensor's mark block (sensor
// records to sorted 176-byte marks, trace results in the sensor's order), and
// the binocular device's mark buffer through the factory's pooled result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "detect/QsBivaneInfraredMarkResult.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectFactory.h"
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

#include "QsMemBlock.h"

namespace {

// One sensor record exactly as it lies in the pushed data: three floats and a word, 16 bytes
// without padding. SensorRecords copies it raw with a fixed size of 16, so a new or reordered
// field changes the bytes the parser sees.
struct SQsSensorMark
{
    float x, y, z;
    uint32_t nWord;
};

std::vector<unsigned char> SensorRecords(const std::vector<SQsSensorMark>& vecMarks)
{
    std::vector<unsigned char> vec(vecMarks.size() * 16);
    for (size_t i = 0; i < vecMarks.size(); ++i) std::memcpy(vec.data() + i * 16, &vecMarks[i], 16);
    return vec;
}

// Runs sensor records through the parser without any images. This overload takes the number of
// records, not bytes. If creation fails, pBlock stays null, the cast passes the null on and the
// holder is empty, so callers check it before use.
CQsAutoRelease<IQsXilinxInfraredMarkDataBlock> MakeMarkBlock(const std::vector<SQsSensorMark>& vecMarks)
{
    // These bytes die when the function returns, while the tests read the marks later, so the
    // block must not depend on them after creation.
    const std::vector<unsigned char> vec = SensorRecords(vecMarks);
    IQsDataBlock* pBlock = nullptr;
    EXPECT_TRUE(CQsXilinxInfraredMarkDataBlock::CreateInstance(vec.data(), static_cast<unsigned int>(vecMarks.size()),
                                                               nullptr, 0, nullptr, nullptr, nullptr, &pBlock));
    return CQsAutoRelease<IQsXilinxInfraredMarkDataBlock>(dynamic_cast<IQsXilinxInfraredMarkDataBlock*>(pBlock));
}

// Table cases pin the sort order through the public struct; a single mark then pins the byte
// offsets of the 176-byte layout.
TEST(CQsMarkBlockTest, MarksComeSortedByYThenXThenZWithTheSensorWordKept)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SQsCase
    {
        const char* pszName;
        std::vector<SQsSensorMark> vecIn;
        // A NaN y is entered as 0 here, because the loop skips the y comparison for it.
        std::vector<std::pair<double, double>> vecOut; // (x, y) in order
    };
    const SQsCase arrCases[] = {
        {"by y then x", {{5, 1, 0, 0}, {2, 1, 0, 0}, {9, 0, 0, 0}}, {{9, 0}, {2, 1}, {5, 1}}},
        {"equal y and x by z", {{1, 1, 3, 0}, {1, 1, 2, 0}}, {{1, 1}, {1, 1}}},
        {"NaN y last", {{1, fNaN, 0, 0}, {2, 5, 0, 0}, {3, -5, 0, 0}}, {{3, -5}, {2, 5}, {1, 0}}},
        {"empty", {}, {}},
    };
    for (const SQsCase& c : arrCases) {
        CQsAutoRelease<IQsXilinxInfraredMarkDataBlock> spBlock = MakeMarkBlock(c.vecIn);
        ASSERT_TRUE(spBlock) << c.pszName;
        // Starts at -1 so that the empty case passes only if the call really writes 0.
        int nCount = -1;
        const SQsCircleMarkPosInfo* pMarks = spBlock->QueryInfraredMarkCount(nCount);
        ASSERT_EQ(nCount, static_cast<int>(c.vecOut.size())) << c.pszName;
        for (int i = 0; i < nCount; ++i) {
            EXPECT_EQ(pMarks[i].dX, c.vecOut[size_t(i)].first) << c.pszName << " " << i;
            // NaN compares unequal even to itself, so an equality check on it could never pass.
            if (!std::isnan(pMarks[i].dY)) {
                EXPECT_EQ(pMarks[i].dY, c.vecOut[size_t(i)].second) << c.pszName << " " << i;
            }
            EXPECT_EQ(pMarks[i].nId, -1);
        }
        // Both marks of this case share x and y, so the pairs above cannot tell them apart; only z
        // shows that 2 was moved ahead of 3. The check hangs on the case name, so renaming the
        // case in the table silently drops it.
        if (std::string(c.pszName) == "equal y and x by z") {
            EXPECT_EQ(pMarks[0].dZ, 2.0);
            EXPECT_EQ(pMarks[1].dZ, 3.0);
        }
        if (std::string(c.pszName) == "NaN y last") {
            EXPECT_TRUE(std::isnan(pMarks[2].dY));
        }
    }

    // A word with bits above bit 7 keeps them at 40; 168 gets the low 8 bits only; the rest is zero.
    CQsAutoRelease<IQsXilinxInfraredMarkDataBlock> spBlock = MakeMarkBlock({{1.5f, 2.5f, 3.5f, 0x1234ABu}});
    int nCount = 0;
    const SQsCircleMarkPosInfo* pMark = spBlock->QueryInfraredMarkCount(nCount);
    ASSERT_EQ(nCount, 1);
    // Reads by raw offset instead of by member, so a shifted field is noticed even when parser and
    // struct agree with each other.
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pMark);
    uint32_t nAt40 = 0, nAt168 = 0;
    int32_t nAt0 = 0;
    std::memcpy(&nAt0, pBytes, 4);
    std::memcpy(&nAt40, pBytes + 40, 4);
    std::memcpy(&nAt168, pBytes + 168, 4);
    EXPECT_EQ(nAt0, -1);
    EXPECT_EQ(nAt40, 0x1234ABu);
    // 0x1234AB cut to its low 8 bits is 0xAB.
    EXPECT_EQ(nAt168, 0xABu);
    double arrXYZ[3];
    // Three doubles from offset 16 end at 40, exactly where the sensor word begins.
    std::memcpy(arrXYZ, pBytes + 16, 24);
    EXPECT_EQ(arrXYZ[0], 1.5);
    EXPECT_EQ(arrXYZ[1], 2.5);
    EXPECT_EQ(arrXYZ[2], 3.5);
    // Covers the gap between the word, which ends at 43, and the tag at 168.
    for (size_t i = 44; i < 168; ++i) ASSERT_EQ(pBytes[i], 0) << i;
    EXPECT_EQ(spBlock->GetTimeStamp(), 0u);
    EXPECT_EQ(spBlock->SaveFile("marks"), -89997) << "a block without images writes nothing";
}

// Builds trace data: 12 bytes of header with the count at offset 8, then 16 bytes a record, the
// identifier first and x, y, z behind it. The count is passed separately from the records so that
// a test can make the two disagree.
std::vector<unsigned char> TraceData(uint32_t nCount, const std::vector<std::pair<uint32_t, float>>& vecRecords)
{
    // The 0xEE filler stays in the first 8 bytes, so a parser that took a value from there would
    // not report 0.
    std::vector<unsigned char> vec(12 + vecRecords.size() * 16, 0xEE);
    std::memcpy(vec.data() + 8, &nCount, 4);
    for (size_t i = 0; i < vecRecords.size(); ++i) {
        // y is always minus x and z is fixed, so the test can check each record without a second
        // table.
        const float arrXYZ[3] = {vecRecords[i].second, -vecRecords[i].second, 100.0f};
        std::memcpy(vec.data() + 12 + i * 16, &vecRecords[i].first, 4);
        std::memcpy(vec.data() + 16 + i * 16, arrXYZ, 12);
    }
    return vec;
}

TEST(CQsMarkBlockTest, TraceBlockKeepsTheSensorsOrderAndRefusesCountsBeyondItsData)
{
    const std::vector<unsigned char> vec = TraceData(3, {{9, 3.0f}, {4, 1.0f}, {7, 2.0f}});
    IQsDataBlock* pMade = nullptr;
    // This overload takes the size in bytes, 60 for three records, where the other one takes a
    // record count.
    ASSERT_TRUE(CQsXilinxInfraredMarkDataBlock::CreateInstance(vec.data(), static_cast<unsigned int>(vec.size()), &pMade));
    CQsAutoRelease<IQsXilinxInfraredMarkDataBlock> spBlock(dynamic_cast<IQsXilinxInfraredMarkDataBlock*>(pMade));
    ASSERT_TRUE(spBlock);
    int nCount = 0;
    const SQsCircleMarkPosInfo* pMarks = spBlock->QueryInfraredMarkCount(nCount);
    ASSERT_EQ(nCount, 3);
    // The order tells the layouts apart: sorting by y (-3, -1, -2) would give 9, 7, 4, and sorting
    // by identifier 4, 7, 9.
    const uint32_t arrIds[3] = {9, 4, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pMarks[i].nId, static_cast<int32_t>(arrIds[i]));
        EXPECT_EQ(pMarks[i].nMarkTag, arrIds[i]);
        EXPECT_EQ(pMarks[i].nMarkWord, 0u);
        EXPECT_EQ(pMarks[i].dY, -pMarks[i].dX);
        EXPECT_EQ(pMarks[i].dZ, 100.0);
    }
    EXPECT_EQ(pMarks[0].dX, 3.0);
    EXPECT_EQ(spBlock->GetFrameIndex(), 0u);
    EXPECT_EQ(spBlock->SaveFile("trace"), -89997);

    // Under 12 bytes, a count beyond the records: no block.
    const std::vector<unsigned char> vecShort(11, 0);
    // Four records would need 12 + 4 * 16 = 76 bytes, and only 60 are there.
    const std::vector<unsigned char> vecOver = TraceData(4, {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}});
    // 0x40000000 * 16 is 2 to the power of 34, which wraps to 0 in 32 bits. A size check done in
    // 32 bits would accept this count.
    const std::vector<unsigned char> vecHuge = TraceData(0x40000000u, {{1, 1.0f}});
    for (const std::vector<unsigned char>* p : {&vecShort, &vecOver, &vecHuge}) {
        // A non-null start value shows that a refused call also resets the output pointer.
        IQsDataBlock* pNone = reinterpret_cast<IQsDataBlock*>(0x1);
        EXPECT_FALSE(CQsXilinxInfraredMarkDataBlock::CreateInstance(p->data(), static_cast<unsigned int>(p->size()), &pNone));
        EXPECT_EQ(pNone, nullptr);
    }
    IQsDataBlock* pNone = nullptr;
    EXPECT_FALSE(CQsXilinxInfraredMarkDataBlock::CreateInstance(nullptr, 20, &pNone));
}

/** A binocular mark buffer: an optional header, V, the marks (y, x pairs), then the image lengths. */
std::vector<unsigned char> BivaneBuffer(const std::vector<unsigned char>& vecHeader, int32_t nValues,
                                        const std::vector<std::pair<double, double>>& vecYX, size_t nTail = 0)
{
    std::vector<unsigned char> vec(vecHeader);
    const size_t nAt = vec.size();
    // The size follows the records really given, not nValues, so a test can announce more marks
    // than exist. Two marks without header or tail make 4 + 2 * 176 = 356 bytes.
    vec.resize(nAt + 4 + vecYX.size() * 176 + nTail, 0);
    std::memcpy(vec.data() + nAt, &nValues, 4);
    for (size_t i = 0; i < vecYX.size(); ++i) {
        // The pairs hold y first, but in the mark x lies at offset 16 and y at 24, hence the
        // crossed order.
        std::memcpy(vec.data() + nAt + 4 + i * 176 + 24, &vecYX[i].first, 8);
        std::memcpy(vec.data() + nAt + 4 + i * 176 + 16, &vecYX[i].second, 8);
    }
    return vec;
}

// Feeds buffers to the factory by way of pool memory. A failed assertion in SetUp keeps the test
// body from running, so the tests use both members without checking them.
class CQsBivaneMarkResultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateDetectFactory(m_spFactory.Receive()));
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, m_spMemPool.Receive()));
    }
    /** The factory's result of type nType over the buffer (null when none). */
    CQsAutoRelease<IQsDetectInfraredMarkResult> Parse(unsigned int nType, const std::vector<unsigned char>& vecBuffer)
    {
        // The local holders of block and view end with this function, yet callers go on reading
        // the marks, so the result has to stay usable without them.
        CQsAutoRelease<IQsMemBlock> spBlock;
        EXPECT_TRUE(m_spMemPool->QueryBlock(static_cast<unsigned int>(vecBuffer.size()), spBlock.Receive()));
        IQsMemBlock::SQsLockMemory mem;
        EXPECT_TRUE(spBlock->LockMemory(mem));
        std::memcpy(mem.pData, vecBuffer.data(), vecBuffer.size());
        spBlock->UnLockMemory();
        CQsAutoRelease<IQsBivaneResultDataMemBlock> spView;
        EXPECT_TRUE(CQsBivaneResultDataMemBlock::CreateInstance(spBlock.Get(), 0,
                                                                static_cast<unsigned int>(vecBuffer.size()),
                                                                spView.Receive()));
        SQsCreateDetectResultParam param;
        // Arbitrary but distinct values, which the header test expects back from the result.
        param.nTimeStamp = 777;
        param.nFrameIndex = 12;
        IQsDetectResult* pResult = nullptr;
        if (!m_spFactory->CreateDetectResult(nType, spView.Get(), nullptr, param, &pResult)) return {};
        return CQsAutoRelease<IQsDetectInfraredMarkResult>(dynamic_cast<IQsDetectInfraredMarkResult*>(pResult));
    }

    CQsAutoRelease<IQsDetectFactory> m_spFactory;
    CQsAutoRelease<IQsRandomMemBlockPool> m_spMemPool;
};

TEST_F(CQsBivaneMarkResultTest, ValueCountFiveValuesAMarkBehindEachHeaderForm)
{
    const std::vector<unsigned char> vecNone;
    // As a little-endian number this is 0x01000010, the form with a header of 4 bytes.
    const std::vector<unsigned char> vecFour = {0x10, 0x00, 0x00, 0x01};                 // top byte set, low bits set
    // The first four bytes read 0x02000000, the form with a header of 12 bytes.
    const std::vector<unsigned char> vecTwelve = {0, 0, 0, 0x02, 1, 2, 3, 4, 5, 6, 7, 8}; // low 24 bits 0
    struct SQsCase
    {
        const std::vector<unsigned char>* pHeader;
        int32_t nValues;
        size_t nRecords;
        int nExpected;
    };
    // The mark count is the value count divided by 5 without the remainder: 14 gives 2, 4 gives 0
    // and 15 gives 3. A negative count still yields a result, with no marks in it.
    const SQsCase arrCases[] = {{&vecNone, 10, 2, 2}, {&vecNone, 14, 2, 2}, {&vecNone, 4, 0, 0},
                                {&vecFour, 10, 2, 2}, {&vecTwelve, 15, 3, 3}, {&vecNone, -5, 0, 0}};
    for (const SQsCase& c : arrCases) {
        std::vector<std::pair<double, double>> vecYX;
        // y falls while x rises: two records are (10, 0) and (9, 1), so the input is never already
        // in sorted order.
        for (size_t i = 0; i < c.nRecords; ++i) vecYX.emplace_back(double(10 - i), double(i));
        CQsAutoRelease<IQsDetectInfraredMarkResult> spResult = Parse(18, BivaneBuffer(*c.pHeader, c.nValues, vecYX));
        ASSERT_TRUE(spResult) << c.nValues;
        int nCount = -1;
        const SQsCircleMarkPosInfo* pMarks = spResult->GetMarkPos(nCount);
        EXPECT_EQ(nCount, c.nExpected) << c.pHeader->size() << " " << c.nValues;
        // Sorted ascending by y: the last record written (lowest y) comes first.
        if (nCount > 1) {
            EXPECT_LT(pMarks[0].dY, pMarks[1].dY);
        }
        EXPECT_EQ(spResult->GetTimeStamp(), 777);
        EXPECT_EQ(spResult->GetFrameIndex(), 12);
        EXPECT_EQ(spResult->GetType(), 18);
    }
}

TEST_F(CQsBivaneMarkResultTest, MarksAreSortedAndACountBeyondTheBufferGivesNone)
{
    // (y 5, x 1), (y 2, x 9), (y 5, x 0) come out as (2, 9), (5, 0), (5, 1); no images behind: still a result.
    CQsAutoRelease<IQsDetectInfraredMarkResult> spResult = Parse(19, BivaneBuffer({}, 15, {{5, 1}, {2, 9}, {5, 0}}));
    ASSERT_TRUE(spResult);
    int nCount = 0;
    const SQsCircleMarkPosInfo* pMarks = spResult->GetMarkPos(nCount);
    ASSERT_EQ(nCount, 3);
    // Pairs of y and x, like the input; the two marks with y 5 show that x breaks the tie.
    const double arrExpected[3][2] = {{2, 9}, {5, 0}, {5, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pMarks[i].dY, arrExpected[i][0]);
        EXPECT_EQ(pMarks[i].dX, arrExpected[i][1]);
    }
    IQsSurface* pLeft = nullptr;
    EXPECT_FALSE(spResult->GetSurface(&pLeft, nullptr));
    EXPECT_EQ(pLeft, nullptr);

    // V / 5 = 4 marks, only 3 there: none; an image length past the end: no image, the marks stay.
    EXPECT_EQ(Parse(18, BivaneBuffer({}, 20, {{1, 1}, {2, 2}, {3, 3}}))->GetMarkPos(nCount), nullptr);
    // nCount still held 3 from the first result, so 0 proves that the call writes the count even
    // when it returns null.
    EXPECT_EQ(nCount, 0);
    std::vector<unsigned char> vecLong = BivaneBuffer({}, 5, {{1, 1}}, 8);
    // Added to a 32-bit offset this length would wrap and step back 16 bytes, landing inside the
    // buffer again, so a plain end check could miss it.
    const uint32_t nHuge = 0xFFFFFFF0u;
    // Without a header the image lengths start right behind the value count and the single mark,
    // at 180.
    std::memcpy(vecLong.data() + 4 + 176, &nHuge, 4);
    CQsAutoRelease<IQsDetectInfraredMarkResult> spLong = Parse(18, vecLong);
    ASSERT_TRUE(spLong);
    spLong->GetMarkPos(nCount);
    EXPECT_EQ(nCount, 1);
    EXPECT_FALSE(spLong->GetSurface(&pLeft, nullptr));

    // Types 18 and 19 only, and only with a block.
    IQsDetectResult* pNone = nullptr;
    EXPECT_FALSE(m_spFactory->CreateDetectResult(18, nullptr, nullptr, SQsCreateDetectResultParam(), &pNone));
    EXPECT_FALSE(m_spFactory->CreateDetectResult(13, nullptr, nullptr, SQsCreateDetectResultParam(), &pNone));
}

TEST_F(CQsBivaneMarkResultTest, APooledResultComesBackClearedForTheNextBuffer)
{
    // A bare pointer that holds no reference; it is kept only to compare addresses after the
    // result has been released.
    IQsDetectInfraredMarkResult* pFirst = nullptr;
    {
        // The holder must end with this inner scope, since the element can be handed out again
        // only once it is released.
        CQsAutoRelease<IQsDetectInfraredMarkResult> spResult = Parse(18, BivaneBuffer({}, 10, {{1, 1}, {2, 2}}));
        pFirst = spResult.Get();
    }
    // The second buffer has fewer marks than the first, so anything left over would show up as a
    // count of 2 or a y of 1.
    CQsAutoRelease<IQsDetectInfraredMarkResult> spAgain = Parse(18, BivaneBuffer({}, 5, {{3, 3}}));
    EXPECT_EQ(spAgain.Get(), pFirst) << "the pool hands the same element out again";
    int nCount = 0;
    const SQsCircleMarkPosInfo* pMarks = spAgain->GetMarkPos(nCount);
    ASSERT_EQ(nCount, 1);
    EXPECT_EQ(pMarks[0].dY, 3.0);
}

} // namespace
