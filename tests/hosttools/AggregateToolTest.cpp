// The aggregate tool and family over a laser sensor whose lines the test
// drives: heaps found line by line, calculated whole, the answers of the
// calculation, what is dropped and counted, and the checks of the family.
//
// Scene: 5 points per line, 1 mm apart along y (a width of 4 mm); heap
// points at z 300 (the sensor's distance), floor at 400, filter height 390;
// lines 1000 us apart at 1000 mm/s, so the scan offset steps 1 mm per line.
// A heap of K lines is an object from its 11th line on (offset 0 there), so
// its held lines reach offset K - 11: length (K - 11 - 2e) mm with e lines
// excluded at each end.
#include "QsHostToolFixture.h"

#include <cstring>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectAggregate.h"

#include "QsDxSDK.h"

namespace {

SQsLineRecorder* s_pRecorder = nullptr;
void* s_hStopInside = nullptr;
std::atomic<int> s_nStopInside{1};
void* s_hEndInside = nullptr;

void OnAggregate(EQsAggerateLaserStatus eStatus, SQsDx3DPosition* pPoints, unsigned int nCount, void* pUser)
{
    auto* pRecorder = static_cast<SQsLineRecorder*>(pUser);
    if (s_hStopInside != nullptr && s_nStopInside.load() == 1) s_nStopInside = QsDx_StopAutoDetectAggregates(s_hStopInside);
    if (s_hEndInside != nullptr) {
        void* h = s_hEndInside;
        s_hEndInside = nullptr;
        QsDx_EndDetectAggregates(h); // the tool goes while its worker runs this callback
    }
    pRecorder->Add({static_cast<int>(eStatus), static_cast<int>(nCount), 0,
                    nCount > 0 && pPoints != nullptr ? pPoints[0].point.x : 0.0});
}

class AggregateToolTest : public CHostToolTest
{
protected:
    void SetUp() override
    {
        CHostToolTest::SetUp();
        ASSERT_EQ(QsDx_BeginDetectAggregate(m_h), 0);
        ASSERT_EQ(QsDx_ConfigAggregatesFilterHeight(m_h, c_dFilter), 0);
        ASSERT_EQ(QsDx_ConfigAggregateRunSpeed(m_h, 0, 1000.0), 0);
        s_pRecorder = &m_recorder;
    }
    void TearDown() override
    {
        m_recorder.Release();
        s_hStopInside = nullptr;
        QsDx_EndDetectAggregates(m_h);
        CHostToolTest::TearDown();
    }
    void Start() { ASSERT_EQ(QsDx_StartAutoDetectAggregates(m_h, 0, OnAggregate, &m_recorder), 0); }
    /** The bound tool (the slot keeps it alive for the test). */
    CQsDetectAggregate* Tool()
    {
        CQsAutoRelease<CQsDetectAggregate> spTool;
        QsSDKAppHelper::QueryDetectTool<CQsDetectAggregate>(m_h, 16, spTool.Receive());
        return spTool.Get();
    }
    bool WaitReady() { return WaitFor([&] { return QsDx_IsRedayAggregateDetect(m_h) == 1; }); }
    /** Waits until the worker processed or dropped every line received. */
    void WaitSettled()
    {
        CQsDetectAggregate* spTool = Tool();
        ASSERT_TRUE(WaitFor([&] {
            const CQsToolWorker::SQsCounts c = spTool->GetCounts();
            return c.nReceived == m_nFrame && c.nProcessed + c.Dropped() == c.nReceived;
        }));
    }
    SQsLineRecorder m_recorder;
};

} // namespace

