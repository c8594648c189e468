// Unwrapping of a sensor's 32-bit time stamp into a growing, scaled 64-bit time.
#pragma once

#include "core/QsObjectModel.h"
#include "device/QsValueConvertSuite.h"

#include <cstdint>
#include <string>

/** One time-stamp counter of a sensor stream: unwraps, accumulates and scales. */
class IQsTimeStampConvertSuite : public IQsUnknown
{
public:
    virtual void EnableAutoCheck(unsigned char bEnable) = 0;
    virtual void SetMaxTimeStamp(unsigned int nMax) = 0;
    virtual void SetConvertFactor(double dFactor) = 0;
    virtual void BeginConvert() = 0;
    virtual void SetStartTimeStamp(unsigned long long nStart) = 0;
    virtual unsigned long long Convert(unsigned int nRaw) = 0;
    virtual void EndConvert() = 0;
    /** Converts relative to the last raw value without changing any state. */
    virtual unsigned long long FormatConvert(unsigned int nRaw) = 0;
};

/**
 * No lock: the device hands each suite to one thread at a time (the process
 * worker while streaming, the caller for a single shot).
 */
class CQsTimeStampConvertSuite : public IQsTimeStampConvertSuite
{
public:
    explicit CQsTimeStampConvertSuite(const char* pszName);

    void EnableAutoCheck(unsigned char bEnable) override { m_bAutoCheck = (bEnable != 0); }
    void SetMaxTimeStamp(unsigned int nMax) override { m_nMaxValue = nMax; }
    void SetConvertFactor(double dFactor) override { m_dFactor = dFactor; }
    void BeginConvert() override;
    void SetStartTimeStamp(unsigned long long nStart) override;
    unsigned long long Convert(unsigned int nRaw) override;
    void EndConvert() override {}
    unsigned long long FormatConvert(unsigned int nRaw) override;

    double GetConvertFactor() const { return m_dFactor; }

private:
    static constexpr uint32_t s_nNone = 0xFFFFFFFFu;

    unsigned long long _Scale(uint64_t nValue) const;

    uint32_t m_nMaxValue = 0;
    double m_dFactor = 1.0;
    uint32_t m_nLastRaw = s_nNone;
    uint64_t m_nRunning = 0;
    bool m_bAutoCheck = false;
    uint32_t m_nLastDelta = s_nNone;
    std::string m_strName;
};

/** A suite with one reference; a null name leaves the name empty. */
bool QsCreateTimeStampConvertSuite(const char* pszName, IQsTimeStampConvertSuite** ppSuite);
