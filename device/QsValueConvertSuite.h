// Unwrapping of a sensor's wrapping 32-bit counter (frame index, encoder) into a growing 64-bit value.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>
#include <string>

/**
 * The step from nLast to nRaw of a counter that runs 0..nMax and then wraps
 * to 0 (one wrap at most between two readings).
 */
inline uint32_t QsCounterStep(uint32_t nLast, uint32_t nRaw, uint32_t nMax)
{
    return nRaw >= nLast ? nRaw - nLast : nMax - nLast + nRaw + 1u;
}

class IQsValueConvertSuite : public IQsUnknown
{
public:
    virtual void SetMaxValue(unsigned int nMax) = 0;
    virtual void SetMaxDelta(unsigned int nMaxDelta) = 0;
    virtual void BeginConvert() = 0;
    virtual unsigned long long Convert(unsigned int nRaw) = 0;
    virtual void EndConvert() = 0;
};

/** No lock: used by one thread at a time (see CQsTimeStampConvertSuite). */
class CQsValueConvertSuite : public IQsValueConvertSuite
{
public:
    explicit CQsValueConvertSuite(const char* pszName);

    void SetMaxValue(unsigned int nMax) override { m_nMaxValue = nMax; }
    void SetMaxDelta(unsigned int nMaxDelta) override { m_nMaxDelta = nMaxDelta; }
    void BeginConvert() override;
    unsigned long long Convert(unsigned int nRaw) override;
    void EndConvert() override {}

private:
    static constexpr uint32_t s_nNone = 0xFFFFFFFFu;

    uint32_t m_nMaxValue = 0;
    uint32_t m_nLastRaw = s_nNone;
    uint64_t m_nRunning = 0;
    uint32_t m_nMaxDelta = 0xFFFFFFFFu;
    std::string m_strName;
};

bool QsCreateValueConvertSuite(const char* pszName, IQsValueConvertSuite** ppSuite);
