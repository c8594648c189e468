// The aggregate and grain wrappers over a plug-in that answers out of range.
// Its own test program: the wrappers resolve their entry points once per
// process, here from the hostile library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QsSurface.h"
#include "detect/QsEyeAlgoLibUtils.h"
#include "detect/QsTessilAggregateAlgo.h"
#include "detect/QsTessilDetectGrainAlgo.h"
#include "sink/QsSinkFakes.h"

namespace {

using PSetMode = void (*)(int nCount, int nImageBytes, int bNullPixels);

// Points library numbers 8 and 4 at the hostile plug-in and fetches the setter that decides its
// answers: a result count, an image byte count and whether the pixels are null. A test sets the
// mode first, then runs a wrapper through begin, process and end, and checks what the wrapper lets
// through. The two pools serve the tests that ask for a surface.
class HostilePluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names have to be set before LoadLib, which would otherwise not open the test
        // library.
        QsEyeAlgoLibUtils::SetLibName(8, "libQsTestHostileAlgo.so");
        QsEyeAlgoLibUtils::SetLibName(4, "libQsTestHostileAlgo.so");
        ASSERT_TRUE(QsEyeAlgoLibUtils::LoadLib(8));
        ASSERT_TRUE(QsEyeAlgoLibUtils::LoadLib(4));
        // Only number 8 is asked for the setter. Both numbers name the same file, so the mode set
        // through it also steers the grain wrapper on number 4.
        m_pfnMode = reinterpret_cast<PSetMode>(QsEyeAlgoLibUtils::QueryLibFunction(8, "QsTestHostileSetMode"));
        ASSERT_NE(m_pfnMode, nullptr);
        ASSERT_TRUE(QsCreateRandomMemPool(4.0, m_memPool.Receive()));
        ASSERT_TRUE(QsCreateSurfacePool(m_memPool.Get(), m_pool.Receive()));
    }
    void TearDown() override
    {
        QsEyeAlgoLibUtils::SetLibName(8, nullptr);
        QsEyeAlgoLibUtils::SetLibName(4, nullptr);
    }
    /** An aggregate wrapper after one calculation of one line (the caller's reference). */
    CQsTessilAggregateAlgo* Calculated()
    {
        IQsEyeAlgo* pAlgo = nullptr;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(CQsTessilAggregateAlgo::CreateInstance(&pAlgo));
        // Holds the wrapper during the calculation. Detach then gives the reference to the caller,
        // who must release it; the tests do so with a CQsAutoRelease of their own.
        CQsAutoRelease<CQsTessilAggregateAlgo> spAlgo(static_cast<CQsTessilAggregateAlgo*>(pAlgo));
        CQsDetectAggregateResult* pLine = new CQsDetectAggregateResult;
        SQsDx3DPosition point{};
        pLine->SetResult(&point, nullptr, 1, 0, 0, 0.0, 0.0);
        spAlgo->BeginProcess();
        spAlgo->Process(pLine);
        pLine->Release();
        EXPECT_EQ(spAlgo->EndProcess(), 0);
        return spAlgo.Detach();
    }
    PSetMode m_pfnMode = nullptr;
    CQsAutoRelease<IQsRandomMemBlockPool> m_memPool;
    // Declared after m_memPool and so destroyed before it, since the surface pool was created from
    // that memory pool.
    CQsAutoRelease<IQsSurfacePool> m_pool;
};

} // namespace

TEST_F(HostilePluginTest, AnAggregateCountBelowZeroIsNoResult)
{
    // The calculation still ends with 0 and counts as ready. The negative count shows only as zero
    // results, so even index 0 is refused.
    m_pfnMode(-5, 16, 0);
    CQsAutoRelease<CQsTessilAggregateAlgo> spAlgo(Calculated());
    EXPECT_TRUE(spAlgo->IsReady());
    EXPECT_EQ(spAlgo->GetAggregateResultCount(), 0);
    SQsLaserAggregateData info{};
    EXPECT_EQ(spAlgo->GetAggregateInfo(0, info), -79974);
}

