// Stream start and stop, the receive path and the process loop against the simulated sensor.
#include "tests/device/DeviceSimFixture.h"

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"
#include "services/QsDeviceAppDataStore.h"

namespace {

// Both ends are included, so Seq(0, 99) gives 100 values.
std::vector<uint64_t> Seq(uint64_t nFirst, uint64_t nLast)
{
    std::vector<uint64_t> vec;
    for (uint64_t i = nFirst; i <= nLast; ++i) vec.push_back(i);
    return vec;
}

// Nothing here checks the size, so the caller must make sure that nAt + 4 bytes lie inside vec.
// The copy works at offsets that are not a multiple of four and writes the host's byte order.
void PutU32(std::vector<unsigned char>& vec, size_t nAt, uint32_t nValue)
{
    std::memcpy(vec.data() + nAt, &nValue, 4);
}

class CQsDeviceStreamTest : public CQsDeviceSimFixture
{
protected:
    /** Hands a pushed frame to the device as the command channel does. */
    int Deliver(uint32_t nCommand, const std::vector<unsigned char>& vecPayload)
    {
        // The payload goes to the device twice: as a copy inside a memory block and as a plain
        // pointer into vecPayload. The call runs on the test's own thread, so its return code can
        // be checked directly, without the link in between.
        IQsMemBlock* pBlock = nullptr;
        EXPECT_TRUE(QsCreateCustomMemBlock(static_cast<unsigned int>(vecPayload.size()), &pBlock));
        IQsMemBlock::SQsLockMemory mem;
        if (pBlock->LockMemory(mem)) {
            // An empty vector may give a null data pointer, which memcpy must not get even for
            // zero bytes.
            if (!vecPayload.empty()) std::memcpy(mem.pData, vecPayload.data(), vecPayload.size());
            pBlock->UnLockMemory();
        }
        SQsEthernetProtocolData data;
        data.nOperaType = QS_ETH_OPERA_PUSH;
        data.nCommand = nCommand;
        data.pPayload = vecPayload.data();
        data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
        const int nRet = m_pDevice->OnTransData(data, pBlock);
        // The test gives up its own reference whether the push was taken or refused.
        pBlock->Release();
        return nRet;
    }

    // Builds the payload of a command 17 push: the type in the first four bytes, the content right
    // behind it. Typed(2, {1, 0, 0, 0}) is eight bytes long.
    static std::vector<unsigned char> Typed(uint32_t nType, std::vector<unsigned char> vecRest = {})
    {
        std::vector<unsigned char> vec(4);
        std::memcpy(vec.data(), &nType, 4);
        vec.insert(vec.end(), vecRest.begin(), vecRest.end());
        return vec;
    }
};

TEST_F(CQsDeviceStreamTest, HundredFramesReachTheCallbackInOrderOnTheProcessWorker)
{
    StartSensor();
    OpenAndStart();
    EXPECT_EQ(m_profile.GetStartCount(), 1);
    // A start while streaming sends nothing and keeps the stream.
    EXPECT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    // Still one start on the sensor's side after two calls, so the second call was answered by the
    // device alone.
    EXPECT_EQ(m_profile.GetStartCount(), 1);
    EXPECT_EQ(m_sim.GetRequests(5).front().vecPayload.size(), 0u);

    PushFrames(0, 99);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 100; }));
    EXPECT_EQ(m_callback.Frames(), Seq(0, 99));
    EXPECT_EQ(m_callback.OffWorkerCount(), 0);
    // Raw stamps of 1000 ticks of 5 ns per frame become microseconds.
    const std::vector<uint64_t> vecTimes = m_callback.Times();
    // Frame i is stamped 1000 x i ticks, and 1000 ticks of 5 ns are 5 us, so frame 99 must read
    // 495.
    for (size_t i = 0; i < vecTimes.size(); ++i) EXPECT_EQ(vecTimes[i], 5u * i) << i;

    EXPECT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    EXPECT_FALSE(m_pDevice->IsAutoDetecting());
    EXPECT_EQ(m_profile.GetStopCount(), 1);
    // Frames after the stop are refused.
    PushFrames(100, 101);
    // That nothing arrives cannot be polled for. The pause gives a wrongly accepted frame time to
    // show up before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_callback.Count(), 100u);
}

