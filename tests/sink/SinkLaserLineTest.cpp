// The result sink's laser-line output: single lines, batches, zero data, images.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "common/QsLogCapture.h"
#include "sink/QsSinkFakes.h"
#include "core/QsTessilDetectSink.h"

namespace {

// The two sizes differ in both directions, so the size of a delivered image tells which resolution
// was used for it.
const SQsVideoResolution s_resWork{16, 8};
const SQsVideoResolution s_resSensor{32, 24};

/** What one laser callback saw, copied during the call. */
struct SQsLaserCall
{
    // Stays -1 for the positions callback, which is not told a type.
    int nType = -1;
    // The points are copied because the callback's pointers may lead into the sink's batch buffer,
    // which is used again for the next batch.
    std::vector<unsigned char> vec3D;
    std::vector<unsigned char> vec2D;
    int nCount = 0;
    uint64_t nTimeStamp = 0;
    double dXOffset = 0.0;
    double dXOffsetStep = 0.0;
    bool bLeft = false;
    bool bRight = false;
    bool bColor = false;
    // Copies the descriptor but not the pixels. After the call its pData must not be read, which
    // is why the first pixel is saved separately.
    SQsDxImageData imgLeft{};
    SQsDxImageData imgColor{};
    unsigned char byLeftPixel = 0;
    // A flat copy whose pointers are kept for comparison. The points and surfaces of a fake are
    // still there after the call, but the image descriptors belong to the delivery, so the tests
    // compare those pointers with null and don't follow them.
    SQsLaserLineDataEx record{};
    std::thread::id thread;
};

struct SQsLaserCalls
{
    std::vector<SQsLaserCall> vecCalls;
    // Bytes per point that OnLaserLine copies. The defaults fit types 0 and 7; a test that
    // delivers another layout must change them before the output.
    uint32_t n3DStride = 32;
    uint32_t n2DStride = 20;
};

// Records one call of the positions callback. This callback gets no type, so the copy assumes 32
// and 20 bytes per point, and the tests using it have to deliver that layout.
int OnLaserPositions(SQsDx3DPosition* p3D, SQsDx2DPosition* p2D, int nCount, unsigned long long nTimeStamp,
                     double dXOffset, double dXOffsetStep, SQsDxImageData* pLeft, SQsDxImageData* pRight, void* pUser)
{
    auto* pCalls = static_cast<SQsLaserCalls*>(pUser);
    SQsLaserCall call;
    call.nCount = nCount;
    // The pointers are left alone when the count is zero, since a delivery without points need not
    // supply any.
    if (nCount > 0) {
        const auto* pb3D = reinterpret_cast<const unsigned char*>(p3D);
        const auto* pb2D = reinterpret_cast<const unsigned char*>(p2D);
        call.vec3D.assign(pb3D, pb3D + static_cast<size_t>(nCount) * 32);
        call.vec2D.assign(pb2D, pb2D + static_cast<size_t>(nCount) * 20);
    }
    call.nTimeStamp = nTimeStamp;
    call.dXOffset = dXOffset;
    call.dXOffsetStep = dXOffsetStep;
    call.bLeft = pLeft != nullptr;
    call.bRight = pRight != nullptr;
    if (pLeft != nullptr) {
        call.imgLeft = *pLeft;
        // Has to be read during the call, while the image is still valid.
        call.byLeftPixel = pLeft->pData != nullptr ? pLeft->pData[0] : 0;
    }
    call.thread = std::this_thread::get_id();
    pCalls->vecCalls.push_back(call);
    return 0;
}

// Records one call of the line callback. It copies the whole extended record first, then the
// points with the strides set in SQsLaserCalls.
void OnLaserLine(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser)
{
    auto* pCalls = static_cast<SQsLaserCalls*>(pUser);
    SQsLaserCall call;
    call.nType = static_cast<int>(eType);
    // pLine is the front part of a larger record: 72 bytes of line values and 32 bytes of
    // extension make the 104. Copying the declared type alone would lose the image and tear
    // pointers.
    std::memcpy(&call.record, pLine, sizeof(SQsLaserLineDataEx)); // the caller may read all 104 bytes
    call.nCount = pLine->nPointCount;
    if (pLine->nPointCount > 0) {
        const auto* pb3D = static_cast<const unsigned char*>(pLine->p3DPoints);
        const auto* pb2D = static_cast<const unsigned char*>(pLine->p2DPoints);
        call.vec3D.assign(pb3D, pb3D + static_cast<size_t>(pLine->nPointCount) * pCalls->n3DStride);
        call.vec2D.assign(pb2D, pb2D + static_cast<size_t>(pLine->nPointCount) * pCalls->n2DStride);
    }
    call.thread = std::this_thread::get_id();
    pCalls->vecCalls.push_back(call);
}

/** The global output settings for one test, put back afterwards. */
class CQsOutputSettings
{
public:
    CQsOutputSettings(uint32_t nFormat, uint8_t bKeepOwnSize)
    {
        // The setting is shared by the whole process, so a value left behind would change the
        // images seen by later tests.
        SQsGlobalSetting* p = QsGlobalSetting::GetSetting();
        m_nFormat = p->nOutputImageFormat;
        m_bKeep = p->bKeepOwnSize;
        p->nOutputImageFormat = nFormat;
        p->bKeepOwnSize = bKeepOwnSize;
    }
    // Restoring in the destructor also works when a failed ASSERT leaves the test early.
    ~CQsOutputSettings()
    {
        SQsGlobalSetting* p = QsGlobalSetting::GetSetting();
        p->nOutputImageFormat = m_nFormat;
        p->bKeepOwnSize = m_bKeep;
    }

private:
    uint32_t m_nFormat;
    uint8_t m_bKeep;
};

// GoogleTest builds a new fixture for each test, so m_calls starts empty. Sinks keep a pointer to
// m_calls and a reference to the pool; as locals of the test body they are gone before these
// members are destroyed.
class SinkLaserLineTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QsCreateSurfacePool(nullptr, m_pool.Receive())); }

    CQsTessilDeviceSink* MakePositionsSink()
    {
        // The cast selects the sink's constructor by callback type. The new sink carries one
        // reference, which the caller hands to a CQsAutoRelease.
        return new CQsTessilDeviceSink(static_cast<QsDxLaserResultCallBack>(OnLaserPositions), &m_calls, s_resWork,
                                       s_resSensor, m_pool.Get());
    }
    CQsTessilDeviceSink* MakeLineSink()
    {
        return new CQsTessilDeviceSink(static_cast<QsDxLaserLineCallBack>(OnLaserLine), &m_calls, s_resWork,
                                       s_resSensor, m_pool.Get());
    }

    /** A line with nCount type-0 points, numbered from bySeed, and its values. */
    static void FillLine(CQsFakeLaserResult& line, int nCount, unsigned char bySeed, int64_t nFrame)
    {
        line.SetPoints(nCount, 32, 20, bySeed);
        // All values derive from the frame number, so an expected value shows which line it came
        // from. Frame 7 gives time stamp 1007, offset 3.5 and encoder 207.
        line.m_nFrameIndex = nFrame;
        line.m_nTimeStamp = 1000 + nFrame;
        line.m_dOffset = 0.5 * static_cast<double>(nFrame);
        line.m_dStep = 0.25;
        line.m_nEncoder = static_cast<uint32_t>(200 + nFrame);
        line.m_fAngle = 1.5f;
        // Odd frames end a scan, even ones do not.
        line.m_bEndScan = nFrame % 2 == 1;
    }

    CQsAutoRelease<IQsSurfacePool> m_pool;
    SQsLaserCalls m_calls;
};

