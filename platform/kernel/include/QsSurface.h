// Surfaces: images (or other 2D data) in memory blocks, their pools and collections.
#pragma once

#include <cstdint>

#include "QsMemBlock.h"

/** Pixel formats of the stand-in kernel. */
enum EQsSurfaceFormat
{
    QS_SURFACE_GRAY8 = 0,
    QS_SURFACE_RGB24 = 1,
    QS_SURFACE_BGR24 = 2,
    QS_SURFACE_RGBA32 = 3,
    QS_SURFACE_GRAY16 = 4,
    QS_SURFACE_RAW = 5, ///< bytes without an image meaning
    // One byte per pixel colour layouts of colour sensors: a 2 x 2 colour mosaic
    // named by its first row (RG: red, green / green, blue), and RGB 3-3-2.
    QS_SURFACE_BAYER_RG8 = 6,
    QS_SURFACE_BAYER_GR8 = 7,
    QS_SURFACE_BAYER_GB8 = 8,
    QS_SURFACE_BAYER_BG8 = 9,
    QS_SURFACE_RGB332 = 10,
};

/** Whether the format is one of the 2 x 2 colour mosaics. */
inline bool QsIsBayerSurfaceFormat(int nFormat)
{
    return nFormat >= QS_SURFACE_BAYER_RG8 && nFormat <= QS_SURFACE_BAYER_BG8;
}

struct SQsSurfaceDesc
{
    int nWidth = 0;
    int nHeight = 0;
    int nX = 0;
    int nY = 0;
    int nFormat = QS_SURFACE_GRAY8;
    int nPitch = 0; ///< bytes per row; 0 means width x bytes per pixel
};

/** Bytes per pixel of a format (1 for RAW). */
int QsSurfaceBytesPerPixel(int nFormat);

class IQsSurface : public IQsUnknown
{
public:
    virtual bool LockSurface(unsigned char** ppData, uint32_t* pnSize) = 0;
    virtual void UnLockSurface() = 0;
    virtual const SQsSurfaceDesc& GetDesc() const = 0;
    virtual void SetDesc(const SQsSurfaceDesc& desc) = 0;

    virtual int64_t GetFrameIndex() const = 0;
    virtual void SetFrameIndex(int64_t nIndex) = 0;
    virtual int64_t GetTimeStamp() const = 0;
    virtual void SetTimeStamp(int64_t nTime) = 0;
    virtual uint32_t GetEncoderNumber() const = 0;
    virtual void SetEncoderNumber(uint32_t nEncoder) = 0;
    /** A 32-bit time attribute and a second free attribute. */
    virtual uint32_t GetTimeAttr() const = 0;
    virtual void SetTimeAttr(uint32_t nValue) = 0;
    virtual uint32_t GetUserAttr() const = 0;
    virtual void SetUserAttr(uint32_t nValue) = 0;

    /** The memory block behind the pixels, with a reference; may be null. */
    virtual bool QueryMemBlock(IQsMemBlock** ppBlock) = 0;
};

class IQsSurfacePool : public IQsUnknown
{
public:
    /** A new surface with its own block for desc (pitch computed when 0). */
    virtual bool QuerySurface(const SQsSurfaceDesc& desc, IQsSurface** ppSurface) = 0;
    virtual IQsRandomMemBlockPool* GetMemPool() = 0;
};

class IQsSurfaceCollection : public IQsUnknown
{
public:
    virtual int GetCount() const = 0;
    /** The surface at nIndex with a reference; false (and null) for an absent or out-of-range index. */
    virtual bool GetSurface(int nIndex, IQsSurface** ppSurface) = 0;
    /** Sets the surface at nIndex (grows the collection; null leaves the slot empty). */
    virtual void SetSurface(int nIndex, IQsSurface* pSurface) = 0;
    virtual void Clear() = 0;
};

bool QsCreateSurfacePool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool** ppPool);
/** A surface over a caller-made block (referenced); a null block makes a zeroed block of the described size. */
bool QsCreateCustomSurface(const SQsSurfaceDesc& desc, IQsMemBlock* pBlock, IQsSurface** ppSurface);
bool QsCreateSurfaceCollection(IQsSurfaceCollection** ppCollection);
