// What a laser-line result without a colour image, encoder, swing angle or
// scan end answers: the defaults the laser results override where they
// carry one of them.
#pragma once

#include "detect/QsDetectLaserResult.h"
#include "detect/QsDetectResultBase.h"

class CQsDetectLaserResultBase : public CQsDetectResultBase<IQsDetectLaserResult>
{
public:
    bool QueryColorSurface(IQsSurface** ppSurface) override
    {
        (void)ppSurface;
        return false;
    }
    uint32_t GetEncodeNo() override { return 0; }
    float GetSwingAngle(bool& bValid) override
    {
        bValid = false;
        return 0.0f;
    }
    bool IsEndOnceScan() override { return false; }
    void ClearSourceData() override {}
    void Dump(const char* pszPath) override { (void)pszPath; }
};