TEST_F(SinkLaserLineTest, ConstructionDefaults)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    EXPECT_TRUE(sink->IsOutputZeroData());
    EXPECT_EQ(sink->GetLogisticsObjState(), -1);
    EXPECT_EQ(sink->GetLogisticsObjCount(), 0u);
    EXPECT_EQ(static_cast<int>(sink->GetResultType()), 0);
    EXPECT_EQ(sink->Get3DStride(), 32u);
    EXPECT_EQ(sink->Get2DStride(), 20u);
    EXPECT_EQ(sink->Get3DBufferSize(), 0u);
    // The sink holds one reference to its surface pool and drops it at the end.
    const unsigned int nPoolRefs = m_pool->GetRefCount();
    {
        CQsAutoRelease<CQsTessilDeviceSink> other(MakePositionsSink());
        // Exactly one more reference: a second one would keep the pool alive after the sink, and
        // none would let it go too early.
        EXPECT_EQ(m_pool->GetRefCount(), nPoolRefs + 1);
    }
    EXPECT_EQ(m_pool->GetRefCount(), nPoolRefs);
}

// One sizing request with the buffer sizes and strides expected from it.
struct SQsBufferCase
{
    unsigned int nLines;
    unsigned int nHeight;
    int nType;
    size_t n3DBytes;
    size_t n2DBytes;
    uint32_t n3DStride;
    uint32_t n2DStride;
};

