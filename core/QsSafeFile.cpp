/*
 * Opens files for the SDK by taking a descriptor first and examining that descriptor with fstat,
 * so the object checked is the object used even if the name changes meanwhile. Descriptors are
 * opened non-blocking, accepted only for regular files, then switched back to blocking. The stream
 * functions and ReadAll build on the two open functions and report refusals through errno or the
 * ReadAll status codes.
 */
#include "QsSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

/** The folder part of a path; empty for a bare name or a file of the root. */
std::string FolderOf(const std::string& strPath)
{
    // "a/b.txt" gives "a"; "/b.txt" gives an empty string, which IsLink answers with false.
    const size_t nSlash = strPath.find_last_of('/');
    if (nSlash == std::string::npos) return std::string();
    return strPath.substr(0, nSlash);
}

/** -1 with errno; the descriptor closed. */
int Refuse(int nFd, int nErrno)
{
    // close may change errno, so the wanted value arrives as a parameter and is stored afterwards.
    if (nFd >= 0) ::close(nFd);
    errno = nErrno;
    return -1;
}

/** errno for a descriptor that is not a regular file. */
int NotRegularErrno(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// Takes over nFd: it belongs to the returned stream, or is closed when fdopen fails. A negative
// nFd passes through as null with the opener's errno intact.
std::FILE* Stream(int nFd, const char* pszMode)
{
    if (nFd < 0) return nullptr;
    std::FILE* pFile = ::fdopen(nFd, pszMode);
    if (pFile == nullptr) {
        const int nErrno = errno;
        ::close(nFd);
        errno = nErrno;
    }
    return pFile;
}

template <typename TBuffer>
int ReadWhole(const char* pszPath, TBuffer& buffer, uint64_t nMaxBytes)
{
    // Cleared before anything can fail, so a refused file leaves no earlier content behind.
    buffer.clear();
    const int nFd = CQsSafeFile::OpenRead(pszPath);
    if (nFd < 0) return CQsSafeFile::c_nUnreadable;
    struct stat st;
    if (::fstat(nFd, &st) != 0) {
        ::close(nFd);
        return CQsSafeFile::c_nUnreadable;
    }
    // Refuses on the reported size before any memory is reserved for it.
    if (static_cast<uint64_t>(st.st_size) > nMaxBytes) {
        ::close(nFd);
        return CQsSafeFile::c_nTooLarge;
    }
    // The size is a hint only: a file that grows meanwhile is read up to the limit and refused beyond it.
    char arrChunk[65536];
    int nStatus = CQsSafeFile::c_nReadOk;
    try {
        buffer.reserve(static_cast<size_t>(st.st_size));
        while (true) {
            const ssize_t n = ::read(nFd, arrChunk, sizeof(arrChunk));
            // A read interrupted by a signal is repeated, not treated as an error.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                nStatus = CQsSafeFile::c_nUnreadable;
                break;
            }
            if (n == 0) break;
            // Tested before inserting: with a limit of 100 bytes and 60 held, a chunk of 50 would
            // make 110 and is refused.
            if (buffer.size() + static_cast<uint64_t>(n) > nMaxBytes) {
                nStatus = CQsSafeFile::c_nTooLarge;
                break;
            }
            buffer.insert(buffer.end(), arrChunk, arrChunk + n);
        }
    } catch (const std::bad_alloc&) {
        // Content that memory cannot hold is reported as too large; the descriptor is still closed
        // below.
        nStatus = CQsSafeFile::c_nTooLarge;
    }
    ::close(nFd);
    // Part of a file is never returned: what was read before the failure is dropped.
    if (nStatus != CQsSafeFile::c_nReadOk) buffer.clear();
    return nStatus;
}

} // namespace

bool CQsSafeFile::PathFits(const std::string& strPath, size_t nCapacity)
{
    // The strict comparison leaves room for the terminator: capacity 4096 admits 4095 characters.
    // An embedded zero byte is refused because system calls would see a shorter path.
    return !strPath.empty() && strPath.size() < nCapacity && strPath.find('\0') == std::string::npos;
}

