#include "sim/QsSimEthConfig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "sim/QsSimDiscovery.h"
#include "sim/QsSimSensor.h"

namespace {

constexpr uint16_t QS_SUB_MAC = 2;
constexpr uint16_t QS_SUB_IP_TYPE = 5;
constexpr uint16_t QS_SUB_ADDRESS = 7;
constexpr uint16_t QS_SUB_QUERY = 8;
constexpr uint16_t QS_CODE_QUERY_DATA = 4;
constexpr uint16_t QS_CODE_DONE = 5;
constexpr uint16_t QS_CODE_QUERY_END = 8;
/** Where a configuration request keeps its fields. */
constexpr int QS_REQ_HEADER_WORD = 26;
constexpr int QS_REQ_PAYLOAD_LEN = 28; ///< payload length + 6, little-endian
constexpr int QS_REQ_TICK = 30;
constexpr int QS_REQ_PAYLOAD = 32;

uint16_t LE16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t LE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PutBE16(std::vector<unsigned char>& vec, size_t nAt, uint16_t n)
{
    vec[nAt] = static_cast<unsigned char>(n >> 8);
    vec[nAt + 1] = static_cast<unsigned char>(n & 0xFF);
}

std::string IPText(const unsigned char* p)
{
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    return sz;
}

} // namespace

CQsSimEthConfig::~CQsSimEthConfig()
{
    std::lock_guard<std::mutex> lock(m_mutexMove);
    if (m_threadMove.joinable()) m_threadMove.join();
}

std::vector<unsigned char> CQsSimEthConfig::BuildAnswer(const unsigned char* pDeviceID, uint16_t nCode, uint16_t nTick,
                                                        const unsigned char* pBody, size_t nBody)
{
    std::vector<unsigned char> vec(36 + nBody + 2, 0);
    vec[0] = 0xE1;
    vec[1] = 0xE2;
    vec[2] = 0xE3;
    vec[3] = 0xE4;
    std::memcpy(vec.data() + 4, pDeviceID, 8);
    PutBE16(vec, 12, 64);
    PutBE16(vec, 26, nCode);
    PutBE16(vec, 28, static_cast<uint16_t>(nBody + 14));
    PutBE16(vec, 34, nTick);
    if (nBody != 0) std::memcpy(vec.data() + 36, pBody, nBody);
    vec[36 + nBody] = 0x45;
    vec[37 + nBody] = 0x42;
    return vec;
}

void CQsSimEthConfig::Install(CQsSimSensor* pSim, CQsSimDiscovery* pDiscovery, const SQsSimNetSettings& settings)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pSim = pSim;
        m_pDiscovery = pDiscovery;
        m_settings = settings;
    }
    if (pSim != nullptr) {
        const PQsSimCommandHandler fnBefore = pSim->GetCommandHandler(12);
        pSim->SetCommandHandler(12, [this, fnBefore](CQsSimSensor& sim, const SQsSimRequest& request,
                                                     std::vector<unsigned char>& vecReply) {
            const std::vector<unsigned char>& vecBody = request.vecPayload;
            const uint16_t nSub = vecBody.size() >= 2 ? LE16(vecBody.data()) : 0;
            if (nSub != QS_SUB_MAC && nSub != QS_SUB_IP_TYPE && nSub != QS_SUB_ADDRESS && nSub != QS_SUB_QUERY) {
                return fnBefore ? fnBefore(sim, request, vecReply) : CQsSimSensor::s_nErrBadRequest;
            }
            bool bMoved = false;
            unsigned char byOld[4] = {};
            const int nRet = _Apply(vecBody.data(), vecBody.size(), vecReply, bMoved, byOld);
            // The reply goes out on the old address first.
            if (bMoved) _StartMove(byOld, 100);
            return nRet;
        });
    }
    if (pDiscovery != nullptr) {
        pDiscovery->SetConfigHandler(
            [this](int nSocket, const unsigned char* pData, int nLength, const void* pSender, unsigned int nSenderLen) {
                _OnDatagram(nSocket, pData, nLength, pSender, nSenderLen);
            });
    }
}

