/*
 * Drives a capture engine through its public calls with fake devices and sources, and checks
 * status codes, the number of captures it keeps, the list of waiting signals and the references
 * left behind. The fixture gives each test a new engine and a new recording callback, so no cached
 * capture carries over. A typical test makes a fake with one reference of its own, runs requests
 * or starts and stops on it, drops the capture or the engine, and then expects the count to be
 * back at 1.
 */
#include <gtest/gtest.h>

#include "CaptureTestUtil.h"
#include "capture/QsDataCaptureEngine.h"
#include "capture/QsSourceDataCapture.h"

namespace {

/** A device of a chosen type that is nothing else. */
class CPlainDevice : public IQsDevice
{
public:
    explicit CPlainDevice(int nType) : m_nType(nType) {}
    int GetDeviceType() override { return m_nType; }
    int m_nType;
};

/** A source that answers every request with a fixed status. */
class CStubSource : public IQsDataSource
{
public:
    int QuerySurface(IQsSurfaceCollection**, IQsEvent*) override { return -80000; }
    // Answers with a different status from the -80000 of the other queries, so a test can tell
    // that RequestData handed on the status of this very call.
    int QueryDetectData(unsigned int, IQsDetectResult**, IQsEvent*) override { return -79989; }
    int BeginCapture() override { return 0; }
    int GetCaptureSurface(IQsSurfaceCollection**, IQsEvent*) override { return -80000; }
    int EndCapture() override { return 0; }
    int BeginDetect(unsigned int) override { return 0; }
    // Waits on the caller's event before failing, which keeps a loop polling this source from
    // spinning; with a null event it returns -1 at once.
    int GetDetectResult(IQsDetectResult**, IQsEvent* pWait) override
    {
        if (pWait != nullptr) pWait->WaitEvent(1);
        return -1;
    }
    int EndDetect() override { return 0; }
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
};

class CaptureEngineTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, so m_pCallBack
    // can be null there.
    void SetUp() override
    {
        IQsDataCaptureEngine* pEngine = nullptr;
        ASSERT_TRUE(QsCreateCaptureEngine(&pEngine));
        m_engine.Reset(pEngine);
        m_pCallBack = new CRecordingCaptureCallBack;
    }
    void TearDown() override
    {
        // The engine goes before the callback, because its captures were given the callback
        // pointer by the start calls.
        m_engine.Reset();
        QsSafeRelease(&m_pCallBack);
    }
    // Gives access to the counters GetCaptureCount and GetWaitSignalCount of the concrete class.
    // The cast is unchecked, so it relies on QsCreateCaptureEngine making exactly this class, and
    // it must not be used after m_engine.Reset().
    CQsDataCaptureEngine* Engine() { return static_cast<CQsDataCaptureEngine*>(m_engine.Get()); }

    CQsAutoRelease<IQsDataCaptureEngine> m_engine;
    CRecordingCaptureCallBack* m_pCallBack = nullptr;
};

TEST_F(CaptureEngineTest, LookupTable)
{
    struct SCase
    {
        int nType;
        bool bMade;
    };
    // Laser sensors (2 and 4) get a laser capture; the binocular and colour
    // families get none in this build; other types never.
    const SCase arrCases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {5, false}};
    for (const SCase& c : arrCases) {
        IQsDevice* pDevice = nullptr;
        if (c.nType == 2 || c.nType == 4) {
            CFakeLaserDevice* pLaser = new CFakeLaserDevice;
            pLaser->m_nType = c.nType;
            // The block's creation reference passes to the device, whose destructor releases it.
            // Frame index 7 is what the result must report further down.
            pLaser->m_pNextBlock = new CFakeLaserBlock(7, 0);
            pDevice = pLaser;
        } else {
            pDevice = new CPlainDevice(c.nType);
        }
        IQsDetectResult* pResult = nullptr;
        // The status is 0 for types without a capture as well, so the result pointer is the one
        // sign that tells the two cases apart.
        const int nRet = m_engine->RequestData(pDevice, 0, &pResult);
        EXPECT_EQ(nRet, 0) << c.nType;
        EXPECT_EQ(pResult != nullptr, c.bMade) << c.nType;
        if (pResult != nullptr) {
            EXPECT_EQ(pResult->GetFrameIndex(), 7);
        }
        QsSafeRelease(&pResult);
        // Must come before the count check: a kept capture holds the device, and only after its
        // removal is the test's own reference the last one.
        m_engine->RemoveCacheSource(pDevice);
        EXPECT_EQ(pDevice->GetRefCount(), 1u) << c.nType;
        pDevice->Release();
    }
    // A data source gets a data-source capture.
    CStubSource* pSource = new CStubSource;
    IQsDetectResult* pResult = nullptr;
    // Mode 0 returns the stub's QueryDetectData status unchanged, while mode 18 ends in -80000.
    // Both requests share one capture, hence the count of 1 below.
    EXPECT_EQ(m_engine->RequestData(pSource, 0, &pResult), -79989);
    EXPECT_EQ(m_engine->RequestData(pSource, 18, &pResult), -80000);
    EXPECT_EQ(Engine()->GetCaptureCount(), 1u);
    m_engine->RemoveCacheSource(pSource);
    EXPECT_EQ(Engine()->GetCaptureCount(), 0u);
    pSource->Release();
}

