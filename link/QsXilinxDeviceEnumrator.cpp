#include "link/QsXilinxDeviceEnumrator.h"

#include <cstring>

#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "link/QsDeviceListFile.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/QsXilinxEyeUdpUtils.h"

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "QsUtils.h"

namespace {

/** Register of the device name that the TCP query reads first. */
constexpr unsigned int s_nNameRegister = 0x1000B4;
/** Payload of command 12 that asks for the device-information body. */
constexpr unsigned char s_byDeviceInfoRequest[2] = {4, 0};
/** Poll period of the search and query waits. */
constexpr unsigned int s_nPollMs = 5;

const unsigned char s_byLoopback[4] = {127, 0, 0, 1};

bool SameText(const char* pszA, const char* pszB, size_t nField)
{
    return std::strncmp(pszA, pszB, nField) == 0;
}

std::string FieldText(const char* psz, size_t nField)
{
    size_t n = 0;
    while (n < nField && psz[n] != 0) ++n;
    return std::string(psz, n);
}

const unsigned char* CardBytes(const SQsNetCardInfo& card)
{
    return reinterpret_cast<const unsigned char*>(&card);
}

SQsNetCardInfo CardOf(const SQsDxEyeDeviceInfoEx& info)
{
    SQsNetCardInfo card;
    std::memcpy(&card, info.byNetCardInfo, sizeof(card));
    return card;
}

} // namespace

bool QsCreateXilinxEnumrator(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool,
                             IQsEyeDeviceEnumrator** ppEnumrator)
{
    if (ppEnumrator == nullptr) return false;
    CQsXilinxEyeDeviceEnumrator* pEnum = nullptr;
    if (!CQsXilinxEyeDeviceEnumrator::CreateInstance(pSurfacePool, pMemPool, &pEnum)) return false;
    *ppEnumrator = pEnum;
    return true;
}

bool CQsXilinxEyeDeviceEnumrator::CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool,
                                                 CQsXilinxEyeDeviceEnumrator** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = new CQsXilinxEyeDeviceEnumrator(pSurfacePool, pMemPool);
    return true;
}

CQsXilinxEyeDeviceEnumrator::CQsXilinxEyeDeviceEnumrator(IQsSurfacePool* pSurfacePool,
                                                         IQsRandomMemBlockPool* pMemPool)
    : m_pSurfacePool(pSurfacePool), m_pMemPool(pMemPool)
{
    QsSafeAddRef(m_pSurfacePool);
    QsSafeAddRef(m_pMemPool);
    std::memset(&m_lastReply, 0, sizeof(m_lastReply));
}

CQsXilinxEyeDeviceEnumrator::~CQsXilinxEyeDeviceEnumrator()
{
    QsSafeRelease(&m_pSurfacePool);
    QsSafeRelease(&m_pMemPool);
}

int CQsXilinxEyeDeviceEnumrator::EnumEyeDevice(unsigned int nMask)
{
    {
        std::lock_guard<std::mutex> lock(m_mtxReply);
        m_vecFound.clear();
    }
    if ((nMask & QS_ENUM_MASK_LASER) == 0) return 0;

    const SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    if (pSetting->pszDeviceList != nullptr) {
        std::vector<SQsDxEyeDeviceInfoEx> vecInfo;
        _ReadDevInfoFromDevice(pSetting->pszDeviceList, vecInfo);
        for (const SQsDxEyeDeviceInfoEx& info : vecInfo) _AppendFound(info);
        return 0;
    }

    if (pSetting->pDeviceIpList != nullptr && pSetting->nDeviceIpCount > 0) {
        std::vector<SQsNetCardInfo> vecCards;
        QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
        for (int i = 0; i < pSetting->nDeviceIpCount; ++i) {
            const std::string strIP = FieldText(pSetting->pDeviceIpList[i], sizeof(pSetting->pDeviceIpList[i]));
            if (!QsDeviceListFile::IsDottedIPv4(strIP.c_str())) {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsXilinxEyeDeviceEnumrator::EnumEyeDevice: bad address %s",
                                     strIP.c_str());
                continue;
            }
            SQsDxEyeDeviceInfoEx info;
            if (_GetDeviceInfoFromTCP(strIP.c_str(), vecCards, info)) _AppendFound(info);
        }
    }
    _SearchDevice();
    return 0;
}