TEST_F(CQsDeviceStreamTest, FrameIndicesUnwrapAcrossSixteenBitWraps)
{
    SQsSimDeviceProfileParam param;
    param.nFrameIndexFormat = 1;
    StartSensor(param);
    OpenAndStart();
    // High halves carry a block id and are not part of the index.
    for (uint32_t nRaw : {0x3FFFEu, 0x7FFFFu, 0x50000u, 0x10001u}) m_profile.PushFrame(m_sim, nRaw, 0);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 4; }));
    // The low halves run 0xFFFE, 0xFFFF, 0, 1. The step from 0xFFFF down to 0 is taken as a wrap
    // and adds 0x10000, so the 64-bit index keeps rising while OriFrames still shows the 16-bit
    // value as sent.
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0xFFFE, 0xFFFF, 0x10000, 0x10001}));
    EXPECT_EQ(m_callback.OriFrames(), (std::vector<uint32_t>{0xFFFE, 0xFFFF, 0, 1}));
}

TEST_F(CQsDeviceStreamTest, MalformedFramesAreDroppedAndTheStreamGoesOn)
{
    StartSensor();
    OpenAndStart();
    const std::vector<unsigned char> vecGood = CQsSimDeviceProfile::BuildLaserFrame(0, 0);
    struct SQsBad
    {
        const char* pszName;
        std::function<void(std::vector<unsigned char>&)> fnBreak;
    };
    // Each entry damages one aspect of an otherwise good frame, so a frame that slips through
    // points to the one check that let it pass. The cases cover cut payloads, offsets and counts
    // that reach past the end, an image size beyond the limit and a wrong record kind.
    const SQsBad arrBad[] = {
        {"cut inside the sub-header", [](std::vector<unsigned char>& v) { v.resize(140); }},
        {"cut inside the offset words", [](std::vector<unsigned char>& v) { v.resize(10); }},
        {"laser offset past the end", [](std::vector<unsigned char>& v) { PutU32(v, 8, 0x7FFFFFF0u); }},
        {"more points than bytes", [](std::vector<unsigned char>& v) {
             // The point count is a 16-bit value 28 bytes into the record that starts at 132.
             // 60000 points need far more bytes than this frame holds, so the count has to be
             // compared with the payload length before any point is read.
             uint16_t n = 60000;
             std::memcpy(v.data() + 132 + 28, &n, 2);
         }},
        {"left image past the end", [](std::vector<unsigned char>& v) {
             PutU32(v, 0, 8);
             PutU32(v, 132 + 40 + 4, 1);                // kind
             uint16_t arrSize[2] = {500, 500};         // height, width
             std::memcpy(v.data() + 132 + 40 + 8, arrSize, 4);
         }},
        {"image larger than the sensor", [](std::vector<unsigned char>& v) {
             PutU32(v, 0, 8);
             PutU32(v, 132 + 40 + 4, 1);
             uint16_t arrSize[2] = {2000, 1};
             std::memcpy(v.data() + 132 + 40 + 8, arrSize, 4);
         }},
        {"record kind not 4", [](std::vector<unsigned char>& v) { PutU32(v, 132 + 4, 5); }},
    };
    for (const SQsBad& bad : arrBad) {
        // Every case starts from a fresh copy, otherwise the damage of one case would still be
        // there in the next.
        std::vector<unsigned char> vec = vecGood;
        bad.fnBreak(vec);
        m_sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
    }
    // The good frame is the end marker. It is pushed last on the same link, so when it reaches the
    // callback the damaged frames in front of it have been dealt with, and a count of one with
    // index 7 shows that none of them was delivered.
    m_profile.PushFrame(m_sim, 7, 0);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(m_callback.Count(), 1u);
    EXPECT_EQ(m_callback.OriFrames().front(), 7u);
}

