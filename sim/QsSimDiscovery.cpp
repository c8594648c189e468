/*
 * Answers device-search broadcasts over UDP the way a sensor would, and serves the same device
 * record through a simulated sensor's command 12. Start binds a socket on a worker thread, which
 * polls it and hands each datagram to _Answer until Stop is called. Both routes encode an identity
 * with BuildDeviceInfoBody; the search reply adds a 36-byte header and two closing bytes. The
 * identity, the optional second device and the configuration handler are shared with the worker
 * under m_mutex, so they can be changed while it runs.
 */
#include "sim/QsSimDiscovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>

#include "sim/QsSimSensor.h"

namespace {

// Appends low byte first by shifting, so the wire order does not depend on the host: 0x1234
// becomes 34 12.
void PutU16(std::vector<unsigned char>& vec, uint16_t n)
{
    vec.push_back(static_cast<unsigned char>(n & 0xFF));
    vec.push_back(static_cast<unsigned char>(n >> 8));
}

void PutU32(std::vector<unsigned char>& vec, uint32_t n)
{
    for (int i = 0; i < 4; ++i) vec.push_back(static_cast<unsigned char>((n >> (8 * i)) & 0xFF));
}

// High byte first: the search header's type, code, length and tick go out this way, while the body
// is little-endian.
void PutBE16(std::vector<unsigned char>& vec, uint16_t n)
{
    vec.push_back(static_cast<unsigned char>(n >> 8));
    vec.push_back(static_cast<unsigned char>(n & 0xFF));
}

// Writes exactly nField bytes, so the fields behind it keep their offsets. Longer text is cut and
// shorter text is padded with zeros; text that fills the field has no terminating zero.
void PutText(std::vector<unsigned char>& vec, const std::string& str, size_t nField)
{
    for (size_t i = 0; i < nField; ++i) vec.push_back(i < str.size() ? static_cast<unsigned char>(str[i]) : 0);
}

// One tag is its number, its value length and the value bytes, so a word tag takes 12 bytes. The
// length counts the value alone.
void PutTag(std::vector<unsigned char>& vec, uint32_t nTag, const void* pValue, uint32_t nLength)
{
    PutU32(vec, nTag);
    PutU32(vec, nLength);
    const unsigned char* p = static_cast<const unsigned char*>(pValue);
    vec.insert(vec.end(), p, p + nLength);
}

void PutWordTag(std::vector<unsigned char>& vec, uint32_t nTag, uint32_t nValue)
{
    unsigned char by[4];
    for (int i = 0; i < 4; ++i) by[i] = static_cast<unsigned char>((nValue >> (8 * i)) & 0xFF);
    PutTag(vec, nTag, by, 4);
}

// Moves the calling thread into a named network namespace; null or an empty name leaves it where
// it is. A socket keeps the namespace it was created in, so this has to come before socket(). The
// descriptor can be closed once setns has returned.
bool EnterNetns(const char* pszNetns)
{
    if (pszNetns == nullptr || pszNetns[0] == 0) return true;
    const std::string strPath = std::string("/var/run/netns/") + pszNetns;
    const int nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) return false;
    const bool bOk = setns(nFd, CLONE_NEWNET) == 0;
    close(nFd);
    return bOk;
}

} // namespace

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it is joined here.
CQsSimDiscovery::~CQsSimDiscovery()
{
    Stop();
}

// The fixed part is 68 bytes: device word at 4, version at 8, image size at 40, IP at 45, MAC at
// 49, device ID at 59. The optional extension follows, and the closing bytes come last.
std::vector<unsigned char> CQsSimDiscovery::BuildDeviceInfoBody(const SQsSimDeviceIdentity& id, bool bClosing)
{
    std::vector<unsigned char> vec;
    PutU32(vec, 0);
    PutU32(vec, id.nDeviceWord);
    PutText(vec, id.strVersion, 32);
    PutU16(vec, id.nImageWidth);
    PutU16(vec, id.nImageHeight);
    vec.push_back(0);
    vec.insert(vec.end(), id.byIP, id.byIP + 4);
    vec.insert(vec.end(), id.byMAC, id.byMAC + 6);
    PutU32(vec, 0);
    vec.insert(vec.end(), id.byDeviceID, id.byDeviceID + 8);
    vec.push_back(0);

    // The extension is a name flag, a byte count, then the optional 32-byte name, the tag count
    // and the tags. With no name, feature bits or long ID it holds three word tags: 4 + 3 x 12 =
    // 40 bytes counted.
    if (id.bExtension) {
        std::vector<unsigned char> ext;
        if (!id.strName.empty()) PutText(ext, id.strName, 32);
        uint32_t nTags = 0;
        std::vector<unsigned char> tags;
        if (id.nFeatureBits != 0) {
            PutWordTag(tags, 1, id.nFeatureBits);
            ++nTags;
        }
        // These three are sent even when zero, unlike the feature bits and the long ID, which are
        // left out when unset.
        PutWordTag(tags, 2, id.nInUse1);
        PutWordTag(tags, 4, id.nInUse2);
        PutWordTag(tags, 32, id.nUDPFilter);
        nTags += 3;
        if (!id.strLongID.empty()) {
            PutTag(tags, 128, id.strLongID.data(), static_cast<uint32_t>(id.strLongID.size()));
            ++nTags;
        }
        // The count precedes the tags but is known only after they are built, hence the separate
        // buffer.
        PutU32(ext, nTags);
        ext.insert(ext.end(), tags.begin(), tags.end());

        PutU32(vec, id.strName.empty() ? 0 : 1);
        PutU32(vec, static_cast<uint32_t>(ext.size()));
        vec.insert(vec.end(), ext.begin(), ext.end());
    }
    if (bClosing) {
        vec.push_back(0x45);
        vec.push_back(0x42);
    }
    return vec;
}

