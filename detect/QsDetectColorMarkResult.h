// Result of the colour-mark tool: the marks of one image pair and the pair.
// Made with new (no pool) and deleted with its last reference.
#pragma once

#include "detect/QsDetectResult.h"
#include "detect/QsDetectResultBase.h"

#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

struct qs3D_Object;

class IQsDetectColorMarkResult : public IQsDetectResult
{
public:
    /** The marks found (owned by the result) and their number. */
    virtual SQsDxColorMarkResult* GetResult(int& nCount) = 0;
};

class CQsCorvaneEyeColorMarkResult : public CQsDetectResultBase<IQsDetectColorMarkResult>
{
public:
    /** Keeps the pair (a reference each) and one record per mark, in the order given. */
    int ParseAlgoResult(IQsSurface* pLeft, IQsSurface* pRight, const std::vector<const qs3D_Object*>& vecMarks);
    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }

    SQsDxColorMarkResult* GetResult(int& nCount) override;
    int GetType() override { return QS_RESULT_COLOR_MARK; }
    /** Each set out pointer gets its surface with a reference; true when the left one exists. */
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return 0; }
    void ClearResource() override;

    /** A plug-in image coordinate as a pixel: truncated toward zero, clamped to int (NaN gives 0). */
    static int32_t ToPixel(double d);

protected:
    ~CQsCorvaneEyeColorMarkResult() override;

private:
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    uint32_t m_nTimeStamp = 0;
    std::vector<SQsDxColorMarkResult> m_vecMarks;
};