TEST_F(CQsDeviceStreamTest, StopWaitsForTheBlockInHand)
{
    StartSensor();
    std::atomic<bool> bEntered{false};
    std::atomic<bool> bLeft{false};
    m_callback.m_fnHook = [&](IQsDataBlock*) {
        // The exchange returns the old value, so the first block alone takes the 100 ms and later
        // blocks pass straight through.
        if (bEntered.exchange(true)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        bLeft = true;
    };
    OpenAndStart();
    PushFrames(0, 20);
    ASSERT_TRUE(QsWaitFor([&] { return bEntered.load(); }));
    // The worker is still asleep inside the hook when this is called. A stop that did not wait
    // would return with bLeft still false.
    EXPECT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    EXPECT_TRUE(bLeft.load());
    const size_t nDelivered = m_callback.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The blocks queued behind the first one must not come out after the stop has returned, so the
    // count has to stand still.
    EXPECT_EQ(m_callback.Count(), nDelivered);
}

TEST_F(CQsDeviceStreamTest, StopFromInsideTheCallbackIsRefusedNotDeadlocked)
{
    StartSensor();
    // 1 stands for "not tried yet". It differs from success (0) and from the refusal code, so the
    // hook makes its attempt once and leaves the later blocks alone.
    std::atomic<int> nStopResult{1};
    m_callback.m_fnHook = [&](IQsDataBlock*) {
        if (nStopResult.load() == 1) {
            // The stop waits for the block in hand, and here that block is the one whose callback
            // makes the call. Waiting would never end, so the device has to notice the worker
            // thread and return an error.
            nStopResult = m_pDevice->EndGetAutoDetect();
            m_pDevice->Uninstall(); // refused on the worker: it would join itself
        }
    };
    OpenAndStart();
    PushFrames(0, 2);
    // Three blocks show that the stream went on after both refused calls. The stop from the test
    // thread further down then succeeds.
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 3; }));
    EXPECT_EQ(nStopResult.load(), -79971);
    EXPECT_TRUE(m_pDevice->IsAutoDetecting());
    EXPECT_EQ(m_pDevice->EndGetAutoDetect(), 0);
}

TEST_F(CQsDeviceStreamTest, FullPushQueueDropsWithLoseLaserBlock)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    // No data callback: the worker takes nothing, the queue fills.
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, nullptr, nullptr), 0);
    CQsLogCapture log;
    m_sim.EnableRequestLog(false);
    // The range includes its last index, so limit + 5 frames are sent. The queue keeps as many as
    // its limit and the other five are counted as dropped.
    PushFrames(0, CQsXilinxTessilDevice::s_nPushQueueLimit + 4);
    ASSERT_TRUE(QsWaitFor([&] { return m_pDevice->GetPushDropCount() >= 5; }));
    EXPECT_EQ(m_pDevice->GetPushDropCount(), 5u);
    EXPECT_TRUE(log.Contains("Lose Laser Block", QS_LOG_INFO));
}

TEST_F(CQsDeviceStreamTest, SingleShotAndItsRefusalWhileStreaming)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    IQsTessilResultBlock* pBlock = nullptr;
    ASSERT_EQ(m_pDevice->Detect(&pBlock), 0);
    ASSERT_NE(pBlock, nullptr);
    int nCount = 0;
    EXPECT_NE(pBlock->Get3DResult(static_cast<EQsResultDataType>(0), nCount), nullptr);
    EXPECT_EQ(nCount, 4);
    // The caller owns the block that Detect hands out and has to release it.
    QsSafeRelease(&pBlock);
    EXPECT_EQ(m_sim.GetRequests(9).size(), 1u);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    CQsLogCapture log;
    // Streaming and single shots exclude each other. The refusal carries the same code, -79971, as
    // a stop called from inside the callback.
    EXPECT_EQ(m_pDevice->Detect(&pBlock), -79971);
    EXPECT_TRUE(log.Contains("Detect Capturing", QS_LOG_ERROR));
}

TEST_F(CQsDeviceStreamTest, TypedPushesReportTheirStatuses)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    m_pDevice->SetNotify(m_pNotify);
    // Logistics results only while streaming: refused, and the last type stays.
    EXPECT_EQ(Deliver(17, Typed(2, {1, 0, 0, 0})), -1);
    EXPECT_EQ(m_pDevice->GetLastPushType(), 0u);
    EXPECT_EQ(Deliver(15, CQsSimDeviceProfile::BuildLaserFrame(0, 0)), -1);
    // A push too short for its type word is ignored.
    EXPECT_EQ(Deliver(17, {1, 2}), 0);
    CQsLogCapture log;
    for (uint32_t nType : {10003u, 10004u, 10008u, 10011u}) {
        // The four content bytes read as the little-endian word 0x1234, the number expected in the
        // error log below.
        EXPECT_EQ(Deliver(17, Typed(nType, {0x34, 0x12, 0, 0})), 0);
        EXPECT_EQ(m_pDevice->GetLastPushType(), nType);
    }
    EXPECT_EQ(m_pNotify->Statuses(), (std::vector<int>{21, 22, 24, 25}));
    EXPECT_TRUE(log.Contains("Check Error Info 0x1234", QS_LOG_ERROR));
    EXPECT_TRUE(log.Contains("New Client Connected", QS_LOG_INFO));
    // For type 100 the receiver gets the content without the type word: 9, 8, 7. Type 10006
    // differs, it passes the type word on as well.
    EXPECT_EQ(Deliver(17, Typed(100, {9, 8, 7})), 0);
    EXPECT_EQ(m_pNotify->LastData(), (std::vector<unsigned char>{9, 8, 7}));
    // Over the wire too.
    m_sim.PushTyped(10004, nullptr, 0);
    // One status 22 came from the direct delivery above and the second comes over the link. That
    // one arrives on another thread, so it is polled for.
    ASSERT_TRUE(QsWaitFor([&] { return m_pNotify->CountStatus(22) == 2; }));
}

