// Network settings of a found laser sensor: the search's view of its network
// side, its IP settings asked by datagram, and changes of its address or IP
// type, by datagram through the application's Ethernet configuration object
// or over the sensor's command channel where datagrams cannot be addressed.
#include "api/QsDxGuard.h"

#include <cstring>
#include <vector>

#include "QsLogUtils.h"
#include "core/QsApplication.h"
#include "core/QsDeviceEnum.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTimeouts.h"
#include "link/QsEthernetEyeConfig.h"
#include "link/QsNetWorkUtils.h"

#include "QsDxSDK.h"

namespace {

constexpr int QS_ETH_NOT_INIT = -60000;
constexpr int QS_ETH_NULL_RECORD = -79995;
constexpr int QS_ETH_NULL_OUT = -79993;
constexpr int QS_ETH_NO_ENUMERATOR = -58001;
constexpr int QS_ETH_NO_DEVICE_MANAGER = -58002;
constexpr int QS_ETH_IP_IN_USE = -69988;
constexpr int QS_ETH_NOT_SUPPORTED = -80000;
constexpr int QS_ETH_EX_NO_ENUMERATOR = -1;

/** A record's text field as a terminated string (the field need not hold a terminator). */
template <size_t N> struct SQsFieldText
{
    explicit SQsFieldText(const char (&field)[N]) { std::memcpy(sz, field, N); }
    char sz[N + 1] = {};
};

/** The shared objects one function uses, each with a reference released at the end. */
struct SQsEthResources
{
    CQsAutoRelease<IQsEthernetEyeConfig> spConfig;
    CQsAutoRelease<IQsDeviceManager> spManager;
    CQsAutoRelease<CQsDeviceEnum> spEnum;

    /** The configuration object (its absence shows at its use), the device manager and the enumerator. */
    int Take(CQsApplication* pApp)
    {
        pApp->QueryEthernetEyeConfig(spConfig.Receive());
        if (!pApp->QueryDeviceManager(spManager.Receive()) || !spManager) return QS_ETH_NO_DEVICE_MANAGER;
        if (!pApp->GetDeviceEnumrator(spEnum.Receive()) || !spEnum) return QS_ETH_NO_ENUMERATOR;
        return spConfig ? 0 : QS_ETH_NOT_SUPPORTED;
    }
    /** The open device of the key with a reference, or null. */
    IQsDevice* FindOpen(const char* pszKey)
    {
        IQsUnknown* pFound = nullptr;
        if (!spManager->FindDevice(pszKey, &pFound)) return nullptr;
        return static_cast<IQsDevice*>(pFound);
    }
};

bool SameIP(const unsigned char* pA, const unsigned char* pB)
{
    return std::memcmp(pA, pB, 4) == 0;
}

/** The record's address differs from pIP and another host answers a ping there. */
bool IsAddressInUse(const SQsDxBivaneInfo& info, const unsigned char* pIP)
{
    unsigned char byCurrent[4] = {0, 0, 0, 0};
    const SQsFieldText<sizeof(info.szDeviceIP)> ip(info.szDeviceIP);
    QsNetWorkUtils::IPString2Byte(ip.sz, byCurrent);
    if (SameIP(byCurrent, pIP)) return false;
    return QsNetWorkUtils::PingWithin(pIP, QsGetTimeouts().nPingWaitMs.load());
}

/** The address change after the conflict check (steps 2 to 5 of the direct configuration). */
int ConfigureAddress(CQsApplication* pApp, const SQsDxBivaneInfo& info, const unsigned char* pIP,
                     const unsigned char* pMask, const unsigned char* pGateway)
{
    SQsEthResources res;
    const int nTake = res.Take(pApp);
    if (nTake != 0) return nTake;
    const SQsFieldText<sizeof(info.szDeviceKey)> key(info.szDeviceKey);
    CQsAutoRelease<IQsDevice> spOpen(res.FindOpen(key.sz));
    int nRet = 0;
    if (spOpen) {
        nRet = res.spConfig->ConfigEthernetEye(spOpen.Get(), pIP, pMask, pGateway);
        if (nRet == 0) {
            // The open device's own record follows, so that a reconnect goes to the new address.
            auto* pEye = dynamic_cast<IQsEyeDevice*>(spOpen.Get());
            unsigned char byIP[4];
            std::memcpy(byIP, pIP, 4);
            if (pEye != nullptr) pEye->ChangeEtherInfo(byIP);
        }
    } else {
        SQsDxEyeDeviceInfoEx record{};
        nRet = res.spEnum->QueryEyeDevice(key.sz, record);
        if (nRet != 0) return nRet;
        nRet = res.spConfig->ConfigEthernetEye(record, pIP, pMask, pGateway);
    }
    if (nRet == 0) res.spEnum->UpdateEtherInfo(key.sz, pIP);
    return nRet;
}

int ChangeIPType(CQsApplication* pApp, const SQsDxBivaneInfo& info, EQsDxEthernetEyeIPType eType)
{
    SQsEthResources res;
    const int nTake = res.Take(pApp);
    if (nTake != 0) return nTake;
    const SQsFieldText<sizeof(info.szDeviceKey)> key(info.szDeviceKey);
    SQsDxEyeDeviceInfoEx record{};
    const int nRet = res.spEnum->QueryEyeDevice(key.sz, record);
    if (nRet != 0) return nRet;
    return res.spConfig->ChangeEthernetIPType(record, eType);
}

/** Bind or unbind, preferring the open device object over the search record. */
template <class TDevice, class TRecord>
int BindOrUnbind(const SQsDxBivaneInfo* pInfo, TDevice&& fnDevice, TRecord&& fnRecord)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr) return QS_ETH_NOT_INIT;
    if (pInfo == nullptr) return QS_ETH_NULL_RECORD;
    SQsEthResources res;
    pApp->QueryEthernetEyeConfig(res.spConfig.Receive());
    if (!pApp->QueryDeviceManager(res.spManager.Receive()) || !res.spManager) return QS_ETH_NO_DEVICE_MANAGER;
    if (!res.spConfig) return QS_ETH_NOT_SUPPORTED;
    const SQsFieldText<sizeof(pInfo->szDeviceKey)> key(pInfo->szDeviceKey);
    CQsAutoRelease<IQsDevice> spOpen(res.FindOpen(key.sz));
    if (spOpen) return fnDevice(res.spConfig.Get(), spOpen.Get());
    if (!pApp->GetDeviceEnumrator(res.spEnum.Receive()) || !res.spEnum) return QS_ETH_NO_ENUMERATOR;
    SQsDxEyeDeviceInfoEx record{};
    const int nRet = res.spEnum->QueryEyeDevice(key.sz, record);
    if (nRet != 0) return nRet;
    return fnRecord(res.spConfig.Get(), record);
}

