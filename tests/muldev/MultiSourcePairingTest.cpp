// The multi-device data source over sensors without a link: pairing by frame
// index, the resync after an incomplete group, bounded frame lists and the
// set's shared bound, the set's make-up, and the time-stamp check of a pair.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "QsKernelThread.h"
#include "QsMemBlock.h"
#include "capture/QsMultiEyeSourceData.h"
#include "common/QsLogCapture.h"
#include "detect/QsEyeAlgoFactory.h"
#include "muldev/MulDevFakeBlock.h"
#include "muldev/MulDevSetDevice.h"
#include "services/QsEyeAlgoRecordUtils.h"

namespace {

using namespace QsEyeAlgoRecordUtils;

class MultiSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateEyeAlgoFactory(&m_pFactory));
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool));
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pSource);
        for (CSetDevice* p : m_vecDevices)
            p->Release();
        QsSafeRelease(&m_pPool);
        QsSafeRelease(&m_pFactory);
    }
    CSetDevice* Device(int nIndex, double dYY = 1.0, double dY = 0.0)
    {
        auto* p = new CSetDevice;
        if (nIndex >= 0) p->Calibrate(nIndex, dYY, dY);
        m_vecDevices.push_back(p);
        return p;
    }
    bool Make()
    {
        std::vector<IQsDevice*> vec(m_vecDevices.begin(), m_vecDevices.end());
        return QsCreateMultiDetectTessilDataSource(m_pPool, m_pFactory, nullptr, vec, &m_pSource);
    }
    CQsMultiEyeSourceData* Source() { return static_cast<CQsMultiEyeSourceData*>(m_pSource); }
    /** The frame index of the next fused group, or -1 for a pass that found none. */
    int64_t Next()
    {
        IQsDetectResult* pResult = nullptr;
        if (m_pSource->GetDetectResult(&pResult, nullptr) != 0) return -1;
        const int64_t n = int64_t(static_cast<CQsTessilDetectMulDevLaserResult*>(pResult)->GetFrameIdx());
        EXPECT_EQ(static_cast<CQsTessilDetectMulDevLaserResult*>(pResult)->GetPairs().size(), 2u);
        pResult->Release();
        return n;
    }
    IQsEyeAlgoFactory* m_pFactory = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsMultiDataSource* m_pSource = nullptr;
    std::vector<CSetDevice*> m_vecDevices;
};

