/*
 * QsDxSDK: the grains family.
 *
 * Grain counting while scanning: the grain tool (over an algorithm plug-in)
 * takes the laser lines of a pass and reports the grains found when the pass
 * ends; every line reaches the callback with its status (none, begin, work,
 * end). Life cycle: open the device, begin the tool, its settings, one-shot
 * results or automatic detection with the callback until the stop, end. It
 * follows the conventions of the detection families (QsDxDetect.h): Begin
 * binds the tool to a device handle, End releases it, closing the device
 * releases it too; results and everything handed to its callback are lent
 * for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_GRAINS_H
#define QSDX_GRAINS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SQsLaserGrainsData;

/** Status of a grain or aggregate line. */
typedef enum EQsGrainLaserStatus
{
    QS_GRAIN_LASER_NONE = 0,
    QS_GRAIN_LASER_BEGIN = 1,
    QS_GRAIN_LASER_WORK = 2,
    QS_GRAIN_LASER_END = 3
} EQsGrainLaserStatus;

/** Points of a grain line (16 bytes). */
typedef struct SQsDetectGrainsLaserResult
{
    SQsDx3DPosition* pPoints; /* 0 */
    int32_t nCount;                  /* 8 */
    uint32_t nReserved12;            /* 12 */
} SQsDetectGrainsLaserResult;

/** Grains found (16 bytes). */
typedef struct SQsDetectGrainResult
{
    struct SQsLaserGrainsData* pGrains; /* 0 */
    int32_t nCount;                     /* 8 */
    uint32_t nReserved12;               /* 12 */
} SQsDetectGrainResult;

typedef int (*QsDxGrainResultCallBack)(SQsDetectGrainsLaserResult* pLaser, SQsDetectGrainsLaserResult* pProcessed,
                                       EQsGrainLaserStatus eStatus, SQsDetectGrainResult* pGrains, void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_GRAINS_H */
