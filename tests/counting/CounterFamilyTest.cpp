// The counter family on the simulated binocular device: begin (rebar or
// label, slot 17), settings as the device keeps them, single lines, counting
// with the lines in the callback and the count collected at the end.
#include "counting/CountingTestUtil.h"

#include <cmath>
#include <thread>

#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectRebar.h"

namespace {

class CounterFamilyTest : public CQsCountingTest
{
protected:
    /** Starts counting into the collector, waits for n lines, stops and collects. */
    int CountLines(int nDirection, size_t nLines, CQsLineCollector& lines, SQsDxCounter** ppCounter)
    {
        EXPECT_EQ(QsDx_CounterStartFromLaser(m_hDevice, nDirection, &CQsLineCollector::OnLine, &lines), 0);
        EXPECT_TRUE(lines.WaitFor(nLines));
        return QsDx_CounterStopLaserGetRes(m_hDevice, ppCounter);
    }
};

// At 50 frames/s the stamps are 20,000 us apart; speed 50 mm/s: step = 20,000 x 50 x 1e-6 = 1 mm, so the
// offsets run 0, 1, 2, ... (0, -1, -2, ... reversed), the first line with step 0, and every x is the offset.
TEST_F(CounterFamilyTest, LinesCarryTheScanOffsetOfTheirStamps)
{
    for (int nDirection : {0, 1, -1}) {
        SCOPED_TRACE(nDirection);
        ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
        ASSERT_EQ(QsDx_ConfigCounterRunSpeedValue(m_hDevice, nDirection == -1 ? -50.0 : 50.0), 0);
        CQsLineCollector lines;
        SQsDxCounter* pCounter = nullptr;
        ASSERT_EQ(CountLines(nDirection, 6, lines, &pCounter), 0);
        const double dSign = nDirection != 0 ? -1.0 : 1.0; // a negative speed counts by its size
        const std::vector<SQsSeenLine> vecLines = lines.Lines();
        ASSERT_GE(vecLines.size(), 6u);
        for (size_t i = 0; i < vecLines.size(); ++i) {
            const SQsSeenLine& line = vecLines[i];
            EXPECT_EQ(line.nTimeStamp, 20000ull * i) << i; // exactly the stream's lines, none lost
            EXPECT_NEAR(line.dXOffset, dSign * static_cast<double>(i), 1e-9) << i;
            EXPECT_NEAR(line.dXStep, i == 0 ? 0.0 : dSign, 1e-9) << i;
            EXPECT_EQ(line.nCount, m_nHeight) << i;
            EXPECT_EQ(line.dFirstX, line.dXOffset) << i;
            EXPECT_DOUBLE_EQ(line.dFirstY, RowY(0)) << i;
            EXPECT_TRUE(line.bLeft && line.bRight) << i;
        }
        ASSERT_NE(pCounter, nullptr);
        // The count's stamp is the last line's at the fetch: the sixth line's or a later one (lines may
        // still come between the fetch and the stop).
        EXPECT_GE(pCounter->nTimeStamp, 5 * 20000u);
        EXPECT_LE(pCounter->nTimeStamp, vecLines.back().nTimeStamp);
        EXPECT_EQ(pCounter->nTimeStamp % 20000, 0u);
        EXPECT_EQ(Settings().nDirection, nDirection); // sent with the fetch
        EXPECT_DOUBLE_EQ(pCounter->dMarkPoint[2], nDirection);
        QsDx_ReleaseCounterRes(&pCounter);
        EXPECT_EQ(pCounter, nullptr);
        EXPECT_FALSE(m_pBivane->IsDeviceDetecting()); // stop-and-get stops
        QsDx_EndDetectCounter(m_hDevice);
    }
}

// Rebars at y = -300, -200, ..., 300 mm, labels at -200, 0, 200; each item: number, x, y, z, size,
// direction, speed. The window keeps -front <= y <= back.
TEST_F(CounterFamilyTest, CountHoldsTheBarsOfTheWindow)
{
    struct SQsCase
    {
        const char* pszName;
        int nFlag;
        int nFront;
        int nBack; ///< -1: no window set
        std::vector<double> vecY;
        double dSize;
    } arrCases[] = {
        {"rebars, no window", 1, -1, -1, {-300, -200, -100, 0, 100, 200, 300}, 20},
        {"rebars, flag low byte", 0x201, -1, -1, {-300, -200, -100, 0, 100, 200, 300}, 20},
        {"rebars, window 150 / 50", 1, 150, 50, {-100, 0}, 20},
        {"rebars, window 300 / 300 (edges kept)", 1, 300, 300, {-300, -200, -100, 0, 100, 200, 300}, 20},
        {"labels, no window", 0, -1, -1, {-200, 0, 200}, 60},
        {"labels, flag low byte 0", 0x100, -1, -1, {-200, 0, 200}, 60},
        {"labels, window 0 / 0", 0, 0, 0, {0}, 60},
        {"rebars, nothing in the window", 1, 0, 0, {0}, 20},
    };
    for (const SQsCase& tc : arrCases) {
        SCOPED_TRACE(tc.pszName);
        ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, tc.nFlag), 0);
        if (tc.nFront >= 0) {
            ASSERT_EQ(QsDx_CounterConfigDetectRange(m_hDevice, tc.nFront, tc.nBack), 0);
            EXPECT_EQ(Settings().nCounterFront, tc.nFront);
            EXPECT_EQ(Settings().nCounterBack, tc.nBack);
        }
        EXPECT_EQ(Settings().nCountTimeOutMs, 5000u); // set at begin
        ASSERT_EQ(QsDx_ConfigCounterRunSpeedValue(m_hDevice, 25.0), 0);
        ASSERT_EQ(QsDx_CounterConfigMarkSize(m_hDevice, SQsDxSize{30, 40}), 0);
        CQsLineCollector lines;
        SQsDxCounter* pCounter = nullptr;
        ASSERT_EQ(CountLines(0, 1, lines, &pCounter), 0);
        ASSERT_NE(pCounter, nullptr);
        ASSERT_EQ(pCounter->nCount, static_cast<int>(tc.vecY.size()));
        ASSERT_NE(pCounter->pItems, nullptr);
        for (size_t i = 0; i < tc.vecY.size(); ++i) {
            const SQsDxCounterItem& item = pCounter->pItems[i];
            EXPECT_EQ(item.dValue[0], static_cast<double>(i + 1));
            EXPECT_EQ(item.dValue[2], tc.vecY[i]);
            EXPECT_EQ(item.dValue[3], 5000.0);
            EXPECT_EQ(item.dValue[4], tc.dSize);
            EXPECT_EQ(item.dValue[6], 25.0); // the speed reached the device at the start
        }
        // Bytes 48 to 71 are bytes 32 to 55 of the first item; the reserved bytes stay 0.
        EXPECT_EQ(std::memcmp(pCounter->byFirstItemTail, reinterpret_cast<const unsigned char*>(pCounter->pItems) + 32,
                              24),
                  0);
        EXPECT_EQ(pCounter->nReserved24, 0u);
        for (uint8_t by : pCounter->byReserved28) EXPECT_EQ(by, 0);
        const double arrMark[7] = {30, 40, 0, 25, static_cast<double>(tc.vecY.size()), 0, 0};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(pCounter->dMarkPoint[i], arrMark[i]) << i;
        QsDx_ReleaseCounterRes(&pCounter);
        QsDx_EndDetectCounter(m_hDevice);
    }
}