bool CQsSafeFile::IsLink(const std::string& strPath)
{
    // "name/" would be followed to the link's target: the name itself is looked at.
    std::string strName = strPath;
    while (strName.size() > 1 && strName.back() == '/') strName.pop_back();
    struct stat st;
    // lstat looks at the name itself. A missing path counts as no link, so a new file is not
    // refused for it.
    return !strName.empty() && ::lstat(strName.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int CQsSafeFile::OpenWrite(const char* pszPath, bool bAppend)
{
    if (pszPath == nullptr || pszPath[0] == '\0') return Refuse(-1, EINVAL);
    const std::string strPath(pszPath);
    if (!PathFits(strPath)) return Refuse(-1, ENAMETOOLONG);
    // O_NOFOLLOW below covers just the last name of the path, so the folder holding it needs a
    // look of its own.
    if (IsLink(FolderOf(strPath))) return Refuse(-1, ELOOP);
    // Without O_TRUNC: a FIFO or a device found at the name is refused untouched.
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
    const int nFd = ::open(pszPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (bAppend ? O_APPEND : 0),
                           0644);
    if (nFd < 0) return nFd;
    struct stat st;
    if (::fstat(nFd, &st) != 0) return Refuse(nFd, errno);
    if (!S_ISREG(st.st_mode)) return Refuse(nFd, NotRegularErrno(st));
    // Emptied only after the type check; a file that is already empty needs no call.
    if (!bAppend && st.st_size != 0 && ::ftruncate(nFd, 0) != 0) return Refuse(nFd, errno);
    // Non-blocking mode was wanted for the open alone. Only that flag is removed, so O_APPEND
    // survives.
    const int nFlags = ::fcntl(nFd, F_GETFL);
    if (nFlags < 0 || ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) return Refuse(nFd, errno);
    return nFd;
}

std::FILE* CQsSafeFile::OpenWriteStream(const char* pszPath, const char* pszMode)
{
    // fdopen does not empty a file, so the first letter of the mode has to reach OpenWrite, where
    // truncation happens.
    const bool bAppend = pszMode != nullptr && pszMode[0] == 'a';
    return Stream(OpenWrite(pszPath, bAppend), pszMode != nullptr ? pszMode : "wb");
}

int CQsSafeFile::OpenRead(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0') return Refuse(-1, EINVAL);
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer. Links are followed here, unlike
    // in OpenWrite; the type test applies to the target.
    const int nFd = ::open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFd < 0) return nFd;
    struct stat st;
    if (::fstat(nFd, &st) != 0) return Refuse(nFd, errno);
    if (!S_ISREG(st.st_mode)) return Refuse(nFd, NotRegularErrno(st));
    const int nFlags = ::fcntl(nFd, F_GETFL);
    if (nFlags < 0 || ::fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK) != 0) return Refuse(nFd, errno);
    return nFd;
}

std::FILE* CQsSafeFile::OpenReadStream(const char* pszPath, const char* pszMode)
{
    return Stream(OpenRead(pszPath), pszMode != nullptr ? pszMode : "rb");
}

int CQsSafeFile::ReadAll(const char* pszPath, std::vector<unsigned char>& vecOut, uint64_t nMaxBytes)
{
    return ReadWhole(pszPath, vecOut, nMaxBytes);
}

int CQsSafeFile::ReadAll(const char* pszPath, std::string& strOut, uint64_t nMaxBytes)
{
    return ReadWhole(pszPath, strOut, nMaxBytes);
}

std::string CQsSafeFile::WorkingFolder()
{
    std::vector<char> vecBuffer(512);
    while (true) {
        if (::getcwd(vecBuffer.data(), vecBuffer.size()) != nullptr) return std::string(vecBuffer.data());
        // Only a buffer that is too short is worth another try. Doubling runs from 512 bytes up to
        // 1 MiB, then gives up.
        if (errno != ERANGE || vecBuffer.size() >= (size_t(1) << 20)) return std::string();
        vecBuffer.resize(vecBuffer.size() * 2);
    }
}

bool CQsSafeFile::MakeFolder(const std::string& strFolder)
{
    if (!PathFits(strFolder)) return false;
    std::string strName = strFolder;
    while (strName.size() > 1 && strName.back() == '/') strName.pop_back();
    struct stat st;
    if (::lstat(strName.c_str(), &st) != 0) {
        if (errno != ENOENT) return false;
        // EEXIST is accepted because another process may have made the name since the first look;
        // the second lstat decides what it is.
        if (::mkdir(strName.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (::lstat(strName.c_str(), &st) != 0) return false;
    }
    // lstat describes a link as a link, so one that points to a folder fails this test.
    return S_ISDIR(st.st_mode);
}
