// The logistics stream of a device object against the simulated belt: each
// parcel's closing frame waits for its code result and leaves with it; a
// result that never comes releases the frame without parcels (a later
// parcel's result, or a full hold queue) and no frame is lost or reordered;
// with segmentation the logistics laser and object-map blocks come out too.
#include "tests/device/DeviceSimFixture.h"

#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsLogisticsLaserDataBlock.h"
#include "link/frame/QsLogisticsObjInfoDataBlock.h"
#include "sim/QsSimLogistics.h"

namespace {

struct SQsSeenLine
{
    uint64_t nFrame = 0;
    int nStatus = 0;
    int nParcels = 0;
    float fLength = 0.0f;
};

class CQsDeviceLogisticsTest : public CQsDeviceSimFixture
{
protected:
    void Run(const SQsSimLogisticsParam& belt, size_t nExpectLines)
    {
        SQsSimDeviceProfileParam profile;
        profile.nFrameIndexFormat = 2;
        StartSensor(profile);
        m_logistics.Install(m_sim, belt);
        m_callback.m_fnHook = [this](IQsDataBlock* pBlock) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (auto* pLine = dynamic_cast<IQsTessilResultBlock*>(pBlock)) {
                SQsSeenLine seen;
                seen.nFrame = pLine->GetFrameIndex();
                IQsUnknown* pAdd = nullptr;
                if (pLine->QueryAdditionData(&pAdd)) {
                    auto* pData = dynamic_cast<IQsLogisticsAdditionData*>(pAdd);
                    seen.nStatus = pData != nullptr ? pData->GetWorkStatus() : -1;
                    if (pData != nullptr) {
                        SQsLogisticsObjInfo* pObj = pData->GetLogisticsResult(&seen.nParcels);
                        if (pObj != nullptr) seen.fLength = pObj->fLength;
                    }
                }
                QsSafeRelease(&pAdd);
                m_vecLines.push_back(seen);
            } else if (auto* pLaser = dynamic_cast<IQsLogisticsLaserDataBlock*>(pBlock)) {
                int nCount = 0;
                pLaser->Query3DPoint(nCount);
                m_vecLaserPoints.push_back(nCount);
                if (pLaser->IsLastLine()) m_vecLastParts.push_back(pLaser->GetPartIndex());
            } else if (auto* pMap = dynamic_cast<IQsLogisticsObjInfoDataBlock*>(pBlock)) {
                m_vecMapParts.push_back(pMap->GetPartIndex());
            }
        };
        OpenAndStart(22);
        ASSERT_TRUE(QsWaitFor([&] { return m_logistics.IsBeltDone(); }, 10000));
        QsWaitFor([&] { return Lines().size() >= nExpectLines; }, 5000);
    }

    std::vector<SQsSeenLine> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecLines;
    }

    CQsSimLogistics m_logistics;
    std::mutex m_mutex;
    std::vector<SQsSeenLine> m_vecLines;
    std::vector<int> m_vecLaserPoints;
    std::vector<uint32_t> m_vecLastParts;
    std::vector<uint32_t> m_vecMapParts;
};

SQsSimLogisticsParam Belt(uint32_t nParcels, uint32_t nParcelLines, uint32_t nGapLines)
{
    SQsSimLogisticsParam belt;
    belt.nLineRate = 0;
    belt.nParcels = nParcels;
    belt.nParcelLines = nParcelLines;
    belt.nGapLines = nGapLines;
    return belt;
}

/** Frames 0..n-1 each once, in order. */
void ExpectEveryFrameOnceInOrder(const std::vector<SQsSeenLine>& vec, size_t n)
{
    ASSERT_EQ(vec.size(), n);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(vec[i].nFrame, i) << "position " << i;
}

