#include "services/QsXilinxRGBCamera.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"

#include "QsDetectUtils.h"

namespace {

constexpr unsigned int s_nRegEnable = 0x400068;
constexpr unsigned int s_nRegROI = 0x40003C;
constexpr unsigned int s_nRegAWB = 0x400038;
constexpr unsigned int s_nRegRVal = 0x40002C;
constexpr unsigned int s_nRegGVal = 0x400030;
constexpr unsigned int s_nRegBVal = 0x400034;
constexpr unsigned int s_nRegFrameRate = 0x40004C;
constexpr unsigned int s_nRegExpose = 0x400050;
constexpr unsigned int s_nRegRefreshExpose = 0x10012C;
constexpr unsigned int s_nRegGain = 0x400054;
constexpr unsigned int s_nRegTriggerMode = 0x400058;
constexpr unsigned int s_nRegTriggerCount = 0x40005C;
constexpr unsigned int s_nRegDelaySnapShot = 0x400064;
constexpr unsigned int s_nRegAutoExpose = 0x4000C8;
constexpr unsigned int s_nRegAutoExposeThres = 0x4000CC;
constexpr unsigned int s_nRegAutoExposeTimeOut = 0x4000D0;
constexpr unsigned int s_nRegColorMatrix = 0x4000D4;
constexpr unsigned int s_nRegAWBAlgo = 0x40011C;
constexpr unsigned int s_nRegColorSync = 0x10009C;
constexpr unsigned int s_nRegASyncParam = 0x10011C;
constexpr unsigned int s_nRegGrayMode = 0x400138;
constexpr unsigned int s_nRegImageType = 0x40013C;
constexpr unsigned int s_nRegHDR = 0x400300;
constexpr unsigned int s_nRegHDRHighExpose = 0x400304;
constexpr unsigned int s_nRegHDRLowExpose = 0x400308;
constexpr unsigned int s_nRegWidth = 0x740000;
constexpr unsigned int s_nRegHeight = 0x740004;

constexpr int s_nItemSupportHDR = 48;
constexpr int s_nItemMoltenPoolROI = 49;
constexpr int s_nItemHDRImageMode = 54;

constexpr unsigned int s_nMsgSoftSignal = 16;
constexpr unsigned int s_nMsgCalc = 207;
constexpr uint32_t s_nCalcUV = 4;
constexpr uint32_t s_nCalcMaxDx = 5;
/** Points one UV projection takes (the request must fit one command frame). */
constexpr int s_nMaxUVPoints = 0x10000;

/** A gain factor as the sensor keeps it: x 256, truncated toward zero, 0 for a negative product. */
uint32_t GainWord(float fValue)
{
    const double d = static_cast<double>(fValue) * 256.0;
    return d > 0.0 ? (d < 4294967295.0 ? static_cast<uint32_t>(d) : 0xFFFFFFFFu) : 0u;
}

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
    QsSafeRelease(&m_pIUVBlock);
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxRGBCamera::_Write(unsigned int nAddress, const void* pData, unsigned int nLength)
{
    return m_pExecuter->SetRegister(nAddress, static_cast<const unsigned char*>(pData), nLength);
}

int CQsXilinxRGBCamera::_Read(unsigned int nAddress, void* pData, unsigned int nLength)
{
    return m_pExecuter->GetRegister(nAddress, static_cast<unsigned char*>(pData), nLength);
}

uint32_t CQsXilinxRGBCamera::_GetU32(unsigned int nAddress, int* pStatus)
{
    uint32_t nValue = 0;
    const int nRet = _Read(nAddress, &nValue, 4);
    if (pStatus != nullptr) *pStatus = nRet;
    return nRet == 0 ? nValue : 0u;
}

float CQsXilinxRGBCamera::_GetFloat(unsigned int nAddress, int* pStatus)
{
    float fValue = 0.0f;
    const int nRet = _Read(nAddress, &fValue, 4);
    if (pStatus != nullptr) *pStatus = nRet;
    return nRet == 0 ? fValue : 0.0f;
}

int CQsXilinxRGBCamera::_WriteAppItem(int nItem, const void* pData, unsigned int nLength)
{
    if (m_pIAppDataStore == nullptr) return -1;
    return m_pIAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(nItem),
                                           static_cast<const unsigned char*>(pData), nLength);
}

template <class TWork> int CQsXilinxRGBCamera::_LockedWrite(TWork&& fnWork)
{
    m_pIDevice->LockDevice();
    const int nRet = m_pIDevice->IsAutoDetecting() ? -79971 : fnWork();
    m_pIDevice->UnLockDevice();
    return nRet;
}

