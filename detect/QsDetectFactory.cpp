#include "detect/QsDetectFactory.h"

#include "QsCallLog.h"

bool QsCreateDetectFactory(IQsDetectFactory** ppFactory)
{
    QsCallLog::Record("QsCreateDetectFactory");
    return CQsDetectFactory::CreateInstance(ppFactory);
}

bool CQsDetectFactory::CreateInstance(IQsDetectFactory** ppFactory)
{
    if (ppFactory == nullptr) return false;
    *ppFactory = new CQsDetectFactory;
    return true;
}

bool CQsDetectFactory::CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool)
{
    (void)nType;
    (void)pDevice;
    if (ppTool != nullptr) *ppTool = nullptr;
    return false;
}

CQsDetectFactory::~CQsDetectFactory()
{
    QsCallLog::Record("~DetectFactory");
}
