// The three logistics block parsers over any bytes: the first byte picks the
// float flag and the header lengths, the rest is the block. Every parcel and
// point handed out lies inside the block; nothing faults.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "QsMemBlock.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsLogisticsLaserDataBlock.h"
#include "link/frame/QsLogisticsObjInfoDataBlock.h"

// Copies everything after the selector byte into one memory block and gives that block to the
// addition-data, laser-line and object-map parsers in turn. Each parser may refuse the bytes, and
// its result is released before the next one runs. The random pool is made once and kept for later
// calls. A broken rule ends in __builtin_trap, which the fuzzer sees as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bQuiet = (std::freopen("/dev/null", "w", stdout), true); // the parsers log what they cut
    (void)s_bQuiet;
    static IQsRandomMemBlockPool* s_pPool = [] {
        IQsRandomMemBlockPool* p = nullptr;
        QsCreateRandomMemPool(1.0, &p);
        return p;
    }();
    if (nSize < 1 || nSize > 0x100000) return 0;
    const uint8_t bySelect = pData[0];
    IQsMemBlock* pBlock = nullptr;
    const uint32_t nBody = static_cast<uint32_t>(nSize - 1);
    // An input of the selector byte alone still gets a block, of one byte, because a size of zero
    // is not asked for; nothing is copied into it.
    if (!QsCreateCustomMemBlock(nBody == 0 ? 1 : nBody, &pBlock)) return 0;
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock->LockMemory(mem)) {
        if (nBody != 0) std::memcpy(mem.pData, pData + 1, nBody);
        pBlock->UnLockMemory();
    }

    IQsUnknown* pAdd = nullptr;
    if (CQsLogisticsAdditionData::CreateInstance(bySelect & 1, pBlock, &pAdd)) {
        auto* pData3 = static_cast<IQsLogisticsAdditionData*>(pAdd);
        int nCount = -1;
        SQsLogisticsObjInfo* pObj = pData3->GetLogisticsResult(&nCount);
        // Each parcel has to account for 212 bytes of the block, so a body of 1000 bytes can give
        // 4 parcels (848) but not 5 (1060).
        if (nCount < 0 || static_cast<size_t>(nCount) * 212 > nBody) __builtin_trap();
        double dSum = 0.0;
        for (int i = 0; i < nCount; ++i) {
            // Reads every point handed out, so that a pointer or a point count reaching outside
            // the block can fault here.
            for (uint32_t j = 0; j < pObj[i].nPointCount; ++j) dSum += pObj[i].pPoints[j].z;
        }
        // A new x offset may move points but must not change how many parcels are found.
        pData3->SetXOffset(5.0);
        int nAgain = -1;
        pData3->GetLogisticsResult(&nAgain);
        if (nAgain != nCount) __builtin_trap();
        (void)dSum;
    }
    QsSafeRelease(&pAdd);

    IQsDataBlock* pLine = nullptr;
    // Bits 1 to 3 choose a length from 192 to 304: a selector of 0x0E gives 192 + 7 * 16 = 304.
    // Bit 0 and bit 4 serve other choices, so the three vary independently.
    const unsigned int nL1 = 192u + ((bySelect >> 1) & 7u) * 16u; // 256 (sub-header at 132) for bits 0x08
    if (CQsLogisticsLaserDataBlock::CreateInstance(s_pPool, pBlock, 1, 2, 3, 4, 0, 0, nL1, 104, &pLine)) {
        auto* pLaser = static_cast<IQsLogisticsLaserDataBlock*>(pLine);
        SQsLaserResultAfterProcParam param;
        param.m_nYMirror = (bySelect >> 4) & 1u;
        pLaser->ProcessResult(param);
        int nPoints = -1;
        int nFlags = -1;
        SQsDx3DPosition* pPoints = pLaser->Query3DPoint(nPoints);
        uint16_t* pFlags = pLaser->QueryPointFlag(nFlags);
        // Points and flags are parallel arrays. If neither query wrote its count, both stay -1,
        // and the cast makes that a huge number that traps as well.
        if (nPoints != nFlags || static_cast<size_t>(nPoints) * 16 > nBody) __builtin_trap();
        for (int i = 0; i < nPoints; ++i) {
            if (pPoints[i].nIndex != i || pPoints[i].point.z <= 0.0) __builtin_trap();
            (void)pFlags[i];
        }
    }
    QsSafeRelease(&pLine);

    IQsDataBlock* pInfo = nullptr;
    if (CQsLogisticsObjInfoDataBlock::CreateInstance(pBlock, &pInfo)) {
        unsigned int nMap = 0;
        unsigned char* pMap = static_cast<IQsLogisticsObjInfoDataBlock*>(pInfo)->QueryObjectMap(&nMap);
        // The map starts 4 bytes into the body, so its last byte is pData[1028]. The size test
        // comes first and keeps that read inside the input.
        if (nBody < 1028 || nMap != 1024 || pMap[1023] != pData[1 + 4 + 1023]) __builtin_trap();
    } else if (nBody >= 1028) {
        // Refusing a body long enough for the 4 bytes and the 1024-byte map is an error too.
        __builtin_trap();
    }
    QsSafeRelease(&pInfo);
    QsSafeRelease(&pBlock);
    return 0;
}
