// The byte layout of a laser result buffer and the delta decoder.
#include <gtest/gtest.h>

#include <vector>

#include "FrameTestUtil.h"
#include "link/frame/QsDeltaPointDecoder.h"
#include "link/frame/QsLaserFramePayload.h"

using namespace QsFrameTest;
namespace P = QsLaserFramePayload;

namespace {

// One row: the project type, the two lengths whose difference places the sub-header, the push
// kind, and the expected position or -1.
struct SQsPosCase
{
    uint32_t nProject, nFirst, nSecond;
    bool bPushKind;
    int nExpected;
};

TEST(LaserSubHeaderPos, OneFunctionForEveryReader)
{
    // With 256 - 104 = 152, types 1 and 4 give 152 - 20 = 132, types 0 and 5 give 152 - 12 = 140,
    // and the push kind gives 152 - 24 = 128. A second length above the first gives -1, and so
    // does a first length whose position does not fit into an int.
    const SQsPosCase arrCases[] = {
        {1, 256, 104, false, 132}, {4, 256, 104, false, 132}, {5, 256, 104, false, 140},
        {0, 256, 104, false, 140}, {1, 256, 104, true, 128},  {2, 300, 100, false, 180},
        {1, 100, 104, false, -1},  {7, 120, 0, false, -1},    {1, 0xFFFFFFFF, 0, false, -1},
    };
    for (const auto& c : arrCases) {
        EXPECT_EQ(P::GetSubHeaderPos(c.nProject, c.nFirst, c.nSecond, c.bPushKind), c.nExpected)
            << c.nProject << " " << c.nFirst << " " << c.nSecond;
    }
    // The parameter record must agree with the free function: its defaults correspond to the first
    // row of the table.
    CQsXilinxDeviceFrameParamData fp; // a new record: project type 1, default lengths
    EXPECT_EQ(fp.GetLaserSubHeaderPos(), 132);
}

TEST(LaserSubHeader, ReadsFieldsAndRefusesOtherKindsAndShortBuffers)
{
    SQsTestFrame f = BuildFrame(std::vector<unsigned char>(32), 2, 0x3, 0x00090011u, 0x1ABCDu);
    // Sets the second eye's count, a 16-bit field at sub-header + 24. It is added to the first
    // count just when the caller asks for both eyes: 2 + 5 = 7.
    PutU16(f.vecBuf, s_nSubAt + 24, 5);
    P::SQsLaserSubHeader sub;
    ASSERT_EQ(P::ReadSubHeader(f.vecBuf.data(), f.vecBuf.size(), s_nSubAt, true, sub), 0);
    EXPECT_EQ(sub.nFrameIndex, 0x00090011u);
    EXPECT_EQ(sub.nPointCount, 2);
    EXPECT_EQ(sub.nSecondEyeCount, 5);
    EXPECT_EQ(P::GetPointCount(sub, false), 2u);
    EXPECT_EQ(P::GetPointCount(sub, true), 7u);
    EXPECT_EQ(P::GetCompressType(sub, true), 1);
    // The last argument says whether the flag bits apply to this sender. With false, the same
    // sub-header reports no compression and no swing angle, although its bits are set.
    EXPECT_EQ(P::GetCompressType(sub, false), 0);
    EXPECT_TRUE(P::IsSwingAngleValid(sub, true));
    EXPECT_FALSE(P::IsSwingAngleValid(sub, false));
    // One word holds two things: the low 16 bits of 0x1ABCD are the encoder count 0xABCD, and the
    // 1 above them marks the last line.
    EXPECT_EQ(P::GetEncoderCount(sub), 0xABCDu);
    EXPECT_TRUE(P::IsLastLine(sub));

    // Turns the buffer into another kind, which has its own error code, so that callers can tell
    // it from a buffer that is too short.
    PutU32(f.vecBuf, s_nSubAt + 4, 3);
    EXPECT_EQ(P::ReadSubHeader(f.vecBuf.data(), f.vecBuf.size(), s_nSubAt, true, sub), -79927);
    // The length is tested before the kind: with 39 of the 40 bytes needed, the answer is the
    // short-buffer code even though the kind is wrong too.
    EXPECT_EQ(P::ReadSubHeader(f.vecBuf.data(), s_nSubAt + 39, s_nSubAt, true, sub), -79926);
    EXPECT_EQ(P::ReadSubHeader(f.vecBuf.data(), s_nSubAt + 32, s_nSubAt, false, sub), -79927); // fits without volume
    // A position behind the end of the buffer is refused as well. Subtracting it from the size in
    // unsigned numbers would wrap round to a huge remainder.
    EXPECT_EQ(P::ReadSubHeader(f.vecBuf.data(), 100, 5000, false, sub), -79926);
    P::SQsLaserOffsetWords words;
    // The offset words take up the first 16 bytes, so 15 is the longest buffer that must fail.
    EXPECT_EQ(P::ReadOffsetWords(f.vecBuf.data(), 15, words), -79926);
    ASSERT_EQ(P::ReadOffsetWords(f.vecBuf.data(), f.vecBuf.size(), words), 0);
    EXPECT_EQ(words.nLaserData, 104u);
}

TEST(LaserPayload, LocatingThePayloadAndTheTrailerStaysInsideTheBuffer)
{
    size_t nAt = 0, nSize = 0;
    EXPECT_EQ(P::LocatePointPayload(1000, 132, 0, 160, nAt, nSize), -79926);           // no laser data
    // In 32 bits 132 + 0xFFFFFFF0 wraps round to 116, which would look like a place inside the
    // buffer. The sum has to be compared without wrapping.
    EXPECT_EQ(P::LocatePointPayload(1000, 132, 0xFFFFFFF0u, 160, nAt, nSize), -79926); // beyond the buffer
    // The payload starts at 132 + 104 = 236. Of the 1600 bytes asked for, 1000 - 236 = 764 are
    // there; a short payload is cut and not refused.
    ASSERT_EQ(P::LocatePointPayload(1000, 132, 104, 16 * 100, nAt, nSize), 0);
    EXPECT_EQ(nAt, 236u);
    EXPECT_EQ(nSize, 764u); // cut to what is there
    ASSERT_EQ(P::LocatePointPayload(1000, 132, 104, 160, nAt, nSize), 0);
    EXPECT_EQ(nSize, 160u);
    // The trailer is taken whole or not at all: 132 + 400 + 520 = 1052 is beyond 1000, while 132 +
    // 348 + 520 = 1000 just fits.
    EXPECT_EQ(P::LocateTearTrailer(1000, 132, 400, nAt), -79926); // 520 bytes do not fit
    ASSERT_EQ(P::LocateTearTrailer(1000, 132, 348, nAt), 0);
    EXPECT_EQ(nAt, 480u);
}

// 520 bytes hold two counts and 2 x 32 pairs of floats: 8 + 512. The output arrays have 32 entries
// each, so a larger count in the buffer must be cut before anything is written.
TEST(LaserPayload, TearCountsAreCappedAt32)
{
    std::vector<unsigned char> v(520, 0);
    PutU32(v, 0, 40);
    PutU32(v, 4, 0xFFFFFFFF);
    PutF32(v, 8, 1.5f);
    PutF32(v, 12, 2.5f);
    SQsDxPointXYZ a[32], b[32];
    uint32_t nA = 0, nB = 0;
    P::ReadTearTrailer(v.data(), 9.0f, a, nA, b, nB);
    EXPECT_EQ(nA, 32u);
    EXPECT_EQ(nB, 32u);
    // The buffer stores y and z alone; x is the value passed in by the caller and is the same for
    // the line.
    EXPECT_EQ(a[0].x, 9.0f);
    EXPECT_EQ(a[0].y, 1.5f);
    EXPECT_EQ(a[0].z, 2.5f);
    EXPECT_EQ(a[0].nReserved, 0u);
}

// ---- delta stream -------------------------------------------------------------------

TEST(DeltaDecoder, AbsoluteThenDeltaAddsTheSteps)
{
    // An absolute record sets the position and a delta record adds to it, in raw units of 1/256.
    // The steps used here reach the ends of the delta fields: 11 bits for x and y, 13 bits for z.
    CQsBitWriter w;
    w.Absolute(256, -512, 1024);
    w.Delta(-1024, 1023, -4096);
    w.Delta(5, 6, 7);
    CQsDeltaPointDecoder d(w.Bytes().data(), w.Bytes().size());
    float x, y, z;
    ASSERT_TRUE(d.Next(x, y, z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, -2.0f);
    EXPECT_EQ(z, 4.0f);
    ASSERT_TRUE(d.Next(x, y, z));
    EXPECT_EQ(x, (256.0f - 1024.0f) / 256.0f);
    EXPECT_EQ(y, (-512.0f + 1023.0f) / 256.0f);
    EXPECT_EQ(z, (1024.0f - 4096.0f) / 256.0f);
    ASSERT_TRUE(d.Next(x, y, z));
    EXPECT_EQ(x, (256.0f - 1024.0f + 5.0f) / 256.0f);
    // 72 + 36 + 36 = 144 bits fill 18 bytes exactly, so nothing is left that could be read as a
    // fourth record.
    EXPECT_FALSE(d.Next(x, y, z));
}

TEST(DeltaDecoder, FieldExtremes)
{
    CQsBitWriter w;
    // The lowest and highest values of the absolute fields: x has 23 signed bits, y 24 signed bits
    // and z 24 unsigned bits. With the tag bit that makes 72. All of them fit into a float's
    // 24-bit mantissa, so the comparisons can be exact.
    w.Absolute(-4194304, -8388608, 16777215);
    w.Absolute(4194303, 8388607, 0);
    CQsDeltaPointDecoder d(w.Bytes().data(), w.Bytes().size());
    float x, y, z;
    ASSERT_TRUE(d.Next(x, y, z));
    EXPECT_EQ(x, -4194304.0f / 256.0f);
    EXPECT_EQ(y, -8388608.0f / 256.0f);
    EXPECT_EQ(z, 16777215.0f * 0.00390625f);
    ASSERT_TRUE(d.Next(x, y, z));
    EXPECT_EQ(x, 4194303.0f * 0.00390625f);
    EXPECT_EQ(y, 8388607.0f * 0.00390625f);
    EXPECT_EQ(z, 0.0f); // a point without measurement: the parsers drop it
}

TEST(DeltaDecoder, LeastSignificantBitFirstOnByteAndNibbleBoundaries)
{
    // Hand-made bytes: tag 0 at bit 0, dX = 1 (bit 1), dY = 0, dZ = 1 (bit 23).
    const unsigned char arrOne[] = {0x02, 0x00, 0x80, 0x00, 0x00};
    // The stream begins with a delta record, which counts from (0, 0, 0).
    CQsDeltaPointDecoder d1(arrOne, sizeof(arrOne));
    float x, y, z;
    ASSERT_TRUE(d1.Next(x, y, z));
    EXPECT_EQ(x, 1.0f / 256.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 1.0f / 256.0f);
    // The record uses 1 + 11 + 11 + 13 = 36 bits; the last 4 bits of the fifth byte are not
    // consumed.
    EXPECT_EQ(d1.GetBitPos(), 36u);

    // Delta records alternate between byte boundaries and bit 4; absolute records keep the kind.
    CQsBitWriter w;
    w.Absolute(0, 0, 256);
    w.Delta(1, 1, 1);
    w.Absolute(2, 2, 512);
    w.Delta(-1, -1, -1);
    w.Delta(3, 3, 3);
    CQsDeltaPointDecoder d(w.Bytes().data(), w.Bytes().size());
    // Absolute records add 72 bits and delta records 36. The second absolute record therefore
    // starts at bit 108, in the middle of a byte.
    const uint64_t arrEnds[] = {72, 108, 180, 216, 252};
    // Each delta counts from the record right before it: 256 + 1 = 257, then the absolute 512
    // replaces the sum, then 512 - 1 = 511 and 511 + 3 = 514.
    const float arrZ[] = {1.0f, 257.0f / 256, 2.0f, 511.0f / 256, 514.0f / 256};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(d.Next(x, y, z)) << i;
        EXPECT_EQ(d.GetBitPos(), arrEnds[i]);
        EXPECT_EQ(d.GetBitPos() % 8 == 0 ? 0 : 4, int(arrEnds[i] % 8));
        EXPECT_EQ(z, arrZ[i]) << i;
    }
}

// A stream long enough that most records are read away from its end (two word
// reads), the last ones near it (bit by bit): each field at its extremes, at
// both bit offsets the two record lengths give.
TEST(DeltaDecoder, LongStreamsGiveEveryFieldAtItsExtremes)
{
    struct SRec
    {
        bool bAbsolute;
        int32_t x, y, z;
    };
    std::vector<SRec> vecRecs;
    // One round is 72 + 3 x 36 = 180 bits, so rounds start by turns on a byte boundary and at bit
    // 4. Twelve rounds make 2160 bits, exactly 270 bytes.
    for (int i = 0; i < 12; ++i) {
        vecRecs.push_back({true, i % 2 ? 4194303 : -4194304, i % 2 ? -8388608 : 8388607, i % 2 ? 16777215 : 0});
        vecRecs.push_back({false, -1024, 1023, -4096});
        vecRecs.push_back({false, 1023, -1024, 4095});
        vecRecs.push_back({false, -1, 1, -1});
    }
    CQsBitWriter w;
    for (const SRec& r : vecRecs) {
        if (r.bAbsolute)
            w.Absolute(r.x, r.y, r.z);
        else
            w.Delta(r.x, r.y, r.z);
    }
    CQsDeltaPointDecoder d(w.Bytes().data(), w.Bytes().size());
    // A reference sum kept apart from the decoder. The sums leave the range of the absolute
    // fields: x goes from -4194304 to -4195328 with the first delta, and z from 0 to -4096, so the
    // decoder must not cut its running position back to the field widths.
    int64_t nX = 0, nY = 0, nZ = 0;
    for (size_t i = 0; i < vecRecs.size(); ++i) {
        const SRec& r = vecRecs[i];
        nX = r.bAbsolute ? r.x : nX + r.x;
        nY = r.bAbsolute ? r.y : nY + r.y;
        nZ = r.bAbsolute ? r.z : nZ + r.z;
        float x, y, z;
        ASSERT_TRUE(d.Next(x, y, z)) << i;
        EXPECT_EQ(x, float(nX) * 0.00390625f) << i;
        EXPECT_EQ(y, float(nY) * 0.00390625f) << i;
        EXPECT_EQ(z, float(nZ) * 0.00390625f) << i;
    }
    float x, y, z;
    EXPECT_FALSE(d.Next(x, y, z));
}

TEST(DeltaDecoder, ATruncatedRecordEndsTheStream)
{
    CQsBitWriter w;
    w.Absolute(1, 2, 3);
    w.Delta(1, 1, 1);
    std::vector<unsigned char> bytes = w.Bytes();
    // After the absolute record 24 bits remain, less than the 36 of a delta. The decoder has to
    // give up the record as a whole instead of filling in the missing bits.
    bytes.resize(12); // 96 bits: the delta record needs 108
    CQsDeltaPointDecoder d(bytes.data(), bytes.size());
    float x, y, z;
    EXPECT_TRUE(d.Next(x, y, z));
    EXPECT_FALSE(d.Next(x, y, z));
    // A null pointer counts as an empty stream, whatever size comes with it.
    CQsDeltaPointDecoder empty(nullptr, 100);
    EXPECT_FALSE(empty.Next(x, y, z));
}

} // namespace
