/*
 * QsDxSDK: the logistics family.
 *
 * Parcels on a belt: the logistics tool of a laser sensor hands every line
 * with its scan offset to the caller's logistics callback, and every parcel
 * once, with its box, points and colour image, at the line that closes it.
 * Life cycle: open the sensor, begin the tool, its sensor settings and
 * calibrations, start automatic detection with the callback, stop, end. It
 * follows the conventions of the detection families (QsDxDetect.h): Begin
 * binds the tool to a device handle, End releases it, closing the device
 * releases it too; results and everything handed to its callback are lent
 * for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_LOGISTICS_H
#define QSDX_LOGISTICS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SQsLogisticsObjInfo;

/** Work status of a logistics line (also the addition data's status). */
typedef enum EQsLogisticsResultStatus
{
    QS_LOGISTICS_OBJ_BEGIN = 1, /* an object begins */
    QS_LOGISTICS_OBJ_LINE = 2,  /* a line inside an object */
    QS_LOGISTICS_OBJ_END = 3    /* an object ends; object results come with it */
} EQsLogisticsResultStatus;

#define QSDX_LOGISTICS_HAS_POINTS 0x1u
#define QSDX_LOGISTICS_HAS_OBJECTS 0x2u
#define QSDX_LOGISTICS_HAS_COLOR 0x4u

/** One logistics line (88 bytes); fields not flagged are zero. */
typedef struct SQsLogisticsResultData
{
    uint32_t nFlags;                     /* 0: QSDX_LOGISTICS_HAS_... */
    uint32_t nReserved4;                 /* 4 */
    uint64_t nTimeStamp;                 /* 8: with HAS_POINTS */
    uint64_t nEncoderNumber;             /* 16: with HAS_POINTS */
    SQsDx3DPosition* pPoints;     /* 24 */
    int32_t nPointCount;                 /* 32 */
    uint32_t nReserved36;                /* 36 */
    double dXOffset;                     /* 40 */
    int32_t nObjectCount;                /* 48: with HAS_OBJECTS */
    uint32_t nReserved52;                /* 52 */
    struct SQsLogisticsObjInfo* pObjects; /* 56: with HAS_OBJECTS */
    uint8_t bResetOffset;                /* 64 */
    uint8_t byReserved65[7];             /* 65 */
    SQsDxImageData* pColorImage;  /* 72: with HAS_COLOR */
    uint32_t nColorTimeStamp;            /* 80: with HAS_COLOR */
    uint32_t nReserved84;                /* 84 */
} SQsLogisticsResultData;

typedef int (*QsDxLogisticsResultCallBack)(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData,
                                           void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_LOGISTICS_H */
