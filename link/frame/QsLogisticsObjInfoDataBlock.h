// The object map of a measured part (push type 4's companion, type 3): bytes
// 0 to 3 not read, the 1,024-byte map from byte 4, whose first two bytes are
// also the u16 part index. A block shorter than 1,028 bytes is not made.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

#include "QsMemBlock.h"
#include "link/frame/QsDataBlock.h"

class IQsLogisticsObjInfoDataBlock : public IQsDataBlock
{
public:
    virtual uint16_t GetPartIndex() = 0;
    /** The map (valid while the block lives); its size, 1024, through a non-null pnSize. */
    virtual unsigned char* QueryObjectMap(unsigned int* pnSize) = 0;
};

class CQsLogisticsObjInfoDataBlock final : public IQsLogisticsObjInfoDataBlock
{
public:
    static constexpr uint32_t s_nMapOffset = 4;
    static constexpr uint32_t s_nMapSize = 1024;

    /** False (out null) for a null block, a null out pointer or a block shorter than 1,028 bytes. */
    static bool CreateInstance(IQsMemBlock* pBlock, IQsDataBlock** ppOut);

    uint16_t GetPartIndex() override { return m_nPartIndex; }
    unsigned char* QueryObjectMap(unsigned int* pnSize) override;

private:
    CQsLogisticsObjInfoDataBlock() = default;
    ~CQsLogisticsObjInfoDataBlock() override { QsSafeRelease(&m_pBlock); }

    IQsMemBlock* m_pBlock = nullptr;
    uint16_t m_nPartIndex = 0;
    unsigned char* m_pMap = nullptr;
    uint32_t m_nMapSize = s_nMapSize;
};
