// A multi-device set of the stand-in plug-in's simulated binocular device and
// link-less laser sensors: the starts (same time and one after another),
// pairing and fusion of the binocular frames, trigger modes, single shot, the
// laser threshold through the binocular parameters and the end-of-scan status.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "QsDxSDK.h"
#include "QsMemBlock.h"
#include "bivane/BivaneTestUtil.h"
#include "capture/QsMultiEyeSourceData.h"
#include "core/QsMulDevNotify.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsEyeAlgoFactory.h"
#include "muldev/MulDevSetDevice.h"
#include "services/QsEyeAlgoRecordUtils.h"
#include "services/QsEyeProductDataReader.h"

namespace {

/** Frames of one scan of the stand-in's binocular device when a completion signal is asked for. */
constexpr int s_nBivaneScanFrames = 5;

/** Polls for up to two seconds, 1 ms apart; the condition usually holds within a few frame periods. */
bool WaitFor(const std::function<bool()>& fnDone)
{
    for (int i = 0; i < 2000; ++i) {
        if (fnDone()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fnDone();
}

class CCountNotify : public IQsMulDevNotify
{
public:
    void OnChangeStatus(EQsMulDevWorkStatus eStatus) override
    {
        if (eStatus == QSDX_MULDEV_STATUS_SCAN_END) ++m_nScanEnds;
        ++m_nCalls;
    }
    std::atomic<int> m_nScanEnds{0};
    std::atomic<int> m_nCalls{0};
};

class MulDevBivaneSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        OpenSimulatedBivane(&m_hBivane);
        ASSERT_TRUE(QsSDKAppHelper::QueryDevice(m_hBivane, &m_pBivaneDevice));
        m_pBivane = dynamic_cast<IQsBivaneDevice*>(m_pBivaneDevice);
        ASSERT_NE(m_pBivane, nullptr);
        ASSERT_EQ(m_pBivane->SetFrameRate(100), 0); // a frame every 10 ms
        SQsVideoResolution res = {};
        ASSERT_EQ(m_pBivane->GetResolution(res), 0);
        m_nHeight = int(res.nHeight);
        ASSERT_GT(m_nHeight, 0);
        ASSERT_TRUE(QsCreateEyeAlgoFactory(&m_pFactory));
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool));
    }
    void TearDown() override
    {
        if (m_pSource != nullptr) m_pSource->EndDetect();
        QsSafeRelease(&m_pSource);
        for (CSetDevice* p : m_vecLasers)
            p->Release();
        QsSafeRelease(&m_pPool);
        QsSafeRelease(&m_pFactory);
        QsSafeRelease(&m_pBivaneDevice);
        QsDx_CloseDevice(m_hBivane);
        QsDx_Destroy();
    }
    /** Writes the binocular device's multi-device block: index nIndex, a matrix that moves y by dY, no order key. */
    void CalibrateBivane(int nIndex, double dY = 0.0)
    {
        QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data;
        data.nDeviceIdx = nIndex;
        const double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, dY}, {0, 0, 1, 0}};
        std::memcpy(data.dCalibMatrix, m, sizeof(m));
        std::vector<unsigned char> vec(QsEyeAlgoRecordUtils::s_nBlockSize, 0);
        ASSERT_EQ(QsEyeAlgoRecordUtils::WriteMultiDevInfo(data, vec), 0);
        auto* pEx = dynamic_cast<IQsBivaneDataExInterface*>(m_pBivaneDevice);
        ASSERT_NE(pEx, nullptr);
        ASSERT_EQ(pEx->WriteExData(vec.data(), unsigned(vec.size())), 0);
    }
    CSetDevice* Laser(int nIndex, double dY = 0.0)
    {
        auto* p = new CSetDevice;
        p->Calibrate(nIndex, 1.0, dY);
        m_vecLasers.push_back(p);
        return p;
    }
    /** The set: the binocular device first, then the laser sensors in the order made. */
    bool Make()
    {
        std::vector<IQsDevice*> vec{m_pBivaneDevice};
        vec.insert(vec.end(), m_vecLasers.begin(), m_vecLasers.end());
        return QsCreateMultiDetectTessilDataSource(m_pPool, m_pFactory, nullptr, vec, &m_pSource);
    }
    static CQsTessilDetectMulDevLaserResult* Fused(IQsDetectResult* p)
    {
        return static_cast<CQsTessilDetectMulDevLaserResult*>(p);
    }
    /** The device of the pair at nAt, or null. */
    static IQsDevice* PairDevice(IQsDetectResult* p, size_t nAt)
    {
        const auto& vec = Fused(p)->GetPairs();
        return nAt < vec.size() ? vec[nAt].pDevice : nullptr;
    }

    void* m_hBivane = nullptr;
    IQsDevice* m_pBivaneDevice = nullptr;
    IQsBivaneDevice* m_pBivane = nullptr;
    int m_nHeight = 0;
    IQsEyeAlgoFactory* m_pFactory = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsMultiDataSource* m_pSource = nullptr;
    std::vector<CSetDevice*> m_vecLasers;
};