bool CQsXilinxRGBCamera::_Init(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter,
                               IQsDeviceAppDataStore* pStore)
{
    if (pExecuter == nullptr || pDevice == nullptr) return false;
    m_pExecuter = pExecuter;
    m_pExecuter->AddRef();
    m_pIDevice = pDevice;
    m_pIAppDataStore = pStore;
    pDevice->GetOriResolution(m_resolution);
    uint32_t nValue = 0;
    if (_Read(s_nRegWidth, &nValue, 4) == 0) m_resolution.nWidth = static_cast<int>(nValue);
    if (_Read(s_nRegHeight, &nValue, 4) == 0) m_resolution.nHeight = static_cast<int>(nValue);
    _UpdateColorPixelFormat();
    _Read(s_nRegROI, &m_rgbROI, sizeof(m_rgbROI));
    m_bEnable = _GetU32(s_nRegEnable, nullptr) != 0 ? 1 : 0;
    m_bColorSync = _GetU32(s_nRegColorSync, nullptr) != 0 ? 1 : 0;
    m_bEnableHDR = static_cast<unsigned char>(_GetU32(s_nRegHDR, nullptr) & 0xFFu);
    if (m_pIAppDataStore != nullptr) {
        uint32_t nWord = 0;
        m_pIAppDataStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(s_nItemSupportHDR),
                                       reinterpret_cast<unsigned char*>(&nWord), 4);
        m_bSupportHDR = static_cast<unsigned char>(nWord & 0xFFu);
        m_moltenPoolROI = SQsDxROIRect{0, 0, 0, 0};
        m_pIAppDataStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(s_nItemMoltenPoolROI),
                                       reinterpret_cast<unsigned char*>(&m_moltenPoolROI), sizeof(m_moltenPoolROI));
        int32_t nMode = 0;
        m_pIAppDataStore->ReadAppParam(static_cast<EQsDeviceAppDataParam>(s_nItemHDRImageMode),
                                       reinterpret_cast<unsigned char*>(&nMode), 4);
        // Signed comparison as the mode setter uses; a negative stored mode is not one of 0..3 either.
        m_eHDRImageMode = nMode > 3 || nMode < 0 ? 0 : nMode;
    }
    return true;
}

