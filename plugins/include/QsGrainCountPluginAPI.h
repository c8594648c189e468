// What passes between the SDK and the grain-count plug-in (algorithm slot 4):
// a core object whose operations sit at fixed places of its table.
#pragma once

#include <cstdint>

struct SQsDx3DPosition;

/** The 16-byte record of one grain: four floats. */
struct SQsGrainSummary
{
    float fCenterX; ///< mm
    float fCenterY; ///< mm
    float fHeight;  ///< the top: the smallest z (the sensor's distance), mm
    float fPoints;  ///< number of points of the grain
};

/** The 192-byte record of one grain: eight blocks of 24 bytes, the corners of its box (x, y, z in mm). */
struct SQsGrainBox
{
    double dCorner[8][3];
};
static_assert(sizeof(SQsGrainSummary) == 16 && sizeof(SQsGrainBox) == 192, "grain records");

/** The core object; operation numbers are places in its table, counted from 0. */
class IQsCounterAPI
{
public:
    /** 0: the gap between grains in mm (points closer belong to one grain). */
    virtual void SetGrainGap(double dGapMm) = 0;
    /** 1: counts the grains of nCount points above nReserved mm; the count, or -1 without points. */
    virtual int Count(const SQsDx3DPosition* pPoints, int nCount, int nReserved) = 0;
    virtual int Reserved2() = 0;
    virtual int Reserved3() = 0;
    virtual int Reserved4() = 0;
    /** 5: writes the points as "x y z" lines to the file pszName. */
    virtual void SaveCloud(const SQsDx3DPosition* pPoints, int nCount, const char* pszName) = 0;
    /** 6: grains of the last count. */
    virtual int GetGrainCount() = 0;
    virtual int Reserved7() = 0;
    /** 8: one record of each kind per grain, into the caller's arrays of GetGrainCount() pointers. */
    virtual void GetGrainRecords(SQsGrainSummary** ppSummary, SQsGrainBox** ppBox) = 0;
    /** 9: version numbers. */
    virtual void GetVersion(int* pMajor, int* pMinor, int* pPatch) = 0;

protected:
    virtual ~IQsCounterAPI() = default;
};

extern "C" {
typedef IQsCounterAPI* (*PQsGetQsCounterAPIHandle)();
typedef void (*PQsDelQsCounterAPIHandle)(IQsCounterAPI* pCore);
}
