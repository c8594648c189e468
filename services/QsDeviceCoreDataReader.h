// Reads a device's core data without knowing its family: the Q matrix and,
// for laser sensors, the kernel-data area.
#pragma once

#include "core/QsDeviceInterface.h"

/** Reference counted; holds its device with a reference. Calls block on the caller's thread. */
class IQsDeviceCoreDataReader : public IQsUnknown
{
public:
    /**
     * 16 doubles, row after row: the device's current Q matrix, asked through
     * the interface of its family (laser sensor, colour camera, binocular
     * device); the device's status, or -80000 for any other family.
     */
    virtual int QueryQMatrix(double* pQ) = 0;
    /**
     * nLength bytes from the start of the kernel-data area (262,144 bytes) of a
     * laser sensor into pBuffer; -80000 for other families. pnReadLength is
     * passed to the device, which does not write it: on success nLength bytes were read.
     */
    virtual int QueryKernelData(unsigned char* pBuffer, unsigned int nLength, unsigned int* pnReadLength) = 0;
};

class CQsDeviceCoreDataReader final : public IQsDeviceCoreDataReader
{
public:
    /** Size of the kernel-data area in bytes. */
    static constexpr unsigned int s_nKernelDataSize = 262144;

    /** False at once for a null out pointer; else a reader over pDevice with one reference. */
    static bool CreateInstance(IQsDevice* pDevice, IQsDeviceCoreDataReader** ppReader);

    int QueryQMatrix(double* pQ) override;
    int QueryKernelData(unsigned char* pBuffer, unsigned int nLength, unsigned int* pnReadLength) override;

private:
    CQsDeviceCoreDataReader() = default;
    ~CQsDeviceCoreDataReader() override { QsSafeRelease(&m_pDevice); }
    bool _Init(IQsDevice* pDevice);

    IQsDevice* m_pDevice = nullptr;
};

/** QsDx_QueryDeviceData's maker: true with a reader holding one reference. */
bool QsCreateDeviceCoreDataReader(IQsDevice* pDevice, IQsDeviceCoreDataReader** ppReader);
