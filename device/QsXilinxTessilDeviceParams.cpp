// Acquisition settings of the laser sensor: exposure, gain, frame rate, side
// capture, capture mode, low exposure, colour processing switches, time stamps,
// speed mode and coefficient, laser threshold, anti-reflection, the version
// slots and the stored cover and work-range values.
// Each is a thin wrapper around one register or app-data item; nothing is
// cached unless the member says so.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "QsDetectUtils.h"
#include "QsLogUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsSwingMotorDevice.h"

namespace {

/** Row 3 of the line algorithm's register table: the peak-detection minimum gap (0x600010). */
constexpr int QS_ALGO_LINE_PD_MIN_GAP = 3;

// Copies one text into a version slot and marks the slot as filled. The loop stops at the first
// terminator, at the end of the source or one byte short of the slot, so a longer text is cut and
// the slot still ends in a terminator. The index is not checked here; callers pass fixed slot
// numbers.
void CopyVersionSlot(SQsDxVersionInfo& info, unsigned int nSlot, const char* pszText, size_t nTextSize)
{
    char* pszSlot = info.szVersion[nSlot];
    const size_t nSlotSize = sizeof(info.szVersion[nSlot]);
    // The record's texts need not be terminated: copy at most what either side holds.
    size_t nLength = 0;
    while (nLength < nTextSize && nLength < nSlotSize - 1 && pszText[nLength] != '\0') ++nLength;
    std::memcpy(pszSlot, pszText, nLength);
    pszSlot[nLength] = '\0';
    // Slot 5 sets 0x20 and slot 8 sets 0x100. The bits are OR-ed in, so flags the record already
    // carries stay set.
    info.nValidFlags |= 1u << nSlot;
}

} // namespace

// Fills slots 5 and 8 only, from the device info held in memory; no register is read. The other
// slots and their flags stay as the caller passed them, so the caller has to hand in an
// initialised record.
int CQsXilinxTessilDevice::GetVersion(SQsDxVersionInfo& info)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    CopyVersionSlot(info, 5, m_sDeviceInfo.szDeviceID, sizeof(m_sDeviceInfo.szDeviceID));
    CopyVersionSlot(info, 8, m_sDeviceInfo.szVersion, sizeof(m_sDeviceInfo.szVersion));
    return 0;
}

// Goes through the line algorithm's service instead of the executer, so the missing service is
// what is tested here. The value is copied into a 32-bit word because the service takes raw bytes
// and a length of 4.
int CQsXilinxTessilDevice::SetLaserParam(unsigned int nValue)
{
    if (m_pLaserAlgo == nullptr) return -80000;
    const uint32_t nWord = nValue;
    return m_pLaserAlgo->SetAutoRegVal(QS_ALGO_LINE_PD_MIN_GAP, reinterpret_cast<const unsigned char*>(&nWord), 4);
}

int CQsXilinxTessilDevice::GetLaserParam(unsigned int& nValue)
{
    if (m_pLaserAlgo == nullptr) return -80000;
    uint32_t nWord = 0;
    const int nRet = m_pLaserAlgo->GetAutoRegVal(QS_ALGO_LINE_PD_MIN_GAP, reinterpret_cast<unsigned char*>(&nWord));
    // On a failed read the output becomes 0, unlike most getters here, which leave it alone. With
    // no algorithm service the method has already returned and the output is untouched.
    nValue = nRet == 0 ? nWord : 0;
    return nRet;
}

int CQsXilinxTessilDevice::SetSpeedMode(unsigned int nMode)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(0x100108, nMode);
}

// Reads into a local first, so the caller's variable keeps its old value when the device is not
// valid or the read fails. Most register getters here follow this pattern.
int CQsXilinxTessilDevice::GetSpeedMode(unsigned int& nMode)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(0x100108, nRead);
    if (nRet == 0) nMode = nRead;
    return nRet;
}

// The register takes the raw four bytes of the float, not a converted integer: 1.0f goes out as
// the bit pattern 0x3F800000. GetSpeedCoe reads the same bytes back, so both must keep the same
// representation.
int CQsXilinxTessilDevice::SetSpeedCoe(float fCoe)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return m_pExecuter->SetRegister(0x10010C, reinterpret_cast<const unsigned char*>(&fCoe), 4);
}

int CQsXilinxTessilDevice::GetSpeedCoe(float& fCoe)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    float fRead = 0.0f;
    const int nRet = m_pExecuter->GetRegister(0x10010C, reinterpret_cast<unsigned char*>(&fRead), 4);
    if (nRet == 0) fCoe = fRead;
    return nRet;
}

