/*
 * Drives a capture that polls a data source from its own worker thread, with a fake source at one
 * end and a recording callback at the other. A test queues results, the worker pulls them through
 * GetDetectResult and delivers them, and a result that carries surfaces also arrives as an image
 * pair. Both threads use the fake's queue and pull counter, so the queue is locked and the counter
 * is atomic. Tests wait for the result count with a time limit and read the recorded vectors only
 * after StopDetect has returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CaptureTestUtil.h"
#include "capture/QsSourceDataCapture.h"
#include "capture/QsTessilDetectLaserAlgoResult.h"

namespace {

/** A data source that hands out queued results and counts the calls. */
class CFakeSource : public IQsDataSource
{
public:
    int QuerySurface(IQsSurfaceCollection**, IQsEvent*) override { return Count(-80000); }
    int QueryDetectData(unsigned int, IQsDetectResult**, IQsEvent*) override { return Count(-79989); }
    int BeginCapture() override { return Count(0); }
    int GetCaptureSurface(IQsSurfaceCollection**, IQsEvent*) override { return Count(-80000); }
    int EndCapture() override
    {
        ++m_nEndCaptures;
        return Count(0);
    }
    int BeginDetect(unsigned int) override { return Count(m_nBeginStatus); }
    int GetDetectResult(IQsDetectResult** ppOut, IQsEvent*) override
    {
        // Counted before the queue is looked at, so pulls that find nothing show up too.
        ++m_nPulls;
        std::lock_guard<std::mutex> lock(m_mutex);
        // An empty queue is an ordinary answer during a run: the worker has to go on polling after
        // -1.
        if (m_vecResults.empty()) return -1;
        *ppOut = m_vecResults.front();
        // The queue's reference moves to the caller together with the pointer, so nothing is
        // released here.
        m_vecResults.erase(m_vecResults.begin());
        return 0;
    }
    int EndDetect() override
    {
        ++m_nEndDetects;
        return Count(0);
    }
    int SetLaserThres(unsigned int) override { return -80000; }
    int GetLaserThres() override { return -80000; }
    int GetResolution(SQsVideoResolution&) override { return -80000; }
    bool IsAutoDetecting() override { return false; }
    int GetRefrenceLine(SQsReferenceLaserLine&) override { return -80000; }
    int SetLaserStandard(int, const std::list<SQsDxROIRect>&, const std::list<SQsDxROIRect>&) override
    {
        return -80000;
    }
    int ClearLaserStandard() override { return -80000; }
    bool IsMasterDev(IQsDevice*) override { return false; }

    // Counts a call and passes the status through. GetDetectResult counts in m_nPulls instead, and
    // the stubs that return directly are not counted at all.
    int Count(int nRet)
    {
        ++m_nCalls;
        return nRet;
    }
    // Takes over the caller's reference. It may run while the worker is pulling.
    void Queue(IQsDetectResult* pResult)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecResults.push_back(pResult);
    }
    // Releases the results that no pull has collected.
    ~CFakeSource() override { QsSafeRelease(m_vecResults); }

    std::mutex m_mutex;
    std::vector<IQsDetectResult*> m_vecResults;
    std::atomic<int> m_nPulls{0};
    std::atomic<int> m_nCalls{0};
    // Plain integers suffice: the tests read the end counters after the stop or the destruction
    // has returned, and set m_nBeginStatus before the start.
    int m_nEndCaptures = 0;
    int m_nEndDetects = 0;
    int m_nBeginStatus = 0;
};

/** A result whose surfaces are chosen. */
IQsDetectResult* MakeAlgoResult(bool bSurfaces)
{
    CQsTessilDetectLaserAlgoResult* pResult = new CQsTessilDetectLaserAlgoResult;
    // Without surfaces the result stays as constructed, and SetResultData is not called.
    if (bSurfaces) {
        SQsSurfaceDesc desc;
        desc.nWidth = 4;
        desc.nHeight = 2;
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        QsCreateCustomSurface(desc, nullptr, &pLeft);
        QsCreateCustomSurface(desc, nullptr, &pRight);
        // Object and point live on this stack frame, so the result may not refer to them once the
        // function returns.
        qs3D_Object object{};
        qs3D_Point point{};
        object.pFirstPoint = &point;
        // The stamp 99 differs from the 0 expected with the image pair, which shows that the pair
        // does not take it over.
        pResult->SetResultData(&object, pLeft, pRight, 99, nullptr);
        // Only the local references go; the images live on through the result.
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
    }
    return pResult;
}

// Polls up to 2000 times with 1 ms pauses, so it gives up after two seconds or a little more. The
// condition runs on the test thread and may only read data that the worker shares safely.
template <class F> bool WaitFor(F fn)
{
    for (int i = 0; i < 2000; ++i) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class SourceDataCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSource = new CFakeSource;
        m_pCallBack = new CRecordingCaptureCallBack;
        ASSERT_TRUE(CQsSourceDataCapture::CreateInstance(m_pSource, m_capture.Receive()));
    }
    void TearDown() override
    {
        // The capture goes first, so that its worker is finished before the callback and the
        // source lose the fixture's references.
        m_capture.Reset();
        QsSafeRelease(&m_pCallBack);
        QsSafeRelease(&m_pSource);
    }
    CQsSourceDataCapture* Capture() { return static_cast<CQsSourceDataCapture*>(m_capture.Get()); }

    CFakeSource* m_pSource = nullptr;
    CRecordingCaptureCallBack* m_pCallBack = nullptr;
    CQsAutoRelease<IQsDataCapture> m_capture;
};

