// The logistics data blocks over hand-built bytes: the parcel records of a
// code result (integer and float points, the X offset re-applied from the
// block's values, blocks shorter than they announce), the logistics laser
// line (scaling, dropped records, mirror after the range filter, lines longer
// than the fixed output block) and the object map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <cstring>
#include <vector>

#include "QsMemBlock.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsLogisticsLaserDataBlock.h"
#include "link/frame/QsLogisticsObjInfoDataBlock.h"

namespace {

// Appends the raw bytes of the value in host byte order. The argument's type sets how many bytes
// go in, so callers cast first: a size_t passed without its cast to uint32_t would shift every
// later field of the record.
template <class T>
void Put(std::vector<unsigned char>& vec, const T& value)
{
    const size_t n = vec.size();
    vec.resize(n + sizeof(T));
    std::memcpy(vec.data() + n, &value, sizeof(T));
}

// Copies the bytes into a new memory block and hands the caller the one reference to it. An empty
// vector still asks for a block of 1 byte, and that byte is left unwritten.
IQsMemBlock* MakeBlock(const std::vector<unsigned char>& vecBytes)
{
    IQsMemBlock* pBlock = nullptr;
    EXPECT_TRUE(QsCreateCustomMemBlock(static_cast<unsigned int>(vecBytes.empty() ? 1 : vecBytes.size()), &pBlock));
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock != nullptr && pBlock->LockMemory(mem)) {
        if (!vecBytes.empty()) std::memcpy(mem.pData, vecBytes.data(), vecBytes.size());
        pBlock->UnLockMemory();
    }
    return pBlock;
}

// One parcel before it is turned into bytes. A record takes 16 + 192 + 4 bytes and 16 more for
// each point, so a parcel with two points is 244 bytes long.
struct SQsParcel
{
    float f[4]; // length, width, height, volume
    double corners[8][3];
    std::vector<std::vector<double>> points;
};

/** A code result: 8 bytes, N, then the records; points as i32 or f32. */
std::vector<unsigned char> CodeResult(const std::vector<SQsParcel>& vecParcels, bool bFloat, uint32_t nAnnounced)
{
    // Bytes 0 to 7 are filler that no check looks at. They are not zero, so a count read from the
    // wrong place gives a huge number instead of a plausible 0. The count follows at byte 8 and
    // the first record at byte 12.
    std::vector<unsigned char> vec(8, 0xAB);
    // The announced count is independent of the number of parcels written, which lets a test
    // announce more than it sends.
    Put(vec, nAnnounced);
    for (const SQsParcel& parcel : vecParcels) {
        for (float f : parcel.f) Put(vec, f);
        for (const auto& c : parcel.corners) {
            for (double d : c) Put(vec, d);
        }
        Put(vec, static_cast<uint32_t>(parcel.points.size()));
        for (const auto& p : parcel.points) {
            for (int i = 0; i < 3; ++i) {
                // Both forms are 4 bytes wide, so the record length is the same and nothing in the
                // bytes tells them apart. The flag given to MakeResult has to match the one used
                // here.
                if (bFloat)
                    Put(vec, static_cast<float>(p[i]));
                else
                    Put(vec, static_cast<int32_t>(p[i]));
            }
            // The fourth word of a point, which makes the stride 16 bytes. A parser that stepped
            // by 12 would take this pattern for the next x.
            Put(vec, uint32_t{0xDEADBEEF});
        }
    }
    return vec;
}

// A parcel whose corners differ in x and y, so that a mixed-up corner shows. Corner 3, for
// example, is (300, 31, 200). The volume 400 x 300 x 200 = 24,000,000 is exact in a float, which
// the equality checks need.
SQsParcel BoxParcel()
{
    SQsParcel parcel{{400.0f, 300.0f, 200.0f, 24000000.0f}, {}, {{10, 20, 30}, {-4, 5, 6}}};
    for (int i = 0; i < 8; ++i) {
        parcel.corners[i][0] = i * 100.0;
        parcel.corners[i][1] = i * 10.0 + 1.0;
        parcel.corners[i][2] = (i & 1) ? 200.0 : 0.0;
    }
    return parcel;
}

// Takes over the caller's reference and releases it at the end of the test, also when an ASSERT
// leaves early. The pointer must really be an addition data object, because the arrow operator
// casts without a check.
class CQsAdditionHolder
{
public:
    explicit CQsAdditionHolder(IQsUnknown* p) : m_p(p) {}
    ~CQsAdditionHolder() { QsSafeRelease(&m_p); }
    IQsLogisticsAdditionData* operator->() const { return static_cast<IQsLogisticsAdditionData*>(m_p); }

private:
    IQsUnknown* m_p;
};

