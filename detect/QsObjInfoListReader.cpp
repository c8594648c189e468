/*
 * Decodes length-checked binary blocks into C-style linked lists and into point vectors.
 * ObjDetectAndMeasure_MemBlockToObjInfoList checks the block header, then one cursor moves forward
 * through ReadObject, ReadGeoList and ReadGeoObj, each consuming its own records, so the order of
 * reads is the block's layout. Every node is zero-allocated and hung on its parent at once, which
 * lets the release functions free a half-read object. The caller frees the finished list with
 * ObjDetectAndMeasure_DetectedObjInfoList_Release. The two point decoders at the end are
 * independent of the cursor and the lists.
 */
#include "detect/QsObjInfoListReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t c_nHeaderSize = 12;
constexpr size_t c_nFlagSize = 8;
constexpr size_t c_nObjectSize = 600;
constexpr size_t c_nFeatureSize = 104;
constexpr size_t c_nGeoHeadSize = 16;
constexpr size_t c_nGeoCountAt = 16;      ///< int32 G inside the object record
constexpr size_t c_nFeatureCountAt = 584; ///< int32 F inside the object record

/** The unread rest of a block. */
struct SCursor
{
    // Nothing here checks bounds: callers test Has or nLeft before they read or Skip, since nLeft
    // is unsigned and would wrap around if too much were taken.
    const unsigned char* p;
    size_t nLeft;

    bool Has(size_t n) const { return nLeft >= n; }
    void Skip(size_t n)
    {
        p += n;
        nLeft -= n;
    }
    uint32_t U32At(size_t nOffset) const
    {
        uint32_t v = 0;
        // memcpy because a record may start at any address; the value is taken in the machine's
        // own byte order.
        std::memcpy(&v, p + nOffset, sizeof(v));
        return v;
    }
    int32_t I32At(size_t nOffset) const
    {
        int32_t v = 0;
        std::memcpy(&v, p + nOffset, sizeof(v));
        return v;
    }
};

