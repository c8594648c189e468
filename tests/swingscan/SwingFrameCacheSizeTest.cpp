// The byte bound of the swing scan's ordering cache as callers set it through
// the exported pair: the checks, the range, the value kept by the device, and
// that the bound set through the handle is the one a later scan runs with.
#include <algorithm>
#include <cstdint>

#include "QsDxSDK.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTimeouts.h"
#include "tests/device/DeviceSimFixture.h"

namespace {

constexpr unsigned long long QS_MIB = 1ull << 20;

class CQsSwingFrameCacheSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nSavedWaitMs = QsGetTimeouts().nReRequestWaitMs.load();
        m_nSavedTries = QsGetTimeouts().nReRequestTries.load();
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        m_profile.Install(m_sim, param);
        ASSERT_TRUE(m_sim.StartOnLoopback());
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr && m_pDevice->IsAutoDetecting()) m_pDevice->EndGetAutoDetect();
        QsSafeRelease(&m_pStopSignal);
        QsSafeRelease(&m_pDevice);
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
        QsGetTimeouts().nReRequestWaitMs = m_nSavedWaitMs;
        QsGetTimeouts().nReRequestTries = m_nSavedTries;
    }
    void InitAndOpen()
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "cache-key");
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()));
        m_pDevice = dynamic_cast<CQsXilinxTessilDevice*>(spDevice.Get());
        ASSERT_NE(m_pDevice, nullptr);
        m_pDevice->AddRef();
    }
    /** A scan on the handle's device; frames go to callback. */
    void StartScan(CQsTestDataCallBack& callback)
    {
        QsSafeRelease(&m_pStopSignal);
        callback.m_pDevice = m_pDevice;
        ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &callback, &m_pStopSignal), 0);
    }
    /** Pushes frames nFirst to nLast of nPoints full points each, but never frame 1; the wire bytes of one. */
    size_t PushFrames(uint32_t nFirst, uint32_t nLast, uint16_t nPoints)
    {
        size_t nBytes = 0;
        for (uint32_t n = nFirst; n <= nLast; ++n) {
            const std::vector<unsigned char> vec = CQsSimDeviceProfile::BuildLaserFrame(n, 1000u * n, 0, nPoints);
            nBytes = vec.size();
            if (n != 1) m_sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
        }
        return nBytes;
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
    CQsXilinxTessilDevice* m_pDevice = nullptr;
    IQsSignal* m_pStopSignal = nullptr;
    unsigned int m_nSavedWaitMs = 0;
    unsigned int m_nSavedTries = 0;
};

} // namespace

TEST_F(CQsSwingFrameCacheSizeTest, TheChecksComeFirst)
{
    unsigned long long nBytes = 7;
    EXPECT_EQ(QsDx_SetSwingFrameCacheSize(nullptr, 8 * QS_MIB), -60000);
    EXPECT_EQ(QsDx_GetSwingFrameCacheSize(nullptr, &nBytes), -60000);
    InitAndOpen();
    EXPECT_EQ(QsDx_SetSwingFrameCacheSize(nullptr, 8 * QS_MIB), -79995);
    EXPECT_EQ(QsDx_GetSwingFrameCacheSize(nullptr, &nBytes), -79995);
    int nUnknown = 0;
    EXPECT_EQ(QsDx_SetSwingFrameCacheSize(&nUnknown, 8 * QS_MIB), -79995);
    EXPECT_EQ(QsDx_GetSwingFrameCacheSize(m_hDevice, nullptr), -79993);
    EXPECT_EQ(nBytes, 7u);
    ASSERT_EQ(QsDx_CloseDevice(m_hDevice), 0);
    void* hClosed = m_hDevice;
    m_hDevice = nullptr;
    EXPECT_EQ(QsDx_SetSwingFrameCacheSize(hClosed, 8 * QS_MIB), -79995);
    EXPECT_EQ(QsDx_GetSwingFrameCacheSize(hClosed, &nBytes), -79995);
}

