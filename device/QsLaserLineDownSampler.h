// Thins a laser-line stream to one line per output period (tracking scan).
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

class IQsTessilResultBlock;

/**
 * Keeps one line back and, for each target time t0 + n / f, hands out the line
 * whose time stamp (microseconds) is nearest to it; on a tie the newer line.
 * Used by the process worker only.
 */
class CQsLaserLineDownSampler
{
public:
    CQsLaserLineDownSampler() = default;
    ~CQsLaserLineDownSampler() { Init(); }
    CQsLaserLineDownSampler(const CQsLaserLineDownSampler&) = delete;
    CQsLaserLineDownSampler& operator=(const CQsLaserLineDownSampler&) = delete;

    /** Starts again: no line kept, no target. */
    void Init();
    /**
     * Offers one line (borrowed) at an output rate of nOutputFps lines per second.
     * Returns the line to output with a reference for the caller, or null.
     */
    IQsTessilResultBlock* Process(IQsTessilResultBlock* pBlock, uint32_t nOutputFps);

private:
    IQsTessilResultBlock* m_pKept = nullptr;
    uint64_t m_nCount = 0;
    uint64_t m_nFirstTime = 0;
    uint64_t m_nNextTarget = 0;
};
