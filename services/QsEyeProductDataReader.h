// Reads a laser sensor's product data: the stored inner libraries (with their
// MD5 check), the product ID, the kernel-data area and the multi-device
// calibration and label values of block 1023.
#pragma once

#include "core/QsInternal.h"

#include "core/QsDeviceInterface.h"
#include "services/QsEyeAlgoRecordUtils.h"

/** The binocular plug-in's extra-data image (the multi-device block of such a device). */
class IQsBivaneDataExInterface
{
public:
    virtual ~IQsBivaneDataExInterface() = default;
    virtual int WriteExData(const unsigned char* pImage, unsigned int nLength) = 0;
    /** nLength: the buffer size in, the bytes delivered out. */
    virtual int ReadExData(unsigned char* pImage, unsigned int& nLength) = 0;
};

/**
 * Attached to one device (held with a reference) between AttachDevice and
 * DetachDevice; no lock and no thread. Operations without a device give -80000.
 */
class IQsEyeProductDataReader : public IQsUnknown
{
public:
    /** 0, or -1 for a null device. */
    virtual int AttachDevice(IQsDevice* pDevice) = 0;
    virtual void DetachDevice() = 0;
    /** 16 bytes, copied when the sensor's version record holds them. */
    virtual int ReadProductID(unsigned char* pID) = 0;
    virtual int ReadKernelData(unsigned char* pBuffer, unsigned int& nLength) = 0;
    /** Null buffer: nLength gets the size; else exactly the stored bytes, MD5-checked (-89989, -79944). */
    virtual int ReadInnerLib(const char* pszName, unsigned char* pBuffer, unsigned int& nLength) = 0;
    /** Copies up to nCount descriptions (none for a null array); nCount gets the number stored. */
    virtual int ReadInnerLibInfo(SQsEyeInnerAlgoLibInfo* pInfos, unsigned int& nCount) = 0;
    /** The sensor's index in its set (-1: none) and its 3x4 matrix into the set's frame. */
    virtual int GetMultiDeviceIdx(double matrix[3][4]) = 0;
    virtual int ReadOriOffsetVal(double offsets[3]) = 0;
    /** The valid Y band (mm), or -999999999999.0 .. 999999999999.0 when the block holds none. */
    virtual int ReadMultiDeviceYRange(double range[2]) = 0;
    /** order untouched when no order label is stored. */
    virtual int ReadMultiDeviceOrder(int& nOrder) = 0;
};

class CQsEyeProductDataReader : public IQsEyeProductDataReader
{
public:
    static bool CreateInstance(IQsEyeProductDataReader** ppOut);

    int AttachDevice(IQsDevice* pDevice) override;
    void DetachDevice() override;
    int ReadProductID(unsigned char* pID) override;
    int ReadKernelData(unsigned char* pBuffer, unsigned int& nLength) override;
    int ReadInnerLib(const char* pszName, unsigned char* pBuffer, unsigned int& nLength) override;
    int ReadInnerLibInfo(SQsEyeInnerAlgoLibInfo* pInfos, unsigned int& nCount) override;
    int GetMultiDeviceIdx(double matrix[3][4]) override;
    int ReadOriOffsetVal(double offsets[3]) override;
    int ReadMultiDeviceYRange(double range[2]) override;
    int ReadMultiDeviceOrder(int& nOrder) override;

    /** Block 1023 read the way the index and order reads do (repeated on -10014, at most three reads). */
    static int ReadMulDevImage(IQsDevice* pDevice, const void* pLogger, std::vector<unsigned char>& vecImage);

private:
    CQsEyeProductDataReader() = default;
    ~CQsEyeProductDataReader() override;
    int _ReadLockedRecord(bool bNeedInfoLevel, QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData& data, bool& bValid);

    IQsDevice* m_pDevice = nullptr;
    std::vector<SQsEyeInnerAlgoLibInfoEx> m_vecLibs;
};
