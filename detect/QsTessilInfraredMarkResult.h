// The mark result of a laser sensor: a wrapper of the sensor's mark block.
#pragma once

#include "detect/QsDetectInfraredMarkResult.h"
#include "detect/QsDetectResultBase.h"
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

/**
 * Made by the infrared-mark tool for each mark frame of automatic detection;
 * the marks, images and files are the block's. No time stamp or frame index
 * (the sensor sends none with its marks).
 */
class CQsTessilInfraredMarkResult : public CQsDetectResultBase<IQsDetectInfraredMarkResult>
{
public:
    /** A result over the block (one reference); false and nothing handed out for a null block. */
    static bool CreateInstance(IQsXilinxInfraredMarkDataBlock* pBlock, IQsDetectInfraredMarkResult** ppResult);

    int GetType() override { return QS_RESULT_INFRARED_MARK; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return 0; }
    int64_t GetFrameIndex() override { return 0; }
    void ClearResource() override;
    SQsCircleMarkPosInfo* GetMarkPos(int& nCount) override;
    int SaveFile(const char* pszPath) override;

protected:
    explicit CQsTessilInfraredMarkResult(IQsXilinxInfraredMarkDataBlock* pBlock);
    ~CQsTessilInfraredMarkResult() override;

    IQsXilinxInfraredMarkDataBlock* m_pBlock = nullptr;
};

/** The result of a single detection (detect code 18): as above, with the block's time stamp and frame index. */
class CQsPubDetectInfraredMarkResult : public CQsTessilInfraredMarkResult
{
public:
    static bool CreateInstance(IQsXilinxInfraredMarkDataBlock* pBlock, IQsDetectInfraredMarkResult** ppResult);

    int64_t GetTimeStamp() override;
    int64_t GetFrameIndex() override;
    void ValidResult(bool bValid) { (void)bValid; }
    bool IsValidResult() const { return true; }

private:
    using CQsTessilInfraredMarkResult::CQsTessilInfraredMarkResult;
};
