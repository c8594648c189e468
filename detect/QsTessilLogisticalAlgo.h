// The logistics algorithm over the plug-in of algorithm slot 3.
#pragma once

#include "core/QsInternal.h"

#include "detect/QsEyeAlgo.h"

class IQsTessilLogisticalAlgo : public IQsEyeAlgo
{
public:
    virtual int objIdentifyFromBrisel(void* pData) = 0;
};

/** Owns the plug-in's core object from start-up to destruction. */
class CQsTessilLogisticalAlgo : public IQsTessilLogisticalAlgo
{
public:
    /** False (and *ppAlgo null) when the entry points are missing or the core object cannot be made. */
    static bool CreateInstance(IQsEyeAlgo** ppAlgo);

    /** The plug-in's core object (an IQsLogisticAPI), owned by the wrapper. */
    void* QueryCoreAPI() override { return m_pCore; }
    void GetAlgoVersion(char* pszText) override { (void)pszText; }
    int objIdentifyFromBrisel(void* pData) override
    {
        (void)pData;
        return 0;
    }

private:
    CQsTessilLogisticalAlgo() = default;
    ~CQsTessilLogisticalAlgo() override;
    bool _Init();

    void* m_pCore = nullptr;
};
