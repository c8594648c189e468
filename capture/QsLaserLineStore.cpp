/*
 * Hands out memory blocks by moving a pointer through a mapped chunk, and frees them all together.
 * When the current chunk is used up, Allocate takes the one the helper thread left in m_pReady and
 * asks for the next. The mutex covers that handover; the chunk position and the list of mappings
 * belong to the calling side. Clear joins the helper before it unmaps anything, and a later
 * Allocate starts a new one.
 */
#include "capture/QsLaserLineStore.h"

#include <sys/mman.h>

void* CQsLaserLineStore::_Map(size_t nBytes)
{
    // The pages are mapped in by the call, at once, not one fault at a time on the first writes.
    void* p = ::mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

unsigned char* CQsLaserLineStore::Allocate(size_t nBytes)
{
    // The second test keeps the rounding below from wrapping around. 13 bytes become 16, and such
    // multiples of 8 keep m_pNext aligned.
    if (nBytes == 0 || nBytes > SIZE_MAX - 7) return nullptr;
    nBytes = (nBytes + 7) & ~size_t(7);
    // A block over 2 MiB leaves the current chunk as it is, so a change of chunk abandons less
    // than 2 MiB of room.
    if (nBytes > s_nChunkSize / 4) {
        void* p = _Map(nBytes);
        if (p == nullptr) return nullptr;
        m_vecMaps.emplace_back(p, nBytes);
        return static_cast<unsigned char*>(p);
    }
    if (nBytes > m_nLeft) {
        void* pChunk = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pChunk = m_pReady;
            m_pReady = nullptr;
            m_bWanted = true;
            // Clear leaves the stop flag set; without this reset a new helper would return at
            // once.
            m_bStop = false;
            if (!m_helper.joinable()) m_helper = std::thread(&CQsLaserLineStore::_MakeAhead, this);
        }
        m_cv.notify_one();
        // The helper fell behind: this chunk is made here.
        if (pChunk == nullptr) pChunk = _Map(s_nChunkSize);
        if (pChunk == nullptr) return nullptr;
        m_vecMaps.emplace_back(pChunk, s_nChunkSize);
        m_pNext = static_cast<unsigned char*>(pChunk);
        m_nLeft = s_nChunkSize;
    }
    unsigned char* p = m_pNext;
    m_pNext += nBytes;
    m_nLeft -= nBytes;
    return p;
}

void CQsLaserLineStore::Clear()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_cv.notify_one();
    if (m_helper.joinable()) m_helper.join();
    for (const std::pair<void*, size_t>& map : m_vecMaps)
        ::munmap(map.first, map.second);
    m_vecMaps.clear();
    m_pNext = nullptr;
    m_nLeft = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pReady != nullptr) ::munmap(m_pReady, s_nChunkSize);
    m_pReady = nullptr;
    m_bWanted = false;
}

void CQsLaserLineStore::_MakeAhead()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_bStop || (m_bWanted && m_pReady == nullptr); });
        if (m_bStop) return;
        m_bWanted = false;
        // Mapping without the lock keeps Allocate from waiting on it. The state can change
        // meanwhile, hence the second look at it below.
        lock.unlock();
        void* pChunk = _Map(s_nChunkSize);
        lock.lock();
        // The request is already cleared, so after a failed mapping the helper sleeps until
        // Allocate asks again instead of spinning.
        if (pChunk == nullptr) continue;
        if (m_bStop || m_pReady != nullptr) {
            ::munmap(pChunk, s_nChunkSize);
            if (m_bStop) return;
            continue;
        }
        m_pReady = pChunk;
    }
}
