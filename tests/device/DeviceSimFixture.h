// A laser sensor device object over loopback against the simulated sensor.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/QsXilinxTessilDevice.h"
#include "link/frame/QsXilinxTessilResultBlock.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

/** Records what the device reports to its notify object. */
class CQsTestNotify : public IQsDeviceNotify
{
public:
    // Appends under the lock, so the test can read the history while the device is still
    // reporting.
    void OnChangeStatus(IQsDevice* pDevice, EQsDeviceWorkStatus eStatus) override
    {
        (void)pDevice;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecStatus.push_back(static_cast<int>(eStatus));
    }
    // The kinds are kept as a history, but only the bytes of the latest notification. They are
    // copied, so the record does not depend on the caller's buffer.
    void OnNotifyData(EQsDeviceNotify eKind, unsigned char* pData, unsigned int nSize) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecDataKinds.push_back(static_cast<int>(eKind));
        m_vecLastData.assign(pData, pData + nSize);
    }
    // Returns a copy made under the lock; later notifications do not change it.
    std::vector<int> Statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecStatus;
    }
    int CountStatus(int nStatus)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (int s : m_vecStatus) n += (s == nStatus) ? 1 : 0;
        return n;
    }
    std::vector<int> DataKinds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecDataKinds;
    }
    std::vector<unsigned char> LastData()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecLastData;
    }

private:
    // Guards the three vectors below.
    std::mutex m_mutex;
    std::vector<int> m_vecStatus;
    std::vector<int> m_vecDataKinds;
    std::vector<unsigned char> m_vecLastData;
};

/** The capture side: records every block it gets and where it ran. */
class CQsTestDataCallBack : public IQsEyeDeviceDataCallBack
{
public:
    // Records one entry per block in each of the three vectors, so the same index means the same
    // block in Frames, Times and OriFrames.
    void OnOutputResultBlock(IQsDataBlock* pBlock) override
    {
        IQsTessilResultBlock* pResult = dynamic_cast<IQsTessilResultBlock*>(pBlock);
        // Without a device pointer the block counts as delivered off the worker.
        const bool bOnWorker = m_pDevice != nullptr && m_pDevice->IsOnDeviceWorker();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A block that is not a result block is recorded too, with the frame index ~0 as its
            // mark and zeros for the other two values.
            m_vecFrames.push_back(pResult != nullptr ? pResult->GetFrameIndex() : ~0ull);
            m_vecTimes.push_back(pResult != nullptr ? pResult->GetTimeStamp() : 0);
            m_vecOriFrames.push_back(pResult != nullptr ? pResult->GetOriFrameIndex() : 0);
            if (!bOnWorker) ++m_nOffWorker;
        }
        // Called after the lock is released, so a hook may use Count or Frames; the mutex is not
        // recursive and would block otherwise.
        if (m_fnHook) m_fnHook(pBlock);
    }

    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecFrames.size();
    }
    std::vector<uint64_t> Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecFrames;
    }
    std::vector<uint32_t> OriFrames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecOriFrames;
    }
    std::vector<uint64_t> Times()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecTimes;
    }
    int OffWorkerCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nOffWorker;
    }

    // Not owned. StartSensor sets it before a capture can begin.
    IQsTessilDevice* m_pDevice = nullptr;
    // Optional, and read without the lock, so it should be set before the capture starts.
    std::function<void(IQsDataBlock*)> m_fnHook;

private:
    std::mutex m_mutex;
    std::vector<uint64_t> m_vecFrames;
    std::vector<uint64_t> m_vecTimes;
    std::vector<uint32_t> m_vecOriFrames;
    int m_nOffWorker = 0;
};

/** Waits up to nMs for fn to become true. */
inline bool QsWaitFor(const std::function<bool()>& fn, unsigned int nMs = 3000)
{
    // The steady clock keeps the deadline independent of changes to the system time.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        // fn is polled about every 2 ms, so it must be cheap and harmless to repeat.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last try after the deadline: it catches a condition met during the final sleep, and with
    // nMs of 0 it is the only check made.
    return fn();
}

// A test calls StartSensor first, then OpenDevice or OpenAndStart, and PushFrames once frames are
// wanted. The helpers use ASSERT, which ends only the helper, so the test body continues after a
// failure in one of them.
class CQsDeviceSimFixture : public ::testing::Test
{
protected:
    // The device object is not made here, because the sensor profile it depends on differs from
    // test to test.
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, &m_pBlockPool));
        ASSERT_TRUE(QsCreateSurfacePool(m_pBlockPool, &m_pSurfacePool));
        m_pNotify = new CQsTestNotify();
    }

    // Runs also after a failed assertion, hence the null check. Detection ends before the device
    // is closed, the sensor stops after the device is released, and the surface pool goes before
    // the block pool it was created on.
    void TearDown() override
    {
        if (m_pDevice != nullptr) {
            if (m_pDevice->IsAutoDetecting()) m_pDevice->EndGetAutoDetect();
            m_pDevice->Uninstall();
            m_pDevice->Close();
        }
        QsSafeRelease(&m_pStopSignal);
        QsSafeRelease(&m_pDevice);
        m_sim.Stop();
        QsSafeRelease(&m_pNotify);
        QsSafeRelease(&m_pSurfacePool);
        QsSafeRelease(&m_pBlockPool);
        // Settings are global to the process; the reset keeps one test's changes from reaching the
        // next.
        QsGlobalSetting::ResetSetting();
    }

    /** Starts the simulated sensor with the profile and makes the device object of its record. */
    void StartSensor(const SQsSimDeviceProfileParam& param = SQsSimDeviceProfileParam())
    {
        m_profile.Install(m_sim, param);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        m_sim.ClearRequests();
        // Built after StartOnLoopback, because the record carries the address of the running
        // sensor.
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "device-key");
        IQsEyeDevice* pEye = nullptr;
        ASSERT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
        m_pDevice = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
        ASSERT_NE(m_pDevice, nullptr);
        m_callback.m_pDevice = m_pDevice;
    }

    // Hands back the result instead of asserting it, so a test can expect an open to fail.
    int OpenDevice()
    {
        SQsDeviceInstallParam param;
        return m_pDevice->Open(&param);
    }

    void OpenAndStart(unsigned int nMode = 0)
    {
        ASSERT_EQ(OpenDevice(), 0);
        // Set after the open, so status changes during the open are not recorded by m_pNotify.
        m_pDevice->SetNotify(m_pNotify);
        ASSERT_EQ(m_pDevice->BeginGetAutoDetect(nMode, &m_callback, &m_pStopSignal), 0);
        ASSERT_TRUE(m_pDevice->IsAutoDetecting());
    }

    void PushFrames(uint32_t nFirst, uint32_t nLast)
    {
        // Both ends are included: PushFrames(1, 3) pushes frames 1, 2 and 3 with 1000, 2000 and
        // 3000 as the last argument. A first above the last pushes nothing.
        for (uint32_t n = nFirst; n <= nLast; ++n) m_profile.PushFrame(m_sim, n, 1000u * n);
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    IQsRandomMemBlockPool* m_pBlockPool = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    CQsXilinxTessilDevice* m_pDevice = nullptr;
    CQsTestNotify* m_pNotify = nullptr;
    CQsTestDataCallBack m_callback;
    // Filled by BeginGetAutoDetect and released in TearDown.
    IQsSignal* m_pStopSignal = nullptr;
};
