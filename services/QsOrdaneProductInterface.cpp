#include "services/QsOrdaneProductInterface.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

bool CQsOrdaneProductInterface::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter,
                                               IQsOrdaneProductInterface** ppProduct)
{
    if (ppProduct == nullptr) return false;
    *ppProduct = new (std::nothrow) CQsOrdaneProductInterface(pExecuter);
    return *ppProduct != nullptr;
}

int CQsOrdaneProductInterface::_Read(unsigned int nAddress, void* pData, unsigned int nLength)
{
    if (pData == nullptr) return -79993;
    if (m_pExecuter == nullptr) return -79988;
    return m_pExecuter->GetRegister(nAddress, static_cast<unsigned char*>(pData), nLength);
}

int CQsOrdaneProductInterface::QueryProductName(unsigned char* pName) { return _Read(0x70006C, pName, 6); }
int CQsOrdaneProductInterface::QueryEMMCSerialNumber(unsigned char* pSerial) { return _Read(0x700070, pSerial, 4); }
int CQsOrdaneProductInterface::QueryQSpiSerialNumber(unsigned char* pSerial) { return _Read(0x700080, pSerial, 8); }
int CQsOrdaneProductInterface::QueryFSBLCapability(unsigned int& nCapability)
{
    return _Read(0x700074, &nCapability, 4);
}
