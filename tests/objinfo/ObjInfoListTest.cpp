// The object-information block and point-list readers on hand-built bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "detect/QsObjInfoListReader.h"

namespace {

/** Little-endian bytes written field by field, independent of the reader. */
class CBytes
{
public:
    // Shifting instead of copying memory gives the same bytes on any host: U32(5) appends 05 00 00
    // 00. Returning the object lets calls be chained.
    CBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_vec.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    CBytes& Fill(size_t n, unsigned char by)
    {
        m_vec.insert(m_vec.end(), n, by);
        return *this;
    }
    CBytes& Append(const std::vector<unsigned char>& vec)
    {
        m_vec.insert(m_vec.end(), vec.begin(), vec.end());
        return *this;
    }
    // Public so that a chain can end in .m_vec. The chain yields a reference, so the caller gets a
    // copy, taken before the temporary object is destroyed.
    std::vector<unsigned char> m_vec;
};

/** A 600-byte object record: every byte 0xA0 + (i % 16), G at 16 and F at 584. */
std::vector<unsigned char> ObjectRecord(int32_t nGeos, int32_t nFeatures)
{
    std::vector<unsigned char> vec(600);
    // The pattern makes a misplaced copy visible: the byte at offset 115 is 0xA3, because 115 % 16
    // is 3. The two counts are then written over it.
    for (size_t i = 0; i < vec.size(); ++i) vec[i] = static_cast<unsigned char>(0xA0 + i % 16);
    std::memcpy(&vec[16], &nGeos, 4);
    std::memcpy(&vec[584], &nFeatures, 4);
    return vec;
}

// Puts the 12-byte header (magic, object count, payload length) before the payload. The count is
// not compared with the payload and nLengthSkew falsifies the length, so a test can build headers
// that lie: a payload of 1364 bytes with a skew of 1 claims 1365.
std::vector<unsigned char> Block(int32_t nCount, const std::vector<unsigned char>& vecPayload, int nLengthSkew = 0)
{
    CBytes b;
    b.U32(QS_OBJINFO_MAGIC).U32(static_cast<uint32_t>(nCount));
    b.U32(static_cast<uint32_t>(static_cast<int>(vecPayload.size()) + nLengthSkew));
    return b.Append(vecPayload).m_vec;
}

int Read(const std::vector<unsigned char>& vec, SQs3D_Object** ppList)
{
    return ObjDetectAndMeasure_MemBlockToObjInfoList(static_cast<int>(vec.size()),
                                                     reinterpret_cast<const char*>(vec.data()), ppList);
}

/** The first object of the golden block: one feature point (bytes 1..104), two geometric objects. */
std::vector<unsigned char> FirstObject(uint32_t nFlag = QS_OBJINFO_START_FLAG)
{
    CBytes b;
    b.U32(nFlag).U32(0xFFFFFFFFu); // the flag's high word is not read
    // The arguments are geometric count first, then feature count. In the bytes that follow the
    // order is reversed: feature points come before geometric objects.
    b.Append(ObjectRecord(2, 1));
    for (int i = 1; i <= 104; ++i) b.m_vec.push_back(static_cast<unsigned char>(i));
    // A geometric object is 16 bytes (type, edge count, 8 bytes of filler) plus 4 per edge, so
    // this one takes 16 bytes and the next 16 + 3 * 4 = 28.
    b.U32(5).U32(0).Fill(8, 0xEE);                    // type 5, no edges
    b.U32(6).U32(3).Fill(8, 0xEE).U32(7).U32(8).U32(9); // type 6, edges 7 8 9
    return b.m_vec;
}

// The smallest object: 8 bytes of flag and a 600-byte record whose counts are both zero, so
// nothing follows it.
std::vector<unsigned char> SecondObject()
{
    return CBytes().U32(QS_OBJINFO_START_FLAG).U32(0).Append(ObjectRecord(0, 0)).m_vec;
}

TEST(ObjInfoListTest, GoldenBlockOfTwoObjects)
{
    const std::vector<unsigned char> vec = Block(2, CBytes().Append(FirstObject()).Append(SecondObject()).m_vec);
    // Header 12, first object 756, second object 608: 1376 bytes. This checks the builders before
    // the reader is judged by them.
    ASSERT_EQ(vec.size(), 12u + 8 + 600 + 104 + 16 + 28 + 8 + 600);
    SQs3D_Object* pList = nullptr;
    ASSERT_EQ(Read(vec, &pList), 0);
    ASSERT_NE(pList, nullptr);
    // Record bytes as stored, except 116..119.
    EXPECT_EQ(pList->arrData[0], 0xA0);
    EXPECT_EQ(pList->arrData[115], 0xA0 + 115 % 16);
    // The input holds 0xA4 to 0xA7 at these offsets, so the zeros can only come from the reader.
    for (int i = 116; i < 120; ++i) EXPECT_EQ(pList->arrData[i], 0) << i;
    EXPECT_EQ(pList->arrData[120], 0xA0 + 120 % 16);
    EXPECT_EQ(pList->arrData[575], 0xA0 + 575 % 16);
    ASSERT_NE(pList->pFirstFeaturePoint, nullptr);
    EXPECT_EQ(pList->pFirstFeaturePoint->arrData[0], 1);
    EXPECT_EQ(pList->pFirstFeaturePoint->arrData[103], 104);
    EXPECT_EQ(pList->pFirstFeaturePoint->pNext, nullptr);
    SQsSimpleGeoObj* pGeo = pList->pFirstGeo;
    ASSERT_NE(pGeo, nullptr);
    EXPECT_EQ(pGeo->nType, 5u);
    EXPECT_EQ(pGeo->pFirstEdge, nullptr);
    pGeo = pGeo->pNext;
    ASSERT_NE(pGeo, nullptr);
    EXPECT_EQ(pGeo->nType, 6u);
    EXPECT_EQ(pGeo->pNext, nullptr);
    // Edges are linked both ways: the first has no predecessor, and each step forward must keep
    // the stored order 7, 8, 9.
    SQsEdgeNode* pEdge = pGeo->pFirstEdge;
    ASSERT_NE(pEdge, nullptr);
    EXPECT_EQ(pEdge->pPrev, nullptr);
    EXPECT_EQ(pEdge->nValue, 7u);
    ASSERT_NE(pEdge->pNext, nullptr);
    EXPECT_EQ(pEdge->pNext->nValue, 8u);
    EXPECT_EQ(pEdge->pNext->pPrev, pEdge);
    ASSERT_NE(pEdge->pNext->pNext, nullptr);
    EXPECT_EQ(pEdge->pNext->pNext->nValue, 9u);
    EXPECT_EQ(pEdge->pNext->pNext->pNext, nullptr);
    SQs3D_Object* pSecond = pList->pNext;
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->pFirstGeo, nullptr);
    EXPECT_EQ(pSecond->pFirstFeaturePoint, nullptr);
    EXPECT_EQ(pSecond->pNext, nullptr);
    // Takes the address of the list pointer so that it can null it. pGeo, pEdge and pSecond point
    // into the list and must not be used after this.
    EXPECT_EQ(ObjDetectAndMeasure_DetectedObjInfoList_Release(&pList), 0);
    EXPECT_EQ(pList, nullptr);
}

