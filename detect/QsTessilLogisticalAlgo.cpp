/*
 * Makes an algorithm object around a core object that comes from the plug-in in slot 3.
 * CreateInstance runs _Init, which looks up the plug-in's create and destroy functions and calls
 * the first; the destructor hands the core to the second. Both function pointers are shared by all
 * instances.
 */
#include "detect/QsTessilLogisticalAlgo.h"

#include <atomic>
#include <new>

#include "QsLogUtils.h"
#include "QsLogisticsPluginAPI.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

constexpr int c_nSlot = 3;

// Found once and kept for the process.
std::atomic<PQsGetQsLogisticAPIHandle> s_pfnCreate{nullptr};
std::atomic<PQsDelQsLogisticAPIHandle> s_pfnDestroy{nullptr};

} // namespace

bool CQsTessilLogisticalAlgo::CreateInstance(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    CQsTessilLogisticalAlgo* pAlgo = new (std::nothrow) CQsTessilLogisticalAlgo;
    if (pAlgo == nullptr) return false;
    if (!pAlgo->_Init()) {
        pAlgo->Release();
        return false;
    }
    *ppAlgo = pAlgo;
    return true;
}

bool CQsTessilLogisticalAlgo::_Init()
{
    // A lookup that finds nothing leaves null here, so the next creation tries again.
    if (s_pfnCreate == nullptr) {
        s_pfnCreate = reinterpret_cast<PQsGetQsLogisticAPIHandle>(
            QsEyeAlgoLibUtils::QueryLibFunction(c_nSlot, "getQsLogisticAPIHandle"));
    }
    if (s_pfnCreate != nullptr && s_pfnDestroy == nullptr) {
        s_pfnDestroy = reinterpret_cast<PQsDelQsLogisticAPIHandle>(
            QsEyeAlgoLibUtils::QueryLibFunction(c_nSlot, "delQsLogisticAPIHandle"));
    }
    bool bDone = false;
    // Both functions must be known before a core is made, so that the destructor can give it back.
    if (s_pfnCreate != nullptr && s_pfnDestroy != nullptr) {
        m_pCore = s_pfnCreate.load()();
        bDone = m_pCore != nullptr;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Init Algo %s\r\n", bDone ? "true" : "false");
    return bDone;
}

CQsTessilLogisticalAlgo::~CQsTessilLogisticalAlgo()
{
    const PQsDelQsLogisticAPIHandle pfnDestroy = s_pfnDestroy;
    if (pfnDestroy != nullptr) pfnDestroy(static_cast<IQsLogisticAPI*>(m_pCore));
    m_pCore = nullptr;
}
