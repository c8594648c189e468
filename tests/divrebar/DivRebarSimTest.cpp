// The divided-rebar family on a simulated sensor of project type 4 over
// loopback: the settings read at begin and sent by the setters, the blocks of
// a mode-23 run with each line's points and offsets in the three offset
// modes, an offset reset between blocks, a block without room, and the
// start and stop rules.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/QsSimSpecialFixture.h"
#include "sim/QsSimDivRebar.h"

#include "QsDxSDK.h"

namespace {

/** What a test reads of one line of a block. */
struct SQsLine
{
    double dOffset = 0.0;
    double dStep = 0.0;
    uint64_t nFrame = 0;
    uint64_t nTime = 0;
    uint32_t nEncoder = 0;
    std::vector<SQsDx3DPosition> vecPoints;
};

struct SQsBlocks
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::vector<SQsLine>> vecBlocks;
    void* hDevice = nullptr;
    int nStopInside = 1;
    double dResetTo = -1.0; ///< >= 0: reset the begin offset to this inside the first block's callback

    static void OnBlock(SQsDxDivRebarBlockData* pBlock, void* pUser)
    {
        auto* p = static_cast<SQsBlocks*>(pUser);
        std::vector<SQsLine> vecLines;
        for (uint32_t i = 0; i < pBlock->nLineCount; ++i) {
            const SQsLaserLineData& line = pBlock->pLines[i];
            SQsLine copy;
            copy.dOffset = line.dXOffset;
            copy.dStep = line.dXOffsetStep;
            copy.nFrame = line.nFrameIndex;
            copy.nTime = line.nTimeStamp;
            copy.nEncoder = line.nEncoderNumber;
            const auto* pPoints = static_cast<const SQsDx3DPosition*>(line.p3DPoints);
            copy.vecPoints.assign(pPoints, pPoints + line.nPointCount);
            vecLines.push_back(std::move(copy));
        }
        if (p->nStopInside == 0) p->nStopInside = QsDx_StopDivRebarAutoDetect(p->hDevice);
        if (p->dResetTo >= 0.0) {
            QsDx_ResetDivRebarBeginOffsetValue(p->hDevice, p->dResetTo);
            p->dResetTo = -1.0;
        }
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecBlocks.push_back(std::move(vecLines));
        p->cv.notify_all();
    }
    bool Wait(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(5), [&] { return vecBlocks.size() >= n; });
    }
};

class CQsDivRebarSimTest : public CQsSimSpecialFixture<CQsSimDivRebar, SQsSimDivRebarParam>
{
protected:
    void Open()
    {
        // A detect ROI no wider than the sensor's widest (512 columns): streams start in laser mode.
        _OpenScene(256, "sim-divrebar-key", 4);
    }
    /** Begins the tool and sets the block length, the Y and Z ranges and the offset mode. */
    void BeginRun(unsigned int nScanMax, int nMode)
    {
        ASSERT_EQ(QsDx_BeginDetectDivRebar(m_hDevice), 0);
        ASSERT_EQ(QsDx_SetDivRebarScanMaxLine(m_hDevice, nScanMax), 0);
        ASSERT_EQ(QsDx_SetDivRebarFilterYRange(m_hDevice, -20.0f, 20.0f), 0);
        ASSERT_EQ(QsDx_SetDivRebarFilterZRange(m_hDevice, 100.0f, 1000.0f), 0);
        ASSERT_EQ(QsDx_SetDivRebarRunMode(m_hDevice, nMode), 0);
    }
    /** Runs until n blocks came; stops. */
    void Collect(SQsBlocks& blocks, size_t n)
    {
        blocks.hDevice = m_hDevice;
        ASSERT_EQ(QsDx_StartDivRebarAutoDetect(m_hDevice, &SQsBlocks::OnBlock, &blocks), 0);
        ASSERT_TRUE(blocks.Wait(n));
        EXPECT_EQ(QsDx_StopDivRebarAutoDetect(m_hDevice), 0);
    }
};