/** A laser-sensor search, then the found list and whether addressed datagrams work; false without enumerator. */
bool SearchAgain(CQsApplication* pApp, std::vector<SQsDxBivaneInfo>& vecFound, bool* pbUDPFilter)
{
    pApp->ResearchDevice(QS_SEARCH_MASK_LASER);
    CQsAutoRelease<CQsDeviceEnum> spEnum;
    if (!pApp->GetDeviceEnumrator(spEnum.Receive()) || !spEnum) return false;
    spEnum->GetAllDevice(vecFound);
    if (pbUDPFilter != nullptr) *pbUDPFilter = spEnum->IsSupportUDPFilter();
    return true;
}

/** The change over the command channel: open, set the address (type 1) and the type, close. */
int ConfigureOverCommandChannel(const SQsDxBivaneInfo& info, EQsDxEthernetEyeIPType eType, const unsigned char* pIP,
                                const unsigned char* pMask, const unsigned char* pGateway)
{
    SQsDxOpenDeviceParam param{};
    param.nResolution = 1;
    param.nMode = 0;
    param.byFlag = 0;
    int nResult = 0;
    void* hDevice = QsDx_OpenDevice(&info, &param, &nResult);
    if (hDevice != nullptr) {
        CQsAutoRelease<IQsDevice> spDevice;
        if (QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) && spDevice) {
            auto* pEth = dynamic_cast<IQsDeviceEthConfig*>(spDevice.Get());
            if (pEth != nullptr) {
                unsigned char byIP[4], byMask[4], byGateway[4];
                std::memcpy(byIP, pIP, 4);
                std::memcpy(byMask, pMask, 4);
                std::memcpy(byGateway, pGateway, 4);
                int nAddress = 0;
                if (eType == QSDX_IP_TYPE_STATIC) nAddress = pEth->ConfigIP(byIP, byMask, byGateway);
                const int nType = pEth->ConfigIPType(eType);
                // A refused address is not hidden by a type change that went through.
                nResult = nAddress != 0 ? nAddress : nType;
            } else {
                nResult = QS_ETH_NOT_SUPPORTED;
            }
        }
        spDevice.Reset(nullptr);
        QsDx_CloseDevice(hDevice);
    }
    // The host's ARP entry of the new address is dropped so that the next contact asks afresh.
    SQsDxEthernetEyeConfigInfo config{};
    unsigned char byMAC[6];
    const SQsFieldText<sizeof(info.szDeviceMAC)> mac(info.szDeviceMAC);
    if (QsDx_GetEthernetEyeConfigInfo(&info, &config) == 0 && QsNetWorkUtils::MACString2Byte(mac.sz, byMAC)) {
        SQsNetCardInfo card{};
        std::memcpy(&card, config.byNetCardInfo, sizeof(card));
        card.szName[sizeof(card.szName) - 1] = '\0';
        QsNetWorkUtils::ARPUnBind(&card, pIP, byMAC);
    }
    return nResult;
}

