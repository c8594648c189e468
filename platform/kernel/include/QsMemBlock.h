// Memory blocks and the pools they return to.
#pragma once

#include <chrono>
#include <cstdint>

#include "QsUnknown.h"

class IQsMemBlockPool;

/**
 * A reference-counted byte range. A block that belongs to a pool returns to it
 * when its count falls from 2 to 1: the pool keeps the last reference and may
 * hand the block out again.
 */
class IQsMemBlock : public IQsUnknown
{
public:
    struct SQsLockMemory
    {
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
    };

    explicit IQsMemBlock(IQsMemBlockPool* pPool = nullptr) : m_pPool(pPool) {}

    unsigned int Release() override;

    virtual bool LockMemory(SQsLockMemory& lock) = 0;
    virtual void UnLockMemory() = 0;
    virtual std::chrono::system_clock::time_point GetRecoveryTime() = 0;
    virtual void ClearResource() = 0;

    IQsMemBlockPool* GetPool() const { return m_pPool; }

protected:
    IQsMemBlockPool* m_pPool; ///< not referenced; null for blocks of no pool
};

class IQsMemBlockPool : public IQsUnknown
{
public:
    virtual bool RecoveryResource(IQsMemBlock* pBlock) = 0;
    virtual void FreeUnuseMemory() = 0;
    virtual uint64_t GetMemorySize() = 0;
};

class IQsRandomMemBlockPool : public IQsMemBlockPool
{
public:
    /** A block of at least nSize bytes with one reference for the caller. */
    virtual bool QueryBlock(unsigned int nSize, IQsMemBlock** ppBlock) = 0;
};

/**
 * The kernel's general pool. Blocks are kept by size class and reused; blocks
 * idle for longer than dIdleSeconds are freed by FreeUnuseMemory.
 */
bool QsCreateRandomMemPool(double dIdleSeconds, IQsRandomMemBlockPool** ppPool);

/** A block of nSize bytes that belongs to no pool (zero-filled). */
bool QsCreateCustomMemBlock(unsigned int nSize, IQsMemBlock** ppBlock);

/** Convenience: lock, copy and unlock; false when the block cannot be locked. */
bool QsLockBlock(IQsMemBlock* pBlock, unsigned char** ppData, uint32_t* pnSize);
