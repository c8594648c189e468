// The aggregate tool (detect type 16): finds the heaps passing under a laser
// sensor line by line and has the aggregate plug-in calculate each heap.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsEncoderSuite.h"
#include "capture/QsHostLineTool.h"
#include "core/QsApplication.h"
#include "detect/QsDetect.h"
#include "detect/QsTessilAggregateAlgo.h"

class IQsDetectAggregate : public IQsDetect
{
public:
    /** -79971 while the sensor detects. */
    virtual int SetAggregateFilterHeight(double dHeight) = 0;
    /** -79971 while the sensor detects; direction 0 forward, 1 reverse, others keep the speed. */
    virtual int SetRunSpeedValue(EQsObjRunDirect eDirect, double dSpeed) = 0;
    virtual int SwitchDetectMode(bool bDirect) = 0;
    virtual int SetExcludeLineCount(unsigned int nCount) = 0;
    virtual int SetFlip(unsigned int nFlip) = 0;
};

class CQsDetectAggregate : public CQsHostLineTool<IQsDetectAggregate>
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    int GetDetectType() override { return 16; }
    int SetAggregateFilterHeight(double dHeight) override;
    int SetRunSpeedValue(EQsObjRunDirect eDirect, double dSpeed) override;
    int SwitchDetectMode(bool bDirect) override
    {
        m_bDirect.store(bDirect);
        return 0;
    }
    int SetExcludeLineCount(unsigned int nCount) override;
    int SetFlip(unsigned int nFlip) override
    {
        SetFlipWord(nFlip);
        return 0;
    }

    IQsTessilAggregateAlgo* GetAlgo() { return m_pAlgo; }

protected:
    CQsDetectAggregate() : CQsHostLineTool<IQsDetectAggregate>("CQsDetectAggregate::_OnProcessLoop") {}
    ~CQsDetectAggregate() override = default;
    friend class CQsHostLineTool<IQsDetectAggregate>;

private:
    void _BindAlgo(IQsTessilAggregateAlgo* pAlgo) { m_pAlgo = pAlgo; }
    int _OnLine(IQsDetectLaserResult* pLine) override;
    /** The sensor's detection, in direct mode the algorithm's begin and a status-1 result, then the worker runs. */
    int _StartAuto() override;
    /** In direct mode the calculation and a status-3 result. */
    void _OnAutoStopped() override;
    /** A new result of the line's filtered points with status eStatus. */
    CQsDetectAggregateResult* _MakeResult(IQsDetectLaserResult* pLine, EQsAggerateLaserStatus eStatus);
    /** A result with the status and no points, to the receiver. */
    void _OutputMarker(EQsAggerateLaserStatus eStatus);

    IQsTessilAggregateAlgo* m_pAlgo = nullptr; ///< the algorithm the base holds
    std::atomic<bool> m_bDirect{false};
    std::vector<SQsDx3DPosition> m_vecFiltered; ///< worker only
    bool m_bValid = false;                      ///< worker only: the last filtered line was valid
};
