// An object seen by consecutive laser lines: the run of lines that rise
// above a ground height, with the first line that does not.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetectResultBase.h"
#include "detect/QsDetectLaserResult.h"
#include "detect/QsDetectResult.h"

/** One gathered line: its data-type-0 points (owned by the line), their count, its time stamp. */
struct SQsDx3DLaserLine
{
    SQsDx3DPosition* pPoints;
    int32_t nCount;
    int32_t nReserved;
    uint64_t nTimeStamp;
};
static_assert(sizeof(SQsDx3DLaserLine) == 24, "line record layout");

class IQsDetectLaserObjectResult : public IQsDetectResult
{
public:
    /** Adds a line to the object (null: the object is cleared); 0. */
    virtual int PushLaserResult(IQsDetectLaserResult* pLine) = 0;
    /** The line records of a closed object of more than 4 lines (nCount of them, owned by the result), or null. */
    virtual SQsDx3DLaserLine* Get3DLaserLineResult(int& nCount) = 0;
    virtual void setGroundHeight(double dHeight) = 0;
};

/**
 * A line opens the object when one of its points has z above the ground
 * height; the object grows while its lines do and closes with the first line
 * that does not (that line stays in it). A line pushed into a closed object
 * begins a new one. At most 8000 lines are kept.
 */
class CQsDetectLaserObjectResult : public CQsDetectResultBase<IQsDetectLaserObjectResult>
{
public:
    static constexpr size_t c_nMaxLines = 8000;

    // IQsDetectResult
    int GetType() override { return QS_RESULT_LASER_OBJECT; }
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return 0; }
    /** Copies "LaserObject". */
    void GetDesc(char* pszDesc) override;
    /** Releases every gathered line; time stamp 0, not valid, not open. */
    void ClearResource() override;

    // IQsDetectLaserObjectResult
    int PushLaserResult(IQsDetectLaserResult* pLine) override;
    SQsDx3DLaserLine* Get3DLaserLineResult(int& nCount) override;
    void setGroundHeight(double dHeight) override { m_dGroundHeight = dHeight; }

    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    void ValidResult(bool bValid) { m_bValid = bValid; }
    bool IsValidResult() { return m_bValid; }
    bool IsOpen() const { return m_bOpen; }
    size_t GetLineCount() const { return m_vecLines.size(); }

protected:
    ~CQsDetectLaserObjectResult() override;

private:
    /** 0 when a point of the nCount has z above the ground height, else -1. */
    int _CheckLaserLine(const SQsDx3DPosition* pPoints, int nCount) const;

    std::vector<IQsDetectLaserResult*> m_vecLines; ///< one reference each, in arrival order
    std::vector<SQsDx3DLaserLine> m_vecRecords;
    unsigned int m_nTimeStamp = 0;
    bool m_bValid = true;
    bool m_bOpen = false;
    double m_dGroundHeight = 0.0;
};
