// What the pooled results of the binocular shape tools share: one optional
// image, a 32-bit time stamp, the valid flag, no frame index; and the
// byte readers their parsers use on device buffers.
#pragma once

#include "core/QsInternal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QsImageUtils.h"
#include "detect/QsDetectResultBase.h"

/**
 * Truncates an image coordinate toward zero; NaN gives 0 and values beyond
 * the int32 range the nearest end (a device double outside it has no
 * meaningful pixel, and the plain conversion would be undefined).
 */
inline int32_t QsTruncPixel(double dValue)
{
    if (!(dValue == dValue)) return 0;
    if (dValue >= 2147483647.0) return INT32_MAX;
    if (dValue <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(dValue);
}

/** The value of type T at byte nOffset of pBytes (host byte order; the caller checked the length). */
template <class T> inline T QsReadAt(const unsigned char* pBytes, size_t nOffset)
{
    T value;
    std::memcpy(&value, pBytes + nOffset, sizeof(T));
    return value;
}

/** The first record of a list owned by a result (null when empty); nCount gets its length. */
template <class T> inline T* QsListFirst(std::vector<T>& vec, int& nCount)
{
    nCount = static_cast<int>(vec.size());
    return vec.empty() ? nullptr : vec.data();
}

/**
 * The result interface TInterface with one image: GetSurface hands it out as
 * the left image (the right one is never touched), the time stamp is 32-bit,
 * the frame index 0, a result is always finished and has no addition data.
 */
template <class TInterface> class CQsDetectShapeResultBase : public CQsDetectResultBase<TInterface>
{
public:
    /** False for a null left pointer; else the image with a reference into *ppLeft; whether there is one. */
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        (void)ppRight;
        if (ppLeft == nullptr) return false;
        QsSafeAddRef(m_pSurface);
        *ppLeft = m_pSurface;
        return m_pSurface != nullptr;
    }
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return 0; }
    /** Replaces the image (a reference on the new one). */
    virtual void SetSurface(IQsSurface* pSurface)
    {
        QsSafeAddRef(pSurface);
        QsSafeRelease(&m_pSurface);
        m_pSurface = pSurface;
    }
    virtual void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    virtual void ValidResult(bool bValid) { m_bValid = bValid; }
    virtual bool IsValidResult() { return m_bValid; }

protected:
    ~CQsDetectShapeResultBase() override { QsSafeRelease(&m_pSurface); }
    /** Decodes the compressed image of nLength bytes (origin 0, 0) when a pool is given; a bad one leaves none. */
    void _SetImage(const unsigned char* pBytes, size_t nLength, IQsSurfacePool* pPool)
    {
        QsSafeRelease(&m_pSurface);
        if (pPool == nullptr || nLength == 0 || nLength > 0xFFFFFFFFu) return;
        QsImageUtils::CompressData2Surface(pBytes, static_cast<unsigned int>(nLength), 0, 0, pPool, &m_pSurface);
    }

    IQsSurface* m_pSurface = nullptr;
    uint32_t m_nTimeStamp = 0;
    bool m_bValid = true;
};
