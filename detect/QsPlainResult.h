// The parts of a result that the host-side tools' results answer alike: no
// description, always finished, no extra data, and (unless the result
// overrides it) no surfaces.
#pragma once

#include "detect/QsDetectResult.h"

template <class TInterface> class CQsPlainResult : public TInterface
{
public:
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        (void)ppLeft;
        (void)ppRight;
        return false;
    }
    void GetDesc(char* pszDesc) override { (void)pszDesc; }
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown** ppData) override
    {
        if (ppData != nullptr) *ppData = nullptr;
        return false;
    }
};