TEST_F(CQsDivRebarSimTest, BeginReadsTheSensorsSettingsAndTheSettersSendThem)
{
    Open();
    const uint32_t nDelay = 17;
    const float fZMin = 12.5f;
    const double dSpeed = 250.0;
    m_special.SetValue(4, 1, &nDelay, 4);
    m_special.SetValue(4, 5, &fZMin, 4);
    m_special.SetValue(4, 17, &dSpeed, 8);
    ASSERT_EQ(QsDx_BeginDetectDivRebar(m_hDevice), 0);
    unsigned int nValue = 0;
    ASSERT_EQ(QsDx_GetDivRebarScanDelay(m_hDevice, &nValue), 0);
    EXPECT_EQ(nValue, 17u);
    float fMin = 0.0f, fMax = 1.0f;
    ASSERT_EQ(QsDx_GetDivRebarFilterZRange(m_hDevice, &fMin, &fMax), 0);
    EXPECT_EQ(fMin, 12.5f);
    double dBack = 0.0;
    ASSERT_EQ(QsDx_GetDivRebarSpeed(m_hDevice, &dBack), 0);
    EXPECT_EQ(dBack, 250.0);
    int nMode = 0;
    ASSERT_EQ(QsDx_GetDivRebarRunMode(m_hDevice, &nMode), 0);
    EXPECT_EQ(nMode, 1);

    ASSERT_EQ(QsDx_SetDivRebarValidLines(m_hDevice, 33), 0);
    EXPECT_EQ(m_special.Value<uint32_t>(4, 13), 33u);
    ASSERT_EQ(QsDx_SetDivRebarBlockMinLines(m_hDevice, 44), 0);
    ASSERT_EQ(QsDx_GetDivRebarBlockMinLines(m_hDevice, &nValue), 0);
    EXPECT_EQ(nValue, 44u);
    ASSERT_EQ(QsDx_SetDivRebarEncodeDistance(m_hDevice, 0.75f), 0);
    EXPECT_EQ(m_special.Value<float>(4, 19), 0.75f);
    ASSERT_EQ(QsDx_SetDivRebarSpeed(m_hDevice, 3.5), 0);
    EXPECT_EQ(m_special.Value<double>(4, 17), 3.5);

    // Null outs: -79931 for the values, -79993 for the ranges.
    EXPECT_EQ(QsDx_GetDivRebarValidLines(m_hDevice, nullptr), -79931);
    EXPECT_EQ(QsDx_GetDivRebarBlockMinLines(m_hDevice, nullptr), -79931);
    EXPECT_EQ(QsDx_GetDivRebarScanDelay(m_hDevice, nullptr), -79931);
    EXPECT_EQ(QsDx_GetDivRebarSpeed(m_hDevice, nullptr), -79931);
    EXPECT_EQ(QsDx_GetDivRebarRunMode(m_hDevice, nullptr), -79931);
    EXPECT_EQ(QsDx_GetDivRebarFilterYRange(m_hDevice, &fMin, nullptr), -79993);

    // The sensor refuses: the ranges and the speed still answer 0 and keep the value; the others pass it on.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 100;
    fault.nTimes = 0;
    fault.nParam = 0x121;
    m_sim.AddFault(fault);
    EXPECT_EQ(QsDx_SetDivRebarFilterZRange(m_hDevice, 10.0f, 20.0f), 0);
    ASSERT_EQ(QsDx_GetDivRebarFilterZRange(m_hDevice, &fMin, &fMax), 0);
    EXPECT_EQ(fMin, 10.0f);
    EXPECT_EQ(fMax, 20.0f);
    EXPECT_EQ(QsDx_SetDivRebarSpeed(m_hDevice, 9.0), 0);
    ASSERT_EQ(QsDx_GetDivRebarSpeed(m_hDevice, &dBack), 0);
    EXPECT_EQ(dBack, 3.5) << "a refused speed is not kept";
    EXPECT_EQ(QsDx_SetDivRebarValidLines(m_hDevice, 1), 0x121);
    ASSERT_EQ(QsDx_GetDivRebarValidLines(m_hDevice, &nValue), 0);
    EXPECT_EQ(nValue, 33u);
    m_sim.ClearFaults();

    // The type-encoded symbol reaches the same tool.
    EXPECT_EQ(QsDx_ResetDivRebarBeginOffsetValueCxx(m_hDevice, 5.0), 0);
    QsDx_EndDetectDivRebar(m_hDevice);
    EXPECT_EQ(QsDx_SetDivRebarValidLines(m_hDevice, 1), -89995);
    EXPECT_EQ(QsDx_ResetDivRebarBeginOffsetValueCxx(m_hDevice, 5.0), -89995);
}