// Builds the addition data from the bytes of a code result. The first argument of CreateInstance
// selects the point format: 1 for float, 0 for integer. The reference returned belongs to the
// caller.
IQsUnknown* MakeResult(const std::vector<unsigned char>& vecBytes, bool bFloat)
{
    IQsMemBlock* pBlock = MakeBlock(vecBytes);
    IQsUnknown* pAdd = nullptr;
    EXPECT_TRUE(CQsLogisticsAdditionData::CreateInstance(bFloat ? 1 : 0, pBlock, &pAdd));
    QsSafeRelease(&pBlock); // the addition data holds its own reference
    return pAdd;
}

// Pins the record layout byte by byte. The numbers assume 8-byte pointers: the corners end at 16 +
// 192 = 208, pPoints fills 208 to 215, and the count at 232 is followed by 4 bytes of padding
// before the pointer at 240.
TEST(LogisticsAdditionData, RecordLayoutIsTheOneTheHeaderDocuments)
{
    EXPECT_EQ(sizeof(SQsLogisticsObjInfo), 304u);
    EXPECT_EQ(sizeof(SQsLogisticsCodeInfo), 312u);
    EXPECT_EQ(sizeof(SQsLogisticsCalibResult), 152u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, corners), 16u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, pPoints), 208u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, nPointCount), 216u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, pFirstCodes), 224u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, nFirstCodeCount), 232u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, pSecondCodes), 240u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, nSecondCodeCount), 248u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, bHasClipImage), 252u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, clipImage), 256u);
    EXPECT_EQ(offsetof(SQsLogisticsObjInfo, pClipSurface), 296u);
    EXPECT_EQ(offsetof(SQsLogisticsCodeInfo, bHasImage), 256u);
    EXPECT_EQ(offsetof(SQsLogisticsCodeInfo, image), 264u);
    EXPECT_EQ(offsetof(SQsLogisticsCodeInfo, pSurface), 304u);
    EXPECT_EQ(offsetof(SQsLogisticsCalibResult, dBasePlaneHeight), 144u);
}

TEST(LogisticsAdditionData, IntegerAndFloatPointsWithTheXOffsetFromTheBlockValues)
{
    for (bool bFloat : {false, true}) {
        SQsParcel second = BoxParcel();
        // A parcel without points must give a null list and not an empty allocation. Its changed
        // length of 1.5 shows that the second record was found at the right byte, 12 + 244 = 256.
        second.points.clear();
        second.f[0] = 1.5f;
        CQsAdditionHolder add(MakeResult(CodeResult({BoxParcel(), second}, bFloat, 2), bFloat));
        EXPECT_EQ(add->GetWorkStatus(), IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_END);
        // Starts at -1, so a call that leaves the count unwritten cannot pass for an empty result.
        int nCount = -1;
        SQsLogisticsObjInfo* pObj = add->GetLogisticsResult(&nCount);
        ASSERT_EQ(nCount, 2) << bFloat;
        // Floats f0..f3 go to bytes 4, 8, 12 and 0.
        float arrHead[4];
        std::memcpy(arrHead, pObj, 16);
        EXPECT_EQ(arrHead[0], 24000000.0f);
        EXPECT_EQ(arrHead[1], 400.0f);
        EXPECT_EQ(arrHead[2], 300.0f);
        EXPECT_EQ(arrHead[3], 200.0f);
        EXPECT_EQ(pObj[0].corners[3].x, 300.0);
        EXPECT_EQ(pObj[0].corners[3].y, 31.0);
        ASSERT_EQ(pObj[0].nPointCount, 2u);
        EXPECT_EQ(pObj[0].pPoints[1].x, -4.0);
        EXPECT_EQ(pObj[0].pPoints[1].y, 5.0);
        EXPECT_EQ(pObj[0].pPoints[1].z, 6.0);
        // Code lists and clip image have no source in the block, so a fresh parse has to leave
        // them cleared.
        EXPECT_EQ(pObj[0].pFirstCodes, nullptr);
        EXPECT_EQ(pObj[0].bHasClipImage, 0);
        EXPECT_EQ(pObj[1].fLength, 1.5f);
        EXPECT_EQ(pObj[1].nPointCount, 0u);
        EXPECT_EQ(pObj[1].pPoints, nullptr);

        // Twice 5.0: every x is 5.0 from the block's value, not 10.0.
        add->SetXOffset(5.0);
        // This read between the two calls makes the first offset take effect. Without it, a parser
        // that adds the offset to already shifted values would go unnoticed, since x would not yet
        // have reached 305 when the second 5.0 came.
        add->GetLogisticsResult(&nCount);
        add->SetXOffset(5.0);
        pObj = add->GetLogisticsResult(&nCount);
        // 300 + 5 = 305, where adding up would give 310. The offset moves corners and points alike
        // in x and leaves y as it was.
        EXPECT_EQ(pObj[0].corners[3].x, 305.0);
        EXPECT_EQ(pObj[0].corners[3].y, 31.0);
        EXPECT_EQ(pObj[0].pPoints[0].x, 15.0);
        EXPECT_EQ(pObj[0].pPoints[1].x, 1.0);
    }
}

