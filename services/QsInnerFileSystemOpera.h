// The laser sensor's own file system, as the host sees it.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

/**
 * Directories, files, listings and the start-up file on the sensor (message
 * 19). Reference counted; every operation blocks on the caller's thread and
 * returns 0, a library code or the sensor's own code. Paths on the sensor are
 * texts with their terminator; a path that is null or empty gives -79931, one
 * with a ".." component or too long for its request -59998 (nothing is sent).
 */
class IQsInnerFileSystemOpera : public IQsUnknown
{
public:
    /** One directory entry (288 bytes) as the sensor sends it; nType 0 marks the end of a listing. */
    struct SQsFileDesc
    {
        char szName[256];       ///< entry name, always zero-terminated on the host
        uint32_t nType;         ///< 0 end of listing, 1 file, 2 directory
        uint32_t nSize;         ///< file size in bytes
        uint64_t nModifyTime;   ///< seconds since 1970
        unsigned char byReserved[16];
    };

    virtual int MakeDir(const char* pszPath) = 0;
    virtual int DelDir(const char* pszPath) = 0;
    /**
     * Copies the host file pszSource to pszDestination on the sensor in chunks
     * of 4096 bytes: -89997 missing or empty source (nothing sent), -89975
     * cannot open, -89978 source shorter than its size while reading.
     */
    virtual int TransFile(const char* pszSource, const char* pszDestination) = 0;
    virtual int RenameFile(const char* pszOld, const char* pszNew) = 0;
    virtual int DelFile(const char* pszPath) = 0;
    /** Listing: OpenDir, ReadDir once per entry until an entry of type 0, CloseDir. */
    virtual int OpenDir(const char* pszPath) = 0;
    /** The next entry; -79951 when the reply is not one 288-byte entry. */
    virtual int ReadDir(SQsFileDesc& desc) = 0;
    virtual int CloseDir() = 0;
    virtual int SetAutoRunFile(const char* pszPath) = 0;
    /** The start-up file into a 256-byte buffer, cut to it and always zero-terminated. */
    virtual int GetAutoRunFile(char* pszPath) = 0;
};
static_assert(sizeof(IQsInnerFileSystemOpera::SQsFileDesc) == 288, "directory entry");