// A returned 0 may be a real offset or a failed read; only the status behind pnStatus tells them
// apart. The register word is reinterpreted as signed, so 0xFFFFFFFF comes back as -1.
int CQsXilinxTessilDevice::GetParallaxOffset(int* pnStatus)
{
    // The sensor's value (register 0x300080); 0 when it cannot be read.
    uint32_t nValue = 0;
    const int nRet = _ReadU32(0x300080, nValue);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? static_cast<int>(nValue) : 0;
}

// Answers from the cached rate, which SetFrameRate updates after a successful write. It needs no
// valid device and does not show the rate the sensor really reaches; GetRunningFPS reads that from
// a register.
int CQsXilinxTessilDevice::GetFrameRate(unsigned short& nRate)
{
    nRate = static_cast<unsigned short>(m_nFrameRate & 0xFFFFu);
    return 0;
}

// Holds the device mutex over the write and the cache update, so the two stay in step for other
// holders of the lock. The mutex is recursive, which lets SetToTrackingScanMode reach this method
// with the lock already taken.
int CQsXilinxTessilDevice::SetFrameRate(unsigned short nRate)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    // The register takes two words in one write: the rate, then a flag that is 1 when capability
    // 22 is present. The same capability picks the range register in QueryParamRange.
    const uint32_t arrRecord[2] = {nRate, m_sCapability.Has(22) ? 1u : 0u};
    const int nRet = m_pExecuter->SetRegister(0x400014, reinterpret_cast<const unsigned char*>(arrRecord), 8);
    // Updated only on success, so after a refused write GetFrameRate still reports the last
    // accepted rate.
    if (nRet == 0) m_nFrameRate = nRate;
    return nRet;
}

// Writes the exposure, then passes the same value to the strobe laser when there is one. A strobe
// error is returned even though the exposure register already holds the new value, so a non-zero
// result does not mean that nothing changed.
int CQsXilinxTessilDevice::SetExpose(EQsDxExposeMode eMode, unsigned int nValue)
{
    (void)eMode;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const int nRet = _WriteU32(0x400018, nValue);
    if (nRet != 0) return nRet;
    if (m_pStrobe == nullptr) return 0;
    unsigned char bySupport = 0;
    // A failed support query is treated like a sensor without strobe: the exposure alone counts
    // and the call succeeds.
    if (m_pStrobe->IsSupportStrobe(bySupport) != 0) return 0;
    if (bySupport != 1) return 0;
    const int nStrobe = m_pStrobe->SetStrobeTime(nValue);
    float fRatio = 0.0f;
    if (nStrobe == 0) m_pStrobe->GetStrobeTimeRatio(fRatio); // the stored duty ratio follows the exposure
    return nStrobe;
}

int CQsXilinxTessilDevice::GetExpose(EQsDxExposeMode& eMode, unsigned int& nValue)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    // The mode is set before the register is read, so it is reported as manual even if the read
    // then fails; nValue changes only on success.
    eMode = keExposeMode_Manual;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(0x400018, nRead);
    if (nRet == 0) nValue = nRead;
    return nRet;
}

// Sensors are numbered 1 and 2, each with its own gain register. Any other number, 0 included, is
// refused before the device is touched.
int CQsXilinxTessilDevice::SetCameraGain(unsigned int nSensor, unsigned short nGain)
{
    if (nSensor != 1 && nSensor != 2) return -80000;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(nSensor == 1 ? 0x40001C : 0x400020, nGain);
}

int CQsXilinxTessilDevice::GetCameraGain(unsigned int nSensor, unsigned short& nGain)
{
    if (nSensor != 1 && nSensor != 2) return -80000;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(nSensor == 1 ? 0x40001C : 0x400020, nRead);
    // The register is 32 bits wide, the gain 16: only the low half is kept, so 0x00010005 would
    // read as 5.
    if (nRet == 0) nGain = static_cast<unsigned short>(nRead & 0xFFFFu);
    return nRet;
}

