// Builders of laser frames for the frame tests: point payloads in the three
// codings, the result buffer around them, and result blocks over it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "QsDxSDK.h"
#include "QsKernel.h"
#include "core/QsObjectModel.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "link/frame/QsXilinxTessilResultBlock.h"

namespace QsFrameTest {

struct SQsTestPoint
{
    float x;
    float y;
    float z;
    uint32_t nWord; ///< colour word of full records
};

inline void PutU32(std::vector<unsigned char>& v, size_t at, uint32_t n)
{
    std::memcpy(v.data() + at, &n, 4);
}
inline void PutU16(std::vector<unsigned char>& v, size_t at, uint16_t n)
{
    std::memcpy(v.data() + at, &n, 2);
}
inline void PutF32(std::vector<unsigned char>& v, size_t at, float f)
{
    std::memcpy(v.data() + at, &f, 4);
}

inline std::vector<unsigned char> EncodeFull(const std::vector<SQsTestPoint>& pts)
{
    std::vector<unsigned char> v(pts.size() * 16);
    for (size_t i = 0; i < pts.size(); ++i) {
        PutF32(v, 16 * i, pts[i].x);
        PutF32(v, 16 * i + 4, pts[i].y);
        PutF32(v, 16 * i + 8, pts[i].z);
        PutU32(v, 16 * i + 12, pts[i].nWord);
    }
    return v;
}

inline std::vector<unsigned char> EncodeSingleEye(const std::vector<SQsTestPoint>& pts)
{
    std::vector<unsigned char> v(pts.size() * 8);
    for (size_t i = 0; i < pts.size(); ++i) {
        PutF32(v, 8 * i, pts[i].y);
        PutF32(v, 8 * i + 4, pts[i].z);
    }
    return v;
}

/** LSB-first bit writer: bit i is bit (i mod 8) of byte (i div 8); fields start at their lowest bit. */
class CQsBitWriter
{
public:
    void Put(uint64_t nValue, unsigned nBits)
    {
        for (unsigned b = 0; b < nBits; ++b) {
            if (m_nBit / 8 >= m_vecBytes.size()) m_vecBytes.push_back(0);
            if ((nValue >> b) & 1u) m_vecBytes[m_nBit / 8] |= uint8_t(1u << (m_nBit % 8));
            ++m_nBit;
        }
    }
    void PutSigned(int64_t nValue, unsigned nBits) { Put(uint64_t(nValue) & ((uint64_t(1) << nBits) - 1), nBits); }
    void Absolute(int64_t x, int64_t y, int64_t z)
    {
        Put(1, 1);
        PutSigned(x, 23);
        PutSigned(y, 24);
        Put(uint64_t(z), 24);
    }
    void Delta(int64_t dx, int64_t dy, int64_t dz)
    {
        Put(0, 1);
        PutSigned(dx, 11);
        PutSigned(dy, 11);
        PutSigned(dz, 13);
    }
    std::vector<unsigned char>& Bytes() { return m_vecBytes; }
    uint64_t Bits() const { return m_nBit; }

private:
    std::vector<unsigned char> m_vecBytes;
    uint64_t m_nBit = 0;
};

/** Delta stream of points whose coordinates are multiples of 1/256: a delta record where the steps fit, else absolute.
 */
inline std::vector<unsigned char> EncodeDelta(const std::vector<SQsTestPoint>& pts)
{
    CQsBitWriter w;
    bool bFirst = true;
    int64_t X = 0, Y = 0, Z = 0;
    for (const auto& p : pts) {
        const int64_t nx = int64_t(p.x * 256.0f), ny = int64_t(p.y * 256.0f), nz = int64_t(p.z * 256.0f);
        const int64_t dx = nx - X, dy = ny - Y, dz = nz - Z;
        if (!bFirst && dx >= -1024 && dx <= 1023 && dy >= -1024 && dy <= 1023 && dz >= -4096 && dz <= 4095) {
            w.Delta(dx, dy, dz);
        } else {
            w.Absolute(nx, ny, nz);
        }
        bFirst = false;
        X = nx;
        Y = ny;
        Z = nz;
    }
    return w.Bytes();
}

/** A result buffer: offset words, the sub-header at 132 (40 bytes), the payload right after it. */
struct SQsTestFrame
{
    std::vector<unsigned char> vecBuf;
    size_t nPayloadAt = 0;
    size_t nPayloadLen = 0;
    size_t nTearAt = 0;
};

constexpr size_t s_nSubAt = 132;

inline SQsTestFrame BuildFrame(const std::vector<unsigned char>& payload, uint16_t nCount, uint16_t nFlags,
                               uint32_t nFrameIndex = 7, uint32_t nEncoderWord = 0x1234, bool bTear = false)
{
    SQsTestFrame f;
    const size_t nLaserOffset = 40 + 64; // the sub-header and two image headers
    f.nPayloadAt = s_nSubAt + nLaserOffset;
    f.nPayloadLen = payload.size();
    f.vecBuf.assign(f.nPayloadAt + payload.size() + (bTear ? 520 : 0), 0);
    PutU32(f.vecBuf, 8, uint32_t(nLaserOffset));
    if (bTear) {
        f.nTearAt = f.nPayloadAt + payload.size();
        PutU32(f.vecBuf, 12, uint32_t(f.nTearAt - s_nSubAt));
    }
    PutU32(f.vecBuf, s_nSubAt + 0, nFrameIndex);
    PutU32(f.vecBuf, s_nSubAt + 4, 4);
    PutU32(f.vecBuf, s_nSubAt + 8, nEncoderWord);
    PutU32(f.vecBuf, s_nSubAt + 12, 0xABCDEF);
    PutU16(f.vecBuf, s_nSubAt + 28, nCount);
    PutU16(f.vecBuf, s_nSubAt + 30, nFlags);
    if (!payload.empty()) std::memcpy(f.vecBuf.data() + f.nPayloadAt, payload.data(), payload.size());
    return f;
}

/** Frame parameters with exact pixels: u = x 256/z + 100, v = y 256/z + 50, disparity 64/z, shift 10. */
inline void SetExactFrameParam(CQsXilinxDeviceFrameParamData& fp)
{
    double arrQ[16] = {0};
    arrQ[3] = -100.0;
    arrQ[7] = -50.0;
    arrQ[11] = 256.0;
    arrQ[14] = 0.25;
    fp.UpdateQMatrix(arrQ);
    double arrUnit[16] = {0};
    arrUnit[0] = arrUnit[5] = arrUnit[10] = arrUnit[15] = 1.0;
    fp.SetInverseRT(arrUnit);
    fp.SetResultRT(arrUnit);
    fp.SetFixedDisparity(10);
}

/** The integer pixels of SetExactFrameParam for a point. */
inline SQsDx2DLRPoint ExpectedPixels(double x, double y, double z, bool bCMode = false)
{
    const double d = 256.0 / (z * 0.25);
    const double w = 0.25 * d;
    double u = x * w + 100.0;
    const double v = y * w + 50.0;
    if (bCMode) u *= 2.0;
    SQsDx2DLRPoint px;
    px.left.x = int32_t(u + 0.5);
    px.left.y = int32_t(v + 0.5);
    px.right.x = int32_t(u - d + 0.5) + 10;
    px.right.y = px.left.y;
    return px;
}

inline SQsDx2DPositionF ExpectedPixelsF(double x, double y, double z)
{
    const double d = 256.0 / (z * 0.25);
    const double w = 0.25 * d;
    const double u = x * w + 100.0;
    const double v = y * w + 50.0;
    SQsDx2DPositionF px;
    std::memset(&px, 0, sizeof(px));
    px.left.x = float(u);
    px.left.y = float(v);
    px.right.x = float(u - d + 10.0);
    px.right.y = float(v);
    return px;
}

/** A point block over a copy of the payload (a zeroed custom block of the kernel). */
inline IQsMemBlock* MakePointBlock(const unsigned char* pData, size_t nSize)
{
    IQsMemBlock* pBlock = nullptr;
    if (!QsCreateCustomMemBlock(uint32_t(nSize == 0 ? 1 : nSize), &pBlock)) return nullptr;
    IQsMemBlock::SQsLockMemory lock;
    if (pBlock->LockMemory(lock)) {
        if (nSize != 0) std::memcpy(lock.pData, pData, nSize);
        pBlock->UnLockMemory();
    }
    return pBlock;
}

/** Options of a test block beyond the frame itself. */
struct SQsBlockOptions
{
    uint32_t nCapacity = 1024;
    bool bSingleEye = false;
    bool bDelta = false;
    bool bBinMode = false;
    bool bCMode = false;
    bool bNoColorCamera = false;
    bool bCalcColor = false;
    bool bWithPointBlock = true;
    uint32_t nPointCount = 0xFFFFFFFF;    ///< default: the count of the frame
    size_t nViewBytes = SIZE_MAX;         ///< default: the payload bytes
    unsigned int nHeaderLen = 0xFFFFFFFF; ///< default: the whole buffer
    IQsSurface* pColorSample = nullptr;
    IQsSurface* pColor = nullptr;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    CQsXilinxPointConvertor* pConvertor = nullptr;
    SQsTessilZCompensateData* pZComp = nullptr;
    uint32_t nZRows = 0;
    bool bTear = false;
};

/** A block over the frame; the caller releases it. The frame must outlive it. */
inline CQsXilinxTessilResultBlock* MakeBlock(SQsTestFrame& f, uint32_t nFrameCount, IQsRandomMemBlockPool* pPool,
                                             CQsXilinxDeviceFrameParamData* pParam, const SQsBlockOptions& opt)
{
    IQsMemBlock* pPoints = nullptr;
    if (opt.bWithPointBlock) {
        size_t nView = opt.nViewBytes == SIZE_MAX ? f.nPayloadLen : opt.nViewBytes;
        if (nView > f.vecBuf.size() - f.nPayloadAt) nView = f.vecBuf.size() - f.nPayloadAt;
        pPoints = MakePointBlock(f.vecBuf.data() + f.nPayloadAt, nView);
    }
    IQsDataBlock* pOut = nullptr;
    CQsXilinxTessilResultBlock::CreateInstance(
        opt.pLeft, opt.pRight, opt.pColor, pPoints, opt.bBinMode, opt.bCMode, opt.bNoColorCamera, 0xABCDEF, 7, 0x1234, 1000,
        77, 5000, false, 0.0f, 0, opt.bSingleEye, opt.nPointCount == 0xFFFFFFFF ? nFrameCount : opt.nPointCount,
        f.vecBuf.data(), opt.nHeaderLen == 0xFFFFFFFF ? unsigned(f.vecBuf.size()) : opt.nHeaderLen,
        opt.bTear ? f.vecBuf.data() + f.nTearAt : nullptr, nullptr, pPool, opt.nCapacity,
        opt.bDelta ? CQsXilinxTessilResultBlock::QS_COMPRESS_DELTA : CQsXilinxTessilResultBlock::QS_COMPRESS_NONE,
        opt.bCalcColor, opt.pConvertor, opt.pColorSample, opt.pZComp, opt.nZRows, pParam, &pOut);
    QsSafeRelease(&pPoints);
    return static_cast<CQsXilinxTessilResultBlock*>(pOut);
}

} // namespace QsFrameTest
