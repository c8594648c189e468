/*
 * Answers a simulated sensor's maintenance messages (program upload and selection, files, debug,
 * custom transfer) from state held in memory. Install defines the registers and puts one handler
 * on each message; a handler checks the payload's size, takes m_mutex, changes the state and
 * returns 0 or an error code. Uploads and transfers are small state machines whose steps must come
 * in order: begin, data, end, with a header step after begin for programs. The setters and getters
 * at the end prepare and inspect that state under the same mutex, and the getters return copies.
 */
#include "sim/QsSimMaintenance.h"
#include "sim/QsSimSwingMotor.h"

#include <algorithm>
#include <cstring>

#include "QsUtils.h"
#include "sim/QsSimSensor.h"

namespace {

constexpr uint32_t s_nMsgFileSystem = 19;
constexpr uint32_t s_nMsgPeta = 20;
constexpr uint32_t s_nMsgPetaActive = 21;
constexpr uint32_t s_nMsgCustomTrans = 22;
constexpr uint32_t s_nMsgDebug = 200;
constexpr uint32_t s_nMsgProgram = 202;
// File requests other than transfers, 8 and 11 must have exactly this size, however short their
// paths are.
constexpr uint32_t s_nFsRequestSize = 1024;
constexpr uint32_t s_nMaxUpload = 64u * 1024u * 1024u;
constexpr char s_szImageSign[] = "{10F5D689-6381-4600-ABD7-48C4FDDFAACC}";
// The sign's 38 characters without the zero that ends the array; the zero is not part of a
// package.
constexpr uint32_t s_nSignSize = 38;

// A word that does not fit reads as 0 instead of failing, so a caller that must tell a missing
// word from a zero checks the payload's size itself.
uint32_t WordAt(const std::vector<unsigned char>& vec, size_t nPos)
{
    uint32_t n = 0;
    if (nPos + 4 <= vec.size()) std::memcpy(&n, vec.data() + nPos, 4);
    return n;
}

void PutWord(std::vector<unsigned char>& vec, uint32_t n)
{
    const size_t nPos = vec.size();
    vec.resize(nPos + 4);
    std::memcpy(vec.data() + nPos, &n, 4);
}

/** A name field of nSize bytes: its text up to the first zero; false when it has none. */
bool NameField(const unsigned char* p, size_t nSize, std::string& strOut)
{
    // The search stops at the field's end, so a 32-byte field can carry at most 31 characters. An
    // empty name is refused as well.
    const void* pZero = std::memchr(p, 0, nSize);
    if (pZero == nullptr) return false;
    strOut.assign(reinterpret_cast<const char*>(p), static_cast<const unsigned char*>(pZero) - p);
    return !strOut.empty();
}

/** A length-prefixed text at nPos (length includes its zero); false when it does not fit or lacks its end. */
bool TextAt(const std::vector<unsigned char>& vec, size_t& nPos, std::string& strOut)
{
    // A missing length word reads as 0 and fails here. "/a" is sent with length 3 and moves nPos
    // on by 7; on failure nPos and strOut stay as they were.
    const uint32_t nLength = WordAt(vec, nPos);
    if (nLength == 0 || nPos + 4 + nLength > vec.size()) return false;
    const unsigned char* p = vec.data() + nPos + 4;
    // The only zero must be the last byte, so the text cannot end early inside its stated length.
    if (p[nLength - 1] != 0 || std::memchr(p, 0, nLength - 1) != nullptr) return false;
    strOut.assign(reinterpret_cast<const char*>(p), nLength - 1);
    nPos += 4 + nLength;
    return true;
}

/** An absolute path without "..", empty components removed; false when not acceptable. */
bool NormalisePath(const std::string& strPath, std::string& strOut)
{
    // The limits are 1000 characters for the path and 255 for one component. "/a//./b/" becomes
    // "/a/b", and "/" stays "/".
    if (strPath.empty() || strPath[0] != '/' || strPath.size() > 1000) return false;
    std::string strResult;
    size_t nPos = 1;
    while (nPos <= strPath.size()) {
        size_t nEnd = strPath.find('/', nPos);
        if (nEnd == std::string::npos) nEnd = strPath.size();
        const std::string strPart = strPath.substr(nPos, nEnd - nPos);
        // Refused rather than resolved, even where the result would still lie below the root.
        if (strPart == "..") return false;
        if (strPart.size() > 255) return false;
        if (!strPart.empty() && strPart != ".") strResult += "/" + strPart;
        nPos = nEnd + 1;
    }
    // The rest of the code compares paths as plain strings, so each directory or file needs this
    // one spelling, without a slash at its end.
    strOut = strResult.empty() ? "/" : strResult;
    return true;
}

// Expects a normalised path: "/a/b" gives "/a", "/a" gives "/", and "/" is its own parent, which
// the listing has to allow for.
std::string ParentOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == 0 || nSlash == std::string::npos ? "/" : strPath.substr(0, nSlash);
}

std::string NameOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

} // namespace