// Finds the limits in one of three ways: fixed numbers, a register pair holding low and high, or,
// for types 1 and 5 when that register cannot be read, an estimate from the ROI size. The outputs
// can be filled together with a non-zero result, so a caller that wants the estimate must not
// discard them on error.
int CQsXilinxTessilDevice::QueryParamRange(EQsDeviceParamType eType, unsigned int& nLow, unsigned int& nHigh)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const unsigned int nType = static_cast<unsigned int>(eType);
    uint32_t arrRange[2] = {0, 0};
    switch (nType) {
    case 2:
        nLow = 20;
        nHigh = 1000000;
        return 0;
    case 3:
    case 9:
        nLow = 1;
        nHigh = 255;
        return 0;
    case 7:
        nLow = 0;
        nHigh = 100;
        return 0;
    case 8: // exposure: 4 with low exposure
        // The lower limit follows the support flag, not the switch set by EnableLowExp: a sensor
        // that supports low exposure reports 4 even while it is switched off.
        nLow = m_bLowExpSupported != 0 ? 4 : 20;
        nHigh = 1000000;
        return 0;
    case 4: // the laser-light level range
    case 6: { // the base frame-rate range
        const int nRead = m_pExecuter->GetRegister(nType == 4 ? 0x520008 : 0x70000C,
                                                   reinterpret_cast<unsigned char*>(arrRange), 8);
        if (nRead != 0) return nRead;
        nLow = arrRange[0];
        // An upper limit of 0 is replaced by 10 for type 6 only; for type 4 a 0 is passed on as
        // read.
        nHigh = (nType == 6 && arrRange[1] == 0) ? 10 : arrRange[1];
        return 0;
    }
    // Both types leave the switch and share the register read and the ROI estimate below.
    case 1:
    case 5:
        break;
    default: // other parameters: no range known, the outputs stay as they are
        return 0;
    }
    // Capability 22 selects the register; without it the pair comes from 0x70000C, the one type 6
    // reads.
    const int nRet = m_pExecuter->GetRegister(m_sCapability.Has(22) ? 0x710028 : 0x70000C,
                                              reinterpret_cast<unsigned char*>(arrRange), 8);
    if (nRet == 0) {
        nLow = arrRange[0];
        nHigh = arrRange[1] != 0 ? arrRange[1] : 10;
        return 0;
    }
    // Reached only when the register read failed. The ROI is copied under the lock, so the
    // estimate works on one consistent rectangle and the lock is not held longer than the copy.
    SQsXilROIRect roi;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
        roi = m_arrDetectROI[0];
    }
    const int nW = roi.nRight - roi.nLeft;
    const int nH = roi.nBottom - roi.nTop;
    nLow = 1;
    // The first row that fits both width and height wins, so the order from small to large
    // matters. A 64 x 256 ROI gives 3000; 64 x 2048 is too high for the first row and gives 2000;
    // 300 x 1024 gives 500; anything wider than 512 or higher than 2048 gives 10.
    if (nW <= 64 && nH <= 1024) {
        nHigh = 3000;
    } else if (nW <= 128 && nH <= 2048) {
        nHigh = 2000;
    } else if (nW <= 256 && nH <= 2048) {
        nHigh = 1000;
    } else if (nW <= 512 && nH <= 2048) {
        nHigh = 500;
    } else {
        nHigh = 10;
    }
    // Still the error code of the failed register read, although nLow and nHigh now hold the
    // estimate.
    return nRet;
}

// The validity check and the read share one status, so pnStatus reports whichever failed first.
// Without it a rate of 0 cannot be told from an error.
unsigned int CQsXilinxTessilDevice::GetRunningFPS(int* pnStatus)
{
    uint32_t nValue = 0;
    int nRet = _IsValidDevice();
    if (nRet == 0) nRet = _ReadU32(0x710010, nValue);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? (nValue & 0xFFFFu) : 0;
}

// The value is remembered only after the register accepted it, because GetSideCaptureExpose
// answers from that copy and never asks the sensor.
int CQsXilinxTessilDevice::ConfigSideCaptureExpose(EQsDxExposeMode eMode, unsigned int nValue)
{
    (void)eMode;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const int nRet = _WriteU32(0x40030C, nValue);
    if (nRet == 0) m_nSideCaptureExpose = nValue;
    return nRet;
}

int CQsXilinxTessilDevice::GetSideCaptureExpose(EQsDxExposeMode& eMode, unsigned int& nValue)
{
    eMode = keExposeMode_Manual;
    nValue = m_nSideCaptureExpose;
    return 0;
}

int CQsXilinxTessilDevice::IsSupportSideCapture(unsigned char& byOn)
{
    byOn = m_bSideCaptureSupported;
    return 0;
}

int CQsXilinxTessilDevice::EnableSideCapture(unsigned char byOn)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(0x400310, byOn);
}