void CQsXilinxEyeDeviceEnumrator::GetAllDeviceInfo(std::vector<SQsDxEyeDeviceInfoEx>& vecInfo)
{
    std::lock_guard<std::mutex> lock(m_mtxReply);
    vecInfo = m_vecFound;
}

int CQsXilinxEyeDeviceEnumrator::GetAllDeviceInfo(SQsDxEyeDeviceInfoEx* pInfo, int nCount)
{
    std::lock_guard<std::mutex> lock(m_mtxReply);
    const int nSize = static_cast<int>(m_vecFound.size());
    if (pInfo != nullptr && nCount > 0) {
        const int n = nCount < nSize ? nCount : nSize;
        for (int i = 0; i < n; ++i) pInfo[i] = m_vecFound[static_cast<size_t>(i)];
    }
    return nSize;
}

int CQsXilinxEyeDeviceEnumrator::QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info)
{
    if (pszKey == nullptr) return -79964;
    std::lock_guard<std::mutex> lock(m_mtxReply);
    for (const SQsDxEyeDeviceInfoEx& found : m_vecFound) {
        if (SameText(found.szDeviceKey, pszKey, sizeof(found.szDeviceKey))) {
            info = found;
            return 0;
        }
    }
    return -79964;
}

int CQsXilinxEyeDeviceEnumrator::UpdateEthInfo(const char*, const unsigned char*)
{
    return 0;
}

int CQsXilinxEyeDeviceEnumrator::ReFindUnknownInfo(SQsDxEyeDeviceInfoEx&)
{
    return 0;
}

void CQsXilinxEyeDeviceEnumrator::_SendSearchRequest(const std::vector<SQsNetCardInfo>& vecCards,
                                                     const char* pszQueryIP,
                                                     std::vector<IQsUDPTransfer*>& vecTransfers)
{
    for (const SQsNetCardInfo& card : vecCards) {
        if (std::memcmp(card.byIP, s_byLoopback, 4) == 0) continue;
        IQsUDPTransfer* pTransfer = nullptr;
        if (!QsCreateUDPTransfer(IQsUDPTransfer::QS_UDP_BROADCAST, &pTransfer, false) || pTransfer == nullptr) continue;
        pTransfer->SetOption(card, QsXilinxEyeInnerUtils::s_nUDPPort, 0);
        pTransfer->Connect(this);

        char szDest[16] = {};
        if (pTransfer->IsBindLocalNetWork()) {
            _qsstrcpy(szDest, sizeof(szDest) - 1, pszQueryIP != nullptr ? pszQueryIP : "255.255.255.255");
        } else {
            unsigned char byBroadcast[4];
            QsNetWorkUtils::CalcBroadCastIP(card.byIP, card.byMask, byBroadcast);
            QsNetWorkUtils::IPByte2String(byBroadcast, szDest);
        }
        unsigned char byRequest[QsXilinxEyeInnerUtils::s_nSearchRequestSize];
        std::memcpy(byRequest, QsXilinxEyeInnerUtils::s_bySearchRequest, sizeof(byRequest));
        pTransfer->SendData(szDest, byRequest, sizeof(byRequest));
        vecTransfers.push_back(pTransfer);
        QsLogUtils::PrintLog(QS_LOG_DETAIL,
                             pszQueryIP != nullptr ? "Query Device find NetCard %d.%d.%d.%d BroadCast IP %s"
                                                   : "Find NetCard %d.%d.%d.%d BroadCast IP %s",
                             card.byIP[0], card.byIP[1], card.byIP[2], card.byIP[3], szDest);
    }
}

void CQsXilinxEyeDeviceEnumrator::_CloseTransfers(std::vector<IQsUDPTransfer*>& vecTransfers)
{
    for (IQsUDPTransfer* pTransfer : vecTransfers) pTransfer->DisConnect();
    QsSafeRelease(vecTransfers);
}

void CQsXilinxEyeDeviceEnumrator::_ResetSearchStart()
{
    std::lock_guard<std::mutex> lock(m_mtxSearchTime);
    m_tmSearchStart = std::chrono::steady_clock::now();
}