// Header offsets: magic 0, device ID 4, type 12, code 26, length 28, tick 34, body 36. The resize
// calls zero-fill the gaps up to the next field. A body without extension is 70 bytes with its
// closing, giving a length field of 84 and a datagram of 106.
std::vector<unsigned char> CQsSimDiscovery::BuildSearchReply(const SQsSimDeviceIdentity& id)
{
    const std::vector<unsigned char> body = BuildDeviceInfoBody(id, true);
    std::vector<unsigned char> vec = {0xE1, 0xE2, 0xE3, 0xE4};
    vec.insert(vec.end(), id.byDeviceID, id.byDeviceID + 8);
    PutBE16(vec, 64);
    vec.resize(26, 0);
    PutBE16(vec, 0);                                          // code: not checked for discovery
    PutBE16(vec, static_cast<uint16_t>(body.size() + 14));    // L
    vec.resize(34, 0);
    PutBE16(vec, 0);                                          // tick
    vec.insert(vec.end(), body.begin(), body.end());
    return vec;
}

// The body is encoded once and copied into the handler, so a later SetIdentity changes search
// replies but not this answer. The register name is separate from the identity's name and is cut
// or zero-padded to 32 bytes.
void CQsSimDiscovery::InstallDeviceInfo(CQsSimSensor& sim, const SQsSimDeviceIdentity& identity,
                                        const std::string& strRegisterName)
{
    std::vector<unsigned char> name(32, 0);
    std::memcpy(name.data(), strRegisterName.data(), strRegisterName.size() < 32 ? strRegisterName.size() : 32);
    sim.Registers().Define(s_nNameRegister, 32, name.data());
    const std::vector<unsigned char> body = BuildDeviceInfoBody(identity, false);
    sim.SetCommandHandler(12, [body](CQsSimSensor&, const SQsSimRequest& request, std::vector<unsigned char>& reply) {
        // The payload must begin with 4, 0; anything shorter or different is refused.
        if (request.vecPayload.size() < 2 || request.vecPayload[0] != 4 || request.vecPayload[1] != 0)
            return CQsSimSensor::s_nErrBadRequest;
        reply = body;
        return 0;
    });
}

void CQsSimDiscovery::SetIdentity(const SQsSimDeviceIdentity& identity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identity = identity;
}

// An identity whose first IP byte is 0 switches the extra reply off again.
void CQsSimDiscovery::SetReplyOfOtherFirst(const SQsSimDeviceIdentity& other)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_other = other;
    m_bOtherFirst = other.byIP[0] != 0;
}

void CQsSimDiscovery::SetConfigHandler(PQsConfigHandler fnHandler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fnConfig = std::move(fnHandler);
}

SQsSimDeviceIdentity CQsSimDiscovery::GetIdentity()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_identity;
}

