// The test and diagnostics factory: the debug profile, the test-data saver
// and the caller's test-data notify. One per application; every user reaches
// it through the kernel's global settings.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"
#include "services/QsDebugProfile.h"
#include "services/QsTestDataNotify.h"
#include "services/QsTestDataSaver.h"
#include "services/QsTestEye.h"

#include <mutex>

class IQsTestFactory : public IQsUnknown
{
public:
    /** The installed test-data notify with a reference, or null; false without one. */
    virtual bool QueryNofity(IQsTestDataNotify** ppNotify) = 0;
    /** Installs (with a reference) or, with null, removes the test-data notify. */
    virtual void SetNotify(IQsTestDataNotify* pNotify) = 0;
    /** The shared test-data saver with a reference; false (null) when there is none. */
    virtual bool QueryDataSaver(IQsTestDataSaver** ppSaver)
    {
        if (ppSaver != nullptr) *ppSaver = nullptr;
        return false;
    }
    /** The debug profile without a reference (owned by the factory); false (null) when there is none. */
    virtual bool QueryDebugProfile(IQsDebugProfile** ppProfile)
    {
        if (ppProfile != nullptr) *ppProfile = nullptr;
        return false;
    }

    /** The device self-test (made on the first call) with a reference; false (null) when there is none. */
    virtual bool QueryTestEye(IQsTestEye** ppEye)
    {
        if (ppEye != nullptr) *ppEye = nullptr;
        return false;
    }

    /** The caller's dump callback (QsDx_RegisterDumpCB); only kept, never called. */
    static void* m_pCrashCBFunc;
};

class CQsTestFactory : public IQsTestFactory
{
public:
    static bool CreateInstance(IQsTestFactory** ppFactory);
    bool QueryNofity(IQsTestDataNotify** ppNotify) override;
    void SetNotify(IQsTestDataNotify* pNotify) override;
    bool QueryDataSaver(IQsTestDataSaver** ppSaver) override;
    /** The profile without a reference: the factory deletes it. */
    bool QueryDebugProfile(IQsDebugProfile** ppProfile) override;
    bool QueryTestEye(IQsTestEye** ppEye) override;

protected:
    CQsTestFactory() = default;
    ~CQsTestFactory() override;

private:
    std::mutex m_mutex;
    IQsTestEye* m_pTestEye = nullptr;
    IQsTestDataNotify* m_pNotify = nullptr;
    IQsTestDataSaver* m_pDataSaver = nullptr;
    IQsDebugProfile* m_pDebugProfile = nullptr;
};

/** Creates the test factory; true when *ppFactory holds it with one reference. */
bool QsCreateTestFactory(IQsTestFactory** ppFactory);
