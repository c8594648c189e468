/*
 * Lends out laser blocks and takes them back for reuse. QueryBlock takes the oldest idle block or
 * makes one, sets the pool as its parent and adds the holder's reference; RecoveryResource clears
 * the block and queues it again. One mutex guards both lists, while SetParent, AddRef and Release
 * run outside it.
 */
#include "detect/QsBivaneLaserBlockPool.h"

#include <algorithm>
#include <new>

#include "detect/QsBivaneDetectLaserBlock.h"

bool CQsBivaneLaserBlockPool::CreateInstance(CQsBivaneLaserBlockPool** ppPool)
{
    if (ppPool == nullptr) return false;
    *ppPool = new (std::nothrow) CQsBivaneLaserBlockPool;
    return *ppPool != nullptr;
}

CQsBivaneLaserBlockPool::~CQsBivaneLaserBlockPool()
{
    std::vector<CQsBivaneDetectLaserBlock*> vecAll;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With the list emptied, a block that comes back from now on fails the lookup in
        // RecoveryResource and is not queued.
        vecAll.swap(m_vecAll);
    }
    // Detached first: a block still held keeps its content for its holder, whose last release deletes it.
    for (CQsBivaneDetectLaserBlock* pBlock : vecAll) {
        pBlock->SetParent(nullptr);
        pBlock->Release();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecFree.clear();
}

bool CQsBivaneLaserBlockPool::QueryBlock(CQsBivaneDetectLaserBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    CQsBivaneDetectLaserBlock* pBlock = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_vecFree.empty()) {
            pBlock = new (std::nothrow) CQsBivaneDetectLaserBlock;
            if (pBlock == nullptr) return false;
            m_vecAll.push_back(pBlock);
        } else {
            pBlock = m_vecFree.front();
            m_vecFree.erase(m_vecFree.begin());
        }
    }
    pBlock->SetParent(this);
    pBlock->AddRef();
    *ppBlock = pBlock;
    return true;
}

bool CQsBivaneLaserBlockPool::RecoveryResource(CQsBivaneDetectLaserBlock* pBlock)
{
    if (pBlock == nullptr) return false;
    // Cleared and detached before it is queued, since another thread's QueryBlock may take it the
    // moment it is in the free list.
    pBlock->ClearResource();
    pBlock->SetParent(nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::find(m_vecAll.begin(), m_vecAll.end(), pBlock) == m_vecAll.end()) return false;
    m_vecFree.push_back(pBlock);
    return true;
}
