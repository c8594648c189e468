// The count of the rebar and label tool as a result: the counted items, the
// mark point and the result image of the device.
#pragma once

#include "detect/QsDetectResultBase.h"

#include <vector>

#include "QsDxSDK.h"

struct SQsRebarResult;

class IQsDetectRebarResult : public IQsDetectResult
{
public:
    /** The result image with a reference; true when there is one. */
    virtual bool GetRebarSurface(IQsSurface** ppSurface) = 0;
    /** The counted items: nCount gets their number; the first item (owned by the result), null without one. */
    virtual const SQsDxCounterItem* GetRebarItemInfo(int& nCount) = 0;
    /** The 56-byte mark point (seven values). */
    virtual const double* GetMarkPoint() = 0;
};

/** Made from the device's count record; result type 17; not pooled. */
class CQsDetectRebarResult : public CQsDetectResultBase<IQsDetectRebarResult>
{
public:
    /** Copies the items and the mark point and takes a reference of the image. */
    explicit CQsDetectRebarResult(const SQsRebarResult& record);

    int GetType() override { return 17; }
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    int64_t GetFrameIndex() override { return 0; }
    void ClearResource() override;

    bool GetRebarSurface(IQsSurface** ppSurface) override;
    const SQsDxCounterItem* GetRebarItemInfo(int& nCount) override;
    const double* GetMarkPoint() override { return m_dMarkPoint; }
    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }

private:
    ~CQsDetectRebarResult() override;
    IQsSurface* m_pImage = nullptr;
    uint32_t m_nTimeStamp = 0;
    std::vector<SQsDxCounterItem> m_vecItems;
    double m_dMarkPoint[7] = {};
};
