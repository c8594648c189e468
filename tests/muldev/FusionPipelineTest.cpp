// The fusion pipeline of a multi-device set: results fused on several
// workers come out in the order they were paired, none lost, however slow the
// fusion of one of them or the taker is; a full pipeline holds the pairing
// back instead of dropping.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "QsMemBlock.h"
#include "capture/QsMulDevFusionPipeline.h"
#include "capture/QsMultiEyeSourceData.h"
#include "capture/QsTessilDetectMulDevLaserResult.h"
#include "detect/QsEyeAlgoFactory.h"
#include "muldev/MulDevFakeBlock.h"
#include "muldev/MulDevSetDevice.h"
#include "services/QsEyeAlgoRecordUtils.h"

namespace {

using SPair = CQsTessilDetectMulDevLaserResult::SQsBlockResultPair;

/** A fused result over one fake block of frame nFrame. */
IQsDetectResult* ResultOf(IQsRandomMemBlockPool* pPool, uint64_t nFrame)
{
    auto* pBlock = new CMulDevFakeBlock(nFrame, nFrame * 1000);
    pBlock->Add(0.0, double(nFrame), 100.0);
    SPair pair;
    pair.pBlock = pBlock;
    IQsDetectResult* pResult = nullptr;
    CQsTessilDetectMulDevLaserResult::CreateInstance(pPool, {pair}, 1, 0, keMulDevOverlay_SeqFilter, &pResult);
    pBlock->Release();
    return pResult;
}

uint64_t FrameOf(IQsDetectResult* p)
{
    return static_cast<CQsTessilDetectMulDevLaserResult*>(p)->GetFrameIdx();
}

class FusionPipelineTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool)); }
    void TearDown() override { QsSafeRelease(&m_pPool); }
    IQsRandomMemBlockPool* m_pPool = nullptr;
};

TEST_F(FusionPipelineTest, SlowFusionAndSlowTakerLoseNothingAndKeepTheOrder)
{
    constexpr uint64_t s_nResults = 120;
    constexpr unsigned int s_nDepth = 5;
    std::atomic<uint64_t> nMade{0};
    std::atomic<uint64_t> nTaken{0};
    std::atomic<uint64_t> nMostAhead{0};
    CQsMulDevFusionPipeline pipeline;
    ASSERT_TRUE(pipeline.Start(
        [&](IQsDetectResult** ppOut, IQsEvent*) {
            if (nMade.load() == s_nResults) return -1;
            // How far the pairing runs ahead of the taker: the depth at most.
            const uint64_t nAhead = nMade.load() - nTaken.load();
            if (nAhead > nMostAhead.load()) nMostAhead = nAhead;
            *ppOut = ResultOf(m_pPool, nMade++);
            return 0;
        },
        [&](IQsDetectResult* p) {
            // Every third result takes long, so that the later ones are fused before it.
            const uint64_t n = FrameOf(p);
            if (n % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
            static_cast<CQsTessilDetectMulDevLaserResult*>(p)->Prefuse(QS_RESULT_3D_POSITION);
        },
        3, s_nDepth));
    EXPECT_FALSE(pipeline.Start([](IQsDetectResult**, IQsEvent*) { return -1; }, nullptr, 1, 1));
    std::vector<uint64_t> vecFrames;
    for (uint64_t i = 0; i < s_nResults; ++i) {
        IQsDetectResult* p = nullptr;
        ASSERT_EQ(pipeline.Take(&p, nullptr), 0);
        ++nTaken;
        vecFrames.push_back(FrameOf(p));
        // The fused profile: the block's one point, after-processed at the delivery.
        int nCount = 0;
        auto* p3D = static_cast<SQsDx3DPosition*>(static_cast<IQsDetectLaserResult*>(
            static_cast<CQsTessilDetectMulDevLaserResult*>(p))->Get3DResult(QS_RESULT_3D_POSITION, nCount));
        ASSERT_EQ(nCount, 1);
        EXPECT_EQ(p3D[0].point.y, double(i));
        p->Release();
        if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(4)); // a slow taker now and then
    }
    for (uint64_t i = 0; i < s_nResults; ++i)
        ASSERT_EQ(vecFrames[size_t(i)], i);
    EXPECT_LE(nMostAhead.load(), uint64_t(s_nDepth));
    EXPECT_EQ(pipeline.GetMadeCount(), s_nResults);
    pipeline.Stop();
    EXPECT_FALSE(pipeline.IsRunning());
    IQsDetectResult* p = nullptr;
    EXPECT_EQ(pipeline.Take(&p, nullptr), -1);
}

