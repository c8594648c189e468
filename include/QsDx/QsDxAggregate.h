/*
 * QsDxSDK: the aggregate family.
 *
 * Heaps of aggregate while scanning: the aggregate tool (over an algorithm
 * plug-in) gathers the laser lines of a heap and reports each line with its
 * status; the aggregates of the last scan are asked for afterwards. Life
 * cycle: open the device, begin the tool, its settings, one-shot results or
 * automatic detection with the callback until the stop, then the aggregates,
 * end. It follows the conventions of the detection families (QsDxDetect.h):
 * Begin binds the tool to a device handle, End releases it, closing the
 * device releases it too; results and everything handed to its callback are
 * lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_AGGREGATE_H
#define QSDX_AGGREGATE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum EQsAggerateLaserStatus
{
    QS_AGGREGATE_LASER_NONE = 0,
    QS_AGGREGATE_LASER_BEGIN = 1,
    QS_AGGREGATE_LASER_WORK = 2,
    QS_AGGREGATE_LASER_END = 3
} EQsAggerateLaserStatus;

typedef void (*QsDxAggregateResultCallBack)(EQsAggerateLaserStatus eStatus, SQsDx3DPosition* pPoints,
                                            unsigned int nCount, void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_AGGREGATE_H */