// The handlers and register hooks keep a pointer to this object, so it must outlive their use by
// the sensor.
void CQsSimMaintenance::Install(CQsSimSensor& sim)
{
    _DefineRegisters(sim);
    sim.SetCommandHandler(s_nMsgProgram, [this](CQsSimSensor&, const SQsSimRequest& request,
                                                std::vector<unsigned char>& vecReply) {
        return _OnProgram(request.vecPayload, vecReply);
    });
    sim.SetCommandHandler(s_nMsgFileSystem, [this](CQsSimSensor&, const SQsSimRequest& request,
                                                   std::vector<unsigned char>& vecReply) {
        return _OnFileSystem(request.vecPayload, vecReply);
    });
    // The motor board's read-back buffer stays with the handler before (the device profile's).
    const PQsSimCommandHandler fnDebugBefore = sim.GetCommandHandler(s_nMsgDebug);
    sim.SetCommandHandler(s_nMsgDebug, [this, fnDebugBefore](CQsSimSensor& s, const SQsSimRequest& request,
                                                             std::vector<unsigned char>& vecReply) {
        // Sub-command 27 for this one register goes to the handler that was there before; all
        // other debug requests are answered here.
        if (fnDebugBefore && request.Word(0) == 27 && request.Word(4) == CQsSimSwingMotor::s_nReadBackReg) {
            return fnDebugBefore(s, request, vecReply);
        }
        return _OnDebug(s, request.vecPayload, vecReply);
    });
    sim.SetCommandHandler(s_nMsgPeta, [this](CQsSimSensor&, const SQsSimRequest& request, std::vector<unsigned char>&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keeps the whole payload, whatever its size, in place of the last one.
        m_vecPeta = request.vecPayload;
        return 0;
    });
    sim.SetCommandHandler(s_nMsgPetaActive, [this](CQsSimSensor&, const SQsSimRequest& request,
                                                   std::vector<unsigned char>&) {
        if (request.vecPayload.size() != 4) return CQsSimSensor::s_nErrBadRequest;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nPetaActive = request.Word(0);
        return 0;
    });
    sim.SetCommandHandler(s_nMsgCustomTrans, [this](CQsSimSensor&, const SQsSimRequest& request,
                                                    std::vector<unsigned char>&) {
        return _OnCustomTrans(request.vecPayload);
    });
}

void CQsSimMaintenance::_DefineRegisters(CQsSimSensor& sim)
{
    CQsSimRegisterMap& regs = sim.Registers();
    // Defines a register only where there is none yet, so one set up earlier keeps its width and
    // value.
    const auto fnDefine = [&regs](uint32_t nAddress, uint32_t nWidth, const void* pInitial) {
        if (!regs.Has(nAddress)) regs.Define(nAddress, nWidth, pInitial);
    };
    const uint32_t arrInterrupts[3] = {3, 5, 7};
    fnDefine(0x50002C, 12, arrInterrupts);
    fnDefine(0x500040, 4, nullptr);
    fnDefine(0x700048, 4, nullptr);
    const uint32_t nRTC = 1;
    fnDefine(0x700068, 4, &nRTC);
    fnDefine(0x720000, 4, nullptr);
    const uint32_t nFSBL = FSBLVersion();
    fnDefine(0x700020, 4, &nFSBL);
    fnDefine(0x100040, 16, nullptr);
    // The width equals the number of characters, so the text is stored without a closing zero; the
    // 8-byte text at 0x700080 works the same way.
    fnDefine(0x70006C, 6, "QSL-10");
    const uint32_t nEMMCSerial = 0x12345678;
    fnDefine(0x700070, 4, &nEMMCSerial);
    const uint32_t nFSBLCap = 1;
    fnDefine(0x700074, 4, &nFSBLCap);
    fnDefine(0x700080, 8, "QSPI0001");
    const uint32_t arrLeft[4] = {1, 2, 3, 4};
    const uint32_t arrRight[4] = {5, 6, 7, 8};
    fnDefine(0x210000, 16, arrLeft);
    fnDefine(0x210010, 16, arrRight);
    fnDefine(0x220050, 4, nullptr);
    fnDefine(0x400148, 4, nullptr);
    fnDefine(0x40014C, 4, nullptr);
    fnDefine(0x400150, 32, nullptr);
    fnDefine(0x400154, 8, nullptr);
    fnDefine(0x400200, 4, nullptr);
    fnDefine(0x400204, 0, nullptr);
    fnDefine(0x400208, 4, nullptr);
    // Clearing the interrupt counters: a write without data.
    sim.SetRegisterHook(0x500030, [](CQsSimSensor& s, uint32_t, bool bWrite, const unsigned char*, uint32_t nLength,
                                     std::vector<unsigned char>&) {
        // Only an empty write clears. The counters live in register 0x50002C, which is overwritten
        // with three zero words.
        if (!bWrite || nLength != 0) return CQsSimSensor::s_nErrBadLength;
        const uint32_t arrZero[3] = {0, 0, 0};
        s.Registers().Write(0x50002C, reinterpret_cast<const unsigned char*>(arrZero), sizeof(arrZero));
        return 0;
    });
    // Swing log line j: read with the index after the address.
    sim.SetRegisterHook(0x50003C, [this](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char* pData,
                                         uint32_t nLength, std::vector<unsigned char>& vecValue) {
        // This read carries data: its 4 bytes are the line's index, which must be below the count
        // that debug sub-command 34 reports.
        if (bWrite || pData == nullptr || nLength != 4) return CQsSimSensor::s_nErrBadRequest;
        uint32_t nIndex = 0;
        std::memcpy(&nIndex, pData, 4);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (nIndex >= m_vecSwingLog.size()) return CQsSimSensor::s_nErrBadRequest;
        const std::string& strLine = m_vecSwingLog[nIndex];
        vecValue.assign(strLine.begin(), strLine.end());
        // The answer includes the closing zero, so an empty line is one byte long.
        vecValue.push_back(0);
        return 0;
    });
    // Makes one hook for each of the two lists. bDelta is captured by value because the hook
    // outlives this call.
    const auto fnPhaseBlock = [this](bool bDelta) {
        return [this, bDelta](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char*, uint32_t,
                              std::vector<unsigned char>& vecValue) {
            if (bWrite) return CQsSimSensor::s_nErrBadRequest;
            std::lock_guard<std::mutex> lock(m_mutex);
            const std::vector<int32_t>& vec = bDelta ? m_vecPhaseDelta : m_vecPhaseError;
            vecValue.resize(vec.size() * 4);
            // An empty list gives an empty answer; its data pointer may be null, so the copy is
            // skipped.
            if (!vec.empty()) std::memcpy(vecValue.data(), vec.data(), vecValue.size());
            return 0;
        };
    };
    sim.SetRegisterHook(0x40020C, fnPhaseBlock(true));
    sim.SetRegisterHook(0x400210, fnPhaseBlock(false));
}

