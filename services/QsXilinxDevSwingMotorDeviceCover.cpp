// The motor board's maintenance side (control-loop gains, firmware update,
// reset, reboot, zero search, link check) and the dust cover on its second motor.
#include "services/QsXilinxDevSwingMotorDevice.h"

#include "core/QsSafeFile.h"

#include <cmath>
#include <cstring>

#include "QsLogUtils.h"
#include "QsUtils.h"

namespace {

/** A null or empty path, or a file that cannot be read. */
constexpr int QS_SWING_ERR_PATH = -79931;
constexpr int QS_SWING_ERR_FILE = -89981;
constexpr int QS_SWING_ERR_TOO_LARGE = -89997;

} // namespace

// ---- maintenance ----

int CQsXilinxDevSwingMotorDevice::_SetPI(EQsSwingMotorCommand eCommand, unsigned char byP, unsigned char byI)
{
    // Gains are changed only after the motor has come to rest: a wait that fails or times out is
    // returned and nothing is sent.
    const int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    return _SendCommand(eCommand, (static_cast<unsigned int>(byP) << 8) | byI);
}

// Reads a pair back in the layout _SetPI packs. Either output may be null when the caller wants
// one gain only, and neither is written when the request fails.
int CQsXilinxDevSwingMotorDevice::_GetPI(EQsSwingMotorCommand eCommand, unsigned char* pbyP, unsigned char* pbyI)
{
    int nStatus = 0;
    const unsigned int nReply = _RequestCommand(eCommand, s_nNoValue, &nStatus);
    if (nStatus != 0) return nStatus;
    if (pbyP != nullptr) *pbyP = static_cast<unsigned char>((nReply >> 8) & 0xFFu);
    if (pbyI != nullptr) *pbyI = static_cast<unsigned char>(nReply & 0xFFu);
    return 0;
}

int CQsXilinxDevSwingMotorDevice::SetSpeedPI(unsigned char byP, unsigned char byI)
{
    return _SetPI(keSwingMotorCommand_SetSpeedPI, byP, byI);
}

int CQsXilinxDevSwingMotorDevice::GetSpeedPI(unsigned char* pbyP, unsigned char* pbyI)
{
    return _GetPI(keSwingMotorCommand_GetSpeedPI, pbyP, pbyI);
}

int CQsXilinxDevSwingMotorDevice::SetCurrentPI(unsigned char byP, unsigned char byI)
{
    return _SetPI(keSwingMotorCommand_SetCurrentPI, byP, byI);
}

int CQsXilinxDevSwingMotorDevice::GetCurrentPI(unsigned char* pbyP, unsigned char* pbyI)
{
    return _GetPI(keSwingMotorCommand_GetCurrentPI, pbyP, pbyI);
}

