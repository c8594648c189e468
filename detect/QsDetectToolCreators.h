// The creators of the detection tools, by tool type (see
// CQsApplication::CreateDetectTool). Each returns true when it made its tool,
// handing it out with one reference.
//
// Minimal until the tools are built: the definitions in the .cpp are weak
// stand-ins that make nothing; a tool's real creator replaces its stand-in
// (delete the stand-in when the tool lands).
#pragma once

#include "core/QsApplication.h"
#include "core/QsInternal.h"
#include "detect/QsDetect.h"

#include <list>

bool QsCreateTessilDetectLaser(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateTessilMultiDetectLaser(const SQsCreateDetectParam& param, const std::list<IQsDevice*>& lstDevices,
                                    IQsDetect** ppTool);
bool QsCreateDetect3DModelObject(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectCircle(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateColorMarkDetect(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectGrain(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectAggregate(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectRebar(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectInfraredMark(bool bFlag, const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectLabel(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectGangue(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectLogisticsTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectDivRebarTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
