/*
 * Runs a capture on a fake laser device and checks what reaches the callback, the statistics
 * listener, the log and the list of saved blocks. PushFrame hands a block to the device, and the
 * tests read the outcome directly afterwards; only the thread-mode test has to wait for a worker.
 * StartDetect and StopDetect enclose a run, and the expected frame index and lost count begin anew
 * with each run. Factory scopes and log captures must exist before the step they observe.
 */
#include <gtest/gtest.h>

#include "CaptureTestUtil.h"
#include "capture/QsTessilDataCapture.h"
#include "common/QsLogCapture.h"

namespace {

class TessilDataCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDevice = new CFakeLaserDevice;
        m_pCallBack = new CRecordingCaptureCallBack;
    }
    void TearDown() override
    {
        // Released before the callback and the device, which the capture may still use while it
        // shuts down.
        m_capture.Reset();
        QsSafeRelease(&m_pCallBack);
        QsSafeRelease(&m_pDevice);
    }
    // Not part of SetUp, so that a test can install a factory scope or change the device before
    // the capture exists.
    void MakeCapture() { ASSERT_TRUE(CQsTessilDataCapture::CreateInstance(m_pDevice, m_capture.Receive())); }
    CQsTessilDataCapture* Capture() { return static_cast<CQsTessilDataCapture*>(m_capture.Get()); }
    void PushFrame(uint64_t nFrame, uint64_t nTime, uint32_t nPoints = 1)
    {
        CFakeLaserBlock* pBlock = new CFakeLaserBlock(nFrame, nTime, nPoints);
        m_pDevice->Push(pBlock);
        // Drops the test's own reference right after the push; whoever keeps the block longer has
        // to hold its own.
        pBlock->Release();
    }

    CFakeLaserDevice* m_pDevice = nullptr;
    CRecordingCaptureCallBack* m_pCallBack = nullptr;
    CQsAutoRelease<IQsDataCapture> m_capture;
};

TEST_F(TessilDataCaptureTest, FrameGapsAreCountedAndReported)
{
    CTestFactoryScope factory;
    CQsLogCapture log;
    MakeCapture();
    IQsSignal* pSignal = nullptr;
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, &pSignal), 0);
    ASSERT_NE(pSignal, nullptr);
    // A wait of 0 only asks for the state: waiting during the run, cancelled after the stop.
    EXPECT_EQ(pSignal->WaitSignal(0), QS_SIGNAL_WAITING);
    PushFrame(5, 1000);
    PushFrame(6, 2000);
    // After frame 6 the next index due is 7, so frame 9 means 9 - 7 = 2 lost frames, and 10
    // becomes the next one due.
    PushFrame(9, 3000);
    // The first four entries are the reset reported by the start; the frames without a gap add
    // only their result.
    const std::vector<std::string> vecExpected = {"value 0",  "pair 0 0", "rate 0", "lost 0",  "result 5",
                                                  "result 6", "result 9", "lost 2", "errors 9"};
    EXPECT_EQ(factory.m_pNotify->Take(), vecExpected);
    EXPECT_EQ(log.Count("Current Index 9 (Ori TimeStamp 3000 FrameIndex 9) Need Index 7", QS_LOG_INFO), 1);
    EXPECT_EQ(log.Count("Current Index"), 1);
    EXPECT_EQ(Capture()->GetNextFrameIndex(), 10);
    EXPECT_EQ(Capture()->GetLostFrameCount(), 2u);
    EXPECT_EQ(m_pCallBack->m_vecFrames, (std::vector<int64_t>{5, 6, 9}));
    EXPECT_EQ(m_pCallBack->m_pLastSource, static_cast<IQsUnknown*>(m_pDevice));

    // A lower index is reported but adds nothing to the lost count.
    PushFrame(4, 4000);
    EXPECT_EQ(factory.m_pNotify->Take(), (std::vector<std::string>{"result 4", "lost 2", "errors 4"}));

    ASSERT_EQ(m_capture->StopDetect(), 0);
    EXPECT_EQ(pSignal->WaitSignal(0), QS_SIGNAL_CANCELLED);
    // The test holds its own reference to the signal, which is why it could still be queried after
    // the stop.
    QsSafeRelease(&pSignal);

    // The first frame of the next run is never a gap.
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    // Discards the reset reports of the start, so that the next list holds frame 100 alone.
    factory.m_pNotify->Take();
    PushFrame(100, 5000);
    EXPECT_EQ(factory.m_pNotify->Take(), (std::vector<std::string>{"result 100"}));
    EXPECT_EQ(Capture()->GetLostFrameCount(), 0u);
    ASSERT_EQ(m_capture->StopDetect(), 0);
}

