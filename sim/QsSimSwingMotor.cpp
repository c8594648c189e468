#include "sim/QsSimSwingMotor.h"

#include "sim/QsSimSensor.h"

namespace {

uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void CQsSimSwingMotor::Install(CQsSimSensor& sim)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Version 20: a board that numbers its messages.
        m_mapReply = {{0x24, 20}, {0x25, 900}, {0x1B, 800}, {0x20, 360}, {0x1C, 100}, {0x1D, 500}, {0x1F, 400},
                      {0x4B, 0}, {0x41, 0}, {0x12, 0}};
    }
    sim.SetCommandHandler(s_nCustomMsg, [this](CQsSimSensor&, const SQsSimRequest& request,
                                              std::vector<unsigned char>& vecReply) {
        return _Handle(request.vecPayload.data(), request.vecPayload.size(), vecReply);
    });
}

int CQsSimSwingMotor::_Handle(const unsigned char* pData, size_t nSize, std::vector<unsigned char>& vecReply)
{
    if (pData == nullptr || nSize < 14) return s_nErrShort;
    SQsSimSwingMessage msg;
    msg.byFlag = pData[4];
    msg.byCode = pData[6];
    msg.bySequence = pData[7];
    msg.nAddress = static_cast<uint16_t>(pData[8] | (pData[9] << 8));
    msg.nValue = ReadLE32(pData + 10);
    msg.vecBytes.assign(pData, pData + nSize);

    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecMessages.push_back(msg);
    auto itFail = m_mapFail.find(msg.byCode);
    if (itFail != m_mapFail.end() && itFail->second.nTimes > 0) {
        --itFail->second.nTimes;
        return itFail->second.nError;
    }
    uint32_t nReply = 0;
    switch (msg.byCode) {
    case 0x0F:
        if (!m_deqStatus.empty()) {
            m_nStatus = m_deqStatus.front();
            if (m_deqStatus.size() > 1) m_deqStatus.pop_front();
        }
        nReply = m_nStatus;
        break;
    case 0x15: m_mapReply[0x1C] = msg.nValue; break;
    case 0x16: m_mapReply[0x1D] = msg.nValue; break;
    case 0x08: m_mapReply[0x1F] = msg.nValue; break;
    case 0x09: m_mapReply[0x12] = msg.nValue; break;
    case 0x17: m_mapReply[0x12] = m_mapReply[0x1C]; break;
    default: {
        auto it = m_mapReply.find(msg.byCode);
        if (it != m_mapReply.end()) nReply = it->second;
        break;
    }
    }
    for (int i = 0; i < 4; ++i) vecReply.push_back(static_cast<unsigned char>((nReply >> (8 * i)) & 0xFF));
    return 0;
}

std::vector<SQsSimSwingMessage> CQsSimSwingMotor::Messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecMessages;
}

std::vector<SQsSimSwingMessage> CQsSimSwingMotor::Messages(uint8_t byCode) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SQsSimSwingMessage> vec;
    for (const auto& m : m_vecMessages)
        if (m.byCode == byCode) vec.push_back(m);
    return vec;
}

void CQsSimSwingMotor::ClearMessages()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecMessages.clear();
}

void CQsSimSwingMotor::SetReply(uint8_t byCode, uint32_t nValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapReply[byCode] = nValue;
}

void CQsSimSwingMotor::SetStatusSequence(const std::vector<uint32_t>& vecWords)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deqStatus.assign(vecWords.begin(), vecWords.end());
}

void CQsSimSwingMotor::FailCode(uint8_t byCode, int nError, uint32_t nTimes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapFail[byCode] = SQsFail{nError, nTimes};
}
