// The application's search list and device factory.
#pragma once

#include "core/QsInternal.h"
#include "core/QsBivaneDeviceEnumrator.h"
#include "core/QsDeviceInterface.h"
#include "core/QsObjectModel.h"
#include "link/QsEyeDeviceEnumrator.h"

#include <vector>

#include "QsDxSDK.h"

/** Mask bits of SearchDevice. */
constexpr unsigned int QS_SEARCH_MASK_BIVANE = 0x1;
constexpr unsigned int QS_SEARCH_MASK_LASER = 0x10;

/** A search found nothing and a host card runs at 100 Mbit/s or less. */
constexpr int QS_E_SLOW_NETCARD = -69987;

/** Argument of CQsDeviceEnum::CreateDevice. */
struct SQsCreateDeviceParam
{
    const SQsDxBivaneInfo* pInfo = nullptr;     ///< the record to open (492, 736 or 1084 bytes by its size field)
    IQsRandomMemBlockPool* pMemPool = nullptr;  ///< handed to the device
    IQsSurfacePool* pSurfacePool = nullptr;     ///< handed to the device
};

/**
 * Holds the binocular enumerator of the plug-in (may be missing) and the
 * laser-sensor enumerator. A search keeps one 492-byte found-device record per
 * device; CreateDevice opens one of them. Not locked: searches and opens run
 * on the caller's thread of the exported functions.
 */
class CQsDeviceEnum : public IQsUnknown
{
public:
    /**
     * Builds the enumerator and its two enumerators (the binocular one through
     * the application's plug-in entry point). False only for a null ppOut; a
     * missing enumerator leaves that family unavailable.
     */
    static bool CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool,
                               CQsDeviceEnum** ppOut);
    /**
     * Builds the enumerator over given enumerators (either may be null); it adds
     * a reference to each. For hosts that make their own enumerators, and tests.
     */
    static bool CreateInstance(IQsBivaneDeviceEnumrator* pBivane, IQsEyeDeviceEnumrator* pEye,
                               CQsDeviceEnum** ppOut);

    /**
     * Searches the families of nMask (0x1 binocular, 0x10 laser sensors; other
     * bits select nothing) and replaces the found list. 0, or -69987 when
     * nothing was found and a host card runs at 100 Mbit/s or less.
     */
    int SearchDevice(unsigned int nMask);
    /** Replaces vecInfo with a copy of the found list; true when it is not empty. */
    bool GetAllDevice(std::vector<SQsDxBivaneInfo>& vecInfo);
    /** The laser sensor's full record by key: 0, the enumerator's code, or -80000 without it. */
    int QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info);
    /** A directed query of one laser sensor; false when it fails or there is no laser enumerator. */
    bool SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info);
    /** Hands a device's new network settings to the laser enumerator; true. */
    bool UpdateEtherInfo(const char* pszKey, const unsigned char* pEther);
    /** Whether the found list holds a record with the same key text. */
    bool HasDevice(const SQsDxBivaneInfo& info);
    /**
     * Creates the device of param.pInfo; true when *ppDevice (null on entry)
     * was set, with one reference for the caller.
     */
    bool CreateDevice(const SQsCreateDeviceParam& param, IQsDevice** ppDevice);
    /** False when a found laser sensor cannot be configured by addressed datagrams. */
    bool IsSupportUDPFilter() const { return m_bSupportUDPFilter; }

protected:
    CQsDeviceEnum() = default;
    ~CQsDeviceEnum() override;

private:
    bool _Init(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool);
    bool _CreateBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, const SQsCreateDeviceParam& param,
                             IQsDevice** ppDevice);
    bool _CreateLaserDevice(const SQsDxEyeDeviceInfoEx& info, const SQsCreateDeviceParam& param,
                            IQsDevice** ppDevice);
    bool _HasSlowNetCard();

    IQsBivaneDeviceEnumrator* m_pBivaneEnumrator = nullptr;
    IQsEyeDeviceEnumrator* m_pEyeEnumrator = nullptr;
    bool m_bSupportUDPFilter = true;
    std::vector<SQsDxBivaneInfo> m_vecFoundDevice;
};