template <class T> T* CreateZeroed()
{
    // Zeroed memory gives null links and first pointers, which the list building and the release
    // walks rely on. No constructor runs, so T must be a plain struct, and the memory goes back
    // through std::free.
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

/** One geometric object; null when it cannot be created or its edges lie beyond the block. */
SQsSimpleGeoObj* ReadGeoObj(SCursor& cursor)
{
    SQsSimpleGeoObj* pObj = QsSimpleGeoObj_Create();
    if (pObj == nullptr) {
        std::puts("ObjDetectAndMeasure_GetQssimpleGeoObjInfoFromMem: create QsSimpleGeoObj Error!!!");
        return nullptr;
    }
    if (!cursor.Has(c_nGeoHeadSize)) {
        std::puts("ObjDetectAndMeasure_GetQssimpleGeoObjInfoFromMem: Datalen is not correct!!!");
        QsSimpleGeoObj_Release(&pObj);
        return nullptr;
    }
    pObj->nType = cursor.U32At(0);
    const int32_t nEdges = cursor.I32At(4);
    cursor.Skip(c_nGeoHeadSize);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: with 10 bytes
    // left at most 2 edges pass. The negative test comes first because the cast would turn -1 into
    // a huge count.
    if (nEdges < 0 || static_cast<size_t>(nEdges) > cursor.nLeft / sizeof(uint32_t)) {
        std::puts("ObjDetectAndMeasure_GetQssimpleGeoObjInfoFromMem: Datalen is not correct!!!");
        QsSimpleGeoObj_Release(&pObj);
        return nullptr;
    }
    SQsEdgeNode* pLast = nullptr;
    for (int32_t i = 0; i < nEdges; ++i) {
        SQsEdgeNode* pNode = QsEdgeNode_Create();
        if (pNode == nullptr) {
            std::puts("ObjDetectAndMeasure_GetQssimpleGeoObjInfoFromMem: create NodeList Error!!!");
            QsSimpleGeoObj_Release(&pObj);
            return nullptr;
        }
        pNode->nValue = cursor.U32At(0);
        cursor.Skip(sizeof(uint32_t));
        // Each node is linked as soon as it is filled, so if a later creation fails, releasing
        // pObj also frees the edges read so far.
        pNode->pPrev = pLast;
        if (pLast == nullptr) {
            pObj->pFirstEdge = pNode;
        } else {
            pLast->pNext = pNode;
        }
        pLast = pNode;
    }
    return pObj;
}

/** G geometric objects in order: 0; 1 the first cannot be read; 2 a later one cannot (the list so far kept). */
int ReadGeoList(SCursor& cursor, int32_t nCount, SQsSimpleGeoObj** ppFirst)
{
    SQsSimpleGeoObj* pLast = nullptr;
    for (int32_t i = 0; i < nCount; ++i) {
        SQsSimpleGeoObj* pObj = ReadGeoObj(cursor);
        if (pObj == nullptr) {
            if (i == 0) {
                std::puts("ObjDetectAndMeasure_GetQssimpleGeoObjListFromMem: memory SimpleGeoBuf Error!");
                return 1;
            }
            std::puts("ObjDetectAndMeasure_GetSimpleGeoObj Error!!");
            return 2;
        }
        // The first object goes straight into the parent's pointer, so after a status of 2 the
        // caller still reaches the partial list and can free it.
        if (pLast == nullptr) {
            *ppFirst = pObj;
        } else {
            pLast->pNext = pObj;
        }
        pLast = pObj;
    }
    return 0;
}

/** One object with its feature points and geometric objects; null when it cannot be read whole. */
SQs3D_Object* ReadObject(SCursor& cursor)
{
    if (!cursor.Has(c_nFlagSize)) {
        std::puts("ObjDetectAndMeasure_GetObjInfoFromMemBLock: Datalen is not correct!!!");
        return nullptr;
    }
    // A different flag is only reported; the object is still read.
    if (cursor.U32At(0) != QS_OBJINFO_START_FLAG) {
        std::puts("ObjDetectAndMeasure_GetObjInfoFromMemBLock: ObjINfo Mem StartFlag Error!!!");
    }
    cursor.Skip(c_nFlagSize);
    if (!cursor.Has(c_nObjectSize)) {
        std::puts("ObjDetectAndMeasure_GetObjInfoFromMemBLock: Datalen is not correct!!!");
        return nullptr;
    }
    SQs3D_Object* pObj = Qs3D_Object_Create();
    if (pObj == nullptr) {
        std::puts("ObjDetectAndMeasure_GetObjINfoFromMemBLock: Create Qs3D Obj Error!!!");
        return nullptr;
    }
    // Bytes 116 to 119 are left out and stay zero, and the copy ends at 576. The feature count at
    // 584 therefore does not reach arrData, while the geometry count at 16 does.
    std::memcpy(pObj->arrData, cursor.p, 116);
    std::memcpy(pObj->arrData + 120, cursor.p + 120, 576 - 120);
    // Both counts are read before the Skip, as their offsets are relative to the start of the
    // object record.
    const int32_t nGeos = cursor.I32At(c_nGeoCountAt);
    const int32_t nFeatures = cursor.I32At(c_nFeatureCountAt);
    cursor.Skip(c_nObjectSize);

    int nStatus = 0;
    // With 250 bytes left, at most 2 feature points of 104 bytes pass. This one check covers the
    // whole loop below, which does not test the length again.
    if (nFeatures < 0 || static_cast<size_t>(nFeatures) > cursor.nLeft / c_nFeatureSize) {
        nStatus = 3; // more feature points than bytes
    }
    SQs3DFeaturePoint* pLast = nullptr;
    for (int32_t i = 0; nStatus == 0 && i < nFeatures; ++i) {
        SQs3DFeaturePoint* pPoint = Qs3DFeaturePoint_Create();
        if (pPoint == nullptr) {
            nStatus = 4;
            break;
        }
        std::memcpy(pPoint->arrData, cursor.p, c_nFeatureSize);
        cursor.Skip(c_nFeatureSize);
        if (pLast == nullptr) {
            pObj->pFirstFeaturePoint = pPoint;
        } else {
            pLast->pNext = pPoint;
        }
        pLast = pPoint;
    }
    if (nStatus == 0) {
        // Each geometric object consumes at least its head, so the read stops at the block's end.
        nStatus = nGeos < 0 ? 1 : ReadGeoList(cursor, nGeos, &pObj->pFirstGeo);
    }
    // Statuses 1 and 2 come from the geometry, 3 and 4 from the feature points. Any of them drops
    // the whole object, including a partial geometry list.
    if (nStatus != 0) {
        Qs3D_Object_Release(&pObj);
        std::printf("ObjDetectAndMeasure_GetObjInfoFromMemBLock: GetQs3DObjectInfo Error: %d\n", nStatus);
        return nullptr;
    }
    return pObj;
}

} // namespace