TEST(CounterRecordLayout, OffsetsAsTheCallerReadsThem)
{
    EXPECT_EQ(sizeof(SQsDxCounter), 168u);
    EXPECT_EQ(sizeof(SQsDxCounterItem), 56u);
    EXPECT_EQ(sizeof(SQsDxSize), 8u);
    EXPECT_EQ(offsetof(SQsDxCounter, pItems), 8u);
    EXPECT_EQ(offsetof(SQsDxCounter, nTimeStamp), 16u);
    EXPECT_EQ(offsetof(SQsDxCounter, nReserved24), 24u);
    EXPECT_EQ(offsetof(SQsDxCounter, byFirstItemTail), 48u);
    EXPECT_EQ(offsetof(SQsDxCounter, dMarkPoint), 72u);
    EXPECT_EQ(offsetof(SQsDxCounter, image), 128u);
}

// Simple result mode (low byte 1) switches the result image off; with it on the count carries the left
// image of the device's working size, its pixels the library's own.
TEST_F(CounterFamilyTest, ResultImageFollowsTheSimpleMode)
{
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
    const struct
    {
        int nMode;
        int nSent;
    } arrModes[] = {{1, 0}, {0, 1}, {2, 1}, {0x101, 0}, {0x100, 1}};
    for (const auto& tc : arrModes) {
        ASSERT_EQ(QsDx_EnableSimpleResultMode(m_hDevice, tc.nMode), 0) << tc.nMode;
        EXPECT_EQ(Settings().nResultImage, tc.nSent) << tc.nMode;
    }
    for (int nMode : {0, 1}) {
        ASSERT_EQ(QsDx_EnableSimpleResultMode(m_hDevice, nMode), 0);
        CQsLineCollector lines;
        SQsDxCounter* pCounter = nullptr;
        ASSERT_EQ(CountLines(0, 1, lines, &pCounter), 0);
        ASSERT_NE(pCounter, nullptr);
        if (nMode == 0) {
            ASSERT_NE(pCounter->image.pData, nullptr);
            EXPECT_EQ(pCounter->image.nWidth, static_cast<uint32_t>(m_nWidth));
            EXPECT_EQ(pCounter->image.nHeight, static_cast<uint32_t>(m_nHeight));
            EXPECT_EQ(pCounter->image.nSize, static_cast<uint32_t>(m_nWidth * m_nHeight));
            EXPECT_EQ(pCounter->image.pData[m_nWidth / 2], 200); // the laser line's peak in row 0
        } else {
            const SQsDxImageData zero{};
            EXPECT_EQ(std::memcmp(&pCounter->image, &zero, sizeof(zero)), 0);
        }
        QsDx_ReleaseCounterRes(&pCounter);
    }
    QsDx_EndDetectCounter(m_hDevice);
}

