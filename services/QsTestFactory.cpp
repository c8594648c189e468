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
    *ppFactory = new CQsTestFactory;
    return true;
}

CQsTestFactory::~CQsTestFactory()
{
    QsCallLog::Record("~TestFactory");
    QsSafeRelease(&m_pNotify);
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
