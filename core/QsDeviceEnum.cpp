/*
 * Searches for devices through two enumerators, one for binocular and one for laser devices, and
 * creates device objects from the results. SearchDevice rebuilds one list of short records, which
 * the listing, lookup and creation methods then read. Creation matches by device key and goes back
 * to the enumerator for the extended record; a device that is not listed can still be created from
 * a full record supplied by the caller. Either enumerator may be null, and its kind of device is
 * then left out of the search. The list has no lock here, so a search must not overlap its
 * readers.
 */
#include "core/QsDeviceEnum.h"

#include <cstring>

#include "core/QsSDKAppHelper.h"
#include "device/QsXilinxTessilDevice.h"
#include "link/QsNetWorkUtils.h"

namespace {

// The comparison is bounded by the size of the key field, so a key that fills the field without a
// terminator is not read past its end.
bool SameKey(const char* pszA, const char* pszB)
{
    return std::strncmp(pszA, pszB, sizeof(SQsDxBivaneInfo::szDeviceKey)) == 0;
}

// Copies just the leading part that all extended records share, so both kinds of device fit in one
// list; the extended tail is dropped.
template <class TRecord>
SQsDxBivaneInfo HeadOf(const TRecord& record)
{
    static_assert(sizeof(TRecord) >= sizeof(SQsDxBivaneInfo), "extended records begin with the found-device record");
    SQsDxBivaneInfo head;
    std::memcpy(&head, &record, sizeof(head));
    return head;
}

} // namespace

CQsDeviceEnum::~CQsDeviceEnum()
{
    QsSafeRelease(&m_pBivaneEnumrator);
    QsSafeRelease(&m_pEyeEnumrator);
}

bool CQsDeviceEnum::CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool,
                                   CQsDeviceEnum** ppOut)
{
    if (ppOut == nullptr) return false;
    CQsDeviceEnum* pEnum = new CQsDeviceEnum();
    // The result is not checked because _Init returns true even when an enumerator could not be
    // made.
    pEnum->_Init(pSurfacePool, pMemPool);
    *ppOut = pEnum;
    return true;
}

bool CQsDeviceEnum::CreateInstance(IQsBivaneDeviceEnumrator* pBivane, IQsEyeDeviceEnumrator* pEye,
                                   CQsDeviceEnum** ppOut)
{
    if (ppOut == nullptr) return false;
    CQsDeviceEnum* pEnum = new CQsDeviceEnum();
    // The destructor releases both enumerators, so a reference is taken here and the caller keeps
    // its own.
    QsSafeAddRef(pBivane);
    QsSafeAddRef(pEye);
    pEnum->m_pBivaneEnumrator = pBivane;
    pEnum->m_pEyeEnumrator = pEye;
    *ppOut = pEnum;
    return true;
}

// Needs the application object to be reachable already, since the binocular enumerator comes from
// its plug-in wrapper. A failed creation is forced to null because the other methods test only the
// pointer.
bool CQsDeviceEnum::_Init(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr || !pApp->QsCreateBivaneEnumrator(&m_pBivaneEnumrator)) m_pBivaneEnumrator = nullptr;
    if (!QsCreateXilinxEnumrator(pSurfacePool, pMemPool, &m_pEyeEnumrator)) m_pEyeEnumrator = nullptr;
    return true;
}

int CQsDeviceEnum::SearchDevice(unsigned int nMask)
{
    // Each search starts from an empty list, so a search for laser devices alone also drops the
    // binocular devices found earlier.
    m_vecFoundDevice.clear();

    if (m_pBivaneEnumrator != nullptr && (nMask & QS_SEARCH_MASK_BIVANE) != 0) {
        m_pBivaneEnumrator->SearchDevice();
        const int nCount = m_pBivaneEnumrator->GetDeviceCount();
        for (int i = 0; i < nCount; ++i) {
            SQsDxBivaneDeviceInfoEx info;
            std::memset(&info, 0, sizeof(info));
            // A record the plug-in cannot hand out is not listed as a found device.
            if (m_pBivaneEnumrator->GetDeviceInfo(i, &info)) m_vecFoundDevice.push_back(HeadOf(info));
        }
    }

    if (m_pEyeEnumrator != nullptr && (nMask & QS_SEARCH_MASK_LASER) != 0) {
        m_pEyeEnumrator->EnumEyeDevice(nMask);
        std::vector<SQsDxEyeDeviceInfoEx> vecInfo;
        m_pEyeEnumrator->GetAllDeviceInfo(vecInfo);
        // Stays true only if every laser record has a non-zero nUDPFilter: values 1, 0, 1 give
        // false, and no records at all give true. A search without the laser bit keeps the
        // previous value.
        m_bSupportUDPFilter = true;
        for (const SQsDxEyeDeviceInfoEx& info : vecInfo) {
            if (m_bSupportUDPFilter && info.nUDPFilter == 0) m_bSupportUDPFilter = false;
            m_vecFoundDevice.push_back(HeadOf(info));
        }
    }

    // Network cards are looked at only when nothing was found; a single listed device makes the
    // result 0 even if a slow card is present.
    if (m_vecFoundDevice.empty() && _HasSlowNetCard()) return QS_E_SLOW_NETCARD;
    return 0;
}

bool CQsDeviceEnum::GetAllDevice(std::vector<SQsDxBivaneInfo>& vecInfo)
{
    vecInfo = m_vecFoundDevice;
    return !vecInfo.empty();
}