// The expected bytes are lines * 3 * height * stride. Four lines of height 100 make 1,200 points,
// hence 1,200 * 32 = 38,400 bytes of 3D and 1,200 * 20 = 24,000 bytes of 2D data. With type 1 the
// same points need 1,200 * 12 = 14,400 and 1,200 * 16 = 19,200. Two lines of height 7 make 42
// points.
TEST_F(SinkLaserLineTest, BufferSizingByLinesHeightAndType)
{
    static const SQsBufferCase s_arrCases[] = {
        {4, 100, 0, 38400, 24000, 32, 20}, // room for 1,200 points
        {1, 100, 0, 0, 0, 32, 20},         // one line needs no buffer
        {0, 100, 0, 0, 0, 32, 20},
        {4, 100, 1, 14400, 19200, 12, 16},
        {4, 100, 2, 19200, 19200, 16, 16},
        {4, 100, 3, 19200, 19200, 16, 16},
        {4, 100, 4, 19200, 19200, 16, 16},
        {4, 100, 5, 38400, 19200, 32, 16},
        {4, 100, 6, 38400, 19200, 32, 16},
        {4, 100, 7, 38400, 24000, 32, 20}, // 3D positions with sub-pixel 2D positions
        {2, 7, 0, 42 * 32, 42 * 20, 32, 20},
    };
    for (const SQsBufferCase& c : s_arrCases) {
        SCOPED_TRACE(::testing::Message() << "lines " << c.nLines << " height " << c.nHeight << " type " << c.nType);
        // Each case gets a new sink, so strides or buffers of the case before can't hide a wrong
        // result.
        CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
        // The return value is 0 for one line or none as well: going without a buffer is not an
        // error.
        EXPECT_EQ(sink->InitLaserLineBuffer(c.nLines, c.nHeight, static_cast<EQsResultDataType>(c.nType)), 0);
        EXPECT_EQ(static_cast<int>(sink->GetResultType()), c.nType);
        EXPECT_EQ(sink->Get3DBufferSize(), c.n3DBytes);
        EXPECT_EQ(sink->Get2DBufferSize(), c.n2DBytes);
        EXPECT_EQ(sink->Get3DStride(), c.n3DStride);
        EXPECT_EQ(sink->Get2DStride(), c.n2DStride);
    }
}

// An unknown type is accepted with 0 but drops the buffer of the earlier call. The strides of 12
// and 16 set by type 1 stay in place, so a stride alone does not show that a buffer exists.
TEST_F(SinkLaserLineTest, BufferForUnknownTypeLeavesNoneAndKeepsStrides)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    ASSERT_EQ(sink->InitLaserLineBuffer(4, 100, static_cast<EQsResultDataType>(1)), 0);
    EXPECT_EQ(sink->InitLaserLineBuffer(4, 100, static_cast<EQsResultDataType>(8)), 0);
    EXPECT_EQ(sink->Get3DBufferSize(), 0u);
    EXPECT_EQ(sink->Get3DStride(), 12u);
    EXPECT_EQ(sink->Get2DStride(), 16u);
    // A size that cannot exist is refused as out of memory, never wrapped.
    EXPECT_EQ(sink->InitLaserLineBuffer(0xFFFFFFFFu, 0xFFFFFFFFu, static_cast<EQsResultDataType>(0)), -79992);
    EXPECT_EQ(sink->Get3DBufferSize(), 0u);
    // SetResultType changes the format asked of results, not the buffer.
    ASSERT_EQ(sink->InitLaserLineBuffer(4, 100, static_cast<EQsResultDataType>(0)), 0);
    sink->SetResultType(static_cast<EQsResultDataType>(3));
    EXPECT_EQ(sink->Get3DBufferSize(), 38400u);
    // Type 3 would need a stride of 16. The 32 shows that the strides describe the buffer as it
    // was sized, not the type now asked for.
    EXPECT_EQ(sink->Get3DStride(), 32u);
}

TEST_F(SinkLaserLineTest, SingleLinePositionsCallbackGetsPointsOffsetsAndImages)
{
    // Pins the global image settings, so the result does not depend on what they were before.
    CQsOutputSettings settings(0, 0);
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakePositionsSink());
    CQsFakeLaserResult line;
    FillLine(line, 3, 10, 7);
    line.m_left.Reset(QsMakeTestSurface(16, 8, 0x11));
    sink->OutputResult(&line);
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    const SQsLaserCall& call = m_calls.vecCalls[0];
    EXPECT_EQ(call.nCount, 3);
    // Equal bytes in full length prove that no point was lost, moved or cut.
    EXPECT_EQ(call.vec3D, line.m_vec3D);
    EXPECT_EQ(call.vec2D, line.m_vec2D);
    // Frame 7 gives 1000 + 7, and the offset below is 0.5 * 7.
    EXPECT_EQ(call.nTimeStamp, 1007u);
    EXPECT_DOUBLE_EQ(call.dXOffset, 3.5);
    EXPECT_DOUBLE_EQ(call.dXOffsetStep, 0.25);
    EXPECT_TRUE(call.bLeft);
    // The fake has no right surface, so the callback gets a null image instead of an empty one.
    EXPECT_FALSE(call.bRight);
    EXPECT_EQ(call.byLeftPixel, 0x11);
    EXPECT_EQ(line.m_nAskedType, 0);
    // The sink gives back every surface reference it took.
    EXPECT_EQ(line.m_left.Get()->GetRefCount(), 1u);
}