SQsEdgeNode* QsEdgeNode_Create()
{
    return CreateZeroed<SQsEdgeNode>();
}

SQsSimpleGeoObj* QsSimpleGeoObj_Create()
{
    return CreateZeroed<SQsSimpleGeoObj>();
}

SQs3DFeaturePoint* Qs3DFeaturePoint_Create()
{
    return CreateZeroed<SQs3DFeaturePoint>();
}

SQs3D_Object* Qs3D_Object_Create()
{
    return CreateZeroed<SQs3D_Object>();
}

void QsEdgeNode_Release(SQsEdgeNode** ppNode)
{
    if (ppNode == nullptr || *ppNode == nullptr) return;
    // Frees this node only and does not follow pNext; walking a chain is up to the owner of the
    // list.
    std::free(*ppNode);
    *ppNode = nullptr;
}

void Qs3DFeaturePoint_Release(SQs3DFeaturePoint** ppPoint)
{
    if (ppPoint == nullptr || *ppPoint == nullptr) return;
    std::free(*ppPoint);
    *ppPoint = nullptr;
}

void QsSimpleGeoObj_Release(SQsSimpleGeoObj** ppObj)
{
    if (ppObj == nullptr || *ppObj == nullptr) return;
    SQsEdgeNode* pNode = (*ppObj)->pFirstEdge;
    while (pNode != nullptr) {
        // The successor is read first, because the release frees the node and sets pNode to null.
        SQsEdgeNode* pNext = pNode->pNext;
        QsEdgeNode_Release(&pNode);
        pNode = pNext;
    }
    std::free(*ppObj);
    *ppObj = nullptr;
}

void Qs3D_Object_Release(SQs3D_Object** ppObj)
{
    // Frees the object with its feature points and geometry, but not the objects after it in
    // pNext.
    if (ppObj == nullptr || *ppObj == nullptr) return;
    SQs3DFeaturePoint* pPoint = (*ppObj)->pFirstFeaturePoint;
    while (pPoint != nullptr) {
        SQs3DFeaturePoint* pNext = pPoint->pNext;
        Qs3DFeaturePoint_Release(&pPoint);
        pPoint = pNext;
    }
    SQsSimpleGeoObj* pGeo = (*ppObj)->pFirstGeo;
    while (pGeo != nullptr) {
        SQsSimpleGeoObj* pNext = pGeo->pNext;
        QsSimpleGeoObj_Release(&pGeo);
        pGeo = pNext;
    }
    std::free(*ppObj);
    *ppObj = nullptr;
}

