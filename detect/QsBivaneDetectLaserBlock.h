// One laser-line frame of a binocular device: the device's raw buffer (the
// extracted 3D points, then the left and right image) with the capture
// parameters, parsed lazily into the requested point format.
#pragma once

#include "core/QsInternal.h"

#include <atomic>

#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsLaserBufferReader.h"
#include "link/frame/QsTessilResultBlock.h"

/**
 * Nothing is decoded until a caller asks for points or images; a parse is
 * repeated only when the point format or the after-processing parameters
 * change. Every count and length of the buffer is checked against its bytes.
 * One caller at a time: the block has no lock.
 */
class CQsBivaneLaserBlockPool;

class CQsBivaneDetectLaserBlock : public IQsTessilResultBlock
{
public:
    CQsBivaneDetectLaserBlock();

    /** Keeps the pools and the view with references and copies the rest (16 matrix doubles); 0. Nothing is parsed. */
    int SetResultData(IQsRandomMemBlockPool* pMemPool, IQsBivaneResultDataMemBlock* pView, IQsSurfacePool* pSurfacePool,
                      const SQsDxROIRect& left, const SQsDxROIRect& right, const double* pMatrix,
                      unsigned long long nTimeStamp, unsigned long long nFrameIndex, unsigned int nDisparityOffset);

    /** Parses as format 0, then both decoded surfaces with a reference each (null when absent); true. */
    bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    void QueryColorSurface(IQsSurface** ppColor) override { (void)ppColor; }
    uint64_t GetFrameIndex() override { return m_source.nFrameIndex; }
    uint64_t GetTimeStamp() override { return m_source.nTimeStamp; }
    void ProcessData(const SQsLaserResultAfterProcParam& param) override;
    uint32_t GetOriTimeStamp() override { return static_cast<uint32_t>(m_source.nTimeStamp); }
    uint32_t GetOriFrameIndex() override { return static_cast<uint32_t>(m_source.nFrameIndex); }
    uint64_t GetEncodeNo() override { return 0; }
    float GetSwingAngle(bool& bValid) override
    {
        bValid = false;
        return 0.0f;
    }
    void SetEndOnceScan(unsigned char bEnd) override { (void)bEnd; }
    unsigned char IsEndOnceScan() override { return 0; }
    bool IsEndAngle() override { return false; }
    int GetXOffset(double& dOffset, double& dStep) override;
    /** Parses in the format; nCount the kept points; the block's own array (valid until the next parse). */
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    int GetResult(EQsResultDataType eType, void* p3D, void* p2D, int& nCount) override;
    bool IsValidFrameIndex() override { return true; }
    unsigned int QuerySaveDataTotleSize() override { return 0; }
    int SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress) override;
    uint32_t GetOriPointCount() override { return static_cast<uint32_t>(m_nCount); }
    void GetVolume(SQsCoalBlockData* pVolume, float* pExtra) override;
    uint16_t GetBlockID() override { return 0; }
    unsigned char IsLastLine() override { return 0; }

    /** Writes "Laser". */
    void GetDesc(char* pszDesc);
    /** Empties the block for the next frame; the work block and the memory pool are kept. */
    void ClearResource();
    void ValidResult() {}
    bool IsValidResult() { return true; }
    int GetDValue() { return -1; }
    int GetFrameIdx() { return -1; }
    void ClearSourceData() {}

    /** The pool the block returns to (no reference taken; the pool outlives its blocks), or null. */
    void SetParent(CQsBivaneLaserBlockPool* pParent) { m_pParent.store(pParent, std::memory_order_release); }
    /** At 1 with a parent the block is back in its pool; at 0 it is gone. */
    unsigned int Release() override;

    /** The status of the last parse (0, -59998 empty buffer, -79982 points past the buffer). */
    int GetParseStatus() const { return m_nParseStatus; }

private:
    ~CQsBivaneDetectLaserBlock() override;
    int _ParseData(EQsResultDataType eType);
    void* _Array(bool b3D);
    /** The left and right image behind the points (each a u32 length and the kernel's compressed image). */
    void _DecodeImages(const unsigned char* p, size_t nLeft);

    SQsLaserBufferSource m_source;
    IQsRandomMemBlockPool* m_pMemPool = nullptr;
    SQsLaserResultAfterProcParam m_param;
    int m_eLastType = -1;
    bool m_bReParse = true;
    int m_nCount = 0;
    int m_nParseStatus = 0;
    IQsMemBlock* m_pWork = nullptr;
    size_t m_n3DOffsetOf2D = 0; ///< byte position of the 2D array in the work block
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    bool m_bImagesDecoded = false; ///< the images of the current buffer were looked at
    std::atomic<CQsBivaneLaserBlockPool*> m_pParent{nullptr};
};
