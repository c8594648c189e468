// App-parameter store over the device's app-data window.
#pragma once

#include "services/QsDeviceAppDataStore.h"

/**
 * Each item has a 64-byte slot {u16 length, data, u16 CRC-16 over the length
 * word and the data} at 0x1000200 + 64 x item, and a backup at 0x2000200 + 64 x item.
 * Holds the device without a reference (the device owns the store).
 */
class CQsXilinxDeviceDataStore : public IQsDeviceAppDataStore
{
public:
    static bool CreateInstance(IQsOrdaneDevice* pDevice, IQsDeviceAppDataStore** ppStore);

    int WriteAppParam(EQsDeviceAppDataParam eItem, const unsigned char* pData, unsigned int nLength) override;
    int ReadAppParam(EQsDeviceAppDataParam eItem, unsigned char* pData, unsigned int nLength) override;

    static constexpr unsigned int s_nPrimaryBase = 0x1000200u;
    static constexpr unsigned int s_nBackupBase = 0x2000200u;
    static constexpr unsigned int s_nSlotSize = 64;
    static constexpr unsigned int s_nMaxItemLength = 60;

    /** Builds the slot bytes of nLength data bytes (nLength + 4 bytes). */
    static void BuildSlot(const unsigned char* pData, unsigned int nLength, unsigned char* pSlot);
    /** Checks slot bytes for nLength data bytes: 0, -59986 or -59987. */
    static int CheckSlot(const unsigned char* pSlot, unsigned int nLength);

private:
    explicit CQsXilinxDeviceDataStore(IQsOrdaneDevice* pDevice) : m_pDevice(pDevice) {}
    int _ReadSlot(unsigned int nAddress, unsigned char* pSlot, unsigned int nLength);

    IQsOrdaneDevice* m_pDevice;
};