TEST_F(SourceDataCaptureTest, StopBeforeStartAndNullCallback)
{
    EXPECT_EQ(m_capture->StopDetect(), 0);
    EXPECT_EQ(m_pSource->m_nCalls.load(), 0);
    // The null callback is refused before a worker is created.
    EXPECT_EQ(m_capture->StartDetect(0, nullptr, nullptr), -79993);
    EXPECT_FALSE(Capture()->HasWorker());
    IQsDataCapture* pNone = reinterpret_cast<IQsDataCapture*>(0x1);
    EXPECT_FALSE(CQsSourceDataCapture::CreateInstance(nullptr, &pNone));
    EXPECT_EQ(pNone, nullptr);
    EXPECT_EQ(m_capture->RequestData(3, reinterpret_cast<IQsDetectResult**>(&pNone)), -80000);
}

TEST_F(SourceDataCaptureTest, DeliversResultsThenImagePairs)
{
    // A marker address that is only compared and not dereferenced.
    IQsSignal* pSignal = reinterpret_cast<IQsSignal*>(0x1234);
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, &pSignal), 0);
    EXPECT_EQ(pSignal, reinterpret_cast<IQsSignal*>(0x1234)); // a source has no stop signal
    IQsThread* pWorker = Capture()->GetWorker();
    m_pSource->Queue(MakeAlgoResult(true));
    m_pSource->Queue(MakeAlgoResult(false));
    ASSERT_TRUE(WaitFor([&] { return m_pCallBack->ResultCount() == 2; }));
    ASSERT_EQ(m_capture->StopDetect(), 0);
    EXPECT_EQ(m_pSource->m_nEndDetects, 1);
    // Only the result with surfaces came as a pair too, with frame index 0 and time stamp 0.
    ASSERT_EQ(m_pCallBack->m_vecSurfaceCounts.size(), 1u);
    EXPECT_EQ(m_pCallBack->m_vecSurfaceCounts[0], 2);
    EXPECT_EQ(m_pCallBack->m_vecProps[0].nFrameIndex, 0);
    EXPECT_EQ(m_pCallBack->m_vecProps[0].nTimeStamp, 0);
    EXPECT_EQ(m_pCallBack->m_pLastSource, static_cast<IQsUnknown*>(m_pSource));
    EXPECT_EQ(m_pCallBack->GetRefCount(), 1u); // released by the stop

    // A second run reuses the worker.
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    EXPECT_EQ(Capture()->GetWorker(), pWorker);
    m_pSource->Queue(MakeAlgoResult(false));
    ASSERT_TRUE(WaitFor([&] { return m_pCallBack->ResultCount() == 3; }));
    ASSERT_EQ(m_capture->StopDetect(), 0);
}

TEST_F(SourceDataCaptureTest, EmptySourceDoesNotSpinTheWorker)
{
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    // Waits for the first pull, so that the start-up time of the worker does not enter the
    // measurement.
    ASSERT_TRUE(WaitFor([&] { return m_pSource->m_nPulls.load() > 0; }));
    const int nBefore = m_pSource->m_nPulls.load();
    const auto tBegin = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int nPulls = m_pSource->m_nPulls.load() - nBefore;
    // Uses the measured time, since a sleep may last longer than asked: 200 ms allow 205 pulls,
    // 230 ms allow 235.
    const double dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tBegin).count();
    EXPECT_LE(nPulls, static_cast<int>(dMs) + 5) << "at most about one pull per millisecond";
    // The stop is still prompt.
    const auto tStop = std::chrono::steady_clock::now();
    ASSERT_EQ(m_capture->StopDetect(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - tStop, std::chrono::milliseconds(500));
}

TEST_F(SourceDataCaptureTest, FailedBeginLeavesTheWorkerIdle)
{
    m_pSource->m_nBeginStatus = -80000;
    EXPECT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), -80000);
    // Gives a worker that was started by mistake time to betray itself with a pull.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_pSource->m_nPulls.load(), 0);
}

TEST_F(SourceDataCaptureTest, DestructionDuringARunEndsTheCaptureModeOnly)
{
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    // Destruction calls EndCapture even though StartDetect began the run, and both reference
    // counts fall back to the fixture's own.
    m_capture.Reset();
    EXPECT_EQ(m_pSource->m_nEndCaptures, 1);
    EXPECT_EQ(m_pSource->m_nEndDetects, 0);
    EXPECT_EQ(m_pSource->GetRefCount(), 1u);
    EXPECT_EQ(m_pCallBack->GetRefCount(), 1u);
}

} // namespace