TEST_F(AggregateToolTest, AHeapIsAnObjectFromItsEleventhLineAndIsCalculatedWhole)
{
    Start();
    EXPECT_EQ(QsDx_IsRedayAggregateDetect(m_h), 0);
    EXPECT_EQ(QsDx_GetAggregateResultCount(m_h), 0);
    SQsLaserAggregateData info;
    EXPECT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, &info), -89980); // no calculation yet
    Heap(0, 20);
    Heap(40, 30);
    ASSERT_TRUE(WaitReady());
    // Ten valid lines outside an object (status 0), the eleventh begins it, 29 more work; floor lines give nothing.
    EXPECT_EQ(m_recorder.Count(0), 10);
    EXPECT_EQ(m_recorder.Count(1), 1);
    EXPECT_EQ(m_recorder.Count(2), 29);
    const std::vector<SQsToolLine> vecLines = m_recorder.Lines();
    ASSERT_EQ(vecLines.size(), 40u);
    EXPECT_DOUBLE_EQ(vecLines[10].dFirstX, 0.0);  // the first line of the object: offset restarts
    EXPECT_DOUBLE_EQ(vecLines[39].dFirstX, 29.0); // 29 steps of 1 mm
    EXPECT_EQ(vecLines[10].nPoints, 5);

    ASSERT_EQ(QsDx_GetAggregateResultCount(m_h), 1);
    std::memset(&info, 0xAB, sizeof(info));
    ASSERT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, &info), 0);
    EXPECT_DOUBLE_EQ(info.dLength, 29.0); // (40 - 11) x 1 mm
    EXPECT_DOUBLE_EQ(info.dWidth, 4.0);
    EXPECT_DOUBLE_EQ(info.dTop, 300.0);
    EXPECT_EQ(info.nLastLine, 29); // byte 332: the last of the 30 lines calculated
    EXPECT_EQ(info.nFirstLine, 0);
    EXPECT_EQ(info.nReserved260, 0xABABABABu); // not written
    EXPECT_STREQ(info.szName, "Aggregate 0");
    EXPECT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 1, &info), -1); // the plug-in's own answer
    EXPECT_EQ(QsDx_GetAggregateInfoFromPosition(m_h, 10, 2, &info), 0);

    SQsLaserAggregateMeanInfo mean;
    ASSERT_EQ(QsDx_GetAggregateMeanInfo(m_h, &mean), 0);
    EXPECT_FLOAT_EQ(mean.fMean[0], 29.0f);
    EXPECT_STREQ(mean.szMeanText, "Mean L 29.0 W 4.0 H 300.0 mm");
    SQsLaserAggregateLevelData level;
    level.nReserved8 = 0x12345678u;
    ASSERT_EQ(QsDx_GetAggregateLevelInfo(m_h, 2, &level), 0); // 29 mm: level 2 (20 to 40)
    EXPECT_EQ(level.nCount, 1);
    EXPECT_EQ(level.nReserved8, 0x12345678u);

    SQsDxImageData* pImage = nullptr;
    ASSERT_EQ(QsDx_GetAggregateResultImage(m_h, &pImage), 0);
    ASSERT_NE(pImage, nullptr);
    QsDx_ReleaseImage(&pImage);
    char szPath[] = "/tmp/qsdx_aggregate_XXXXXX";
    const int nFile = mkstemp(szPath);
    ASSERT_GE(nFile, 0);
    close(nFile);
    EXPECT_EQ(QsDx_SaveAggregateImage(m_h, 0, szPath), 0);
    FILE* pFile = std::fopen(szPath, "rb");
    ASSERT_NE(pFile, nullptr);
    char szMagic[3] = {};
    EXPECT_EQ(std::fread(szMagic, 1, 2, pFile), 2u);
    std::fclose(pFile);
    std::remove(szPath);
    EXPECT_STREQ(szMagic, "P5");
    EXPECT_NE(QsDx_QueryAggregateInterface(m_h), nullptr);
    EXPECT_EQ(QsDx_StopAutoDetectAggregates(m_h), 0);
}

TEST_F(AggregateToolTest, ExcludedLinesShortenTheObjectOrLeaveNoCalculation)
{
    struct SCase
    {
        int nExclude;
        bool bReady;
        double dLength;
    };
    // 30 lines are held: 2 x 15 leaves none, so the calculation does not run.
    const SCase arrCases[] = {{0, true, 29.0}, {2, true, 25.0}, {14, true, 1.0}, {15, false, 0.0}, {-3, true, 29.0}};
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.nExclude);
        ASSERT_EQ(QsDx_ConfigExcludeLineCount(m_h, c.nExclude), 0);
        Start();
        Heap(0, 5); // the floor first: the line state carries over from the last run
        Heap(40, 30);
        QsDx_StopAutoDetectAggregates(m_h); // waits until every line received was processed
        ASSERT_EQ(QsDx_IsRedayAggregateDetect(m_h), c.bReady ? 1 : 0);
        SQsLaserAggregateData info{};
        if (c.bReady) {
            ASSERT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, &info), 0);
            EXPECT_DOUBLE_EQ(info.dLength, c.dLength > 4.0 ? c.dLength : 4.0); // the longer side
        } else {
            EXPECT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, &info), -89980);
            EXPECT_EQ(QsDx_GetAggregateResultCount(m_h), 0);
        }
    }
}

