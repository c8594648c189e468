// Adapter from a multi-device detection's status to the caller's callback.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include "QsDxSDK.h"

/** What a multi-device laser tool reports its work status to. */
class IQsMulDevNotify : public IQsUnknown
{
public:
    virtual void OnChangeStatus(EQsMulDevWorkStatus eStatus) = 0;
};

/** Holds the callback and user pointer, set at construction; no lock. */
class CQsMulDevNotify : public IQsMulDevNotify
{
public:
    CQsMulDevNotify(QsDxMulDevStatusCallBack pfnCallBack, void* pUser);
    /** Calls the callback with (status, user) when it is set. */
    void OnChangeStatus(EQsMulDevWorkStatus eStatus) override;

private:
    QsDxMulDevStatusCallBack m_pfnCallBack = nullptr;
    void* m_pUser = nullptr;
};
