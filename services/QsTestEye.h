// The device data-area self-test: a known block written to a data area of
// the device, read back and compared.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <vector>

/** The tests overwrite data areas 1 and 3 of the attached device. */
class IQsTestEye : public IQsUnknown
{
public:
    /** Keeps the device (with a reference) in place of the one held before; null is kept as null. */
    virtual void AttachDevice(IQsEyeDevice* pDevice) = 0;
    /** No effect: the device stays attached until another one is attached. */
    virtual void DetachDevice() = 0;
    /** 108 bytes 0..107 through area 1: 0, the first failing transfer's status, -79956 on a mismatch, -79995 without a device. */
    virtual int TestStandardFun() = 0;
    /** The same with 256 KiB of pseudo-random bytes (seeded with the time in seconds) through area 3. */
    virtual int TestKernelFun() = 0;
};

class CQsTestEye final : public IQsTestEye
{
public:
    static bool CreateInstance(IQsTestEye** ppEye);
    void AttachDevice(IQsEyeDevice* pDevice) override;
    void DetachDevice() override {}
    int TestStandardFun() override;
    int TestKernelFun() override;

private:
    CQsTestEye() = default;
    ~CQsTestEye() override { QsSafeRelease(&m_pDevice); }
    int _WriteAndCompare(IQsDevice::EQsOpDataType eArea, const std::vector<unsigned char>& vecBlock);

    IQsEyeDevice* m_pDevice = nullptr;
};