TEST_F(CQsDeviceStreamTest, FileFromTheSensorArrivesWholeOrNotAtAll)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    m_pDevice->SetNotify(m_pNotify);
    // Builds one step of a file transfer: type 101, the phase, the phase's words, then raw bytes.
    // Phase 1 announces the total size, phase 2 brings an offset, a length and the data, and phase
    // 3 ends the transfer. The phase 2 step {0, 6} is 16 bytes of header and 6 bytes of file.
    auto fnPhase = [](uint32_t nPhase, std::vector<uint32_t> vecWords, std::vector<unsigned char> vecData) {
        std::vector<unsigned char> vec(4 + 4 + 4 * vecWords.size());
        const uint32_t nType = 101;
        std::memcpy(vec.data(), &nType, 4);
        std::memcpy(vec.data() + 4, &nPhase, 4);
        if (!vecWords.empty()) std::memcpy(vec.data() + 8, vecWords.data(), 4 * vecWords.size());
        vec.insert(vec.end(), vecData.begin(), vecData.end());
        return vec;
    };
    const std::vector<unsigned char> vecFile = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Deliver(17, fnPhase(1, {10}, {}));
    Deliver(17, fnPhase(2, {0, 6}, {0, 1, 2, 3, 4, 5}));
    Deliver(17, fnPhase(2, {6, 4}, {6, 7, 8, 9}));
    Deliver(17, fnPhase(3, {}, {}));
    // The pieces of 6 and 4 bytes fill the announced 10, so the file is reported once, at the end,
    // and not piece by piece.
    EXPECT_EQ(m_pNotify->DataKinds(), (std::vector<int>{3}));
    EXPECT_EQ(m_pNotify->LastData(), vecFile);

    CQsLogCapture log;
    Deliver(17, fnPhase(1, {10}, {}));
    Deliver(17, fnPhase(2, {0, 6}, {0, 1, 2, 3, 4, 5}));
    // Six bytes are in, so the next piece has to start at 6. This one starts at 4 and is refused
    // although its bytes would fit the file.
    Deliver(17, fnPhase(2, {4, 6}, {4, 5, 6, 7, 8, 9})); // out of sequence
    // The offset is right this time, but the length says 9 and 4 bytes follow. Both refused pieces
    // leave the file at 6 of 10 bytes, so the end step fails too.
    Deliver(17, fnPhase(2, {6, 9}, {6, 7, 8, 9}));       // longer than its data
    Deliver(17, fnPhase(3, {}, {}));
    EXPECT_EQ(log.Count("Trans Data Failed!"), 2);
    EXPECT_TRUE(log.Contains("Trans Data End Failed!"));
    // Still the one entry from the first transfer: an incomplete file is not handed on.
    EXPECT_EQ(m_pNotify->DataKinds().size(), 1u);
}

} // namespace