TEST_F(TessilDataCaptureTest, FrameRateOverOneSecond)
{
    CTestFactoryScope factory;
    MakeCapture();
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    factory.m_pNotify->Take();
    // Stamps are microseconds. 900000 is less than one second after 0, so no rate is reported yet.
    PushFrame(0, 900000);  // 0.9 s after the last report stamp 0
    PushFrame(1, 1500000); // 1.5 s: two frames in 1.5 s
    const std::vector<std::string> vec = factory.m_pNotify->Take();
    ASSERT_EQ(vec.size(), 3u);
    // 2 / 1.5 is about 1.33 and is reported as the whole number 1.
    EXPECT_EQ(vec[2], "rate 1"); // 2 / 1.5
    ASSERT_EQ(m_capture->StopDetect(), 0);
}

TEST_F(TessilDataCaptureTest, EmptyFrameDumps)
{
    CTestFactoryScope factory(false);
    // Set before the capture is created and started, so that the check applies from the first
    // frame.
    factory.m_pFactory->m_profile.m_bCheckEmpty = true;
    CQsLogCapture log;
    // The list of saved blocks is static; emptying it removes what earlier tests left behind.
    CFakeLaserBlock::TakeSaved();
    MakeCapture();
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    PushFrame(1, 100, 10); // good
    // One empty frame among good ones leads to a group of three files, numbered 0 to 2. Afterwards
    // the group counter stands at 1, while the file index remains at 3.
    PushFrame(2, 200, 0);  // empty
    PushFrame(3, 300, 10); // good, kept
    PushFrame(4, 400, 10); // good, closes the group
    const std::vector<std::string> vecSaved = CFakeLaserBlock::TakeSaved();
    ASSERT_EQ(vecSaved.size(), 3u);
    const char* arrNames[] = {"/ErrData/ErrData_Group0_0.dat", "/ErrData/ErrData_Group0_1.dat",
                              "/ErrData/ErrData_Group0_2.dat"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(vecSaved[i].find(arrNames[i]), std::string::npos) << vecSaved[i];
        // The name has to end the path; the directory in front of it is left open.
        EXPECT_EQ(vecSaved[i].size() - vecSaved[i].find(arrNames[i]), std::strlen(arrNames[i]));
    }
    EXPECT_EQ(log.Count("Laser 3DPointCount == 0: FrameIdx 2, TimeStamp 200", QS_LOG_ERROR), 1);
    EXPECT_EQ(log.Count("Laser 3DPointCount == 0: FrameIdx 4, TimeStamp 400", QS_LOG_ERROR), 1);
    EXPECT_EQ(Capture()->GetErrGroup(), 1u);
    EXPECT_EQ(Capture()->GetErrFileIndex(), 3u);
    EXPECT_EQ(QsFilesUtils::DoesDirExist("ErrData"), 0);
    ASSERT_EQ(m_capture->StopDetect(), 0);
}

