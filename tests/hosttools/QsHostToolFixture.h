// A running SDK with a laser sensor without a link on a handle: the test
// drives its lines (heaps and floor) through the real capture engine into
// the host-side tools, and records what their callbacks receive.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/CaptureTestUtil.h"
#include "colorcam/QsDeviceHandleFixture.h"

/** A line whose after-processing adds the scan offset to every x, as the parse does. */
class CScanLine : public CFakeLaserBlock
{
public:
    CScanLine(uint64_t nFrame, uint64_t nTime) : CFakeLaserBlock(nFrame, nTime, 0) {}
    void ProcessData(const SQsLaserResultAfterProcParam& param) override
    {
        CFakeLaserBlock::ProcessData(param);
        if (m_vecRaw.empty()) m_vecRaw = m_vec3D;
        for (size_t i = 0; i < m_vec3D.size(); ++i)
            m_vec3D[i].point.x = m_vecRaw[i].point.x + param.m_dXOffset;
    }
    std::vector<SQsDx3DPosition> m_vecRaw;
};

/** Polls fnCond every millisecond for at most nMs. */
template <class TCond> bool QsWaitFor(TCond&& fnCond, int nMs = 3000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (!fnCond()) {
        if (std::chrono::steady_clock::now() > tEnd) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** Distances of the scene (mm): the floor 400 below the sensor, heaps whose top is nearer. */
constexpr double c_dFloor = 400.0;
constexpr double c_dFilter = 390.0; ///< points nearer than this are material

class CHostToolTest : public CQsDeviceHandleTest
{
protected:
    void SetUp() override
    {
        CQsDeviceHandleTest::SetUp();
        m_pDevice = new CFakeLaserDevice; // the fixture's reference
        m_h = Add(m_pDevice);
    }
    /**
     * Pushes one line at frame n, time n x 1000 us (0.1 mm per line at 100 mm/s):
     * nWidth points 1 mm apart along y from dY0; a heap line has them at
     * dTop, the others on the floor.
     */
    void Line(bool bHeap, double dTop = 300.0, int nWidth = 5, double dY0 = 0.0, int64_t nTimeShift = 0)
    {
        const uint64_t n = m_nFrame++;
        CScanLine* p = new CScanLine(n, static_cast<uint64_t>(static_cast<int64_t>(n * 1000) + nTimeShift));
        for (int i = 0; i < nWidth; ++i)
            p->AddPoint(0.0, dY0 + i, bHeap ? dTop : c_dFloor, i, 0);
        m_pDevice->Push(p);
        p->Release();
    }
    /** nLines lines; a heap of nHeap lines first, then floor. */
    void Heap(int nHeap, int nGap, double dTop = 300.0)
    {
        for (int i = 0; i < nHeap; ++i)
            Line(true, dTop);
        for (int i = 0; i < nGap; ++i)
            Line(false);
    }
    template <class TCond> static bool WaitFor(TCond&& fnCond, int nMs = 3000) { return QsWaitFor(fnCond, nMs); }

    CFakeLaserDevice* m_pDevice = nullptr;
    void* m_h = nullptr;
    uint64_t m_nFrame = 0;
};

/** One callback call of a line tool. */
struct SQsToolLine
{
    int nStatus;
    int nPoints;
    int nGrains;
    double dFirstX; ///< x of the first point, 0 without points
};

/** What a line tool's callback received, and a gate that can hold the tool's worker in it. */
struct SQsLineRecorder
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<SQsToolLine> vecLines;
    std::vector<SQsLaserGrainsData> vecGrains; ///< of the last line that carried grains
    std::vector<SQsDx3DPosition> vecLastLaser, vecLastProcessed;
    bool bHold = false;
    bool bHeld = false;

    void Add(const SQsToolLine& line)
    {
        std::unique_lock<std::mutex> lock(mutex);
        vecLines.push_back(line);
        if (bHold) {
            bHeld = true;
            cv.notify_all();
            cv.wait(lock, [&] { return !bHold; });
        }
    }
    void Hold()
    {
        std::lock_guard<std::mutex> lock(mutex);
        bHold = true;
        bHeld = false;
    }
    void WaitHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return bHeld; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        bHold = false;
        cv.notify_all();
    }
    std::vector<SQsToolLine> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecLines;
    }
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecLines.size();
    }
    int Count(int nStatus)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const SQsToolLine& l : vecLines)
            n += l.nStatus == nStatus ? 1 : 0;
        return n;
    }
};
