#include "services/QsXilinxHardwareLaserAlgo.h"

#include <cstring>
#include <new>

#include "QsLogUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr unsigned int s_nRegSwingPanel = 0x300400; ///< the packed swing-panel calibration table

constexpr unsigned int QS_REG_SUPPORT = 0x600004;
constexpr unsigned int QS_REG_SMOOTHING_WIN = 0x60012C;
constexpr unsigned int QS_REG_SMOOTHING_GAIN = 0x600130;
constexpr unsigned int QS_REG_PRESET_PROFILE = 0x60014C;
constexpr unsigned int QS_REG_CUSTOM_PLANE_FLAG = 0x600154;
constexpr unsigned int QS_REG_REF_PLANE_PARAM = 0x300104;
constexpr unsigned int QS_REG_SINGLE_EYE_PARAM = 0x300130;
constexpr unsigned int QS_CAP_STATIC_CALIB_BIT = 25;

} // namespace

bool CQsXilinxHardwareLaserAlgo::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsOrdaneDevice* pDevice,
                                                const SQsXilCapability& cap, IQsHardwareLaserAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    if (pExecuter == nullptr || pDevice == nullptr) return false;
    CQsXilinxHardwareLaserAlgo* pAlgo = new (std::nothrow) CQsXilinxHardwareLaserAlgo();
    if (pAlgo == nullptr) return false;
    pAlgo->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    pAlgo->m_pDevice = pDevice;
    pAlgo->m_nCapability = cap.nValue;
    pAlgo->_BuildAutoRegList();
    *ppAlgo = pAlgo;
    return true;
}

