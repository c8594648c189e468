// Trigger inputs, encoder inputs and the strobe trigger output of the laser
// sensor. Each operation is one register access or one message; the device
// keeps no trigger state except whether the trigger delay register answered
// at open.
#include "device/QsXilinxTessilDevice.h"

#include "QsLogUtils.h"
#include "core/QsTextUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

// Trigger registers.
constexpr unsigned int QS_REG_TRIGGER_MODE = 0x10001C;
constexpr unsigned int QS_REG_TRIGGER_POLAR = 0x100050;
constexpr unsigned int QS_REG_STROBE_MODE_OLD = 0x100058;
constexpr unsigned int QS_REG_TRIGGER_DIV_COE = 0x100064;
constexpr unsigned int QS_REG_IGNORE_EXT = 0x100068;
constexpr unsigned int QS_REG_HW_EXT_EN = 0x10006C;
constexpr unsigned int QS_REG_SOFT_EXT_EN = 0x100070;
constexpr unsigned int QS_REG_SWAP_TRIGGER = 0x100074;
constexpr unsigned int QS_REG_EN_IN_POINT = 0x1000D8;
constexpr unsigned int QS_REG_ENCODER_STATUS = 0x1000E0; ///< three words
constexpr unsigned int QS_REG_STROBE_MODE = 0x1000F0;
constexpr unsigned int QS_REG_STROBE_ON = 0x1000F4;
constexpr unsigned int QS_REG_DEBOUNCE = 0x100124;
constexpr unsigned int QS_REG_TRIGGER_SIGNAL = 0x10021C;
constexpr unsigned int QS_REG_TRIG_DELAY = 0x12001C;
constexpr unsigned int QS_REG_DELAY_MODE_2_3 = 0x400120;
constexpr unsigned int QS_REG_DELAY_MODE_9 = 0x400124;

/** The software trigger message. */
constexpr unsigned int QS_CMD_SOFT_TRIGGER = 16;
/** Capability bit of the two-phase encoder input. */
constexpr unsigned int QS_CAP_BIPHASE_ENCODER = 17;

/** The delay register of a trigger mode; false for a mode without a delay. */
bool DelayRegister(unsigned int nKind, unsigned int& nAddress)
{
    if (nKind == 2 || nKind == 3) {
        nAddress = QS_REG_DELAY_MODE_2_3;
        return true;
    }
    if (nKind == 9) {
        nAddress = QS_REG_DELAY_MODE_9;
        return true;
    }
    return false;
}

uint32_t ZeroOne(unsigned char byOn)
{
    return byOn != 0 ? 1u : 0u;
}

} // namespace

int CQsXilinxTessilDevice::_WriteTriggerU32(unsigned int nAddress, uint32_t nValue)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(nAddress, nValue);
}

int CQsXilinxTessilDevice::_ReadTriggerU32(unsigned int nAddress, unsigned int& nValue)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(nAddress, nRead);
    if (nRet == 0) nValue = nRead;
    return nRet;
}

uint32_t CQsXilinxTessilDevice::_ReadTriggerStatus(unsigned int nAddress, int* pnStatus)
{
    unsigned int nValue = 0;
    const int nRet = _ReadTriggerU32(nAddress, nValue);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? nValue : 0u;
}

int CQsXilinxTessilDevice::Trigger()
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return m_pExecuter->SetCustomMsg(QS_CMD_SOFT_TRIGGER, nullptr, 0);
}

int CQsXilinxTessilDevice::SetTriggerDelay(unsigned int nKind, unsigned int nValue)
{
    unsigned int nAddress = 0;
    if (!DelayRegister(nKind, nAddress)) return -80000;
    return _WriteTriggerU32(nAddress, nValue);
}

int CQsXilinxTessilDevice::GetTriggerDelay(unsigned int nKind, unsigned int& nValue)
{
    unsigned int nAddress = 0;
    if (!DelayRegister(nKind, nAddress)) return -80000;
    return _ReadTriggerU32(nAddress, nValue);
}

int CQsXilinxTessilDevice::TriggerPolar(unsigned char byOn)
{
    return _WriteTriggerU32(QS_REG_TRIGGER_POLAR, ZeroOne(byOn));
}

int CQsXilinxTessilDevice::GetTriggerPolar(int* pnStatus)
{
    return _ReadTriggerStatus(QS_REG_TRIGGER_POLAR, pnStatus) == 1u ? 1 : 0;
}

int CQsXilinxTessilDevice::SetTriggerDivCoe(unsigned int nCoe)
{
    return _WriteTriggerU32(QS_REG_TRIGGER_DIV_COE, nCoe);
}

int CQsXilinxTessilDevice::GetTriggerDivCoe(unsigned int& nCoe)
{
    return _ReadTriggerU32(QS_REG_TRIGGER_DIV_COE, nCoe);
}

int CQsXilinxTessilDevice::IgnoreExtSignal(unsigned char byOn)
{
    QsLogUtils::PrintLog(QS_LOG_INFO, "Ignore Ext Signal Status %d", static_cast<int>(ZeroOne(byOn)));
    return _WriteTriggerU32(QS_REG_IGNORE_EXT, ZeroOne(byOn));
}

int CQsXilinxTessilDevice::IsIgnoreExtSignal(int* pnStatus)
{
    return static_cast<int>(_ReadTriggerStatus(QS_REG_IGNORE_EXT, pnStatus) & 0xFFu);
}

int CQsXilinxTessilDevice::EnableHwExtEn(unsigned char byOn)
{
    QsLogUtils::PrintLog(QS_LOG_INFO, "Enable Hardware Enable Status %d", static_cast<int>(byOn));
    return _WriteTriggerU32(QS_REG_HW_EXT_EN, ZeroOne(byOn));
}

