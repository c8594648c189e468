// Records shared by the laser sensor's receive path, its workers and its frame ordering.
#pragma once

#include "core/QsObjectModel.h"
#include "QsDxSDK.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

#include <cstdint>

/** One queued push: a laser block (-1) or a typed push, with one reference on its block. */
struct SQsXilinxPushDataEle
{
    int nPushType = -1;
    IQsMemBlock* pBlock = nullptr;
};

/** A range of lost laser frames to fetch again (message 209), both ends included. */
struct SQsXilinxGetLaserData
{
    uint32_t nFirst = 0;
    uint32_t nLast = 0;

    bool operator==(const SQsXilinxGetLaserData& o) const { return nFirst == o.nFirst && nLast == o.nLast; }
    bool operator!=(const SQsXilinxGetLaserData& o) const { return !(*this == o); }
};

/** Work status of the process worker. */
enum EQsXilinxDevStatus
{
    QS_XILINX_DEV_IDLE = 1,
    QS_XILINX_DEV_BUSY = 2,
};

/** Image rectangle of the sensor: left, right, top, bottom (right and bottom exclusive). */
struct SQsXilROIRect
{
    int32_t nLeft = 0;
    int32_t nRight = 0;
    int32_t nTop = 0;
    int32_t nBottom = 0;
};

/** The capability word of register 0x100034. */
struct SQsXilCapability
{
    uint32_t nValue = 0;

    bool Has(unsigned int nBit) const { return ((nValue >> nBit) & 1u) != 0; }
};
