// The 3D model-object tool (detect type 11) of binocular devices: the device
// recognises known models; the tool switches it into model mode, passes the
// detection parameters and the model entities, and takes results through
// the capture engine.
#pragma once

#include "core/QsInternal.h"

#include "detect/QsBivaneResultTool.h"

class IQsDetect3DObject : public IQsDetect
{
public:
    virtual int SetDetectDistance(int nMin, int nMax) = 0;
    virtual int GetDetectDistance(int& nMin, int& nMax) = 0;
    virtual int SetDetect3DObjectThres(double dFirst, double dSecond, double dThird) = 0;
    virtual int SetDetect3DObjectMinSide(int nEdges) = 0;
    virtual int Set3DEntity(SQsDx3DObjectDesc* pEntities, int nCount) = 0;
};

class CQsDetect3DModelObject : public CQsBivaneResultTool<IQsDetect3DObject, 11>
{
public:
    /** Releases the last result, then one detection through the engine; the engine's status. */
    int Detect() override { return _RequestData(); }
    /** The device's status; the window is kept only when the device took it. */
    int SetDetectDistance(int nMin, int nMax) override;
    int GetDetectDistance(int& nMin, int& nMax) override;
    int SetDetect3DObjectThres(double dFirst, double dSecond, double dThird) override;
    int SetDetect3DObjectMinSide(int nEdges) override;
    int Set3DEntity(SQsDx3DObjectDesc* pEntities, int nCount) override;

    /** Start-up on a binocular device: model mode (11); false, logged, on another device or a refused switch. */
    bool _Init(const SQsCreateDetectParam& param, IQsDevice* pDevice);

protected:
    ~CQsDetect3DModelObject() override = default;

private:
    int m_nMin = 0;
    int m_nMax = 0;
};
