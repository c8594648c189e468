// The infrared-mark block of a laser sensor: the marks of one frame, with
// the left and right camera images, or alone as a trace result.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>
#include <vector>

#include "QsDxSDK.h"
#include "link/frame/QsDataBlock.h"

/** A laser sensor's mark frame. Immutable after creation: any thread may read it. */
class IQsXilinxInfraredMarkDataBlock : public IQsBaseDataBlock
{
public:
    /** The marks (owned by the block, sorted unless it is a trace result) and their number. */
    virtual SQsCircleMarkPosInfo* QueryInfraredMarkCount(int& nCount) = 0;
    /**
     * Writes "<folder>/<name>_L.bmp" and "_R.bmp" of each image, and both
     * "_L_verilog.txt" and "_R_verilog.txt" when both images are there; a
     * bare name writes into the current folder, no link is followed.
     * 0 when a file was written, -89997 when none was.
     */
    virtual int SaveFile(const char* pszPath) = 0;
};

class CQsXilinxInfraredMarkDataBlock : public IQsXilinxInfraredMarkDataBlock
{
public:
    /** Bytes of one sensor mark record (float x, y, z, u32 word; or u32 id, float x, y, z). */
    static constexpr unsigned int s_nSensorRecordSize = 16;
    /** Bytes before the first record of a trace result (the count is the u32 at byte 8). */
    static constexpr unsigned int s_nTraceHeaderSize = 12;

    /**
     * A block with images over nCount sensor records at pMarks (the caller has
     * checked that they lie in its buffer); the images and the pool get a
     * reference each (either image may be null). The double array and the
     * number after it are not read. True once the object is made.
     */
    static bool CreateInstance(const unsigned char* pMarks, unsigned int nCount, const double* pQ,
                               unsigned int nDisparity, IQsSurface* pLeft, IQsSurface* pRight, IQsSurfacePool* pPool,
                               IQsDataBlock** ppOut);
    /**
     * A trace block over the data of a trace push (after its type word).
     * False (out null) for null data, data under 12 bytes, or a record count
     * the data does not hold.
     */
    static bool CreateInstance(const unsigned char* pData, unsigned int nLength, IQsDataBlock** ppOut);

    /** Sorts by y, then x, then z; a NaN coordinate counts as above every number (a strict order). */
    static void SortMarks(std::vector<SQsCircleMarkPosInfo>& vecMarks);

    // IQsBaseDataBlock
    bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    void QueryColorSurface(IQsSurface** ppColor) override { (void)ppColor; }
    uint64_t GetFrameIndex() override { return 0; }
    uint64_t GetTimeStamp() override { return 0; }

    // IQsXilinxInfraredMarkDataBlock
    SQsCircleMarkPosInfo* QueryInfraredMarkCount(int& nCount) override;
    int SaveFile(const char* pszPath) override;

private:
    CQsXilinxInfraredMarkDataBlock() = default;
    ~CQsXilinxInfraredMarkDataBlock() override;

    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    IQsSurfacePool* m_pPool = nullptr;
    std::vector<SQsCircleMarkPosInfo> m_vecMarks;
};
