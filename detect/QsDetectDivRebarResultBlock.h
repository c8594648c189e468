// The block result of the divided-rebar tool: the stitched lines of one
// scanned block, their points back to back in two memory blocks.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "detect/QsDetectDivRebarResult.h"
#include "detect/QsDetectResultBase.h"

/**
 * Up to 5000 line records whose 3D (32-byte) and 2D (20-byte) points lie in
 * two blocks of the memory-block pool. Sized once per size increase, then
 * every line only moves two cursors: nothing is allocated per line. One
 * user at a time (the device's process worker).
 */
class CQsDetectDivRebarResult : public CQsDetectResultBase<IQsDetectDivRebarResult>
{
public:
    static constexpr unsigned int s_nMaxLines = 5000;

    /** A result over the pool (one reference); false and nothing handed out for a null pool. */
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, CQsDetectDivRebarResult** ppResult);

    int GetType() override { return QS_RESULT_DIV_REBAR; }
    int64_t GetTimeStamp() override { return 0; }
    int64_t GetFrameIndex() override { return 0; }
    void ClearResource() override { ResetMem(); }
    SQsLaserLineData* QueryLaserLine(unsigned int& nCount) override;

    /**
     * Room for nPoints points: the blocks are taken anew only when more are
     * asked than held; then rewinds. 0; -79950 when the pool gives no block
     * (or the size passes 4 GiB): the result is left without room.
     */
    int ReAllocMem(uint64_t nPoints);
    /** Rewinds: no lines, no points used (the records keep their bytes). */
    void ResetMem();
    /** The next line record with its point addresses, or null without room (5000 lines or the points). */
    SQsLaserLineData* QueryCurSpace(unsigned int nPoints);
    /** Commits nPoints points of the record QueryCurSpace gave; the points used now. */
    unsigned int UseSpace(unsigned int nPoints);
    unsigned int GetCapacity() const { return m_nCapacity; }
    unsigned int GetUsedPoints() const { return m_nUsed; }

private:
    CQsDetectDivRebarResult() = default;
    ~CQsDetectDivRebarResult() override;
    void _ReleaseBlocks();

    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsMemBlock* m_p3DBlock = nullptr;
    IQsMemBlock* m_p2DBlock = nullptr;
    unsigned int m_nCapacity = 0;
    unsigned char* m_p3DBase = nullptr;
    unsigned char* m_p2DBase = nullptr;
    unsigned char* m_p3DCursor = nullptr;
    unsigned char* m_p2DCursor = nullptr;
    unsigned int m_nUsed = 0;
    SQsLaserLineData m_arrLines[s_nMaxLines] = {};
    unsigned int m_nLineCount = 0;
};
