// What passes between the SDK and the aggregate plug-in (algorithm slot 8):
// the line list, the records and a core object whose operations sit at fixed
// places of its table.
#pragma once

#include <cstddef>
#include <cstdint>

struct SQsDx3DPosition;

/** One laser line of an object (40 bytes), linked in order. */
struct SQsAggregateLineNode
{
    int32_t nIndex;                 ///< 0 for the first line
    int32_t nReserved;
    const SQsDx3DPosition* pPoints; ///< 8
    int32_t nCount;                 ///< 16
    int32_t nReserved2;
    uint64_t nTimeStamp;            ///< 24
    SQsAggregateLineNode* pNext;    ///< 32
};
static_assert(sizeof(SQsAggregateLineNode) == 40 && offsetof(SQsAggregateLineNode, pNext) == 32, "line record");

/** One aggregate (344 bytes). */
struct SQsAggregateRecord
{
    int32_t nIndex;       ///< 0
    char szName[128];     ///< 4: "Aggregate %d"
    char szLevel[128];    ///< 132: "Level %d"
    uint32_t nUnused;     ///< 260
    double dLength;       ///< 264: longer side of the x-y box, mm
    double dWidth;        ///< 272: shorter side, mm
    double dHeight;       ///< 280: the top: the smallest z (the sensor's distance), mm
    double dCenter[3];    ///< 288: centre of the box, mm
    float fVolume;        ///< 312: box volume, mm^3
    float fArea;          ///< 316: box area, mm^2
    float fPoints;        ///< 320
    uint8_t byValid;      ///< 324: 1
    uint8_t arrPad[3];
    int32_t nLevel;       ///< 328
    int32_t nFirstLine;   ///< 332 (the exported record has the last line here)
    int32_t nLastLine;    ///< 336
    int32_t nReserved;    ///< 340
};
static_assert(sizeof(SQsAggregateRecord) == 344 && offsetof(SQsAggregateRecord, dLength) == 264 &&
                  offsetof(SQsAggregateRecord, fVolume) == 312 && offsetof(SQsAggregateRecord, byValid) == 324 &&
                  offsetof(SQsAggregateRecord, nLevel) == 328,
              "aggregate record");

/** The result image: a top view, one byte per pixel (255 inside an aggregate's box). */
struct SQsAggregateImage
{
    unsigned char* pPixels; ///< 0
    uint32_t nBytes;        ///< 8
    uint32_t nReserved[2];
    int32_t nWidth;  ///< 20
    int32_t nHeight; ///< 24
    int32_t nFormat; ///< 28: written by the SDK before the release
};
static_assert(offsetof(SQsAggregateImage, nBytes) == 8 && offsetof(SQsAggregateImage, nWidth) == 20 &&
                  offsetof(SQsAggregateImage, nFormat) == 28,
              "aggregate image record");

/** One size level (20 bytes by value). */
struct SQsAggregateLevel
{
    int32_t nLevel;
    int32_t nCount;
    float fMinSize; ///< mm
    float fMaxSize; ///< mm, 0 for the open top level
    float fShare;   ///< share of the aggregates, 0 to 1
};

/** The core object; operation numbers are places in its table, counted from 0. */
class IQsAggregateAPI
{
public:
    /** 0: clusters the lines' points above z 0 into aggregates (5 mm apart); 0, or -1 without points. */
    virtual int Calculate(const SQsAggregateLineNode* pFirst, int nReserved) = 0;
    /** 1 */
    virtual int GetResultCount() = 0;
    /** 2: the aggregate whose x-y box holds (x, y) mm; 0, or -1. */
    virtual int GetInfoAt(int x, int y, SQsAggregateRecord* pRecord) = 0;
    virtual int Reserved3() = 0;
    /** 4: 0, or -1 for an index out of range. */
    virtual int GetInfo(int nIndex, SQsAggregateRecord* pRecord) = 0;
    /** 5: writes the result image as a PGM file; 0, or -1. */
    virtual int SaveImage(int nIndex, const char* pszPath, float a, float b, float c) = 0;
    /** 6 */
    virtual void SetBaseInfoA(const char* pszText) = 0;
    /** 7: "Mean L %.1f W %.1f H %.1f mm" */
    virtual const char* GetMeanTextA() = 0;
    /** 8 */
    virtual void SetBaseInfoB(const char* pszText) = 0;
    /** 9: the first base-information text and the aggregate count */
    virtual const char* GetMeanTextB() = 0;
    /** 10 to 13: mean length, width, height (mm) and volume (mm^3) */
    virtual float GetMeanValue1() = 0;
    virtual float GetMeanValue2() = 0;
    virtual float GetMeanValue3() = 0;
    virtual float GetMeanValue4() = 0;
    /** 14: fills the record with a new image; 0, or -1 without a result. */
    virtual int GetResultImage(SQsAggregateImage* pImage) = 0;
    virtual int Reserved15() = 0;
    /** 16: frees an image of operation 14. */
    virtual void ReleaseResultImage(SQsAggregateImage* pImage) = 0;
    /** 17: level 0 below 10 mm, 1 below 20, 2 below 40, 3 from 40 (longer side). */
    virtual SQsAggregateLevel GetLevelInfo(int nLevel) = 0;
    /** 18 */
    virtual void GetVersion(int* pMajor, int* pMinor, int* pPatch) = 0;

protected:
    virtual ~IQsAggregateAPI() = default;
};

extern "C" {
typedef IQsAggregateAPI* (*PQsGetQsAggregateAPIHandle)();
typedef void (*PQsDelQsAggregateAPIHandle)(IQsAggregateAPI* pCore);
}
