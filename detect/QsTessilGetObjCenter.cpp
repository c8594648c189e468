/*
 * Looks up the object-centre plug-in's entry points in slot 2 and makes core objects from them on
 * request. CreateInstance has to succeed first, because the other two methods work with the
 * function pointers it stores. Those pointers are shared by all instances and atomic, so they can
 * be read while another thread creates an instance.
 */
#include "detect/QsTessilGetObjCenter.h"

#include <atomic>
#include <new>

#include "QsObjCenterPluginAPI.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

constexpr int c_nSlot = 2;

std::atomic<PQsGetQuarselCommonAPIHandle> s_pfnGetCommon{nullptr};
std::atomic<PQsDelQuarselCommonAPIHandle> s_pfnDelCommon{nullptr};
std::atomic<PQsGetQuarselObjCenterAPIHandle> s_pfnGetCenter{nullptr};
std::atomic<PQsDelQuarselObjCenterAPIHandle> s_pfnDelCenter{nullptr};

// The cast is not checked against the library, so TFn must be the true signature of the function
// named.
template <class TFn> TFn Find(const char* pszName)
{
    return reinterpret_cast<TFn>(QsEyeAlgoLibUtils::QueryLibFunction(c_nSlot, pszName));
}

} // namespace

bool CQsTessilGetObjCenter::CreateInstance(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    CQsTessilGetObjCenter* pAlgo = new (std::nothrow) CQsTessilGetObjCenter;
    if (pAlgo == nullptr) return false;
    s_pfnGetCommon = Find<PQsGetQuarselCommonAPIHandle>("getQuarselCommonAPIHandle");
    s_pfnDelCommon = Find<PQsDelQuarselCommonAPIHandle>("delQuarselCommonAPIHandle");
    s_pfnGetCenter = Find<PQsGetQuarselObjCenterAPIHandle>("getQuarselObjCenterAPIHandle");
    s_pfnDelCenter = Find<PQsDelQuarselObjCenterAPIHandle>("delQuarselObjCenterAPIHandle");
    // All four are required, including the delete functions, so that whatever is created can also
    // be given back.
    if (s_pfnGetCommon == nullptr || s_pfnDelCommon == nullptr || s_pfnGetCenter == nullptr ||
        s_pfnDelCenter == nullptr) {
        pAlgo->Release();
        return false;
    }
    *ppAlgo = pAlgo;
    return true;
}

void* CQsTessilGetObjCenter::CreateQuarselObjCenterAPI()
{
    // Local copies make sure that the pointer tested is the pointer called, even if CreateInstance
    // stores new values meanwhile.
    const PQsGetQuarselCommonAPIHandle pfnGetCommon = s_pfnGetCommon;
    const PQsDelQuarselCommonAPIHandle pfnDelCommon = s_pfnDelCommon;
    const PQsGetQuarselObjCenterAPIHandle pfnGetCenter = s_pfnGetCenter;
    if (pfnGetCommon == nullptr || pfnDelCommon == nullptr || pfnGetCenter == nullptr) return nullptr;
    void* pBase = pfnGetCommon();
    if (pBase == nullptr) return nullptr;
    IQsQuarselObjCenterAPI* pCore = pfnGetCenter();
    if (pCore == nullptr) {
        // Without a core nothing owns the base object yet, so it is given back here.
        pfnDelCommon(pBase);
        return nullptr;
    }
    // The core object owns the base object from here on.
    pCore->SetCommonAPI(pBase);
    return pCore;
}

void CQsTessilGetObjCenter::RelaseQuarselObjCenterAPI(void* pCore)
{
    const PQsDelQuarselObjCenterAPIHandle pfnDelCenter = s_pfnDelCenter;
    // Only the core is passed on, since it took over the base object when it was made.
    if (pfnDelCenter != nullptr) pfnDelCenter(pCore);
}