double CQsXilinxEyeDeviceEnumrator::_MsSinceSearchStart()
{
    std::lock_guard<std::mutex> lock(m_mtxSearchTime);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_tmSearchStart).count();
}

void CQsXilinxEyeDeviceEnumrator::_SearchDevice()
{
    std::vector<SQsNetCardInfo> vecCards;
    QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Begin Search Device %d ", static_cast<int>(vecCards.size()));

    std::vector<IQsUDPTransfer*> vecTransfers;
    _SendSearchRequest(vecCards, nullptr, vecTransfers);

    // A fixed window after the last request: replies do not extend it.
    _ResetSearchStart();
    const double dWaitMs = QsGetTimeouts().nSearchWaitMs;
    while (_MsSinceSearchStart() <= dWaitMs) QsSleep(s_nPollMs);

    _CloseTransfers(vecTransfers);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Search Device Finish");
}

bool CQsXilinxEyeDeviceEnumrator::SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info)
{
    if (pszKey == nullptr || pszIP == nullptr) return false;
    char szIP[16] = {};
    _qsstrcpy(szIP, sizeof(szIP) - 1, pszIP);

    std::vector<SQsNetCardInfo> vecCards;
    QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
    {
        std::lock_guard<std::mutex> lock(m_mtxReply);
        m_bReplied = false;
        std::memset(&m_lastReply, 0, sizeof(m_lastReply));
        m_strQueryKey = FieldText(pszKey, sizeof(m_lastReply.szDeviceKey));
        m_strQueryIP = szIP;
    }
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Begin Query Device[%s] %d ", szIP, static_cast<int>(vecCards.size()));

    std::vector<IQsUDPTransfer*> vecTransfers;
    _SendSearchRequest(vecCards, szIP, vecTransfers);

    _ResetSearchStart();
    const double dWaitMs = QsGetTimeouts().nSearchWaitMs;
    while (!m_bReplied && _MsSinceSearchStart() <= dWaitMs) QsSleep(s_nPollMs);

    _CloseTransfers(vecTransfers);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Query Device Finish");

    std::lock_guard<std::mutex> lock(m_mtxReply);
    m_strQueryKey.clear();
    m_strQueryIP.clear();
    if (!m_bReplied || !SameText(m_lastReply.szDeviceKey, pszKey, sizeof(m_lastReply.szDeviceKey)) ||
        !SameText(m_lastReply.szEthDeviceIP, szIP, sizeof(m_lastReply.szEthDeviceIP))) {
        return false;
    }
    info = m_lastReply;
    return true;
}

bool CQsXilinxEyeDeviceEnumrator::_ParseXilinxDeviceInfo(const unsigned char* pData, int nLength,
                                                         const SQsNetCardInfo& card, SQsDxEyeDeviceInfoEx& info)
{
    // The body runs from offset 36 to the end; a datagram without a full header has none.
    if (pData == nullptr || nLength <= static_cast<int>(QsXilinxEyeInnerUtils::s_nUDPReplyBodyOffset)) return false;
    SQsXilinxUDPCommandData data;
    if (!QsXilinxEyeInnerUtils::ParseCommand(pData, static_cast<unsigned int>(nLength), data)) return false;
    if (data.nReplyType != QsXilinxEyeInnerUtils::s_nUDPReplyWithBody) return false;
    return _FillDeviceInfo(pData + QsXilinxEyeInnerUtils::s_nUDPReplyBodyOffset,
                           static_cast<unsigned int>(nLength) - QsXilinxEyeInnerUtils::s_nUDPReplyBodyOffset,
                           CardBytes(card), info);
}

bool CQsXilinxEyeDeviceEnumrator::_FillDeviceInfo(const unsigned char* pBody, unsigned int nLength,
                                                  const unsigned char* pCardBytes, SQsDxEyeDeviceInfoEx& info)
{
    if (!QsXilinxEyeInnerUtils::FillDeviceInfo(pBody, nLength, pCardBytes, info)) return false;

    // Replies on several cards fill records at once: the map is only touched under its mutex.
    std::lock_guard<std::mutex> lock(m_mtxKeyMap);
    for (const _SQsSNGUIDPair& pair : m_lstKeyMap) {
        if (SameText(pair.szDeviceID, info.szDeviceID, sizeof(pair.szDeviceID))) {
            std::memcpy(info.szDeviceKey, pair.szKey, sizeof(info.szDeviceKey));
            return true;
        }
    }
    _SQsSNGUIDPair pair;
    std::memcpy(pair.szDeviceID, info.szDeviceID, sizeof(pair.szDeviceID));
    std::memset(pair.szKey, 0, sizeof(pair.szKey));
    _qsstrcpy(pair.szKey, sizeof(pair.szKey) - 1, QsStringUtils::CreateGUID().c_str());
    m_lstKeyMap.push_back(pair);
    std::memcpy(info.szDeviceKey, pair.szKey, sizeof(info.szDeviceKey));
    return true;
}