TEST_F(SinkLaserLineTest, SingleLineDataRecordWithImages)
{
    CQsOutputSettings settings(0, 0);
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    // No buffer is sized here: a single line needs none, and the type alone decides which layout
    // the result is asked for.
    sink->SetResultType(static_cast<EQsResultDataType>(2));
    // Must match the 16-byte records of type 2 made below, or the callback would read past the end
    // of the fake's vectors.
    m_calls.n3DStride = 16;
    m_calls.n2DStride = 16;
    CQsFakeLaserResult line;
    line.SetPoints(4, 16, 16, 40);
    line.m_nFrameIndex = 99;
    line.m_nTimeStamp = 12345;
    line.m_dOffset = 2.0;
    line.m_dStep = 0.5;
    line.m_nEncoder = 777;
    line.m_fAngle = -3.25f;
    line.m_bEndScan = true;
    line.m_left.Reset(QsMakeTestSurface(16, 8, 1));
    line.m_right.Reset(QsMakeTestSurface(16, 8, 2));
    line.m_color.Reset(QsMakeTestSurface(32, 24, 3));
    sink->OutputResult(&line);
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    const SQsLaserCall& call = m_calls.vecCalls[0];
    EXPECT_EQ(call.nType, 2);
    EXPECT_EQ(line.m_nAskedType, 2);
    const SQsLaserLineDataEx& rec = call.record;
    // The addresses are the fake's own: a single line is handed on without a copy, so the points
    // belong to the result and live only as long as it does.
    EXPECT_EQ(rec.line.p3DPoints, line.m_vec3D.data());
    EXPECT_EQ(rec.line.p2DPoints, line.m_vec2D.data());
    EXPECT_EQ(rec.line.nPointCount, 4);
    EXPECT_DOUBLE_EQ(rec.line.dXOffset, 2.0);
    EXPECT_DOUBLE_EQ(rec.line.dXOffsetStep, 0.5);
    EXPECT_EQ(rec.line.nFrameIndex, 99u);
    EXPECT_EQ(rec.line.nTimeStamp, 12345u);
    EXPECT_EQ(rec.line.nEncoderNumber, 777u);
    EXPECT_FLOAT_EQ(rec.line.fSwingAngle, -3.25f);
    EXPECT_EQ(rec.line.bEndOfScan, 1);
    EXPECT_NE(rec.ext.image.pLeftImage, nullptr);
    EXPECT_NE(rec.ext.image.pRightImage, nullptr);
    EXPECT_NE(rec.ext.image.pColorImage, nullptr);
    // A single line also passes on its result object. A batch delivers null here, because it is
    // made of several results.
    EXPECT_EQ(rec.ext.image.pLaserResult, static_cast<IQsDetectLaserResult*>(&line));
    EXPECT_EQ(call.vec3D, line.m_vec3D);
}

TEST_F(SinkLaserLineTest, SingleLineTearData)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    sink->EnableLaserTearData(1);

    CQsFakeSingleEyeResult eye;
    eye.SetPoints(2, 32, 20, 1);
    // The point counts 120 and 80 and the tear sizes 3 and 5 are all different, so a swap of sides
    // or of the two kinds of count would be noticed.
    eye.m_nLeftPoints = 120;
    eye.m_nRightPoints = 80;
    eye.m_vecLeftTear.resize(3);
    eye.m_vecRightTear.resize(5);
    eye.m_left.Reset(QsMakeTestSurface(16, 8, 1));
    sink->OutputResult(&eye);

    // Without single-eye data the extension stays zero.
    CQsFakeLaserResult plain;
    plain.SetPoints(2, 32, 20, 1);
    // The plain line has an image on purpose. With tear data switched on, the extension must stay
    // zero instead of receiving the image pointers.
    plain.m_left.Reset(QsMakeTestSurface(16, 8, 1));
    sink->OutputResult(&plain);

    ASSERT_EQ(m_calls.vecCalls.size(), 2u);
    const SQsLaserLineTearExt& tear = m_calls.vecCalls[0].record.ext.tear;
    EXPECT_EQ(tear.nLeftPointCount, 120u);
    EXPECT_EQ(tear.nRightPointCount, 80u);
    // The tear points are passed by address, without a copy, like the laser points of a single
    // line.
    EXPECT_EQ(tear.pLeftTearPoints, reinterpret_cast<float*>(eye.m_vecLeftTear.data()));
    EXPECT_EQ(tear.pRightTearPoints, reinterpret_cast<float*>(eye.m_vecRightTear.data()));
    EXPECT_EQ(tear.nLeftTearCount, 3u);
    EXPECT_EQ(tear.nRightTearCount, 5u);
    // The extension starts 72 bytes into the record and is 32 bytes long. Comparing raw bytes
    // covers all of its fields at once.
    const unsigned char* pExt = reinterpret_cast<const unsigned char*>(&m_calls.vecCalls[1].record) + 72;
    EXPECT_EQ(std::vector<unsigned char>(pExt, pExt + 32), std::vector<unsigned char>(32, 0));
}

