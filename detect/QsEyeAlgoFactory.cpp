/*
 * Loads algorithm libraries and builds the wrappers that use them, reporting failures as negative
 * codes. There are two separate paths: a library named by the caller is opened and its creation
 * entry point is called at once, while an algorithm kind is mapped to a slot of the shared table
 * and loaded there. Creating a wrapper runs the slot path first and builds the object only when
 * that succeeded. The factory keeps no state of its own, so a slot loaded through one instance is
 * loaded for all of them.
 */
#include "detect/QsEyeAlgoFactory.h"

#include "QsCallLog.h"

#include "QsLogUtils.h"

#include <cstring>

#include "QsAIObjectPluginAPI.h"
#include "core/QsPluginLibrary.h"
#include "detect/QsEyeAlgoLibUtils.h"
#include "detect/QsTessilGetObjCenter.h"
#include "detect/QsTessilLogisticalAlgo.h"

bool QsCreateEyeAlgoFactory(IQsEyeAlgoFactory** ppFactory)
{
    QsCallLog::Record("QsCreateEyeAlgoFactory");
    if (ppFactory == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Param is Null");
        return false;
    }
    if (!CQsEyeAlgoFactory::CreateInstance(ppFactory)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "init Algo Factory Failed");
        *ppFactory = nullptr;
        return false;
    }
    return true;
}

bool CQsEyeAlgoFactory::CreateInstance(IQsEyeAlgoFactory** ppFactory)
{
    if (ppFactory == nullptr) return false;
    *ppFactory = new CQsEyeAlgoFactory;
    return true;
}

// The handle is neither stored nor closed here, so each call opens the library again and asks it
// for another object. pDevice is ignored and may be null.
int CQsEyeAlgoFactory::LoadNamedAlgoLibrary(const char* pszName, IQsDevice* pDevice, void** ppOut, char* pszFunctions)
{
    (void)pDevice;
    if (pszName == nullptr || ppOut == nullptr) return -79993;
    void* hLibrary = CQsPluginLibrary::Open(pszName, false);
    if (hLibrary == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Load Algo Library %s Failed", pszName);
        return -89991;
    }
    const char* pszEntry = std::strcmp(pszName, QS_LOGISTICS_SEGMENT_LIB) == 0 ? "QsCreateLogisticsSWProc"
                                                                               : "QsCreateAIObject";
    auto pfnCreate = reinterpret_cast<PQsCreateAIObject>(CQsPluginLibrary::Symbol(hLibrary, pszEntry));
    if (pfnCreate == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Query %s Function Failed", pszEntry);
        return -89991;
    }
    SQsAICreateParam param;
    // Zeroed so that the entry point, and the copies made from the record afterwards, never see
    // stale stack bytes.
    std::memset(&param, 0, sizeof(param));
    if (pfnCreate(&param) != 0) return -89991;
    *ppOut = param.pObject;
    // The function data is optional: a caller that only wants the object passes null. Otherwise
    // its buffer must have room for the whole array.
    if (pszFunctions != nullptr) std::memcpy(pszFunctions, param.arrFunctions, sizeof(param.arrFunctions));
    return 0;
}

int CQsEyeAlgoFactory::LoadAlgoLibrary(int nKind, IQsDevice* pDevice)
{
    if (pDevice == nullptr || dynamic_cast<IQsEyeDevice*>(pDevice) == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Param is Null");
        return -79993;
    }
    // Kind and slot numbers differ for some kinds: kind 6 maps to slot 8 and loads that library,
    // kind 5 maps to slot 6 and succeeds without one, and kind 8 maps to -1 and fails.
    const int nSlot = QsEyeAlgoLibUtils::SlotOfKind(nKind);
    if (nSlot < 0 || !QsEyeAlgoLibUtils::LoadLib(nSlot)) return -89991;
    return 0;
}

int CQsEyeAlgoFactory::CreateAlgo(int nKind, IQsDevice* pDevice, IQsEyeAlgo** ppAlgo)
{
    // Loading comes before the other tests, so its code wins over theirs. A null ppAlgo or a kind
    // without a wrapper, such as 1, is turned down only after the slot was loaded, and the slot
    // stays loaded.
    const int nLoad = LoadAlgoLibrary(nKind, pDevice);
    if (nLoad != 0) return nLoad;
    if (ppAlgo == nullptr) return -79993;
    bool bMade = false;
    if (nKind == 2) {
        bMade = CQsTessilGetObjCenter::CreateInstance(ppAlgo);
    } else if (nKind == 3) {
        bMade = CQsTessilLogisticalAlgo::CreateInstance(ppAlgo);
    } else {
        return -89991;
    }
    if (!bMade) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create Algo Failed");
        return -89991;
    }
    return 0;
}

CQsEyeAlgoFactory::~CQsEyeAlgoFactory()
{
    QsCallLog::Record("~AlgoFactory");
}
