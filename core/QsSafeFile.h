// Opening of the files the SDK reads and writes. Users run the SDK in folders
// that other programs share, often as root: a file is written where the
// caller asked and nowhere else (no symbolic link followed at the name, no
// folder link, no path cut short), and a file that is read is a regular file
// (a FIFO or a device in its place never blocks the caller).
//
// Compiled into the SDK and into the stand-in kernel alike; hidden in both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class __attribute__((visibility("hidden"))) CQsSafeFile
{
public:
    /** Longest path, terminator included, that the SDK opens (the system's limit). */
    static constexpr size_t c_nPathCapacity = 4096;

    /**
     * Opens pszPath for writing, created with mode 0644 when missing.
     * Refused (-1, errno set): a null or empty path (EINVAL), a path that
     * does not fit c_nPathCapacity (ENAMETOOLONG), a name whose folder is a
     * symbolic link or that is one itself (ELOOP), a name that is not a
     * regular file (a FIFO, a device, a folder: EINVAL or EISDIR; never
     * waited on). The file is emptied only once it is known to be a regular
     * file, unless bAppend. The descriptor is close-on-exec and blocking.
     */
    static int OpenWrite(const char* pszPath, bool bAppend = false);
    /** OpenWrite as a stream (pszMode as for fdopen: "wb", "w", "ab"); null when refused. */
    static std::FILE* OpenWriteStream(const char* pszPath, const char* pszMode = "wb");

    /**
     * Opens pszPath for reading: opened without waiting, then kept only when
     * it is a regular file, and made blocking again. -1 (errno set) for a
     * null path, a missing file, a folder (EISDIR), a FIFO or a device
     * (EINVAL). The descriptor is close-on-exec.
     */
    static int OpenRead(const char* pszPath);
    /** OpenRead as a stream (pszMode "rb" or "r"); null when refused. */
    static std::FILE* OpenReadStream(const char* pszPath, const char* pszMode = "rb");

    /** Results of ReadAll. */
    static constexpr int c_nReadOk = 0;
    static constexpr int c_nUnreadable = -1; ///< missing, not a regular file, or a read error
    static constexpr int c_nTooLarge = -2;   ///< longer than the limit: nothing kept

    /** A whole regular file of at most nMaxBytes into vecOut (replaced; left empty when refused). */
    static int ReadAll(const char* pszPath, std::vector<unsigned char>& vecOut, uint64_t nMaxBytes);
    /** ReadAll into a text. */
    static int ReadAll(const char* pszPath, std::string& strOut, uint64_t nMaxBytes);

    /** True when the path, with its terminator, fits nCapacity bytes (and is not empty). */
    static bool PathFits(const std::string& strPath, size_t nCapacity = c_nPathCapacity);

    /** The current working folder, however long; empty when it cannot be read (never "/" in its place). */
    static std::string WorkingFolder();

    /** True when the path exists as a symbolic link (not followed, also when written with a trailing slash). */
    static bool IsLink(const std::string& strPath);

    /**
     * Makes sure strFolder is a real folder the SDK may write into: made
     * (one level, mode 0755) when missing. False for a folder link, a name
     * that is something else, a path that does not fit, or a failed mkdir.
     */
    static bool MakeFolder(const std::string& strFolder);

    CQsSafeFile() = delete;
};
