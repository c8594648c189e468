// The pooled mark result of a binocular device, filled from its result buffer.
#pragma once

#include <vector>

#include "detect/QsDetectInfraredMarkResult.h"
#include "detect/QsDetectResultBase.h"

/**
 * The marks, time stamp, frame index and decoded images of one binocular mark
 * buffer (host byte order): an optional header (none when the first word's
 * top byte is 0; else 4 bytes, or 12 when its low 24 bits are 0), int32 V,
 * V / 5 marks of 176 bytes, then optionally u32 L and L bytes of the
 * compressed left image, u32 R and R bytes of the right one. One user at a
 * time; ClearResource empties it for reuse (the mark list keeps its storage).
 */
class CQsDetectInfraredMarkResult : public CQsDetectResultBase<IQsDetectInfraredMarkResult>
{
public:
    CQsDetectInfraredMarkResult() = default;

    /**
     * Parses the buffer: -79993 for a null buffer or a length of 0; else 0.
     * A value count whose marks would run past the buffer, or an image length
     * past it, leaves the result without marks (or without that image) and is logged.
     */
    int SetResultData(const unsigned char* pBuffer, unsigned int nLength, IQsSurfacePool* pPool,
                      const SQsDxROIRect& left, const SQsDxROIRect& right, uint64_t nTimeStamp, uint64_t nFrameIndex);

    int GetType() override { return QS_RESULT_INFRARED_MARK; }
    /** The decoded images, each with a reference; true when the left one is there. */
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    int64_t GetFrameIndex() override { return static_cast<int64_t>(m_nFrameIndex); }
    void ClearResource() override;
    SQsCircleMarkPosInfo* GetMarkPos(int& nCount) override;
    /** The binocular result keeps no files: nothing is written. */
    int SaveFile(const char* pszPath) override;
    void ValidResult(bool bValid) { (void)bValid; }
    bool IsValidResult() const { return true; }

private:
    ~CQsDetectInfraredMarkResult() override;

    std::vector<SQsCircleMarkPosInfo> m_vecMarks;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
};
