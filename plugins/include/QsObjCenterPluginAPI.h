// What passes between the SDK and the object-centre plug-in (algorithm slot
// 2): a base object, and a core object whose first operation takes it.
#pragma once

#include <cstdint>

/** One 3D point of an object-centre request, in mm. */
struct SQsObjCenterPoint
{
    double x;
    double y;
    double z;
};

/** The answer: the axis-aligned bounding box of the points and its centre, in mm. */
struct SQsObjCenterResult
{
    double dMin[3];
    double dMax[3];
    double dCenter[3];
    int32_t nCount;
    int32_t nReserved;
};

/** The core object of the object-centre plug-in. */
class IQsQuarselObjCenterAPI
{
public:
    /** First operation: binds the base object that the SDK created just before. */
    virtual void SetCommonAPI(void* pBase) = 0;
    /** Bounding box and centre of nCount points; 0, or -1 for no points or a null argument. */
    virtual int GetObjCenter(const SQsObjCenterPoint* pPoints, int nCount, SQsObjCenterResult* pResult) = 0;

protected:
    virtual ~IQsQuarselObjCenterAPI() = default;
};

extern "C" {
typedef void* (*PQsGetQuarselCommonAPIHandle)();
typedef void (*PQsDelQuarselCommonAPIHandle)(void* pBase);
typedef IQsQuarselObjCenterAPI* (*PQsGetQuarselObjCenterAPIHandle)();
typedef void (*PQsDelQuarselObjCenterAPIHandle)(void* pCore);
}
