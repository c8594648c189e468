// The register settings of the laser sensor and the settings built on them:
// the generic accesses behind the setting table, Gauss mode, post frames,
// binning, multi-rate HDR, the colour exposure, the work range, the camera
// features and the loading of their host copies at open.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "QsLogUtils.h"
#include "QsUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsTessilInfoInterface.h"

namespace {

/** App-data items of the camera image settings. */
constexpr int QS_APP_WORK_RANGE = 41;
constexpr int QS_APP_LR_RGB_EXPOSE = 47;

constexpr unsigned int QS_REG_GAUSS = 0x100054;
constexpr unsigned int QS_REG_MUL_RATE_HDR = 0x40031C;
constexpr unsigned int QS_REG_CAMERA_FEATURE = 0x120018;
constexpr unsigned int QS_CAMERA_FEATURE_SIZE = 255;

} // namespace

int CQsXilinxTessilDevice::_CheckSetting(int nGate)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    if (nGate == QS_GATE_ANTI_REFLECT && !_IsAntiReflectAllowed()) return -80000;
    return 0;
}

int CQsXilinxTessilDevice::_WriteBytes(unsigned int nAddress, const void* pData, unsigned int nLength)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    if (pData == nullptr && nLength != 0) return -59998;
    return m_pExecuter->SetRegister(nAddress, static_cast<const unsigned char*>(pData), nLength);
}

int CQsXilinxTessilDevice::_ReadBytes(unsigned int nAddress, void* pData, unsigned int nLength)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    if (pData == nullptr) return -59998;
    return m_pExecuter->GetRegister(nAddress, static_cast<unsigned char*>(pData), nLength);
}

int CQsXilinxTessilDevice::_ReadFlag(int nGate, unsigned int nAddress, unsigned char& byOn)
{
    uint32_t nWord = 0;
    const int nRet = _ReadSetting(nGate, nAddress, nWord);
    if (nRet == 0) byOn = static_cast<unsigned char>(nWord & 0xFFu);
    return nRet;
}

int CQsXilinxTessilDevice::EnableGaussModeEx(unsigned char byA, unsigned char byB)
{
    const int nCheck = _CheckSetting(QS_GATE_NONE);
    if (nCheck != 0) return nCheck;
    const uint32_t arrWords[2] = {byB, byA};
    return _WriteBytes(QS_REG_GAUSS, arrWords, sizeof(arrWords));
}

int CQsXilinxTessilDevice::IsEnableGaussModeEx(unsigned char* pbyA, unsigned char* pbyB)
{
    uint32_t nWord = 0;
    const int nRet = _ReadSetting(QS_GATE_NONE, QS_REG_GAUSS, nWord);
    if (nRet != 0) return nRet;
    if (pbyA != nullptr) *pbyA = (nWord & 0x5u) != 0 ? 1 : 0;
    if (pbyB != nullptr) *pbyB = (nWord & 0xAu) != 0 ? 1 : 0;
    return 0;
}

int CQsXilinxTessilDevice::SetPostFrameNum(unsigned int nFrames)
{
    // The colour search range follows the post-frame count; that write's outcome is not the caller's.
    SetRGBMaxSearchRng(nFrames);
    return _WriteSetting<QS_ENC_WORD>(QS_GATE_NONE, 0x100100, nFrames);
}

int CQsXilinxTessilDevice::EnableBinMode(unsigned char byOn)
{
    int nRet = _WriteSetting<QS_ENC_WORD>(QS_GATE_NONE, 0x400140, byOn);
    if (nRet != 0) return nRet;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    m_bBinMode = byOn;
    const unsigned int nPage = (byOn != 0 && m_sCapability.Has(16)) ? 0x300200 : 0x300000;
    double arrQ[16];
    nRet = _ReadBytes(nPage, arrQ, sizeof(arrQ));
    if (nRet == 0) std::memcpy(m_arrQMatrix, arrQ, sizeof(arrQ));
    int32_t nParallax = 0;
    if (_ReadBytes(nPage + 0x80, &nParallax, 4) == 0) m_sDeviceInfo.nFixDisparity = nParallax;
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    const int nROI = m_bCalibROI != 0 ? GetCalibROI(left, right) : GetDetectROI(left, right);
    if (nROI == 0) SetDetectROI(left, right);
    return nRet;
}

bool CQsXilinxTessilDevice::IsEnableBinMode(int* pnStatus)
{
    if (!m_sCapability.Has(15)) {
        if (pnStatus != nullptr) *pnStatus = -80002;
        return false;
    }
    return m_bBinMode != 0;
}