TEST_F(CaptureEngineTest, NullArguments)
{
    CFakeLaserDevice* pDevice = new CFakeLaserDevice;
    CStubSource* pSource = new CStubSource;
    IQsDetectResult* pResult = nullptr;
    IQsSurfaceCollection* pSurfaces = nullptr;
    // Typed null pointers choose between the device and the source overload; a bare nullptr would
    // be ambiguous.
    IQsDevice* pNoDevice = nullptr;
    IQsDataSource* pNoSource = nullptr;
    EXPECT_EQ(m_engine->RequestSurface(pNoDevice, &pSurfaces), -79993);
    EXPECT_EQ(m_engine->RequestSurface(pDevice, nullptr), -79993);
    EXPECT_EQ(m_engine->RequestSurface(pNoSource, &pSurfaces), -79993);
    EXPECT_EQ(m_engine->RequestSurface(pSource, nullptr), -79993);
    EXPECT_EQ(m_engine->RequestData(pNoDevice, 0, &pResult), -79993);
    EXPECT_EQ(m_engine->RequestData(pDevice, 0, nullptr), -79993);
    EXPECT_EQ(m_engine->RequestData(pNoSource, 0, &pResult), -79993);
    EXPECT_EQ(m_engine->RequestData(pSource, 0, nullptr), -79993);
    EXPECT_EQ(m_engine->StartCapture(pNoDevice, m_pCallBack), -79993);
    EXPECT_EQ(m_engine->StartCapture(pDevice, nullptr), -79993);
    EXPECT_EQ(m_engine->StopCapture(pNoDevice), -79993);
    // The null signal argument is not what fails here: a start with a valid device and callback
    // but no signal pointer returns 0 in the next test.
    EXPECT_EQ(m_engine->StartDetect(pNoDevice, 0, m_pCallBack, nullptr), -79993);
    EXPECT_EQ(m_engine->StartDetect(pDevice, 0, nullptr, nullptr), -79993);
    EXPECT_EQ(m_engine->StartDetect(pNoSource, 0, m_pCallBack, nullptr), -79993);
    EXPECT_EQ(m_engine->StartDetect(pSource, 0, nullptr, nullptr), -79993);
    EXPECT_EQ(m_engine->StopDetect(pNoDevice), -79993);
    EXPECT_EQ(m_engine->StopDetect(pNoSource), -79993);
    // Removing null counts as nothing to do and gives 0, unlike the calls above.
    EXPECT_EQ(m_engine->RemoveCacheSource(nullptr), 0);
    EXPECT_EQ(Engine()->GetCaptureCount(), 0u); // no null test made a capture
    pDevice->Release();
    pSource->Release();
}

