// A laser sensor of project type 3 (infrared marks) opened through the
// exported functions, with its special commands and mark function.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimInfraredMarks.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSpecialCommands.h"

#include "QsDxSDK.h"

/** The marks of each callback, kept for the test thread. */
struct SQsMarkFrames
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::vector<SQsCircleMarkPosInfo>> vecFrames;
    void* hDevice = nullptr;
    int nStopInside = 1;

    static void OnMarks(SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser)
    {
        auto* p = static_cast<SQsMarkFrames*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecFrames.emplace_back(pMarks, pMarks + (nCount > 0 ? nCount : 0));
        p->cv.notify_all();
    }
    static void OnMarksStop(SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser)
    {
        auto* p = static_cast<SQsMarkFrames*>(pUser);
        if (p->nStopInside == 1) p->nStopInside = QsDx_StopAutoDetectCircleMark(p->hDevice);
        OnMarks(pMarks, nCount, pUser);
    }
    bool WaitFrames(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(5), [&] { return vecFrames.size() >= n; });
    }
};

class CQsMarkSimFixture : public ::testing::Test
{
protected:
    /** The marks the sensor sees, deliberately out of order. */
    static SQsSimInfraredMarksParam MarksParam()
    {
        SQsSimInfraredMarksParam param;
        param.vecMarks = {{5.0f, 1.0f, 300.0f, 0x101, 40, 10}, {2.0f, 1.0f, 301.0f, 0x202, 20, 10},
                          {9.0f, 0.0f, 302.0f, 0x3, 30, 30}};
        return param;
    }
    void Open(const SQsSimInfraredMarksParam& param = MarksParam())
    {
        m_param = param;
        m_profile.Install(m_sim);
        const int32_t arrROI[16] = {0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024};
        m_sim.Registers().Define(0x40006C, sizeof(arrROI), arrROI);
        m_special.Install(m_sim);
        m_marks.Install(m_sim, m_special, param);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        int nErr = 1;
        m_hDevice = QsSimOpenDevice(m_sim.GetAddress(), "sim-marks-key", &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_marks.StopStream();
        m_sim.Stop();
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimSpecialCommands m_special;
    CQsSimInfraredMarks m_marks;
    SQsSimInfraredMarksParam m_param;
    void* m_hDevice = nullptr;
};
