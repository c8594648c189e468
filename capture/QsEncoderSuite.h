// Encoder counts to signed travelled distance.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <cstdint>
#include <string>

/** Where the distance per count comes from. */
enum EQsEncodeParamType : int32_t
{
    keEncodeParam_RollerRadius = 0, ///< 2 pi radius / resolution
    keEncodeParam_DistancePerPulse = 1,
};

/** Run direction of the conveyor: 0 forward, any other value reverse. */
enum EQsObjRunDirect : int32_t
{
    keObjRunDirect_Forward = 0,
    keObjRunDirect_Reverse = 1,
};

/**
 * Unwraps a wrapping encoder counter and turns the counts accumulated since
 * the last clear into distance. No lock and no thread: its owner calls it
 * from one thread at a time.
 */
class IQsEncoderSuite : public IQsUnknown
{
public:
    virtual void SetEncodeParamType(EQsEncodeParamType eType) = 0;
    virtual EQsEncodeParamType GetEncodeParamType() = 0;
    virtual void SetRollerRadius(double dRadius) = 0;
    virtual double GetRollerRadius() = 0;
    /** 0 is refused with -1 (it would divide by zero) and changes nothing; else 0. */
    virtual int SetResolution(unsigned int nResolution) = 0;
    virtual unsigned int GetResolution() = 0;
    virtual void SetEncodeDistancePerPulse(double dDistance) = 0;
    virtual double GetEncodeDistancePerPulse() = 0;
    /** 0 is refused with -1 and changes nothing; else 0. */
    virtual int SetMaxEncoderNo(unsigned int nMax) = 0;
    virtual unsigned int GetMaxEncoderNo() = 0;
    virtual void SetRunDirection(EQsObjRunDirect eDirect) = 0;
    virtual EQsObjRunDirect GetRunDirection() = 0;
    /** Forgets the last count and zeroes the total. */
    virtual void Clear() = 0;
    /** The distance per count, negated for a reverse run. */
    virtual double GetEncodeStep() = 0;
    virtual void BeginConvertEncodeData() = 0;
    /** Accumulates one raw count; the distance travelled since the last clear. */
    virtual double ConvertEncodeData(unsigned int nEncoderNo) = 0;
    virtual void EndConvertEncodeData() = 0;
};

class CQsEncoderSuite : public IQsEncoderSuite
{
public:
    static bool CreateInstance(const char* pszName, IQsEncoderSuite** ppSuite);

    void SetEncodeParamType(EQsEncodeParamType eType) override;
    EQsEncodeParamType GetEncodeParamType() override { return m_eParamType; }
    void SetRollerRadius(double dRadius) override;
    double GetRollerRadius() override { return m_dRollerRadius; }
    int SetResolution(unsigned int nResolution) override;
    unsigned int GetResolution() override { return m_nResolution; }
    void SetEncodeDistancePerPulse(double dDistance) override;
    double GetEncodeDistancePerPulse() override { return m_dDistancePerPulse; }
    int SetMaxEncoderNo(unsigned int nMax) override;
    unsigned int GetMaxEncoderNo() override { return m_nMaxEncoderNo; }
    void SetRunDirection(EQsObjRunDirect eDirect) override { m_eRunDirection = eDirect; }
    EQsObjRunDirect GetRunDirection() override { return m_eRunDirection; }
    void Clear() override;
    double GetEncodeStep() override;
    void BeginConvertEncodeData() override { Clear(); }
    double ConvertEncodeData(unsigned int nEncoderNo) override;
    void EndConvertEncodeData() override {}

    const std::string& GetName() const { return m_strName; }

private:
    CQsEncoderSuite() = default;
    void _UpdateStep();

    double m_dRollerRadius = 0.0;
    unsigned int m_nResolution = 1;
    unsigned int m_nMaxEncoderNo = 0xFFFF;
    double m_dDistancePerPulse = 0.0;
    int64_t m_nLastEncoderNo = -1;
    double m_dEncodeStep = 0.0;
    uint64_t m_nTotalCount = 0;
    std::string m_strName;
    EQsObjRunDirect m_eRunDirection = keObjRunDirect_Forward;
    EQsEncodeParamType m_eParamType = keEncodeParam_RollerRadius;
};

/** A suite carrying the name (empty for null) with one reference; true. */
bool QsCreateEncodeSuite(const char* pszName, IQsEncoderSuite** ppSuite);
