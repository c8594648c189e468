// A memory block that shows one range of another block.
#pragma once

#include "core/QsObjectModel.h"

#include "QsMemBlock.h"

/**
 * A view: a block of no pool that shows [pData, pData + nSize) of a parent
 * block and holds one reference to it, so frame bytes reach the result blocks
 * without a copy. With lock-through, locking the view locks the parent first.
 */
class CQsXilinxTessilMemBlock final : public IQsMemBlock
{
public:
    /** A view with count 1 holding one reference to pParent. False when pParent
     *  or ppBlock is null, or pData is null while nSize is not 0. */
    static bool CreateInstance(IQsMemBlock* pParent, unsigned char* pData, unsigned int nSize, bool bLockThrough,
                               IQsMemBlock** ppBlock);

    unsigned int Release() override;
    bool LockMemory(SQsLockMemory& lock) override;
    void UnLockMemory() override;
    std::chrono::system_clock::time_point GetRecoveryTime() override;
    /** Drops the parent reference; the view then shows nothing. */
    void ClearResource() override;
    virtual void Dump(char const* pszPath);

    /** The block the view shows (not referenced for the caller); null after ClearResource. */
    IQsMemBlock* GetParent() const { return m_pParent; }

private:
    CQsXilinxTessilMemBlock(IQsMemBlock* pParent, unsigned char* pData, unsigned int nSize, bool bLockThrough);
    ~CQsXilinxTessilMemBlock() override;

    IQsMemBlock* m_pParent;
    unsigned char* m_pData;
    uint32_t m_nSize;
    bool m_bLockThrough;
};
