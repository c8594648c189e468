// The trigger mode register, which a multi-device set switches on every
// sensor (master and slaves), and the capability bit of the high-frequency
// falling-edge trigger; the detach of a set's receiver from a sensor.
#include "device/QsXilinxTessilDevice.h"

#include "core/QsTextUtils.h"

namespace {
constexpr unsigned int QS_REG_TRIGGER_MODE = 0x10001C;
constexpr unsigned int QS_CAP_HIGH_FREQ_FALLING_EDGE = 1u << 28;
} // namespace

int CQsXilinxTessilDevice::SetTriggerMode(unsigned int nMode)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(QS_REG_TRIGGER_MODE, nMode);
}

int CQsXilinxTessilDevice::GetTriggerMode(unsigned int& nMode)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(QS_REG_TRIGGER_MODE, nRead);
    if (nRet == 0) nMode = nRead;
    return nRet;
}

bool CQsXilinxTessilDevice::IsSupportHighFrequenceFallingEdge()
{
    return (GetDeviceCap() & QS_CAP_HIGH_FREQ_FALLING_EDGE) != 0;
}

void CQsXilinxTessilDevice::DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack)
{
    IQsEyeDeviceDataCallBack* pExpected = pCallBack;
    if (pCallBack == nullptr || !m_pDataCallBack.compare_exchange_strong(pExpected, nullptr)) return;
    if (IsOnDeviceWorker()) return;
    // The process worker goes idle between blocks; once it is, no output is under way.
    m_pIdleEvent->SetEvent();
    m_wakeProcess.Notify();
    while (m_eWorkStatus.load() == QS_XILINX_DEV_BUSY) QsSleep(1);
}
