/*
 * Turns one memory block into an object-map data block without copying the map. Creation locks the
 * block, checks its length, takes a reference, copies out the part index and keeps a pointer into
 * the block's memory, which the query then hands out.
 */
#include "link/frame/QsLogisticsObjInfoDataBlock.h"

#include <cstring>
#include <new>

#include "QsLogUtils.h"
#include "link/frame/QsLogisticsAdditionData.h"

bool CQsLogisticsObjInfoDataBlock::CreateInstance(IQsMemBlock* pBlock, IQsDataBlock** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (pBlock == nullptr) return false;
    IQsMemBlock::SQsLockMemory mem;
    if (!pBlock->LockMemory(mem)) return false;
    // The lock is held from here on, so each later exit unlocks first. 1,028 bytes pass; 1,027 are
    // counted, logged and dropped.
    const bool bWhole = mem.pData != nullptr && mem.nSize >= s_nMapOffset + s_nMapSize;
    if (!bWhole) {
        pBlock->UnLockMemory();
        const uint64_t nShort = ++QsLogisticsDataCounters().nShortMaps;
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsLogisticsObjInfoDataBlock: object map of %u bytes dropped (%llu)",
                             mem.nSize, static_cast<unsigned long long>(nShort));
        return false;
    }
    CQsLogisticsObjInfoDataBlock* pInfo = new (std::nothrow) CQsLogisticsObjInfoDataBlock;
    if (pInfo == nullptr) {
        pBlock->UnLockMemory();
        return false;
    }
    pInfo->m_pBlock = pBlock;
    // Balances the release in the destructor; the failing exits above take no reference.
    pBlock->AddRef();
    std::memcpy(&pInfo->m_nPartIndex, mem.pData + s_nMapOffset, 2);
    pInfo->m_pMap = mem.pData + s_nMapOffset;
    pBlock->UnLockMemory();
    *ppOut = pInfo;
    return true;
}

unsigned char* CQsLogisticsObjInfoDataBlock::QueryObjectMap(unsigned int* pnSize)
{
    if (pnSize != nullptr) *pnSize = m_nMapSize;
    return m_pMap;
}