TEST_F(CQsDivRebarSimTest, AFailedReadAtBeginLeavesTheDefaultsAndOtherFunctionsCannotHaveTheTool)
{
    Open();
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 100;
    fault.nTimes = 0;
    fault.nParam = 0x121;
    m_sim.AddFault(fault);
    ASSERT_EQ(QsDx_BeginDetectDivRebar(m_hDevice), 0);
    int nMode = 0;
    ASSERT_EQ(QsDx_GetDivRebarRunMode(m_hDevice, &nMode), 0);
    EXPECT_EQ(nMode, 1);
    unsigned int nLines = 9;
    ASSERT_EQ(QsDx_GetDivRebarScanMaxLine(m_hDevice, &nLines), 0);
    EXPECT_EQ(nLines, 0u);
}

TEST_F(CQsSimPlainSensorTest, OnlyASensorWithTheDividedRebarFunctionHasTheTool)
{
    Open("sim-norebar-key");
    EXPECT_EQ(QsDx_BeginDetectDivRebar(m_hDevice), -89996);
    EXPECT_EQ(QsDx_StartDivRebarAutoDetect(m_hDevice, &SQsBlocks::OnBlock, nullptr), -89995);
}

/** The (y, z) points a line of the scene has inside y -20..20 and z 100..1000. */
std::vector<std::pair<float, float>> ExpectedPoints(const SQsSimDivRebarParam& param)
{
    const float arrY[2] = {-20.0f, 20.0f};
    const float arrZ[2] = {100.0f, 1000.0f};
    return CQsSimDivRebar::LinePoints(param, arrY, arrZ);
}

TEST_F(CQsDivRebarSimTest, FixedStepBlocksCarryEveryLineWithItsPointsAndOffsets)
{
    Open();
    BeginRun(5, 3);
    ASSERT_EQ(QsDx_SetDivRebarEncodeDistance(m_hDevice, 0.25f), 0);
    SQsBlocks blocks;
    EXPECT_EQ(QsDx_StartDivRebarAutoDetect(m_hDevice, nullptr, &blocks), -79978);
    Collect(blocks, 2);
    // 41 points from y -20 to 20: the floor at 500, the bars' tops at y 0 (z 480) and their flanks.
    const std::vector<std::pair<float, float>> vecExpected = ExpectedPoints(m_param);
    ASSERT_EQ(vecExpected.size(), 41u);
    EXPECT_FLOAT_EQ(CQsSimDivRebar::DepthAt(m_param, 0.0f), 480.0f);
    std::lock_guard<std::mutex> lock(blocks.mutex);
    for (size_t b = 0; b < 2; ++b) {
        const std::vector<SQsLine>& vecLines = blocks.vecBlocks[b];
        ASSERT_EQ(vecLines.size(), 5u) << b;
        for (size_t i = 0; i < 5; ++i) {
            const SQsLine& line = vecLines[i];
            const size_t nLine = b * 5 + i;
            EXPECT_EQ(line.nFrame, nLine);
            // The first line of the run has no step; then 0.25 a line.
            EXPECT_DOUBLE_EQ(line.dOffset, 0.25 * double(nLine)) << nLine;
            EXPECT_DOUBLE_EQ(line.dStep, nLine == 0 ? 0.0 : 0.25) << nLine;
            ASSERT_EQ(line.vecPoints.size(), vecExpected.size());
            for (size_t k = 0; k < vecExpected.size(); ++k) {
                EXPECT_NEAR(line.vecPoints[k].point.y, vecExpected[k].first, 1e-4);
                EXPECT_NEAR(line.vecPoints[k].point.z, vecExpected[k].second, 1e-3);
                EXPECT_NEAR(line.vecPoints[k].point.x, line.dOffset, 1e-9) << "the offset moves every point";
            }
        }
    }
}