TEST_F(CounterFamilyTest, SingleLineAndItsCopies)
{
    EXPECT_EQ(QsDx_GetCounterLaserResultPointCount(m_hDevice), 0);
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 0), 0);
    int nCount = 4;
    EXPECT_EQ(QsDx_GetCounterLaser3DResult(m_hDevice, nullptr, &nCount), -79989);
    ASSERT_EQ(QsDx_DetectCounterLaser(m_hDevice, 3), 0);
    ASSERT_EQ(QsDx_GetCounterLaserResultPointCount(m_hDevice), m_nHeight);
    std::vector<SQsDx3DPosition> vec3D(4);
    nCount = 4;
    ASSERT_EQ(QsDx_GetCounterLaser3DResult(m_hDevice, vec3D.data(), &nCount), 0);
    EXPECT_EQ(nCount, m_nHeight);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(vec3D[r].nIndex, r);
        EXPECT_EQ(vec3D[r].point.x, 0.0);
        EXPECT_DOUBLE_EQ(vec3D[r].point.y, RowY(r));
        EXPECT_EQ(vec3D[r].point.z, 5000.0);
    }
    std::vector<SQsDx2DPosition> vec2D(2);
    nCount = 2;
    ASSERT_EQ(QsDx_GetCounterLaser2DResult(m_hDevice, vec2D.data(), &nCount), 0);
    EXPECT_EQ(vec2D[1].left.x, m_nWidth / 2);
    EXPECT_EQ(vec2D[1].left.y, 1);
    EXPECT_EQ(vec2D[1].right.x, m_nWidth / 2 - 20);
    QsDx_EndDetectCounter(m_hDevice);
}

TEST_F(CounterFamilyTest, RefusalsAndTheirOrder)
{
    SQsDxCounter* pCounter = nullptr;
    EXPECT_EQ(QsDx_CounterStopLaserGetRes(m_hDevice, &pCounter), -89995);
    EXPECT_EQ(QsDx_CounterConfigMarkSize(nullptr, SQsDxSize{1, 1}), -89995);
    EXPECT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, &CQsLineCollector::OnLine, nullptr), -89995);
    EXPECT_EQ(QsDx_EnableSimpleResultMode(nullptr, 1), -79995);
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, nullptr, nullptr), -79978);
    EXPECT_EQ(QsDx_CounterStopLaserGetRes(m_hDevice, nullptr), -79993);
    // No algorithm of its own to hand out.
    CQsAutoRelease<IQsDetectRebar> spTool;
    ASSERT_TRUE(QsSDKAppHelper::QueryDetectTool<IQsDetectRebar>(m_hDevice, 17, spTool.Receive()));
    IQsEyeAlgo* pAlgo = nullptr;
    EXPECT_EQ(spTool->QueryAlgo(&pAlgo), -59994);
    EXPECT_EQ(pAlgo, nullptr);
    EXPECT_EQ(spTool->GetDetectType(), 17);
    // Idle device: -79970, nothing handed out.
    EXPECT_EQ(QsDx_CounterStopLaserGetRes(m_hDevice, &pCounter), -79970);
    EXPECT_EQ(pCounter, nullptr);
    QsDx_ReleaseCounterRes(nullptr);
    QsDx_ReleaseCounterRes(&pCounter);
    QsDx_EndDetectCounter(m_hDevice);
    QsDx_EndDetectCounter(m_hDevice); // nothing left to end
}