/** The common checks of the address changes: 0, -60000, -79995 null record, -79993 a null address. */
int CheckAddressArgs(CQsApplication* pApp, const SQsDxBivaneInfo* pInfo, const unsigned char* pIP,
                     const unsigned char* pMask, const unsigned char* pGateway)
{
    if (pApp == nullptr) return QS_ETH_NOT_INIT;
    if (pInfo == nullptr) return QS_ETH_NULL_RECORD;
    if (pIP == nullptr || pMask == nullptr || pGateway == nullptr) return QS_ETH_NULL_OUT;
    return 0;
}

} // namespace

extern "C" {

QSDX_API int QsDx_GetEthernetEyeConfigInfo(const SQsDxBivaneInfo* pInfo, SQsDxEthernetEyeConfigInfo* pOut)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_ETH_NOT_INIT;
        if (pInfo == nullptr || pOut == nullptr) return QS_ETH_NULL_OUT;
        CQsAutoRelease<CQsDeviceEnum> spEnum;
        if (!pApp->GetDeviceEnumrator(spEnum.Receive()) || !spEnum) return QS_ETH_NO_ENUMERATOR;
        const SQsFieldText<sizeof(pInfo->szDeviceKey)> key(pInfo->szDeviceKey);
        SQsDxEyeDeviceInfoEx record{};
        const int nRet = spEnum->QueryEyeDevice(key.sz, record);
        if (nRet != 0) return nRet;

        SQsDxEthernetEyeConfigInfo config{};
        config.nType = record.nIPType;
        QsNetWorkUtils::IPString2Byte(SQsFieldText<sizeof(record.szEthDeviceIP)>(record.szEthDeviceIP).sz,
                                      config.byDeviceIP);
        QsNetWorkUtils::MACString2Byte(SQsFieldText<sizeof(record.szEthDeviceMAC)>(record.szEthDeviceMAC).sz,
                                       config.byDeviceMAC);
        QsNetWorkUtils::IPString2Byte(SQsFieldText<sizeof(record.szHostIP)>(record.szHostIP).sz, config.byHostIP);
        QsNetWorkUtils::MACString2Byte(SQsFieldText<sizeof(record.szHostMAC)>(record.szHostMAC).sz, config.byHostMAC);
        std::memcpy(config.byReserved24, record.byReserved724, sizeof(config.byReserved24));
        std::memcpy(config.szMaker, record.szMakerShort, sizeof(config.szMaker));
        std::memcpy(config.byDeviceID, record.byDeviceID, sizeof(config.byDeviceID));
        config.byFlag = static_cast<uint8_t>(record.nUDPFilter & 0xFFu);
        std::memcpy(config.byNetCardInfo, record.byNetCardInfo, sizeof(config.byNetCardInfo));
        *pOut = config;
        return 0;
    });
}

QSDX_API int QsDx_QueryEthernetInfo(const SQsDxBivaneInfo* pInfo, EQsDxEthernetEyeIPType* pType, unsigned char* pIP,
                                    unsigned char* pMask, unsigned char* pGateway)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_ETH_NOT_INIT;
        if (pInfo == nullptr) return QS_ETH_NULL_RECORD;
        if (pType == nullptr || pIP == nullptr || pMask == nullptr || pGateway == nullptr) return QS_ETH_NULL_OUT;
        SQsEthResources res;
        const int nTake = res.Take(pApp);
        if (nTake != 0) return nTake;
        const SQsFieldText<sizeof(pInfo->szDeviceKey)> key(pInfo->szDeviceKey);
        SQsDxEyeDeviceInfoEx record{};
        int nRet = res.spEnum->QueryEyeDevice(key.sz, record);
        if (nRet != 0) return nRet;
        EQsDxEthernetEyeIPType eType = QSDX_IP_TYPE_NONE;
        unsigned char byIP[4], byMask[4], byGateway[4];
        nRet = res.spConfig->QueryEthernetEyeInfo(record, eType, byIP, byMask, byGateway);
        if (nRet != 0) return nRet;
        *pType = eType;
        std::memcpy(pIP, byIP, 4);
        std::memcpy(pMask, byMask, 4);
        std::memcpy(pGateway, byGateway, 4);
        res.spEnum->UpdateEtherInfo(key.sz, byIP);
        return 0;
    });
}

