// The kernel's process-wide settings record.
#pragma once

#include <cstddef>
#include <cstdint>

/**
 * The settings record. Readers take it without a lock; the byte positions are
 * fixed (static assertions in the implementation).
 */
struct SQsGlobalSetting
{
    uint32_t nOutputImageFormat;  ///< byte 0: output image format
    uint8_t bKeepOwnSize;         ///< byte 4: output ROI images keep the captured surface's own size
    uint8_t byReserved5;          ///< byte 5
    uint8_t bAppAlgoMode;         ///< byte 6: application-algorithm mode
    uint8_t bStopStreamOnOpen;    ///< byte 7: open/close/teardown stop a running stream
    uint8_t bAutoChangeSwingROI;  ///< byte 8: automatic swing-ROI change switch
    uint8_t bRebuildCalibMap;     ///< byte 9: open rebuilds the calibration map
    uint8_t bOnlineCheck;         ///< byte 10: online-check switch
    uint8_t bChannelOnly;         ///< byte 11: open creates the command channel only
    uint8_t bEveryNetSearch;      ///< byte 12: search every network card
    uint8_t byReserved[11];       ///< bytes 13..23
    void* pTestFactory;           ///< "word 5": the test factory (not referenced)
    const char* pszDeviceList;    ///< device-list file path, or null
    const char (*pDeviceIpList)[16]; ///< device IP list (16-byte texts), or null
    int nDeviceIpCount;           ///< entries in pDeviceIpList
};

namespace QsGlobalSetting {

/** The record; never null. */
SQsGlobalSetting* GetSetting();
void SetTestFactory(void* pFactory);
/** Copies the path; null clears it. */
void SetDeviceList(const char* pszPath);
/** Copies nCount 16-byte IP texts; 0 or null clears the list. */
void SetDeviceIpList(int nCount, const char (*pList)[16]);
/** Returns 0. */
int SetOutputImageFormat(uint32_t nFormat);
void SetOutputROIPicMode(bool bEnable);
void EnableEveryNetSearch(bool bEnable);
/** Clears every field (kernel close, tests). */
void ResetSetting();

} // namespace QsGlobalSetting
