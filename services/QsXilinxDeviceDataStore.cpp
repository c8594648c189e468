/*
 * Stores parameter items in flash as slots with a length and a CRC16, one primary and one backup
 * slot per item. A write goes to the primary and then to the backup, unless the saved default
 * configuration occupies the backup's address. A read falls back to the backup and then tries to
 * rewrite the primary from it. Both go through a single cached block of sectors, which is flushed
 * within the write that changes it. The public read and write hold the mutex; the helpers share
 * m_byParam and the cache without locking, so they must run under it.
 */
#include "services/QsXilinxDeviceDataStore.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QsLogUtils.h"
#include "QsUtils.h"
#include "services/QsAppDataFlashMap.h"

// The store's addresses are areas of the app-data flash map.
static_assert(CQsXilinxDeviceDataStore::s_nPrimaryBase == s_arrAppDataAreas[QS_APPDATA_APP_PARAM].nFirst &&
                  CQsXilinxDeviceDataStore::s_nBackupBase == s_arrAppDataAreas[QS_APPDATA_APP_PARAM_BACKUP].nFirst,
              "the app-parameter slots of the flash map");
static_assert(CQsXilinxDeviceDataStore::s_nDefaultConfigAddr == s_arrAppDataAreas[QS_APPDATA_DEFAULT_CONFIG].nFirst,
              "the default configuration record of the flash map");
static_assert(CQsXilinxDeviceDataStore::s_nDefaultConfigArea == s_arrAppDataAreas[QS_APPDATA_DEFAULT_CONFIG].nLength,
              "the default configuration area of the flash map");

namespace {

constexpr int s_nErrInvalidParam = -59998;
constexpr int s_nErrNullPointer = -79993;
// 46 = 38 bytes of leading text + 4 of version + 4 of section length.
constexpr unsigned int s_nConfigHeadSize = 46; // leading text, version, section length
constexpr unsigned int s_nConfigGuidSize = 38;

// Copies instead of casting because the word may be unaligned, as at offset 42 of the record head.
// The bytes are taken in host order.
uint32_t GetWord(const unsigned char* p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, 4);
    return n;
}

} // namespace

CQsXilinxDeviceDataStore::CQsXilinxDeviceDataStore(IQsOrdaneDevice* pDevice)
    : m_pCache(new (std::nothrow) unsigned char[s_nCacheSize]), m_pIDevice(pDevice)
{
}

bool CQsXilinxDeviceDataStore::CreateInstance(IQsOrdaneDevice* pDevice, IQsDeviceAppDataStore** ppStore)
{
    if (ppStore == nullptr) return false;
    *ppStore = nullptr;
    if (pDevice == nullptr) return false;
    CQsXilinxDeviceDataStore* pStore = new (std::nothrow) CQsXilinxDeviceDataStore(pDevice);
    if (pStore == nullptr) return false;
    // The constructor allocates with nothrow and cannot report a failure, so a null cache is
    // caught here, before the caller gets the store.
    if (pStore->m_pCache == nullptr) {
        QsSafeRelease(&pStore);
        return false;
    }
    *ppStore = pStore;
    return true;
}

// Slot layout: 2 bytes of length, the data, then a CRC16 over both. Three data bytes give a CRC
// over 5 bytes, stored at offset 5, so 7 bytes are used. pSlot needs room for nLength + 4 bytes,
// and nLength must fit in 16 bits; neither is checked here.
void CQsXilinxDeviceDataStore::BuildSlot(const unsigned char* pData, unsigned int nLength, unsigned char* pSlot)
{
    const uint16_t nLen16 = static_cast<uint16_t>(nLength);
    std::memcpy(pSlot, &nLen16, 2);
    if (nLength != 0) std::memcpy(pSlot + 2, pData, nLength);
    const uint16_t nCrc = QsVerifyUtils::CalcCRC16(pSlot, nLength + 2, 0xFFFF);
    std::memcpy(pSlot + 2 + nLength, &nCrc, 2);
}

// The CRC is located by the caller's length, not the stored one, so damaged length bytes cannot
// send the read out of the slot. An item must therefore be read with exactly the length it was
// written with.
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

unsigned int CQsXilinxDeviceDataStore::ConfigRecordExtent(unsigned int nSectionLength, unsigned int nSectionCount)
{
    const uint64_t nExtent =
        uint64_t(s_nConfigHeadSize) + nSectionLength + 4 + 4ull * nSectionCount + s_nConfigGuidSize;
    // Summed in 64 bits so that a huge count is capped by the area instead of wrapping to a small
    // extent. A section of 100 bytes and a count of 3 give 46 + 100 + 4 + 12 + 38 = 200, if the
    // area is that large.
    return static_cast<unsigned int>(std::min<uint64_t>(nExtent, s_nDefaultConfigArea));
}