int CQsSimMaintenance::_OnProgram(const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply)
{
    if (vecPayload.size() < 4) return CQsSimSensor::s_nErrBadRequest;
    const uint32_t nSub = WordAt(vecPayload, 0);
    // Held until the return, also through _OnUploadEnd, which must not lock again because
    // std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (nSub) {
    case 8: // package key
        // Sub-command word, scramble flag and 8 key bytes. The key must arrive before the begin
        // message, which takes it over.
        if (vecPayload.size() != 16) return CQsSimSensor::s_nErrBadRequest;
        m_bKeyScrambled = WordAt(vecPayload, 4) != 0;
        m_vecKey.assign(vecPayload.begin() + 8, vecPayload.end());
        return 0;
    case 3: // begin
        if (vecPayload.size() != 8) return CQsSimSensor::s_nErrBadRequest;
        // A begin is accepted at any time and drops whatever the previous upload had gathered.
        m_upload = SQsSimUpload();
        m_upload.bBegun = true;
        m_upload.nUpdateType = WordAt(vecPayload, 4);
        m_upload.bScrambled = m_bKeyScrambled;
        m_upload.vecKey = m_vecKey;
        // The key belongs to this upload only.
        m_bKeyScrambled = false;
        m_vecKey.assign(8, 0);
        return 0;
    case 0: { // header
        // Three words (sub-command, length, package type) and two 32-byte names make 76 bytes.
        if (vecPayload.size() != 76) return CQsSimSensor::s_nErrBadRequest;
        // One header per upload; a second one needs a new begin.
        if (!m_upload.bBegun || m_upload.bHeader) return CQsSimSensor::s_nErrBadPhase;
        std::string strProject;
        std::string strVersion;
        if (!NameField(vecPayload.data() + 12, 32, strProject) || !NameField(vecPayload.data() + 44, 32, strVersion)) {
            return CQsSimSensor::s_nErrBadRequest;
        }
        const uint32_t nLength = WordAt(vecPayload, 4);
        if (nLength > s_nMaxUpload) return CQsSimSensor::s_nErrBadRequest;
        // Set only after all checks have passed, so a refused header can be sent again without a
        // new begin.
        m_upload.bHeader = true;
        m_upload.nLength = nLength;
        m_upload.nPackageType = WordAt(vecPayload, 8);
        m_upload.strProject = strProject;
        m_upload.strVersion = strVersion;
        return 0;
    }
    case 1: { // data
        if (vecPayload.size() < 12) return CQsSimSensor::s_nErrBadRequest;
        if (!m_upload.bHeader || m_upload.bComplete) return CQsSimSensor::s_nErrBadPhase;
        const uint32_t nOffset = WordAt(vecPayload, 4);
        const uint32_t nLength = WordAt(vecPayload, 8);
        // The chunk limit depends on the update type given at the begin: 512 bytes for type 1,
        // 32768 for the others.
        const uint32_t nMaxChunk = m_upload.nUpdateType == 1 ? 512u : 32768u;
        // The 64-bit 12ull keeps the sum from wrapping when a huge length is sent.
        if (vecPayload.size() != 12ull + nLength || nLength == 0 || nLength > nMaxChunk) {
            return CQsSimSensor::s_nErrBadRequest;
        }
        // Chunks must follow each other without gap or overlap: with 1024 bytes held only offset
        // 1024 is taken, so repeating a chunk is an error. The total may not pass the length from
        // the header.
        if (nOffset != m_upload.vecData.size() || static_cast<uint64_t>(nOffset) + nLength > m_upload.nLength) {
            return CQsSimSensor::s_nErrBadPhase;
        }
        m_upload.vecData.insert(m_upload.vecData.end(), vecPayload.begin() + 12, vecPayload.end());
        // Kept so that LastUpload shows how the sender cut the data, not just the joined bytes.
        m_upload.vecChunkLengths.push_back(nLength);
        return 0;
    }
    case 2: // end
        return _OnUploadEnd(vecPayload);
    case 4:
        if (vecPayload.size() != 8) return CQsSimSensor::s_nErrBadRequest;
        m_nNewFlag = WordAt(vecPayload, 4);
        return 0;
    case 5: {
        if (vecPayload.size() != 8) return CQsSimSensor::s_nErrBadRequest;
        // Read as signed, so 0xFFFFFFFF is -1 and is refused along with indexes past the list's
        // end.
        const int32_t nProgram = static_cast<int32_t>(WordAt(vecPayload, 4));
        if (nProgram < 0 || nProgram >= static_cast<int32_t>(m_vecPrograms.size())) return s_nErrNoProgram;
        m_nCurrent = nProgram;
        return 0;
    }
    case 6:
        PutWord(vecReply, static_cast<uint32_t>(m_nCurrent));
        return 0;
    case 7:
        // The count comes first, then one 64-byte record per program. Each name is cut to 31
        // characters, so at least one zero follows it in its 32-byte half.
        PutWord(vecReply, static_cast<uint32_t>(m_vecPrograms.size()));
        for (const SQsSimProgram& program : m_vecPrograms) {
            unsigned char byRecord[64] = {};
            std::memcpy(byRecord, program.strProject.c_str(), std::min<size_t>(program.strProject.size(), 31));
            std::memcpy(byRecord + 32, program.strVersion.c_str(), std::min<size_t>(program.strVersion.size(), 31));
            vecReply.insert(vecReply.end(), byRecord, byRecord + sizeof(byRecord));
        }
        return 0;
    case 9: {
        if (vecPayload.size() != 8) return CQsSimSensor::s_nErrBadRequest;
        const int32_t nProgram = static_cast<int32_t>(WordAt(vecPayload, 4));
        if (nProgram < 0 || nProgram >= static_cast<int32_t>(m_vecPrograms.size())) return s_nErrNoProgram;
        // The current program cannot be deleted.
        if (nProgram == m_nCurrent) return s_nErrRunning;
        m_vecPrograms.erase(m_vecPrograms.begin() + nProgram);
        // Removing an entry moves the later ones down: with program 2 current, deleting 0 makes it
        // number 1.
        if (nProgram < m_nCurrent) --m_nCurrent;
        return 0;
    }
    case 10:
        if (vecPayload.size() != 12) return CQsSimSensor::s_nErrBadRequest;
        // Only notes the two words for EraseRequests; no stored program or file changes.
        m_vecErase.emplace_back(WordAt(vecPayload, 4), WordAt(vecPayload, 8));
        return 0;
    default:
        return CQsSimSensor::s_nErrUnknownCommand;
    }
}