TEST_F(TessilDataCaptureTest, StartWhileDetectingChangesNothing)
{
    CTestFactoryScope factory;
    MakeCapture();
    // With 1 as the earlier setting, the last check can tell a real restore from a plain
    // switch-off.
    m_pDevice->m_byTransPic = 1;
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    PushFrame(1, 10);
    // Frame 2 is missing, so the lost count is 1. The refused start below must not set it back to
    // 0.
    PushFrame(3, 20);
    const int nTransPicSets = m_pDevice->m_nTransPicSets;
    factory.m_pNotify->Take();
    // Created only now, so that it sees the messages of the second start and not those of the
    // first.
    CQsLogCapture log;
    CRecordingCaptureCallBack* pOther = new CRecordingCaptureCallBack;
    EXPECT_EQ(m_capture->StartDetect(0, pOther, nullptr), -79971);
    EXPECT_TRUE(log.Contains("Can Not Restart Capture", QS_LOG_INFO));
    EXPECT_EQ(m_pDevice->m_nTransPicSets, nTransPicSets);
    EXPECT_TRUE(factory.m_pNotify->Take().empty()); // no statistics reset reported
    // The run goes on with the first callback, which now has frames 1, 3 and 4; the refused one
    // gets nothing.
    PushFrame(4, 30);
    EXPECT_EQ(pOther->ResultCount(), 0u);
    EXPECT_EQ(m_pCallBack->ResultCount(), 3u);
    EXPECT_EQ(Capture()->GetLostFrameCount(), 1u);
    pOther->Release();
    ASSERT_EQ(m_capture->StopDetect(), 0);
    EXPECT_EQ(m_pDevice->m_byTransPic, 1); // put back
}

TEST_F(TessilDataCaptureTest, FailedBeginAndFailedEnd)
{
    MakeCapture();
    m_pDevice->m_nBeginStatus = -69993;
    EXPECT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), -69993);
    // A start that fails leaves the picture transfer as it was before.
    EXPECT_EQ(m_pDevice->m_byTransPic, 0);
    EXPECT_EQ(m_pCallBack->GetRefCount(), 1u); // the callback was dropped

    m_pDevice->m_nBeginStatus = 0;
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    m_pDevice->m_nEndStatus = -69993;
    EXPECT_EQ(m_capture->StopDetect(), -69993);
    PushFrame(1, 1); // the callback is kept for a retry
    EXPECT_EQ(m_pCallBack->ResultCount(), 1u);
    // The retry completes the stop, and only then does the capture let go of the callback.
    m_pDevice->m_nEndStatus = 0;
    EXPECT_EQ(m_capture->StopDetect(), 0);
    EXPECT_EQ(m_pCallBack->GetRefCount(), 1u);
}

TEST_F(TessilDataCaptureTest, CaptureModeHandsOverThreeSurfaces)
{
    MakeCapture();
    // This mode delivers images alone: one collection of three surfaces per block and no detection
    // result.
    ASSERT_EQ(m_capture->StartCapture(m_pCallBack), 0);
    EXPECT_EQ(m_pDevice->m_nLastMode, QS_DETECT_CODE_IMAGES);
    EXPECT_EQ(m_pDevice->m_byTransPic, 1);
    PushFrame(12, 34);
    ASSERT_EQ(m_pCallBack->m_vecSurfaceCounts.size(), 1u);
    EXPECT_EQ(m_pCallBack->m_vecSurfaceCounts[0], 3);
    // Frame index and time stamp are those of the pushed block.
    EXPECT_EQ(m_pCallBack->m_vecProps[0].nFrameIndex, 12);
    EXPECT_EQ(m_pCallBack->m_vecProps[0].nTimeStamp, 34);
    EXPECT_EQ(m_pCallBack->ResultCount(), 0u);
    ASSERT_EQ(m_capture->StopCapture(), 0);
    EXPECT_EQ(m_pDevice->m_byTransPic, 0);
}

TEST_F(TessilDataCaptureTest, RequestsAndArguments)
{
    MakeCapture();
    EXPECT_EQ(m_capture->StartDetect(0, nullptr, nullptr), -79993);
    EXPECT_EQ(m_capture->RequestData(0, nullptr), -79993);
    IQsDetectResult* pResult = nullptr;
    EXPECT_EQ(m_capture->RequestData(0, &pResult), -79967); // the device's own failure
    EXPECT_EQ(pResult, nullptr);
    m_pDevice->m_pNextBlock = new CFakeLaserBlock(42, 7);
    // A block is ready this time, so the refusal is due to the mode; the request with mode 0 then
    // receives that block.
    EXPECT_EQ(m_capture->RequestData(13, &pResult), -80000);
    ASSERT_EQ(m_capture->RequestData(0, &pResult), 0);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(pResult->GetFrameIndex(), 42);
    QsSafeRelease(&pResult);
    IQsSurfaceCollection* pSurfaces = nullptr;
    EXPECT_EQ(m_capture->RequestSurface(&pSurfaces), -79959); // the device gave no images
    EXPECT_EQ(pSurfaces, nullptr);
    IQsDataCapture* pNone = nullptr;
    EXPECT_FALSE(CQsTessilDataCapture::CreateInstance(nullptr, &pNone));
}

} // namespace