// Code lists are attached by the caller after parsing and are not in the block, so the parse that
// a new offset causes has to carry them over to the rebuilt records.
TEST(LogisticsAdditionData, CodeListsSurviveTheReparseOfANewOffset)
{
    CQsAdditionHolder add(MakeResult(CodeResult({BoxParcel()}, false, 1), false));
    int nCount = 0;
    SQsLogisticsObjInfo* pObj = add->GetLogisticsResult(&nCount);
    ASSERT_EQ(nCount, 1);
    // The list comes from the class's own allocator and is not freed here: once it hangs on the
    // record, the addition data is responsible for it.
    pObj[0].pFirstCodes = CQsLogisticsAdditionData::NewCodeList(2);
    pObj[0].nFirstCodeCount = 2;
    // The text goes into the last of the two entries, so the check covers more than the start of
    // the list.
    std::strcpy(pObj[0].pFirstCodes[1].szText, "PARCEL-0001");
    add->SetXOffset(1.0);
    pObj = add->GetLogisticsResult(&nCount);
    ASSERT_EQ(pObj[0].nFirstCodeCount, 2);
    EXPECT_STREQ(pObj[0].pFirstCodes[1].szText, "PARCEL-0001");
}

TEST(LogisticsAdditionData, ABlockShorterThanItsCountsKeepsTheWholeRecords)
{
    // The counter is shared by the whole process and other tests may have raised it, so the test
    // compares the difference and not the value.
    const uint64_t nCutBefore = QsLogisticsDataCounters().nCutResults.load();
    struct SQsCase
    {
        const char* pszName;
        uint32_t nAnnounced;
        size_t nCutBytes; ///< cut from the end of two whole records
        int nKept;
    };
    // Two whole records make 12 + 2 x 244 = 500 bytes, the second starting at 256. Cutting 1 byte
    // breaks its last point, and the whole record goes. Cutting 132 leaves 112 bytes of it: the
    // four floats and four of the eight corners, without the point count.
    const SQsCase arrCases[] = {
        {"as announced", 2, 0, 2},
        {"more parcels announced than sent", 1000000, 0, 2},
        {"last point cut", 2, 1, 1},
        {"second record head cut", 2, 16 * 2 + 100, 1},
        {"only the count", 5, 0, 0},
        {"count itself cut", 5, 0, 0},
    };
    for (const SQsCase& c : arrCases) {
        std::vector<unsigned char> vec = CodeResult({BoxParcel(), BoxParcel()}, false, c.nAnnounced);
        // The last two cases are picked by name because they set an absolute length. 12 bytes end
        // right after the count; 10 bytes leave two of its four bytes.
        if (std::string(c.pszName) == "only the count") vec.resize(12);
        if (std::string(c.pszName) == "count itself cut") vec.resize(10);
        vec.resize(vec.size() - c.nCutBytes);
        CQsAdditionHolder add(MakeResult(vec, false));
        int nCount = -1;
        SQsLogisticsObjInfo* pObj = add->GetLogisticsResult(&nCount);
        EXPECT_EQ(nCount, c.nKept) << c.pszName;
        // With nothing kept, the result is a null pointer and not a pointer to zero records.
        EXPECT_EQ(pObj == nullptr, c.nKept == 0) << c.pszName;
    }
    // Five of the six cases count as cut: each one but "as announced", including the one whose
    // records are all there but whose count claims more.
    EXPECT_EQ(QsLogisticsDataCounters().nCutResults.load() - nCutBefore, 5u);
}

