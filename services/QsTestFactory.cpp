#include "services/QsTestFactory.h"

#include "QsCallLog.h"

bool QsCreateTestFactory(IQsTestFactory** ppFactory)
{
    QsCallLog::Record("QsCreateTestFactory");
    return CQsTestFactory::CreateInstance(ppFactory);
}

bool CQsTestFactory::CreateInstance(IQsTestFactory** ppFactory)
{
    if (ppFactory == nullptr) return false;
    auto* pFactory = new CQsTestFactory;
    CQsTestDataSaver::CreateInstance(&pFactory->m_pDataSaver);
    // The profile reads the switch files of the working folder once, now.
    CQsDebugProfile::CreateInstance(&pFactory->m_pDebugProfile);
    *ppFactory = pFactory;
    return true;
}

CQsTestFactory::~CQsTestFactory()
{
    QsCallLog::Record("~TestFactory");
    QsSafeRelease(&m_pTestEye);
    QsSafeRelease(&m_pNotify);
    QsSafeRelease(&m_pDataSaver);
    delete m_pDebugProfile;
}

void* IQsTestFactory::m_pCrashCBFunc = nullptr;

bool CQsTestFactory::QueryDataSaver(IQsTestDataSaver** ppSaver)
{
    if (ppSaver == nullptr) return false;
    QsSafeAddRef(m_pDataSaver);
    *ppSaver = m_pDataSaver;
    return m_pDataSaver != nullptr;
}

bool CQsTestFactory::QueryTestEye(IQsTestEye** ppEye)
{
    if (ppEye == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pTestEye == nullptr) CQsTestEye::CreateInstance(&m_pTestEye);
    QsSafeAddRef(m_pTestEye);
    *ppEye = m_pTestEye;
    return m_pTestEye != nullptr;
}

bool CQsTestFactory::QueryDebugProfile(IQsDebugProfile** ppProfile)
{
    if (ppProfile == nullptr) return false;
    *ppProfile = m_pDebugProfile;
    return m_pDebugProfile != nullptr;
}

bool CQsTestFactory::QueryNofity(IQsTestDataNotify** ppNotify)
{
    if (ppNotify == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    QsSafeAddRef(m_pNotify);
    *ppNotify = m_pNotify;
    return m_pNotify != nullptr;
}

void CQsTestFactory::SetNotify(IQsTestDataNotify* pNotify)
{
    IQsTestDataNotify* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QsSafeAddRef(pNotify);
        pOld = m_pNotify;
        m_pNotify = pNotify;
    }
    QsSafeRelease(&pOld);
}