void CQsXilinxRGBCamera::_UpdateColorPixelFormat()
{
    uint32_t nGray = 0;
    if (_Read(s_nRegGrayMode, &nGray, 4) != 0) return;
    if (nGray != 0) {
        m_nColorFormat = 7;
    } else {
        uint32_t nType = 0;
        if (_Read(s_nRegImageType, &nType, 4) != 0) {
            m_nColorFormat = 3;
        } else {
            static const int s_arrCodes[5] = {5, 3, 4, 6, 10};
            if (nType < 5) m_nColorFormat = s_arrCodes[nType];
        }
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Color Sensor Image Type %d", m_nColorFormat);
}

int CQsXilinxRGBCamera::Enable(unsigned char byOn)
{
    return _LockedWrite([&]() {
        const uint32_t nValue = byOn;
        const int nRet = _Write(s_nRegEnable, &nValue, 4);
        if (nRet == 0) m_bEnable = byOn;
        return nRet;
    });
}

bool CQsXilinxRGBCamera::IsEnable(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_bEnable != 0;
}

int CQsXilinxRGBCamera::SetRGBROI(const SQsDxROIRect& roi)
{
    return _LockedWrite([&]() {
        const int nMinWidth = static_cast<int>(m_pIDevice->QuerySupportMinROIWidth());
        const int nCheck = QsDetectUtils::IsValidDetectROI(&roi.nLeft, m_resolution.nWidth, m_resolution.nHeight,
                                                           0x3000, nMinWidth);
        if (nCheck != 0) return nCheck;
        const int nRet = _Write(s_nRegROI, &roi, sizeof(roi));
        if (nRet == 0) m_rgbROI = roi;
        return nRet;
    });
}

int CQsXilinxRGBCamera::GetRGBROI(SQsDxROIRect& roi)
{
    roi = m_rgbROI;
    return 0;
}

#define QS_RGB_U32_REGISTER(SetName, GetName, Address)                                                                 \
    int CQsXilinxRGBCamera::SetName(unsigned int nValue)                                                               \
    {                                                                                                                  \
        const uint32_t nWord = nValue;                                                                                 \
        return _Write(Address, &nWord, 4);                                                                             \
    }                                                                                                                  \
    unsigned int CQsXilinxRGBCamera::GetName(int* pStatus) { return _GetU32(Address, pStatus); }
#define QS_RGB_FLAG_REGISTER(SetName, GetName, Address)                                                                \
    int CQsXilinxRGBCamera::SetName(unsigned char byOn)                                                                \
    {                                                                                                                  \
        const uint32_t nWord = byOn;                                                                                   \
        return _Write(Address, &nWord, 4);                                                                             \
    }                                                                                                                  \
    unsigned char CQsXilinxRGBCamera::GetName(int* pStatus)                                                            \
    {                                                                                                                  \
        return static_cast<unsigned char>(_GetU32(Address, pStatus) & 0xFFu);                                          \
    }
#define QS_RGB_GAIN_REGISTER(SetName, GetName, Address)                                                                \
    int CQsXilinxRGBCamera::SetName(float fValue)                                                                      \
    {                                                                                                                  \
        const uint32_t nWord = GainWord(fValue);                                                                       \
        return _Write(Address, &nWord, 4);                                                                             \
    }                                                                                                                  \
    float CQsXilinxRGBCamera::GetName(int* pStatus)                                                                    \
    {                                                                                                                  \
        return static_cast<float>(_GetU32(Address, pStatus)) / 256.0f;                                                 \
    }

QS_RGB_FLAG_REGISTER(EnableAWB, IsEnableAWB, s_nRegAWB)
QS_RGB_FLAG_REGISTER(EnableAutoExpose, IsEnableAutoExpose, s_nRegAutoExpose)
QS_RGB_GAIN_REGISTER(SetRVal, GetRVal, s_nRegRVal)
QS_RGB_GAIN_REGISTER(SetGVal, GetGVal, s_nRegGVal)
QS_RGB_GAIN_REGISTER(SetBVal, GetBVal, s_nRegBVal)
QS_RGB_U32_REGISTER(SetRGBFrameRate, GetRGBFrameRate, s_nRegFrameRate)
QS_RGB_U32_REGISTER(SetRGBExpose, GetRGBExpose, s_nRegExpose)
QS_RGB_U32_REGISTER(SetRGBGain, GetRGBGain, s_nRegGain)
QS_RGB_U32_REGISTER(SetRGBTriggerMode, GetRGBTriggerMode, s_nRegTriggerMode)
QS_RGB_U32_REGISTER(SetRGBTriggerCount, GetRGBTriggerCount, s_nRegTriggerCount)
QS_RGB_U32_REGISTER(SetAutoExposeAdjustTimeOut, GetAutoExposeAdjustTimeOut, s_nRegAutoExposeTimeOut)
QS_RGB_U32_REGISTER(SetHDRHighExpose, GetHDRHighExpose, s_nRegHDRHighExpose)
QS_RGB_U32_REGISTER(SetHDRLowExpose, GetHDRLowExpose, s_nRegHDRLowExpose)

int CQsXilinxRGBCamera::RefreshRGBExpose()
{
    return m_pExecuter->GetRegister(s_nRegRefreshExpose, nullptr, 0);
}

int CQsXilinxRGBCamera::GenRGBSoftSignal()
{
    const uint32_t nValue = 2;
    return m_pExecuter->SetCustomMsg(s_nMsgSoftSignal, reinterpret_cast<const unsigned char*>(&nValue), 4, nullptr);
}

int CQsXilinxRGBCamera::SetRGBDelaySnapShot(const unsigned int* pWords)
{
    if (pWords == nullptr) return -59998;
    const uint32_t arrWords[2] = {pWords[0], pWords[1]};
    return _Write(s_nRegDelaySnapShot, arrWords, sizeof(arrWords));
}

int CQsXilinxRGBCamera::GetRGBDelaySnapShot(unsigned int* pWords)
{
    if (pWords == nullptr) return -59998;
    uint32_t arrWords[2] = {0, 0};
    const int nRet = _Read(s_nRegDelaySnapShot, arrWords, sizeof(arrWords));
    if (nRet == 0) {
        pWords[0] = arrWords[0];
        pWords[1] = arrWords[1];
    }
    return nRet;
}

int CQsXilinxRGBCamera::SetAutoExposeThres(float fThreshold)
{
    const int nRet = _Write(s_nRegAutoExposeThres, &fThreshold, 4);
    QsLogUtils::PrintLog(QS_LOG_WARNING, "Exp Thres %.2f [%d]", static_cast<double>(fThreshold), nRet);
    return nRet;
}

float CQsXilinxRGBCamera::GetAutoExposeThres(int* pStatus)
{
    int nRet = 0;
    const float fValue = _GetFloat(s_nRegAutoExposeThres, &nRet);
    QsLogUtils::PrintLog(QS_LOG_WARNING, "Get Exp Thres %.2f [%d]", static_cast<double>(fValue), nRet);
    if (pStatus != nullptr) *pStatus = nRet;
    return fValue;
}

int CQsXilinxRGBCamera::SetColorCortectMatrix(const double (*pMatrix)[3])
{
    if (pMatrix == nullptr) return -59998;
    double arrMatrix[9];
    for (int r = 0; r < 3; ++r) std::memcpy(arrMatrix + 3 * r, pMatrix[r], 3 * sizeof(double));
    return _Write(s_nRegColorMatrix, arrMatrix, sizeof(arrMatrix));
}

int CQsXilinxRGBCamera::GetColorCortectMatrix(double (*pMatrix)[3])
{
    if (pMatrix == nullptr) return -59998;
    double arrMatrix[9];
    const int nRet = _Read(s_nRegColorMatrix, arrMatrix, sizeof(arrMatrix));
    if (nRet == 0) {
        for (int r = 0; r < 3; ++r) std::memcpy(pMatrix[r], arrMatrix + 3 * r, 3 * sizeof(double));
    }
    return nRet;
}

int CQsXilinxRGBCamera::SwitchAWBAlgo(unsigned char byAlgo)
{
    const uint32_t nWord = byAlgo;
    return _Write(s_nRegAWBAlgo, &nWord, 4);
}

int CQsXilinxRGBCamera::EnableColorSync(unsigned char byOn)
{
    return _LockedWrite([&]() {
        const uint32_t nValue = byOn;
        const int nRet = _Write(s_nRegColorSync, &nValue, 4);
        if (nRet == 0) m_bColorSync = byOn;
        return nRet;
    });
}

bool CQsXilinxRGBCamera::IsEnableColorSync(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_bColorSync != 0;
}

int CQsXilinxRGBCamera::SetRGBASyncParamData(float fValue, const float* pFirst, const float* pSecond,
                                             unsigned int nWord)
{
    if (pFirst == nullptr || pSecond == nullptr) return -59998;
    unsigned char arrBlock[24];
    const float arrFloats[5] = {fValue, pFirst[0], pFirst[1], pSecond[0], pSecond[1]};
    const uint32_t nLast = nWord;
    std::memcpy(arrBlock, arrFloats, 20);
    std::memcpy(arrBlock + 20, &nLast, 4);
    return _Write(s_nRegASyncParam, arrBlock, sizeof(arrBlock));
}

int CQsXilinxRGBCamera::GetRGBASyncParamData(float& fValue, float* pFirst, float* pSecond, unsigned int& nWord)
{
    if (pFirst == nullptr || pSecond == nullptr) return -59998;
    unsigned char arrBlock[24];
    const int nRet = _Read(s_nRegASyncParam, arrBlock, sizeof(arrBlock));
    if (nRet != 0) return nRet;
    float arrFloats[5];
    uint32_t nLast = 0;
    std::memcpy(arrFloats, arrBlock, 20);
    std::memcpy(&nLast, arrBlock + 20, 4);
    fValue = arrFloats[0];
    pFirst[0] = arrFloats[1];
    pFirst[1] = arrFloats[2];
    pSecond[0] = arrFloats[3];
    pSecond[1] = arrFloats[4];
    nWord = nLast;
    return 0;
}

float CQsXilinxRGBCamera::CalcMaxDx(const SQsDx3DPointF& point, EQsObjRunDirect eDirect, float fValue)
{
    unsigned char arrRequest[24];
    const uint32_t nSelect = s_nCalcMaxDx;
    const float arrPoint[3] = {point.x, point.y, point.z};
    const uint32_t nForward = eDirect == keObjRunDirect_Forward ? 1u : 0u;
    std::memcpy(arrRequest, &nSelect, 4);
    std::memcpy(arrRequest + 4, arrPoint, 12);
    std::memcpy(arrRequest + 16, &nForward, 4);
    std::memcpy(arrRequest + 20, &fValue, 4);
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(s_nMsgCalc, arrRequest, sizeof(arrRequest), &pReply);
    float fResult = 0.0f;
    if (nRet == 0 && pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (pReply->LockMemory(mem)) {
            if (mem.pData != nullptr && mem.nSize >= 4) std::memcpy(&fResult, mem.pData, 4);
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return fResult;
}

const unsigned char* CQsXilinxRGBCamera::CalcRGBUV(const SQsDx3DPointF* pPoints, int nCount)
{
    QsSafeRelease(&m_pIUVBlock);
    if (pPoints == nullptr || nCount <= 0 || nCount > s_nMaxUVPoints) return nullptr;
    std::vector<unsigned char> vecRequest(8 + 12 * size_t(nCount));
    const uint32_t nSelect = s_nCalcUV;
    const int32_t nSigned = nCount;
    std::memcpy(vecRequest.data(), &nSelect, 4);
    std::memcpy(vecRequest.data() + 4, &nSigned, 4);
    for (int i = 0; i < nCount; ++i) {
        const float arrPoint[3] = {pPoints[i].x, pPoints[i].y, pPoints[i].z};
        std::memcpy(vecRequest.data() + 8 + 12 * size_t(i), arrPoint, 12);
    }
    const int nRet = m_pExecuter->GetCustomMsg(s_nMsgCalc, vecRequest.data(),
                                               static_cast<unsigned int>(vecRequest.size()), &m_pIUVBlock);
    if (nRet != 0 || m_pIUVBlock == nullptr) return nullptr;
    IQsMemBlock::SQsLockMemory mem;
    if (!m_pIUVBlock->LockMemory(mem)) return nullptr;
    m_pIUVBlock->UnLockMemory();
    int32_t nReplyCount = -1;
    if (mem.pData == nullptr || mem.nSize < 4) return nullptr;
    std::memcpy(&nReplyCount, mem.pData, 4);
    return nReplyCount == nCount ? mem.pData + 4 : nullptr;
}

int CQsXilinxRGBCamera::GetResolution(SQsVideoResolution& res)
{
    res = m_resolution;
    return 0;
}

int CQsXilinxRGBCamera::SetGrayMode(unsigned char byOn)
{
    const uint32_t nWord = byOn;
    const int nRet = _Write(s_nRegGrayMode, &nWord, 4);
    if (nRet == 0) _UpdateColorPixelFormat();
    return nRet;
}

int CQsXilinxRGBCamera::IsGrayMode(unsigned char& byOn)
{
    uint32_t nWord = 0;
    const int nRet = _Read(s_nRegGrayMode, &nWord, 4);
    if (nRet == 0) byOn = static_cast<unsigned char>(nWord & 0xFFu);
    return nRet;
}

int CQsXilinxRGBCamera::SetIsSupportRGBHDR(unsigned char byOn)
{
    const uint32_t nWord = byOn;
    const int nRet = _WriteAppItem(s_nItemSupportHDR, &nWord, 4);
    if (nRet == 0) m_bSupportHDR = byOn;
    return nRet;
}

int CQsXilinxRGBCamera::IsSupportRGBHDR(unsigned char& byOn)
{
    byOn = m_bSupportHDR;
    return 0;
}

int CQsXilinxRGBCamera::EnableHDR(unsigned char byOn)
{
    const uint32_t nWord = byOn;
    const int nRet = _Write(s_nRegHDR, &nWord, 4);
    if (nRet == 0) m_bEnableHDR = byOn;
    return nRet;
}

int CQsXilinxRGBCamera::IsEnableHDR(unsigned char& byOn)
{
    byOn = m_bEnableHDR;
    return 0;
}

int CQsXilinxRGBCamera::ConfigMoltenPoolROI(const SQsDxROIRect* pROI)
{
    if (pROI == nullptr) return -59998;
    const int nRet = _WriteAppItem(s_nItemMoltenPoolROI, pROI, sizeof(*pROI));
    if (nRet == 0) m_moltenPoolROI = *pROI;
    return nRet;
}

int CQsXilinxRGBCamera::GetConfigMoltenPoolROI(SQsDxROIRect* pROI)
{
    if (pROI == nullptr) return -59998;
    *pROI = m_moltenPoolROI;
    return 0;
}

int CQsXilinxRGBCamera::SetRGBHDRImageMode(int eMode)
{
    // Modes are 0 to 3; a negative one is refused as well, as the camera could never apply it.
    if (eMode > 3 || eMode < 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxRGBCamera::SetRGBHDRImageMode: Input eMode is not Support: %d",
                             eMode);
        return -79993;
    }
    const int32_t nWord = eMode;
    const int nRet = _WriteAppItem(s_nItemHDRImageMode, &nWord, 4);
    if (nRet == 0) m_eHDRImageMode = eMode;
    return nRet;
}

int CQsXilinxRGBCamera::GetRGBHDRImageMode(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return m_eHDRImageMode;
}
