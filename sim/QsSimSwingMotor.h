// The simulated sensor's motor board: answers custom message 18.
//
// Install(sim) registers the handler of message 18 on a simulated sensor. Each
// message is decoded (code at byte 6, sequence at byte 7, value at bytes 10..13)
// and kept (Messages()); requests get a one-word reply from the board's state:
// version, status word (or a scripted sequence of status words), pulse scale,
// angles, speed, warning word. Commands that set something update that state.
// FailCode(code, error, times) makes the next messages with that code fail.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

class CQsSimSensor;

/** One message 18 as the board received it. */
struct SQsSimSwingMessage
{
    uint8_t byFlag = 0;
    uint8_t byCode = 0;
    uint8_t bySequence = 0;
    uint16_t nAddress = 0;
    uint32_t nValue = 0;
    std::vector<unsigned char> vecBytes; ///< the whole message
};

class CQsSimSwingMotor
{
public:
    static constexpr uint32_t s_nCustomMsg = 18;
    static constexpr int s_nErrShort = 0x102; ///< a message shorter than 14 bytes

    void Install(CQsSimSensor& sim);

    std::vector<SQsSimSwingMessage> Messages() const;
    std::vector<SQsSimSwingMessage> Messages(uint8_t byCode) const;
    void ClearMessages();

    /** The reply word of a request code (replaces the state's value). */
    void SetReply(uint8_t byCode, uint32_t nValue);
    /** Status words answered in turn; the last one stays. */
    void SetStatusSequence(const std::vector<uint32_t>& vecWords);
    /** The next nTimes messages with byCode are answered with device error nError. */
    void FailCode(uint8_t byCode, int nError, uint32_t nTimes);

private:
    int _Handle(const unsigned char* pData, size_t nSize, std::vector<unsigned char>& vecReply);

    mutable std::mutex m_mutex;
    std::vector<SQsSimSwingMessage> m_vecMessages;
    std::map<uint8_t, uint32_t> m_mapReply;
    std::deque<uint32_t> m_deqStatus;
    uint32_t m_nStatus = 0x8000; ///< driver ready, idle
    struct SQsFail
    {
        int nError = 0;
        uint32_t nTimes = 0;
    };
    std::map<uint8_t, SQsFail> m_mapFail;
};