void CQsXilinxEyeDeviceEnumrator::OnReceiveMsg(const unsigned char* pData, int nLength,
                                               IQsUDPTransferNotify::SQsHostInfo&, SQsNetCardInfo& card,
                                               IQsUDPTransferNotify::SQsReplyMsg&)
{
    SQsDxEyeDeviceInfoEx info;
    std::memset(&info, 0, sizeof(info));
    if (!_ParseXilinxDeviceInfo(pData, nLength, card, info)) return;

    std::lock_guard<std::mutex> lock(m_mtxReply);
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Recv Device IP %s", info.szEthDeviceIP);

    SQsDxEyeDeviceInfoEx* pListed = nullptr;
    for (SQsDxEyeDeviceInfoEx& found : m_vecFound) {
        if (SameText(found.szEthDeviceIP, info.szEthDeviceIP, sizeof(found.szEthDeviceIP))) {
            pListed = &found;
            break;
        }
    }

    unsigned char byDeviceIP[4] = {};
    unsigned char byDeviceMAC[6] = {};
    const bool bIP = QsNetWorkUtils::IPString2Byte(info.szEthDeviceIP, byDeviceIP);
    const bool bMAC = QsNetWorkUtils::MACString2Byte(info.szEthDeviceMAC, byDeviceMAC);

    bool bReplyCounts = true;
    if (pListed != nullptr) {
        const SQsNetCardInfo listedCard = CardOf(*pListed);
        if (listedCard.nIndex == card.nIndex) {
            // The sensor left the listed card's subnet: follow it to the receiving card when it is there.
            unsigned char bySensorNet[4], byListedNet[4], byRecvNet[4];
            QsNetWorkUtils::CalcNetworkAddress(byDeviceIP, listedCard.byMask, bySensorNet);
            QsNetWorkUtils::CalcNetworkAddress(listedCard.byIP, listedCard.byMask, byListedNet);
            if (std::memcmp(bySensorNet, byListedNet, 4) != 0) {
                QsNetWorkUtils::CalcNetworkAddress(card.byIP, card.byMask, byRecvNet);
                if (std::memcmp(byRecvNet, bySensorNet, 4) == 0) {
                    std::memcpy(pListed->szHostIP, info.szHostIP, sizeof(pListed->szHostIP));
                    std::memcpy(pListed->szHostMAC, info.szHostMAC, sizeof(pListed->szHostMAC));
                    std::memcpy(pListed->byNetCardInfo, &card, sizeof(pListed->byNetCardInfo));
                }
            }
        }
        // During a directed query only the queried sensor's reply ends the wait: a
        // reply of another sensor that happens to come first must not fail the query.
        if (_IsQueried(info)) {
            std::memcpy(info.byNetCardInfo, &card, sizeof(info.byNetCardInfo));
            m_lastReply = info;
        } else {
            bReplyCounts = false;
        }
    } else {
        std::memcpy(info.byNetCardInfo, &card, sizeof(info.byNetCardInfo));
        m_vecFound.push_back(info);
        if (!m_strQueryKey.empty()) bReplyCounts = false; // an unlisted sensor never answers a query
    }

    if (bIP && bMAC) QsNetWorkUtils::ARPBindEx(&card, byDeviceIP, byDeviceMAC, false);
    if (bReplyCounts) m_bReplied = true;
}

bool CQsXilinxEyeDeviceEnumrator::_IsQueried(const SQsDxEyeDeviceInfoEx& info) const
{
    return m_strQueryKey.empty() ||
           (SameText(info.szDeviceKey, m_strQueryKey.c_str(), sizeof(info.szDeviceKey)) &&
            SameText(info.szEthDeviceIP, m_strQueryIP.c_str(), sizeof(info.szEthDeviceIP)));
}