QSDX_API int QsDx_UnBindEthernetEye(const SQsDxBivaneInfo* pInfo)
{
    return QsDxGuard(__func__, [&]() -> int {
        return BindOrUnbind(
            pInfo, [](IQsEthernetEyeConfig* p, IQsDevice* pDevice) { return p->UnBindEhternetEye(pDevice); },
            [](IQsEthernetEyeConfig* p, const SQsDxEyeDeviceInfoEx& r) { return p->UnBindEhternetEye(r); });
    });
}

QSDX_API int QsDx_BindEthernetEye(const SQsDxBivaneInfo* pInfo)
{
    return QsDxGuard(__func__, [&]() -> int {
        return BindOrUnbind(
            pInfo, [](IQsEthernetEyeConfig* p, IQsDevice* pDevice) { return p->BindEthernetEye(pDevice); },
            [](IQsEthernetEyeConfig* p, const SQsDxEyeDeviceInfoEx& r) { return p->BindEthernetEye(r); });
    });
}

QSDX_API int QsDx_ConfigEthernetEyeConfigInfo(const SQsDxBivaneInfo* pInfo, const unsigned char* pIP)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_ETH_NOT_INIT;
        if (pInfo == nullptr) return QS_ETH_NULL_RECORD;
        if (pIP == nullptr) return QS_ETH_NULL_OUT;
        const unsigned char byMask[4] = {255, 255, 255, 0};
        const unsigned char byGateway[4] = {pIP[0], pIP[1], pIP[2], 1};
        return ConfigureAddress(pApp, *pInfo, pIP, byMask, byGateway);
    });
}

QSDX_API int QsDx_ConfigEthernetInfo(const SQsDxBivaneInfo* pInfo, const unsigned char* pIP, const unsigned char* pMask,
                                     const unsigned char* pGateway)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        const int nCheck = CheckAddressArgs(pApp, pInfo, pIP, pMask, pGateway);
        if (nCheck != 0) return nCheck;
        if (IsAddressInUse(*pInfo, pIP)) return QS_ETH_IP_IN_USE;
        return ConfigureAddress(pApp, *pInfo, pIP, pMask, pGateway);
    });
}

QSDX_API int QsDx_ChangeEthernetIPType(const SQsDxBivaneInfo* pInfo, EQsDxEthernetEyeIPType eType)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_ETH_NOT_INIT;
        if (pInfo == nullptr) return QS_ETH_NULL_RECORD;
        return ChangeIPType(pApp, *pInfo, eType);
    });
}

QSDX_API int QsDx_ConfigEthernetInfoEx(const SQsDxBivaneInfo* pInfo, EQsDxEthernetEyeIPType eType,
                                       const unsigned char* pIP, const unsigned char* pMask,
                                       const unsigned char* pGateway)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        const int nCheck = CheckAddressArgs(pApp, pInfo, pIP, pMask, pGateway);
        if (nCheck != 0) return nCheck;
        const bool bStatic = eType == QSDX_IP_TYPE_STATIC;
        if (bStatic && IsAddressInUse(*pInfo, pIP)) return QS_ETH_IP_IN_USE;

        std::vector<SQsDxBivaneInfo> vecFound;
        bool bUDPFilter = true;
        if (!SearchAgain(pApp, vecFound, &bUDPFilter)) return QS_ETH_EX_NO_ENUMERATOR;
        int nResult = 0;
        if (!bUDPFilter) {
            nResult = ConfigureOverCommandChannel(*pInfo, eType, pIP, pMask, pGateway);
        } else if (bStatic) {
            // The conflict check above has just been made.
            nResult = ConfigureAddress(pApp, *pInfo, pIP, pMask, pGateway);
        } else {
            nResult = ChangeIPType(pApp, *pInfo, eType);
        }
        QsLogUtils::PrintLog(QS_LOG_INFO, "Config Ethernet Info Result %d", nResult);

        // Found again with the same MAC at the new address: the change took.
        if (!SearchAgain(pApp, vecFound, nullptr)) return QS_ETH_EX_NO_ENUMERATOR;
        for (const SQsDxBivaneInfo& found : vecFound) {
            unsigned char byFound[4] = {0, 0, 0, 0};
            const SQsFieldText<sizeof(found.szDeviceIP)> ip(found.szDeviceIP);
            if (std::memcmp(found.szDeviceMAC, pInfo->szDeviceMAC, sizeof(found.szDeviceMAC)) == 0 &&
                QsNetWorkUtils::IPString2Byte(ip.sz, byFound) && SameIP(byFound, pIP)) {
                return 0;
            }
        }
        return nResult;
    });
}

} // extern "C"