namespace {

class CQsDeviceStartTest : public CQsDeviceSimFixture
{
};

TEST_F(CQsDeviceStartTest, FailedStartsLeaveTheDeviceIdle)
{
    struct SQsCase
    {
        const char* pszName;
        std::function<void(CQsSimSensor&)> fnBreak;
        int nExpected;
    };
    // Each case breaks another step of the start: reading the stream state, the start command
    // itself and the switch of the work mode. The codes 77 and 78 are set by the test and must
    // come back unchanged, which shows which step ended the start.
    const SQsCase arrCases[] = {
        {"stream state unreadable", [](CQsSimSensor& s) { s.Registers().Remove(0x200018); }, CQsSimSensor::s_nErrNoRegister},
        {"start refused",
         [](CQsSimSensor& s) {
             SQsSimFault fault;
             fault.eKind = QS_SIM_FAULT_ERROR_CODE;
             fault.nCommand = 5;
             fault.nParam = 77;
             s.AddFault(fault);
         },
         77},
        {"work mode cannot be switched",
         [](CQsSimSensor& s) {
             SQsSimFault fault;
             fault.eKind = QS_SIM_FAULT_ERROR_CODE;
             fault.nCommand = 2;
             fault.nParam = 78;
             // Limits the fault to command 2 requests whose first word is 0x10002C, so other
             // requests with the same command still succeed.
             fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 0x10002C; };
             s.AddFault(fault);
         },
         78},
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // The framework has already run SetUp once, so each round tears down first. The calls stay
        // paired: the framework's own TearDown ends the last round, and every case gets a new
        // sensor and device.
        TearDown();
        SetUp();
        StartSensor();
        ASSERT_EQ(OpenDevice(), 0);
        // The damage is done after the open, so the open succeeds and the error can come from the
        // start alone.
        c.fnBreak(m_sim);
        IQsSignal* pSignal = nullptr;
        EXPECT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &pSignal), c.nExpected);
        EXPECT_EQ(pSignal, nullptr);
        EXPECT_FALSE(m_pDevice->IsAutoDetecting());
        m_sim.ClearFaults();
    }
}

TEST_F(CQsDeviceStartTest, SensorAlreadyStreamingInTheSameModeIsNotStopped)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    m_sim.Registers().WriteU32(0x200018, 1);
    // Drops the requests made by the open, so the counts below belong to the start.
    m_sim.ClearRequests();
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    EXPECT_EQ(m_sim.GetRequests(6).size(), 0u);
    for (const SQsSimRequest& r : m_sim.GetRequests(2)) EXPECT_NE(r.Word(0), 0x10002Cu);
    EXPECT_EQ(m_sim.GetRequests(5).size(), 1u);
    // In another mode it is stopped first and switched.
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    m_sim.Registers().WriteU32(0x200018, 1);
    m_sim.Registers().WriteU32(0x10002C, 2); // image mode
    // The stop just above sent its own command 6. Without clearing the log here, the single stop
    // expected below could not be put down to the new start.
    m_sim.ClearRequests();
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    EXPECT_EQ(m_sim.GetRequests(6).size(), 1u);
    bool bSwitched = false;
    for (const SQsSimRequest& r : m_sim.GetRequests(2)) bSwitched = bSwitched || r.Word(0) == 0x10002Cu;
    EXPECT_TRUE(bSwitched);
}

} // namespace

namespace {

TEST(CQsDeviceStatistics, FormatsTheStatisticsPushAndRefusesAShortOne)
{
    std::vector<unsigned char> vec(144, 0);
    // Every word holds its own offset, so each number in the expected text tells where in the push
    // it was read. The last word starts at 140 and ends at 144, which is why 143 bytes are
    // refused.
    for (uint32_t nOffset = 24; nOffset <= 140; nOffset += 4) {
        const uint32_t nValue = nOffset;
        std::memcpy(vec.data() + nOffset, &nValue, 4);
    }
    char szText[256];
    ASSERT_TRUE(CQsXilinxTessilDevice::FormatStatistics(vec.data(), 144, szText, sizeof(szText)));
    EXPECT_EQ(std::string(szText),
              "SS FPS 24 28 Rotate FPS 36 40 Triple DMA 44 LineDispath 48 LinePD 52 56 PkInfo 60 64 68 72 76 80 "
              "RgnMacro 84 88 Coe 92 96 Calib 100 104 RefPlane 108 LrtGen 112 CoeRdDma 116 120Rotate90FullCnt 124 "
              "136 Rotate90RsltFullCnt 132 136 Unit3DFull 140");
    EXPECT_FALSE(CQsXilinxTessilDevice::FormatStatistics(vec.data(), 143, szText, sizeof(szText)));
}

} // namespace

