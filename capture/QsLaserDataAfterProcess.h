// A processing stage for laser-line results: a reference-line correction
// and a minimum-height filter, giving back the result or a filtered copy.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsDetectResult;

class IQsDataProcess : public IQsUnknown
{
public:
    virtual int Prepare(void* pParam) = 0;
    virtual int Process(IQsDetectResult* pIn, IQsDetectResult** ppOut) = 0;
};

class IQsDataAfterProcess : public IQsDataProcess
{
};

class IQsLaserDataAfterProcess : public IQsDataAfterProcess
{
public:
    virtual void SetRefrenceData(const SQsReferenceLaserLine& line) = 0;
    virtual void SetFilterHeight(double dHeight) = 0;
};

/** No lock: one caller configures and runs a stage. */
class CQsLaserDataAfterProcess : public IQsLaserDataAfterProcess
{
public:
    CQsLaserDataAfterProcess() = default;

    /** Stores the line; the correction stays on from then on. */
    void SetRefrenceData(const SQsReferenceLaserLine& line) override;
    /** The minimum z (mm) of a kept point; 0 (|h| <= 1e-9) switches the filter off. */
    void SetFilterHeight(double dHeight) override;
    int Prepare(void* pParam) override
    {
        (void)pParam;
        return 0;
    }
    /**
     * -1 (nothing made) for a result that is not a laser line. Without a
     * setting, *ppOut is pIn with one more reference; otherwise a new
     * processed result (one reference for the caller) with the corrected
     * points at or above the height, their index words 0, 1, 2, ...; 0.
     */
    int Process(IQsDetectResult* pIn, IQsDetectResult** ppOut) override;

private:
    ~CQsLaserDataAfterProcess() override = default;
    /** One word of flags: the "any setting" test reads it whole. */
    static constexpr uint32_t c_nFilterHeight = 0x1;
    static constexpr uint32_t c_nRefrenceLine = 0x2;
    uint32_t m_nFlags = 0;
    double m_dFilterHeight = 0.0;
    SQsReferenceLaserLine m_refLine = {};
};