TEST(ObjInfoListTest, HeadersAndTruncations)
{
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vec;
        // Status and object count are checked apart, because a partial result is not an error: a
        // cut in the second object gives status 0 with one object, a cut in the first gives status
        // 2 with none.
        int nStatus;
        int nObjects;
    };
    const std::vector<unsigned char> vecTwo = CBytes().Append(FirstObject()).Append(SecondObject()).m_vec;
    // Cut before Block is called, so the header states the shortened length correctly and the
    // reader meets the cut inside the object, not in the length check.
    std::vector<unsigned char> vecCutSecond(vecTwo.begin(), vecTwo.end() - 1);
    // Flag and record end at byte 608 and the feature point at 712, so 700 bytes stop 12 short of
    // the feature point's end.
    std::vector<unsigned char> vecCutFirst(vecTwo.begin(), vecTwo.begin() + 700);
    std::vector<unsigned char> vecBadMagic = Block(2, vecTwo);
    vecBadMagic[0] ^= 1;
    // Counts far beyond the bytes: F, G and E each.
    std::vector<unsigned char> vecHugeF = CBytes().U32(QS_OBJINFO_START_FLAG).U32(0).Append(ObjectRecord(0, 0x7FFFFFFF)).m_vec;
    std::vector<unsigned char> vecNegG = CBytes().U32(QS_OBJINFO_START_FLAG).U32(0).Append(ObjectRecord(-1, 0)).m_vec;
    // In 32-bit arithmetic this count times 16 bytes wraps to -16, which a plain "fits in the
    // rest" comparison would let through.
    std::vector<unsigned char> vecHugeG = CBytes().U32(QS_OBJINFO_START_FLAG).U32(0).Append(ObjectRecord(0x7FFFFFFF, 0)).m_vec;
    // Four bytes per edge times 0x40000000 is 2^32, which wraps to 0 in 32 bits: a size computed
    // that way would seem to fit.
    std::vector<unsigned char> vecHugeE =
        CBytes().U32(QS_OBJINFO_START_FLAG).U32(0).Append(ObjectRecord(1, 0)).U32(1).U32(0x40000000u).Fill(8, 0).m_vec;
    // Fewer than 12 bytes, or a count of zero or less, is an empty result with status 0. A wrong
    // length or magic gives 1, and an unreadable first object gives 2.
    const SCase arrCases[] = {
        {"short of a header", {0x14, 0x13, 0x12}, 0, 0},
        {"empty block", Block(0, {}), 0, 0},
        {"negative count", Block(-3, {}), 0, 0},
        {"payload one byte long", Block(2, vecTwo, 1), 1, 0},
        {"payload one byte short", Block(2, vecTwo, -1), 1, 0},
        {"bad magic", vecBadMagic, 1, 0},
        {"count beyond the objects", Block(3, vecTwo), 0, 2},
        {"second object cut", Block(2, vecCutSecond), 0, 1},
        {"first object cut", Block(2, vecCutFirst), 2, 0},
        {"feature count beyond the bytes", Block(1, vecHugeF), 2, 0},
        {"negative geometric count", Block(1, vecNegG), 2, 0},
        {"geometric count beyond the bytes", Block(1, vecHugeG), 2, 0},
        {"edge count beyond the bytes", Block(1, vecHugeE), 2, 0},
        {"start flag wrong: read all the same", Block(1, FirstObject(0x1)), 0, 1},
    };
    for (const SCase& c : arrCases) {
        // A marker that is neither null nor a real list: if it is still there after the call, the
        // reader left the output unset on that path.
        SQs3D_Object* pList = reinterpret_cast<SQs3D_Object*>(0x1);
        EXPECT_EQ(Read(c.vec, &pList), c.nStatus) << c.pszName;
        int nObjects = 0;
        // The marker is treated as an empty list here, because following it would read from
        // address 1.
        for (SQs3D_Object* p = pList == reinterpret_cast<SQs3D_Object*>(0x1) ? nullptr : pList; p != nullptr;
             p = p->pNext) {
            ++nObjects;
        }
        EXPECT_NE(pList, reinterpret_cast<SQs3D_Object*>(0x1)) << c.pszName;
        EXPECT_EQ(nObjects, c.nObjects) << c.pszName;
        // Also runs for the cases without objects, so releasing a null list is exercised too.
        ObjDetectAndMeasure_DetectedObjInfoList_Release(&pList);
    }
}

