// Laser data files of the kernel: recorded laser lines written to and read
// back from a file, in a binary or a text form.
#pragma once

#include <cstdint>

#include "QsUnknown.h"

/** File types; the file name extension tells them apart. */
enum EQsLaserFileType
{
    keLaserFile_Binary = 1, ///< ".qslf": little-endian records
    keLaserFile_Text = 2,   ///< ".qslt": one text line per record and per point
};

/** One laser point: x, y, z in mm and a colour word (bytes R, G, B, A from bit 0). */
struct SQsLaserFilePoint
{
    float x;
    float y;
    float z;
    uint32_t nColor;
};

/**
 * One recorded laser line. Writing takes nPointCount points from pPoints.
 * Reading fills at most nCapacity points into the caller's pPoints and sets
 * nPointCount to the line's count.
 */
struct SQsLaserFileLine
{
    uint64_t nTimeStamp;   ///< the line's time stamp, in the sensor's time-stamp steps
    uint32_t nEncoder;     ///< encoder count
    int32_t nPointCount;
    SQsLaserFilePoint* pPoints;
    int32_t nCapacity;     ///< reading: room in pPoints
};

/** Status codes of the laser file. */
constexpr int QS_LASERFILE_BAD_PARAM = -59998;  ///< unknown key, size or mode, or too little room
constexpr int QS_LASERFILE_NOT_OPEN = -89981;   ///< no file open, or one that cannot be opened
constexpr int QS_LASERFILE_DAMAGED = -89997;    ///< a record is damaged, cut or not of this type
constexpr int QS_LASERFILE_WRITE_FAILED = -89970; ///< the file could not be written whole

/**
 * The file object; one thread at a time. The header holds the file type and
 * the scan speed; the records follow. A record that the file does not hold
 * whole (a cut or damaged file) is never read past the file's end.
 */
class IQsLaserFile : public IQsUnknown
{
public:
    /**
     * Key 1 sets the scan speed (a double, mm/s, nSize 8) that the header of
     * the next file written holds; key 2 copies the speed of the file open
     * for reading (or the one set) into the double at pValue.
     */
    virtual int SetParam(int nKey, void* pValue, int nSize) = 0;
    /** nFlags reserved (0); nMode 0 reads, 1 writes (created or truncated, no symbolic link followed). 0 or a code. */
    virtual int Open(const char* pszPath, int nFlags, int nMode) = 0;
    /** Appends one line (SQsLaserFileLine*); 0 or a code. */
    virtual int Write(void* pData) = 0;
    /**
     * Reads the next line into pData (SQsLaserFileLine*): its number from 1,
     * 0 at the end of the file, or a code (QS_LASERFILE_BAD_PARAM when the
     * line does not fit; the line is then skipped).
     */
    virtual int64_t Read(void* pData) = 0;
    /** Closes the file; 0, or QS_LASERFILE_WRITE_FAILED when what was written did not reach the disk whole. */
    virtual int Close() = 0;
};

/** The type of a path by its extension; 0 when the kernel has no such type. */
int QsIsSupportLaserType(const char* pszPath);
/** A new file object of nType with one reference; false (null) for an unknown type. */
bool QsCreateLaserFile(int nType, IQsLaserFile** ppFile);
