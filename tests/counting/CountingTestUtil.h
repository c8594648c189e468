// The simulated binocular device opened for the counting and gangue families,
// its read-backs, and a collector of the laser-result callback.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "bivane/BivaneTestUtil.h"
#include "core/QsDeviceInterface.h"
#include "plugins/bivane/QsSimBivaneSettings.h"

#include "QsDxSDK.h"

/** One line as the callback saw it. */
struct SQsSeenLine
{
    int nCount = 0;
    unsigned long long nTimeStamp = 0;
    double dXOffset = 0;
    double dXStep = 0;
    double dFirstX = 0;
    double dFirstY = 0;
    bool bLeft = false;
    bool bRight = false;
};

/** Collects the lines of a QsDxLaserResultCallBack (pass it as the user pointer). */
class CQsLineCollector
{
public:
    static int OnLine(SQsDx3DPosition* pPoints, SQsDx2DPosition* pPixels, int nCount, unsigned long long nTimeStamp,
                      double dXOffset, double dXStep, SQsDxImageData* pLeft, SQsDxImageData* pRight, void* pUser)
    {
        (void)pPixels;
        auto* pThis = static_cast<CQsLineCollector*>(pUser);
        SQsSeenLine line;
        line.nCount = nCount;
        line.nTimeStamp = nTimeStamp;
        line.dXOffset = dXOffset;
        line.dXStep = dXStep;
        if (nCount > 0 && pPoints != nullptr) {
            line.dFirstX = pPoints[0].point.x;
            line.dFirstY = pPoints[0].point.y;
            for (int i = 0; i < nCount; ++i) {
                if (pPoints[i].point.x != dXOffset) line.dFirstX = 1e300; // every x carries the offset
            }
        }
        line.bLeft = pLeft != nullptr && pLeft->pData != nullptr;
        line.bRight = pRight != nullptr && pRight->pData != nullptr;
        if (pThis->m_fnInside) pThis->m_nInsideStatus = pThis->m_fnInside();
        {
            std::lock_guard<std::mutex> lock(pThis->m_mutex);
            pThis->m_vecLines.push_back(line);
        }
        pThis->m_cv.notify_all();
        return 0;
    }
    /** Waits (at most 5 s) until n lines arrived; false on time-out. */
    bool WaitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&]() { return m_vecLines.size() >= n; });
    }
    std::vector<SQsSeenLine> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecLines;
    }
    /** Called from inside every callback when set (before the start), its last status kept. */
    std::function<int()> m_fnInside;
    std::atomic<int> m_nInsideStatus{1};

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<SQsSeenLine> m_vecLines;
};

/** The device open, its frame rate at 50 frames/s (a line every 20 ms, stamps 20,000 us apart). */
class CQsCountingTest : public CQsOpenBivaneTest
{
protected:
    void SetUp() override
    {
        CQsOpenBivaneTest::SetUp();
        auto* pDevice = static_cast<IQsDevice*>(QsDx_QueryHandle(m_hDevice));
        ASSERT_NE(pDevice, nullptr);
        m_pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice);
        ASSERT_NE(m_pBivane, nullptr);
        ASSERT_EQ(m_pBivane->SetFrameRate(50), 0);
        SQsVideoResolution res{};
        ASSERT_EQ(m_pBivane->GetResolution(res), 0);
        m_nWidth = res.nWidth;
        m_nHeight = res.nHeight;
    }
    void TearDown() override
    {
        if (m_pBivane != nullptr) m_pBivane->Release();
        CQsOpenBivaneTest::TearDown();
    }
    /** What the device keeps (its settings query). */
    SQsSimBivaneSettings Settings()
    {
        SQsSimBivaneSettings settings{};
        std::vector<unsigned char> vecReply(1024, 0);
        EXPECT_EQ(m_pBivane->QueryCommand(QsSimBivaneSettings::c_nQuerySettings, nullptr, 0, vecReply.data()), 0);
        std::memcpy(&settings, vecReply.data(), sizeof(settings));
        return settings;
    }
    /** y of image row r, mm. */
    double RowY(int r) const { return (r - m_nHeight / 2.0) * 5.0; }

    IQsBivaneDevice* m_pBivane = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
