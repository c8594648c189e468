// The grain tool and family over a laser sensor whose lines the test drives.
//
// Scene: 25 points per line, 1 mm apart along y; in a pass two grains lie
// side by side, y 0..4 at z 300 and y 20..24 at z 310 (the sensor's
// distance), the rest on the floor at 400; filter height 390. A pass line's
// mean z is (5 x 300 + 15 x 400 + 5 x 310) / 25 = 362, below the filter, so
// it can be used. Lines 1000 us apart at 1000 mm/s: 1 mm per line.
#include "QsHostToolFixture.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/QsSDKAppHelper.h"
#include "detect/QsTessilDetectGrain.h"

#include "QsDxSDK.h"

namespace {

int OnGrain(SQsDetectGrainsLaserResult* pLaser, SQsDetectGrainsLaserResult* pProcessed, EQsGrainLaserStatus eStatus,
            SQsDetectGrainResult* pGrains, void* pUser)
{
    auto* pRecorder = static_cast<SQsLineRecorder*>(pUser);
    {
        std::lock_guard<std::mutex> lock(pRecorder->mutex);
        if (pGrains->nCount > 0) pRecorder->vecGrains.assign(pGrains->pGrains, pGrains->pGrains + pGrains->nCount);
        if (pProcessed->nCount > 0) {
            pRecorder->vecLastLaser.assign(pLaser->pPoints, pLaser->pPoints + pLaser->nCount);
            pRecorder->vecLastProcessed.assign(pProcessed->pPoints, pProcessed->pPoints + pProcessed->nCount);
        }
    }
    pRecorder->Add({static_cast<int>(eStatus), pProcessed->nCount, pGrains->nCount,
                    pLaser->nCount > 0 ? pLaser->pPoints[0].point.x : 0.0});
    return 0;
}

class GrainToolTest : public CHostToolTest
{
protected:
    void SetUp() override
    {
        CHostToolTest::SetUp();
        char szDir[] = "/tmp/qsdx_grain_XXXXXX";
        ASSERT_NE(mkdtemp(szDir), nullptr);
        m_strDir = szDir;
        char szOld[4096];
        ASSERT_NE(getcwd(szOld, sizeof(szOld)), nullptr);
        m_strOld = szOld;
        // The tool reads GrainProfile.ini and dumps into the current folder.
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);
    }
    void TearDown() override
    {
        m_recorder.Release();
        QsDx_EndDetectGrains(m_h);
        CHostToolTest::TearDown();
        EXPECT_EQ(chdir(m_strOld.c_str()), 0);
        std::string strCommand = "rm -rf '" + m_strDir + "'";
        EXPECT_EQ(std::system(strCommand.c_str()), 0);
    }
    void Begin()
    {
        ASSERT_EQ(QsDx_BeginDetectGrains(m_h), 0);
        ASSERT_EQ(QsDx_ConfigGrainsFilterHeight(m_h, c_dFilter), 0);
        ASSERT_EQ(QsDx_ConfigGrainRunSpeed(m_h, 0, 1000.0), 0);
    }
    void Start() { ASSERT_EQ(QsDx_StartAutoDetectGrains(m_h, 0, OnGrain, &m_recorder), 0); }
    void PassLine(bool bGrains)
    {
        const uint64_t n = m_nFrame++;
        CScanLine* p = new CScanLine(n, n * 1000);
        for (int i = 0; i < 25; ++i) {
            const double z = !bGrains ? c_dFloor : i < 5 ? 300.0 : i >= 20 ? 310.0 : c_dFloor;
            p->AddPoint(0.0, i, z, i, 0);
        }
        m_pDevice->Push(p);
        p->Release();
    }
    /** Floor, a pass of nPass lines, floor. */
    void Pass(int nBefore, int nPass, int nAfter)
    {
        for (int i = 0; i < nBefore; ++i)
            PassLine(false);
        for (int i = 0; i < nPass; ++i)
            PassLine(true);
        for (int i = 0; i < nAfter; ++i)
            PassLine(false);
    }
    CQsTessilDetectGrain* Tool()
    {
        CQsAutoRelease<CQsTessilDetectGrain> spTool;
        QsSDKAppHelper::QueryDetectTool<CQsTessilDetectGrain>(m_h, 14, spTool.Receive());
        return spTool.Get();
    }
    SQsLineRecorder m_recorder;
    std::string m_strDir;
    std::string m_strOld;
};

} // namespace

