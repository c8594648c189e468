// The motor board's maintenance side and its dust cover: control-loop gains,
// the firmware transfer (each chunk checked against its CRC-16 and length,
// the end against the whole file's CRC-16 and length), reset, reboot, zero
// search, self check, link check, and the cover's moves, zero and positions.
#include "sim/QsSimSwingMotor.h"

#include "QsUtils.h"

namespace {

constexpr uint32_t QS_SIM_CHUNK_ACCEPTED = 0x5353;
constexpr uint32_t QS_SIM_CHUNK_REFUSED = 0;

} // namespace

// Expects the mutex held and nReply at 0, which stays the answer of codes that set no reply.
bool CQsSimSwingMotor::_HandleBoard(const SQsSimSwingMessage& msg, uint32_t& nReply)
{
    SQsSimSwingState& s = m_state;
    switch (msg.byCode) {
    case 0x29: s.nSpeedPI = msg.nValue & 0xFFFFu; break;
    case 0x2A: nReply = s.nSpeedPI; break;
    case 0x2B: s.nCurrentPI = msg.nValue & 0xFFFFu; break;
    case 0x2C: nReply = s.nCurrentPI; break;
    case 0x2D: ++s.nReboots; break;
    case 0x2E: s.bAdjustPID = true; break;
    case 0x2F: s.bAdjustPID = false; break;
    case 0x30:
        s.nUpdateLength = msg.nValue;
        s.vecUpdate.clear();
        s.nChunks = 0;
        s.bUpdateCommitted = false;
        s.bTransferOpen = true;
        break;
    case 0x31: {
        // {CRC-16, length, data} after the 10 header bytes, zero-padded to 4.
        const std::vector<unsigned char>& vec = msg.vecBytes;
        // Counted before the checks, so refused chunks use up an index too: with nRefuseChunk 0, a
        // resend of the first chunk has index 1 and can pass.
        const uint32_t nIndex = s.nChunks++;
        // Preset so that each early break below answers with a refusal and stores nothing.
        nReply = QS_SIM_CHUNK_REFUSED;
        if (vec.size() < 14 || nIndex == s.nRefuseChunk) break;
        const uint16_t nCrc = static_cast<uint16_t>(vec[10] | (vec[11] << 8));
        const uint16_t nLength = static_cast<uint16_t>(vec[12] | (vec[13] << 8));
        if (nLength == 0 || nLength > 32 || vec.size() < 14u + nLength) break;
        // Five data bytes make 9 after the header, so three pad bytes must bring them to 12. The
        // CRC covers the data without the padding.
        if ((vec.size() - 10) % 4 != 0) break;
        if (QsVerifyUtils::CalcCRC16(vec.data() + 14, nLength, 0xFFFF) != nCrc) break;
        // With 40 bytes announced and 32 stored, a chunk of 8 still fits and one of 9 is refused.
        if (s.vecUpdate.size() + nLength > s.nUpdateLength) break;
        s.vecUpdate.insert(s.vecUpdate.end(), vec.begin() + 14, vec.begin() + 14 + nLength);
        nReply = QS_SIM_CHUNK_ACCEPTED;
        break;
    }
    case 0x32:
        ++s.nUpdateEnds;
        // A failed end closes the transfer as well; read-backs then show the board's log.
        s.bTransferOpen = false;
        s.bUpdateCommitted = s.vecUpdate.size() == s.nUpdateLength &&
                             QsVerifyUtils::CalcCRC16(s.vecUpdate.data(), s.vecUpdate.size(), 0xFFFF) ==
                                 (msg.nValue & 0xFFFFu);
        break;
    case 0x33: ++s.nResets; break;
    case 0x34: _ReadBack(msg.nValue); break;
    case 0x35: s.nSpeedFactor = static_cast<int32_t>(msg.nValue); break;
    case 0x36: ++s.nZeroSearches; break;
    case 0x37: ++s.nSelfChecks; break;
    case 0x38: nReply = s.nLinkWord; break;
    case 0x3A: s.bCoverEnabled = true; break;
    case 0x3B: s.bCoverEnabled = false; break;
    case 0x3C:
    case 0x3D:
        nReply = s.nCoverReply;
        // A nonzero cover reply stands for a refused move: position, closed flag and steps stay as
        // they were.
        if (nReply == 0) {
            const bool bClose = msg.byCode == 0x3D;
            s.bCoverClosed = bClose;
            // With the defaults, open is 80 * 1000 / 100 = 800 and closed is 1000. The position is
            // final at once; only the status word goes on reporting a move, for nCoverSteps
            // queries.
            s.nCoverPos = bClose ? s.nSavedClosePos + s.nCloseOffset
                                 : static_cast<int32_t>(s.nDustOpenAngle) * s.nSavedClosePos / 100;
            m_nCoverStepsLeft = s.nCoverSteps;
        }
        break;
    case 0x3E:
        s.bCoverZeroFound = true;
        s.nCoverPos = 0;
        break;
    case 0x3F: s.bCoverSupport = true; break;
    case 0x40: s.bCoverSupport = false; break;
    case 0x41: nReply = s.bCoverSupport ? 1u : 0u; break;
    case 0x42: nReply = _CoverStatusWord(); break;
    case 0x44: nReply = s.nOpenRound; break;
    case 0x45: s.nCloseOffset = static_cast<int32_t>(msg.nValue); break;
    // Only the low 16 bits are sent, so an offset of -5 reads as 0xFFFB.
    case 0x46: nReply = static_cast<uint32_t>(s.nCloseOffset) & 0xFFFFu; break;
    case 0x47: ++s.nManualZeroSearches; break;
    case 0x48:
        // The board refuses an angle outside its travel and keeps the one it has.
        if (msg.nValue >= 1 && msg.nValue <= 100) s.nDustOpenAngle = msg.nValue;
        break;
    case 0x49: nReply = s.nDustOpenAngle; break;
    // Later opens and closes are both computed from this saved position.
    case 0x4A: s.nSavedClosePos = s.nCoverPos; break;
    default: return false;
    }
    return true;
}
