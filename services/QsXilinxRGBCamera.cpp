#include "services/QsXilinxRGBCamera.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"

namespace {

constexpr unsigned int s_nRegEnable = 0x400068;
constexpr unsigned int s_nRegROI = 0x40003C;
constexpr unsigned int s_nRegAWB = 0x400038;
constexpr unsigned int s_nRegExpose = 0x400050;
constexpr unsigned int s_nRegRefreshExpose = 0x10012C;
constexpr unsigned int s_nRegAutoExpose = 0x4000C8;
constexpr unsigned int s_nRegColorSync = 0x10009C;
constexpr unsigned int s_nRegGrayMode = 0x400138;
constexpr unsigned int s_nRegImageType = 0x40013C;
constexpr unsigned int s_nRegHDR = 0x400300;
constexpr unsigned int s_nRegWidth = 0x740000;
constexpr unsigned int s_nRegHeight = 0x740004;

} // namespace

bool CQsXilinxRGBCamera::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                                        IQsOrdaneDevice* pDevice, CQsXilinxRGBCamera** ppCamera)
{
    if (ppCamera == nullptr) return false;
    *ppCamera = nullptr;
    CQsXilinxRGBCamera* pCamera = new (std::nothrow) CQsXilinxRGBCamera();
    if (pCamera == nullptr) return false;
    if (!pCamera->_Init(pDevice, pExecuter, pStore)) {
        pCamera->Release();
        return false;
    }
    *ppCamera = pCamera;
    return true;
}

CQsXilinxRGBCamera::~CQsXilinxRGBCamera()
{
    QsSafeRelease(&m_pExecuter);
}

uint32_t CQsXilinxRGBCamera::_ReadWord(unsigned int nAddress)
{
    uint32_t nValue = 0;
    if (m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4) != 0) return 0;
    return nValue;
}

int CQsXilinxRGBCamera::_WriteFlag(unsigned int nAddress, unsigned char byOn)
{
    uint32_t nValue = byOn;
    return m_pExecuter->SetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
}

bool CQsXilinxRGBCamera::_Init(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter,
                               IQsDeviceAppDataStore* pStore)
{
    if (pExecuter == nullptr || pDevice == nullptr) return false;
    m_pExecuter = pExecuter;
    m_pExecuter->AddRef();
    m_pDevice = pDevice;
    m_pStore = pStore;
    pDevice->GetOriResolution(m_resolution);
    uint32_t nValue = 0;
    if (m_pExecuter->GetRegister(s_nRegWidth, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) {
        m_resolution.nWidth = static_cast<int>(nValue);
    }
    if (m_pExecuter->GetRegister(s_nRegHeight, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) {
        m_resolution.nHeight = static_cast<int>(nValue);
    }
    _UpdateColorPixelFormat();
    m_pExecuter->GetRegister(s_nRegROI, reinterpret_cast<unsigned char*>(m_arrROI), sizeof(m_arrROI));
    m_bEnable = _ReadWord(s_nRegEnable) != 0 ? 1 : 0;
    m_bColorSync = _ReadWord(s_nRegColorSync) != 0 ? 1 : 0;
    m_bEnableHDR = static_cast<unsigned char>(_ReadWord(s_nRegHDR) & 0xFFu);
    if (m_pStore != nullptr) {
        uint32_t nWord = 0;
        m_pStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(48), reinterpret_cast<unsigned char*>(&nWord), 4);
        m_bSupportHDR = static_cast<unsigned char>(nWord & 0xFFu);
        int32_t arrMolten[4] = {0, 0, 0, 0};
        m_pStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(49), reinterpret_cast<unsigned char*>(arrMolten),
                               sizeof(arrMolten));
        int32_t nMode = 0;
        if (m_pStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(54), reinterpret_cast<unsigned char*>(&nMode),
                                   4) == 0) {
            m_nHDRImageMode = nMode > 3 || nMode < 0 ? 0 : nMode;
        }
    }
    return true;
}

void CQsXilinxRGBCamera::_UpdateColorPixelFormat()
{
    uint32_t nGray = 0;
    if (m_pExecuter->GetRegister(s_nRegGrayMode, reinterpret_cast<unsigned char*>(&nGray), 4) != 0) return;
    if (nGray != 0) {
        m_nColorFormat = 7;
    } else {
        uint32_t nType = 0;
        if (m_pExecuter->GetRegister(s_nRegImageType, reinterpret_cast<unsigned char*>(&nType), 4) != 0) {
            m_nColorFormat = 3;
        } else {
            static const int s_arrCodes[5] = {5, 3, 4, 6, 10};
            if (nType < 5) m_nColorFormat = s_arrCodes[nType];
        }
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Color Sensor Image Type %d", m_nColorFormat);
}

bool CQsXilinxRGBCamera::IsEnable(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_bEnable != 0;
}

int CQsXilinxRGBCamera::GetResolution(SQsVideoResolution& res)
{
    res = m_resolution;
    return 0;
}

int CQsXilinxRGBCamera::EnableAutoExpose(unsigned char byOn)
{
    return _WriteFlag(s_nRegAutoExpose, byOn);
}

int CQsXilinxRGBCamera::EnableAWB(unsigned char byOn)
{
    return _WriteFlag(s_nRegAWB, byOn);
}

int CQsXilinxRGBCamera::RefreshRGBExpose()
{
    return m_pExecuter->GetRegister(s_nRegRefreshExpose, nullptr, 0);
}

unsigned int CQsXilinxRGBCamera::GetRGBExpose()
{
    uint32_t nValue = 0;
    if (m_pExecuter->GetRegister(s_nRegExpose, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) m_nExpose = nValue;
    return m_nExpose;
}

int CQsXilinxRGBCamera::Enable(unsigned char byOn)
{
    m_pDevice->LockDevice();
    int nRet = -79971;
    if (!m_pDevice->IsAutoDetecting()) {
        nRet = _WriteFlag(s_nRegEnable, byOn);
        if (nRet == 0) m_bEnable = byOn;
    }
    m_pDevice->UnLockDevice();
    return nRet;
}

int CQsXilinxRGBCamera::SetIsSupportRGBHDR(unsigned char byOn)
{
    if (m_pStore == nullptr) return -1;
    const uint32_t nWord = byOn;
    const int nRet = m_pStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(48),
                                             reinterpret_cast<const unsigned char*>(&nWord), 4);
    if (nRet == 0) m_bSupportHDR = byOn;
    return nRet;
}

bool CQsXilinxRGBCamera::IsEnableColorSync(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_bColorSync != 0;
}

int CQsXilinxRGBCamera::GetRGBHDRImageMode(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_nHDRImageMode;
}
