// The simulated sensor's motor board: answers custom message 18.
//
// Install(sim) registers the handler of message 18 on a simulated sensor. Each
// message is decoded (code at byte 6, sequence at byte 7, value at bytes 10..13)
// and kept (Messages()); requests get a one-word reply from the board's state
// (SQsSimSwingState): version, travel, angle limit, pulse scale, angles, speed,
// position, warning word, cover. Commands that set something update that state.
//
// Motion: a turn (to an angle, to the start, a step left or right) sets a target;
// the next MoveSteps status queries report "moving" while the position walks
// towards it, then the position is the target and the board is idle. A busy
// board (bBusy) reports "moving" for ever. The dust cover moves the same way
// after a close, in the status format of the board's version.
//
// The position reply is in the board's own unit: encoder counts (16384 a turn,
// x 20) for versions below 19, hundredths of a degree for 210..299 and
// 308..399, tenths otherwise.
//
// Scripting: SetReply(code, value) fixes the reply of a request code;
// SetStatusSequence(words) answers status queries in turn (the last one stays);
// FailCode(code, error, times) makes the next messages with that code fail.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <deque>
#include <functional>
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

/** The motor board's state; angles in tenths of a degree. */
struct SQsSimSwingState
{
    uint32_t nVersion = 20;    ///< numbers its messages
    uint32_t nRange = 900;     ///< travel
    uint32_t nAngleLimit = 800;
    uint32_t nPulseScale = 360; ///< 10 pulses per second for one unit of speed
    uint32_t nStartAngle = 100;
    uint32_t nEndAngle = 500;
    uint32_t nSpeed = 400;     ///< pulses per second
    int32_t nPosition = 100;   ///< at the start angle
    uint32_t nMoveSteps = 2;   ///< status queries a turn takes
    bool bBusy = false;        ///< never becomes idle
    bool bLaserOn = false;
    uint32_t nLaserLevel = 0;
    uint32_t nStopTime = 0;
    uint32_t nWarning = 0;
    uint32_t nMotorZero = 0;
    bool bCoverSupport = false;
    uint32_t nCoverReply = 0;  ///< reply to a cover open or close
    uint32_t nCoverSteps = 2;  ///< cover status queries a move takes
    uint32_t nCoverIdleWord = 0; ///< cover status word of a cover at rest

    // maintenance side and cover position (sim/QsSimSwingMotorBoard.cpp)
    uint32_t nSpeedPI = 0x0A05;   ///< P in bits 8..15, I in bits 0..7
    uint32_t nCurrentPI = 0x0302;
    bool bAdjustPID = false;
    int32_t nSpeedFactor = 1024;  ///< in 1/1024
    uint32_t nResets = 0;
    uint32_t nReboots = 0;
    uint32_t nZeroSearches = 0;
    uint32_t nSelfChecks = 0;
    uint32_t nLinkWord = ('Q' << 8) | 'S'; ///< reply of the link check
    bool bCoverEnabled = true;
    bool bCoverClosed = false;
    uint32_t nOpenRound = 3;
    uint32_t nDustOpenAngle = 80; ///< percent of the travel
    int32_t nCloseOffset = 0;
    bool bCoverZeroFound = false;
    uint32_t nManualZeroSearches = 0;
    int32_t nCoverPos = 0;        ///< cover motor steps from its zero
    int32_t nSavedClosePos = 1000;
    // firmware transfer
    uint32_t nUpdateLength = 0;   ///< announced by the begin
    std::vector<unsigned char> vecUpdate; ///< chunks accepted since the begin
    uint32_t nRefuseChunk = 0xFFFFFFFFu;  ///< this chunk (0 = first) is answered with 0
    uint32_t nChunks = 0;         ///< chunks received since the begin
    bool bUpdateCommitted = false; ///< the end arrived with the file's CRC and length
    uint32_t nUpdateEnds = 0;
    // read-back buffer (sim/QsSimSwingMotorReadBack.cpp)
    bool bTransferOpen = false;   ///< a begin arrived and no end since
    std::vector<unsigned char> vecDevLog{'b', 'o', 'a', 'r', 'd', ' ', 'o', 'k'}; ///< the board's log
    std::vector<unsigned char> vecReadBack; ///< the buffer's data since the last read-back
    uint32_t nReadBackCount = 0xFFFFFFFFu;  ///< a count word to report instead of the buffer's own
    uint32_t nCorruptReadBack = 0xFFFFFFFFu; ///< this transfer byte reads back inverted
    bool bReadBackEmpty = false;  ///< the buffer of a transfer read-back stays empty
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

    SQsSimSwingState State() const;
    /** Changes the state under the board's lock. */
    void Modify(const std::function<void(SQsSimSwingState&)>& fnChange);
    /** Whether a turn or a cover move is under way. */
    bool IsMoving() const;

    /** The reply word of a request code (replaces the state's value). */
    void SetReply(uint8_t byCode, uint32_t nValue);
    /** Status words answered in turn; the last one stays. */
    void SetStatusSequence(const std::vector<uint32_t>& vecWords);
    /** The next nTimes messages with byCode are answered with device error nError. */
    void FailCode(uint8_t byCode, int nError, uint32_t nTimes);

    /** The debug-service register block that holds the read-back buffer: {count, up to 64 data bytes}. */
    static constexpr uint32_t s_nReadBackReg = 0x4C;
    static constexpr uint32_t s_nReadBackData = 64;
    /**
     * The board's registers as the sensor's debug service reads them: nWords
     * words from nFirst into vecReply. False for registers the board does not
     * serve that way (only the read-back buffer).
     */
    bool ReadRegisters(uint32_t nFirst, uint32_t nWords, std::vector<unsigned char>& vecReply);

    /** The position reply of a board of nVersion at nTenths. */
    static uint32_t EncodePosition(uint32_t nVersion, int32_t nTenths);

private:
    int _Handle(const unsigned char* pData, size_t nSize, std::vector<unsigned char>& vecReply);
    uint32_t _StatusWord();
    uint32_t _CoverStatusWord();
    void _StartTurn(int32_t nTarget);
    /** The maintenance and cover codes (sim/QsSimSwingMotorBoard.cpp); false for a code it does not know. */
    bool _HandleBoard(const SQsSimSwingMessage& msg, uint32_t& nReply);
    /** Fills the read-back buffer from nOffset: the open transfer's data, or else the board's log. */
    void _ReadBack(uint32_t nOffset);

    mutable std::mutex m_mutex;
    SQsSimSwingState m_state;
    std::vector<SQsSimSwingMessage> m_vecMessages;
    std::map<uint8_t, uint32_t> m_mapReply;
    std::deque<uint32_t> m_deqStatus;
    int32_t m_nTarget = 0;
    uint32_t m_nStepsLeft = 0;
    uint32_t m_nCoverStepsLeft = 0;
    struct SQsFail
    {
        int nError = 0;
        uint32_t nTimes = 0;
    };
    std::map<uint8_t, SQsFail> m_mapFail;
};
