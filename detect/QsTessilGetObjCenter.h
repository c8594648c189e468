// The object-centre algorithm over the plug-in of algorithm slot 2.
#pragma once

#include "core/QsInternal.h"

#include "detect/QsEyeAlgo.h"

class IQsTessilGetObjCenter : public IQsEyeAlgo
{
public:
    /**
     * A new object-centre core object bound to a new base object of the
     * plug-in, or null. The caller owns it and gives it back to
     * RelaseQuarselObjCenterAPI.
     */
    virtual void* CreateQuarselObjCenterAPI() = 0;
    virtual void RelaseQuarselObjCenterAPI(void* pCore) = 0;
};

/** No state of its own: the four entry points live at file level, looked up again at every creation. */
class CQsTessilGetObjCenter : public IQsTessilGetObjCenter
{
public:
    /** False (and *ppAlgo null) when the slot is not loaded or lacks one of the entry points; false for null. */
    static bool CreateInstance(IQsEyeAlgo** ppAlgo);

    void* CreateQuarselObjCenterAPI() override;
    void RelaseQuarselObjCenterAPI(void* pCore) override;
    void GetAlgoVersion(char* pszText) override { (void)pszText; }
    void* QueryCoreAPI() override { return nullptr; }

private:
    CQsTessilGetObjCenter() = default;
    ~CQsTessilGetObjCenter() override = default;
};