void CQsSimEthConfig::SetMoveCard(PQsMoveCard fnMove)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fnMoveCard = std::move(fnMove);
}

void CQsSimEthConfig::SetReplyForm(int nForm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nReplyForm = nForm;
}

void CQsSimEthConfig::SetAnswerForAnyDevice(bool bAny)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bAnyDevice = bAny;
}

SQsSimNetSettings CQsSimEthConfig::GetSettings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

std::vector<std::vector<unsigned char>> CQsSimEthConfig::GetDatagrams()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecDatagrams;
}

int CQsSimEthConfig::GetMoveCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nMoves;
}

bool CQsSimEthConfig::WaitForMoves(int nCount, unsigned int nMs)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (GetMoveCount() < nCount) {
        if (std::chrono::steady_clock::now() >= tEnd) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int CQsSimEthConfig::_Apply(const unsigned char* pBody, size_t nLength, std::vector<unsigned char>& vecQuery,
                            bool& bMoved, unsigned char* pOld)
{
    if (nLength < 2) return CQsSimSensor::s_nErrBadRequest;
    const uint16_t nSub = LE16(pBody);
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (nSub) {
    case QS_SUB_MAC: {
        if (nLength < 8) return CQsSimSensor::s_nErrBadRequest;
        std::memcpy(m_settings.byMAC, pBody + 2, 6);
        if (m_pDiscovery != nullptr) {
            SQsSimDeviceIdentity id = m_pDiscovery->GetIdentity();
            std::memcpy(id.byMAC, pBody + 2, 6);
            m_pDiscovery->SetIdentity(id);
        }
        return 0;
    }
    case QS_SUB_IP_TYPE:
        if (nLength < 6) return CQsSimSensor::s_nErrBadRequest;
        m_settings.nIPType = LE32(pBody + 2);
        return 0;
    case QS_SUB_ADDRESS: {
        if (nLength < 18) return CQsSimSensor::s_nErrBadRequest;
        const unsigned char* pIP = pBody + 6;
        const unsigned char* pMask = pBody + 10;
        bool bNetwork = true, bBroadcast = true;
        for (int i = 0; i < 4; ++i) {
            bNetwork = bNetwork && (pIP[i] & ~pMask[i] & 0xFF) == 0;
            bBroadcast = bBroadcast && (pIP[i] | pMask[i]) == 0xFF;
        }
        if (pMask[0] == 0 || bNetwork || bBroadcast) return s_nErrBadAddress;
        std::memcpy(pOld, m_settings.byIP, 4);
        m_settings.nIPType = LE32(pBody + 2);
        std::memcpy(m_settings.byIP, pBody + 6, 4);
        std::memcpy(m_settings.byMask, pBody + 10, 4);
        std::memcpy(m_settings.byGateway, pBody + 14, 4);
        bMoved = std::memcmp(pOld, m_settings.byIP, 4) != 0;
        return 0;
    }
    case QS_SUB_QUERY: {
        vecQuery.assign(16, 0);
        std::memcpy(vecQuery.data(), &m_settings.nIPType, 4);
        std::memcpy(vecQuery.data() + 4, m_settings.byIP, 4);
        std::memcpy(vecQuery.data() + 8, m_settings.byMask, 4);
        std::memcpy(vecQuery.data() + 12, m_settings.byGateway, 4);
        return 0;
    }
    default:
        return CQsSimSensor::s_nErrBadRequest;
    }
}

void CQsSimEthConfig::_OnDatagram(int nSocket, const unsigned char* pData, int nLength, const void* pSender,
                                  unsigned int nSenderLen)
{
    if (m_pDiscovery == nullptr || nLength < QS_REQ_PAYLOAD + 2) return;
    const SQsSimDeviceIdentity id = m_pDiscovery->GetIdentity();
    bool bAnyDevice = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bAnyDevice = m_bAnyDevice;
    }
    if (!bAnyDevice && std::memcmp(pData + 4, id.byDeviceID, 8) != 0) return; // meant for another sensor
    if (LE16(pData + QS_REQ_HEADER_WORD) != 12) return;
    const uint16_t nWord = LE16(pData + QS_REQ_PAYLOAD_LEN);
    if (nWord < 6 || QS_REQ_PAYLOAD + (nWord - 6) > nLength) return;
    const size_t nPayload = nWord - 6u;
    const uint16_t nTick = LE16(pData + QS_REQ_TICK);
    int nForm = QS_SIM_NET_GOOD;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecDatagrams.emplace_back(pData, pData + nLength);
        nForm = m_nReplyForm;
    }

    std::vector<unsigned char> vecQuery;
    bool bMoved = false;
    unsigned char byOld[4] = {};
    if (_Apply(pData + QS_REQ_PAYLOAD, nPayload, vecQuery, bMoved, byOld) != 0) return;
    const uint16_t nSub = LE16(pData + QS_REQ_PAYLOAD);

    const uint16_t nEcho = nForm == QS_SIM_NET_WRONG_TICK ? static_cast<uint16_t>(~nTick) : nTick;
    std::vector<unsigned char> vecPad(nForm == QS_SIM_NET_OVERSIZED ? 1600 : 0, 0x5A);
    std::vector<std::vector<unsigned char>> vecAnswers;
    if (nSub == QS_SUB_QUERY) {
        if (nForm == QS_SIM_NET_QUERY_BODY_12) vecQuery.resize(12);
        if (nForm == QS_SIM_NET_OVERSIZED) vecQuery.insert(vecQuery.end(), vecPad.begin(), vecPad.end());
        if (nForm != QS_SIM_NET_NO_QUERY_BODY) {
            vecAnswers.push_back(
                BuildAnswer(id.byDeviceID, QS_CODE_QUERY_DATA, nEcho, vecQuery.data(), vecQuery.size()));
        }
        vecAnswers.push_back(BuildAnswer(id.byDeviceID, QS_CODE_QUERY_END, nEcho, vecPad.data(), vecPad.size()));
    } else {
        vecAnswers.push_back(BuildAnswer(id.byDeviceID, QS_CODE_DONE, nEcho, vecPad.data(), vecPad.size()));
    }
    if (nForm != QS_SIM_NET_SILENT) {
        for (std::vector<unsigned char>& vecAnswer : vecAnswers) {
            if (nForm == QS_SIM_NET_TRUNCATED) vecAnswer.resize(30);
            sendto(nSocket, vecAnswer.data(), vecAnswer.size(), 0, static_cast<const sockaddr*>(pSender),
                   static_cast<socklen_t>(nSenderLen));
        }
    }
    if (bMoved) _StartMove(byOld, 0);
}

