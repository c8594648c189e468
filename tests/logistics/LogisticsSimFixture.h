// The logistics family against the simulated logistics sensor over loopback:
// the library initialised, the sensor opened through the exported functions
// with a device record that has the logistics bits, the belt installed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "QsDxSDK.h"
#include "common/QsSimDeviceRecord.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectLogistics.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimLogistics.h"
#include "sim/QsSimSensor.h"

/** What the logistics callback saw of one line. */
struct SQsLogisticsSeen
{
    int nStatus = 0;
    uint32_t nFlags = 0;
    double dXOffset = 0.0;
    int nPointCount = 0;
    int nObjects = 0;
    bool bReset = false;
    float fLength = 0.0f;
    double dFirstCornerX = 0.0;
    uint32_t nTopPoints = 0;
};

// The sensor is opened by Open rather than in SetUp, so each test can choose its belt and record
// first. Lines reach OnLine through the callback and are read by the test through Seen; m_mutex
// guards m_vecSeen between the two.
class CQsLogisticsSimFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ConfigureProfile runs before Install, so a derived fixture's changes are part of the
        // sensor from its first request.
        SQsSimDeviceProfileParam profile;
        profile.nFrameIndexFormat = 2;
        ConfigureProfile(profile);
        m_profile.Install(m_sim, profile);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }

    void TearDown() override
    {
        // The handle is null when a test opened nothing or the open failed. Detection is stopped
        // and ended before the device closes, and the simulator is stopped last, so the closing
        // calls still have a sensor to talk to.
        if (m_hDevice != nullptr) {
            QsDx_StopLogisticsAutoDetect(m_hDevice);
            QsDx_EndDetectLogistics(m_hDevice);
            QsDx_CloseDevice(m_hDevice);
        }
        QsDx_Destroy();
        m_logistics.StopBelt();
        m_sim.Stop();
    }

    /** A fixture's own changes to the sensor's profile. */
    virtual void ConfigureProfile(SQsSimDeviceProfileParam& profile) { (void)profile; }

    /** Installs the logistics function (or not) and opens the sensor; nWord492 is the record's word at 492. */
    void Open(const SQsSimLogisticsParam& belt = SQsSimLogisticsParam(), bool bLogistics = true,
              uint32_t nWord492 = 12578)
    {
        // The function has to be in the simulator before the open below; with bLogistics false the
        // library meets a sensor without it.
        if (bLogistics) m_logistics.Install(m_sim, belt);
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "logistics-key");
        info.nROIFormat = nWord492;
        SQsDxOpenDeviceParam param;
        param.nResolution = 1;
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), &param, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }

    void OpenAndBegin(const SQsSimLogisticsParam& belt = SQsSimLogisticsParam())
    {
        Open(belt);
        ASSERT_EQ(QsDx_BeginDetectLogistics(m_hDevice), 0);
        // Drops what the begin itself sent, so a test finds only the commands it causes.
        m_logistics.Special().ClearReceived();
    }

    /** The colour calibration the device reads at open: the Q matrix and the raw Tu, Tv, Tk. */
    void WriteColourCalibration(const double (&arrQ)[16], float fTu, float fTv, float fTk)
    {
        m_sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
        const float arrTuTvTk[3] = {fTu, fTv, fTk};
        // The register is defined only when the profile has none, with room for the three floats
        // (12 bytes). Call this before Open, because the values are read there.
        if (!m_sim.Registers().Has(0x4000AC)) m_sim.Registers().Define(0x4000AC, 12);
        m_sim.Registers().Write(0x4000AC, reinterpret_cast<const unsigned char*>(arrTuTvTk), 12);
    }

    // Asks the device for its tool of type 22 and returns a borrowed pointer that the caller must
    // not release. The result is null when the query fails or the tool is of another class.
    CQsDetectLogistics* Tool()
    {
        IQsDetectLogistics* pTool = nullptr;
        if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLogistics>(m_hDevice, 22, &pTool) || pTool == nullptr) {
            return nullptr;
        }
        pTool->Release(); // the slot keeps it alive
        return dynamic_cast<CQsDetectLogistics*>(pTool);
    }

    // Copies plain values out of pData, so no record points into the callback's data after it
    // returns. Without objects the three object fields keep their zeros. The lock covers just the
    // append.
    static int OnLine(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData, void* pUser)
    {
        auto* pThis = static_cast<CQsLogisticsSimFixture*>(pUser);
        SQsLogisticsSeen seen;
        seen.nStatus = static_cast<int>(eStatus);
        seen.nFlags = pData->nFlags;
        seen.dXOffset = pData->dXOffset;
        seen.nPointCount = pData->nPointCount;
        seen.nObjects = pData->nObjectCount;
        seen.bReset = pData->bResetOffset != 0;
        if (pData->pObjects != nullptr && pData->nObjectCount > 0) {
            seen.fLength = pData->pObjects[0].fLength;
            seen.dFirstCornerX = pData->pObjects[0].corners[0].x;
            seen.nTopPoints = pData->pObjects[0].nPointCount;
        }
        std::lock_guard<std::mutex> lock(pThis->m_mutex);
        pThis->m_vecSeen.push_back(seen);
        return 0;
    }

    std::vector<SQsLogisticsSeen> Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecSeen;
    }

    // Polls every 2 ms until n lines are recorded or nMs has passed; the check after the loop
    // counts a line that came during the last sleep. Seen takes m_mutex, so the caller must not
    // hold it.
    bool WaitForLines(size_t n, unsigned int nMs = 5000)
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < tEnd) {
            if (Seen().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Seen().size() >= n;
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimLogistics m_logistics;
    void* m_hDevice = nullptr;
    std::mutex m_mutex;
    std::vector<SQsLogisticsSeen> m_vecSeen;
};