void CQsXilinxEyeDeviceEnumrator::_ReadDevInfoFromDevice(const char* pszPath,
                                                         std::vector<SQsDxEyeDeviceInfoEx>& vecInfo)
{
    if (pszPath == nullptr || QsFilesUtils::IsFileExist(pszPath) != 0) return;
    const int64_t nFileSize = QsFilesUtils::GetFileSize(pszPath);
    if (nFileSize < 0) return;
    std::vector<char> vecText(static_cast<size_t>(
        nFileSize < static_cast<int64_t>(QsDeviceListFile::s_nMaxFileBytes) ? nFileSize
                                                                           : QsDeviceListFile::s_nMaxFileBytes));
    const int64_t nRead = vecText.empty() ? 0 : QsFilesUtils::ReadFile(pszPath, vecText.data(), vecText.size());
    if (nRead < 0) return;

    std::vector<QsDeviceListFile::SQsDeviceListEntry> vecEntries;
    if (!QsDeviceListFile::ParseDeviceList(vecText.data(), static_cast<size_t>(nRead), vecEntries)) return;

    std::vector<SQsNetCardInfo> vecCards;
    QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
    for (const QsDeviceListFile::SQsDeviceListEntry& entry : vecEntries) {
        if (!entry.bValidAddress) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsXilinxEyeDeviceEnumrator::_ReadDevInfoFromDevice: Device%d is not an address",
                                 entry.nIndex);
            continue;
        }
        SQsDxEyeDeviceInfoEx info;
        if (_GetDeviceInfoFromTCP(entry.strAddress.c_str(), vecCards, info)) vecInfo.push_back(info);
    }
}

bool CQsXilinxEyeDeviceEnumrator::_GetDeviceInfoFromTCP(const char* pszIP, const std::vector<SQsNetCardInfo>& vecCards,
                                                        SQsDxEyeDeviceInfoEx& info)
{
    std::memset(&info, 0, sizeof(info));
    CQsXilinxEyeCmdExecuter* pExecuter = nullptr;
    if (!CQsXilinxEyeCmdExecuter::CreateInstance(m_pSurfacePool, m_pMemPool, pszIP, nullptr, &pExecuter) ||
        pExecuter == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Connect %s Error", pszIP);
        return false;
    }

    const char* pszLocal = pExecuter->GetLocalAddr();
    for (const SQsNetCardInfo& card : vecCards) {
        char szCardIP[16];
        QsNetWorkUtils::IPByte2String(card.byIP, szCardIP);
        if (pszLocal != nullptr && std::strcmp(szCardIP, pszLocal) == 0) {
            std::memcpy(info.byNetCardInfo, &card, sizeof(info.byNetCardInfo));
            break;
        }
    }

    // The body may carry no name; the sensor's name register is the fallback.
    unsigned char byName[32] = {};
    if (pExecuter->GetRegister(s_nNameRegister, byName, sizeof(byName)) == 0) std::memcpy(info.szDeviceName, byName, sizeof(byName));

    IQsMemBlock* pReply = nullptr;
    const int nRet = pExecuter->GetCustomMsg(QsXilinxEyeInnerUtils::QS_EYE_CMD_DEVICE_INFO, s_byDeviceInfoRequest,
                                             sizeof(s_byDeviceInfoRequest), &pReply);
    bool bFilled = false;
    if (pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (pReply->LockMemory(mem)) {
            bFilled = _FillDeviceInfo(mem.pData, mem.nSize, info.byNetCardInfo, info);
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    QsSafeRelease(&pExecuter);
    // A reply whose body cannot fill the record names no sensor.
    return nRet == 0 && bFilled;
}

void CQsXilinxEyeDeviceEnumrator::_AppendFound(const SQsDxEyeDeviceInfoEx& info)
{
    std::lock_guard<std::mutex> lock(m_mtxReply);
    for (const SQsDxEyeDeviceInfoEx& found : m_vecFound) {
        if (SameText(found.szEthDeviceIP, info.szEthDeviceIP, sizeof(found.szEthDeviceIP))) return;
    }
    m_vecFound.push_back(info);
}