namespace {

class CQsDeviceCycleTest : public CQsDeviceSimFixture
{
};

TEST_F(CQsDeviceCycleTest, RepeatedStartAndStopWithFramesInFlight)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    std::atomic<bool> bPushing{true};
    std::atomic<uint32_t> nNext{0};
    // The pusher runs before, between and during the cycles, so frames reach the device in every
    // state. It uses locals of this test by reference and has to be joined before they go out of
    // scope.
    std::thread pusher([&] {
        while (bPushing.load()) {
            m_profile.PushFrame(m_sim, nNext++ % 50, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int nCycle = 0; nCycle < 20; ++nCycle) {
        ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
        // Read after the stop has returned: from here on the callback must stay silent although
        // the sensor keeps sending.
        const size_t nAfterStop = m_callback.Count();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(m_callback.Count(), nAfterStop) << "a block came after the stop returned";
    }
    // Close and uninstall while the sensor still pushes.
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    // Called without a stop first, so Uninstall has to end a running stream by itself while frames
    // keep coming in.
    m_pDevice->Uninstall();
    m_pDevice->Close();
    bPushing = false;
    pusher.join();
    EXPECT_EQ(m_callback.OffWorkerCount(), 0);
}

} // namespace

namespace {

class CQsDevicePushTableTest : public CQsDeviceStreamTest
{
};

TEST_F(CQsDevicePushTableTest, LogOnlyPushesWriteTheirTexts)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    m_pDevice->SetNotify(m_pNotify);
    auto fnDoubles = [](double a, double b) {
        std::vector<unsigned char> vec(16);
        std::memcpy(vec.data(), &a, 8);
        std::memcpy(vec.data() + 8, &b, 8);
        return vec;
    };
    struct SQsCase
    {
        uint32_t nType;
        std::vector<unsigned char> vecRest;
        const char* pszLog; ///< null: nothing is logged for it
    };
    const std::vector<SQsCase> vecCases = {
        {10007, fnDoubles(0.0125, 0.5), "Logistics Time 12.50 ms Output Time 500.00 ms"},
        {10007, {1, 2, 3}, nullptr}, // too short for its two doubles
        {10009, std::vector<unsigned char>(16, 0), "Start Stream Error Signal 0"},
        {10010, {}, "Reopen Sensor!"},
        {4242, {}, nullptr},
    };
    for (const SQsCase& c : vecCases) {
        // A new capture per case, so that an empty log proves this one push wrote nothing.
        CQsLogCapture log;
        EXPECT_EQ(Deliver(17, Typed(c.nType, c.vecRest)), 0);
        // The type is recorded even when the content is too short or the type, like 4242, has no
        // text.
        EXPECT_EQ(m_pDevice->GetLastPushType(), c.nType);
        if (c.pszLog != nullptr) {
            EXPECT_TRUE(log.Contains(c.pszLog, QS_LOG_INFO)) << c.nType;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.nType;
        }
    }
    EXPECT_TRUE(m_pNotify->Statuses().empty());
    // 10006 hands the whole block, type word included.
    EXPECT_EQ(Deliver(17, Typed(10006, {5})), 0);
    EXPECT_EQ(m_pNotify->LastData(), Typed(10006, {5}));
}

TEST_F(CQsDevicePushTableTest, ChipInformationGoesOutOnTheProcessWorker)
{
    StartSensor();
    OpenAndStart();
    const unsigned char arrChip[3] = {7, 7, 7};
    m_sim.PushTyped(10001, arrChip, sizeof(arrChip));
    // The push crosses the link and the process worker before it reaches the receiver, so the
    // result has to be polled for.
    ASSERT_TRUE(QsWaitFor([&] { return !m_pNotify->DataKinds().empty(); }));
    EXPECT_EQ(m_pNotify->DataKinds(), (std::vector<int>{1}));
    EXPECT_EQ(m_pNotify->LastData(), Typed(10001, {7, 7, 7}));
}

TEST_F(CQsDevicePushTableTest, DetectROIWiderThanTheSensorAllowsIsRefusedInLaserMode)
{
    SQsSimDeviceProfileParam param;
    param.nROIWidth = 600; // the maximum ROI width stays 512
    StartSensor(param);
    ASSERT_EQ(OpenDevice(), 0);
    EXPECT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), -79923);
    EXPECT_FALSE(m_pDevice->IsAutoDetecting());
    // The width is checked before the start command goes out: 600 is above 512, so the sensor
    // never sees command 5.
    EXPECT_EQ(m_sim.GetRequests(5).size(), 0u);
}

} // namespace