TEST_F(CQsDivRebarSimTest, EncoderAndTimeModesStepByTheirOwnMeasure)
{
    Open();
    BeginRun(4, 2);
    // 2 counts a line at 0.5 per count: 1.0 a line.
    ASSERT_EQ(QsDx_SetDivRebarEncodeDistance(m_hDevice, 0.5f), 0);
    SQsBlocks encoder;
    Collect(encoder, 1);
    {
        std::lock_guard<std::mutex> lock(encoder.mutex);
        const std::vector<SQsLine>& vecLines = encoder.vecBlocks[0];
        ASSERT_EQ(vecLines.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(vecLines[i].nEncoder, 2u * i);
            EXPECT_DOUBLE_EQ(vecLines[i].dOffset, 1.0 * double(i)) << i;
        }
    }
    // Time and speed: step = time difference (microseconds) x speed x 1e-6.
    ASSERT_EQ(QsDx_SetDivRebarRunMode(m_hDevice, 1), 0);
    ASSERT_EQ(QsDx_SetDivRebarSpeed(m_hDevice, 2000.0), 0);
    SQsBlocks time;
    Collect(time, 1);
    std::lock_guard<std::mutex> lock(time.mutex);
    const std::vector<SQsLine>& vecLines = time.vecBlocks[0];
    ASSERT_EQ(vecLines.size(), 4u);
    EXPECT_DOUBLE_EQ(vecLines[0].dOffset, 0.0);
    for (size_t i = 1; i < 4; ++i) {
        const double dStep = double(int64_t(vecLines[i].nTime) - int64_t(vecLines[i - 1].nTime)) * 2000.0 * 1e-6;
        EXPECT_GT(vecLines[i].nTime, vecLines[i - 1].nTime);
        EXPECT_NEAR(vecLines[i].dStep, dStep, 1e-9) << i;
        EXPECT_NEAR(vecLines[i].dOffset, vecLines[i - 1].dOffset + dStep, 1e-9) << i;
    }
}

TEST_F(CQsDivRebarSimTest, AResetBetweenBlocksStartsTheNextLineAtTheNewOffset)
{
    Open();
    BeginRun(3, 3);
    ASSERT_EQ(QsDx_SetDivRebarEncodeDistance(m_hDevice, 1.0f), 0);
    SQsBlocks blocks;
    blocks.dResetTo = 50.0;
    Collect(blocks, 2);
    std::lock_guard<std::mutex> lock(blocks.mutex);
    const std::vector<SQsLine>& vecNext = blocks.vecBlocks[1];
    ASSERT_EQ(vecNext.size(), 3u);
    EXPECT_DOUBLE_EQ(vecNext[0].dOffset, 50.0);
    EXPECT_DOUBLE_EQ(vecNext[0].dStep, 50.0);
    EXPECT_DOUBLE_EQ(vecNext[1].dOffset, 51.0);
    EXPECT_DOUBLE_EQ(vecNext[1].dStep, 1.0);
}

TEST_F(CQsDivRebarSimTest, StartRulesAndABlockWithoutRoom)
{
    Open();
    BeginRun(0, 3);
    // The tool sizes for 0 lines; the sensor still ends a block every 4 lines.
    const uint32_t nFour = 4;
    m_special.SetValue(4, 3, &nFour, 4);
    SQsBlocks blocks;
    blocks.hDevice = m_hDevice;
    blocks.nStopInside = 0;
    ASSERT_EQ(QsDx_StartDivRebarAutoDetect(m_hDevice, &SQsBlocks::OnBlock, &blocks), 0);
    EXPECT_EQ(QsDx_StartDivRebarAutoDetect(m_hDevice, &SQsBlocks::OnBlock, &blocks), -79971);
    ASSERT_TRUE(blocks.Wait(1));
    EXPECT_EQ(blocks.nStopInside, -79971) << "a stop inside the callback";
    EXPECT_EQ(QsDx_StopDivRebarAutoDetect(m_hDevice), 0);
    std::lock_guard<std::mutex> lock(blocks.mutex);
    EXPECT_TRUE(blocks.vecBlocks[0].empty()) << "every line dropped, the block still delivered";
}

} // namespace