int ObjDetectAndMeasure_MemBlockToObjInfoList(int nLength, const char* pBuffer, SQs3D_Object** ppList)
{
    if (ppList == nullptr) return 1;
    *ppList = nullptr;
    // The header size is cast to int so that a negative length compares as negative. Too short a
    // buffer counts as an empty list, not as an error.
    if (pBuffer == nullptr || nLength < static_cast<int>(c_nHeaderSize)) return 0;
    SCursor cursor{reinterpret_cast<const unsigned char*>(pBuffer), static_cast<size_t>(nLength)};
    const uint32_t nMagic = cursor.U32At(0);
    const int32_t nCount = cursor.I32At(4);
    const int32_t nPayload = cursor.I32At(8);
    // The payload must fill the rest of the buffer exactly. One object with 2 feature points and
    // one geometry of 3 edges takes 8 + 600 + 208 + 16 + 12 = 844 bytes, so nLength must be 856.
    if (nMagic != QS_OBJINFO_MAGIC || nPayload < 0 || static_cast<size_t>(nPayload) != cursor.nLeft - c_nHeaderSize) {
        std::puts("ObjDetectAndMeasure_MemBlockToObjInfoList: Check Mem Hdr Error !!!");
        return 1;
    }
    cursor.Skip(c_nHeaderSize);
    if (nCount <= 0) return 0;
    SQs3D_Object* pFirst = ReadObject(cursor);
    if (pFirst == nullptr) return 2;
    SQs3D_Object* pLast = pFirst;
    // nCount is not compared with the payload, but the loop still ends: each object takes at least
    // 608 bytes, and ReadObject returns null once they run out.
    for (int32_t i = 1; i < nCount; ++i) {
        SQs3D_Object* pObj = ReadObject(cursor);
        // Objects vary in length, so after a failed one the start of the next is unknown. Those
        // already read are kept and the call still returns 0; only a failure of the first object
        // gives 2.
        if (pObj == nullptr) {
            std::puts("ObjDetectAndMeasure_MemBlockToObjInfoList: Can not get all Obj Info!!!");
            break;
        }
        pLast->pNext = pObj;
        pLast = pObj;
    }
    *ppList = pFirst;
    return 0;
}

int ObjDetectAndMeasure_DetectedObjInfoList_Release(SQs3D_Object** ppList)
{
    if (ppList == nullptr) return 0;
    SQs3D_Object* pObj = *ppList;
    while (pObj != nullptr) {
        SQs3D_Object* pNext = pObj->pNext;
        Qs3D_Object_Release(&pObj);
        pObj = pNext;
    }
    *ppList = nullptr;
    return 0;
}

int ObjDetect3DPonitDataForDouble(const char* pBuffer, int nLength, std::vector<SQsDx3DPosition>& vecPoints,
                                  int& nUsed)
{
    if (pBuffer == nullptr || nLength <= 3) return -79982;
    int32_t nCount = 0;
    std::memcpy(&nCount, pBuffer, sizeof(nCount));
    // Computed in 64 bits, since a count of 100,000,000 times 32 would overflow an int. Three
    // points need 100 bytes.
    const int64_t nNeed = static_cast<int64_t>(nCount) * 32 + 4;
    // Bytes after the points are allowed here, and nUsed tells the caller where they begin. A
    // count of 0 succeeds with nUsed 4 and leaves vecPoints as it was.
    if (nCount < 0 || static_cast<int64_t>(nLength) < nNeed) return -79982;
    nUsed = static_cast<int>(nNeed);
    if (nCount != 0) {
        static_assert(sizeof(SQsDx3DPosition) == 32, "point record as stored");
        vecPoints.resize(static_cast<size_t>(nCount));
        std::memcpy(vecPoints.data(), pBuffer + 4, static_cast<size_t>(nCount) * 32);
    }
    return 0;
}

int ObjDetect3DPonitData(const char* pBuffer, long nLength, std::vector<SQsDx3DPosition>& vecPoints, long& nUsed)
{
    if (pBuffer == nullptr || nLength <= 3) return -1;
    int32_t nCount = 0;
    std::memcpy(&nCount, pBuffer, sizeof(nCount));
    const int64_t nNeed = static_cast<int64_t>(nCount) * 16 + 4;
    // Unlike the double format, the length must match exactly: 3 points of 16 bytes make 52.
    if (nCount < 0 || static_cast<int64_t>(nLength) != nNeed) return -1;
    nUsed = static_cast<long>(nNeed);
    if (nCount != 0) {
        vecPoints.resize(static_cast<size_t>(nCount));
        for (int32_t i = 0; i < nCount; ++i) {
            float arr[4];
            std::memcpy(arr, pBuffer + 4 + static_cast<size_t>(i) * 16, sizeof(arr));
            SQsDx3DPosition& point = vecPoints[static_cast<size_t>(i)];
            // The first four bytes are an index, not a float, so their bits are copied; a
            // conversion would turn a stored integer 1 into 0.
            std::memcpy(&point.nIndex, &arr[0], sizeof(point.nIndex));
            point.nReserved = 0;
            point.point.x = arr[1];
            point.point.y = arr[2];
            point.point.z = arr[3];
        }
    }
    return 0;
}