namespace {

class CQsDeviceSettingsTest : public CQsDeviceSimFixture
{
};

TEST_F(CQsDeviceSettingsTest, ResolutionAndCapabilityFollowTheSensor)
{
    StartSensor();
    m_sim.Registers().DefineU32(0x710008, 640);
    m_sim.Registers().DefineU32(0x71000C, 512);
    m_sim.Registers().DefineU32(0x700000, 2);
    m_sim.Registers().DefineU32(0x100034, 0x80);
    ASSERT_EQ(OpenDevice(), 0);
    SQsVideoResolution res;
    m_pDevice->GetResolution(res);
    EXPECT_EQ(res.nWidth, 640);
    EXPECT_EQ(res.nHeight, 512);
    m_pDevice->GetOriResolution(res);
    EXPECT_EQ(res.nWidth, 1280);
    EXPECT_EQ(res.nHeight, 1024);
    EXPECT_EQ(m_pDevice->GetDeviceCap(), 0x21u | 0x10u);
    EXPECT_EQ(m_pDevice->QueryCurCapFlag(), 0x80u);
}

TEST_F(CQsDeviceSettingsTest, ConvertSuitesAreNamedAndSetUpAtOpen)
{
    StartSensor();
    OpenAndStart();
    CQsLogCapture log;
    const uint32_t arrFrames[4] = {0, 1, 3, 4};
    const uint32_t arrStamps[4] = {0, 1000, 2000, 5000};
    // The index steps are 1, 2, 1, so the frame check reports once, with delta 2. The stamp steps
    // are 1000, 1000, 3000, so the time check reports once, naming the new step and the one before
    // it. The frames themselves are delivered unchanged, gap included.
    for (int i = 0; i < 4; ++i) m_profile.PushFrame(m_sim, arrFrames[i], arrStamps[i]);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 4; }));
    char szName[64];
    std::snprintf(szName, sizeof(szName), "JQX Frame Check %p Delta 2", static_cast<const void*>(m_pDevice));
    EXPECT_EQ(log.Count(szName, QS_LOG_INFO), 1);
    std::snprintf(szName, sizeof(szName), "JQX TimeStamp Check %p TimeStamp Delta 3000 1000",
                  static_cast<const void*>(m_pDevice));
    EXPECT_EQ(log.Count(szName, QS_LOG_WARNING), 1);
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 1, 3, 4}));
    EXPECT_EQ(m_callback.Times(), (std::vector<uint64_t>{0, 5, 10, 25}));
}

TEST_F(CQsDeviceSettingsTest, DeviceClockStartsTheTimeStamps)
{
    StartSensor();
    m_sim.Registers().DefineU32(0x120020, 1);
    m_sim.Registers().DefineU32(0x120024, 1);
    // Without the clock register the start has to fail with the sensor's own error code and not
    // begin with an unknown time.
    m_sim.Registers().Remove(0x120028);
    ASSERT_EQ(OpenDevice(), 0);
    {
        CQsLogCapture log;
        EXPECT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), CQsSimSensor::s_nErrNoRegister);
        EXPECT_TRUE(log.Contains("Get TimeStamp Failed", QS_LOG_ERROR));
        EXPECT_FALSE(m_pDevice->IsAutoDetecting());
    }
    const uint64_t nClock = 100000; // the register counts in 10 ns: 1000 after the division by 100
    m_sim.Registers().Define(0x120028, 8, &nClock);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    // The stamp 1100 lies 100 past the clock value of 1000. One unit is 0.01 us here, so 1100
    // units make 11 us.
    m_profile.PushFrame(m_sim, 0, 1100);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 1; }));
    EXPECT_EQ(m_callback.Times().front(), 11u); // (1000 + 100) x 0.01
}

} // namespace

namespace {

TEST_F(CQsDeviceSettingsTest, EncoderCanStandInForTheTimeStamp)
{
    StartSensor();
    const double dFactor = 0.5;
    m_sim.Registers().Define(0x100214, 8, &dFactor);
    ASSERT_EQ(OpenDevice(), 0);
    m_pDevice->EnableConvertEncodeNoToTimeStamp(1);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    for (uint32_t n = 0; n < 3; ++n) {
        // The raw stamp is the same in all three frames, so rising times can come from the encoder
        // alone: 10 x 1,000,000 x 0.5 = 5,000,000 for the first.
        const std::vector<unsigned char> vec = CQsSimDeviceProfile::BuildLaserFrame(n, 999999, 10 * (n + 1));
        m_sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
    }
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 3; }));
    // encoder x 1,000,000 x factor
    EXPECT_EQ(m_callback.Times(), (std::vector<uint64_t>{5000000, 10000000, 15000000}));
}

