// Adapter from a device's status notifications to the caller's status callback.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"

#include "QsDxSDK.h"

/**
 * Holds one of the two exported callback forms and the user pointer; set at
 * construction and never changed, so it takes no lock. Called on the thread
 * that reports the status (device workers, the application's stop jobs).
 */
class CQsDeviceNotify : public IQsDeviceNotify
{
public:
    CQsDeviceNotify(QsDxDeviceStatusCallBack pfnCallBack, void* pUser);
    CQsDeviceNotify(QsDxDeviceStatusCallBackEx pfnCallBackEx, void* pUser);

    /** Plain form: (status, user); extended form: (status, null, 0, user). */
    void OnChangeStatus(IQsDevice* pDevice, EQsDeviceWorkStatus eStatus) override;
    /** Only the extended form gets data: kind 2 as status 19, kind 3 as status 20; the rest is dropped. */
    void OnNotifyData(EQsDeviceNotify eKind, unsigned char* pData, unsigned int nSize) override;

private:
    QsDxDeviceStatusCallBack m_pfnCallBack = nullptr;
    QsDxDeviceStatusCallBackEx m_pfnCallBackEx = nullptr;
    void* m_pUser = nullptr;
};