// Checks the finished upload and adds it to the program list. Runs under the caller's lock. A
// failed check leaves bComplete false and the data in place, so the end message may be sent again.
int CQsSimMaintenance::_OnUploadEnd(const std::vector<unsigned char>& vecPayload)
{
    // The sub-command word and 32 characters of MD5 in hex.
    if (vecPayload.size() != 36) return CQsSimSensor::s_nErrBadRequest;
    if (!m_upload.bHeader || m_upload.bComplete || m_upload.vecData.size() != m_upload.nLength) {
        return CQsSimSensor::s_nErrBadPhase;
    }
    m_upload.strMD5.assign(reinterpret_cast<const char*>(vecPayload.data() + 4), 32);
    // The digest covers the unscrambled data, so the key is undone on a copy. The bytes in
    // m_upload stay as they were received.
    std::vector<unsigned char> vecClear = m_upload.vecData;
    if (m_upload.bScrambled && m_upload.vecKey.size() == 8) {
        for (size_t i = 0; i < vecClear.size(); ++i) vecClear[i] ^= m_upload.vecKey[i % 8];
    }
    // Compared as text, so the sender's hex letters must have the same case as those from MD5Hex.
    if (QsVerifyUtils::MD5Hex(vecClear.data(), vecClear.size()) != m_upload.strMD5) return s_nErrDigest;
    // Only an unscrambled package of type 1 is checked for the signs.
    if (m_upload.nPackageType == 1 && !m_upload.bScrambled) {
        // An image package must hold both signs where its length field puts them.
        const std::vector<unsigned char>& vec = m_upload.vecData;
        int32_t nLength = -1;
        // Too short a package leaves the length at -1, which the check below refuses.
        if (vec.size() >= 42) std::memcpy(&nLength, vec.data() + 38, 4);
        // Layout: sign (38), body length (4), body, sign (38); a body of 100 bytes makes 180. The
        // size tests stand before the compares that rely on them, so neither memcmp reads past the
        // data.
        if (vec.size() < 2 * s_nSignSize + 4 || std::memcmp(vec.data(), s_szImageSign, s_nSignSize) != 0 ||
            nLength < 0 || 42ull + static_cast<uint32_t>(nLength) + s_nSignSize != vec.size() ||
            std::memcmp(vec.data() + 42 + nLength, s_szImageSign, s_nSignSize) != 0) {
            return s_nErrPackage;
        }
    }
    m_upload.bComplete = true;
    // The new program goes to the end of the list; the current one stays selected until
    // sub-command 5 changes it.
    m_vecPrograms.push_back(SQsSimProgram{m_upload.strProject, m_upload.strVersion});
    return 0;
}

// Name in bytes 0 to 255, type at 256 (1 file, 2 directory), size at 260. At most 255 characters
// are copied, so a zero always ends the name.
std::vector<unsigned char> CQsSimMaintenance::_Entry(const std::string& strName, uint32_t nType, uint32_t nSize) const
{
    std::vector<unsigned char> vecEntry(s_nEntrySize, 0);
    std::memcpy(vecEntry.data(), strName.c_str(), std::min<size_t>(strName.size(), 255));
    std::memcpy(vecEntry.data() + 256, &nType, 4);
    std::memcpy(vecEntry.data() + 260, &nSize, 4);
    return vecEntry;
}