TEST_F(CQsDeviceSettingsTest, OperationsBeforeOpenAreRefused)
{
    StartSensor();
    EXPECT_EQ(m_pDevice->Reconnect(), -1);
    EXPECT_FALSE(m_pDevice->CheckOnline());
    EXPECT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), -79988);
    EXPECT_EQ(m_pDevice->EndGetAutoDetect(), -79922);
    IQsDataBlock* pBlock = nullptr;
    EXPECT_EQ(m_pDevice->Detect(0, &pBlock), -79988);
    // A pointer that is not null but points to no store. It is there to show that the refused call
    // sets it to null, and it must not be used.
    IQsDeviceAppDataStore* pStore = reinterpret_cast<IQsDeviceAppDataStore*>(&pBlock);
    EXPECT_EQ(m_pDevice->QueryAppDataStore(&pStore), -1);
    EXPECT_EQ(pStore, nullptr);
    // Every refusal above was decided inside the device; nothing went to the sensor.
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}

} // namespace

namespace {

class CQsDeviceGarbageTest : public CQsDeviceStreamTest
{
};

TEST_F(CQsDeviceGarbageTest, RandomPushesNeverBreakTheReceivePathOrTheProcessLoop)
{
    SQsSimDeviceProfileParam param;
    param.bSwingScanMode1 = true; // the ordering path too
    StartSensor(param);
    OpenAndStart();
    uint32_t nSeed = 12345;
    // A fixed seed gives the same number sequence on each run, so a failure can be repeated. The
    // shift drops the low eight bits, which repeat after short periods in a generator of this
    // kind.
    auto fnRand = [&nSeed]() {
        nSeed = nSeed * 1103515245u + 12345u;
        return nSeed >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        std::vector<unsigned char> vec(fnRand() % 600);
        for (unsigned char& b : vec) b = static_cast<unsigned char>(fnRand());
        // 172 is 132 + 40, the room needed for the fields patched below. About half of the long
        // enough payloads are patched, so that some get past the first header checks and reach the
        // code behind them.
        if (vec.size() >= 172 && (fnRand() % 2) == 0) {
            // Mostly well-formed headers with hostile offsets and counts.
            PutU32(vec, 132 + 4, 4);
            PutU32(vec, 132, fnRand() % 64);
            PutU32(vec, fnRand() % 4 * 4, fnRand() % 1024);
        }
        const uint32_t nCommand = (fnRand() % 3) == 0 ? 17u : 15u;
        if (nCommand == 17 && vec.size() >= 4) {
            const uint32_t arrTypes[] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 100, 101, 10001, 10002, 10003, 10005, 10006, 10007};
            // A random type word would hardly ever match a known type. Picking from the list takes
            // the random content into the handlers.
            PutU32(vec, 0, arrTypes[fnRand() % (sizeof(arrTypes) / sizeof(arrTypes[0]))]);
        }
        // The return code is left alone, since both taking and refusing such a push are fine here.
        // What counts is that the process survives and the stream works afterwards.
        Deliver(nCommand, vec);
    }
    // The stream still works afterwards (a new scan starts the ordering at 0).
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    // Some random frames may have passed as valid, so the three new ones are counted on top of
    // this number.
    const size_t nBefore = m_callback.Count();
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    PushFrames(0, 2);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= nBefore + 3; }))
        << "got " << m_callback.Count() - nBefore << " cachedrop " << m_pDevice->GetFrameCacheDropCount() << " pushdrop "
        << m_pDevice->GetPushDropCount() << " over " << m_pDevice->GetOverCapacityDropCount() << " lost0 "
        << m_pDevice->IsLostFrame(0) << m_pDevice->IsLostFrame(1) << m_pDevice->IsLostFrame(2) << " refetch "
        << m_profile.GetRefetches().size() << " last " << [&] {
               std::string str;
               auto v = m_callback.OriFrames();
               for (size_t i = nBefore; i < v.size(); ++i) str += std::to_string(v[i]) + ",";
               return str;
           }();
}

} // namespace
