#include "services/QsXilinxDeviceDataStore.h"

#include <cstring>
#include <new>

bool CQsXilinxDeviceDataStore::CreateInstance(IQsOrdaneDevice* pDevice, IQsDeviceAppDataStore** ppStore)
{
    if (ppStore == nullptr) return false;
    *ppStore = nullptr;
    if (pDevice == nullptr) return false;
    *ppStore = new (std::nothrow) CQsXilinxDeviceDataStore(pDevice);
    return *ppStore != nullptr;
}

void CQsXilinxDeviceDataStore::BuildSlot(const unsigned char* pData, unsigned int nLength, unsigned char* pSlot)
{
    const uint16_t nLen16 = static_cast<uint16_t>(nLength);
    std::memcpy(pSlot, &nLen16, 2);
    if (nLength != 0) std::memcpy(pSlot + 2, pData, nLength);
    const uint16_t nCrc = QsVerifyUtils::CalcCRC16(pSlot, nLength + 2, 0xFFFF);
    std::memcpy(pSlot + 2 + nLength, &nCrc, 2);
}

int CQsXilinxDeviceDataStore::CheckSlot(const unsigned char* pSlot, unsigned int nLength)
{
    uint16_t nLen16 = 0;
    std::memcpy(&nLen16, pSlot, 2);
    if (nLen16 != nLength) return -59986;
    uint16_t nCrc = 0;
    std::memcpy(&nCrc, pSlot + 2 + nLength, 2);
    if (nCrc != QsVerifyUtils::CalcCRC16(pSlot, nLength + 2, 0xFFFF)) return -59987;
    return 0;
}

int CQsXilinxDeviceDataStore::WriteAppParam(EQsDeviceAppDataParam eItem, const unsigned char* pData,
                                            unsigned int nLength)
{
    if (nLength > s_nMaxItemLength) return -59998;
    if (pData == nullptr && nLength != 0) return -79993;
    unsigned char arrSlot[s_nSlotSize] = {};
    BuildSlot(pData, nLength, arrSlot);
    const unsigned int nItem = static_cast<unsigned int>(eItem);
    int nRet = m_pDevice->WriteAppData(s_nPrimaryBase + s_nSlotSize * nItem, arrSlot, nLength + 4);
    if (nRet != 0) return nRet;
    return m_pDevice->WriteAppData(s_nBackupBase + s_nSlotSize * nItem, arrSlot, nLength + 4);
}

int CQsXilinxDeviceDataStore::_ReadSlot(unsigned int nAddress, unsigned char* pSlot, unsigned int nLength)
{
    const int nRet = m_pDevice->ReadAppData(nAddress, pSlot, nLength + 4);
    if (nRet != 0) return nRet;
    return CheckSlot(pSlot, nLength);
}

int CQsXilinxDeviceDataStore::ReadAppParam(EQsDeviceAppDataParam eItem, unsigned char* pData, unsigned int nLength)
{
    if (nLength > s_nMaxItemLength) return -59998;
    if (pData == nullptr && nLength != 0) return -79993;
    const unsigned int nItem = static_cast<unsigned int>(eItem);
    unsigned char arrSlot[s_nSlotSize] = {};
    int nRet = _ReadSlot(s_nPrimaryBase + s_nSlotSize * nItem, arrSlot, nLength);
    if (nRet != 0) {
        nRet = _ReadSlot(s_nBackupBase + s_nSlotSize * nItem, arrSlot, nLength);
        if (nRet != 0) return nRet;
        // The backup holds the item: mend the primary from it.
        m_pDevice->WriteAppData(s_nPrimaryBase + s_nSlotSize * nItem, arrSlot, nLength + 4);
    }
    if (nLength != 0) std::memcpy(pData, arrSlot + 2, nLength);
    return 0;
}
