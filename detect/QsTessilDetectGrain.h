// The grain tool (detect type 14): finds the passes of material under a laser
// sensor line by line and has the grain-count plug-in count each pass.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsEncoderSuite.h"
#include "capture/QsHostLineTool.h"
#include "core/QsApplication.h"
#include "detect/QsDetect.h"
#include "detect/QsTessilDetectGrainAlgo.h"

class IQsDetectGrain : public IQsDetect
{
public:
    /** Any time; the worker reads it per line. */
    virtual int SetGrainFilterHeight(double dHeight) = 0;
    /** -79971 while the sensor detects; direction 0 forward, any other reverse. */
    virtual int SetRunSpeedValue(EQsObjRunDirect eDirect, double dSpeed) = 0;
    virtual int SetValidCount(unsigned int nCount) = 0;
    virtual int SetExcludeLineCount(unsigned int nCount) = 0;
    virtual int SetFlip(unsigned int nFlip) = 0;
};

class CQsTessilDetectGrain : public CQsHostLineTool<IQsDetectGrain>
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    int GetDetectType() override { return 14; }
    int SetGrainFilterHeight(double dHeight) override
    {
        m_dFilterHeight.Store(dHeight);
        return 0;
    }
    int SetRunSpeedValue(EQsObjRunDirect eDirect, double dSpeed) override;
    int SetValidCount(unsigned int nCount) override { return m_pAlgo->SetValidCount(nCount); }
    int SetExcludeLineCount(unsigned int nCount) override
    {
        m_pAlgo->SetExcludeLineCount(nCount);
        return 0;
    }
    int SetFlip(unsigned int nFlip) override
    {
        SetFlipWord(nFlip);
        return 0;
    }

    IQsTessilGrainAlgo* GetAlgo() { return m_pAlgo; }

protected:
    CQsTessilDetectGrain() : CQsHostLineTool<IQsDetectGrain>("CQsTessilDetectGrain::_OnProcessLoop")
    {
        m_bResetOffsets.store(false);
    }
    ~CQsTessilDetectGrain() override = default;
    friend class CQsHostLineTool<IQsDetectGrain>;

private:
    void _BindAlgo(IQsTessilGrainAlgo* pAlgo) { m_pAlgo = pAlgo; }
    int _OnLine(IQsDetectLaserResult* pLine) override;
    /** Line state and counters from 0, the worker runs, then the sensor's detection. */
    int _StartAuto() override;

    IQsTessilGrainAlgo* m_pAlgo = nullptr; ///< the algorithm the base holds
    std::vector<SQsLaserGrainsData> m_vecGrains; ///< worker only
};