// A line without points is reported with count 0 when zero data is on and is swallowed when it is
// off. The same holds for single and batched output.
TEST_F(SinkLaserLineTest, ZeroDataSwitchInSingleAndBatchedMode)
{
    struct SQsZeroCase
    {
        bool bBatched;
        bool bZeroData;
        size_t nCalls;
    };
    static const SQsZeroCase s_arrCases[] = {
        {false, true, 1},
        {false, false, 0},
        {true, true, 1},
        {true, false, 0}, // a pointless line does not even trigger the pending delivery
    };
    for (const SQsZeroCase& c : s_arrCases) {
        SCOPED_TRACE(::testing::Message() << "batched " << c.bBatched << " zero data " << c.bZeroData);
        // The call list belongs to the fixture and would otherwise carry over from the previous
        // case.
        m_calls.vecCalls.clear();
        CQsAutoRelease<CQsTessilDeviceSink> sink(MakePositionsSink());
        sink->EnableOutputZeroData(c.bZeroData);
        ASSERT_EQ(sink->InitLaserLineBuffer(2, 10, static_cast<EQsResultDataType>(0)), 0);
        CQsFakeLaserResult empty;
        if (c.bBatched)
            sink->OutputResultEx(&empty, true);
        else
            sink->OutputResult(&empty);
        ASSERT_EQ(m_calls.vecCalls.size(), c.nCalls);
        if (c.nCalls > 0) {
            EXPECT_EQ(m_calls.vecCalls[0].nCount, 0);
        }
    }
}

TEST_F(SinkLaserLineTest, BatchDeliversLinesInOrderWithFirstLineValues)
{
    CQsOutputSettings settings(0, 0);
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    // Room for 3 * 3 * 10 = 90 points, far more than the nine sent, so nothing is dropped here.
    ASSERT_EQ(sink->InitLaserLineBuffer(3, 10, static_cast<EQsResultDataType>(0)), 0);

    CQsFakeLaserResult lines[3];
    // The lines get 2, 3 and 4 points, seeds 10, 20 and 30 and frames 5, 6 and 7. No byte value
    // occurs in two lines, so the joined data shows both order and borders.
    for (int i = 0; i < 3; ++i) FillLine(lines[i], 2 + i, static_cast<unsigned char>(10 * (i + 1)), 5 + i);
    lines[0].m_left.Reset(QsMakeTestSurface(16, 8, 0x21));
    lines[0].m_right.Reset(QsMakeTestSurface(16, 8, 0x22));
    lines[1].m_left.Reset(QsMakeTestSurface(16, 8, 0x31));
    // The flag on the last line triggers the delivery; the lines before it are just collected.
    for (int i = 0; i < 3; ++i) sink->OutputResultEx(&lines[i], i == 2);

    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    const SQsLaserCall& call = m_calls.vecCalls[0];
    std::vector<unsigned char> vecExpected3D;
    std::vector<unsigned char> vecExpected2D;
    for (const CQsFakeLaserResult& line : lines) {
        vecExpected3D.insert(vecExpected3D.end(), line.m_vec3D.begin(), line.m_vec3D.end());
        vecExpected2D.insert(vecExpected2D.end(), line.m_vec2D.begin(), line.m_vec2D.end());
    }
    // 2 + 3 + 4 points in a single call.
    EXPECT_EQ(call.nCount, 9);
    EXPECT_EQ(call.vec3D, vecExpected3D);
    EXPECT_EQ(call.vec2D, vecExpected2D);
    const SQsLaserLineDataEx& rec = call.record;
    // The values belong to the first line, frame 5: time stamp 1005, offset 2.5 and encoder 205.
    // Frame 7 as the last line would have given 1007, 3.5 and 207.
    EXPECT_EQ(rec.line.nFrameIndex, 5u);
    EXPECT_EQ(rec.line.nTimeStamp, 1005u);
    EXPECT_DOUBLE_EQ(rec.line.dXOffset, 2.5);
    EXPECT_EQ(rec.line.nEncoderNumber, 205u);
    EXPECT_EQ(rec.line.bEndOfScan, 1);
    ASSERT_NE(rec.ext.image.pLeftImage, nullptr);
    ASSERT_NE(rec.ext.image.pRightImage, nullptr);
    EXPECT_EQ(rec.ext.image.pColorImage, nullptr); // the first line had no colour image
    EXPECT_EQ(rec.ext.image.pLaserResult, nullptr);
    // The kept images were released at the reset after delivery.
    EXPECT_EQ(lines[0].m_left.Get()->GetRefCount(), 1u);
    EXPECT_EQ(lines[0].m_right.Get()->GetRefCount(), 1u);
    EXPECT_EQ(sink->GetBatchPointCount(), 0u);

    // The next batch starts over from its own first line.
    CQsFakeLaserResult next;
    FillLine(next, 1, 90, 20);
    sink->OutputResultEx(&next, true);
    ASSERT_EQ(m_calls.vecCalls.size(), 2u);
    EXPECT_EQ(m_calls.vecCalls[1].nCount, 1);
    EXPECT_EQ(m_calls.vecCalls[1].vec3D, next.m_vec3D);
    EXPECT_EQ(m_calls.vecCalls[1].record.line.nFrameIndex, 20u);
    // The new first line has no image, so null shows that the images of the previous batch were
    // not carried over.
    EXPECT_EQ(m_calls.vecCalls[1].record.ext.image.pLeftImage, nullptr);
}