TEST_F(FusionPipelineTest, AStopReleasesWhatWasNotTakenAndEndsAWaitingPairing)
{
    std::atomic<uint64_t> nMade{0};
    std::vector<IQsDetectResult*> vecWatched;
    CQsMulDevFusionPipeline pipeline;
    ASSERT_TRUE(pipeline.Start(
        [&](IQsDetectResult** ppOut, IQsEvent*) {
            *ppOut = ResultOf(m_pPool, nMade++);
            return 0;
        },
        nullptr, 2, 3));
    // Nobody takes: the pairing stops at the depth and waits there.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (pipeline.GetInFlightCount() < 3 && std::chrono::steady_clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pipeline.GetInFlightCount(), 3u);
    EXPECT_LE(nMade.load(), 4u); // the one being made when the pipeline filled, at most
    pipeline.Stop();
    EXPECT_EQ(pipeline.GetInFlightCount(), 0u);
    // Started again, it numbers from the front again.
    nMade = 100;
    ASSERT_TRUE(pipeline.Start(
        [&](IQsDetectResult** ppOut, IQsEvent*) {
            *ppOut = ResultOf(m_pPool, nMade++);
            return 0;
        },
        nullptr, 1, 2));
    IQsDetectResult* p = nullptr;
    ASSERT_EQ(pipeline.Take(&p, nullptr), 0);
    EXPECT_EQ(FrameOf(p), 100u);
    p->Release();
    pipeline.Stop();
}

TEST_F(FusionPipelineTest, ASetFusesAheadOnWorkersAndDeliversEveryGroupInOrder)
{
    IQsEyeAlgoFactory* pFactory = nullptr;
    ASSERT_TRUE(QsCreateEyeAlgoFactory(&pFactory));
    auto Sensor = [](int nIndex, double dY) {
        auto* p = new CSetDevice;
        p->Calibrate(nIndex, 1.0, dY);
        p->m_nPoints = 64;
        return p;
    };
    std::vector<CSetDevice*> vecDevices = {Sensor(0, 0.0), Sensor(1, 64.0), Sensor(2, 128.0)};
    IQsMultiDataSource* pSource = nullptr;
    ASSERT_TRUE(QsCreateMultiDetectTessilDataSource(m_pPool, pFactory, nullptr,
                                                    std::vector<IQsDevice*>(vecDevices.begin(), vecDevices.end()),
                                                    &pSource));
    pSource->SetFuseDataType(QS_RESULT_3D_POSITION);
    ASSERT_EQ(pSource->BeginDetect(0), 0);
    EXPECT_TRUE(static_cast<CQsMultiEyeSourceData*>(pSource)->IsPipelineRunning());
    // More groups than the pipeline holds, pushed faster than the slow taker below takes them.
    constexpr uint64_t s_nGroups = 300;
    std::thread sensors([&]() {
        for (uint64_t n = 0; n < s_nGroups; ++n)
            for (CSetDevice* p : vecDevices)
                p->Push(n);
    });
    for (uint64_t n = 0; n < s_nGroups; ++n) {
        IQsDetectResult* p = nullptr;
        ASSERT_EQ(pSource->GetDetectResult(&p, nullptr), 0);
        auto* pFused = static_cast<CQsTessilDetectMulDevLaserResult*>(p);
        EXPECT_EQ(pFused->GetFrameIdx(), n);
        // Three sensors of 64 points, 64 mm apart: one profile of y 0 to 191 in steps of 1.
        SQsLaserResultAfterProcParam param;
        param.m_dXOffset = 2.0;
        pFused->ProcessResult(param);
        int nCount = 0;
        auto* p3D = static_cast<SQsDx3DPosition*>(pFused->Get3DResult(QS_RESULT_3D_POSITION, nCount));
        ASSERT_EQ(nCount, 192);
        for (int i = 0; i < nCount; i += 37) {
            EXPECT_EQ(p3D[i].point.y, double(i));
            EXPECT_EQ(p3D[i].point.x, 2.0);
        }
        p->Release();
        if (n % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sensors.join();
    EXPECT_EQ(static_cast<CQsMultiEyeSourceData*>(pSource)->GetDroppedFrameCount(), 0u);
    EXPECT_EQ(pSource->EndDetect(), 0);
    EXPECT_FALSE(static_cast<CQsMultiEyeSourceData*>(pSource)->IsPipelineRunning());
    pSource->Release();
    for (CSetDevice* p : vecDevices)
        p->Release();
    pFactory->Release();
}

} // namespace