int CQsXilinxDeviceDataStore::WriteAppParam(EQsDeviceAppDataParam eItem, const unsigned char* pData,
                                            unsigned int nLength)
{
    if (nLength > s_nMaxItemLength) return s_nErrInvalidParam;
    if (pData == nullptr && nLength != 0) return s_nErrNullPointer;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The whole slot is written, so the bytes behind the CRC are cleared of whatever the previous
    // item left in the shared buffer.
    std::memset(m_byParam, 0, sizeof(m_byParam));
    BuildSlot(pData, nLength, m_byParam);
    const unsigned int nItem = static_cast<unsigned int>(eItem);
    // The primary goes first: if it fails, the method returns with the backup still untouched.
    int nRet = _WriteAppData(s_nPrimaryBase + s_nSlotSize * nItem, m_byParam, s_nSlotSize);
    if (nRet != 0) return nRet;

    const unsigned int nBackup = s_nBackupBase + s_nSlotSize * nItem;
    nRet = _InDefaultConfig(nBackup);
    if (nRet < 0) return nRet;
    if (nRet == 1) {
        // Writing here would break the saved default configuration; the primary copy serves alone.
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsXilinxDeviceDataStore::WriteAppParam: item %u has no backup while the default "
                             "configuration covers 0x%X",
                             nItem, nBackup);
        return 0;
    }
    return _WriteAppData(nBackup, m_byParam, s_nSlotSize);
}

int CQsXilinxDeviceDataStore::ReadAppParam(EQsDeviceAppDataParam eItem, unsigned char* pData, unsigned int nLength)
{
    if (nLength > s_nMaxItemLength) return s_nErrInvalidParam;
    if (pData == nullptr && nLength != 0) return s_nErrNullPointer;
    std::lock_guard<std::mutex> lock(m_mutex);
    const unsigned int nItem = static_cast<unsigned int>(eItem);
    const unsigned int nPrimary = s_nPrimaryBase + s_nSlotSize * nItem;
    const int nPrimaryRet = _ReadAppParam(nPrimary, nLength);
    // A device error, a different length and a CRC mismatch all lead to the backup.
    if (nPrimaryRet != 0) {
        // On success m_byParam holds the backup's slot, which is both what the repair writes and
        // what the caller receives.
        const int nRet = _ReadAppParam(s_nBackupBase + s_nSlotSize * nItem, nLength);
        if (nRet != 0) return nRet;
        // Best effort: a primary that stays damaged is read from the backup again next time.
        const int nRepair = _WriteAppData(nPrimary, m_byParam, s_nSlotSize);
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsXilinxDeviceDataStore::ReadAppParam: item %u read from its backup (primary %d, "
                             "mend %d)",
                             nItem, nPrimaryRet, nRepair);
    }
    if (nLength != 0) std::memcpy(pData, m_byParam + 2, nLength);
    return 0;
}

int CQsXilinxDeviceDataStore::_ReadAppParam(unsigned int nAddress, unsigned int nLength)
{
    const int nRet = _ReadAppData(nAddress, m_byParam, s_nSlotSize);
    if (nRet != 0) return nRet;
    return CheckSlot(m_byParam, nLength);
}

bool CQsXilinxDeviceDataStore::_HasCache(unsigned int nAddress, unsigned int nLength) const
{
    if (m_nCacheAddr == s_nNoBlock) return false;
    const uint64_t nFirst = nAddress & ~uint64_t(s_nSectorSize - 1);
    // Rounds the end up to a sector boundary, since whole sectors must be cached. With 4096-byte
    // sectors, 10 bytes at 4090 need 0 to 8192. 64 bits keep an end near the top of the address
    // range from wrapping.
    const uint64_t nEnd = (uint64_t(nAddress) + nLength + s_nSectorSize - 1) & ~uint64_t(s_nSectorSize - 1);
    return m_nCacheAddr <= nFirst && nEnd <= uint64_t(m_nCacheAddr) + m_nCacheSize;
}

void CQsXilinxDeviceDataStore::_DropCache()
{
    m_nCacheAddr = s_nNoBlock;
    m_bDirty = false;
    // Starting values beyond any sector index, so the first write's min and max replace both.
    m_nDirtyMin = 99999;
    m_nDirtyMax = -99999;
}

int CQsXilinxDeviceDataStore::_InvalidCache(unsigned int nAddress, unsigned int nLength)
{
    if (_HasCache(nAddress, nLength)) return 0;
    // Every successful write has flushed, and a failed one dropped the block: nothing to save.
    _DropCache();
    const unsigned int nBlock = nAddress & ~(s_nSectorSize - 1);
    const int nRet = m_pIDevice->ReadAppData(nBlock, m_pCache.get(), m_nCacheSize);
    if (nRet != 0) return nRet;
    // Set only after the read succeeded; after a failure the buffer's contents are not taken for a
    // valid block.
    m_nCacheAddr = nBlock;
    return 0;
}