TEST_F(SinkLaserLineTest, BatchPositionsCallbackAndFinalFlush)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakePositionsSink());
    ASSERT_EQ(sink->InitLaserLineBuffer(4, 10, static_cast<EQsResultDataType>(0)), 0);
    CQsFakeLaserResult a;
    CQsFakeLaserResult b;
    FillLine(a, 2, 1, 3);
    FillLine(b, 3, 50, 4);
    a.m_left.Reset(QsMakeTestSurface(16, 8, 0x44));
    sink->OutputResultEx(&a, false);
    sink->OutputResultEx(&b, false);
    EXPECT_TRUE(m_calls.vecCalls.empty());
    // 2 + 3 points are waiting and no callback has run yet.
    EXPECT_EQ(sink->GetBatchPointCount(), 5u);
    sink->OutputResultEx(nullptr, true); // end of automatic detection: deliver what is pending
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    EXPECT_EQ(m_calls.vecCalls[0].nCount, 5);
    // Time stamp, offset and image come from frame 3, the first line, although the flush itself
    // brought no result.
    EXPECT_EQ(m_calls.vecCalls[0].nTimeStamp, 1003u);
    EXPECT_DOUBLE_EQ(m_calls.vecCalls[0].dXOffset, 1.5);
    EXPECT_TRUE(m_calls.vecCalls[0].bLeft);
    EXPECT_EQ(m_calls.vecCalls[0].byLeftPixel, 0x44);

    // Nothing gathered, zero data on: count 0 and no images; off: no call.
    sink->OutputResultEx(nullptr, true);
    ASSERT_EQ(m_calls.vecCalls.size(), 2u);
    EXPECT_EQ(m_calls.vecCalls[1].nCount, 0);
    EXPECT_FALSE(m_calls.vecCalls[1].bLeft);
    EXPECT_FALSE(m_calls.vecCalls[1].bRight);
    sink->EnableOutputZeroData(false);
    sink->OutputResultEx(nullptr, true);
    EXPECT_EQ(m_calls.vecCalls.size(), 2u);
}

TEST_F(SinkLaserLineTest, OverfullBatchKeepsWhatFitsAndWritesNothingOutside)
{
    CQsLogCapture log;
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakePositionsSink());
    // Two lines of a one-row window: room for 6 points.
    ASSERT_EQ(sink->InitLaserLineBuffer(2, 1, static_cast<EQsResultDataType>(0)), 0);
    // 2 lines * 3 * 1 row = 6 points of 32 bytes.
    ASSERT_EQ(sink->Get3DBufferSize(), 6u * 32);
    CQsFakeLaserResult lines[3];
    // Three lines of five points offer 15 points for a room of six.
    for (int i = 0; i < 3; ++i) FillLine(lines[i], 5, static_cast<unsigned char>(20 * i), i);
    for (int i = 0; i < 3; ++i) sink->OutputResultEx(&lines[i], i == 2);
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    EXPECT_EQ(m_calls.vecCalls[0].nCount, 6);
    std::vector<unsigned char> vecExpected(lines[0].m_vec3D);
    // The first line fits with all five points, which leaves room for one point of the second. A
    // line is thus cut at the buffer's end, not rejected as a whole.
    vecExpected.insert(vecExpected.end(), lines[1].m_vec3D.begin(), lines[1].m_vec3D.begin() + 32);
    EXPECT_EQ(m_calls.vecCalls[0].vec3D, vecExpected);
    // Four points of the second line and all five of the third are lost. They are added up and
    // logged in one message for the batch, not one per line.
    EXPECT_EQ(log.Count("batch full, 9 points dropped", 2), 1);

    // The next batch has its full room again.
    sink->OutputResultEx(&lines[0], true);
    ASSERT_EQ(m_calls.vecCalls.size(), 2u);
    EXPECT_EQ(m_calls.vecCalls[1].nCount, 5);
}

TEST_F(SinkLaserLineTest, FormatChangedAfterSizingIsBoundedByTheBufferBytes)
{
    // A type-1 buffer (12 + 16 bytes a point) asked for type-0 records (32 + 20):
    // the copy uses the records' real size and stops at the buffer's end.
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakePositionsSink());
    // 2 * 3 * 10 = 60 points give 60 * 12 = 720 bytes of 3D and 60 * 16 = 960 bytes of 2D room.
    ASSERT_EQ(sink->InitLaserLineBuffer(2, 10, static_cast<EQsResultDataType>(1)), 0); // 60 points
    sink->SetResultType(static_cast<EQsResultDataType>(0));
    CQsFakeLaserResult line;
    FillLine(line, 40, 0, 1);
    sink->OutputResultEx(&line, true);
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    // 720 bytes of 3D room hold 22 points of 32 bytes.
    EXPECT_EQ(m_calls.vecCalls[0].nCount, 22);
    EXPECT_EQ(m_calls.vecCalls[0].vec3D,
              std::vector<unsigned char>(line.m_vec3D.begin(), line.m_vec3D.begin() + 22 * 32));
}