// The overload without a block carries just a work status. Asking it for parcels must give null
// and 0, and the reset mark stays off until ResetOffset sets it.
TEST(LogisticsAdditionData, StatusOnlyHasNoParcels)
{
    IQsUnknown* p = nullptr;
    ASSERT_TRUE(CQsLogisticsAdditionData::CreateInstance(IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_LINE, &p));
    CQsAdditionHolder add(p);
    EXPECT_EQ(add->GetWorkStatus(), IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_LINE);
    int nCount = -1;
    EXPECT_EQ(add->GetLogisticsResult(&nCount), nullptr);
    EXPECT_EQ(nCount, 0);
    EXPECT_FALSE(add->IsResetOffset());
    add->ResetOffset();
    EXPECT_TRUE(add->IsResetOffset());
}

// ---- logistics laser line ----

constexpr unsigned int s_nL1 = 256;
constexpr unsigned int s_nL2 = 104;
// Evaluated from left to right in unsigned numbers: 260, 156, 132. The lengths have to be large
// enough that no step goes below zero.
constexpr size_t s_nS = 4 + s_nL1 - s_nL2 - 24; // 132
// Distance from the sub-header to the records, so the first one starts at byte 132 + 48 = 180.
constexpr uint32_t s_nLaserOffset = 48;

// Builds a laser buffer with just the fields the block needs: the type at byte 0, the record
// offset at 12 and the 16-bit count at sub-header + 28. Other header bytes are 0. Each record is
// x, y, z in 1/1024 units and a flag word.
std::vector<unsigned char> LaserLine(const std::vector<std::array<int32_t, 4>>& vecRecords, uint16_t nAnnounced)
{
    std::vector<unsigned char> vec(s_nS + s_nLaserOffset, 0);
    const uint32_t nType = 4;
    std::memcpy(vec.data(), &nType, 4);
    std::memcpy(vec.data() + 12, &s_nLaserOffset, 4);
    std::memcpy(vec.data() + s_nS + 28, &nAnnounced, 2);
    for (const auto& r : vecRecords) {
        for (int32_t v : r) Put(vec, v);
    }
    return vec;
}

// Owns one laser line and the pool it draws from. The constructor uses EXPECT because the ASSERT
// macros return from the function, which a constructor does not allow.
struct SQsLineHolder
{
    IQsRandomMemBlockPool* pPool = nullptr;
    IQsDataBlock* pBlock = nullptr;
    SQsLineHolder(const std::vector<unsigned char>& vecBytes)
    {
        EXPECT_TRUE(QsCreateRandomMemPool(1.0, &pPool));
        IQsMemBlock* pMem = MakeBlock(vecBytes);
        // The literals come back through the getters: 77 the time stamp, 9 the frame index, 5 the
        // encoder number, 3 the part index, 1 for the last line and 0 for no object.
        EXPECT_TRUE(
            CQsLogisticsLaserDataBlock::CreateInstance(pPool, pMem, 77, 9, 5, 3, 1, 0, s_nL1, s_nL2, &pBlock));
        QsSafeRelease(&pMem);
    }
    ~SQsLineHolder()
    {
        // The line was created with the pool, so it is released before it.
        QsSafeRelease(&pBlock);
        QsSafeRelease(&pPool);
    }
    IQsLogisticsLaserDataBlock* operator->() const { return static_cast<IQsLogisticsLaserDataBlock*>(pBlock); }
};

TEST(LogisticsLaserLine, ScalesDropsAndIndexesWithoutGaps)
{
    SQsLineHolder line(LaserLine({{2048, -1024, 512, 0x10007},
                                  {100, 100, 0, 1},      // z = 0: dropped
                                  {100, 100, -512, 2},   // z < 0: dropped
                                  {-1024, 2048, 1024, 3},
                                  {0, 0, 2048, 4}},
                                 5));
    EXPECT_EQ(line->GetFrameIndex(), 9u);
    EXPECT_EQ(line->GetTimeStamp(), 77u);
    EXPECT_EQ(line->GetEncodeNo(), 5u);
    EXPECT_EQ(line->GetPartIndex(), 3u);
    EXPECT_TRUE(line->IsLastLine());
    EXPECT_FALSE(line->HasObject());
    int nCount = -1;
    SQsDx3DPosition* p = line->Query3DPoint(nCount);
    ASSERT_EQ(nCount, 3);
    EXPECT_EQ(p[0].point.x, 2.0);
    EXPECT_EQ(p[0].point.y, -1.0);
    EXPECT_EQ(p[0].point.z, 0.5);
    EXPECT_EQ(p[1].point.x, -1.0);
    EXPECT_EQ(p[2].point.z, 2.0);
    // The index is the place in the output, not in the buffer: the fourth record sent becomes
    // index 1, since the two records without positive depth leave no gap.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i].nIndex, i);
    int nFlags = -1;
    // The flags go through the same dropping as the points, so entry i of both arrays belongs to
    // the same record.
    uint16_t* pFlags = line->QueryPointFlag(nFlags);
    ASSERT_EQ(nFlags, 3);
    EXPECT_EQ(pFlags[0], 7u); // low 16 bits only
    EXPECT_EQ(pFlags[1], 3u);
    EXPECT_EQ(pFlags[2], 4u);
}

