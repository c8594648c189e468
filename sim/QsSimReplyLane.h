// Replies that the simulated sensor sends some time after their request came: a slow sensor or a long way.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

/**
 * Once a delay is set for a command, every reply of the simulator goes out
 * through this lane on a thread of its own, in the order the requests came:
 * a reply of that command nMs after its request came, any other reply right
 * after the replies before it. The connection meanwhile goes on reading and
 * handling later requests, and what a handler pushes goes out at once, as a
 * sensor that works through its requests in turn and answers each one late
 * would do. So a host that has several requests out shows them waiting here
 * together (GetMostWaiting); a host that waits for each reply never has more
 * than one.
 */
class CQsSimReplyLane
{
public:
    using Clock = std::chrono::steady_clock;

    CQsSimReplyLane() = default;
    ~CQsSimReplyLane();
    CQsSimReplyLane(const CQsSimReplyLane&) = delete;
    CQsSimReplyLane& operator=(const CQsSimReplyLane&) = delete;

    /** Replies to nCommand go out nMs after their request came; 0 takes the delay away. */
    void SetDelay(uint32_t nCommand, unsigned int nMs);
    /** Whether any delay is set (then every reply takes the lane, to keep their order). */
    bool IsActive() const;
    /** Queues the reply to a request of nCommand that came at tArrived; fnSend sends it when it is due. */
    void Post(uint32_t nCommand, Clock::time_point tArrived, std::function<void()> fnSend);
    /** The most replies that waited at once. */
    size_t GetMostWaiting() const;
    /** Drops what waits and ends the thread (also the destructor); a later Post starts it again. */
    void Stop();

private:
    struct SQsReply
    {
        Clock::time_point tDue;
        std::function<void()> fnSend;
    };

    void _Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::map<uint32_t, unsigned int> m_mapDelayMs;
    std::deque<SQsReply> m_dequeWaiting;
    Clock::time_point m_tLastDue;
    size_t m_nMostWaiting = 0;
    bool m_bStop = false;
    std::thread m_thread;
};
