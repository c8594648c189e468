// Readers of buffers that an object-measuring algorithm or a device writes:
// the object-information block (a serialised list of measured 3D objects,
// read into linked records allocated with malloc) and counted 3D point lists.
// Plain functions without threads or globals; problems are printed on
// standard output. Every count and length inside a buffer is checked against
// the bytes actually there: a short, long or malformed buffer gives a status,
// never an overread.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

/** One edge value of a geometric object's doubly linked edge list (24 bytes). */
struct SQsEdgeNode
{
    uint32_t nValue;
    SQsEdgeNode* pNext;
    SQsEdgeNode* pPrev;
};

/** One geometric object with its edge list (24 bytes). */
struct SQsSimpleGeoObj
{
    uint32_t nType;
    SQsEdgeNode* pFirstEdge;
    SQsSimpleGeoObj* pNext;
};

/** One feature point: the 104 bytes as stored, then the next one (112 bytes). */
struct SQs3DFeaturePoint
{
    unsigned char arrData[104];
    SQs3DFeaturePoint* pNext;
};

/** One measured object (600 bytes): bytes 0 to 575 as stored (116 to 119 zero), then its lists. */
struct SQs3D_Object
{
    unsigned char arrData[576];
    SQsSimpleGeoObj* pFirstGeo;           ///< 576
    SQs3DFeaturePoint* pFirstFeaturePoint; ///< 584
    SQs3D_Object* pNext;                   ///< 592
};

static_assert(sizeof(SQsEdgeNode) == 24 && sizeof(SQsSimpleGeoObj) == 24, "edge and geometric records");
static_assert(sizeof(SQs3DFeaturePoint) == 112 && offsetof(SQs3DFeaturePoint, pNext) == 104, "feature point record");
static_assert(sizeof(SQs3D_Object) == 600 && offsetof(SQs3D_Object, pFirstGeo) == 576 &&
                  offsetof(SQs3D_Object, pFirstFeaturePoint) == 584 && offsetof(SQs3D_Object, pNext) == 592,
              "object record");

/** Block header magic and per-object start flag. */
constexpr uint32_t QS_OBJINFO_MAGIC = 0x11121314u;
constexpr uint32_t QS_OBJINFO_START_FLAG = 0x21222324u;

/** Zeroed records with null links (null when malloc fails). */
SQsEdgeNode* QsEdgeNode_Create();
SQsSimpleGeoObj* QsSimpleGeoObj_Create();
SQs3DFeaturePoint* Qs3DFeaturePoint_Create();
SQs3D_Object* Qs3D_Object_Create();

/** Free one record (with what it owns) and clear the pointer; null is ignored. */
void QsEdgeNode_Release(SQsEdgeNode** ppNode);
void Qs3DFeaturePoint_Release(SQs3DFeaturePoint** ppPoint);
/** Frees the edge list and the object. */
void QsSimpleGeoObj_Release(SQsSimpleGeoObj** ppObj);
/** Frees the feature points, every geometric object with its edges, and the object. */
void Qs3D_Object_Release(SQs3D_Object** ppObj);

/**
 * Reads an object-information block into a linked list of objects (*ppList,
 * owned by the caller: free it with ObjDetectAndMeasure_DetectedObjInfoList_Release).
 * @return 0 (also for fewer than 12 bytes or no objects: *ppList null; and when a
 *         later object is malformed: the objects before it are kept); 1 bad header
 *         (magic, or payload length not the bytes after the header); 2 the first
 *         object cannot be read.
 */
int ObjDetectAndMeasure_MemBlockToObjInfoList(int nLength, const char* pBuffer, SQs3D_Object** ppList);
/** Frees every object of the list; *ppList becomes null; 0. */
int ObjDetectAndMeasure_DetectedObjInfoList_Release(SQs3D_Object** ppList);

/**
 * A count K (int32) and K 32-byte SQsDx3DPosition records. -79982 for a null
 * buffer, 3 bytes or fewer, a negative K or fewer than K x 32 + 4 bytes;
 * otherwise nUsed = K x 32 + 4, vecPoints holds the K records (untouched when
 * K is 0), 0.
 */
int ObjDetect3DPonitDataForDouble(const char* pBuffer, int nLength, std::vector<SQsDx3DPosition>& vecPoints,
                                  int& nUsed);
/**
 * A count K and K records of four floats (index bits, x, y, z). -1 for a null
 * buffer, 3 bytes or fewer, a negative K or a length other than exactly
 * K x 16 + 4; otherwise nUsed = K x 16 + 4, vecPoints holds K points (the first
 * float's bits as the index, reserved 0; untouched when K is 0), 0.
 */
int ObjDetect3DPonitData(const char* pBuffer, long nLength, std::vector<SQsDx3DPosition>& vecPoints, long& nUsed);