TEST(LogisticsLaserLine, MirrorComesAfterTheRangeFilterAndTheOffset)
{
    // The two points differ in the sign of y alone. With the mirror applied first, the other one
    // would pass the range -2 to 0 and come out with y = -1.
    SQsLineHolder line(LaserLine({{2048, -1024, 512, 0}, {2048, 1024, 512, 0}}, 2));
    SQsLaserResultAfterProcParam param;
    param.m_nRangeFlags = QS_RANGE_Y_KEEP_INSIDE;
    param.m_dYRange[0] = -2.0;
    param.m_dYRange[1] = 0.0;
    param.m_nYMirror = 1;
    param.m_dXOffset = 10.0;
    // The step is handed back by QueryStep and is not added to the points: x is 2 + 10 = 12, not
    // 12.25.
    param.m_dXOffsetStep = 0.25;
    EXPECT_EQ(line->ProcessResult(param), 0);
    int nCount = -1;
    SQsDx3DPosition* p = line->Query3DPoint(nCount);
    ASSERT_EQ(nCount, 1) << "the filter saw y = -1.0 (kept) and 1.0 (dropped)";
    EXPECT_EQ(p[0].point.y, 1.0);
    EXPECT_EQ(p[0].point.x, 12.0);
    EXPECT_EQ(line->QueryStep(), 0.25);
}

TEST(LogisticsLaserLine, ReferenceLineTurnsThePointBeforeTheOffsetAndTheFakePointTest)
{
    // Points (1, 2, 3), (0, 8, 1) and (0, 0, 1). The line swaps x and y (rows 0 1 0, 1 0 0, 0 0 1),
    // z' = (10 - z) * 2; then x + 1 (the offset); a point with |x - 0| > 5 is fake:
    //   (1, 2, 3) -> (2, 1, 14) -> x 3: kept;  (0, 8, 1) -> (8, 0, 18) -> x 9: dropped;
    //   (0, 0, 1) -> (0, 0, 18) -> x 1: kept, index 1.
    SQsLineHolder line(LaserLine({{1024, 2048, 3072, 0}, {0, 8192, 1024, 0}, {0, 0, 1024, 0}}, 3));
    SQsLaserResultAfterProcParam param;
    param.m_bRefLineSwitch = 1;
    // Nine rotation values row by row, then the x the fake test measures from, the z reference,
    // the z factor and the largest distance allowed.
    const double arrLine[13] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 0.0, 10.0, 2.0, 5.0};
    std::copy(arrLine, arrLine + 13, param.m_sRefLine.arrValue);
    param.m_dXOffset = 1.0;
    EXPECT_EQ(line->ProcessResult(param), 0);
    int nCount = -1;
    SQsDx3DPosition* p = line->Query3DPoint(nCount);
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(p[0].point.x, 3.0);
    // y is the unshifted x of the point as sent. With the offset added before the swap it would be
    // 2 and x would stay at 2.
    EXPECT_EQ(p[0].point.y, 1.0);
    EXPECT_EQ(p[0].point.z, 14.0);
    EXPECT_EQ(p[1].point.x, 1.0);
    EXPECT_EQ(p[1].point.y, 0.0);
    EXPECT_EQ(p[1].point.z, 18.0);
    EXPECT_EQ(p[1].nIndex, 1);
}