// Asks the sensor, unlike IsEnableLowExp, which answers from memory. Only the low byte of the
// register is reported.
int CQsXilinxTessilDevice::IsEnableSideCapture(unsigned char& byOn)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(0x400310, nRead);
    if (nRet == 0) byOn = static_cast<unsigned char>(nRead & 0xFFu);
    return nRet;
}

// On a sensor without capture modes the mode is just remembered and the call succeeds without a
// valid device. Where modes are supported, a failed write leaves the remembered mode as it was.
int CQsXilinxTessilDevice::SetCaptureMode(EQsCaptureMode eMode)
{
    if (m_bCaptureModeSupported != 0) {
        const int nValid = _IsValidDevice();
        if (nValid != 0) return nValid;
        const int nRet = _WriteU32(0x120014, static_cast<uint32_t>(eMode));
        if (nRet != 0) return nRet;
    }
    m_eCaptureMode = eMode;
    return 0;
}

// Compression is an app-data item rather than a register, so the store has to exist but
// _IsValidDevice is not consulted. The member follows only a successful write.
int CQsXilinxTessilDevice::EnableCompress(unsigned char byOn)
{
    if (m_pAppDataStore == nullptr) return -1;
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(42), &byOn, 1);
    if (nRet == 0) m_bCompress = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::IsSupportLowExp(unsigned char& byOn)
{
    byOn = m_bLowExpSupported;
    return 0;
}

// Changes the switch alone; the exposure stays at its current value. The copy kept here is what
// IsEnableLowExp returns.
int CQsXilinxTessilDevice::EnableLowExp(unsigned char byOn)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const int nRet = _WriteU32(0x400318, byOn);
    if (nRet == 0) m_bLowExpOn = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::IsEnableLowExp(unsigned char& byOn)
{
    byOn = m_bLowExpOn;
    return 0;
}

// Stores one byte under the given item number and updates the caller's copy only if the store
// accepted it, so the copy never runs ahead of the stored value.
int CQsXilinxTessilDevice::_WriteAppSwitch(int nItem, unsigned char byOn, unsigned char& byCopy)
{
    if (m_pAppDataStore == nullptr) return -1;
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(nItem), &byOn, 1);
    if (nRet == 0) byCopy = byOn;
    return nRet;
}

// The three colour switches work alike: one byte goes to app-data item 56, 57 or 58, and the
// member changes only after a successful write. The members are read with load(), so the getters
// need no device lock.
int CQsXilinxTessilDevice::EnableISPAWB(unsigned char byOn)
{
    if (m_pAppDataStore == nullptr) return -1;
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(56), &byOn, 1);
    if (nRet == 0) m_bISPAWB = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::IsEnableISPAWB(unsigned char& byOn)
{
    byOn = m_bISPAWB.load();
    return 0;
}

int CQsXilinxTessilDevice::EnableISPCCM(unsigned char byOn)
{
    if (m_pAppDataStore == nullptr) return -1;
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(57), &byOn, 1);
    if (nRet == 0) m_bISPCCM = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::IsEnableISPCCM(unsigned char& byOn)
{
    byOn = m_bISPCCM.load();
    return 0;
}

int CQsXilinxTessilDevice::EnableISPBeautify(unsigned char byOn)
{
    if (m_pAppDataStore == nullptr) return -1;
    const int nRet = m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(58), &byOn, 1);
    if (nRet == 0) m_bISPBeautify = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::IsEnableISPBeautify(unsigned char& byOn)
{
    byOn = m_bISPBeautify.load();
    return 0;
}

// The remembered switch also steers GetTimeStamp, so it must change only when the register write
// succeeded.
int CQsXilinxTessilDevice::EnableTimeStamp(unsigned char byOn)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const int nRet = _WriteU32(0x120024, byOn);
    if (nRet == 0) m_bTimeStampOn = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::GetTimeStamp(unsigned long long& nTime)
{
    // With time stamps off the answer is 0 with success, and the device is neither checked nor
    // read.
    if (m_bTimeStampOn == 0) {
        nTime = 0;
        return 0;
    }
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint64_t nRaw = 0;
    const int nRet = m_pExecuter->GetRegister(0x120028, reinterpret_cast<unsigned char*>(&nRaw), 8);
    // The raw 64-bit count is divided by 100 and the remainder dropped: 12345 becomes 123.
    if (nRet == 0) nTime = nRaw / 100u;
    return nRet;
}