TEST_F(AggregateToolTest, ATimeStampSteppingBackGivesANegativeStep)
{
    Start();
    for (int i = 0; i < 20; ++i)
        Line(true);
    Line(true, 300.0, 5, 0.0, -5000); // 4000 us before the line ahead of it
    Line(true);                       // 6000 us after that one
    ASSERT_TRUE(WaitFor([&] { return m_recorder.Size() == 22; }));
    const std::vector<SQsToolLine> v = m_recorder.Lines();
    EXPECT_DOUBLE_EQ(v[19].dFirstX, 9.0);
    EXPECT_DOUBLE_EQ(v[20].dFirstX, 5.0);  // -4 mm, not 1.8e13
    EXPECT_DOUBLE_EQ(v[21].dFirstX, 11.0); // +6 mm
}

TEST_F(AggregateToolTest, AFullCacheDropsAndEveryLineIsCounted)
{
    Start();
    m_recorder.Hold();
    Line(true); // the worker holds in the callback of this line
    m_recorder.WaitHeld();
    for (int i = 0; i < 600; ++i)
        Line(true);
    CQsDetectAggregate* spTool = Tool();
    CQsToolWorker::SQsCounts c = spTool->GetCounts();
    EXPECT_EQ(c.nReceived, 601u);
    EXPECT_EQ(c.arrDropped[CQsToolWorker::QS_DROP_FULL], 100u); // the cache keeps 500
    m_recorder.Release();
    WaitSettled();
    c = spTool->GetCounts();
    EXPECT_EQ(c.nProcessed, 501u);
    EXPECT_EQ(m_recorder.Size(), 501u);
}

TEST_F(AggregateToolTest, TheBatchAfterAnEndLineDropsAndTheHeapStaysWhole)
{
    Start();
    m_recorder.Hold();
    Line(true);
    m_recorder.WaitHeld();
    Heap(39, 30); // one batch: the rest of the heap, the end at the 11th floor line, 19 lines after it
    m_recorder.Release();
    ASSERT_TRUE(WaitReady());
    WaitSettled();
    CQsDetectAggregate* spTool = Tool();
    const CQsToolWorker::SQsCounts c = spTool->GetCounts();
    EXPECT_EQ(c.arrDropped[CQsToolWorker::QS_DROP_AFTER_END], 19u);
    EXPECT_EQ(c.nProcessed + c.Dropped(), c.nReceived);
    SQsLaserAggregateData info{};
    ASSERT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, &info), 0);
    EXPECT_DOUBLE_EQ(info.dLength, 29.0);
}

TEST_F(AggregateToolTest, AStopFromInsideTheCallbackIsRefused)
{
    s_hStopInside = m_h;
    s_nStopInside = 1;
    Start();
    Line(true);
    ASSERT_TRUE(WaitFor([&] { return s_nStopInside.load() != 1; }));
    EXPECT_EQ(s_nStopInside.load(), -79971);
    s_hStopInside = nullptr;
    EXPECT_EQ(QsDx_StopAutoDetectAggregates(m_h), 0);
}

TEST_F(AggregateToolTest, EndFromInsideTheCallbackLetsTheCallbackReturnFirst)
{
    QsDx_EndDetectAggregates(m_h);
    const unsigned int nBase = m_pDevice->GetRefCount(); // without the tool
    ASSERT_EQ(QsDx_BeginDetectAggregate(m_h), 0);
    ASSERT_EQ(QsDx_ConfigAggregatesFilterHeight(m_h, c_dFilter), 0);
    s_hEndInside = m_h;
    Start();
    Line(true);
    Line(true);
    // The tool is gone once its worker has left the callback: its reference on the device with it.
    ASSERT_TRUE(WaitFor([&] { return m_pDevice->GetRefCount() == nBase; }));
    EXPECT_EQ(m_recorder.Size(), 1u);
    EXPECT_EQ(QsDx_GetAggregateResultCount(m_h), -89995);
}

TEST_F(AggregateToolTest, DirectModeBeginsEveryLineAndCalculatesAtTheStop)
{
    ASSERT_EQ(QsDx_SwitchAggragateDetect(m_h, 257), 0); // low byte 1: direct
    Start();
    for (int i = 0; i < 5; ++i)
        Line(true);
    Line(false); // an invalid line goes to the algorithm as well
    ASSERT_TRUE(WaitFor([&] { return m_recorder.Size() == 7; }));
    EXPECT_EQ(QsDx_IsRedayAggregateDetect(m_h), 0);
    ASSERT_EQ(QsDx_StopAutoDetectAggregates(m_h), 0);
    const std::vector<SQsToolLine> v = m_recorder.Lines();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v.front().nStatus, 1);
    EXPECT_EQ(v.back().nStatus, 3);
    for (size_t i = 1; i + 1 < v.size(); ++i)
        EXPECT_EQ(v[i].nStatus, 2);
    EXPECT_EQ(v[6].nPoints, 0); // the floor line: no point below the filter
    EXPECT_EQ(QsDx_IsRedayAggregateDetect(m_h), 1);
    EXPECT_EQ(QsDx_GetAggregateResultCount(m_h), 1);
}