// Returns once the worker has bound its socket or failed, so a search sent after true finds the
// port open. Null pszBindIP means all interfaces. A second call returns false until Stop has
// joined the first worker.
bool CQsSimDiscovery::Start(const char* pszBindIP, unsigned int nPort, const char* pszNetns)
{
    if (m_thread.joinable()) return false;
    m_bStop = false;
    const std::string strBind = pszBindIP != nullptr ? pszBindIP : "0.0.0.0";
    const std::string strNetns = pszNetns != nullptr ? pszNetns : "";
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    m_thread = std::thread([this, strBind, strNetns, nPort, &started]() {
        // The namespace belongs to this thread only; the socket made here stays in it.
        if (!EnterNetns(strNetns.c_str())) {
            started.set_value(false);
            return;
        }
        const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        int nOn = 1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(nPort));
        const bool bOk = nSocket >= 0 && setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn)) == 0 &&
                         setsockopt(nSocket, SOL_SOCKET, SO_BROADCAST, &nOn, sizeof(nOn)) == 0 &&
                         inet_pton(AF_INET, strBind.c_str(), &addr.sin_addr) == 1 &&
                         bind(nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        if (!bOk) {
            if (nSocket >= 0) close(nSocket);
            started.set_value(false);
            return;
        }
        // Set before the promise is fulfilled, so the socket is in place when Start returns.
        m_nSocket = nSocket;
        started.set_value(true);
        _Run();
        close(nSocket);
        m_nSocket = -1;
    });
    // The failed worker is joined so that m_thread is free for another Start.
    if (!result.get()) {
        m_thread.join();
        return false;
    }
    return true;
}

// The flag must be set before the join, or the worker would never leave its loop. Harmless when
// nothing runs. Not to be called from the configuration handler, which runs on the worker: a
// thread cannot join itself.
void CQsSimDiscovery::Stop()
{
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
}

void CQsSimDiscovery::_Run()
{
    unsigned char byBuffer[2048];
    while (!m_bStop) {
        pollfd fd{m_nSocket, POLLIN, 0};
        // The 10 ms timeout bounds how long an idle worker takes to notice m_bStop.
        if (poll(&fd, 1, 10) <= 0) continue;
        sockaddr_in sender{};
        socklen_t nSenderLen = sizeof(sender);
        const ssize_t n = recvfrom(m_nSocket, byBuffer, sizeof(byBuffer), 0, reinterpret_cast<sockaddr*>(&sender),
                                   &nSenderLen);
        if (n <= 0) continue;
        _Answer(m_nSocket, byBuffer, static_cast<int>(n), &sender, nSenderLen);
    }
}

void CQsSimDiscovery::_Answer(int nSocket, const unsigned char* pData, int nLength, const void* pSender,
                              unsigned int nSenderLen)
{
    static const unsigned char s_byMagic[4] = {0xE1, 0xE2, 0xE3, 0xE4};
    // 16 bytes is the least that holds the message type, read below from bytes 14 and 15.
    if (nLength < 16 || std::memcmp(pData, s_byMagic, 4) != 0) return;
    if (pData[14] == 0 && pData[15] == 1) {
        PQsConfigHandler fnConfig;
        {
            // Copied out and called without the lock, so the handler may itself call SetIdentity
            // or GetIdentity; the mutex is not recursive.
            std::lock_guard<std::mutex> lock(m_mutex);
            fnConfig = m_fnConfig;
        }
        if (fnConfig) fnConfig(nSocket, pData, nLength, pSender, nSenderLen);
        return;
    }
    if (pData[14] != 0 || pData[15] != 2) return; // only the search request is answered here
    // Counted before the reply form is looked at, so searches left unanswered on purpose count
    // too.
    ++m_nSearchCount;

    const int nForm = m_nReplyForm;
    if (nForm == QS_SIM_REPLY_NONE) return;
    std::vector<unsigned char> reply = BuildSearchReply(GetIdentity());
    switch (nForm) {
    // The type's low byte, turning 64 into 65.
    case QS_SIM_REPLY_WRONG_TYPE: reply[13] = 65; break;
    // One byte short of the 68-byte fixed body, while the length field still states the full size.
    case QS_SIM_REPLY_SHORT_BODY: reply.resize(36 + 67); break;
    // Ends inside the header, ahead of the length field at 28.
    case QS_SIM_REPLY_SHORT_HEAD: reply.resize(20); break;
    default: break;
    }
    bool bOtherFirst = false;
    SQsSimDeviceIdentity other;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bOtherFirst = m_bOtherFirst;
        other = m_other;
    }
    // The other device's reply is well formed whatever the reply form, and is sent once, even if
    // m_nReplyCount is 0.
    if (bOtherFirst) {
        const std::vector<unsigned char> first = BuildSearchReply(other);
        sendto(nSocket, first.data(), first.size(), 0, static_cast<const sockaddr*>(pSender),
               static_cast<socklen_t>(nSenderLen));
        // Far enough apart that the host has handled the first before the second arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int i = 0; i < m_nReplyCount; ++i) {
        sendto(nSocket, reply.data(), reply.size(), 0, static_cast<const sockaddr*>(pSender),
               static_cast<socklen_t>(nSenderLen));
    }
}
