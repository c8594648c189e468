// What most results answer the same way: no description, complete, no
// addition data, no images unless the result overrides it.
#pragma once

#include "detect/QsDetectResult.h"

template <class TInterface> class CQsDetectResultBase : public TInterface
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
