// The frame of the exported laser-line algorithm functions: the device's
// laser-algorithm service is queried (-60000 not initialised, -79995 null or
// unknown handle, -80000 not a laser sensor or no service), one operation
// runs, and the service reference is released before return.
#pragma once

#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"
#include "services/QsHardwareLaserAlgo.h"

namespace QsDxLaserAlgo {

/** fnCall(service) → status; the query's code when the service cannot be had. */
template <class TCall> int AlgoStatus(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        const int nRet = QsDxConfig::_QueryHardwareLaserAlgo(hDevice, spAlgo.Receive());
        if (nRet != 0) return nRet;
        return fnCall(spAlgo.Get());
    });
}

/**
 * fnCall(service, int* status) → value. Without the service: tDefault, and
 * the query's code to *pnStatus (when set); else the value and the
 * operation's status.
 */
template <class TValue, class TCall>
TValue AlgoValue(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, TCall&& fnCall) noexcept
{
    int nStatus = 0;
    const TValue tValue = QsDxGuardRet<TValue>(pszFunc, tDefault, [&]() -> TValue {
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        nStatus = QsDxConfig::_QueryHardwareLaserAlgo(hDevice, spAlgo.Receive());
        if (nStatus != 0) return tDefault;
        return fnCall(spAlgo.Get(), &nStatus);
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return tValue;
}

} // namespace QsDxLaserAlgo
