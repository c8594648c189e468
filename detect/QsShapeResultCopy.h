// Deep copies of 3D-object and circle results into the exported records:
// every array a separate allocation owned by the caller, freed by the paired
// free function. A copy that cannot be allocated frees what it made.
#pragma once

#include "core/QsInternal.h"

#include "detect/QsDetect3DObjectResult.h"

#include "QsDxSDK.h"

/** A new copy of an object's 3D part in *ppOut (grab count 1); 0, or -79950 (nothing handed out). */
int QsCopy3DObject(const SQs3DObject3DInfo& info, SQsDx3DObjectDesc** ppOut);
/** Frees the arrays of a copy (the record stays). */
void QsFree3DObjectArrays(SQsDx3DObjectDesc& desc);
/** A new copy of an object's 2D part in *ppOut (position count 1); 0, or -79950. */
int QsCopy3DObject2D(const SQs3DObject2DInfo& info, SQsDx3DObject2DResult** ppOut);
void QsFree3DObject2DArrays(SQsDx3DObject2DResult& result);
/** Fills one record in place (the arrays are new); false, nothing left allocated, when memory runs out. */
bool QsFill3DObject(const SQs3DObject3DInfo& info, SQsDx3DObjectDesc& desc);
bool QsFill3DObject2D(const SQs3DObject2DInfo& info, SQsDx3DObject2DResult& result);

/** A new array of nCount circle objects with every circle and list copied; 0, or -79950. */
int QsCopyCircleObjects(const SQsDx3DCircleObjectResult* pSource, int nCount, SQsDx3DCircleObjectResult** ppOut);
int QsCopyCircleObjects(const SQsDx2DCircleObjectResult* pSource, int nCount, SQsDx2DCircleObjectResult** ppOut);
/** Frees such an array: each object's own circles, their lists, then the array. */
void QsFreeCircleObjects(SQsDx3DCircleObjectResult* pObjects, int nCount);
void QsFreeCircleObjects(SQsDx2DCircleObjectResult* pObjects, int nCount);