TEST_F(CaptureEngineTest, StartsReuseOneCaptureAndStopsMakeNone)
{
    CFakeLaserDevice* pDevice = new CFakeLaserDevice;
    // Stopping a device that was never started succeeds and must not create a capture as a side
    // effect.
    EXPECT_EQ(m_engine->StopDetect(pDevice), 0);
    EXPECT_EQ(m_engine->StopCapture(pDevice), 0);
    EXPECT_EQ(Engine()->GetCaptureCount(), 0u);

    IQsSignal* pSignal = nullptr;
    ASSERT_EQ(m_engine->StartDetect(pDevice, 0, m_pCallBack, &pSignal), 0);
    ASSERT_NE(pSignal, nullptr);
    EXPECT_EQ(Engine()->GetWaitSignalCount(), 1u);
    ASSERT_EQ(m_engine->StopDetect(pDevice), 0);
    // A restart after a stop has to find the capture of the first start, so the count stays at 1
    // instead of growing to 2.
    ASSERT_EQ(m_engine->StartDetect(pDevice, 0, m_pCallBack, nullptr), 0);
    EXPECT_EQ(Engine()->GetCaptureCount(), 1u);
    ASSERT_EQ(m_engine->StopDetect(pDevice), 0);
    QsSafeRelease(&pSignal);
    // Destroying the engine releases the capture and with it the device.
    m_engine.Reset();
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pDevice->Release();
}

// Walks a listed signal through its three outcomes: closed ones are dropped, armed ones stay
// listed, and fired ones are handed out once.
TEST_F(CaptureEngineTest, SignalPoll)
{
    CFakeLaserDevice* pDevice = new CFakeLaserDevice;
    std::list<IQsDataCaptureEngine::SQsWaitSignalInfo> lst;
    m_engine->QueryProcSignal(lst);
    EXPECT_TRUE(lst.empty());

    // A failed start that still hands back a signal lists it.
    pDevice->m_nBeginStatus = -69993;
    pDevice->m_bSignalOnFailure = true;
    IQsSignal* pFirst = nullptr;
    ASSERT_EQ(m_engine->StartDetect(pDevice, 0, m_pCallBack, &pFirst), -69993);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Engine()->GetWaitSignalCount(), 1u);
    pDevice->m_nBeginStatus = 0;
    pDevice->m_bSignalOnFailure = false;
    // Cancelling through the test's pointer reaches the listed signal too, since both refer to the
    // same object.
    pFirst->CancelSignal(); // closed before it fired
    m_engine->QueryProcSignal(lst);
    EXPECT_TRUE(lst.empty()); // closed: dropped without output
    EXPECT_EQ(Engine()->GetWaitSignalCount(), 0u);

    IQsSignal* pSecond = nullptr;
    ASSERT_EQ(m_engine->StartDetect(pDevice, 0, m_pCallBack, &pSecond), 0);
    m_engine->QueryProcSignal(lst);
    EXPECT_TRUE(lst.empty()); // armed: kept
    pSecond->SetSignal();
    m_engine->QueryProcSignal(lst);
    ASSERT_EQ(lst.size(), 1u);
    EXPECT_EQ(lst.front().pSignal, pSecond);
    EXPECT_EQ(lst.front().pDevice, static_cast<IQsDevice*>(pDevice));
    m_engine->QueryProcSignal(lst);
    EXPECT_EQ(lst.size(), 1u); // returned exactly once
    // Each returned entry carries a reference to its signal and its device that the caller has to
    // release; otherwise the final count on the device would stay above 1.
    for (auto& info : lst) {
        QsSafeRelease(&info.pSignal);
        QsSafeRelease(&info.pDevice);
    }
    ASSERT_EQ(m_engine->StopDetect(pDevice), 0);
    QsSafeRelease(&pFirst);
    QsSafeRelease(&pSecond);
    m_engine.Reset();
    EXPECT_EQ(pDevice->GetRefCount(), 1u);
    pDevice->Release();
}

TEST_F(CaptureEngineTest, SourceStartPassesTheSignalThroughAndListsNothing)
{
    CStubSource* pSource = new CStubSource;
    IQsSignal* pSignal = nullptr;
    ASSERT_EQ(m_engine->StartDetect(pSource, 0, m_pCallBack, &pSignal), 0);
    // BeginDetect of a source has no signal parameter, so the pointer keeps its null and the
    // engine has nothing to list.
    EXPECT_EQ(pSignal, nullptr);
    EXPECT_EQ(Engine()->GetWaitSignalCount(), 0u);
    ASSERT_EQ(m_engine->StopDetect(pSource), 0);
    m_engine.Reset();
    EXPECT_EQ(pSource->GetRefCount(), 1u);
    pSource->Release();
}

} // namespace