namespace {

TEST_F(TessilDataCaptureTest, ThreadModePullsBlocksOnItsOwnWorker)
{
    // Chosen before the capture is created. Blocks are now fetched by the capture's worker and not
    // pushed by the device.
    m_pDevice->m_bCallBackMode = false;
    MakeCapture();
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    for (uint64_t n = 1; n <= 3; ++n)
        m_pDevice->QueuePull(new CFakeLaserBlock(n, n));
    // Gives up after 2000 pauses of 1 ms, so a worker that delivers nothing fails the checks below
    // and does not hang the test.
    for (int i = 0; i < 2000 && m_pCallBack->ResultCount() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(m_capture->StopDetect(), 0);
    // The stop comes first, because the worker must no longer write to the vector while it is
    // compared.
    EXPECT_EQ(m_pCallBack->m_vecFrames, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(m_pDevice->m_nEnds, 1);
    // Stopped: nothing more is pulled.
    m_pDevice->QueuePull(new CFakeLaserBlock(4, 4));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_pCallBack->ResultCount(), 3u);
}

/** A tool callback that stops the capture from inside a delivery. */
class CStoppingCallBack : public CRecordingCaptureCallBack
{
public:
    // Records the result first and then tries to stop, so the attempt happens while the delivery
    // is still on the stack.
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        CRecordingCaptureCallBack::OnCaptureResultData(pSource, pResult);
        m_nStopStatus = m_pCapture->StopDetect();
    }
    // Borrowed and set before the start. The capture holds the callback during a run, so a counted
    // reference back would form a cycle.
    IQsDataCapture* m_pCapture = nullptr;
    int m_nStopStatus = 0;
};

TEST_F(TessilDataCaptureTest, StopFromInsideADeliveryIsRefusedNotDeadlocked)
{
    MakeCapture();
    CStoppingCallBack* pStopping = new CStoppingCallBack;
    pStopping->m_pCapture = m_capture.Get();
    ASSERT_EQ(m_capture->StartDetect(0, pStopping, nullptr), 0);
    PushFrame(1, 1);
    // Refused with the same status as a second start. Waiting here for the delivery to finish
    // would mean waiting for itself.
    EXPECT_EQ(pStopping->m_nStopStatus, -79971);
    // The refusal leaves the run intact, so a stop from outside the delivery still succeeds.
    EXPECT_EQ(m_capture->StopDetect(), 0);
    pStopping->Release();
}

} // namespace

namespace {

TEST_F(TessilDataCaptureTest, DestroyedWhileRunningEndsTheRunItStarted)
{
    // The counts of ended streams below hold for this setting at 0, so the test checks it and does
    // not assume it.
    ASSERT_EQ(QsGlobalSetting::GetSetting()->bStopStreamOnOpen, 0);
    MakeCapture();
    m_capture.Reset(); // never started: the device is not touched
    EXPECT_EQ(m_pDevice->m_nEnds, 0);
    MakeCapture();
    ASSERT_EQ(m_capture->StartDetect(0, m_pCallBack, nullptr), 0);
    m_capture.Reset();
    EXPECT_EQ(m_pDevice->m_nEnds, 1);
    // The device must forget the callback address, or its next block would call into a destroyed
    // object.
    EXPECT_EQ(m_pDevice->m_pCallBack.load(), nullptr);
    EXPECT_EQ(m_pCallBack->GetRefCount(), 1u);
    EXPECT_EQ(m_pDevice->GetRefCount(), 1u);
}

} // namespace