int CQsXilinxTessilDevice::IsEnableHwExtEn(int* pnStatus)
{
    return static_cast<int>(_ReadTriggerStatus(QS_REG_HW_EXT_EN, pnStatus) & 0xFFu);
}

int CQsXilinxTessilDevice::GenSoftExtEn(unsigned char byOn)
{
    return _WriteTriggerU32(QS_REG_SOFT_EXT_EN, ZeroOne(byOn));
}

int CQsXilinxTessilDevice::SwapTriggerSignal(unsigned char byOn)
{
    return _WriteTriggerU32(QS_REG_SWAP_TRIGGER, ZeroOne(byOn));
}

int CQsXilinxTessilDevice::IsSwapTriggerSignal(int* pnStatus)
{
    return static_cast<int>(_ReadTriggerStatus(QS_REG_SWAP_TRIGGER, pnStatus) & 0xFFu);
}

bool CQsXilinxTessilDevice::IsSupportBiphaseEncoder()
{
    return m_sCapability.Has(QS_CAP_BIPHASE_ENCODER);
}

int CQsXilinxTessilDevice::SetEnInPointSignal(unsigned int nSignal)
{
    return _WriteTriggerU32(QS_REG_EN_IN_POINT, nSignal);
}

int CQsXilinxTessilDevice::GetEnInPointSignal(unsigned int& nSignal)
{
    return _ReadTriggerU32(QS_REG_EN_IN_POINT, nSignal);
}

int CQsXilinxTessilDevice::SetStrobeTriggerMode(EQsStrobeTriggerOutMode eMode)
{
    const uint32_t nMode = static_cast<uint32_t>(eMode);
    const int nRet = _WriteTriggerU32(QS_REG_STROBE_MODE, nMode);
    // Older firmware has modes 0 and 1 only, in another register.
    if (nRet != 0 && (nMode == 0 || nMode == 1)) return _WriteTriggerU32(QS_REG_STROBE_MODE_OLD, nMode);
    return nRet;
}

int CQsXilinxTessilDevice::GetStrobeTriggerMode(EQsStrobeTriggerOutMode& eMode)
{
    unsigned int nMode = 0;
    int nRet = _ReadTriggerU32(QS_REG_STROBE_MODE, nMode);
    if (nRet != 0) nRet = _ReadTriggerU32(QS_REG_STROBE_MODE_OLD, nMode);
    if (nRet == 0) eMode = static_cast<EQsStrobeTriggerOutMode>(nMode);
    return nRet;
}

int CQsXilinxTessilDevice::EnableStrobeTriggerOn(unsigned char byOn)
{
    return _WriteTriggerU32(QS_REG_STROBE_ON, byOn);
}

int CQsXilinxTessilDevice::IsEnableStrobeTriggerOn(unsigned char& byOn)
{
    unsigned int nValue = 0;
    const int nRet = _ReadTriggerU32(QS_REG_STROBE_ON, nValue);
    if (nRet == 0) byOn = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxTessilDevice::SetTriggerDebounce(unsigned int nValue)
{
    return _WriteTriggerU32(QS_REG_DEBOUNCE, nValue);
}

int CQsXilinxTessilDevice::GetTriggerDebounce(unsigned int& nValue)
{
    return _ReadTriggerU32(QS_REG_DEBOUNCE, nValue);
}

int CQsXilinxTessilDevice::HasTriggerSignal(unsigned char& byHas)
{
    unsigned int nValue = 0;
    const int nRet = _ReadTriggerU32(QS_REG_TRIGGER_SIGNAL, nValue);
    if (nRet == 0) byHas = nValue != 0 ? 1 : 0;
    return nRet;
}

int CQsXilinxTessilDevice::GetTriggerSignalEncodeNo(SQsEncoderData* pData)
{
    if (pData == nullptr) return -1;
    unsigned int nSignal = 0;
    int nRet = _ReadTriggerU32(QS_REG_TRIGGER_SIGNAL, nSignal);
    if (nRet != 0) return nRet;
    pData->nSignalLow = (nSignal & 0xFFFFu) * 10u;
    pData->nSignalHigh = (nSignal >> 16) * 10u;
    uint32_t arrWords[3] = {0, 0, 0};
    nRet =
        m_pExecuter->GetRegister(QS_REG_ENCODER_STATUS, reinterpret_cast<unsigned char*>(arrWords), sizeof(arrWords));
    if (nRet == 0) {
        pData->nEncoder1 = arrWords[0] & 0xFFFFu;
        pData->nEncoder2 = arrWords[1] & 0xFFFFu;
        pData->nEncoderWord3 = arrWords[2];
    }
    return nRet;
}

int CQsXilinxTessilDevice::SetTriggerMode(unsigned int nMode)
{
    return _WriteTriggerU32(QS_REG_TRIGGER_MODE, nMode);
}

int CQsXilinxTessilDevice::GetTriggerMode(unsigned int& nMode)
{
    return _ReadTriggerU32(QS_REG_TRIGGER_MODE, nMode);
}

int CQsXilinxTessilDevice::IsSupportTrigDelay(unsigned char& bySupport)
{
    bySupport = m_bTrigDelaySupported;
    return 0;
}

int CQsXilinxTessilDevice::SetTrigDelay(unsigned int nDelay)
{
    return _WriteTriggerU32(QS_REG_TRIG_DELAY, nDelay);
}

int CQsXilinxTessilDevice::GetTrigDelay(unsigned int& nDelay)
{
    return _ReadTriggerU32(QS_REG_TRIG_DELAY, nDelay);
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
