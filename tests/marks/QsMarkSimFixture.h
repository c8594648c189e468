// A laser sensor of project type 3 (infrared marks) opened through the
// exported functions, with its special commands and mark function.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "common/QsSimSpecialFixture.h"
#include "sim/QsSimInfraredMarks.h"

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

class CQsMarkSimFixture : public CQsSimSpecialFixture<CQsSimInfraredMarks, SQsSimInfraredMarksParam>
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
        _OpenScene(1280, "sim-marks-key");
    }
};