int CQsDeviceEnum::QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info)
{
    if (m_pEyeEnumrator == nullptr) return QSDX_E_NOT_SUPPORTED;
    return m_pEyeEnumrator->QueryEyeDevice(pszKey, info);
}

bool CQsDeviceEnum::SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info)
{
    // Without the laser enumerator nothing was asked, so nothing can be reported as found.
    if (m_pEyeEnumrator == nullptr) return false;
    return m_pEyeEnumrator->SearchDeviceInfo(pszKey, pszIP, info);
}

bool CQsDeviceEnum::UpdateEtherInfo(const char* pszKey, const unsigned char* pEther)
{
    if (m_pEyeEnumrator != nullptr) m_pEyeEnumrator->UpdateEthInfo(pszKey, pEther);
    return true;
}

bool CQsDeviceEnum::HasDevice(const SQsDxBivaneInfo& info)
{
    for (const SQsDxBivaneInfo& found : m_vecFoundDevice) {
        if (SameKey(found.szDeviceKey, info.szDeviceKey)) return true;
    }
    return false;
}

// Success is read from *ppDevice at the end, and paths that create nothing may leave it untouched,
// so it must be null on entry.
bool CQsDeviceEnum::CreateDevice(const SQsCreateDeviceParam& param, IQsDevice** ppDevice)
{
    if (ppDevice == nullptr || param.pInfo == nullptr) return false;
    const SQsDxBivaneInfo& given = *param.pInfo;

    const SQsDxBivaneInfo* pFound = nullptr;
    for (const SQsDxBivaneInfo& found : m_vecFoundDevice) {
        if (SameKey(found.szDeviceKey, given.szDeviceKey)) {
            pFound = &found;
            break;
        }
    }

    if (pFound != nullptr) {
        // The type comes from the found record, not from the caller's, once the key has matched.
        if (pFound->nDeviceType == QSDX_DEVICE_TYPE_BIVANE && m_pBivaneEnumrator != nullptr) {
            // The list holds only short records, so the extended one is looked up again by key
            // among the results of the enumerator's last search, without starting a new one.
            const int nCount = m_pBivaneEnumrator->GetDeviceCount();
            for (int i = 0; i < nCount; ++i) {
                SQsDxBivaneDeviceInfoEx info;
                std::memset(&info, 0, sizeof(info));
                if (!m_pBivaneEnumrator->GetDeviceInfo(i, &info)) continue;
                if (SameKey(info.szDeviceKey, given.szDeviceKey)) {
                    _CreateBivaneDevice(info, param, ppDevice);
                    break;
                }
            }
        } else if (pFound->nDeviceType == QSDX_DEVICE_TYPE_LASER) {
            // The enumerator's current record, not the caller's bytes.
            SQsDxEyeDeviceInfoEx info;
            std::memset(&info, 0, sizeof(info));
            if (QueryEyeDevice(given.szDeviceKey, info) == 0) {
                _CreateLaserDevice(info, param, ppDevice);
            } else {
                *ppDevice = nullptr;
            }
        }
    } else if (given.nDeviceType == QSDX_DEVICE_TYPE_BIVANE && m_pBivaneEnumrator != nullptr &&
               given.nSize == QSDX_BIVANE_INFO_EX_SIZE) {
        // For an unlisted device the size field must state the extended size, and the caller's
        // pointer must then really lead to a whole extended record, because the copy reads beyond
        // the short one.
        SQsDxBivaneDeviceInfoEx info;
        std::memcpy(&info, param.pInfo, sizeof(info));
        _CreateBivaneDevice(info, param, ppDevice);
    } else if (given.nDeviceType == QSDX_DEVICE_TYPE_LASER && given.nSize == QSDX_EYE_INFO_EX_SIZE) {
        SQsDxEyeDeviceInfoEx info;
        std::memcpy(&info, param.pInfo, sizeof(info));
        _CreateLaserDevice(info, param, ppDevice);
    }
    return *ppDevice != nullptr;
}

bool CQsDeviceEnum::_CreateBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, const SQsCreateDeviceParam& param,
                                        IQsDevice** ppDevice)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr) return false;
    return pApp->QsCreateBivaneDevice(info, param.pSurfacePool, param.pMemPool, ppDevice);
}

bool CQsDeviceEnum::_CreateLaserDevice(const SQsDxEyeDeviceInfoEx& info, const SQsCreateDeviceParam& param,
                                       IQsDevice** ppDevice)
{
    // The creator wants a pointer to the derived interface, so a local one receives the device and
    // is converted on assignment. On failure *ppDevice is not written.
    IQsEyeDevice* pDevice = nullptr;
    if (!QsCreateXilinxTessilDevice(info, param.pSurfacePool, param.pMemPool, &pDevice) || pDevice == nullptr) {
        return false;
    }
    *ppDevice = pDevice;
    return true;
}

bool CQsDeviceEnum::_HasSlowNetCard()
{
    std::vector<SQsNetCardInfo> vecCards;
    QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
    // A card whose driver reports no speed (loopback, ...) is not a slow card.
    for (const SQsNetCardInfo& card : vecCards) {
        // One slow card is enough, and the limit is inclusive: speeds of 1000 and 100 give true,
        // 1000 alone gives false.
        if (card.nLinkSpeed != QS_NETCARD_SPEED_UNKNOWN && card.nLinkSpeed <= 100) return true;
    }
    return false;
}