// Anti-reflection needs either a swing motor that is enabled now or a strobe laser that is
// supported, enabled or not. The swing is asked first, so the strobe query is skipped when the
// motor is running. A failed strobe query counts as not supported.
bool CQsXilinxTessilDevice::_IsAntiReflectAllowed()
{
    if (m_pSwing != nullptr && m_pSwing->IsEnable() != 0) return true;
    unsigned char bySupport = 0;
    return m_pStrobe != nullptr && m_pStrobe->IsSupportStrobe(bySupport) == 0 && bySupport != 0;
}

// The permission is tested at every call, so switching the swing motor can change the outcome.
// Code that sets both has to enable the motor before calling this.
int CQsXilinxTessilDevice::SetAntiReflectGainType(int nType)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    if (!_IsAntiReflectAllowed()) return -80000;
    return _WriteU32(0x521040, static_cast<uint32_t>(nType));
}

// Refused under the same condition as the setter. nType is then left alone, which lets a caller
// preload the value it wants to assume.
int CQsXilinxTessilDevice::GetAntiReflectGainType(int& nType)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    if (!_IsAntiReflectAllowed()) return -80000;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(0x521040, nRead);
    if (nRet == 0) nType = static_cast<int>(nRead);
    return nRet;
}

int CQsXilinxTessilDevice::GetAutoCoverControlParam(SQsAutoCoverControlParam& param)
{
    param = m_sAutoCoverParam;
    return 0;
}

int CQsXilinxTessilDevice::GetLRSensorType(int& nType)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(0x400218, nRead);
    if (nRet == 0) nType = static_cast<int>(nRead);
    return nRet;
}

int CQsXilinxTessilDevice::GetRGBOutputChannel(int& nChannel)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(0x120010, nRead);
    if (nRet == 0) nChannel = static_cast<int>(nRead);
    return nRet;
}

int CQsXilinxTessilDevice::SetRGBOutputChannel(int nChannel)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(0x120010, static_cast<uint32_t>(nChannel));
}

int CQsXilinxTessilDevice::GetLRRGBExpose(unsigned int& nExpose)
{
    nExpose = m_nLRRGBExpose;
    return 0;
}

int CQsXilinxTessilDevice::GetMaxWorkRange(double& dMin, double& dMax)
{
    dMin = m_arrWorkRange[0];
    dMax = m_arrWorkRange[1];
    return 0;
}

// Applies one row of the table: exposure, the same gain for both sensors, then the algorithm
// value. Environment 1 at level 2 gives exposure 400, gain 1 and value 5. The steps stop at the
// first error, and those already done stay in force.
int CQsXilinxTessilDevice::ConfigDetectEnvLevel(int nType, unsigned int nLevel)
{
    // {exposure, gain, algorithm value} per level, for environment 0 and 1.
    static const uint32_t s_arrTable[2][5][3] = {
        {{500, 4, 5}, {450, 3, 5}, {350, 2, 10}, {400, 1, 10}, {260, 1, 10}},
        {{500, 2, 3}, {300, 2, 5}, {400, 1, 5}, {200, 1, 3}, {80, 1, 3}},
    };
    // Checked before the table is indexed. nLevel is unsigned, so the upper bound is enough; nType
    // is signed and is compared with both allowed values.
    if ((nType != 0 && nType != 1) || nLevel > 4) return -59998;
    const uint32_t* pRow = s_arrTable[nType][nLevel];
    int nRet = SetExpose(keExposeMode_Manual, pRow[0]);
    if (nRet == 0) nRet = SetCameraGain(1, static_cast<unsigned short>(pRow[1]));
    if (nRet == 0) nRet = SetCameraGain(2, static_cast<unsigned short>(pRow[1]));
    if (nRet != 0) return nRet;
    if (m_pLaserAlgo == nullptr) return -80000;
    nRet = m_pLaserAlgo->SetAutoRegVal(0, reinterpret_cast<const unsigned char*>(&pRow[2]), 4);
    if (nRet != 0) return nRet;
    // Remembered once the sensor settings are in force and before they are stored, so a missing or
    // failing store returns an error while GetConfigDetectEnvLevel already reports the new level.
    m_sEnvLevel = SQsEnvLevel{nType, nLevel};
    if (m_pAppDataStore == nullptr) return -1;
    const SQsEnvLevel level{nType, nLevel};
    // The struct is stored as its raw bytes, so its field order and size are part of the stored
    // format.
    return m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(38),
                                          reinterpret_cast<const unsigned char*>(&level), sizeof(level));
}

int CQsXilinxTessilDevice::GetConfigDetectEnvLevel(SQsEnvLevel& level)
{
    level = m_sEnvLevel;
    return 0;
}
