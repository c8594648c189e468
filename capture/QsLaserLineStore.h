// The storage of the laser tool's point-cloud cache: the points of a scan's
// lines, carved from large chunks whose pages are made ready ahead of need.
#pragma once

#include "core/QsInternal.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/**
 * A scan stored at the sensor's rate needs fresh memory at that rate, and a
 * fresh page costs the thread that first writes it a fault. Blocks come from
 * chunks of s_nChunkSize bytes whose pages are mapped in when the chunk is
 * made; while one chunk fills, a helper thread makes the next, so the thread
 * that stores the lines mostly writes into pages that are there already. A
 * block larger than a quarter chunk is a mapping of its own.
 *
 * Allocate and Clear must not run at the same time (the cache calls both
 * under its lock); the helper thread is the store's own business. Clear frees
 * every block and the chunk made ahead and ends the helper: an empty store
 * holds no memory and no thread.
 */
class CQsLaserLineStore
{
public:
    static constexpr size_t s_nChunkSize = size_t(8) << 20;

    CQsLaserLineStore() = default;
    CQsLaserLineStore(const CQsLaserLineStore&) = delete;
    CQsLaserLineStore& operator=(const CQsLaserLineStore&) = delete;
    ~CQsLaserLineStore() { Clear(); }

    /** nBytes (not 0) at an 8-byte boundary, valid until Clear; null without memory. */
    unsigned char* Allocate(size_t nBytes);
    /** Frees every block and the chunk made ahead, and ends the helper thread. */
    void Clear();
    /** Mappings in use (chunks and large blocks); for tests. */
    size_t GetMappingCount() const { return m_vecMaps.size(); }

private:
    /** The helper: makes a chunk whenever one is wanted and none is ready. */
    void _MakeAhead();
    static void* _Map(size_t nBytes);

    std::vector<std::pair<void*, size_t>> m_vecMaps; ///< mappings in use: address, size
    unsigned char* m_pNext = nullptr;                ///< free room of the current chunk
    size_t m_nLeft = 0;

    std::mutex m_mutex; ///< guards the members below, shared with the helper
    std::condition_variable m_cv;
    std::thread m_helper;
    void* m_pReady = nullptr; ///< a chunk made ahead, its pages mapped in
    bool m_bWanted = false;
    bool m_bStop = false;
};