// Only 1 selects the on command; 0 and every other value select the off command. EnableFlash
// differs here, taking any non-zero value as on.
int CQsXilinxDevSwingMotorDevice::EnableAdjustPID(unsigned char byOn)
{
    return _SendCommand(byOn == 1 ? keSwingMotorCommand_AdjustPIDOn : keSwingMotorCommand_AdjustPIDOff, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::SetSpeedFactor(float fFactor)
{
    // The board keeps the factor in 1/1024; a value that has no such integer never reaches it.
    const double dScaled = static_cast<double>(fFactor) * 1024.0;
    // NaN, infinity and values too large for int are refused because converting such a double to
    // int is undefined in C++. The check comes before the idle wait, so a bad factor causes no
    // device traffic.
    if (!std::isfinite(dScaled) || dScaled <= -2147483648.0 || dScaled >= 2147483648.0) return s_nErrRange;
    const int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    // What lies below 1/1024 is cut off, not rounded: 1.5 is sent as 1536, while 1.0005 scales to
    // about 1024.512 and is sent as 1024. A negative factor goes out in two's complement, -0.5 as
    // 0xFFFFFE00.
    return _SendCommand(keSwingMotorCommand_SetSpeedFactor, static_cast<unsigned int>(static_cast<int>(dScaled)));
}

// Unlike the gain setters, this asks for no idle wait first, so a motor that is moving or in error
// does not hold the command back here. Reboot, FindMotorZero and MotorSelfCheck work the same way.
int CQsXilinxDevSwingMotorDevice::ResetMotor()
{
    return _SendCommand(keSwingMotorCommand_ResetMotor, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::Reboot()
{
    return _SendCommand(keSwingMotorCommand_Reboot, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::FindMotorZero()
{
    return _SendCommand(keSwingMotorCommand_FindMotorZero, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::MotorSelfCheck()
{
    return _SendCommand(keSwingMotorCommand_SelfCheck, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::CheckSPIComm()
{
    int nStatus = 0;
    const unsigned int nReply = _RequestCommand(keSwingMotorCommand_CheckSPI, s_nNoValue, &nStatus);
    if (nStatus != 0) return nStatus;
    // The expected reply carries 'Q' and 'S' in its low two bytes, that is 0x5153; the upper 16
    // bits are ignored. Other letters give s_nErrLinkCheck, while a failed exchange keeps its own
    // code.
    const bool bOk = ((nReply >> 8) & 0xFFu) == static_cast<unsigned int>('Q') && (nReply & 0xFFu) == 'S';
    return bOk ? 0 : s_nErrLinkCheck;
}

uint16_t CQsXilinxDevSwingMotorDevice::CalcCRC16(const unsigned char* pData, size_t nLength)
{
    return QsVerifyUtils::CalcCRC16(pData, nLength, 0xFFFF);
}

std::vector<unsigned char> CQsXilinxDevSwingMotorDevice::BuildUpdateChunk(const unsigned char* pData,
                                                                           unsigned int nLength, unsigned int nOffset)
{
    // This test also keeps the unsigned nLength - nOffset below from wrapping around.
    if (pData == nullptr || nOffset >= nLength) return std::vector<unsigned char>();
    // With nLength = 70, the offsets 0, 32 and 64 give chunks of 32, 32 and 6 bytes.
    const unsigned int n = nLength - nOffset < s_nChunkSize ? nLength - nOffset : s_nChunkSize;
    std::vector<unsigned char> vecPayload(4 + n);
    // The checksum covers the chunk's data only, not the length field. Both fields are stored low
    // byte first, so a CRC of 0x1234 becomes 0x34, 0x12.
    const uint16_t nCrc = CalcCRC16(pData + nOffset, n);
    vecPayload[0] = static_cast<unsigned char>(nCrc & 0xFF);
    vecPayload[1] = static_cast<unsigned char>(nCrc >> 8);
    vecPayload[2] = static_cast<unsigned char>(n & 0xFF);
    vecPayload[3] = static_cast<unsigned char>(n >> 8);
    std::memcpy(vecPayload.data() + 4, pData + nOffset, n);
    // The data message is padded to a multiple of 4: 6 data bytes make a payload of 10 and go out
    // as 12. The length field is what tells data from padding.
    return BuildDataMessage(keSwingMotorCommand_UpdateData, vecPayload.data(), static_cast<unsigned int>(vecPayload.size()));
}

int CQsXilinxDevSwingMotorDevice::Update(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0') return QS_SWING_ERR_PATH;
    // No firmware is larger than the board's program store: a larger file is refused before it is read.
    std::vector<unsigned char> vecFile;
    const int nRead = CQsSafeFile::ReadAll(pszPath, vecFile, s_nMaxFirmwareSize);
    if (nRead == CQsSafeFile::c_nTooLarge) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice::Update: %s is larger than %u bytes", pszPath,
                             s_nMaxFirmwareSize);
        return QS_SWING_ERR_TOO_LARGE;
    }
    if (nRead != CQsSafeFile::c_nReadOk) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice::Update: cannot read %s", pszPath);
        return QS_SWING_ERR_FILE;
    }
    // This CRC spans the whole file and goes out with the end command, so it also covers the order
    // and completeness of the chunks, which the CRC of a single chunk cannot show.
    const uint16_t nCrc = CalcCRC16(vecFile.data(), vecFile.size());
    const int nRet = _SendTransfer(vecFile.data(), static_cast<unsigned int>(vecFile.size()));
    // A transfer that stops midway returns here, so the end command with the file's CRC is sent
    // only after every chunk was accepted.
    if (nRet != 0) return nRet;
    return _SendCommand(keSwingMotorCommand_UpdateEnd, nCrc);
}

int CQsXilinxDevSwingMotorDevice::_SendTransfer(const unsigned char* pData, unsigned int nLength)
{
    // The begin announces the total length in bytes. With nLength = 0 it is the only message sent,
    // as the loop does not run.
    int nRet = _SendCommand(keSwingMotorCommand_UpdateBegin, nLength);
    if (nRet != 0) return nRet;
    // Chunks go out back to back, each waiting only for its own reply; the device lock is
    // taken per chunk, so other device operations interleave with the transfer.
    // Each chunk message is built as it is sent: a transfer holds one chunk besides the file.
    for (unsigned int nOffset = 0; nOffset < nLength; nOffset += s_nChunkSize) {
        std::vector<unsigned char> vecChunk = BuildUpdateChunk(pData, nLength, nOffset);
        // Two results are told apart: nRet says whether the exchange itself worked, nReply whether
        // the board took the chunk. Either one ends the transfer at once; no chunk is repeated
        // here.
        const unsigned int nReply = _Exchange(vecChunk, true, &nRet);
        if (nRet != 0) return nRet;
        if (nReply != s_nChunkAccepted) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice: transfer chunk refused (0x%x)", nReply);
            return s_nErrChunkRefused;
        }
    }
    return 0;
}

// ---- the dust cover ----

unsigned int CQsXilinxDevSwingMotorDevice::_RequestCoverCommand(EQsSwingMotorCommand eCommand, unsigned int nValue,
                                                                int& nStatus)
{
    const unsigned int nReply = _RequestCommand(eCommand, nValue, &nStatus);
    // The exchange succeeded, yet the reply itself reports the fault, so it is turned into a
    // status here. Callers must test nStatus before they use the returned word.
    if (nStatus == 0 && IsNewCoverBoard(m_nSwingVersion) && nReply == 0x100) nStatus = s_nErrCoverFault;
    return nReply;
}

int CQsXilinxDevSwingMotorDevice::_MoveCover(EQsSwingMotorCommand eCommand, const char* pszName, bool bClose)
{
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    const unsigned int nReply = _RequestCommand(eCommand, s_nNoValue, &nRet);
    QsLogUtils::PrintLog(QS_LOG_INFO, "%s nMotorValue=%d,nRet=%d", pszName, static_cast<int>(nReply), nRet);
    // Only new cover boards have their reply interpreted; on others it is just logged. A non-zero
    // reply that MapCoverFault does not know leaves nRet at 0, and the move counts as started.
    if (nRet == 0 && IsNewCoverBoard(m_nSwingVersion) && nReply != 0) nRet = MapCoverFault(nReply, bClose, nRet);
    if (nRet != 0) return nRet;
    // The command only starts the move. This second wait makes a return of 0 mean that the cover
    // has come to rest.
    return _WaitCoverIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::OpenCover()
{
    return _MoveCover(keSwingMotorCommand_Motor2Open, "keSwingMotorCommand_Motor2Open", false);
}

int CQsXilinxDevSwingMotorDevice::EnableCover(bool bOn)
{
    int nStatus = 0;
    _RequestCoverCommand(bOn ? keSwingMotorCommand_CoverOn : keSwingMotorCommand_CoverOff, s_nNoValue, nStatus);
    return nStatus;
}

int CQsXilinxDevSwingMotorDevice::FindZero()
{
    int nStatus = 0;
    _RequestCoverCommand(keSwingMotorCommand_CoverFindZero, s_nNoValue, nStatus);
    return nStatus;
}

int CQsXilinxDevSwingMotorDevice::MFindZero()
{
    return _SendCommand(keSwingMotorCommand_CoverMFindZero, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::GetOpenCoverRound(char& cRound)
{
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    const unsigned int nReply = _RequestCoverCommand(keSwingMotorCommand_GetOpenCoverRound, s_nNoValue, nRet);
    QsLogUtils::PrintLog(QS_LOG_INFO, "keSwingMotorCommand_GetOpenCoverRound nMotorValue=%d,nRet=%d",
                         static_cast<int>(nReply), nRet);
    if (nRet != 0) return nRet;
    // The status is checked first because the fault reply 0x100 has a zero low byte and would
    // otherwise read as 0 rounds.
    cRound = static_cast<char>(nReply & 0xFFu);
    return _WaitCoverIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::SetDustOpenAngle(char cAngle)
{
    // Plain char may be signed, so the value is taken as a byte first: -1 becomes 255 and fails
    // the range check, as 0 does.
    const unsigned char byAngle = static_cast<unsigned char>(cAngle);
    if (byAngle < 1 || byAngle > 100) return s_nErrCoverArgument;
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    nRet = _SendCommand(keSwingMotorCommand_SetDustOpenAngle, byAngle);
    if (nRet != 0) return nRet;
    return _WaitCoverIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::GetDustOpenAngle(char& cAngle)
{
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    const unsigned int nReply = _RequestCommand(keSwingMotorCommand_GetDustOpenAngle, s_nNoValue, &nRet);
    if (nRet != 0) return nRet;
    cAngle = static_cast<char>(nReply & 0xFFu);
    return _WaitCoverIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::SetCloseCoverOffset(short nOffset)
{
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    // Widened with its sign: -1 is the no-value word, so its value bytes stay zero.
    nRet = _SendCommand(keSwingMotorCommand_SetCloseCoverOffset, static_cast<unsigned int>(static_cast<int>(nOffset)));
    if (nRet != 0) return nRet;
    return _WaitCoverIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::GetCloseCoverOffset(short& nOffset)
{
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    const unsigned int nReply = _RequestCoverCommand(keSwingMotorCommand_GetCloseCoverOffset, s_nNoValue, nRet);
    if (nRet != 0) return nRet;
    // The low 16 bits hold the offset in two's complement, so a reply of 0xFFFE is read as -2.
    nOffset = static_cast<short>(nReply & 0xFFFFu);
    return _WaitCoverIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::Support()
{
    const int nRet = _SendCommand(keSwingMotorCommand_CoverSupport, s_nNoValue);
    // IsSupport answers from this flag without asking the board, so it changes only once the
    // command has succeeded. UnSupport clears it under the same condition.
    if (nRet == 0) m_bCoverSupport = 1;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::UnSupport()
{
    const int nRet = _SendCommand(keSwingMotorCommand_CoverUnSupport, s_nNoValue);
    if (nRet == 0) m_bCoverSupport = 0;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SaveClosePos()
{
    int nRet = _WaitCoverIdleStatus();
    if (nRet != 0) return nRet;
    _RequestCoverCommand(keSwingMotorCommand_SaveClosePos, s_nNoValue, nRet);
    return nRet;
}
