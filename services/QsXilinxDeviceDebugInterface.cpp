#include "services/QsXilinxDeviceDebugInterface.h"

#include <cstring>
#include <new>
#include <vector>

#include "link/QsXilinxEyeCmdExecuter.h"

bool CQsXilinxDeviceDebugInterface::CreateInstance(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter,
                                                   IQsDeviceDebugInterface** ppDebug)
{
    (void)pDevice;
    if (ppDebug == nullptr) return false;
    *ppDebug = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxDeviceDebugInterface* pDebug = new (std::nothrow) CQsXilinxDeviceDebugInterface();
    if (pDebug == nullptr) return false;
    pDebug->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    *ppDebug = pDebug;
    return true;
}

CQsXilinxDeviceDebugInterface::~CQsXilinxDeviceDebugInterface()
{
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxDeviceDebugInterface::WriteDebugData(unsigned int nCmd, const unsigned char* pData, unsigned int nSize)
{
    if (pData == nullptr && nSize != 0) return -79993;
    std::vector<unsigned char> vecPayload(4 + nSize);
    std::memcpy(vecPayload.data(), &nCmd, 4);
    if (nSize != 0) std::memcpy(vecPayload.data() + 4, pData, nSize);
    return m_pExecuter->SetCustomMsg(s_nMsgDebug, vecPayload.data(), static_cast<unsigned int>(vecPayload.size()),
                                     nullptr);
}

int CQsXilinxDeviceDebugInterface::GetRefXYZ(int* pX, int* pY, int* pZ)
{
    uint32_t nSub = s_nSubRefXYZ;
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(s_nMsgDebug, reinterpret_cast<unsigned char*>(&nSub), 4, &pReply);
    if (nRet != 0) {
        QsSafeRelease(&pReply);
        return nRet;
    }
    int32_t arrXYZ[3] = {0, 0, 0};
    nRet = -79929;
    IQsMemBlock::SQsLockMemory mem;
    if (pReply != nullptr && pReply->LockMemory(mem)) {
        if (mem.nSize >= sizeof(arrXYZ)) {
            std::memcpy(arrXYZ, mem.pData, sizeof(arrXYZ));
            nRet = 0;
        }
        pReply->UnLockMemory();
    }
    QsSafeRelease(&pReply);
    if (nRet == 0) {
        if (pX != nullptr) *pX = arrXYZ[0];
        if (pY != nullptr) *pY = arrXYZ[1];
        if (pZ != nullptr) *pZ = arrXYZ[2];
    }
    return nRet;
}

int CQsXilinxDeviceDebugInterface::GetSwingAngleResolution(int* pStatus)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(0x500040, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (pStatus != nullptr) *pStatus = nRet;
    return static_cast<int>(nValue & 0xFFu);
}

int CQsXilinxDeviceDebugInterface::GetSwingCalibROI(SQsXilROIRect* pLeft, SQsXilROIRect* pRight)
{
    uint32_t nSub = s_nSubSwingCalibROI;
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(s_nMsgDebug, reinterpret_cast<unsigned char*>(&nSub), 4, &pReply);
    if (nRet != 0) {
        QsSafeRelease(&pReply);
        return nRet;
    }
    SQsXilROIRect arrROI[2];
    nRet = -79929;
    IQsMemBlock::SQsLockMemory mem;
    if (pReply != nullptr && pReply->LockMemory(mem)) {
        if (mem.nSize >= sizeof(arrROI)) {
            std::memcpy(arrROI, mem.pData, sizeof(arrROI));
            nRet = 0;
        }
        pReply->UnLockMemory();
    }
    QsSafeRelease(&pReply);
    if (nRet == 0) {
        if (pLeft != nullptr) *pLeft = arrROI[0];
        if (pRight != nullptr) *pRight = arrROI[1];
    }
    return nRet;
}

int CQsXilinxDeviceDebugInterface::SetOutputLaserDataType(int nType)
{
    uint32_t arrPayload[2] = {s_nSubOutputLaserType, static_cast<uint32_t>(nType)};
    return m_pExecuter->SetCustomMsg(s_nMsgDebug, reinterpret_cast<unsigned char*>(arrPayload), sizeof(arrPayload),
                                     nullptr);
}