TEST_F(CQsDeviceLogisticsTest, ClosingFramesLeaveWithTheirParcelAndStatusOneFollowsEachClose)
{
    Run(Belt(3, 5, 3), 24);
    const std::vector<SQsSeenLine> vec = Lines();
    ExpectEveryFrameOnceInOrder(vec, 24);
    const int arrStatus[24] = {1, 2, 2, 2, 3, 1, 2, 2, 2, 2, 2, 2, 3, 1, 2, 2, 2, 2, 2, 2, 3, 1, 2, 2};
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(vec[i].nStatus, arrStatus[i]) << "frame " << i;
        EXPECT_EQ(vec[i].nParcels, arrStatus[i] == 3 ? 1 : 0) << "frame " << i;
    }
    EXPECT_EQ(vec[12].fLength, 200.0f);
}

TEST_F(CQsDeviceLogisticsTest, AMissingResultLeavesAtTheNextParcelsResultWithoutParcels)
{
    SQsSimLogisticsParam belt = Belt(3, 5, 3);
    belt.nSkipResultOf = 2;
    Run(belt, 24);
    const std::vector<SQsSeenLine> vec = Lines();
    ExpectEveryFrameOnceInOrder(vec, 24);
    EXPECT_EQ(vec[4].nParcels, 1);
    EXPECT_EQ(vec[12].nStatus, 3);
    EXPECT_EQ(vec[12].nParcels, 0) << "parcel 2 closed without its result";
    EXPECT_EQ(vec[20].nParcels, 1) << "parcel 3 still gets its own";
}

TEST_F(CQsDeviceLogisticsTest, AResultThatNeverComesDoesNotHoldLinesForEver)
{
    // One parcel whose result never comes, then 1,200 lines: the hold queue fills at 1,000.
    SQsSimLogisticsParam belt = Belt(1, 5, 1200);
    belt.nSkipResultOf = 1;
    // At a sensor's rate, not as fast as the link takes: the 1,000 held lines leave at once when the hold
    // queue fills, and a consumer slowed by a loaded machine must not turn the lines behind them into drops.
    belt.nLineRate = 5000;
    Run(belt, 1205);
    const std::vector<SQsSeenLine> vec = Lines();
    ExpectEveryFrameOnceInOrder(vec, 1205);
    EXPECT_EQ(vec[4].nStatus, 3);
    EXPECT_EQ(vec[4].nParcels, 0);
    EXPECT_EQ(vec[5].nStatus, 1);
}

TEST_F(CQsDeviceLogisticsTest, CodeResultsWaitingForTheirFramesKeepNoReceiveSlabAlive)
{
    // Lines of 2,000 points are above the profile capacity of a 1,024-row sensor (1.5 points a row):
    // every frame is dropped, so each of the 600 code results waits for a frame that never comes.
    // The 6,000 lines of 32 kB pass through about 16 receive slabs of 12 MiB (16 MiB blocks of the
    // pool), each holding results: a result kept as a view of its slab would keep all of them alive.
    SQsSimLogisticsParam belt = Belt(600, 10, 0);
    belt.nPoints = 2000;
    // At a sensor's rate, so that the frames queued behind a slow consumer do not fill slabs of their own.
    belt.nLineRate = 10000;
    Run(belt, 0);
    ASSERT_TRUE(QsWaitFor([&] { return m_logistics.GetParcelsClosed() == 600; }));
    EXPECT_TRUE(Lines().empty());
    // Slabs that are let go come back to the pool and are taken again.
    const uint64_t nLimit = 128ull << 20;
    EXPECT_TRUE(QsWaitFor([&] { return m_pBlockPool->GetMemorySize() < nLimit; }, 3000))
        << m_pBlockPool->GetMemorySize() << " bytes in the pool";
}

TEST_F(CQsDeviceLogisticsTest, SegmentationAddsLogisticsLinesAndObjectMaps)
{
    SQsSimLogisticsParam belt = Belt(2, 4, 2);
    belt.bSegmentation = true;
    belt.nPoints = 8;
    Run(belt, 12);
    ExpectEveryFrameOnceInOrder(Lines(), 12);
    ASSERT_TRUE(QsWaitFor([&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecLaserPoints.size() == 12 && m_vecMapParts.size() == 2;
    }));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int n : m_vecLaserPoints) EXPECT_EQ(n, 8);
    EXPECT_EQ(m_vecLastParts, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_vecMapParts, (std::vector<uint32_t>{1, 2}));
}

} // namespace