// Destroying the sink does not deliver what it has gathered, but it must still release the images
// kept for the batch. A caller that wants the pending lines has to flush first.
TEST_F(SinkLaserLineTest, PendingBatchIsDroppedWithTheSink)
{
    CQsFakeLaserResult line;
    FillLine(line, 3, 0, 1);
    line.m_left.Reset(QsMakeTestSurface(16, 8, 1));
    line.m_color.Reset(QsMakeTestSurface(32, 24, 2));
    {
        CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
        ASSERT_EQ(sink->InitLaserLineBuffer(4, 10, static_cast<EQsResultDataType>(0)), 0);
        // Without the last-line flag the batch stays open when the scope ends.
        sink->OutputResultEx(&line, false);
        EXPECT_GT(line.m_left.Get()->GetRefCount(), 1u); // kept for the batch
    }
    EXPECT_TRUE(m_calls.vecCalls.empty());
    EXPECT_EQ(line.m_left.Get()->GetRefCount(), 1u);
    EXPECT_EQ(line.m_color.Get()->GetRefCount(), 1u);
}

TEST_F(SinkLaserLineTest, BatchedLinesNeedALaserCallback)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(new CQsTessilDeviceSink(
        static_cast<QsDxDivRebarResultCallBack>([](SQsDxDivRebarBlockData*, void* pUser) {
            // The stride field serves as a call counter here. It starts at 32, so 32 at the end of
            // the test means that the rebar callback did not run.
            ++static_cast<SQsLaserCalls*>(pUser)->n3DStride;
        }),
        &m_calls, s_resWork, s_resSensor, m_pool.Get()));
    ASSERT_EQ(sink->InitLaserLineBuffer(4, 10, static_cast<EQsResultDataType>(0)), 0);
    CQsFakeLaserResult line;
    FillLine(line, 3, 0, 1);
    line.m_left.Reset(QsMakeTestSurface(16, 8, 1));
    sink->OutputResultEx(&line, true);
    sink->OutputResult(&line);
    EXPECT_EQ(sink->GetBatchPointCount(), 0u);
    // Still the initial -1: the sink turns the line away before it requests any points.
    EXPECT_EQ(line.m_nAskedType, -1); // the result was not even asked for points
    EXPECT_EQ(line.m_left.Get()->GetRefCount(), 1u);
    EXPECT_EQ(m_calls.n3DStride, 32u);
}

// One line sizes no buffer, so batched output has nowhere to gather points. The delivery still
// takes place with count 0 and the line's own values, here frame 8.
TEST_F(SinkLaserLineTest, BatchedWithoutBufferDeliversValuesButNoPoints)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    ASSERT_EQ(sink->InitLaserLineBuffer(1, 100, static_cast<EQsResultDataType>(0)), 0);
    CQsFakeLaserResult line;
    FillLine(line, 4, 0, 8);
    sink->OutputResultEx(&line, true);
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    EXPECT_EQ(m_calls.vecCalls[0].nCount, 0);
    EXPECT_EQ(m_calls.vecCalls[0].record.line.nFrameIndex, 8u);
}

TEST_F(SinkLaserLineTest, BatchOfPointType7)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    // Type 7 uses strides of 32 and 20 like type 0, so FillLine and the default strides of the
    // recorder fit.
    ASSERT_EQ(sink->InitLaserLineBuffer(2, 10, static_cast<EQsResultDataType>(7)), 0);
    CQsFakeLaserResult a;
    CQsFakeLaserResult b;
    FillLine(a, 3, 1, 1);
    FillLine(b, 2, 9, 2);
    sink->OutputResultEx(&a, false);
    sink->OutputResultEx(&b, true);
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    EXPECT_EQ(m_calls.vecCalls[0].nType, 7);
    EXPECT_EQ(a.m_nAskedType, 7);
    EXPECT_EQ(m_calls.vecCalls[0].nCount, 5);
    // The 2D records are the ones compared: they must follow each other at 20 bytes, three from
    // the first line and two from the second.
    std::vector<unsigned char> vecExpected(a.m_vec2D);
    vecExpected.insert(vecExpected.end(), b.m_vec2D.begin(), b.m_vec2D.end());
    EXPECT_EQ(m_calls.vecCalls[0].vec2D, vecExpected);
}

TEST_F(SinkLaserLineTest, BatchTakesColourOnlyWhenTheLineHasOne)
{
    // The colour surface is RGB24 while grey output is asked for, so the sink meets a format
    // different from the requested one.
    CQsOutputSettings settings(QSDX_IMAGE_GRAY8, 0);
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    ASSERT_EQ(sink->InitLaserLineBuffer(2, 10, static_cast<EQsResultDataType>(0)), 0);
    CQsFakeLaserResult withColour;
    FillLine(withColour, 1, 0, 1);
    withColour.m_color.Reset(QsMakeTestSurface(32, 24, 0x55, QS_SURFACE_RGB24));
    sink->OutputResultEx(&withColour, true);
    CQsFakeLaserResult without;
    FillLine(without, 1, 0, 2);
    // Sent through the same sink as a batch of its own, to show that the colour image of the batch
    // before is not offered again.
    sink->OutputResultEx(&without, true);
    ASSERT_EQ(m_calls.vecCalls.size(), 2u);
    // Just compared with null, because the descriptor belonged to a delivery that is over.
    const SQsDxImageData* pColour = m_calls.vecCalls[0].record.ext.image.pColorImage;
    ASSERT_NE(pColour, nullptr);
    EXPECT_EQ(m_calls.vecCalls[1].record.ext.image.pColorImage, nullptr);
    EXPECT_EQ(withColour.m_color.Get()->GetRefCount(), 1u);
}