int CQsXilinxDeviceDataStore::_ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength)
{
    // The block starts at the sector of the address, so a range must fit behind that sector start.
    if (nLength > m_nCacheSize || nAddress % s_nSectorSize + nLength > m_nCacheSize) return s_nErrInvalidParam;
    const int nRet = _InvalidCache(nAddress, nLength);
    if (nRet != 0) return nRet;
    if (nLength != 0) std::memcpy(pData, m_pCache.get() + (nAddress - m_nCacheAddr), nLength);
    return 0;
}

int CQsXilinxDeviceDataStore::_WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength)
{
    if (nLength > m_nCacheSize || nAddress % s_nSectorSize + nLength > m_nCacheSize) return s_nErrInvalidParam;
    // The flush sends whole sectors, so the block must be loaded before it is changed; otherwise
    // the neighbouring slots would be overwritten with unrelated bytes.
    if (!_HasCache(nAddress, nLength)) {
        const int nRet = _InvalidCache(nAddress, nLength);
        if (nRet != 0) return nRet;
    }
    // An empty write must stop here: at offset 0 the last-byte calculation below would wrap.
    if (nLength == 0) return 0;
    const unsigned int nOffset = nAddress - m_nCacheAddr;
    std::memcpy(m_pCache.get() + nOffset, pData, nLength);
    const int nFirst = static_cast<int>(nOffset / s_nSectorSize);
    // Index of the sector with the last byte written. Ten bytes starting 4 bytes before the end of
    // sector 0 give first 0 and last 1, so two sectors are flushed.
    const int nLast = static_cast<int>((nOffset + nLength - 1) / s_nSectorSize);
    m_nDirtyMin = std::min(m_nDirtyMin, nFirst);
    m_nDirtyMax = std::max(m_nDirtyMax, nLast);
    m_bDirty = true;
    return _FlushCache();
}

int CQsXilinxDeviceDataStore::_FlushCache()
{
    if (m_nCacheAddr == s_nNoBlock || !m_bDirty) return 0;
    const unsigned int nOffset = s_nSectorSize * static_cast<unsigned int>(m_nDirtyMin);
    const unsigned int nLength = s_nSectorSize * static_cast<unsigned int>(m_nDirtyMax - m_nDirtyMin + 1);
    const int nRet = m_pIDevice->WriteAppData(m_nCacheAddr + nOffset, m_pCache.get() + nOffset, nLength);
    if (nRet != 0) {
        // The cached bytes did not reach the sensor: a later read must see what the sensor holds,
        // not the value whose write was reported as failed.
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDeviceDataStore::_FlushCache: write of 0x%X (%u bytes) failed %d",
                             m_nCacheAddr + nOffset, nLength, nRet);
        _DropCache();
        return nRet;
    }
    m_bDirty = false;
    m_nDirtyMin = 99999;
    m_nDirtyMax = -99999;
    return 0;
}

// Returns 1 if the slot at nAddress would touch the saved configuration record, 0 if it is clear
// of it, or the device's error code when the record cannot be read.
int CQsXilinxDeviceDataStore::_InDefaultConfig(unsigned int nAddress)
{
    const uint64_t nStart = s_nDefaultConfigAddr;
    // Both ranges are half-open: a slot ending exactly at the start of the area does not overlap
    // it.
    if (uint64_t(nAddress) + s_nSlotSize <= nStart || nAddress >= nStart + s_nDefaultConfigArea) return 0;
    // Read past the cache: the record is not the store's, and the block cached now stays as it is.
    unsigned char arrHead[s_nConfigHeadSize];
    int nRet = m_pIDevice->ReadAppData(s_nDefaultConfigAddr, arrHead, sizeof(arrHead));
    if (nRet != 0) return nRet;
    // Without the leading text there is no record, so the area is free for backups.
    if (std::memcmp(arrHead, s_pszConfigGuid, s_nConfigGuidSize) != 0) return 0;
    const uint32_t nSectionLength = GetWord(arrHead + 42);
    const uint64_t nBodyEnd = nStart + s_nConfigHeadSize + nSectionLength;
    // Also catches a slot that begins before the area and runs into it, so the last test needs to
    // compare only the slot's start.
    if (nAddress < nBodyEnd) return 1;
    uint32_t nSectionCount = 0;
    if (nBodyEnd + 4 > nStart + s_nDefaultConfigArea) {
        nSectionCount = 0xFFFFFFFFu; // a damaged head: keep out of the whole area
    } else {
        unsigned char arrCount[4];
        nRet = m_pIDevice->ReadAppData(static_cast<unsigned int>(nBodyEnd), arrCount, sizeof(arrCount));
        if (nRet != 0) return nRet;
        nSectionCount = GetWord(arrCount);
    }
    // The count of 0xFFFFFFFF is capped to the full area, which makes every slot starting inside
    // it count as covered.
    return nAddress < nStart + ConfigRecordExtent(nSectionLength, nSectionCount) ? 1 : 0;
}
