// What the process worker keeps between pushes while it pairs logistics laser
// frames with their code results (project type 2, capture mode 22).
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <deque>

#include "core/QsMultiThreadQueue.h"
#include "device/QsXilinxDeviceRecords.h"

class IQsTessilResultBlock;
class IQsUnknown;

/** A code result waiting for its closing frame. */
struct SQsLogisticsResInfo
{
    IQsUnknown* pAddition = nullptr; ///< one reference
    uint32_t nFrameIndex = 0;
};

/**
 * The closing frame of a parcel waits here (the pending block) until the code
 * result of its frame arrives; what arrives meanwhile, other than code
 * results, waits on hold. Both queues are bounded: a code result that never
 * comes releases the pending frame with status 3 and no parcels once the hold
 * queue is full, and the oldest code results give way to new ones.
 */
struct SQsLogisticsPairState
{
    static constexpr size_t s_nQueueLimit = 1000;

    IQsTessilResultBlock* pPending = nullptr;
    std::deque<SQsXilinxPushDataEle> dequeHold;
    std::deque<SQsLogisticsResInfo> dequeResults;
    uint32_t nTargetFrame = 0;
    uint32_t nLastStatus = 3;
    uint64_t nUnpaired = 0;       ///< closing frames that left without their code result
    uint64_t nDroppedResults = 0; ///< code results given up unpaired (queue full)
};
