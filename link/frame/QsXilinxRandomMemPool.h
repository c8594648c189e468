// Slab pool: carves blocks of any size out of large chunks of a parent pool.
#pragma once

#include "core/QsObjectModel.h"

#include "QsMemBlock.h"

/**
 * Turns each frame's allocation into a pointer bump inside a 12 MiB chunk
 * taken from the parent pool. Every block handed out is a view of its chunk;
 * a chunk goes back to the parent when the pool has moved on and the last
 * view cut from it is released. Blocks never come back to this pool.
 *
 * QueryBlock takes no lock: one pool serves one TCP client, whose receive
 * worker is its only caller. The views may cross threads freely.
 */
class CQsXilinxRandomMemPool final : public IQsRandomMemBlockPool
{
public:
    /** Chunk size taken from the parent for requests that fit (12 MiB). */
    static constexpr uint32_t s_nChunkSize = 0xC00000;

    /** A pool of count 1 holding one reference to pParent; false when either pointer is null. */
    static bool CreateInstance(IQsRandomMemBlockPool* pParent, IQsRandomMemBlockPool** ppPool);

    /** A view of exactly nSize bytes. Size 0 fails ("Query Block Size 0??"); a request larger
     *  than a chunk gets a chunk of its own of exactly that size. */
    bool QueryBlock(unsigned int nSize, IQsMemBlock** ppBlock) override;
    bool RecoveryResource(IQsMemBlock* pBlock) override;
    void FreeUnuseMemory() override;
    uint64_t GetMemorySize() override;

private:
    explicit CQsXilinxRandomMemPool(IQsRandomMemBlockPool* pParent);
    ~CQsXilinxRandomMemPool() override;

    IQsRandomMemBlockPool* m_pParent;
    uint32_t m_nChunkSize = s_nChunkSize;
    IQsMemBlock* m_pChunk = nullptr;
    unsigned char* m_pNext = nullptr;
    uint32_t m_nLeft = 0;
};
