// File, text and verification utilities of the stand-in kernel.
#include "QsUtils.h"

#include "core/QsSafeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace QsFilesUtils {

// Returns 0 when stat succeeds and -1 otherwise. The kind of entry is not looked at, so a folder
// also gives 0; a symbolic link whose target is gone gives -1.
int IsFileExist(const char* pszPath, int /*nFlags*/)
{
    if (pszPath == nullptr) return -1;
    struct stat st;
    return ::stat(pszPath, &st) == 0 ? 0 : -1;
}

int DoesDirExist(const char* pszPath)
{
    if (pszPath == nullptr) return -1;
    struct stat st;
    return (::stat(pszPath, &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

// Makes each missing folder along the path, parents first, then lets DoesDirExist decide the
// result. For /a/b the loop creates /a at i = 2 and /a/b at i = 4; starting at 1 keeps the leading
// slash from yielding an empty part.
int CreateDir(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0') return -1;
    std::string strPath(pszPath);
    for (size_t i = 1; i <= strPath.size(); ++i) {
        if (i == strPath.size() || strPath[i] == '/') {
            const std::string strPart = strPath.substr(0, i);
            // EEXIST is no failure here, since the upper folders may already exist. It is also set
            // when a plain file has that name, which the final check turns into -1.
            if (::mkdir(strPart.c_str(), 0755) != 0 && errno != EEXIST) return -1;
        }
    }
    return DoesDirExist(pszPath);
}

int64_t GetFileSize(const char* pszPath)
{
    if (pszPath == nullptr) return -1;
    struct stat st;
    if (::stat(pszPath, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

// With a null buffer this only reports the file's size, so a caller can ask first and allocate
// after. Otherwise it returns the bytes read, fewer than nSize when the file is shorter.
int64_t ReadFile(const char* pszPath, void* pBuffer, uint64_t nSize)
{
    if (pBuffer == nullptr) return GetFileSize(pszPath);
    FILE* pFile = CQsSafeFile::OpenReadStream(pszPath, "rb");
    if (pFile == nullptr) return -1;
    const size_t nRead = std::fread(pBuffer, 1, nSize, pFile);
    // The error flag belongs to the stream and has to be fetched before fclose ends it.
    const bool bError = std::ferror(pFile) != 0;
    std::fclose(pFile);
    return bError ? -1 : static_cast<int64_t>(nRead);
}

int WriteFile(const char* pszPath, const void* pData, uint64_t nSize)
{
    if (pszPath == nullptr || (pData == nullptr && nSize != 0)) return -1;
    FILE* pFile = CQsSafeFile::OpenWriteStream(pszPath, "wb");
    if (pFile == nullptr) return -1;
    const size_t nWritten = nSize != 0 ? std::fwrite(pData, 1, nSize, pFile) : 0;
    // The single & makes fclose run even after a short write, so the stream is not leaked. Its
    // result counts because buffered bytes may be written, and fail, only on closing.
    const bool bOk = (nWritten == nSize) & (std::fclose(pFile) == 0);
    return bOk ? 0 : -1;
}

std::string GetCurrentPath()
{
    // The working folder without a fixed limit; "." when it cannot be read.
    std::string strPath = CQsSafeFile::WorkingFolder();
    if (strPath.empty()) strPath = ".";
    // The root alone keeps its separator; every other path ends without one.
    while (strPath.size() > 1 && strPath.back() == '/')
        strPath.pop_back();
    return strPath;
}

std::string MakeCurDirFileName(const char* pszName, const char* pszExt)
{
    std::string strPath = GetCurrentPath();
    // Only the root path already ends in a slash, so /data with log and txt gives /data/log.txt,
    // and / gives /log.txt.
    if (strPath.empty() || strPath.back() != '/') strPath += '/';
    if (pszName != nullptr) strPath += pszName;
    if (pszExt != nullptr && *pszExt != '\0') {
        strPath += '.';
        strPath += pszExt;
    }
    return strPath;
}

std::string GetPurePath(const char* pszPath)
{
    if (pszPath == nullptr) return std::string();
    const std::string strPath(pszPath);
    const size_t nPos = strPath.find_last_of('/');
    return nPos == std::string::npos ? std::string() : strPath.substr(0, nPos);
}

std::string GetPureName(const char* pszPath)
{
    if (pszPath == nullptr) return std::string();
    const std::string strPath(pszPath);
    const size_t nPos = strPath.find_last_of('/');
    // A path ending in a slash gives an empty name: a/b/ yields an empty string, a/b yields b.
    return nPos == std::string::npos ? strPath : strPath.substr(nPos + 1);
}

int DeleteFile(const char* pszPath)
{
    if (pszPath == nullptr) return -1;
    return ::unlink(pszPath) == 0 ? 0 : -1;
}

} // namespace QsFilesUtils

namespace QsStringUtils {

std::string CreateGUID()
{
    // Each thread seeds its own generator once, so no lock is needed.
    static thread_local std::mt19937_64 s_rng{std::random_device{}()};
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const uint64_t v = s_rng();
        std::memcpy(bytes + i, &v, 8);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant 1
    char szText[37];
    std::snprintf(szText, sizeof(szText),
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return szText;
}

} // namespace QsStringUtils

namespace QsVerifyUtils {

namespace {

constexpr uint32_t s_arrK[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr uint32_t s_arrR[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The count must lie in 1 to 31, as a shift by 32 is undefined; the table above holds 4 to 23.
inline uint32_t Rotl(uint32_t x, uint32_t c)
{
    return (x << c) | (x >> (32 - c));
}

void Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
        // Words are assembled by shifts, low byte first, so the result does not depend on the
        // host's byte order: bytes 01 02 03 04 become 0x04030201.
        w[i] = static_cast<uint32_t>(block[i * 4]) | (static_cast<uint32_t>(block[i * 4 + 1]) << 8) |
               (static_cast<uint32_t>(block[i * 4 + 2]) << 16) | (static_cast<uint32_t>(block[i * 4 + 3]) << 24);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f, g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The four registers move round by one place; d is saved first because a takes its old
        // value at the end.
        const uint32_t tmp = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + s_arrK[i] + w[g], s_arrR[i]);
        a = tmp;
    }
    // Adding to the old state, not replacing it, chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void BeginCalcMD5(SQsMD5Context& ctx)
{
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xefcdab89;
    ctx.state[2] = 0x98badcfe;
    ctx.state[3] = 0x10325476;
    ctx.nBytes = 0;
}

// Data may come in pieces of any size and gives the same digest. Full blocks are transformed at
// once and the rest waits in ctx.buffer: after 70 bytes, 6 remain, and nBytes % 64 finds that fill
// level again on the next call.
void CalcMD5(SQsMD5Context& ctx, const void* pData, uint64_t nSize)
{
    const auto* p = static_cast<const unsigned char*>(pData);
    if (p == nullptr) return;
    size_t nFill = static_cast<size_t>(ctx.nBytes % 64);
    ctx.nBytes += nSize;
    while (nSize > 0) {
        const size_t nTake = static_cast<size_t>(std::min<uint64_t>(64 - nFill, nSize));
        std::memcpy(ctx.buffer + nFill, p, nTake);
        nFill += nTake;
        p += nTake;
        nSize -= nTake;
        if (nFill == 64) {
            Transform(ctx.state, ctx.buffer);
            nFill = 0;
        }
    }
}

void EndCalcMD5(SQsMD5Context& ctx, char szHex[33])
{
    // The length is taken before padding, because the CalcMD5 calls below also raise nBytes. A
    // 3-byte message gets 0x80, 52 zeros and 8 length bytes, 64 in all.
    const uint64_t nBits = ctx.nBytes * 8;
    const unsigned char pad = 0x80;
    CalcMD5(ctx, &pad, 1);
    const unsigned char zero = 0;
    while (ctx.nBytes % 64 != 56) CalcMD5(ctx, &zero, 1);
    unsigned char len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(nBits >> (8 * i));
    CalcMD5(ctx, len, 8);
    for (int i = 0; i < 16; ++i) {
        const unsigned char byte = static_cast<unsigned char>(ctx.state[i / 4] >> (8 * (i % 4)));
        std::snprintf(szHex + i * 2, 3, "%02x", byte);
    }
    szHex[32] = '\0';
}

std::string MD5Hex(const void* pData, uint64_t nSize)
{
    SQsMD5Context ctx;
    BeginCalcMD5(ctx);
    CalcMD5(ctx, pData, nSize);
    char szHex[33];
    EndCalcMD5(ctx, szHex);
    return szHex;
}

// Passing an earlier result as nInit continues the sum, so data can be checked in pieces. Null
// data returns nInit unchanged.
uint16_t CalcCRC16(const void* pData, uint64_t nSize, uint16_t nInit)
{
    const auto* p = static_cast<const unsigned char*>(pData);
    uint16_t nCrc = nInit;
    if (p == nullptr) return nCrc;
    for (uint64_t i = 0; i < nSize; ++i) {
        nCrc ^= p[i];
        // Works from the lowest bit: 0x0001 shifts out a one and becomes 0xA001, 0x0002 just
        // becomes 0x0001.
        for (int b = 0; b < 8; ++b) nCrc = (nCrc & 1) ? static_cast<uint16_t>((nCrc >> 1) ^ 0xA001) : static_cast<uint16_t>(nCrc >> 1);
    }
    return nCrc;
}

uint8_t CalcXOR(const void* pData, uint64_t nSize)
{
    const auto* p = static_cast<const unsigned char*>(pData);
    uint8_t n = 0;
    if (p == nullptr) return n;
    for (uint64_t i = 0; i < nSize; ++i) n ^= p[i];
    return n;
}

} // namespace QsVerifyUtils