int CQsSimMaintenance::_OnFileSystem(const std::vector<unsigned char>& vecPayload,
                                     std::vector<unsigned char>& vecReply)
{
    if (vecPayload.size() < 4) return CQsSimSensor::s_nErrBadRequest;
    const uint32_t nCode = WordAt(vecPayload, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Transfers branch off before the fixed-size check because their messages vary in length.
    // _OnTransfer relies on the lock taken here.
    if (nCode == 3) return _OnTransfer(vecPayload);
    if (nCode == 8 || nCode == 11) {
        if (vecPayload.size() != 4) return CQsSimSensor::s_nErrBadRequest;
        if (nCode == 11) {
            // A reply set through SetAutoRunReply goes out as it is, without a zero added.
            // Otherwise the path and its zero are sent, or nothing when no file is chosen.
            if (m_bAutoRunOverride) {
                vecReply = m_vecAutoRunReply;
            } else if (!m_strAutoRun.empty()) {
                vecReply.assign(m_strAutoRun.begin(), m_strAutoRun.end());
                vecReply.push_back(0);
            }
            return 0;
        }
        if (!m_bListing) return CQsSimSensor::s_nErrBadPhase;
        // One entry per request. Past the end each further request gets a blank entry, its empty
        // name marking the end, until code 9 closes the listing.
        vecReply = m_nListingPos < m_vecListing.size() ? m_vecListing[m_nListingPos++] : _Entry("", 0, 0);
        return 0;
    }
    if (vecPayload.size() != s_nFsRequestSize) return CQsSimSensor::s_nErrBadRequest;
    if (nCode == 9) {
        m_bListing = false;
        return 0;
    }
    size_t nPos = 4;
    std::string strRaw;
    std::string strPath;
    if (!TextAt(vecPayload, nPos, strRaw)) return CQsSimSensor::s_nErrBadRequest;
    if (!NormalisePath(strRaw, strPath)) return s_nErrBadPath;
    // Looked up once for all the codes below; each of them tests these before it changes anything.
    const bool bIsDir = m_setDirs.count(strPath) != 0;
    const bool bIsFile = m_mapFiles.count(strPath) != 0;
    const bool bParent = m_setDirs.count(ParentOf(strPath)) != 0;
    switch (nCode) {
    case 1: {
        std::string strRawNew;
        // The word after the first path is the second path's length. Zero, or no room for one,
        // means the request creates a directory.
        if (WordAt(vecPayload, nPos) != 0) {
            // Code 1 with a second path is a rename.
            std::string strNew;
            if (!TextAt(vecPayload, nPos, strRawNew)) return CQsSimSensor::s_nErrBadRequest;
            if (!NormalisePath(strRawNew, strNew)) return s_nErrBadPath;
            // Only files can be renamed. The new name must be free, so renaming a file to itself
            // is refused, and its directory must already exist.
            if (!bIsFile) return s_nErrMissing;
            if (m_mapFiles.count(strNew) != 0 || m_setDirs.count(strNew) != 0) return s_nErrExists;
            if (m_setDirs.count(ParentOf(strNew)) == 0) return s_nErrMissing;
            m_mapFiles[strNew] = m_mapFiles[strPath];
            m_mapFiles.erase(strPath);
            return 0;
        }
        if (bIsDir || bIsFile) return s_nErrExists;
        if (!bParent) return s_nErrMissing;
        m_setDirs.insert(strPath);
        return 0;
    }
    case 2: {
        if (!bIsDir || strPath == "/") return s_nErrMissing;
        // The slash at the end matters: without it "/ab" would count as lying inside "/a".
        const std::string strPrefix = strPath + "/";
        for (const auto& file : m_mapFiles) {
            if (file.first.compare(0, strPrefix.size(), strPrefix) == 0) return s_nErrNotEmpty;
        }
        for (const std::string& strDir : m_setDirs) {
            if (strDir.compare(0, strPrefix.size(), strPrefix) == 0) return s_nErrNotEmpty;
        }
        m_setDirs.erase(strPath);
        return 0;
    }
    case 4:
        if (!bIsFile) return s_nErrMissing;
        m_mapFiles.erase(strPath);
        // A deleted file must not stay the auto-run choice, or code 11 would go on naming it.
        if (m_strAutoRun == strPath) m_strAutoRun.clear();
        return 0;
    case 7: {
        if (!bIsDir) return s_nErrMissing;
        // The entries are gathered now and handed out by code 8, so later changes do not show in
        // an open listing. A new code 7 starts over from the first entry.
        m_vecListing.clear();
        m_nListingPos = 0;
        m_bListing = true;
        if (m_bListingOverride) {
            m_vecListing = m_vecListingOverride;
            return 0;
        }
        for (const std::string& strDir : m_setDirs) {
            // Direct children only. The first test keeps the root out of its own listing, since
            // its parent is itself. Directories come before files, each group sorted by path.
            if (strDir != strPath && ParentOf(strDir) == strPath) m_vecListing.push_back(_Entry(NameOf(strDir), 2, 0));
        }
        for (const auto& file : m_mapFiles) {
            if (ParentOf(file.first) == strPath) {
                m_vecListing.push_back(_Entry(NameOf(file.first), 1, static_cast<uint32_t>(file.second.size())));
            }
        }
        return 0;
    }
    case 10:
        if (!bIsFile) return s_nErrMissing;
        m_strAutoRun = strPath;
        return 0;
    default:
        return CQsSimSensor::s_nErrUnknownCommand;
    }
}

// Receives one file in three phases: 1 names the path and size, 2 adds bytes, 3 stores the file.
// The file map is untouched until phase 3, so an unfinished transfer leaves an existing file as it
// was.
int CQsSimMaintenance::_OnTransfer(const std::vector<unsigned char>& vecPayload)
{
    const uint32_t nPhase = WordAt(vecPayload, 4);
    if (nPhase == 1) {
        size_t nPos = 12;
        std::string strRaw;
        std::string strPath;
        // The path starts after three words (code, phase, size) and must end exactly where the
        // payload does.
        if (vecPayload.size() < 16 || !TextAt(vecPayload, nPos, strRaw) || nPos != vecPayload.size()) {
            return CQsSimSensor::s_nErrBadRequest;
        }
        if (!NormalisePath(strRaw, strPath)) return s_nErrBadPath;
        if (m_setDirs.count(ParentOf(strPath)) == 0) return s_nErrMissing;
        // An existing file may be replaced, a directory may not.
        if (m_setDirs.count(strPath) != 0) return s_nErrExists;
        m_bTransfer = true;
        m_strTransferPath = strPath;
        m_nTransferSize = WordAt(vecPayload, 8);
        m_vecTransfer.clear();
        return 0;
    }
    if (!m_bTransfer) return CQsSimSensor::s_nErrBadPhase;
    if (nPhase == 2) {
        const uint32_t nLength = WordAt(vecPayload, 8);
        // Chunks hold 1 to 4096 bytes and carry no offset, so they are joined in the order they
        // arrive.
        if (vecPayload.size() != 12ull + nLength || nLength == 0 || nLength > 4096) return CQsSimSensor::s_nErrBadRequest;
        if (m_vecTransfer.size() + nLength > m_nTransferSize) return CQsSimSensor::s_nErrBadPhase;
        m_vecTransfer.insert(m_vecTransfer.end(), vecPayload.begin() + 12, vecPayload.end());
        return 0;
    }
    if (nPhase == 3) {
        if (vecPayload.size() != 8) return CQsSimSensor::s_nErrBadRequest;
        // Closed before the size is compared, so a transfer that came up short has to begin again
        // with phase 1.
        m_bTransfer = false;
        if (m_vecTransfer.size() != m_nTransferSize) return CQsSimSensor::s_nErrBadPhase;
        m_mapFiles[m_strTransferPath] = m_vecTransfer;
        return 0;
    }
    return CQsSimSensor::s_nErrBadRequest;
}

int CQsSimMaintenance::_OnDebug(CQsSimSensor& sim, const std::vector<unsigned char>& vecPayload,
                                std::vector<unsigned char>& vecReply)
{
    (void)sim; // the debug answers come from the maintenance state only
    if (vecPayload.size() < 4) return CQsSimSensor::s_nErrBadRequest;
    const uint32_t nSub = WordAt(vecPayload, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint32_t> vecWords;
    // Logs at most the first eight whole words; a tail of less than 4 bytes is left out.
    for (size_t nPos = 0; nPos + 4 <= vecPayload.size() && vecWords.size() < 8; nPos += 4) {
        vecWords.push_back(WordAt(vecPayload, nPos));
    }
    const bool bChunked = (nSub >= 1 && nSub <= 4) || nSub == 12 || nSub == 13;
    if (bChunked) {
        // Creates an empty block for a kind not used before, so a read of it fails on its bounds
        // rather than on a missing entry.
        std::vector<unsigned char>& vecData = m_mapDebugData[nSub];
        // Logged before the checks, so DebugRequests also shows chunked requests that are then
        // refused.
        m_vecDebugRequests.push_back(vecWords);
        // Writes: {kind, phase, ...} with phase 1 to 3; reads: {kind, 0x83000000, 1, total} to begin, then
        // {kind, parameter, 2, offset, length} and {kind, parameter, 3} (parameters of 1 to 3 read as writes).
        const uint32_t nWord1 = WordAt(vecPayload, 4);
        // Size and word 1 together tell writes from reads. A data write with 100 bytes is 116
        // bytes long, 100 standing in the word at byte 12.
        const bool bWrite = nWord1 >= 1 && nWord1 <= 3 &&
                            ((nWord1 == 1 && vecPayload.size() == 12) || (nWord1 == 3 && vecPayload.size() == 8) ||
                             (nWord1 == 2 && vecPayload.size() >= 16 && vecPayload.size() == 16ull + WordAt(vecPayload, 12)));
        if (!bWrite) {
            // The begin of a read is only acknowledged; its total is not compared with the data
            // held.
            if (nWord1 == 0x83000000u) return vecPayload.size() == 16 ? 0 : CQsSimSensor::s_nErrBadRequest;
            const uint32_t nPhase = WordAt(vecPayload, 8);
            if (nPhase == 3) return vecPayload.size() == 12 ? 0 : CQsSimSensor::s_nErrBadRequest;
            if (nPhase != 2 || vecPayload.size() != 20) return CQsSimSensor::s_nErrBadRequest;
            const uint32_t nOffset = WordAt(vecPayload, 12);
            const uint32_t nLength = WordAt(vecPayload, 16);
            if (nLength > 1024 || static_cast<uint64_t>(nOffset) + nLength > vecData.size()) {
                return CQsSimSensor::s_nErrBadRequest;
            }
            vecReply.assign(vecData.begin() + nOffset, vecData.begin() + nOffset + nLength);
            return 0;
        }
        if (nWord1 == 1) {
            // Sets the block to its full size in zeros and drops the old content; the data phase
            // fills it but cannot make it grow.
            vecData.assign(WordAt(vecPayload, 8), 0);
            return 0;
        }
        if (nWord1 == 2) {
            const uint32_t nOffset = WordAt(vecPayload, 8);
            const uint32_t nLength = WordAt(vecPayload, 12);
            // Unlike program data, chunks may come in any order and may overlap, as long as they
            // stay inside the block.
            if (nLength > 32768 || static_cast<uint64_t>(nOffset) + nLength > vecData.size()) {
                return CQsSimSensor::s_nErrBadRequest;
            }
            std::memcpy(vecData.data() + nOffset, vecPayload.data() + 16, nLength);
        }
        return 0;
    }
    switch (nSub) {
    // These requests have no effect beyond the log. Of the sub-commands in this switch only they
    // are logged.
    case 7: case 8: case 9: case 10: case 14: case 18: case 19: case 22: case 25: case 26: case 29:
        m_vecDebugRequests.push_back(vecWords);
        return 0;
    case 27: {
        // The motor board's registers from the first argument on, as many 32-bit values as the second asks.
        if (vecPayload.size() != 12 || WordAt(vecPayload, 8) > 256) return CQsSimSensor::s_nErrBadRequest;
        // Each register answers with its own number: three from 100 on give 100, 101, 102.
        for (uint32_t i = 0; i < WordAt(vecPayload, 8); ++i) PutWord(vecReply, WordAt(vecPayload, 4) + i);
        return 0;
    }
    case 30: {
        const int32_t arrROI[8] = {10, 200, 20, 300, 12, 202, 22, 302};
        // Fixed values as raw 32-bit integers, 32 bytes here and 12 for sub-command 31.
        vecReply.assign(reinterpret_cast<const unsigned char*>(arrROI),
                        reinterpret_cast<const unsigned char*>(arrROI) + sizeof(arrROI));
        return 0;
    }
    case 31: {
        const int32_t arrXYZ[3] = {1024, 2048, -512};
        vecReply.assign(reinterpret_cast<const unsigned char*>(arrXYZ),
                        reinterpret_cast<const unsigned char*>(arrXYZ) + sizeof(arrXYZ));
        return 0;
    }
    case 32:
        // The answer depends on the argument, 4 per step: 3 gives 0x1000000C.
        PutWord(vecReply, 0x10000000u + WordAt(vecPayload, 4) * 4u);
        return 0;
    case 34:
        // The number of lines that can be read one by one through register 0x50003C.
        PutWord(vecReply, static_cast<uint32_t>(m_vecSwingLog.size()));
        return 0;
    case 35:
        for (uint32_t i = 0; i < 64; ++i) vecReply.push_back(static_cast<unsigned char>(i));
        return 0;
    case 36:
        // A selector without a log gets an empty one here, so its length is 0.
        PutWord(vecReply, static_cast<uint32_t>(m_mapEMMCLog[WordAt(vecPayload, 4)].size()));
        return 0;
    case 37: {
        const std::vector<unsigned char>& vecLog = m_mapEMMCLog[WordAt(vecPayload, 4)];
        const uint32_t nOffset = WordAt(vecPayload, 8);
        const uint32_t nLength = WordAt(vecPayload, 12);
        // At most 1024 bytes per request, and the range must lie inside the log; the 64-bit sum
        // keeps offset plus length from wrapping.
        if (vecPayload.size() != 16 || nLength > 1024 || static_cast<uint64_t>(nOffset) + nLength > vecLog.size()) {
            return CQsSimSensor::s_nErrBadRequest;
        }
        vecReply.assign(vecLog.begin() + nOffset, vecLog.begin() + nOffset + nLength);
        return 0;
    }
    case 38:
        PutWord(vecReply, 42);
        return 0;
    case 39:
        // Ten doubles from 0.0 to 4.5, 80 bytes in all.
        for (int i = 0; i < 10; ++i) {
            const double d = 0.5 * i;
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&d);
            vecReply.insert(vecReply.end(), p, p + sizeof(d));
        }
        return 0;
    default:
        return CQsSimSensor::s_nErrUnknownCommand;
    }
}

// Word 0 picks the use: 2 sets the channel, 1 carries a transfer whose phase is in word 1. An
// empty payload reads as use 0 and is refused.
int CQsSimMaintenance::_OnCustomTrans(const std::vector<unsigned char>& vecPayload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint32_t nUse = WordAt(vecPayload, 0);
    if (nUse == 2) {
        if (vecPayload.size() != 8) return CQsSimSensor::s_nErrBadRequest;
        m_nPSChannel = WordAt(vecPayload, 4);
        return 0;
    }
    if (nUse != 1 || vecPayload.size() < 8) return CQsSimSensor::s_nErrBadRequest;
    switch (WordAt(vecPayload, 4)) {
    case 1:
        if (vecPayload.size() != 12) return CQsSimSensor::s_nErrBadRequest;
        // A new begin drops the bytes of the last transfer and its complete mark.
        m_vecCustomTrans.clear();
        m_nCustomTransTotal = WordAt(vecPayload, 8);
        m_bCustomTransOpen = true;
        m_bCustomTransComplete = false;
        return 0;
    case 2: {
        const uint32_t nOffset = WordAt(vecPayload, 8);
        const uint32_t nLength = WordAt(vecPayload, 12);
        // Data must continue exactly where the held bytes end and stay within the announced total.
        if (!m_bCustomTransOpen || vecPayload.size() != 16ull + nLength || nOffset != m_vecCustomTrans.size() ||
            static_cast<uint64_t>(nOffset) + nLength > m_nCustomTransTotal) {
            return CQsSimSensor::s_nErrBadPhase;
        }
        m_vecCustomTrans.insert(m_vecCustomTrans.end(), vecPayload.begin() + 16, vecPayload.end());
        return 0;
    }
    case 3:
        if (!m_bCustomTransOpen) return CQsSimSensor::s_nErrBadPhase;
        // The end closes the transfer whether or not it is complete. The bytes received so far
        // stay readable through CustomTransData.
        m_bCustomTransOpen = false;
        m_bCustomTransComplete = m_vecCustomTrans.size() == m_nCustomTransTotal;
        return m_bCustomTransComplete ? 0 : CQsSimSensor::s_nErrBadPhase;
    default:
        return CQsSimSensor::s_nErrBadRequest;
    }
}

// Defines a getter that copies one member under the lock. The return value is built before the
// guard lets go, so the caller gets a consistent snapshot.
#define QS_SIM_LOCKED_GET(Type, Name, Member)                                                                          \
    Type CQsSimMaintenance::Name() const                                                                               \
    {                                                                                                                  \
        std::lock_guard<std::mutex> lock(m_mutex);                                                                     \
        return Member;                                                                                                 \
    }

QS_SIM_LOCKED_GET(std::vector<SQsSimProgram>, Programs, m_vecPrograms)
QS_SIM_LOCKED_GET(int, CurrentProgram, m_nCurrent)
QS_SIM_LOCKED_GET(uint32_t, NewProgramFlag, m_nNewFlag)
QS_SIM_LOCKED_GET(SQsSimUpload, LastUpload, m_upload)
QS_SIM_LOCKED_GET(std::set<std::string>, Dirs, m_setDirs)
QS_SIM_LOCKED_GET(std::string, AutoRunFile, m_strAutoRun)
QS_SIM_LOCKED_GET(std::vector<std::vector<uint32_t>>, DebugRequests, m_vecDebugRequests)
QS_SIM_LOCKED_GET(std::vector<unsigned char>, PetaData, m_vecPeta)
QS_SIM_LOCKED_GET(uint32_t, PetaActive, m_nPetaActive)
QS_SIM_LOCKED_GET(std::vector<unsigned char>, CustomTransData, m_vecCustomTrans)
QS_SIM_LOCKED_GET(bool, CustomTransComplete, m_bCustomTransComplete)
QS_SIM_LOCKED_GET(uint32_t, PSChannel, m_nPSChannel)

#undef QS_SIM_LOCKED_GET

std::vector<std::pair<uint32_t, uint32_t>> CQsSimMaintenance::EraseRequests() const
{
    // Written out because its type holds a comma, which would split the macro's arguments; the
    // same goes for Files.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecErase;
}

std::map<std::string, std::vector<unsigned char>> CQsSimMaintenance::Files() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapFiles;
}

