/*
 * Turns each message 18 into a change of the board's state, a four-byte reply, or both. _Handle
 * decodes and records the message, lets a scripted failure end it, runs the switch and hands codes
 * it lacks to _HandleBoard; a scripted reply word goes in last. Motion has no clock and advances
 * only as status is queried. One mutex guards state, messages and scripts, and _Handle holds it
 * while the private helpers run, so they must not lock it again.
 */
#include "sim/QsSimSwingMotor.h"

#include <cmath>

#include "sim/QsSimSensor.h"

namespace {

uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool IsHundredthBoard(uint32_t nVersion)
{
    return (nVersion >= 210 && nVersion <= 299) || (nVersion >= 308 && nVersion <= 399);
}

bool IsNewCoverBoard(uint32_t nVersion)
{
    return (nVersion >= 212 && nVersion <= 299) || (nVersion >= 316 && nVersion <= 399);
}

} // namespace

void CQsSimSwingMotor::Install(CQsSimSensor& sim)
{
    // The handler keeps a bare this, so the board must outlive the sensor's use of it.
    sim.SetCommandHandler(s_nCustomMsg, [this](CQsSimSensor&, const SQsSimRequest& request,
                                              std::vector<unsigned char>& vecReply) {
        return _Handle(request.vecPayload.data(), request.vecPayload.size(), vecReply);
    });
}

uint32_t CQsSimSwingMotor::EncodePosition(uint32_t nVersion, int32_t nTenths)
{
    // 900 tenths become 2048 counts; a negative position goes out as two's complement, -900 as
    // 0xFFFFF800.
    if (nVersion < 19) return static_cast<uint32_t>(static_cast<int32_t>(std::lround(nTenths * 16384.0 / 7200.0)));
    if (IsHundredthBoard(nVersion)) return static_cast<uint32_t>(nTenths * 10);
    return static_cast<uint32_t>(nTenths);
}

void CQsSimSwingMotor::_StartTurn(int32_t nTarget)
{
    m_nTarget = nTarget;
    m_nStepsLeft = m_state.nMoveSteps;
    // Without steps no status query would ever finish the turn, so the position jumps here.
    if (m_nStepsLeft == 0) m_state.nPosition = nTarget;
}

uint32_t CQsSimSwingMotor::_StatusWord()
{
    // A busy board uses up no steps, so a pending turn resumes once bBusy is cleared.
    bool bMoving = m_state.bBusy;
    if (!bMoving && m_nStepsLeft > 0) {
        --m_nStepsLeft;
        if (m_nStepsLeft == 0) {
            m_state.nPosition = m_nTarget;
        } else {
            // From 100 to 500 in two steps, the first query moves to 300 and the second to 500;
            // both report moving, and the third reports idle.
            m_state.nPosition += (m_nTarget - m_state.nPosition) / 2;
        }
        bMoving = true;
    }
    uint32_t nWord = 0x8000;
    if (bMoving) nWord |= 0x2000;
    if (m_state.bLaserOn) nWord |= 0x2;
    return nWord;
}

uint32_t CQsSimSwingMotor::_CoverStatusWord()
{
    if (m_nCoverStepsLeft > 0) {
        --m_nCoverStepsLeft;
        return IsNewCoverBoard(m_state.nVersion) ? 0x4000u : 0x2000u;
    }
    return m_state.nCoverIdleWord;
}

