// The detect factory with its result pools.
// Minimal until the detection tools are built: the application only creates
// and releases it, and it makes no detector yet.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "detect/QsDetect.h"

class IQsDetectFactory : public IQsUnknown
{
public:
    /** A device-side detector of type nType (4 line, 5 rectangle, 6 triangle, ...); true when made. */
    virtual bool CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool) = 0;
};

class CQsDetectFactory : public IQsDetectFactory
{
public:
    static bool CreateInstance(IQsDetectFactory** ppFactory);
    bool CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool) override;

protected:
    CQsDetectFactory() = default;
    ~CQsDetectFactory() override;
};

/** Creates the detect factory; true when *ppFactory holds it with one reference. */
bool QsCreateDetectFactory(IQsDetectFactory** ppFactory);