// The surface of 10 x 6 differs from both the working and the sensor resolution, so the delivered
// size shows which rule was applied.
TEST_F(SinkLaserLineTest, ImageTargetSizeFollowsTheKeepOwnSizeSwitch)
{
    struct SQsSizeCase
    {
        uint8_t bKeepOwnSize;
        bool bBatched;
        uint32_t nWidth;
        uint32_t nHeight;
    };
    static const SQsSizeCase s_arrCases[] = {
        {0, false, 16, 8},  // working resolution
        {1, false, 10, 6},  // the surface's own size
        {1, true, 16, 8},   // the batched path does not look at the switch
    };
    for (const SQsSizeCase& c : s_arrCases) {
        SCOPED_TRACE(::testing::Message() << "keep " << int(c.bKeepOwnSize) << " batched " << c.bBatched);
        // Built anew in each round; its destructor puts the old settings back before the next case
        // starts.
        CQsOutputSettings settings(QSDX_IMAGE_RGB24, c.bKeepOwnSize);
        m_calls.vecCalls.clear();
        CQsAutoRelease<CQsTessilDeviceSink> sink(MakePositionsSink());
        ASSERT_EQ(sink->InitLaserLineBuffer(2, 10, static_cast<EQsResultDataType>(0)), 0);
        CQsFakeLaserResult line;
        FillLine(line, 1, 0, 1);
        line.m_left.Reset(QsMakeTestSurface(10, 6, 0x7f));
        if (c.bBatched)
            sink->OutputResultEx(&line, true);
        else
            sink->OutputResult(&line);
        ASSERT_EQ(m_calls.vecCalls.size(), 1u);
        const SQsDxImageData& img = m_calls.vecCalls[0].imgLeft;
        EXPECT_EQ(img.nWidth, c.nWidth);
        EXPECT_EQ(img.nHeight, c.nHeight);
        EXPECT_EQ(img.nImageType, QSDX_IMAGE_RGB24);
        // Three bytes per pixel without row padding: 16 * 8 * 3 = 384 or 10 * 6 * 3 = 180.
        EXPECT_EQ(img.nSize, c.nWidth * c.nHeight * 3);
        // Holds for the scaled image too, because the whole surface has this one value.
        EXPECT_EQ(m_calls.vecCalls[0].byLeftPixel, 0x7f);
        EXPECT_EQ(line.m_left.Get()->GetRefCount(), 1u);
    }
}

TEST_F(SinkLaserLineTest, CallbackRunsOnTheDeliveringThread)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    CQsFakeLaserResult line;
    FillLine(line, 1, 0, 1);
    std::thread::id worker;
    // The output runs on a thread other than the one that made the sink, so a callback bound to
    // the creating thread would show a different id.
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        sink->OutputResult(&line);
    });
    // Must come before the checks: the join makes the recorded calls and the worker id visible to
    // this thread without a lock.
    thread.join();
    ASSERT_EQ(m_calls.vecCalls.size(), 1u);
    EXPECT_EQ(m_calls.vecCalls[0].thread, worker);
}

TEST_F(SinkLaserLineTest, ResultsOfOtherTypesOrForOtherCallbacksAreIgnored)
{
    CQsAutoRelease<CQsTessilDeviceSink> sink(MakeLineSink());
    CQsFakeLaserResult line;
    FillLine(line, 1, 0, 1);
    // The numbers reported by the other fakes, such as 11 to 14, 16, 18 and 23, are left out. A
    // laser line carrying one of them would not have the interface that belongs to it.
    for (int nType : {1, 2, 3, 4, 10, 15, 17, 20, 21, 22, 24, -1}) {
        line.m_nType = nType;
        sink->OutputResult(&line);
    }
    // A null result is ignored here, whereas OutputResultEx treats null as a request to flush.
    sink->OutputResult(nullptr);
    EXPECT_TRUE(m_calls.vecCalls.empty());

    // A type-0 result with addition data that is not logistics is a laser line.
    line.m_nType = 0;
    CQsAutoRelease<IQsUnknown> other(new CQsFakeOtherAddition());
    line.SetAddition(other.Get());
    sink->OutputResult(&line);
    EXPECT_EQ(m_calls.vecCalls.size(), 1u);
    // One reference is held by this test and one by the fake line.
    EXPECT_EQ(other->GetRefCount(), 2u); // the sink released what it queried

    // A logistics line does not reach a laser callback.
    CQsAutoRelease<IQsUnknown> logistics(new CQsFakeLogisticsAddition());
    // Replaces the earlier addition and releases the line's reference to it.
    line.SetAddition(logistics.Get());
    sink->OutputResult(&line);
    // Still the one call from before. The type number is 0 in both cases, so the addition data
    // alone decides whether a line counts as a laser line.
    EXPECT_EQ(m_calls.vecCalls.size(), 1u);
}

} // namespace
