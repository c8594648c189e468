// The pool of binocular laser blocks: a steady stream of binocular laser-line
// frames reuses the same blocks and their work memory instead of allocating
// per frame.
#pragma once

#include "core/QsInternal.h"

#include "QsUnknown.h"

#include <mutex>
#include <vector>

class CQsBivaneDetectLaserBlock;

/**
 * Hands out free blocks (oldest first) and makes new ones when none is free.
 * The pool keeps one reference of every block it made; a block handed out
 * carries two (the pool's and the holder's) and comes back, cleared, when the
 * count falls to 1. Tearing the pool down detaches every block and releases
 * the pool's references: an idle block is deleted, a block still held keeps
 * its content and is deleted by its holder's last release. Thread-safe:
 * blocks may come back on any thread.
 */
class CQsBivaneLaserBlockPool : public IQsUnknown
{
public:
    /** A new pool with one reference; false for a null out. */
    static bool CreateInstance(CQsBivaneLaserBlockPool** ppPool);

    /** A cleared block with a reference for the caller; false (out null) when none can be made. */
    bool QueryBlock(CQsBivaneDetectLaserBlock** ppBlock);
    /** Takes a block back (called by the block when its last holder releases it); false when not its own. */
    bool RecoveryResource(CQsBivaneDetectLaserBlock* pBlock);

private:
    CQsBivaneLaserBlockPool() = default;
    ~CQsBivaneLaserBlockPool() override;

    std::mutex m_mutex;
    std::vector<CQsBivaneDetectLaserBlock*> m_vecAll; ///< one pool reference each
    /** Idle blocks, oldest first; a vector, so that its room, once grown, is reused without allocating. */
    std::vector<CQsBivaneDetectLaserBlock*> m_vecFree;
};
