// Laser blocks for the ordering tests: a block whose first four bytes are its frame index.
#pragma once

#include <cstdint>
#include <cstring>

#include "QsMemBlock.h"

/** A block of nBytes (at least 4) holding nId in its first word; null when none could be made. */
inline IQsMemBlock* QsMakeFrameBlock(uint32_t nId, uint32_t nBytes = 8)
{
    IQsMemBlock* pBlock = nullptr;
    if (!QsCreateCustomMemBlock(nBytes, &pBlock)) return nullptr;
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock->LockMemory(mem)) {
        std::memcpy(mem.pData, &nId, sizeof(nId));
        pBlock->UnLockMemory();
    }
    return pBlock;
}

/** The frame index of such a block (0 when it has none). */
inline uint32_t QsReadFrameBlockId(IQsMemBlock* pBlock)
{
    uint32_t nId = 0;
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock != nullptr && pBlock->LockMemory(mem)) {
        if (mem.nSize >= 4) std::memcpy(&nId, mem.pData, 4);
        pBlock->UnLockMemory();
    }
    return nId;
}