TEST_F(AggregateToolTest, AnObjectHoldsBoundedPointsAndLaterLinesReachOnlyTheCallback)
{
    CQsDetectAggregate* spTool = Tool();
    auto* pAlgo = static_cast<CQsTessilAggregateAlgo*>(spTool->GetAlgo());
    pAlgo->SetHeldByteLimit(10 * 5 * sizeof(SQsDx3DPosition)); // ten lines
    Start();
    Heap(40, 30);
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(m_recorder.Count(2), 29); // every line of the object still reached the callback
    EXPECT_EQ(pAlgo->GetUnheldLineCount(), 20u);
    SQsLaserAggregateData info{};
    ASSERT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, &info), 0);
    EXPECT_DOUBLE_EQ(info.dLength, 9.0); // the ten lines held: offsets 0 to 9
}

TEST_F(AggregateToolTest, SettersAndChecksOfTheFamily)
{
    CQsDetectAggregate* spTool = Tool();
    // Direction 1 negates, any other direction keeps the speed.
    ASSERT_EQ(QsDx_ConfigAggregateRunSpeed(m_h, 1, 250.0), 0);
    EXPECT_DOUBLE_EQ(spTool->GetRunSpeed(), -250.0);
    ASSERT_EQ(QsDx_ConfigAggregateRunSpeed(m_h, 2, 80.0), 0);
    EXPECT_DOUBLE_EQ(spTool->GetRunSpeed(), -250.0);
    ASSERT_EQ(QsDx_ConfigAggregateRunSpeed(m_h, 0, -80.0), 0);
    EXPECT_DOUBLE_EQ(spTool->GetRunSpeed(), 80.0);
    EXPECT_EQ(QsDx_StartAutoDetectAggregates(m_h, 0, nullptr, nullptr), -79978);
    Start();
    EXPECT_EQ(QsDx_ConfigAggregatesFilterHeight(m_h, 100.0), -79971);
    EXPECT_EQ(QsDx_ConfigAggregateRunSpeed(m_h, 0, 1.0), -79971);
    EXPECT_EQ(QsDx_StartAutoDetectAggregates(m_h, 0, OnAggregate, &m_recorder), 0); // running already
    EXPECT_EQ(QsDx_StopAutoDetectAggregates(m_h), 0);

    // Null records and paths; texts are empty for null.
    EXPECT_EQ(QsDx_GetAggregateInfoFromIndex(m_h, 0, nullptr), -79993);
    EXPECT_EQ(QsDx_GetAggregateMeanInfo(m_h, nullptr), -79993);
    EXPECT_EQ(QsDx_GetAggregateLevelInfo(m_h, 0, nullptr), -79993);
    EXPECT_EQ(QsDx_GetAggregateResultImage(m_h, nullptr), -79993);
    EXPECT_EQ(QsDx_SaveAggregateImage(m_h, 0, nullptr), -79993);
    EXPECT_EQ(QsDx_SetAggregateBaseInfo(m_h, nullptr, nullptr), 0);
    int nCount = 4;
    EXPECT_EQ(QsDx_GetAggregateLaser3DResult(m_h, nullptr, nullptr), -79993);
    EXPECT_EQ(QsDx_GetAggregateLaser3DResult(m_h, nullptr, &nCount), -79989); // no one-shot line
    EXPECT_EQ(QsDx_GetAggregateLaser2DResult(m_h, nullptr, &nCount), -79989);
    EXPECT_EQ(QsDx_GetAggregateLaserResultPointCount(m_h), 0);

    // Without the tool, and before initialisation.
    QsDx_EndDetectAggregates(m_h);
    EXPECT_EQ(QsDx_GetAggregateResultCount(m_h), -89995);
    EXPECT_EQ(QsDx_IsRedayAggregateDetect(m_h), 0);
    EXPECT_EQ(QsDx_StopAutoDetectAggregates(m_h), -89995);
    EXPECT_EQ(QsDx_ConfigAggregatesFilterHeight(nullptr, 1.0), -79995);
    EXPECT_EQ(QsDx_QueryAggregateInterface(m_h), nullptr);
    CloseAll();
    EXPECT_EQ(QsDx_BeginDetectAggregate(m_h), -60000);
    EXPECT_EQ(QsDx_GetAggregateResultCount(m_h), -89995);
}