int CQsSimSwingMotor::_Handle(const unsigned char* pData, size_t nSize, std::vector<unsigned char>& vecReply)
{
    // Shorter messages are neither recorded nor counted against a scripted failure.
    if (pData == nullptr || nSize < 14) return s_nErrShort;
    SQsSimSwingMessage msg;
    msg.byFlag = pData[4];
    msg.byCode = pData[6];
    msg.bySequence = pData[7];
    msg.nAddress = static_cast<uint16_t>(pData[8] | (pData[9] << 8));
    msg.nValue = ReadLE32(pData + 10);
    msg.vecBytes.assign(pData, pData + nSize);

    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before the failure check, so Messages() also shows the ones that were made to fail.
    m_vecMessages.push_back(msg);
    auto itFail = m_mapFail.find(msg.byCode);
    // A failing message leaves the state untouched and adds no reply bytes.
    if (itFail != m_mapFail.end() && itFail->second.nTimes > 0) {
        --itFail->second.nTimes;
        return itFail->second.nError;
    }
    SQsSimSwingState& s = m_state;
    uint32_t nReply = 0;
    switch (msg.byCode) {
    case 0x01: s.bLaserOn = true; break;
    case 0x02: s.bLaserOn = false; break;
    case 0x03: s.nLaserLevel = msg.nValue; break;
    case 0x1E: nReply = s.nLaserLevel; break;
    case 0x1B: nReply = s.nAngleLimit; break;
    case 0x15: s.nStartAngle = msg.nValue; break;
    case 0x16: s.nEndAngle = msg.nValue; break;
    case 0x1C: nReply = s.nStartAngle; break;
    case 0x1D: nReply = s.nEndAngle; break;
    case 0x09: _StartTurn(static_cast<int32_t>(msg.nValue)); break;
    case 0x17: _StartTurn(static_cast<int32_t>(s.nStartAngle)); break;
    case 0x11:
        // A stop leaves the position where the last status query put it, such as 300 halfway from
        // 100 to 500.
        m_nStepsLeft = 0;
        m_nTarget = s.nPosition;
        break;
    case 0x12: nReply = EncodePosition(s.nVersion, s.nPosition); break;
    case 0x08: s.nSpeed = msg.nValue; break;
    case 0x1F: nReply = s.nSpeed; break;
    case 0x20: nReply = s.nPulseScale; break;
    case 0x22: s.nStopTime = msg.nValue; break;
    case 0x0F:
        if (!m_deqStatus.empty()) {
            nReply = m_deqStatus.front();
            // The last word is kept and repeats. While words are queued _StatusWord is not called,
            // so a turn makes no progress.
            if (m_deqStatus.size() > 1) m_deqStatus.pop_front();
        } else {
            nReply = _StatusWord();
        }
        break;
    case 0x0A: s.nPosition = 0; break;
    // The step counts from the present position, not from the target of a turn still under way.
    case 0x1A: _StartTurn(s.nPosition - 10); break;
    case 0x19: _StartTurn(s.nPosition + 10); break;
    case 0x24: nReply = s.nVersion; break;
    case 0x25: nReply = s.nRange; break;
    case 0x4B: nReply = s.nWarning; break;
    case 0x4D: nReply = s.nMotorZero; break;
    // The result is ignored: an unknown code succeeds with the reply word 0, unless one is
    // scripted.
    default: _HandleBoard(msg, nReply); break;
    }
    auto it = m_mapReply.find(msg.byCode);
    // The command has already taken effect; only its reply word is replaced.
    if (it != m_mapReply.end()) nReply = it->second;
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

SQsSimSwingState CQsSimSwingMotor::State() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

void CQsSimSwingMotor::Modify(const std::function<void(SQsSimSwingState&)>& fnChange)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // fnChange runs with the mutex held, so it must not call this object's locking methods.
    fnChange(m_state);
}

bool CQsSimSwingMotor::IsMoving() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.bBusy || m_nStepsLeft > 0 || m_nCoverStepsLeft > 0;
}

void CQsSimSwingMotor::SetReply(uint8_t byCode, uint32_t nValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapReply[byCode] = nValue;
}

void CQsSimSwingMotor::SetStatusSequence(const std::vector<uint32_t>& vecWords)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty list ends the script, and status follows the motion again.
    m_deqStatus.assign(vecWords.begin(), vecWords.end());
}

void CQsSimSwingMotor::FailCode(uint8_t byCode, int nError, uint32_t nTimes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces what was left of an earlier count; 0 times switches the failure off.
    m_mapFail[byCode] = SQsFail{nError, nTimes};
}
