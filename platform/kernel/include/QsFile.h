// A readable file object that callers hand to the library instead of a file name.
#pragma once

#include <cstdint>

/**
 * Implemented by the caller; not reference-counted, never released or closed
 * by the library. Used on the caller's thread during one call only.
 */
class IQsFile
{
public:
    /** Seek origins. */
    enum EQsSeekOrigin
    {
        QS_SEEK_BEGIN = 1,   ///< from the first byte
        QS_SEEK_CURRENT = 2, ///< from the current position
    };

    virtual ~IQsFile() = default;
    /** Reads up to nLength bytes at the current position; 0 with nRead the bytes delivered, or an error. */
    virtual int Read(void* pBuffer, uint32_t nLength, int& nRead) = 0;
    /** The current position in bytes, or -1. */
    virtual int64_t Tell() = 0;
    /** Moves to nOffset bytes from the origin; 0 or an error. */
    virtual int Seek(int64_t nOffset, int nOrigin) = 0;
    /** The file's size in bytes, or -1. */
    virtual int64_t GetSize() = 0;
};
