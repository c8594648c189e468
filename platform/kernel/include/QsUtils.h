// File, text and verification utilities of the kernel.
#pragma once

#include <cstdint>
#include <string>

namespace QsFilesUtils {

/** 0 when the path exists (file or directory), -1 otherwise. nFlags is ignored. */
int IsFileExist(const char* pszPath, int nFlags = 0);
/** 0 when the directory exists, -1 otherwise. */
int DoesDirExist(const char* pszPath);
/** Creates the directory and its parents; 0 on success (also when it exists). */
int CreateDir(const char* pszPath);
/** Size in bytes, or -1. */
int64_t GetFileSize(const char* pszPath);
/** Reads up to nSize bytes; with a null buffer returns the file size. Returns bytes read or -1. */
int64_t ReadFile(const char* pszPath, void* pBuffer, uint64_t nSize);
/** Replaces the file with nSize bytes; 0 on success. */
int WriteFile(const char* pszPath, const void* pData, uint64_t nSize);
/** The current directory, without a separator at its end ("." when it cannot be read). */
std::string GetCurrentPath();
/** "<current directory>/<name>.<ext>". */
std::string MakeCurDirFileName(const char* pszName, const char* pszExt);
/** The directory part of a path (without the last separator). */
std::string GetPurePath(const char* pszPath);
/** The last component of a path. */
std::string GetPureName(const char* pszPath);
int DeleteFile(const char* pszPath);

} // namespace QsFilesUtils

namespace QsStringUtils {

/** A new random GUID text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (36 characters). */
std::string CreateGUID();

} // namespace QsStringUtils

namespace QsVerifyUtils {

/** Incremental MD5. */
struct SQsMD5Context
{
    uint32_t state[4];
    uint64_t nBytes;
    unsigned char buffer[64];
};
void BeginCalcMD5(SQsMD5Context& ctx);
void CalcMD5(SQsMD5Context& ctx, const void* pData, uint64_t nSize);
/** Writes 32 lowercase hex characters and a terminator (33 bytes). */
void EndCalcMD5(SQsMD5Context& ctx, char szHex[33]);
/** MD5 of a buffer as 32 hex characters. */
std::string MD5Hex(const void* pData, uint64_t nSize);

/** CRC-16 (polynomial 0xA001 reflected, the MODBUS form) with a given initial value. */
uint16_t CalcCRC16(const void* pData, uint64_t nSize, uint16_t nInit = 0xFFFF);
/** XOR of all bytes. */
uint8_t CalcXOR(const void* pData, uint64_t nSize);

} // namespace QsVerifyUtils