TEST_F(HostilePluginTest, TextsEndInsideTheirFieldsAndImagesCopyAtMostTheSurface)
{
    struct SCase
    {
        int nBytes;
        int bNull;
        unsigned char byFirst; ///< the surface's first pixel
    };
    // 16 pixels of 7; a byte count far beyond them; no pixels at all.
    const SCase arrCases[] = {{16, 0, 7}, {1 << 20, 0, 7}, {100, 1, 0}};
    // Each case needs a new calculation, made after its mode is set. The surface stays at 16 bytes
    // whatever byte count the plug-in claims.
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.nBytes);
        m_pfnMode(1, c.nBytes, c.bNull);
        CQsAutoRelease<CQsTessilAggregateAlgo> spAlgo(Calculated());
        IQsSurface* pSurface = nullptr;
        ASSERT_EQ(spAlgo->GetResultSurface(m_pool.Get(), &pSurface), 0);
        ASSERT_NE(pSurface, nullptr);
        EXPECT_EQ(pSurface->GetDesc().nFormat, QS_SURFACE_GRAY8);
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(pSurface->LockSurface(&pData, &nSize));
        EXPECT_EQ(nSize, 16u);
        EXPECT_EQ(pData[0], c.byFirst);
        // The last of the 16 pixels is checked as well as the first, so a copy that stops early
        // would show.
        EXPECT_EQ(pData[15], c.byFirst);
        pSurface->UnLockSurface();
        pSurface->Release();
    }
    // The mode of the last case still holds here: its count of 1 makes index 0 valid, and its null
    // pixels do not matter for the texts.
    CQsAutoRelease<CQsTessilAggregateAlgo> spAlgo(Calculated());
    SQsLaserAggregateData info{};
    ASSERT_EQ(spAlgo->GetAggregateInfo(0, info), 0);
    EXPECT_EQ(std::strlen(info.szName), 127u);
    EXPECT_EQ(std::strlen(info.szLevel), 127u);
    SQsLaserAggregateMeanInfo mean{};
    ASSERT_EQ(spAlgo->GetAggregateMeanInfo(mean), 0);
    EXPECT_EQ(std::string(mean.szMeanText), std::string(127, 'M')); // cut at 127 bytes
    EXPECT_STREQ(mean.szSecondText, "");                            // null is empty
}

TEST_F(HostilePluginTest, AGrainCountBelowZeroOrAboveThePointsGivesNoGrains)
{
    IQsEyeAlgo* pAlgo = nullptr;
    ASSERT_TRUE(CQsTessilDetectGrainAlgo::CreateInstance(&pAlgo));
    CQsAutoRelease<CQsTessilDetectGrainAlgo> spAlgo(static_cast<CQsTessilDetectGrainAlgo*>(pAlgo));
    // One line of 4 points at z 100, all below the filter height 390.
    CQsFakeLaserResult* pLaser = new CQsFakeLaserResult;
    std::vector<SQsDx3DPosition> vecPoints(4);
    for (size_t i = 0; i < vecPoints.size(); ++i)
        vecPoints[i].point = {double(i), 0.0, 100.0};
    // The fake keeps its points as raw bytes, so the four records are copied in as a byte range
    // and m_nCount has to be set to match.
    pLaser->m_vec3D.assign(reinterpret_cast<unsigned char*>(vecPoints.data()),
                           reinterpret_cast<unsigned char*>(vecPoints.data() + vecPoints.size()));
    pLaser->m_nCount = 4;
    struct SCase
    {
        int nCount;
        size_t nGrains;
    };
    // Four points allow at most four grains. An answer of 5 is not cut down to 4 but gives none,
    // while 4 and 2 pass unchanged.
    const SCase arrCases[] = {{-3, 0}, {1000000, 0}, {5, 0}, {4, 4}, {2, 2}};
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.nCount);
        m_pfnMode(c.nCount, 16, 0);
        CQsTessilDetectGrainsResult* pLine = new CQsTessilDetectGrainsResult;
        // Every case wraps the same laser line in a new result, so pLaser is released only after
        // the loop.
        pLine->SetResultData(pLaser, 390.0);
        spAlgo->BeginProcess();
        spAlgo->Process(pLine);
        pLine->Release();
        std::vector<SQsLaserGrainsData> vecGrains;
        // A refused count is not reported as an error: the status is 0 in all five cases, and only
        // the empty list tells.
        EXPECT_EQ(spAlgo->EndProcess(vecGrains), 0);
        EXPECT_EQ(vecGrains.size(), c.nGrains);
    }
    pLaser->Release();
}