TEST_F(MultiSourceTest, ANewerFrameIsExpectedItselfSoNoCompleteGroupIsLost)
{
    CSetDevice* pMaster = Device(0);
    CSetDevice* pSlave = Device(1, 1.0, 48.0);
    ASSERT_TRUE(Make());
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    EXPECT_EQ(pMaster->m_nTrigger, 1u); // the master runs free, the slave on the external trigger
    EXPECT_EQ(pSlave->m_nTrigger, 2u);
    // A run that starts at frame 3; frame 6 is lost on the slave only.
    for (uint64_t n : {3, 4, 5, 6, 7})
        pMaster->Push(n);
    for (uint64_t n : {3, 4, 5, 7})
        pSlave->Push(n);
    // 3 is met while 0 is expected: the fetch pairs again at 3, so the group of frame 3 is kept.
    EXPECT_EQ(Next(), 3);
    EXPECT_EQ(Next(), 4);
    EXPECT_EQ(Next(), 5);
    // The slave has 7 where 6 is expected: only group 6 is lost; the master's 6 is dropped on the way.
    EXPECT_EQ(Next(), 7);
    EXPECT_EQ(Source()->GetExpectFrameIndex(), 8u);
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

TEST_F(MultiSourceTest, WhileOneSensorIsSilentTheOthersListsStayBoundedAndPairingResumes)
{
    CSetDevice* pMaster = Device(0);
    CSetDevice* pSlave = Device(1, 1.0, 48.0);
    ASSERT_TRUE(Make());
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    CQsLogCapture log;
    const uint64_t nPushed = CQsMultiEyeSourceData::s_nFrameListLimit + 5;
    for (uint64_t n = 0; n < nPushed; ++n)
        pMaster->Push(n);
    EXPECT_EQ(Source()->GetDroppedFrameCount(), 5u); // frames 0..4, the oldest
    EXPECT_TRUE(log.Contains("frame list full"));
    // The silent sensor returns at the master's newest frame.
    pSlave->Push(nPushed - 1);
    EXPECT_EQ(Next(), int64_t(nPushed - 1));
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

TEST_F(MultiSourceTest, PairsWhoseTimeStampsLieFramesApartAreLogged)
{
    CSetDevice* pMaster = Device(0);
    CSetDevice* pSlave = Device(1, 1.0, 48.0);
    ASSERT_TRUE(Make());
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    CQsLogCapture log;
    // Frame period 1000; from frame 3 on the slave's counter is four frames behind (its frame n came at
    // (n + 4) x 1000). The pairing runs ahead of the fetches, so the later frames come after the check.
    auto Push = [&](uint64_t nFrom, uint64_t nTo) {
        for (uint64_t n = nFrom; n <= nTo; ++n) {
            pMaster->Push(n, n * 1000);
            pSlave->Push(n, n * 1000 + (n >= 3 ? 4000 : 0));
        }
    };
    Push(1, 2);
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(Next(), 2);
    EXPECT_EQ(Source()->GetSkewedPairCount(), 0u);
    Push(3, 4);
    EXPECT_EQ(Next(), 3);
    EXPECT_EQ(Next(), 4);
    EXPECT_EQ(Source()->GetSkewedPairCount(), 2u);
    EXPECT_TRUE(log.Contains("time stamps of the pair lie"));
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

TEST_F(MultiSourceTest, ASensorThatCannotTakePartIsLeftOutAlone)
{
    Device(0);
    Device(-1); // no multi-device data
    Device(1, 1.0, 48.0);
    CQsLogCapture log;
    ASSERT_TRUE(Make());
    EXPECT_EQ(m_pSource->GetDeviceCount(), 2);
    EXPECT_TRUE(log.Contains("This Device is not multidevMode"));
    EXPECT_TRUE(log.Contains("left out of the set"));
}

struct SNotify : public IQsMulDevNotify
{
    std::atomic<int> nScanEnds{0};
    void OnChangeStatus(EQsMulDevWorkStatus eStatus) override
    {
        if (eStatus == QSDX_MULDEV_STATUS_SCAN_END) ++nScanEnds;
    }
};

TEST_F(MultiSourceTest, AStaticSetScansOneSensorAfterAnotherAndReportsTheEndOnce)
{
    CSetDevice* pMaster = Device(0);
    CSetDevice* pSlave = Device(1, 1.0, 48.0);
    ASSERT_TRUE(Make());
    auto* pNotify = new SNotify;
    m_pSource->SetNotify(pNotify);
    m_pSource->SetMulDevType(keMultiDevType_Static);
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    EXPECT_EQ(pMaster->m_nBegins, 1); // the device at list position 0 scans first
    EXPECT_EQ(pSlave->m_nBegins, 0);
    // Each scanning device's lines come alone, without pairing.
    pMaster->Push(0);
    IQsDetectResult* pResult = nullptr;
    ASSERT_EQ(m_pSource->GetDetectResult(&pResult, nullptr), 0);
    EXPECT_EQ(static_cast<CQsTessilDetectMulDevLaserResult*>(pResult)->GetPairs().size(), 1u);
    pResult->Release();
    pMaster->m_pEndSignal->SetSignal();
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (pSlave->m_nBegins == 0 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(pSlave->m_nBegins, 1);
    EXPECT_EQ(pNotify->nScanEnds.load(), 0);
    pSlave->m_pEndSignal->SetSignal();
    while (pNotify->nScanEnds.load() == 0 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(pNotify->nScanEnds.load(), 1);
    EXPECT_EQ(m_pSource->EndDetect(), 0);
    pNotify->Release();
}

/** The frame index of a fused result's group, after checking that every pair's frame has that index. */
uint64_t GroupIndex(IQsDetectResult* pResult, size_t nDevices)
{
    auto* p = static_cast<CQsTessilDetectMulDevLaserResult*>(pResult);
    EXPECT_EQ(p->GetPairs().size(), nDevices);
    for (const auto& pair : p->GetPairs())
        EXPECT_EQ(pair.pBlock->GetFrameIndex(), p->GetFrameIdx()) << "a group fused from two indices";
    return p->GetFrameIdx();
}

TEST_F(MultiSourceTest, AFullListDropsWholeGroupsSoWhatEveryDeviceStillHoldsPairs)
{
    CSetDevice* pA = Device(0);
    CSetDevice* pB = Device(1, 1.0, 48.0);
    CSetDevice* pLate = Device(2, 1.0, 96.0);
    ASSERT_TRUE(Make());
    Source()->SetFrameListLimit(4);
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    // Frames 0..9; the third sensor delivers each one six frames after the others. When the first two lists
    // run full, each drops its oldest group on every device: groups 0..5 go whole (the late sensor's frames
    // of them come after their group is gone), and 6..9, which every device then holds, pair.
    for (uint64_t t = 0; t < 16; ++t) {
        if (t < 10) {
            pA->Push(t);
            pB->Push(t);
        }
        if (t >= 6) pLate->Push(t - 6);
    }
    for (uint64_t n = 6; n < 10; ++n) {
        IQsDetectResult* pResult = nullptr;
        ASSERT_EQ(m_pSource->GetDetectResult(&pResult, nullptr), 0);
        EXPECT_EQ(GroupIndex(pResult, 3), n);
        pResult->Release();
    }
    EXPECT_EQ(Source()->GetDroppedGroupCount(), 6u);
    EXPECT_EQ(Source()->GetIncompleteGroupCount(), 0u);
    EXPECT_EQ(Source()->GetDroppedFrameCount(), 18u); // six frames of each device
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

TEST_F(MultiSourceTest, TheSetSharesOneBoundSoASensorFarBehindStillPairsAndOnlyGroupsBeyondItGoWhole)
{
    CSetDevice* pAhead = Device(0);
    CSetDevice* pBehind = Device(1, 1.0, 48.0);
    // Frames of 25,000 points: the set's bound of 2,500,000 points holds 100 of them, in whichever lists.
    const unsigned int nPoints = unsigned(CQsMulDevFrameGroups::s_nSetPoints / 100);
    pAhead->m_nPoints = pBehind->m_nPoints = nPoints;
    ASSERT_TRUE(Make());
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    const auto Pair = [&](uint64_t nFrom, uint64_t nTo) {
        // The sensor behind catches up one frame at a time, each one fused before the next comes.
        for (uint64_t n = nFrom; n < nTo; ++n) {
            pBehind->Push(n);
            IQsDetectResult* pResult = nullptr;
            ASSERT_EQ(m_pSource->GetDetectResult(&pResult, nullptr), 0);
            EXPECT_EQ(GroupIndex(pResult, 2), n);
            pResult->Release();
        }
    };
    // 80 frames ahead: more than an even share of the bound (50 a list), within the whole of it.
    for (uint64_t n = 0; n < 80; ++n)
        pAhead->Push(n);
    Pair(0, 80);
    EXPECT_EQ(Source()->GetDroppedGroupCount(), 0u);
    // 120 ahead: the 20 oldest groups go whole; the behind sensor's frames of them are dropped as they come.
    for (uint64_t n = 80; n < 200; ++n)
        pAhead->Push(n);
    for (uint64_t n = 80; n < 100; ++n)
        pBehind->Push(n);
    // Frame 100 fills the oldest group the set holds, which is at the bound: it is taken, not made room for.
    Pair(100, 200);
    EXPECT_EQ(Source()->GetDroppedGroupCount(), 20u);
    EXPECT_EQ(Source()->GetDroppedFrameCount(), 40u);
    EXPECT_EQ(Source()->GetIncompleteGroupCount(), 0u);
    EXPECT_EQ(Source()->GetHeldPointCount(), 0u);
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

TEST_F(MultiSourceTest, ASensorThatStallsAndCatchesUpCostsWholeGroupsOnlyAndEveryGroupIsCountedOnce)
{
    CSetDevice* pA = Device(0);
    CSetDevice* pB = Device(1, 1.0, 48.0);
    CSetDevice* pStall = Device(2, 1.0, 96.0);
    ASSERT_TRUE(Make());
    Source()->SetFrameListLimit(8);
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    CQsLogCapture log;
    constexpr uint64_t nFrames = 2000, nStallFrom = 500, nStallTo = 600;
    // The fetches run while the sensors deliver; the third holds frames 500..599 back and then sends them at once.
    std::thread producer([&] {
        for (uint64_t n = 0; n < nFrames; ++n) {
            pA->Push(n);
            pB->Push(n);
            if (n == nStallTo)
                for (uint64_t k = nStallFrom; k < nStallTo; ++k)
                    pStall->Push(k);
            if (n < nStallFrom || n >= nStallTo) pStall->Push(n);
        }
    });
    uint64_t nFused = 0;
    int64_t nLast = -1;
    while (nLast != int64_t(nFrames - 1)) {
        IQsDetectResult* pResult = nullptr;
        ASSERT_EQ(m_pSource->GetDetectResult(&pResult, nullptr), 0);
        const int64_t n = int64_t(GroupIndex(pResult, 3));
        pResult->Release();
        EXPECT_GT(n, nLast);
        nLast = n;
        ++nFused;
    }
    producer.join();
    // The stall filled the other lists: at least the groups beyond their room went whole.
    EXPECT_GE(Source()->GetDroppedGroupCount(), nStallTo - nStallFrom - 8);
    EXPECT_TRUE(log.Contains("dropped on every device"));
    EXPECT_EQ(nFused + Source()->GetDroppedGroupCount() + Source()->GetIncompleteGroupCount(), nFrames);
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

struct SBadSet
{
    const char* pszCase;
    std::vector<std::pair<int, double>> vecDevices; ///< index, yy factor of the matrix
};

TEST_F(MultiSourceTest, SetsWithoutTwoSensorsOrOneMasterAreNotMade)
{
    const SBadSet arrCases[] = {
        {"one device", {{0, 1.0}}},
        {"two masters", {{0, 1.0}, {0, 1.0}}},
        {"no master", {{1, 1.0}, {2, 1.0}}},
        {"singular slave matrix", {{0, 1.0}, {1, 0.0}}},
    };
    for (const SBadSet& c : arrCases) {
        for (const auto& d : c.vecDevices)
            Device(d.first, d.second);
        EXPECT_FALSE(Make()) << c.pszCase;
        EXPECT_EQ(m_pSource, nullptr);
        for (CSetDevice* p : m_vecDevices)
            p->Release();
        m_vecDevices.clear();
    }
}

} // namespace
