// The product information a laser sensor keeps in its register space.
#pragma once

#include "core/QsObjectModel.h"

class CQsXilinxEyeCmdExecuter;

/**
 * Reference counted. Each query is one register read on the caller's thread;
 * it returns that read's status unchanged, and the caller's buffer receives
 * the bytes as the sensor sends them (untouched on failure).
 */
class IQsOrdaneProductInterface : public IQsUnknown
{
public:
    /** 6 raw bytes, no terminator added. */
    virtual int QueryProductName(unsigned char* pName) = 0;
    /** 4 bytes. */
    virtual int QueryEMMCSerialNumber(unsigned char* pSerial) = 0;
    /** 8 bytes. */
    virtual int QueryQSpiSerialNumber(unsigned char* pSerial) = 0;
    /** The boot loader's capability word; bit 0: the calibration tool is supported. */
    virtual int QueryFSBLCapability(unsigned int& nCapability) = 0;
};

/** Keeps the executer without a reference (the device owns both). */
class CQsOrdaneProductInterface final : public IQsOrdaneProductInterface
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsOrdaneProductInterface** ppProduct);

    int QueryProductName(unsigned char* pName) override;
    int QueryEMMCSerialNumber(unsigned char* pSerial) override;
    int QueryQSpiSerialNumber(unsigned char* pSerial) override;
    int QueryFSBLCapability(unsigned int& nCapability) override;

private:
    explicit CQsOrdaneProductInterface(CQsXilinxEyeCmdExecuter* pExecuter) : m_pExecuter(pExecuter) {}
    int _Read(unsigned int nAddress, void* pData, unsigned int nLength);

    CQsXilinxEyeCmdExecuter* m_pExecuter;
};
