// One laser line of the logistics stream (push type 4) with its frame values;
// its points, sent as integers in 1/1024 units, are parsed on demand with the
// consumer's after-processing parameters.
//
// Line layout (little-endian), with L1 and L2 the sensor's header lengths:
// push type word at 0; three u32 offset words at 4 (left image, right image,
// laser data), counted from S = 4 + L1 - L2 - 24, the laser sub-header; u16
// point count c at S + 28; c records of 16 bytes at S + laser data offset:
// i32 x, y, z, u32 flag word.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

#include "QsDxSDK.h"
#include "QsMemBlock.h"
#include "link/frame/QsDataBlock.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsLogisticsLaserDataBlock : public IQsDataBlock
{
public:
    /** Keeps the parameters; the next query parses again. 0. */
    virtual int ProcessResult(const SQsLaserResultAfterProcParam& param) = 0;
    virtual uint64_t GetFrameIndex() = 0;
    virtual uint64_t GetTimeStamp() = 0;
    virtual uint32_t GetEncodeNo() = 0;
    virtual bool IsLastLine() = 0;
    virtual bool HasObject() = 0;
    virtual uint32_t GetPartIndex() = 0;
    /** The kept points (owned by the block, valid until the next parse); null when none. */
    virtual SQsDx3DPosition* Query3DPoint(int& nCount) = 0;
    /** The low 16 bits of each kept point's flag word, in the order of Query3DPoint. */
    virtual uint16_t* QueryPointFlag(int& nCount) = 0;
    virtual void SetAdditionData(IQsUnknown* pData) = 0;
    /** The addition data with a reference; false when there is none. */
    virtual bool QueryAdditionData(IQsUnknown** ppData) = 0;
    /** The X offset step of the held parameters. */
    virtual double QueryStep() = 0;
};

class CQsLogisticsLaserDataBlock final : public IQsLogisticsLaserDataBlock
{
public:
    /** Points that the fixed output block of 104,448 bytes holds (32-byte records and 2-byte flags). */
    static constexpr uint32_t s_nFixedPoints = 3072;
    static constexpr uint32_t s_nRecordSize = 16;

    /** False (out null) for a null line block or out pointer. */
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, IQsMemBlock* pLine, unsigned long long nTimeStamp,
                               unsigned long long nFrameIndex, unsigned int nEncoder, unsigned int nPartIndex,
                               unsigned char byLastLine, unsigned char byHasObject, unsigned int nL1,
                               unsigned int nL2, IQsDataBlock** ppOut);

    int ProcessResult(const SQsLaserResultAfterProcParam& param) override;
    uint64_t GetFrameIndex() override { return m_nFrameIndex; }
    uint64_t GetTimeStamp() override { return m_nTimeStamp; }
    uint32_t GetEncodeNo() override { return m_nEncoder; }
    bool IsLastLine() override { return m_bLastLine != 0; }
    bool HasObject() override { return m_bHasObject != 0; }
    uint32_t GetPartIndex() override { return m_nPartIndex; }
    SQsDx3DPosition* Query3DPoint(int& nCount) override;
    uint16_t* QueryPointFlag(int& nCount) override;
    void SetAdditionData(IQsUnknown* pData) override;
    bool QueryAdditionData(IQsUnknown** ppData) override;
    double QueryStep() override { return m_param.m_dXOffsetStep; }

private:
    CQsLogisticsLaserDataBlock() = default;
    ~CQsLogisticsLaserDataBlock() override;

    void _Parse3DData();

    IQsMemBlock* m_pLine = nullptr;
    uint32_t m_nPartIndex = 0;
    unsigned char m_bLastLine = 0;
    unsigned char m_bHasObject = 0;
    uint32_t m_nEncoder = 0;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsMemBlock* m_pOutput = nullptr;
    unsigned char m_bNeedParse = 1;
    SQsDx3DPosition* m_pPoints = nullptr;
    uint32_t m_nKept = 0;
    uint16_t* m_pFlags = nullptr;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    IQsUnknown* m_pAddition = nullptr;
    uint32_t m_nL1 = 0;
    uint32_t m_nL2 = 0;
    SQsLaserResultAfterProcParam m_param;
};
