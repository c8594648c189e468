// The tests' colour stereo camera: 1280 x 1024 RGB24 pairs with red squares
// (11 x 11 pixels) and green decoys at the points a script gives, each mark
// 100 pixels further left in the right image (disparity 100). Its matrix is
// the simulated sensor's: q3 -640, q7 -512, q11 1000, q14 0.01, q15 0, so a
// mark at left (u, v) lies at (u - 640, v - 512, 1000).
//
// Pulled pairs follow the script one by one, each only once the test allows
// it (Allow), so that no pair is replaced unseen; single shots give the
// script's current pair.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/QsCorvaneEyeDevice.h"

struct SQsMarkSpot
{
    int x;
    int y;
    bool bRed; ///< false: a green decoy
};

class CQsMarkCamera : public IQsCorvaneEyeDevice
{
public:
    static constexpr int s_nWidth = 1280;
    static constexpr int s_nHeight = 1024;
    static constexpr int s_nDisparity = 100;

    CQsMarkCamera() { std::memset(m_arrInfo, 0, sizeof(m_arrInfo)); }

    int GetDeviceType() override { return QS_DEVICE_CAMERA; }
    const void* GetDeviceInfo() override { return m_arrInfo; }
    int GetResolution(SQsVideoResolution& res) override
    {
        res.nWidth = s_nWidth;
        res.nHeight = s_nHeight;
        return 0;
    }
    int GetQMatrix(double* pQ) override
    {
        const double arrQ[16] = {1, 0, 0, -640, 0, 1, 0, -512, 0, 0, 0, 1000, 0, 0, 0.01, 0};
        std::memcpy(pQ, arrQ, sizeof(arrQ));
        return 0;
    }
    int GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right) override
    {
        left = {0, s_nWidth, 0, s_nHeight};
        right = left;
        return 0;
    }
    int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::vector<SQsMarkSpot> spots = m_vecScript.empty() ? std::vector<SQsMarkSpot>() : m_vecScript.front();
        return MakePair(spots, ppLeft, ppRight) ? 0 : -1;
    }
    void EnableCallBackMode(bool bEnable) override { m_bCallBackMode = bEnable; }
    bool IsCallBackMode() override { return false; }
    bool IsCapturing() override { return m_bCapturing.load(); }
    int BeginCapture(IQsEyeDeviceDataCallBack*) override
    {
        m_bCapturing = true;
        return 0;
    }
    int EndCapture() override
    {
        ++m_nEnds;
        m_bCapturing = false;
        m_cv.notify_all();
        return 0;
    }
    int GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, uint64_t, uint64_t, unsigned int nWaitMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::milliseconds(nWaitMs),
                           [&] { return (m_nServed < m_nAllowed && m_nServed < m_vecScript.size()) || !m_bCapturing; }) ||
            !m_bCapturing) {
            return -1;
        }
        const std::vector<SQsMarkSpot> spots = m_vecScript[m_nServed++];
        lock.unlock();
        return MakePair(spots, ppLeft, ppRight) ? 0 : -1;
    }

    /** The pairs of the capture, in order. */
    void SetScript(const std::vector<std::vector<SQsMarkSpot>>& vecScript)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecScript = vecScript;
        m_nServed = 0;
        m_nAllowed = 0;
    }
    /** Lets the capture take nCount more pairs. */
    void Allow(size_t nCount = 1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nAllowed += nCount;
        m_cv.notify_all();
    }

    static bool MakePair(const std::vector<SQsMarkSpot>& spots, IQsSurface** ppLeft, IQsSurface** ppRight)
    {
        SQsSurfaceDesc desc;
        desc.nWidth = s_nWidth;
        desc.nHeight = s_nHeight;
        desc.nFormat = QS_SURFACE_RGB24;
        IQsSurface* arr[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            if (!QsCreateCustomSurface(desc, nullptr, &arr[k])) return false;
            unsigned char* pData = nullptr;
            uint32_t nSize = 0;
            arr[k]->LockSurface(&pData, &nSize);
            std::memset(pData, 40, nSize); // a grey background
            for (const SQsMarkSpot& s : spots) {
                const int cx = s.x - (k == 1 ? s_nDisparity : 0);
                for (int y = s.y - 5; y <= s.y + 5; ++y) {
                    for (int x = cx - 5; x <= cx + 5; ++x) {
                        if (x < 0 || y < 0 || x >= s_nWidth || y >= s_nHeight) continue;
                        unsigned char* p = pData + (static_cast<size_t>(y) * s_nWidth + x) * 3;
                        p[0] = s.bRed ? 220 : 30;
                        p[1] = s.bRed ? 30 : 220;
                        p[2] = 30;
                    }
                }
            }
            arr[k]->UnLockSurface();
        }
        *ppLeft = arr[0];
        *ppRight = arr[1];
        return true;
    }

    std::atomic<bool> m_bCapturing{false};
    std::atomic<int> m_nEnds{0};
    bool m_bCallBackMode = true;
    unsigned char m_arrInfo[512];

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::vector<SQsMarkSpot>> m_vecScript;
    size_t m_nServed = 0;
    size_t m_nAllowed = 0;
};