CQsXilinxHardwareLaserAlgo::~CQsXilinxHardwareLaserAlgo()
{
    m_vecAutoRegs.clear();
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxHardwareLaserAlgo::_SetU32(unsigned int nAddress, uint32_t nValue)
{
    return m_pExecuter->SetRegister(nAddress, reinterpret_cast<const unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareLaserAlgo::_GetU32(unsigned int nAddress, int* pnStatus)
{
    int32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? nValue : 0;
}

#define QS_DEFINE_ROW_PAIR(SetOp, GetOp, nRow)                                                                         \
    int CQsXilinxHardwareLaserAlgo::SetOp(unsigned int nValue) { return _SetU32(AutoRegAddress(nRow), nValue); }       \
    int CQsXilinxHardwareLaserAlgo::GetOp(int* pnStatus) { return _GetU32(AutoRegAddress(nRow), pnStatus); }
QS_LASER_ALGO_ROW_OPS(QS_DEFINE_ROW_PAIR)
#undef QS_DEFINE_ROW_PAIR

#define QS_DEFINE_EXTRA_PAIR(SetOp, GetOp, nAddress)                                                                   \
    int CQsXilinxHardwareLaserAlgo::SetOp(unsigned int nValue) { return _SetU32(nAddress, nValue); }                   \
    int CQsXilinxHardwareLaserAlgo::GetOp(int* pnStatus) { return _GetU32(nAddress, pnStatus); }
QS_LASER_ALGO_EXTRA_OPS(QS_DEFINE_EXTRA_PAIR)
#undef QS_DEFINE_EXTRA_PAIR

#define QS_DEFINE_FLAG_PAIR(SetOp, GetOp, nAddress)                                                                    \
    int CQsXilinxHardwareLaserAlgo::SetOp(unsigned char byOn) { return _SetU32(nAddress, byOn); }                      \
    unsigned char CQsXilinxHardwareLaserAlgo::GetOp(int* pnStatus)                                                     \
    {                                                                                                                  \
        return static_cast<unsigned char>(static_cast<uint32_t>(_GetU32(nAddress, pnStatus)) & 0xFFu);                \
    }
QS_LASER_ALGO_FLAG_OPS(QS_DEFINE_FLAG_PAIR)
#undef QS_DEFINE_FLAG_PAIR

int CQsXilinxHardwareLaserAlgo::_SetSupportBit(uint32_t nBit, unsigned char byOn)
{
    int nStatus = 0;
    uint32_t nWord = static_cast<uint32_t>(_GetU32(QS_REG_SUPPORT, &nStatus));
    if (nStatus != 0) return nStatus;
    if (byOn != 0)
        nWord |= nBit;
    else
        nWord &= ~nBit;
    return _SetU32(QS_REG_SUPPORT, nWord);
}

int CQsXilinxHardwareLaserAlgo::EnableSupportSS(unsigned char byOn) { return _SetSupportBit(1u, byOn); }

int CQsXilinxHardwareLaserAlgo::IsEnableSupportSS(int* pnStatus)
{
    return static_cast<int>(static_cast<uint32_t>(_GetU32(QS_REG_SUPPORT, pnStatus)) & 1u);
}

int CQsXilinxHardwareLaserAlgo::EnableSupportSingleReflect(unsigned char byOn) { return _SetSupportBit(2u, byOn); }

int CQsXilinxHardwareLaserAlgo::IsEnableSupportSingleReflect(int* pnStatus)
{
    return static_cast<int>((static_cast<uint32_t>(_GetU32(QS_REG_SUPPORT, pnStatus)) >> 1) & 1u);
}

int CQsXilinxHardwareLaserAlgo::SetSmoothingDigiGain(unsigned int nGain)
{
    int nStatus = 0;
    const int nWindow = _GetU32(QS_REG_SMOOTHING_WIN, &nStatus);
    if (nStatus != 0) return nStatus;
    if (nWindow == 1 && nGain >= 2) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Invalid Param, LL Value Is %d", nWindow);
        return -79945;
    }
    return _SetU32(QS_REG_SMOOTHING_GAIN, nGain);
}

int CQsXilinxHardwareLaserAlgo::GetSmoothingDigiGain(int* pnStatus) { return _GetU32(QS_REG_SMOOTHING_GAIN, pnStatus); }

int CQsXilinxHardwareLaserAlgo::SetPresetProfile(EQsLaserObjectDetectPresetProfile eProfile)
{
    const int nProfile = static_cast<int>(eProfile);
    if (nProfile == -1) return 0;
    if (nProfile < 0 || nProfile > 3) return -59998;
    return _SetU32(QS_REG_PRESET_PROFILE, static_cast<uint32_t>(nProfile));
}

int CQsXilinxHardwareLaserAlgo::GetPresetProfile(EQsLaserObjectDetectPresetProfile& eProfile)
{
    int nStatus = 0;
    const int nValue = _GetU32(QS_REG_PRESET_PROFILE, &nStatus);
    if (nStatus == 0) eProfile = static_cast<EQsLaserObjectDetectPresetProfile>(nValue);
    return nStatus;
}

int CQsXilinxHardwareLaserAlgo::SetCustomPlaneFlag(int nFlag)
{
    return _SetU32(QS_REG_CUSTOM_PLANE_FLAG, static_cast<uint32_t>(nFlag));
}

int CQsXilinxHardwareLaserAlgo::GetCustomPlaneFlag(int* pnStatus) { return _GetU32(QS_REG_CUSTOM_PLANE_FLAG, pnStatus); }

bool CQsXilinxHardwareLaserAlgo::IsSupportStaticCalibParam()
{
    return ((m_nCapability >> QS_CAP_STATIC_CALIB_BIT) & 1u) != 0;
}

int CQsXilinxHardwareLaserAlgo::_BlockAccess(unsigned int nAddress, void* pData, unsigned int nSize, bool bWrite)
{
    if (pData == nullptr) return -79993;
    unsigned char* pBytes = static_cast<unsigned char*>(pData);
    return bWrite ? m_pExecuter->SetRegister(nAddress, pBytes, nSize) : m_pExecuter->GetRegister(nAddress, pBytes, nSize);
}

int CQsXilinxHardwareLaserAlgo::SetRefPlaneCalibParam(double* pPlane)
{
    return _BlockAccess(QS_REG_REF_PLANE_PARAM, pPlane, 5 * sizeof(double), true);
}

int CQsXilinxHardwareLaserAlgo::GetRefPlaneCalibParam(double* pPlane)
{
    return _BlockAccess(QS_REG_REF_PLANE_PARAM, pPlane, 5 * sizeof(double), false);
}

int CQsXilinxHardwareLaserAlgo::SetCompute3DSEParam(float* pParam)
{
    return _BlockAccess(QS_REG_SINGLE_EYE_PARAM, pParam, 4 * sizeof(float), true);
}

int CQsXilinxHardwareLaserAlgo::GetCompute3DSEParam(float* pParam)
{
    return _BlockAccess(QS_REG_SINGLE_EYE_PARAM, pParam, 4 * sizeof(float), false);
}

int CQsXilinxHardwareLaserAlgo::WriteSwingPanelParam(SQsPanelCalibData* pEntries, unsigned int nCount, float fValue)
{
    uint32_t nSize = 0;
    int nRet = QsCalibrationUtils::PackageSwingPanelCalibData(pEntries, nCount, fValue, nullptr, nSize);
    if (nRet != 0) return nRet;
    std::vector<unsigned char> vecPacked(nSize);
    nRet = QsCalibrationUtils::PackageSwingPanelCalibData(pEntries, nCount, fValue, vecPacked.data(), nSize);
    if (nRet != 0) return nRet;
    return m_pExecuter->SetRegister(s_nRegSwingPanel, vecPacked.data(), nSize);
}

SQsPanelCalibData* CQsXilinxHardwareLaserAlgo::ReadSwingPanelParam(unsigned int& nCount, int* pnStatus, float& fValue)
{
    nCount = 0;
    const uint32_t nAddress = s_nRegSwingPanel;
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(1, reinterpret_cast<const unsigned char*>(&nAddress), 4, &pReply);
    SQsPanelCalibData* pOut = nullptr;
    IQsMemBlock::SQsLockMemory mem;
    if (nRet == 0 && pReply != nullptr && pReply->LockMemory(mem)) {
        const SQsPanelCalibData* pEntries = nullptr;
        uint32_t nParsed = 0;
        // The reply comes from the sensor: its count must match the bytes sent.
        nRet = QsCalibrationUtils::ParseSwingPanelCalibData(mem.pData, mem.nSize, fValue, pEntries, nParsed);
        if (nRet == 0) {
            m_vecSwingPanel.resize(nParsed);
            if (nParsed != 0) std::memcpy(m_vecSwingPanel.data(), pEntries, size_t(nParsed) * sizeof(SQsPanelCalibData));
            nCount = nParsed;
            pOut = m_vecSwingPanel.empty() ? nullptr : m_vecSwingPanel.data();
        }
        pReply->UnLockMemory();
    }
    QsSafeRelease(&pReply);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return pOut;
}
