#include "detect/QsEyeAlgoFactory.h"

#include "QsCallLog.h"

#include "QsLogUtils.h"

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

int CQsEyeAlgoFactory::LoadNamedAlgoLibrary(const char* pszName, IQsDevice* pDevice, void** ppOut, char* pszText)
{
    (void)pszName;
    (void)pDevice;
    (void)pszText;
    if (ppOut != nullptr) *ppOut = nullptr;
    return -80000;
}

int CQsEyeAlgoFactory::CreateAlgo(int nKind, IQsDevice* pDevice, IQsEyeAlgo** ppAlgo)
{
    (void)nKind;
    (void)pDevice;
    if (ppAlgo != nullptr) *ppAlgo = nullptr;
    return -80000;
}

CQsEyeAlgoFactory::~CQsEyeAlgoFactory()
{
    QsCallLog::Record("~AlgoFactory");
}
