// The simulated sensor's maintenance side: program slots and firmware upload
// (message 202), the file system (message 19), the debug requests (message
// 200), the eMMC logs, the bulk channels (messages 20, 21, 22) and the
// maintenance, product and image-sensor registers.
//
// Install(sim) after the device profile: it takes over message 200 (sub-command
// 7 is still taken as the profile took it) and defines the registers the
// profile lacks.
//
// What the sensor checks, as a real one would:
//   - upload: begin, then a header whose names are terminated within their
//     32 bytes, then chunks in order (offset = bytes so far, at most 512 bytes
//     for type 1 and 32768 otherwise, never past the announced length), then
//     an end whose MD5 text matches the received data (unscrambled with the
//     package key when the key says so). An image package (package type 1)
//     must carry its two signs where its length field puts them. Only a
//     complete upload installs a program; the running program changes only
//     through select. An interrupted upload leaves everything as it was.
//   - file system: requests of their exact sizes, texts whose length words fit
//     and end in their zero, absolute paths without "..", existing parents,
//     empty directories to remove, transfers that deliver exactly their size.
//   - eMMC log pieces of at most 1024 bytes within the log.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CQsSimSensor;

/** One installed program as the sensor lists it (64 bytes: project and version texts). */
struct SQsSimProgram
{
    std::string strProject;
    std::string strVersion;
};

/** What the last upload delivered (complete or not). */
struct SQsSimUpload
{
    bool bBegun = false;
    bool bHeader = false;
    bool bComplete = false;
    uint32_t nUpdateType = 0;
    uint32_t nPackageType = 0;
    uint32_t nLength = 0;
    bool bScrambled = false;
    std::vector<unsigned char> vecKey;
    std::string strProject;
    std::string strVersion;
    std::vector<unsigned char> vecData; ///< as received (still scrambled for an update package)
    std::vector<uint32_t> vecChunkLengths;
    std::string strMD5;
};

class CQsSimMaintenance
{
public:
    static constexpr int s_nErrDigest = 0x201;     ///< the end's MD5 differs from the data
    static constexpr int s_nErrNoProgram = 0x202;  ///< no program of that number
    static constexpr int s_nErrPackage = 0x203;    ///< an image package that does not fit its data
    static constexpr int s_nErrRunning = 0x204;    ///< the running program cannot be deleted
    static constexpr int s_nErrExists = 0x210;     ///< file or directory exists
    static constexpr int s_nErrMissing = 0x211;    ///< file, directory or parent missing
    static constexpr int s_nErrNotEmpty = 0x212;   ///< directory not empty
    static constexpr int s_nErrBadPath = 0x213;    ///< path not absolute, with "..", or too long
    static constexpr uint32_t s_nEntrySize = 288;

    void Install(CQsSimSensor& sim);

    // ---- programs ----
    std::vector<SQsSimProgram> Programs() const;
    void SetPrograms(const std::vector<SQsSimProgram>& vecPrograms, int nCurrent);
    int CurrentProgram() const;
    uint32_t NewProgramFlag() const;
    SQsSimUpload LastUpload() const;
    std::vector<std::pair<uint32_t, uint32_t>> EraseRequests() const;
    uint32_t FSBLVersion() const { return 0x00010203; }

    // ---- file system ----
    std::map<std::string, std::vector<unsigned char>> Files() const;
    std::set<std::string> Dirs() const;
    void AddFile(const std::string& strPath, const std::vector<unsigned char>& vecData);
    std::string AutoRunFile() const;
    /** Replies to "get start-up file" with these bytes instead (a sensor that overruns). */
    void SetAutoRunReply(const std::vector<unsigned char>& vecReply);
    /** Entries listed with these raw 288-byte records instead of the directory's (for long names). */
    void SetListingOverride(const std::vector<std::vector<unsigned char>>& vecEntries);

    // ---- debug ----
    void SetEMMCLog(uint32_t nSelector, const std::vector<unsigned char>& vecLog);
    void SetSwingLog(const std::vector<std::string>& vecLines);
    /** Data the chunked kind nKind hands out to reads; writes land here too. */
    void SetDebugData(uint32_t nKind, const std::vector<unsigned char>& vecData);
    std::vector<unsigned char> DebugData(uint32_t nKind) const;
    /** The words of every status debug request (sub-command first), in order. */
    std::vector<std::vector<uint32_t>> DebugRequests() const;
    void SetPhaseValues(const std::vector<int32_t>& vecDelta, const std::vector<int32_t>& vecError);

    // ---- bulk channels ----
    std::vector<unsigned char> PetaData() const;
    uint32_t PetaActive() const;
    std::vector<unsigned char> CustomTransData() const;
    bool CustomTransComplete() const;
    uint32_t PSChannel() const;

private:
    int _OnProgram(const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply);
    int _OnUploadEnd(const std::vector<unsigned char>& vecPayload);
    int _OnFileSystem(const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply);
    int _OnTransfer(const std::vector<unsigned char>& vecPayload);
    int _OnDebug(CQsSimSensor& sim, const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply);
    int _OnCustomTrans(const std::vector<unsigned char>& vecPayload);
    void _DefineRegisters(CQsSimSensor& sim);
    std::vector<unsigned char> _Entry(const std::string& strName, uint32_t nType, uint32_t nSize) const;

    mutable std::mutex m_mutex;
    std::vector<SQsSimProgram> m_vecPrograms{{"laser", "1.0.0"}, {"laser", "1.1.0"}};
    int m_nCurrent = 0;
    uint32_t m_nNewFlag = 0;
    bool m_bKeyScrambled = false;
    std::vector<unsigned char> m_vecKey = std::vector<unsigned char>(8, 0);
    SQsSimUpload m_upload;
    std::vector<std::pair<uint32_t, uint32_t>> m_vecErase;

    std::map<std::string, std::vector<unsigned char>> m_mapFiles;
    std::set<std::string> m_setDirs{"/"};
    std::string m_strAutoRun;
    bool m_bAutoRunOverride = false;
    std::vector<unsigned char> m_vecAutoRunReply;
    bool m_bListingOverride = false;
    std::vector<std::vector<unsigned char>> m_vecListingOverride;
    bool m_bListing = false;
    std::vector<std::vector<unsigned char>> m_vecListing;
    size_t m_nListingPos = 0;
    bool m_bTransfer = false;
    std::string m_strTransferPath;
    uint32_t m_nTransferSize = 0;
    std::vector<unsigned char> m_vecTransfer;

    std::map<uint32_t, std::vector<unsigned char>> m_mapEMMCLog;
    std::vector<std::string> m_vecSwingLog{"swing start", "swing turn", "swing stop"};
    std::map<uint32_t, std::vector<unsigned char>> m_mapDebugData;
    std::vector<std::vector<uint32_t>> m_vecDebugRequests;
    std::vector<int32_t> m_vecPhaseDelta{3, -2, 1};
    std::vector<int32_t> m_vecPhaseError{7};

    std::vector<unsigned char> m_vecPeta;
    uint32_t m_nPetaActive = 0;
    std::vector<unsigned char> m_vecCustomTrans;
    uint32_t m_nCustomTransTotal = 0;
    bool m_bCustomTransOpen = false;
    bool m_bCustomTransComplete = false;
    uint32_t m_nPSChannel = 0;
};