TEST_F(CQsSwingFrameCacheSizeTest, ValuesInRangeAreKeptAndOthersChangeNothing)
{
    InitAndOpen();
    unsigned long long nBytes = 0;
    ASSERT_EQ(QsDx_GetSwingFrameCacheSize(m_hDevice, &nBytes), 0);
    EXPECT_EQ(nBytes, 128 * QS_MIB) << "the documented default";
    struct SQsCase
    {
        unsigned long long nSet;
        int nExpected;
        unsigned long long nAfter;
    };
    const SQsCase arrCases[] = {
        {QS_MIB, 0, QS_MIB},          // the least
        {QS_MIB - 1, -79945, QS_MIB}, // below: the last value stays
        {0, -79945, QS_MIB},
        {4096 * QS_MIB, 0, 4096 * QS_MIB},          // the most, 4 GiB
        {4096 * QS_MIB + 1, -79945, 4096 * QS_MIB}, // above
        {~0ull, -79945, 4096 * QS_MIB},
        {200 * QS_MIB + 3, 0, 200 * QS_MIB + 3}, // any byte count in between, not rounded
    };
    for (const SQsCase& c : arrCases) {
        EXPECT_EQ(QsDx_SetSwingFrameCacheSize(m_hDevice, c.nSet), c.nExpected) << c.nSet;
        ASSERT_EQ(QsDx_GetSwingFrameCacheSize(m_hDevice, &nBytes), 0);
        EXPECT_EQ(nBytes, c.nAfter) << c.nSet;
    }
}

TEST_F(CQsSwingFrameCacheSizeTest, ABoundSetDuringAScanBoundsTheNextScan)
{
    // Frame 1 is never re-sent: its re-request gets no reply. The wait is long enough that it is
    // not given up on that ground while the test looks.
    QsGetTimeouts().nReRequestWaitMs = 2000;
    QsGetTimeouts().nReRequestTries = 1;
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_NO_REPLY;
    fault.nCommand = 209;
    fault.nTimes = 0;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 1; };
    m_sim.AddFault(fault);
    InitAndOpen();
    const uint16_t nPoints = static_cast<uint16_t>(std::min<uint32_t>(2048, m_pDevice->GetProfileCapacity()));
    const uint32_t nLast = 99;

    // The first scan runs with the default bound (128 MiB): all 98 frames behind the gap wait.
    CQsTestDataCallBack first;
    StartScan(first);
    ASSERT_EQ(QsDx_SetSwingFrameCacheSize(m_hDevice, QS_MIB), 0);
    const size_t nFrameBytes = PushFrames(0, nLast, nPoints);
    ASSERT_GT(nFrameBytes * (nLast - 1), 2 * QS_MIB) << "the frames must overflow the small bound well";
    ASSERT_TRUE(QsWaitFor([&] { return first.Count() == 1 && m_pDevice->GetFrameCacheCount() == nLast - 1; }));
    EXPECT_EQ(first.Frames(), (std::vector<uint64_t>{0}));
    EXPECT_EQ(m_pDevice->GetFrameCacheSkipCount(), 0u);
    m_pDevice->EndGetAutoDetect();

    // The next scan takes 1 MiB: half of it waits behind the gap; past it the gap is given up.
    CQsTestDataCallBack second;
    StartScan(second);
    const uint32_t nHalf = static_cast<uint32_t>(QS_MIB / 2 / nFrameBytes);
    PushFrames(0, 1 + nHalf, nPoints);
    ASSERT_TRUE(QsWaitFor([&] { return second.Count() == 1 && m_pDevice->GetFrameCacheCount() == nHalf; }));
    EXPECT_EQ(second.Frames(), (std::vector<uint64_t>{0}));
    EXPECT_EQ(m_pDevice->GetFrameCacheSkipCount(), 0u);
    PushFrames(2 + nHalf, nLast, nPoints);
    ASSERT_TRUE(QsWaitFor([&] { return second.Count() >= nLast; }));
    std::vector<uint64_t> vecExpected = {0};
    for (uint64_t n = 2; n <= nLast; ++n)
        vecExpected.push_back(n);
    EXPECT_EQ(second.Frames(), vecExpected);
    EXPECT_EQ(m_pDevice->GetFrameCacheSkipCount(), 1u) << "frame 1, given up for room";
    EXPECT_EQ(m_pDevice->GetReRequestGiveUpCount(), 0u);
    EXPECT_EQ(m_pDevice->GetFrameCacheDropCount(), 0u);
    EXPECT_EQ(m_pDevice->GetFrameCacheCount(), 0u);
    unsigned long long nBytes = 0;
    ASSERT_EQ(QsDx_GetSwingFrameCacheSize(m_hDevice, &nBytes), 0);
    EXPECT_EQ(nBytes, QS_MIB) << "kept for later scans";
}
