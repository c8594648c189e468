// Object-information blocks and point lists: any bytes give a list or a
// status, never a fault; every list read is whole and is freed whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "detect/QsObjInfoListReader.h"

// Gives the same bytes to the object-list reader and then to two point readers that fill one
// shared vector. The list is walked to its last edge before it is released, so a bad link shows up
// while the nodes still exist.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bQuiet = (std::freopen("/dev/null", "w", stdout), true); // the readers print their refusals
    (void)s_bQuiet;
    const char* p = reinterpret_cast<const char*>(pData);
    const int nLength = nSize > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(nSize);
    SQs3D_Object* pList = nullptr;
    const int nStatus = ObjDetectAndMeasure_MemBlockToObjInfoList(nLength, p, &pList);
    // A failed read must hand out no list, so a caller has nothing to free after an error.
    if (nStatus != 0 && pList != nullptr) __builtin_trap();
    for (SQs3D_Object* pObj = pList; pObj != nullptr; pObj = pObj->pNext) {
        for (int i = 116; i < 120; ++i) {
            if (pObj->arrData[i] != 0) __builtin_trap();
        }
        for (SQsSimpleGeoObj* pGeo = pObj->pFirstGeo; pGeo != nullptr; pGeo = pGeo->pNext) {
            for (SQsEdgeNode* pEdge = pGeo->pFirstEdge; pEdge != nullptr; pEdge = pEdge->pNext) {
                // Edges are linked both ways: the next edge has to point back to this one.
                if (pEdge->pNext != nullptr && pEdge->pNext->pPrev != pEdge) __builtin_trap();
            }
        }
    }
    ObjDetectAndMeasure_DetectedObjInfoList_Release(&pList);

    std::vector<SQsDx3DPosition> vecPoints;
    int nUsed = 0;
    if (ObjDetect3DPonitDataForDouble(p, nLength, vecPoints, nUsed) == 0 && nUsed > nLength) __builtin_trap();
    long nUsedF = 0;
    // Success here means that the whole input was used, while the reader above may leave bytes
    // over.
    if (ObjDetect3DPonitData(p, static_cast<long>(nSize), vecPoints, nUsedF) == 0 &&
        nUsedF != static_cast<long>(nSize)) {
        __builtin_trap();
    }
    return 0;
}
