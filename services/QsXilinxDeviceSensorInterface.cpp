#include "services/QsXilinxDeviceSensorInterface.h"

#include <cstring>
#include <new>

#include "QsKernel.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr unsigned int s_nMsgDebug = 200;
constexpr uint32_t s_nSubReopenSensor = 19;
constexpr uint32_t s_nSubPhaseData = 35;

enum : unsigned int
{
    QS_REG_PHASE_LEFT = 0x210000,
    QS_REG_PHASE_RIGHT = 0x210010,
    QS_REG_SENSOR_ERROR = 0x220050,
    QS_REG_FIXED_PHASE_ON = 0x400148,
    QS_REG_LEN_TYPE = 0x40014C,
    QS_REG_FIXED_PHASE = 0x400150,
    QS_REG_OUT_OF_PHASE = 0x400154,
    QS_REG_AUTO_RESET_ON = 0x400200,
    QS_REG_RESET_PHASE = 0x400204,
    QS_REG_AUTO_RESET_THRES = 0x400208,
    QS_REG_AUTO_PHASE_DELTA = 0x40020C,
    QS_REG_ERROR_PHASE = 0x400210,
};

} // namespace

bool CQsXilinxDeviceSensorInterface::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter,
                                                    IQsDeviceSensorInterface** ppSensor)
{
    if (ppSensor == nullptr) return false;
    *ppSensor = new (std::nothrow) CQsXilinxDeviceSensorInterface(pExecuter);
    return *ppSensor != nullptr;
}

int CQsXilinxDeviceSensorInterface::_Write(unsigned int nAddress, const void* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->SetRegister(nAddress, static_cast<const unsigned char*>(pData), nLength);
}

int CQsXilinxDeviceSensorInterface::_Read(unsigned int nAddress, void* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->GetRegister(nAddress, static_cast<unsigned char*>(pData), nLength);
}

int CQsXilinxDeviceSensorInterface::_ReadLowByte(unsigned int nAddress, int* pnStatus)
{
    uint32_t nValue = 0;
    const int nRet = _Read(nAddress, &nValue, 4);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? static_cast<int>(nValue & 0xFFu) : 0;
}

int CQsXilinxDeviceSensorInterface::ReopenSensor()
{
    if (m_pExecuter == nullptr) return -79988;
    const uint32_t nSub = s_nSubReopenSensor;
    return m_pExecuter->SetCustomMsg(s_nMsgDebug, reinterpret_cast<const unsigned char*>(&nSub), 4, nullptr);
}

int CQsXilinxDeviceSensorInterface::GetSensorPhaseValue(bool bLeft, unsigned int* pValues)
{
    if (pValues == nullptr) return -79993;
    return _Read(bLeft ? QS_REG_PHASE_LEFT : QS_REG_PHASE_RIGHT, pValues, 16);
}

int CQsXilinxDeviceSensorInterface::GetSensorErrorStatus(int* pnStatus)
{
    return _ReadLowByte(QS_REG_SENSOR_ERROR, pnStatus);
}

int CQsXilinxDeviceSensorInterface::SetOutOfPhaseArea(const SQsDxRangeU& range)
{
    const uint32_t arrWords[2] = {range.nFirst, range.nLast};
    return _Write(QS_REG_OUT_OF_PHASE, arrWords, sizeof(arrWords));
}

int CQsXilinxDeviceSensorInterface::GetOutOfPhaseArea(SQsDxRangeU& range)
{
    uint32_t arrWords[2] = {};
    const int nRet = _Read(QS_REG_OUT_OF_PHASE, arrWords, sizeof(arrWords));
    if (nRet == 0) range = SQsDxRangeU{arrWords[0], arrWords[1]};
    return nRet;
}

int CQsXilinxDeviceSensorInterface::EnableFixedPhase(unsigned char byOn)
{
    const uint32_t nValue = byOn;
    return _Write(QS_REG_FIXED_PHASE_ON, &nValue, 4);
}