TEST_F(MulDevBivaneSetTest, SameTimeStartPairsAndFusesTheBinocularFramesWithTheLaserSensors)
{
    // The binocular device is master (index 0) or slave (index 1) of a set with one or two laser sensors.
    struct SCase
    {
        int nBivaneIndex;
        int nLasers;
    };
    for (const SCase& c : {SCase{0, 1}, SCase{0, 2}, SCase{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "binocular index " << c.nBivaneIndex << ", lasers " << c.nLasers);
        // The slaves' points lie 10 m or more away from the master's along y, so nothing overlaps.
        CalibrateBivane(c.nBivaneIndex, c.nBivaneIndex == 0 ? 0.0 : -20000.0);
        for (int i = 0; i < c.nLasers; ++i)
            Laser(c.nBivaneIndex == 0 ? i + 1 : (i == 0 ? 0 : i + 1), 10000.0 + 100.0 * i);
        ASSERT_TRUE(Make());
        IQsDevice* pMaster = nullptr;
        ASSERT_TRUE(m_pSource->QueryMasterDevice(&pMaster));
        EXPECT_EQ(pMaster == m_pBivaneDevice, c.nBivaneIndex == 0);
        pMaster->Release();
        const unsigned char byPicBefore = m_pBivane->IsEnableTransPicMode();

        ASSERT_EQ(m_pSource->BeginDetect(0), 0);
        EXPECT_TRUE(m_pBivane->IsAutoDetecting());
        EXPECT_TRUE(m_pSource->IsAutoDetecting());
        unsigned int nTrigger = 0;
        ASSERT_EQ(m_pBivane->GetTriggerMode(nTrigger), 0);
        EXPECT_EQ(nTrigger, c.nBivaneIndex == 0 ? 1u : 2u); // the master runs free, a slave on the trigger
        // Time stamps as the binocular device's (10 ms a frame), so that no pair looks offset.
        for (CSetDevice* p : m_vecLasers)
            for (uint64_t n = 0; n < 3; ++n)
                p->Push(n, n * 10 + 1);
        for (uint64_t n = 0; n < 3; ++n) {
            IQsDetectResult* pResult = nullptr;
            ASSERT_EQ(m_pSource->GetDetectResult(&pResult, nullptr), 0);
            EXPECT_EQ(Fused(pResult)->GetFrameIdx(), n);
            ASSERT_EQ(Fused(pResult)->GetPairs().size(), size_t(1 + c.nLasers));
            // No device holds an order key: the pairs keep the callback order, slaves first, the master last.
            EXPECT_EQ(PairDevice(pResult, c.nBivaneIndex == 0 ? size_t(c.nLasers) : 0u), m_pBivaneDevice);
            // One point per image row of the binocular line and one per laser sensor.
            int nCount = 0;
            const auto* p = static_cast<const SQsDxPointXYZ*>(Fused(pResult)->Get3DResult(QS_RESULT_POINT_XYZ, nCount));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(nCount, m_nHeight + c.nLasers);
            pResult->Release();
        }
        EXPECT_EQ(m_pSource->EndDetect(), 0);
        EXPECT_FALSE(m_pBivane->IsAutoDetecting());
        EXPECT_EQ(m_pBivane->IsEnableTransPicMode(), byPicBefore);
        QsSafeRelease(&m_pSource);
        for (CSetDevice* p : m_vecLasers)
            p->Release();
        m_vecLasers.clear();
    }
}

TEST_F(MulDevBivaneSetTest, PicturesTravelInTheBinocularBlocksWhileTheMasterSendsThem)
{
    CalibrateBivane(0);
    CSetDevice* pSlave = Laser(1, 10000.0);
    ASSERT_TRUE(Make());
    for (unsigned char byPic : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "pictures " << int(byPic));
        ASSERT_EQ(m_pBivane->EnableTransPicMode(byPic), 0);
        ASSERT_EQ(m_pSource->BeginDetect(0), 0);
        pSlave->Push(0, 1);
        IQsDetectResult* pResult = nullptr;
        ASSERT_EQ(m_pSource->GetDetectResult(&pResult, nullptr), 0);
        ASSERT_EQ(PairDevice(pResult, 1), m_pBivaneDevice);
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        EXPECT_EQ(Fused(pResult)->GetPairs()[1].pBlock->QuerySurface(&pLeft, &pRight), byPic != 0);
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
        pResult->Release();
        EXPECT_EQ(m_pSource->EndDetect(), 0);
        EXPECT_EQ(m_pBivane->IsEnableTransPicMode(), byPic); // the master's own mode is restored
    }
}

