// Image packages and update packages: building them, recognising them by
// their signs, reading their headers and locating an update package's payload.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "QsFile.h"

/**
 * The package suite. Not reference-counted: QsCreateUpdatePackageCreator
 * makes one with new and its owner deletes it (QsSafeDeleteObject). No state;
 * every operation opens, reads or writes and closes its own file, on the
 * caller's thread.
 *
 * A package is recognised only when both signs are in place and every size in
 * its header fits the file: the length field reaches exactly the tail sign,
 * and the data (image package) or the payload (update package) fills the
 * room between header and tail sign. A package that carries a sign but
 * fails these checks is damaged (IsDamagedPackage).
 */
class IQsUpdatePackageSuite
{
public:
    /** The package description. */
    struct SQsPackageInfo
    {
        char szProject[32]; ///< project text, zero-terminated when shorter than 32
        char szMD5[33];     ///< MD5 of the payload: 32 hex characters and a terminator
        char szVersion[32]; ///< version text, zero-terminated when shorter than 32
        int32_t nType;      ///< package type number; 0 means not set
    };

    virtual ~IQsUpdatePackageSuite() = default;
    /** An image package of binFile described by the "[Global]" section of infoFile; false on any failure. */
    virtual bool CreateImagePackage(const char* pszInfoFile, const char* pszBinFile, const char* pszPackageFile) = 0;
    /** An update package of nSize payload bytes, header fields from info as given (no MD5 computed). */
    virtual bool CreateUpdatePackage(const SQsPackageInfo& info, const unsigned char* pPayload, unsigned int nSize,
                                     const char* pszPackageFile) = 0;
    /**
     * Reads the header into info and, when pBuffer is set, the first
     * min(payload size, nLength) payload bytes in clear. nLength is set to the
     * payload size in every successful case (a null buffer asks for it).
     */
    virtual bool UnpackUpdatePackage(const char* pszPackageFile, SQsPackageInfo& info, unsigned char* pBuffer,
                                     unsigned int& nLength) = 0;
    /** The eight scramble bytes, the payload's position in the file (155) and its size in bytes. */
    virtual bool QueryUpdatePackageDataPos(const char* pszPackageFile, unsigned char byScramble[8], int& nDataPos,
                                           int& nDataSize) = 0;
    virtual bool QueryUpdatePackageDataPos(IQsFile* pFile, unsigned char byScramble[8], int& nDataPos,
                                           int& nDataSize) = 0;
    /** True for an image package; fills *pInfo from its header. */
    virtual bool IsValidPackage(const char* pszFile, SQsPackageInfo* pInfo) = 0;
    virtual bool IsValidPackage(IQsFile* pFile, SQsPackageInfo* pInfo) = 0;
    /** Returns 0 and does nothing else. */
    virtual int QueryPetaVersion(const char* pszFile, SQsPackageInfo* pInfo) = 0;
    /** True for an update package; fills *pInfo from its header. */
    virtual bool IsUpdatePackage(const char* pszFile, SQsPackageInfo* pInfo) = 0;
    virtual bool IsUpdatePackage(IQsFile* pFile, SQsPackageInfo* pInfo) = 0;
};

class CQsUpdatePackageSuite final : public IQsUpdatePackageSuite
{
public:
    static constexpr char s_szImageSign[] = "{10F5D689-6381-4600-ABD7-48C4FDDFAACC}";
    static constexpr char s_szUpdateSign[] = "{50C168CB-449D-49CC-B726-51754C560E96}";
    static constexpr unsigned char s_byImageVersion = 1;
    static constexpr unsigned char s_byUpdateVersion = 1;
    static constexpr uint32_t s_nSignSize = 38;
    /** Bytes before the length field's end: sign and length. */
    static constexpr uint32_t s_nLengthEnd = 42;
    /** Data offset of an image package, payload offset of an update package. */
    static constexpr uint32_t s_nImageDataPos = 159;
    static constexpr uint32_t s_nUpdateDataPos = 155;

    bool CreateImagePackage(const char* pszInfoFile, const char* pszBinFile, const char* pszPackageFile) override;
    bool CreateUpdatePackage(const SQsPackageInfo& info, const unsigned char* pPayload, unsigned int nSize,
                             const char* pszPackageFile) override;
    bool UnpackUpdatePackage(const char* pszPackageFile, SQsPackageInfo& info, unsigned char* pBuffer,
                             unsigned int& nLength) override;
    bool QueryUpdatePackageDataPos(const char* pszPackageFile, unsigned char byScramble[8], int& nDataPos,
                                   int& nDataSize) override;
    bool QueryUpdatePackageDataPos(IQsFile* pFile, unsigned char byScramble[8], int& nDataPos,
                                   int& nDataSize) override;
    bool IsValidPackage(const char* pszFile, SQsPackageInfo* pInfo) override;
    bool IsValidPackage(IQsFile* pFile, SQsPackageInfo* pInfo) override;
    int QueryPetaVersion(const char* pszFile, SQsPackageInfo* pInfo) override;
    bool IsUpdatePackage(const char* pszFile, SQsPackageInfo* pInfo) override;
    bool IsUpdatePackage(IQsFile* pFile, SQsPackageInfo* pInfo) override;

    /**
     * True when the file starts with either sign but is not a sound package of
     * that kind (a sign, sizes or tail that do not fit): an upload refuses it.
     */
    static bool IsDamagedPackage(IQsFile* pFile);
    /** Reads the "[Global]" section of a package info file into info (zeroed first). */
    static bool ReadPackageInfo(const char* pszInfoFile, SQsPackageInfo& info);
};

/** A new package suite (true); the owner deletes it. */
bool QsCreateUpdatePackageCreator(IQsUpdatePackageSuite** ppSuite);