namespace {

bool IsKnownWorkMode(int32_t nMode)
{
    return nMode == QS_EYE_WORK_LASER || nMode == QS_EYE_WORK_IMAGE || nMode == QS_EYE_WORK_IMAGE_WIDE;
}

} // namespace

int CQsXilinxTessilDevice::SwitchImageDataMode(int32_t nMode)
{
    if (!IsKnownWorkMode(nMode)) return -59998;
    return _SwitchImageDataMode(static_cast<EQsDxEyeDataWorkMode>(nMode));
}

int CQsXilinxTessilDevice::EnableAutoSwitchMode(void* pContext, unsigned char byOn, int32_t nMode)
{
    (void)pContext;
    if (!IsKnownWorkMode(nMode)) return -59998;
    const auto eMode = static_cast<EQsDxEyeDataWorkMode>(nMode);
    m_bAutoSwitchMode = byOn;
    m_eRestoreWorkMode = eMode;
    return byOn != 0 ? _SwitchDebugMode(eMode) : 0;
}

int CQsXilinxTessilDevice::EnableMulRateHDR(unsigned char byOn)
{
    const int nRet = _WriteSetting<QS_ENC_WORD>(QS_GATE_NONE, QS_REG_MUL_RATE_HDR, byOn);
    if (nRet == 0) m_bMulRateHDR = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::SetHDRConfig(unsigned int nCycle, unsigned int nInterval, unsigned int nLowCount)
{
    // A cycle must hold the low-exposure frames and an interval on either side.
    if (static_cast<uint64_t>(nCycle) < static_cast<uint64_t>(nLowCount) + 2ull * nInterval) return -59998;
    int nRet = SetMulRateCycle(nCycle);
    if (nRet == 0) nRet = SetMulInterRate(nInterval);
    if (nRet == 0) nRet = SetLowExpNum(nLowCount);
    return nRet;
}

int CQsXilinxTessilDevice::GetHDRConfig(unsigned int& nCycle, unsigned int& nInterval, unsigned int& nLowCount)
{
    int nRet = GetMulRateCycle(nCycle);
    if (nRet == 0) nRet = GetMulInterRate(nInterval);
    if (nRet == 0) nRet = GetLowExpNum(nLowCount);
    return nRet;
}

int CQsXilinxTessilDevice::SetLRRGBExpose(unsigned int nExpose)
{
    m_nLRRGBExpose = nExpose;
    if (m_pAppDataStore == nullptr) return -1;
    const uint32_t nWord = nExpose;
    return m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_APP_LR_RGB_EXPOSE),
                                          reinterpret_cast<const unsigned char*>(&nWord), 4);
}

int CQsXilinxTessilDevice::SetMaxWorkRange(double dMin, double dMax)
{
    m_arrWorkRange[0] = dMin;
    m_arrWorkRange[1] = dMax;
    if (m_pAppDataStore == nullptr) return -1;
    return m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_APP_WORK_RANGE),
                                          reinterpret_cast<const unsigned char*>(m_arrWorkRange),
                                          sizeof(m_arrWorkRange));
}

int CQsXilinxTessilDevice::SetCamFeatureData(SQsFeatureData data)
{
    unsigned char arrFeature[QS_CAMERA_FEATURE_SIZE];
    std::memset(arrFeature, 0, sizeof(arrFeature));
    // The 14-byte record at the start of the area: version 1, the flags and the pupil distance.
    IQsTessilInfoInterface::FeatureData record;
    record.kind = 1;
    record.flags = static_cast<uint16_t>(data.nFlags);
    record.pupilDistance = static_cast<uint16_t>(data.nPupilDistance);
    CQsTessilInfoInterface().SerializeFeature(record, arrFeature);
    const int nRet = _WriteBytes(QS_REG_CAMERA_FEATURE, arrFeature, sizeof(arrFeature));
    if (nRet != 0) return nRet;
    m_sFeatureData = data;
    // The sensor type, the colour output channel and the pixel format follow flag 0x8: the image
    // settings apply them.
    if ((data.nFlags & 0x10u) != 0) {
        SetExpose(keExposeMode_Manual, 100);
        SetCameraGain(1, 1);
        SetCameraGain(2, 1);
    }
    return 0;
}

int CQsXilinxTessilDevice::GetCamFeatureData(SQsFeatureData* pData)
{
    if (pData == nullptr) return -59998;
    *pData = m_sFeatureData;
    return 0;
}