TEST_F(GrainToolTest, EveryLineReachesTheCallbackAndTheEndLineCarriesTheGrains)
{
    Begin();
    Start();
    Pass(15, 30, 11); // the end at the 11th floor line after the pass
    ASSERT_TRUE(WaitFor([&] { return m_recorder.Count(3) == 1; }));
    Pass(10, 0, 0); // lines of the batch after an end line drop: these come later
    ASSERT_TRUE(WaitFor([&] { return m_recorder.Size() == 66; }));
    // Outside: 15 before, 10 usable lines before the begin, 10 after the end; the 11th begins;
    // 19 more pass lines and 10 floor lines work; the 11th floor line ends.
    EXPECT_EQ(m_recorder.Count(0), 35);
    EXPECT_EQ(m_recorder.Count(1), 1);
    EXPECT_EQ(m_recorder.Count(2), 29);
    EXPECT_EQ(m_recorder.Count(3), 1);
    const std::vector<SQsToolLine> v = m_recorder.Lines();
    for (const SQsToolLine& l : v)
        EXPECT_EQ(l.nGrains, l.nStatus == 3 ? 2 : 0);
    std::lock_guard<std::mutex> lock(m_recorder.mutex);
    ASSERT_EQ(m_recorder.vecGrains.size(), 2u);
    const SQsLaserGrainsData& a = m_recorder.vecGrains[0];
    const SQsLaserGrainsData& b = m_recorder.vecGrains[1];
    EXPECT_EQ(a.nIndex, 0);
    EXPECT_FLOAT_EQ(a.fTop, 300.0f); // byte 4: the third float, the grain's top
    EXPECT_FLOAT_EQ(a.fCenterY, 2.0f);
    EXPECT_FLOAT_EQ(a.fCenterX, 9.5f); // offsets 0..19 of the pass lines held
    EXPECT_FLOAT_EQ(a.fPointCount, 100.0f);
    EXPECT_EQ(b.nIndex, 1);
    EXPECT_FLOAT_EQ(b.fTop, 310.0f);
    EXPECT_FLOAT_EQ(b.fCenterY, 22.0f);
    EXPECT_DOUBLE_EQ(b.dBox[7][1], 24.0); // the (max, max, max) corner
    // The laser points of a line carry no scan offset in x; its processed points do.
    ASSERT_EQ(m_recorder.vecLastLaser.size(), 25u);
    ASSERT_EQ(m_recorder.vecLastProcessed.size(), 10u);
    EXPECT_DOUBLE_EQ(m_recorder.vecLastLaser[0].point.x, 0.0);
    EXPECT_DOUBLE_EQ(m_recorder.vecLastLaser[0].point.y, 0.0);
    EXPECT_DOUBLE_EQ(m_recorder.vecLastProcessed[0].point.x, 19.0);
    EXPECT_EQ(m_recorder.vecLastProcessed[9].nIndex, 9);
}

TEST_F(GrainToolTest, ExcludedLinesAndACountThatMissesTheExpectedOneIsDumped)
{
    FILE* pFile = std::fopen("GrainProfile.ini", "w");
    ASSERT_NE(pFile, nullptr);
    std::fputs("GrainCount:5\nDebugInfo:2\n", pFile);
    std::fclose(pFile);
    Begin();
    struct SCase
    {
        int nExclude;
        int nGrains;
    };
    // 30 lines are held (20 of the pass, 10 floor lines before the end): 2 x 15 leaves none.
    const SCase arrCases[] = {{0, 2}, {14, 2}, {15, 0}};
    int nDumps = 0;
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.nExclude);
        ASSERT_EQ(QsDx_ConfigGrainExcludeLineCount(m_h, c.nExclude), 0);
        m_recorder.vecLines.clear();
        Start(); // line state and counts from 0
        Pass(5, 30, 21);
        ASSERT_TRUE(WaitFor([&] { return m_recorder.Count(3) == 1; }));
        ASSERT_EQ(QsDx_StopAutoDetectGrains(m_h), 0);
        for (const SQsToolLine& l : m_recorder.Lines()) {
            if (l.nStatus == 3) {
                EXPECT_EQ(l.nGrains, c.nGrains);
            }
        }
        // 2 grains, 5 expected: the cloud is dumped, numbered from 0.
        if (c.nGrains != 0) {
            struct stat st;
            const std::string strName = "Incorrect/Incorrect_" + std::to_string(nDumps++);
            EXPECT_EQ(stat(strName.c_str(), &st), 0) << strName;
        }
    }
}

TEST_F(GrainToolTest, TheFilterHeightChangesDuringDetectionFromTheNextLine)
{
    Begin();
    Start();
    Pass(0, 5, 0);
    ASSERT_TRUE(WaitFor([&] { return m_recorder.Size() == 5; }));
    ASSERT_EQ(QsDx_ConfigGrainsFilterHeight(m_h, 305.0), 0); // while detecting
    EXPECT_EQ(QsDx_ConfigGrainRunSpeed(m_h, 0, 1.0), -79971);
    Pass(0, 1, 0);
    ASSERT_TRUE(WaitFor([&] { return m_recorder.Size() == 6; }));
    EXPECT_EQ(m_recorder.Lines()[4].nPoints, 10);
    EXPECT_EQ(m_recorder.Lines()[5].nPoints, 5); // only the grain at 300 is nearer than 305
}

TEST_F(GrainToolTest, ChecksOfTheFamily)
{
    EXPECT_EQ(QsDx_ConfigGrainRunSpeed(m_h, 0, 1.0), -89995);
    EXPECT_EQ(QsDx_ConfigGrainValidCount(m_h, 1), -89995);
    Begin();
    CQsTessilDetectGrain* pTool = Tool();
    ASSERT_EQ(QsDx_ConfigGrainRunSpeed(m_h, 2, 50.0), 0); // any direction but 0 is reverse
    EXPECT_DOUBLE_EQ(pTool->GetRunSpeed(), -50.0);
    ASSERT_EQ(QsDx_ConfigGrainValidCount(m_h, -4), 0);
    EXPECT_EQ(static_cast<CQsTessilDetectGrainAlgo*>(pTool->GetAlgo())->GetValidCount(), 0u);
    EXPECT_EQ(QsDx_StartAutoDetectGrains(m_h, 0, nullptr, nullptr), -79978);
    EXPECT_EQ(QsDx_GetGrainLaser3DResult(m_h, nullptr, nullptr), -79993);
    int nCount = 0;
    EXPECT_EQ(QsDx_GetGrainLaser2DResult(m_h, nullptr, &nCount), -79989);
    EXPECT_EQ(QsDx_GetGrainImageResult(m_h, nullptr, nullptr), -79989);
    EXPECT_EQ(QsDx_GetGrainLaserResultPointCount(nullptr), -79995);
    CloseAll();
    EXPECT_EQ(QsDx_ConfigGrainRunSpeed(m_h, 0, 1.0), -89995); // before initialisation: no tool
    EXPECT_EQ(QsDx_ConfigGrainsFilterHeight(m_h, 1.0), -60000);
}