// A count the device cannot give is a failure, not a count of 0 (here: the device left the counting mode
// while detecting); the stop still happens.
TEST_F(CounterFamilyTest, FailedFetchIsReportedAndStillStops)
{
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
    CQsLineCollector lines;
    ASSERT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), 0);
    ASSERT_TRUE(lines.WaitFor(1));
    ASSERT_EQ(m_pBivane->SwitchDetectMode(21, nullptr, 0), 0);
    SQsDxCounter* pCounter = nullptr;
    EXPECT_EQ(QsDx_CounterStopLaserGetRes(m_hDevice, &pCounter), -80000);
    EXPECT_EQ(pCounter, nullptr);
    EXPECT_FALSE(m_pBivane->IsDeviceDetecting());
    QsDx_EndDetectCounter(m_hDevice);
}

void* g_hCounterDevice = nullptr;

// From inside the callback the stop cannot wait for its own worker: busy, nothing fetched, counting goes on.
TEST_F(CounterFamilyTest, StopFromInsideTheCallbackIsBusy)
{
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
    g_hCounterDevice = m_hDevice;
    CQsLineCollector lines;
    lines.m_fnInside = []() {
        SQsDxCounter* pInside = nullptr;
        const int nStatus = QsDx_CounterStopLaserGetRes(g_hCounterDevice, &pInside);
        return pInside == nullptr ? nStatus : 1;
    };
    ASSERT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), 0);
    ASSERT_TRUE(lines.WaitFor(3));
    EXPECT_TRUE(m_pBivane->IsDeviceDetecting());
    SQsDxCounter* pCounter = nullptr;
    ASSERT_EQ(QsDx_CounterStopLaserGetRes(m_hDevice, &pCounter), 0);
    EXPECT_EQ(lines.m_nInsideStatus.load(), -79971);
    EXPECT_EQ(pCounter->nCount, 7);
    QsDx_ReleaseCounterRes(&pCounter);
    QsDx_EndDetectCounter(m_hDevice);
}

// A second start while counting replaces the callback: later lines reach only the new one.
TEST_F(CounterFamilyTest, SecondStartReplacesTheCallback)
{
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
    CQsLineCollector first;
    CQsLineCollector second;
    ASSERT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, &CQsLineCollector::OnLine, &first), 0);
    ASSERT_TRUE(first.WaitFor(2));
    ASSERT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, &CQsLineCollector::OnLine, &second), 0);
    const size_t nFirst = first.Lines().size();
    ASSERT_TRUE(second.WaitFor(3));
    SQsDxCounter* pCounter = nullptr;
    ASSERT_EQ(QsDx_CounterStopLaserGetRes(m_hDevice, &pCounter), 0);
    QsDx_ReleaseCounterRes(&pCounter);
    EXPECT_LE(first.Lines().size(), nFirst + 1); // at most the delivery that ran during the switch
    // The run went on: the new callback's lines continue the old one's stamps.
    EXPECT_GE(second.Lines().front().nTimeStamp, first.Lines().back().nTimeStamp);
    QsDx_EndDetectCounter(m_hDevice);
}

// Ending a counting tool detaches it from the capture, which runs on: no line reaches the ended tool.
TEST_F(CounterFamilyTest, EndWhileCountingDetachesTheTool)
{
    ASSERT_EQ(QsDx_BeginDetectCounter(m_hDevice, 1), 0);
    CQsLineCollector lines;
    ASSERT_EQ(QsDx_CounterStartFromLaser(m_hDevice, 0, &CQsLineCollector::OnLine, &lines), 0);
    ASSERT_TRUE(lines.WaitFor(2));
    QsDx_EndDetectCounter(m_hDevice);
    const size_t nAtEnd = lines.Lines().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // five more frames
    EXPECT_TRUE(m_pBivane->IsDeviceDetecting());
    EXPECT_EQ(lines.Lines().size(), nAtEnd);
}

} // namespace