TEST(LogisticsLaserLine, CountsBeyondTheBlockOrTheFixedOutputSize)
{
    // Announces 10, holds 3: the 3 that are there.
    {
        SQsLineHolder line(LaserLine({{1024, 0, 1024, 0}, {1024, 0, 1024, 0}, {1024, 0, 1024, 0}}, 10));
        int nCount = -1;
        line->Query3DPoint(nCount);
        EXPECT_EQ(nCount, 3);
    }
    // 4,000 points: all kept, each with its flag.
    {
        std::vector<std::array<int32_t, 4>> vec;
        // The counter i doubles as the flag word. Up to 3999 it fits into the 16 bits that are
        // kept, so the last flag proves that the far end of the line is intact.
        for (int32_t i = 0; i < 4000; ++i) vec.push_back({i * 1024, 0, 1024, i});
        SQsLineHolder line(LaserLine(vec, 4000));
        int nCount = -1;
        SQsDx3DPosition* p = line->Query3DPoint(nCount);
        ASSERT_EQ(nCount, 4000);
        EXPECT_EQ(p[3999].point.x, 3999.0);
        uint16_t* pFlags = line->QueryPointFlag(nCount);
        EXPECT_EQ(pFlags[3999], 3999u);
    }
    // A block too short for the sub-header.
    {
        // 100 bytes end before the sub-header position of 132. The 0xFF fill would give enormous
        // counts and offsets if anything were read from it without a length check.
        SQsLineHolder line(std::vector<unsigned char>(100, 0xFF));
        int nCount = -1;
        EXPECT_EQ(line->Query3DPoint(nCount), nullptr);
        EXPECT_EQ(nCount, 0);
    }
}

TEST(LogisticsLaserLine, AdditionDataIsHeldWithAReference)
{
    SQsLineHolder line(LaserLine({}, 0));
    IQsUnknown* pOut = nullptr;
    EXPECT_FALSE(line->QueryAdditionData(&pOut));
    IQsUnknown* pAdd = nullptr;
    ASSERT_TRUE(CQsLogisticsAdditionData::CreateInstance(IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_BEGIN, &pAdd));
    line->SetAdditionData(pAdd);
    // Gives up the test's own reference first, so the query below succeeds on the reference the
    // line holds. The query hands out a further one, which the test releases itself.
    QsSafeRelease(&pAdd);
    ASSERT_TRUE(line->QueryAdditionData(&pOut));
    EXPECT_EQ(static_cast<IQsLogisticsAdditionData*>(pOut)->GetWorkStatus(), 1);
    QsSafeRelease(&pOut);
    IQsDataBlock* pNull = nullptr;
    // Without pool and memory the creation is refused, and the out pointer stays null.
    EXPECT_FALSE(CQsLogisticsLaserDataBlock::CreateInstance(nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, &pNull));
    EXPECT_EQ(pNull, nullptr);
}

// ---- object map ----

TEST(LogisticsObjInfo, PartIndexAndMapFromByteFourAndShortBlocksDropped)
{
    // 1028 bytes is the smallest block accepted: 4 bytes, then a map of 1024. The part index is
    // read from the map's own first bytes, low byte first, so 0x34 and 0x12 serve both checks.
    std::vector<unsigned char> vec(1028, 0);
    vec[4] = 0x34;
    vec[5] = 0x12;
    vec[1027] = 0x99;
    IQsMemBlock* pMem = MakeBlock(vec);
    IQsDataBlock* pBlock = nullptr;
    ASSERT_TRUE(CQsLogisticsObjInfoDataBlock::CreateInstance(pMem, &pBlock));
    auto* pInfo = static_cast<IQsLogisticsObjInfoDataBlock*>(pBlock);
    EXPECT_EQ(pInfo->GetPartIndex(), 0x1234u);
    unsigned int nSize = 0;
    unsigned char* pMap = pInfo->QueryObjectMap(&nSize);
    EXPECT_EQ(nSize, 1024u);
    EXPECT_EQ(pMap[0], 0x34);
    EXPECT_EQ(pMap[1023], 0x99);
    // The size argument is optional; the map pointer is the same without it.
    EXPECT_EQ(pInfo->QueryObjectMap(nullptr), pMap);
    QsSafeRelease(&pBlock);
    QsSafeRelease(&pMem);

    const uint64_t nShortBefore = QsLogisticsDataCounters().nShortMaps.load();
    // One byte below the minimum: the block is refused as a whole and counted, not handed out with
    // a shorter map.
    vec.resize(1027);
    pMem = MakeBlock(vec);
    EXPECT_FALSE(CQsLogisticsObjInfoDataBlock::CreateInstance(pMem, &pBlock));
    EXPECT_EQ(pBlock, nullptr);
    EXPECT_EQ(QsLogisticsDataCounters().nShortMaps.load(), nShortBefore + 1);
    // A refused creation leaves the caller's reference untouched, so it still has to be released.
    QsSafeRelease(&pMem);
}

} // namespace
