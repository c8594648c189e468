/*
 * QsDxSDK: the divided-rebar family.
 *
 * Blocks of scanned rebar for cutting: the divided-rebar tool of a laser
 * sensor hands each block of laser lines whole to the caller's block
 * callback. Life cycle: open the sensor, begin the tool, its rebar-division
 * settings, start automatic detection with the callback, stop, end. It
 * follows the conventions of the detection families (QsDxDetect.h): Begin
 * binds the tool to a device handle, End releases it, closing the device
 * releases it too; results and everything handed to its callback are lent
 * for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_DIV_REBAR_H
#define QSDX_DIV_REBAR_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/** A block of divided-rebar lines (24 bytes). */
typedef struct SQsDxDivRebarBlockData
{
    uint32_t nReserved0;       /* 0: always 0 */
    uint32_t nReserved4;       /* 4 */
    SQsLaserLineData* pLines;  /* 8 */
    uint32_t nLineCount;       /* 16 */
    uint32_t nReserved20;      /* 20 */
} SQsDxDivRebarBlockData;

typedef void (*QsDxDivRebarResultCallBack)(SQsDxDivRebarBlockData* pBlock, void* pUser);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_DIV_REBAR_H */