TEST_F(MulDevBivaneSetTest, ABinocularDeviceThatAlreadyDetectsRefusesTheStart)
{
    CalibrateBivane(1);
    Laser(0);
    ASSERT_TRUE(Make());
    CSetDevice* pOther = Laser(2);
    (void)pOther;
    struct CSink : public IQsEyeDeviceDataCallBack
    {
        void OnOutputResultBlock(IQsDataBlock*) override {}
    } sink;
    ASSERT_EQ(m_pBivane->BeginGetAutoDetect(0, &sink, nullptr), 0);
    EXPECT_EQ(m_pSource->BeginDetect(0), -79971);
    EXPECT_EQ(m_pBivane->EndGetAutoDetect(), 0);
    EXPECT_EQ(m_pSource->BeginDetect(0), 0);
    EXPECT_TRUE(m_pBivane->IsAutoDetecting());
    EXPECT_EQ(m_pSource->EndDetect(), 0);
}

TEST_F(MulDevBivaneSetTest, TriggerModesReachTheBinocularDevice)
{
    struct SCase
    {
        EQsMultiDevType eType;
        EQsMultiDevWorkMode eMode;
        unsigned int nMaster, nSlave;
    };
    CalibrateBivane(0);
    CSetDevice* pSlave = Laser(1);
    ASSERT_TRUE(Make());
    for (const SCase& c : {SCase{keMultiDevType_Synchronous, keMultiDevWork_FreeRun, 1, 2},
                           SCase{keMultiDevType_Synchronous, keMultiDevWork_External, 2, 2},
                           SCase{keMultiDevType_Synchronous, keMultiDevWork_HighFreqFalling, 10, 10},
                           SCase{keMultiDevType_Static, keMultiDevWork_HighFreqFalling, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.eType) << ", mode " << int(c.eMode));
        m_pSource->SetMulDevType(c.eType);
        EXPECT_EQ(m_pSource->SwitchExternTrigger(c.eMode), 0);
        unsigned int nMode = 0;
        ASSERT_EQ(m_pBivane->GetTriggerMode(nMode), 0);
        EXPECT_EQ(nMode, c.nMaster);
        EXPECT_EQ(pSlave->m_nTrigger, c.nSlave);
        EXPECT_EQ(m_pSource->GetExternTriggerMode(), int(c.nMaster));
    }
}

TEST_F(MulDevBivaneSetTest, SingleShotFusesOneFrameOfEveryDevice)
{
    CalibrateBivane(0);
    Laser(1, 10000.0);
    ASSERT_TRUE(Make());
    IQsDetectResult* pResult = nullptr;
    EXPECT_EQ(m_pSource->QueryDetectData(0, nullptr, nullptr), -79993);
    EXPECT_EQ(m_pSource->QueryDetectData(1, &pResult, nullptr), -80000);
    ASSERT_EQ(m_pSource->QueryDetectData(0, &pResult, nullptr), 0);
    ASSERT_EQ(Fused(pResult)->GetPairs().size(), 2u);
    EXPECT_EQ(PairDevice(pResult, 0), m_pBivaneDevice);
    int nCount = 0;
    const auto* p = static_cast<const SQsDxPointXYZ*>(Fused(pResult)->Get3DResult(QS_RESULT_POINT_XYZ, nCount));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(nCount, m_nHeight + 1);
    // The binocular wall line: x 0, z 5000 mm, y = (row - h/2) * 5000 / 1000 mm, rising 5 mm a row.
    EXPECT_FLOAT_EQ(p[0].x, 0.0f);
    EXPECT_FLOAT_EQ(p[0].z, 5000.0f);
    EXPECT_FLOAT_EQ(p[0].y, float(-m_nHeight / 2.0 * 5.0));
    EXPECT_FLOAT_EQ(p[1].y - p[0].y, 5.0f);
    // The laser sensor's point moved 10 m up by its matrix.
    EXPECT_FLOAT_EQ(p[m_nHeight].y, 10000.0f);
    EXPECT_FLOAT_EQ(p[m_nHeight].z, 100.0f);
    pResult->Release();
}