void CQsSimMaintenance::SetPrograms(const std::vector<SQsSimProgram>& vecPrograms, int nCurrent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecPrograms = vecPrograms;
    // The index is taken unchecked, so the caller must keep it in step with the list it passes.
    m_nCurrent = nCurrent;
}

void CQsSimMaintenance::AddFile(const std::string& strPath, const std::vector<unsigned char>& vecData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored under the path as given, so it must already be in normalised form to be found by
    // requests. No parent directory is created.
    m_mapFiles[strPath] = vecData;
}

void CQsSimMaintenance::SetAutoRunReply(const std::vector<unsigned char>& vecReply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stays in force from here on, even with an empty reply, and hides the file chosen by code 10.
    m_bAutoRunOverride = true;
    m_vecAutoRunReply = vecReply;
}

void CQsSimMaintenance::SetListingOverride(const std::vector<std::vector<unsigned char>>& vecEntries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Listings return these entries for whichever existing directory is asked, at whatever length
    // each one has.
    m_bListingOverride = true;
    m_vecListingOverride = vecEntries;
}

void CQsSimMaintenance::SetEMMCLog(uint32_t nSelector, const std::vector<unsigned char>& vecLog)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapEMMCLog[nSelector] = vecLog;
}

void CQsSimMaintenance::SetSwingLog(const std::vector<std::string>& vecLines)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lines are given without a closing zero, as the register hook adds it.
    m_vecSwingLog = vecLines;
}

void CQsSimMaintenance::SetDebugData(uint32_t nKind, const std::vector<unsigned char>& vecData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Puts a block in place for reads of this kind, which then need no write before them.
    m_mapDebugData[nKind] = vecData;
}

std::vector<unsigned char> CQsSimMaintenance::DebugData(uint32_t nKind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Uses find because operator[] would add an entry, which a const method cannot do. An unknown
    // kind gives an empty vector.
    const auto it = m_mapDebugData.find(nKind);
    return it != m_mapDebugData.end() ? it->second : std::vector<unsigned char>();
}

void CQsSimMaintenance::SetPhaseValues(const std::vector<int32_t>& vecDelta, const std::vector<int32_t>& vecError)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both lists change under one lock, but they are read through two registers and may differ in
    // length.
    m_vecPhaseDelta = vecDelta;
    m_vecPhaseError = vecError;
}
