// The carrier of a binocular device's raw result buffer: a window onto a kernel memory block.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsBivaneResultDataMemBlock : public IQsUnknown
{
public:
    /** Locks the buffer: the lock's pointer and size describe the window; false when it cannot be locked. */
    virtual bool LockMemory(IQsMemBlock::SQsLockMemory& lock) = 0;
    virtual void UnLockMemory() = 0;
};

/** Keeps the memory block with one reference. */
class CQsBivaneResultDataMemBlock : public IQsBivaneResultDataMemBlock
{
public:
    /** False (and *ppView null) for a null block or out pointer. */
    static bool CreateInstance(IQsMemBlock* pBlock, unsigned int nOffset, unsigned int nLength,
                               IQsBivaneResultDataMemBlock** ppView);
    /**
     * Locks the block and moves the pointer forward by the offset, the size
     * becoming the length; a window that does not lie inside the block is cut
     * to the bytes there (none when the offset lies beyond them).
     */
    bool LockMemory(IQsMemBlock::SQsLockMemory& lock) override;
    void UnLockMemory() override;

private:
    CQsBivaneResultDataMemBlock() = default;
    ~CQsBivaneResultDataMemBlock() override;
    IQsMemBlock* m_pBlock = nullptr;
    unsigned int m_nOffset = 0;
    unsigned int m_nLength = 0xFFFFFFFFu;
};