void CQsSimEthConfig::_StartMove(const unsigned char* pOld, unsigned int nDelayMs)
{
    unsigned char byOld[4];
    std::memcpy(byOld, pOld, 4);
    std::lock_guard<std::mutex> lock(m_mutexMove);
    if (m_threadMove.joinable()) m_threadMove.join();
    // Started from the thread that got the request, so it lives in the sensor's network namespace.
    m_threadMove = std::thread([this, byOld, nDelayMs]() {
        if (nDelayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(nDelayMs));
        SQsSimNetSettings settings;
        PQsMoveCard fnMove;
        CQsSimSensor* pSim = nullptr;
        CQsSimDiscovery* pDiscovery = nullptr;
        {
            std::lock_guard<std::mutex> lockState(m_mutex);
            settings = m_settings;
            fnMove = m_fnMoveCard;
            pSim = m_pSim;
            pDiscovery = m_pDiscovery;
        }
        if (fnMove && !fnMove(byOld, settings.byIP, settings.byMask)) return;
        if (pSim != nullptr && !pSim->MoveListener(IPText(settings.byIP).c_str())) return;
        if (pDiscovery != nullptr) {
            SQsSimDeviceIdentity id = pDiscovery->GetIdentity();
            std::memcpy(id.byIP, settings.byIP, 4);
            pDiscovery->SetIdentity(id);
        }
        std::lock_guard<std::mutex> lockState(m_mutex);
        ++m_nMoves;
    });
}