TEST(ObjInfoListTest, PointLists)
{
    // Double form: K = 2, records {index 7, x 1.5, y -2, z 1000} and {index 9, 0, 0, 0}.
    std::vector<unsigned char> vecD(68, 0);
    const int32_t nTwo = 2;
    std::memcpy(&vecD[0], &nTwo, 4);
    const int32_t nSeven = 7, nNine = 9;
    const double arrXYZ[3] = {1.5, -2.0, 1000.0};
    // Each record takes 32 bytes: a 4-byte index, 4 bytes skipped, then three doubles. The first
    // starts at 4 with its coordinates at 12, the second at 36, and 4 + 2 * 32 gives the 68 bytes.
    std::memcpy(&vecD[4], &nSeven, 4);
    std::memcpy(&vecD[12], arrXYZ, 24);
    std::memcpy(&vecD[36], &nNine, 4);
    std::vector<SQsDx3DPosition> vecPoints;
    int nUsed = 0;
    // Stays valid for the later calls: the count in vecD is overwritten in place and the vector is
    // never resized.
    const char* p = reinterpret_cast<const char*>(vecD.data());
    ASSERT_EQ(ObjDetect3DPonitDataForDouble(p, 68, vecPoints, nUsed), 0);
    EXPECT_EQ(nUsed, 68);
    ASSERT_EQ(vecPoints.size(), 2u);
    EXPECT_EQ(vecPoints[0].nIndex, 7);
    EXPECT_EQ(vecPoints[0].point.z, 1000.0);
    EXPECT_EQ(vecPoints[1].nIndex, 9);
    // One byte short of the second record, then too short even for the count, then no data: all
    // three give the same code.
    EXPECT_EQ(ObjDetect3DPonitDataForDouble(p, 67, vecPoints, nUsed), -79982);
    EXPECT_EQ(ObjDetect3DPonitDataForDouble(p, 3, vecPoints, nUsed), -79982);
    EXPECT_EQ(ObjDetect3DPonitDataForDouble(nullptr, 68, vecPoints, nUsed), -79982);
    const int32_t nNegative = -1;
    std::memcpy(&vecD[0], &nNegative, 4);
    EXPECT_EQ(ObjDetect3DPonitDataForDouble(p, 68, vecPoints, nUsed), -79982);
    // Times 32 bytes per record this wraps to -32 in 32-bit arithmetic, so the count has to be
    // refused without trusting such a product.
    const int32_t nHuge = 0x7FFFFFFF;
    std::memcpy(&vecD[0], &nHuge, 4);
    EXPECT_EQ(ObjDetect3DPonitDataForDouble(p, 68, vecPoints, nUsed), -79982);

    // Float form: K = 1, {index bits of 1.0f, 2.5, -4, 8}: exactly 20 bytes.
    std::vector<unsigned char> vecF(21, 0);
    // The buffer has 21 bytes although the form needs 4 + 16 = 20, so the call with one byte too
    // many still reads memory that exists.
    const int32_t nOne = 1;
    std::memcpy(&vecF[0], &nOne, 4);
    const float arrF[4] = {1.0f, 2.5f, -4.0f, 8.0f};
    std::memcpy(&vecF[4], arrF, 16);
    std::vector<SQsDx3DPosition> vecFloat;
    long nUsedF = 0;
    const char* q = reinterpret_cast<const char*>(vecF.data());
    EXPECT_EQ(ObjDetect3DPonitData(q, 21, vecFloat, nUsedF), -1); // one byte more
    ASSERT_EQ(ObjDetect3DPonitData(q, 20, vecFloat, nUsedF), 0);
    EXPECT_EQ(nUsedF, 20);
    ASSERT_EQ(vecFloat.size(), 1u);
    EXPECT_EQ(vecFloat[0].nIndex, 0x3F800000); // the bits of 1.0f
    // These values are exact in both float and double, so widening them loses nothing and plain
    // equality holds.
    EXPECT_EQ(vecFloat[0].point.x, 2.5);
    EXPECT_EQ(vecFloat[0].point.y, -4.0);
    EXPECT_EQ(vecFloat[0].point.z, 8.0);
    // A negative count is refused here too, with this form's own code -1 instead of the double
    // form's -79982.
    std::memcpy(&vecF[0], &nNegative, 4);
    EXPECT_EQ(ObjDetect3DPonitData(q, 20, vecFloat, nUsedF), -1);
}

} // namespace