int CQsXilinxDeviceSensorInterface::IsEnableFixedPhase(unsigned char& byOn)
{
    uint32_t nValue = 0;
    const int nRet = _Read(QS_REG_FIXED_PHASE_ON, &nValue, 4);
    if (nRet == 0) byOn = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxDeviceSensorInterface::SetSensorLenType(EQsSensorLenType eType)
{
    const int32_t nValue = static_cast<int32_t>(eType);
    return _Write(QS_REG_LEN_TYPE, &nValue, 4);
}

int CQsXilinxDeviceSensorInterface::GetSensorLenType(EQsSensorLenType& eType)
{
    int32_t nValue = 0;
    const int nRet = _Read(QS_REG_LEN_TYPE, &nValue, 4);
    if (nRet == 0) eType = static_cast<EQsSensorLenType>(nValue);
    return nRet;
}

int CQsXilinxDeviceSensorInterface::SetFixedPhase(const unsigned int* pValues)
{
    if (pValues == nullptr) return -79993;
    return _Write(QS_REG_FIXED_PHASE, pValues, 32);
}

int CQsXilinxDeviceSensorInterface::GetFixedPhase(unsigned int* pValues)
{
    if (pValues == nullptr) return -79993;
    return _Read(QS_REG_FIXED_PHASE, pValues, 32);
}

int CQsXilinxDeviceSensorInterface::GetAutoDetectPhaseData(unsigned char* pBuffer, unsigned int& nLength)
{
    if (pBuffer == nullptr && nLength != 0) return -79993;
    if (m_pExecuter == nullptr) return -79988;
    const uint32_t nSub = s_nSubPhaseData;
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(s_nMsgDebug, reinterpret_cast<const unsigned char*>(&nSub), 4, &pReply);
    if (nRet == 0) {
        unsigned int nCopied = 0;
        IQsMemBlock::SQsLockMemory mem;
        if (pReply != nullptr && pReply->LockMemory(mem)) {
            nCopied = mem.pData != nullptr ? (mem.nSize < nLength ? mem.nSize : nLength) : 0;
            if (nCopied != 0) std::memcpy(pBuffer, mem.pData, nCopied);
            pReply->UnLockMemory();
        }
        nLength = nCopied;
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxDeviceSensorInterface::EnableAutoResetPhase(unsigned char byOn)
{
    const uint32_t nValue = byOn;
    return _Write(QS_REG_AUTO_RESET_ON, &nValue, 4);
}

int CQsXilinxDeviceSensorInterface::IsEnableAutoResetPhase(int* pnStatus)
{
    return _ReadLowByte(QS_REG_AUTO_RESET_ON, pnStatus);
}

int CQsXilinxDeviceSensorInterface::ResetPhase()
{
    return _Read(QS_REG_RESET_PHASE, nullptr, 0);
}

int CQsXilinxDeviceSensorInterface::SetAutoResetPhaseThreshold(int nThreshold)
{
    return _Write(QS_REG_AUTO_RESET_THRES, &nThreshold, 4);
}

int CQsXilinxDeviceSensorInterface::GetAutoResetPhaseThreshold(int* pnStatus)
{
    return _ReadLowByte(QS_REG_AUTO_RESET_THRES, pnStatus);
}

int CQsXilinxDeviceSensorInterface::_ReadBlock(unsigned int nAddress, int* pValues, int* pnStatus)
{
    int nRet = -79988;
    int nCount = 0;
    if (m_pExecuter != nullptr) {
        const uint32_t nRequest = nAddress;
        IQsMemBlock* pReply = nullptr;
        nRet = m_pExecuter->GetCustomMsg(1, reinterpret_cast<const unsigned char*>(&nRequest), 4, &pReply);
        IQsMemBlock::SQsLockMemory mem;
        if (nRet == 0 && pReply != nullptr && pReply->LockMemory(mem)) {
            nCount = static_cast<int>(mem.nSize / 4);
            if (nCount > s_nMaxPhaseValues) nCount = s_nMaxPhaseValues;
            if (pValues != nullptr && nCount != 0 && mem.pData != nullptr) {
                std::memcpy(pValues, mem.pData, static_cast<size_t>(nCount) * 4);
            }
            pReply->UnLockMemory();
        }
        QsSafeRelease(&pReply);
    }
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? nCount : 0;
}

int CQsXilinxDeviceSensorInterface::GetAutoPhaseDeltaVal(int* pValues, int* pnStatus)
{
    return _ReadBlock(QS_REG_AUTO_PHASE_DELTA, pValues, pnStatus);
}

int CQsXilinxDeviceSensorInterface::GetErrorPhaseValue(int* pValues, int* pnStatus)
{
    return _ReadBlock(QS_REG_ERROR_PHASE, pValues, pnStatus);
}