TEST_F(MulDevBivaneSetTest, TheLaserThresholdOfABinocularMasterGoesThroughParameters87And88)
{
    CalibrateBivane(0);
    CSetDevice* pSlave = Laser(1);
    ASSERT_TRUE(Make());
    EXPECT_EQ(m_pSource->SetLaserThres(123), 0);
    unsigned int nValue = 0;
    ASSERT_EQ(m_pBivane->GetParam(88, nValue), 0);
    EXPECT_EQ(nValue, 123u);
    EXPECT_EQ(m_pSource->GetLaserThres(), 123);
    EXPECT_EQ(m_pSource->SetLaserThres(256), -79960);
    EXPECT_EQ(m_pSource->GetLaserThres(), 123);
    EXPECT_EQ(pSlave->m_nLaserThres, 0u); // the master's threshold only
}

TEST_F(MulDevBivaneSetTest, OneAfterAnotherScanReportsTheEndOnceAfterTheLastDevice)
{
    // Static set, scan mode 0: the binocular device scans its frames first and sets its signal, then the laser
    // sensor starts; the laser sensor's signal ends the scan of the set.
    CalibrateBivane(0);
    CSetDevice* pLaser = Laser(1, 10000.0);
    ASSERT_TRUE(Make());
    CQsAutoRelease<CCountNotify> notify(new CCountNotify);
    m_pSource->SetNotify(notify.Get());
    m_pSource->SetMulDevType(keMultiDevType_Static);
    m_pSource->SetMulStaticDevScanMode(keMultiStaticScan_OneByOne);
    ASSERT_EQ(m_pSource->BeginDetect(0), 0);
    EXPECT_EQ(pLaser->m_nBegins, 0);
    // Each fetch gives one frame of the device scanning now, unpaired. Once the next device has started, the
    // fetch reads its frames only, so the test sees the binocular scan's first frames at least.
    int nBivaneFrames = 0;
    ASSERT_TRUE(WaitFor([&] {
        IQsDetectResult* pResult = nullptr;
        if (m_pSource->GetDetectResult(&pResult, nullptr) == 0) {
            EXPECT_EQ(Fused(pResult)->GetPairs().size(), 1u);
            if (PairDevice(pResult, 0) == m_pBivaneDevice) ++nBivaneFrames;
            pResult->Release();
        }
        return nBivaneFrames >= 1;
    }));
    ASSERT_TRUE(WaitFor([&] { return pLaser->m_nBegins == 1; }));
    EXPECT_LE(nBivaneFrames, s_nBivaneScanFrames);
    EXPECT_FALSE(m_pBivane->IsAutoDetecting()); // its scan ended by itself
    EXPECT_EQ(notify->m_nCalls, 0); // starting the next device reports nothing
    pLaser->Push(0);
    IQsDetectResult* pResult = nullptr;
    ASSERT_TRUE(WaitFor([&] { return m_pSource->GetDetectResult(&pResult, nullptr) == 0; }));
    EXPECT_EQ(PairDevice(pResult, 0), static_cast<IQsDevice*>(pLaser));
    pResult->Release();
    pLaser->m_pEndSignal->SetSignal();
    ASSERT_TRUE(WaitFor([&] { return notify->m_nCalls >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a few task-worker cycles: no second report
    EXPECT_EQ(notify->m_nScanEnds, 1);
    EXPECT_EQ(notify->m_nCalls, 1);
    EXPECT_EQ(m_pSource->EndDetect(), 0);
    EXPECT_FALSE(m_pBivane->IsAutoDetecting());
}

} // namespace
