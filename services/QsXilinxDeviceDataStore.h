// App-parameter store over the device's app-data window, with a one-block write-through cache.
#pragma once

#include "services/QsDeviceAppDataStore.h"

#include <memory>
#include <mutex>

/**
 * Each item has a 64-byte slot {u16 length L, L data bytes, u16 CRC-16 (initial 0xFFFF) over
 * the length word and the data, filler} at 0x1000200 + 64 x item, and a backup at
 * 0x2000200 + 64 x item. Slots move whole; the bytes behind the CRC are ignored.
 *
 * All flash access goes through one cached 4096-byte block of 512-byte sectors: a read loads
 * the block that starts at the sector of its address unless that block is already cached; a
 * write changes the cached block and writes its dirty sectors at once. The store is the only
 * writer of the primary area; the backup area is always reloaded before it is written, since
 * every operation touches the primary first.
 *
 * The default named configuration record lives at 0x2000000 and may cover backup slots. The
 * store never writes a backup slot inside such a record (the record wins its space; the item
 * keeps its primary copy only), so saved configurations stay readable.
 *
 * Holds the device without a reference (the device owns the store).
 */
class CQsXilinxDeviceDataStore : public IQsDeviceAppDataStore
{
public:
    static bool CreateInstance(IQsOrdaneDevice* pDevice, IQsDeviceAppDataStore** ppStore);
    ~CQsXilinxDeviceDataStore() override = default;

    int WriteAppParam(EQsDeviceAppDataParam eItem, const unsigned char* pData, unsigned int nLength) override;
    int ReadAppParam(EQsDeviceAppDataParam eItem, unsigned char* pData, unsigned int nLength) override;

    static constexpr unsigned int s_nPrimaryBase = 0x1000200u;
    static constexpr unsigned int s_nBackupBase = 0x2000200u;
    static constexpr unsigned int s_nSlotSize = 64;
    static constexpr unsigned int s_nMaxItemLength = 60;
    static constexpr unsigned int s_nCacheSize = 4096;
    static constexpr unsigned int s_nSectorSize = 512;
    static constexpr unsigned int s_nNoBlock = 0xFFFFFFFFu;
    /** The default named configuration record: address, area size and its leading text. */
    static constexpr unsigned int s_nDefaultConfigAddr = 0x2000000u;
    static constexpr unsigned int s_nDefaultConfigArea = 0x20000u;
    static constexpr const char* s_pszConfigGuid = "{8864A0D8-E6ED-4110-9BCF-CD3E6EC0C074}";

    /** Builds the slot bytes of nLength data bytes (the first nLength + 4 bytes of pSlot). */
    static void BuildSlot(const unsigned char* pData, unsigned int nLength, unsigned char* pSlot);
    /** Checks slot bytes for nLength data bytes: 0, -59986 or -59987. */
    static int CheckSlot(const unsigned char* pSlot, unsigned int nLength);
    /**
     * The byte count of a configuration record from its head (leading text, version, length L)
     * and its section count N: 46 + L + 4 + 4N + 38, at most the record area.
     */
    static unsigned int ConfigRecordExtent(unsigned int nSectionLength, unsigned int nSectionCount);

private:
    friend struct SQsAppDataStoreTestAccess; // the block layer, for tests
    explicit CQsXilinxDeviceDataStore(IQsOrdaneDevice* pDevice);

    int _ReadAppParam(unsigned int nAddress, unsigned int nLength);
    int _WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength);
    int _ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength);
    int _InvalidCache(unsigned int nAddress, unsigned int nLength);
    int _FlushCache();
    bool _HasCache(unsigned int nAddress, unsigned int nLength) const;
    void _DropCache();
    /** Whether a default configuration record covers the slot at nAddress: 1, 0, or a device code. */
    int _InDefaultConfig(unsigned int nAddress);

    std::unique_ptr<unsigned char[]> m_pCache;
    unsigned int m_nCacheSize = s_nCacheSize;
    unsigned int m_nCacheAddr = s_nNoBlock;
    bool m_bDirty = false;
    int m_nDirtyMin = 99999;
    int m_nDirtyMax = -99999;
    unsigned char m_byParam[s_nSlotSize] = {};
    IQsOrdaneDevice* m_pIDevice;
    std::mutex m_mutex;
};
