#include "link/frame/QsLaserPointParser.h"

#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

// The AVX2 build of the parser (chosen at run time): not under the thread and
// address sanitizers, which build the plain one only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) &&                \
    !defined(__SANITIZE_ADDRESS__)
#define QS_PARSE_AVX2 1
#include <immintrin.h>
#endif

#include "QsSurface.h"
#include "link/frame/QsDeltaPointDecoder.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsTessilInnerUtils.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "link/frame/QsXilinxPointConvertor.h"

namespace {

// ---- record traits ----------------------------------------------------------

/** Colour and intensity slots inside a 3D record. */
template <class T> struct SQsSlots
{
    static constexpr bool bColor = false;
    static constexpr bool bIntensity = false;
    static void SetColor(T&, uint32_t) {}
    static uint32_t GetColor(const T&) { return 0; }
    static void SetIntensity(T&, float) {}
};
template <> struct SQsSlots<SQsDxPointXYZRGBA>
{
    static constexpr bool bColor = true;
    static constexpr bool bIntensity = false;
    static void SetColor(SQsDxPointXYZRGBA& p, uint32_t n) { p.nColor = n; }
    static uint32_t GetColor(const SQsDxPointXYZRGBA& p) { return p.nColor; }
    static void SetIntensity(SQsDxPointXYZRGBA&, float) {}
};
template <> struct SQsSlots<SQsDxPointXYZGray>
{
    static constexpr bool bColor = true;
    static constexpr bool bIntensity = false;
    static void SetColor(SQsDxPointXYZGray& p, uint32_t n) { p.nGray = n; }
    static uint32_t GetColor(const SQsDxPointXYZGray& p) { return p.nGray; }
    static void SetIntensity(SQsDxPointXYZGray&, float) {}
};
template <> struct SQsSlots<SQsDxPointXYZI>
{
    static constexpr bool bColor = true;
    static constexpr bool bIntensity = true;
    static void SetColor(SQsDxPointXYZI& p, uint32_t n) { p.nColor = n; }
    static uint32_t GetColor(const SQsDxPointXYZI& p) { return p.nColor; }
    static void SetIntensity(SQsDxPointXYZI& p, float f) { p.fIntensity = f; }
};
template <> struct SQsSlots<SQsDxPointRGBA_D>
{
    static constexpr bool bColor = true;
    static constexpr bool bIntensity = false;
    static void SetColor(SQsDxPointRGBA_D& p, uint32_t n) { p.nColor = n; }
    static uint32_t GetColor(const SQsDxPointRGBA_D& p) { return p.nColor; }
    static void SetIntensity(SQsDxPointRGBA_D&, float) {}
};

/**
 * The colour and intensity that the fourth word of a full record carries: a
 * grey value alone on a sensor without a colour camera, else the colour in the
 * low 24 bits and the intensity in the top byte.
 */
template <class T> void SetPayloadWord(T& rec, uint32_t nWord, bool bNoColorCam)
{
    using Slots = SQsSlots<T>;
    if constexpr (Slots::bColor) Slots::SetColor(rec, bNoColorCam ? (nWord & 0xFFu) : (nWord & 0xFFFFFFu));
    if constexpr (Slots::bIntensity) Slots::SetIntensity(rec, float(bNoColorCam ? (nWord & 0xFFu) : (nWord >> 24)));
}

template <class T> void SetIndex(T& rec, int32_t n)
{
    if constexpr (std::is_same<T, SQsDx3DPosition>::value || std::is_same<T, SQsDx2DPosition>::value ||
                  std::is_same<T, SQsDx2DPositionF>::value) {
        rec.nIndex = n;
    } else {
        (void)rec;
        (void)n;
    }
}

template <class T> int32_t GetIndex(const T& rec)
{
    if constexpr (std::is_same<T, SQsDx3DPosition>::value || std::is_same<T, SQsDx2DPosition>::value ||
                  std::is_same<T, SQsDx2DPositionF>::value) {
        return rec.nIndex;
    } else {
        (void)rec;
        return 0;
    }
}

/** A bare point for the intermediate back-projection. */
template <class S> struct SQsXYZ
{
    S x;
    S y;
    S z;
};

enum EQsFamily
{
    QS_FAMILY_POSITION,  ///< type 0: double, int pixels, colour branch without sampling
    QS_FAMILY_POSITIONF, ///< type 7: double, float pixels, no colour branch
    QS_FAMILY_POINT,     ///< types 1..6: record scalar, int pixels, colour branch with sampling
};

/** The colour-sampling image, locked once for the whole parse. */
class CQsColorSampler
{
public:
    CQsColorSampler(IQsSurface* pImage, bool bWanted)
    {
        if (!bWanted || pImage == nullptr) return;
        const SQsSurfaceDesc& desc = pImage->GetDesc();
        // Only three-byte pixels are sampled; other formats leave the word.
        if (desc.nFormat != 2 || desc.nWidth <= 0 || desc.nHeight <= 0) return;
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        if (!pImage->LockSurface(&pData, &nSize) || pData == nullptr) return;
        m_pImage = pImage;
        m_pData = pData;
        m_nSize = nSize;
        m_nWidth = desc.nWidth;
        m_nHeight = desc.nHeight;
        m_nOriginX = desc.nX;
        m_nOriginY = desc.nY;
        m_nPitch = desc.nPitch > 0 ? int64_t(desc.nPitch) : int64_t(desc.nWidth) * 3;
    }
    ~CQsColorSampler()
    {
        if (m_pImage != nullptr) m_pImage->UnLockSurface();
    }
    CQsColorSampler(const CQsColorSampler&) = delete;
    CQsColorSampler& operator=(const CQsColorSampler&) = delete;

    bool IsActive() const { return m_pImage != nullptr; }

    uint32_t Sample(const SQsDx2DPoint& px, uint32_t nWord) const
    {
        const int64_t u = int64_t(px.x) - m_nOriginX;
        const int64_t v = int64_t(px.y) - m_nOriginY;
        if (u < 0 || u >= m_nWidth || v < 0 || v >= m_nHeight) return 0;
        const uint64_t nAt = uint64_t(v) * uint64_t(m_nPitch) + uint64_t(u) * 3;
        if (nAt + 3 > m_nSize) return 0; // a description larger than its pixels
        const unsigned char* p = m_pData + nAt;
        return (nWord & 0xFF000000u) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
    }

private:
    IQsSurface* m_pImage = nullptr;
    const unsigned char* m_pData = nullptr;
    uint64_t m_nSize = 0;
    int64_t m_nWidth = 0;
    int64_t m_nHeight = 0;
    int64_t m_nOriginX = 0;
    int64_t m_nOriginY = 0;
    int64_t m_nPitch = 0;
};

/** A 3x4 transform with its elements in the precision the family computes with. */
template <class S, bool bFloatElements> struct SQsTransform
{
    S e[12];
    void Load(const double* m)
    {
        for (int i = 0; i < 12; ++i)
            e[i] = bFloatElements ? S(float(m[i])) : S(m[i]);
    }
    void Apply(S& x, S& y, S& z) const
    {
        const S nx = e[0] * x + e[1] * y + e[2] * z + e[3];
        const S ny = e[4] * x + e[5] * y + e[6] * z + e[7];
        const S nz = e[8] * x + e[9] * y + e[10] * z + e[11];
        x = nx;
        y = ny;
        z = nz;
    }
};

const CQsXilinxDeviceFrameParamData& DefaultFrameParam()
{
    static const CQsXilinxDeviceFrameParamData s_param;
    return s_param;
}

const SQsLaserResultAfterProcParam& DefaultAfterProcParam()
{
    static const SQsLaserResultAfterProcParam s_param;
    return s_param;
}

constexpr int64_t s_nMaxWindow = 65536;

#ifdef QS_PARSE_AVX2
// ---- the plain path, four points at a time (AVX2) ----------------------------
//
// The same operations as the record-wise write and QsMatrixUtils::Calc2DFrom3D,
// in the same order, on four points per group: no FMA and no reciprocal, so every
// value comes out bit for bit the same, straight from the input records to the
// output records. A group whose four points do not all have depth, or that
// would pass the capacity, is written record by record from the same lane
// values, which keeps the order and leaves the points without depth out.

#define QS_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

/** What the four-point kernel reads besides the arrays. */
template <class S> struct SQsPlainSetup
{
    const unsigned char* pPayload = nullptr;
    uint64_t nInput = 0;
    uint32_t nCap = 0;
    const double* pQ = nullptr;
    int32_t nFixed = 0;
    S xOffset = 0;
    S zMin = 0;
    bool bMirror = false;
    bool bNoColorCam = false;
};

/** The kernel's constants. */
struct SQsPlainConst
{
    __m256d vQ3, vQ7, vQ11, vQ14, vQ15, vZMin, vAbs, vHalf, vFixed, vLimit, vOffsetD, vSignD;
    __m128 vOffsetF, vSignF;
    __m128i vFixed32, vOnes, vBias, vColorMask, vIntensityShift, vByte, vLanes;
    bool bSmallFixed;
};

/** One group of four points on its way. */
struct SQsPlainGroup
{
    __m128 vX, vY, vZ; ///< as sent
    __m128i vWord;     ///< the fourth word of full records, else 0
    __m256d x, y, z, d, w, u, v, lx, ly, r;
    __m128i vLX, vLY, vRX, vR; ///< the bits of the pixel values (int or float); vR the truncated right column
    int nDepth;                ///< bit k: point k has depth
};

/** The low 32 bits of each 64-bit lane of a comparison mask, in lane order. */
QS_AVX2_INLINE __m128i NarrowMask(__m256d m)
{
    const __m256 f = _mm256_castpd_ps(m);
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm256_castps256_ps128(f), _mm256_extractf128_ps(f, 1), _MM_SHUFFLE(2, 0, 2, 0)));
}

/** |a| < limit, false for NaN (one comparison per value, as the scalar test). */
QS_AVX2_INLINE __m256d InLimit(__m256d a, __m256d vAbs, __m256d vLimit)
{
    return _mm256_cmp_pd(_mm256_and_pd(a, vAbs), vLimit, _CMP_LT_OQ);
}

/** Four 32-byte records of four 8-byte columns each: record k is a[k] b[k] c[k] d[k]. */
QS_AVX2_INLINE void StoreRecords4x4(unsigned char* p, __m256d a, __m256d b, __m256d c, __m256d d)
{
    const __m256d t0 = _mm256_unpacklo_pd(a, b); // a0 b0 | a2 b2
    const __m256d t1 = _mm256_unpackhi_pd(a, b); // a1 b1 | a3 b3
    const __m256d t2 = _mm256_unpacklo_pd(c, d); // c0 d0 | c2 d2
    const __m256d t3 = _mm256_unpackhi_pd(c, d); // c1 d1 | c3 d3
    _mm256_storeu_pd(reinterpret_cast<double*>(p), _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 32), _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 64), _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_storeu_pd(reinterpret_cast<double*>(p + 96), _mm256_permute2f128_pd(t1, t3, 0x31));
}

/** Four 20-byte records index, left x, row, right x, row (80 bytes). */
QS_AVX2_INLINE void StoreIndexedPixels4(unsigned char* p2, __m128i vIndex, __m128i vLX, __m128i vLY, __m128i vRX)
{
    const __m256i vP = _mm256_set_m128i(vLX, vIndex); // i0..3 | lx0..3
    const __m256i vQ = _mm256_set_m128i(vRX, vLY);    // ly0..3 | rx0..3
    const __m256i vOut0 =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(vP, _mm256_setr_epi32(0, 4, 0, 0, 0, 1, 5, 0)),
                           _mm256_permutevar8x32_epi32(vQ, _mm256_setr_epi32(0, 0, 0, 4, 0, 0, 0, 1)), 0x9C);
    const __m256i vOut1 =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(vP, _mm256_setr_epi32(0, 0, 2, 6, 0, 0, 0, 3)),
                           _mm256_permutevar8x32_epi32(vQ, _mm256_setr_epi32(5, 1, 0, 0, 2, 6, 2, 0)), 0x73);
    const __m256i vOut2 =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(vP, _mm256_setr_epi32(7, 0, 0, 0, 0, 0, 0, 0)),
                           _mm256_permutevar8x32_epi32(vQ, _mm256_setr_epi32(0, 3, 7, 3, 0, 0, 0, 0)), 0x0E);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p2), vOut0);      // i0 lx0 ly0 rx0 ly0 i1 lx1 ly1
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p2 + 32), vOut1); // rx1 ly1 i2 lx2 ly2 rx2 ly2 i3
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p2 + 64), _mm256_castsi256_si128(vOut2)); // lx3 ly3 rx3 ly3
}

/** Four full records: x, y, z and the word of each point (moves only: every bit stays as sent). */
QS_AVX2_INLINE void ReadFullGroup(const unsigned char* pAt, SQsPlainGroup& g)
{
    const float* p = reinterpret_cast<const float*>(pAt);
    // Records 0 and 2, 1 and 3 side by side; interleaved: x0 x1 y0 y1 | x2 x3 y2 y3 and
    // z0 z1 w0 w1 | z2 z3 w2 w3, then the 64-bit pairs in order.
    const __m256 a = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 8), 1);
    const __m256 b = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 4)), _mm_loadu_ps(p + 12), 1);
    const __m256 xy =
        _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_unpacklo_ps(a, b)), _MM_SHUFFLE(3, 1, 2, 0)));
    const __m256 zw =
        _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_unpackhi_ps(a, b)), _MM_SHUFFLE(3, 1, 2, 0)));
    g.vX = _mm256_castps256_ps128(xy);
    g.vY = _mm256_extractf128_ps(xy, 1);
    g.vZ = _mm256_castps256_ps128(zw);
    g.vWord = _mm_castps_si128(_mm256_extractf128_ps(zw, 1));
}

/** Four points of the stream; false when it ends inside them (the rest are then no points). */
QS_AVX2_INLINE bool ReadDeltaGroup(CQsDeltaPointDecoder& decoder, SQsPlainGroup& g)
{
    // Next leaves its outputs alone at the end of the stream: depth 0.
    float x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, x3 = 0, y3 = 0, z3 = 0;
    const bool bWhole =
        decoder.Next(x0, y0, z0) && decoder.Next(x1, y1, z1) && decoder.Next(x2, y2, z2) && decoder.Next(x3, y3, z3);
    g.vX = _mm_setr_ps(x0, x1, x2, x3);
    g.vY = _mm_setr_ps(y0, y1, y2, y3);
    g.vZ = _mm_setr_ps(z0, z1, z2, z3);
    g.vWord = _mm_setzero_si128();
    return bWhole;
}

/**
 * The exact limit tests of the pixels (values at or beyond the limit, or NaN,
 * give -1 in all four), for groups that the quick test does not clear.
 */
template <bool bFloatRow> QS_AVX2_INLINE void LimitPixels(const SQsPlainConst& c, SQsPlainGroup& g)
{
    if constexpr (bFloatRow) {
        (void)c;
        (void)g;
    } else {
        const __m256d ok = _mm256_and_pd(
            _mm256_and_pd(InLimit(g.lx, c.vAbs, c.vLimit), InLimit(g.ly, c.vAbs, c.vLimit)),
            _mm256_and_pd(InLimit(_mm256_add_pd(g.r, c.vFixed), c.vAbs, c.vLimit), InLimit(g.r, c.vAbs, c.vLimit)));
        const __m128i vNone = _mm_andnot_si128(NarrowMask(ok), c.vOnes);
        g.vLX = _mm_or_si128(g.vLX, vNone);
        g.vLY = _mm_or_si128(g.vLY, vNone);
        g.vRX = _mm_or_si128(g.vRX, vNone);
    }
}

/** One record pair of the plain path from the values of one point (the record-wise write). */
template <class T3D, class T2D, bool bPayloadWord, class S, class TPixel>
QS_AVX2_INLINE void WritePlainRecord(T3D& rec, T2D& pix, float x, float y, float z, uint32_t nWord, const TPixel& left,
                                     const TPixel& right, int32_t nAt, const SQsPlainSetup<S>& s)
{
    using A = SQsPointAccess<T3D>;
    std::memset(static_cast<void*>(&rec), 0, sizeof(rec));
    std::memset(static_cast<void*>(&pix), 0, sizeof(pix));
    pix.left = left;
    pix.right = right;
    const S sy = S(y);
    A::X(rec) = S(x) + s.xOffset;
    A::Y(rec) = s.bMirror ? -sy : sy;
    A::Z(rec) = S(z);
    if constexpr (bPayloadWord) SetPayloadWord(rec, nWord, s.bNoColorCam);
    SetIndex(rec, nAt);
    SetIndex(pix, nAt);
}

/** The four record pairs of a group whose points all have depth, at nOut. */
template <class T3D, class T2D, bool bPayloadWord, class S>
QS_AVX2_INLINE void StoreGroup(const SQsPlainConst& c, const SQsPlainGroup& g, T3D* p3D, T2D* p2D, uint32_t nOut)
{
    using Slots = SQsSlots<T3D>;
    constexpr bool bDouble = std::is_same<S, double>::value;
    constexpr bool bPosition = std::is_same<T3D, SQsDx3DPosition>::value;
    unsigned char* p3 = reinterpret_cast<unsigned char*>(p3D + nOut);
    unsigned char* p2 = reinterpret_cast<unsigned char*>(p2D + nOut);
    const __m128i vIndex = _mm_add_epi32(_mm_set1_epi32(int32_t(nOut)), c.vLanes);
    __m128i vColor = _mm_setzero_si128();
    if constexpr (Slots::bColor && bPayloadWord) vColor = _mm_and_si128(g.vWord, c.vColorMask);

    // The 3D records.
    if constexpr (bDouble) {
        static_assert(sizeof(T3D) == 32, "four 8-byte columns");
        const __m256d vX3 = _mm256_add_pd(g.x, c.vOffsetD), vY3 = _mm256_xor_pd(g.y, c.vSignD);
        if constexpr (bPosition) // index pair, x, y, z
            StoreRecords4x4(p3, _mm256_castsi256_pd(_mm256_cvtepu32_epi64(vIndex)), vX3, vY3, g.z);
        else // x, y, z, colour pair
            StoreRecords4x4(p3, vX3, vY3, g.z, _mm256_castsi256_pd(_mm256_cvtepu32_epi64(vColor)));
    } else {
        const __m128 vX3 = _mm_add_ps(g.vX, c.vOffsetF), vY3 = _mm_xor_ps(g.vY, c.vSignF);
        float* pOut3 = reinterpret_cast<float*>(p3);
        if constexpr (sizeof(T3D) == 12) {
            // x, y, z interleaved into three stores.
            const __m128 vXY0 = _mm_unpacklo_ps(vX3, vY3); // x0 y0 x1 y1
            const __m128 vXY1 = _mm_unpackhi_ps(vX3, vY3);
            const __m128 vZX0 = _mm_unpacklo_ps(g.vZ, vX3);
            const __m128 vZX1 = _mm_unpackhi_ps(g.vZ, vX3); // z2 x2 z3 x3
            const __m128 vYZ0 = _mm_unpacklo_ps(vY3, g.vZ);
            const __m128 vYZ1 = _mm_unpackhi_ps(vY3, g.vZ);
            _mm_storeu_ps(pOut3, _mm_shuffle_ps(vXY0, vZX0, _MM_SHUFFLE(3, 0, 1, 0)));     // x0 y0 z0 x1
            _mm_storeu_ps(pOut3 + 4, _mm_shuffle_ps(vYZ0, vXY1, _MM_SHUFFLE(1, 0, 3, 2))); // y1 z1 x2 y2
            _mm_storeu_ps(pOut3 + 8, _mm_shuffle_ps(vZX1, vYZ1, _MM_SHUFFLE(3, 2, 3, 0))); // z2 x3 y3 z3
        } else {
            static_assert(sizeof(T3D) == 16 || sizeof(T3D) == 32, "x, y, z, word (and intensity)");
            __m128 r0 = vX3, r1 = vY3, r2 = g.vZ, r3 = _mm_castsi128_ps(vColor);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            if constexpr (sizeof(T3D) == 16) {
                _mm_storeu_ps(pOut3, r0);
                _mm_storeu_ps(pOut3 + 4, r1);
                _mm_storeu_ps(pOut3 + 8, r2);
                _mm_storeu_ps(pOut3 + 12, r3);
            } else {
                // The intensity and three zero words behind each.
                __m128 vI = _mm_setzero_ps();
                if constexpr (Slots::bIntensity && bPayloadWord)
                    vI = _mm_cvtepi32_ps(_mm_and_si128(_mm_srl_epi32(g.vWord, c.vIntensityShift), c.vByte));
                const __m128 vZero = _mm_setzero_ps();
                const __m128 vI01 = _mm_unpacklo_ps(vI, vZero); // i0 0 i1 0
                const __m128 vI23 = _mm_unpackhi_ps(vI, vZero);
                _mm256_storeu_ps(pOut3, _mm256_set_m128(_mm_movelh_ps(vI01, vZero), r0));
                _mm256_storeu_ps(pOut3 + 8, _mm256_set_m128(_mm_movehl_ps(vZero, vI01), r1));
                _mm256_storeu_ps(pOut3 + 16, _mm256_set_m128(_mm_movelh_ps(vI23, vZero), r2));
                _mm256_storeu_ps(pOut3 + 24, _mm256_set_m128(_mm_movehl_ps(vZero, vI23), r3));
            }
        }
    }

    // The 2D records.
    if constexpr (sizeof(T2D) == 16) {
        // left x, row, right x, row
        const __m256i vL = _mm256_set_m128i(g.vRX, g.vLX); // lx0..3 | rx0..3
        const __m256i vRow = _mm256_set_m128i(g.vLY, g.vLY);
        const __m256i vLo = _mm256_unpacklo_epi32(vL, vRow); // lx0 ly0 lx1 ly1 | rx0 ly0 rx1 ly1
        const __m256i vHi = _mm256_unpackhi_epi32(vL, vRow);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p2), _mm256_permute4x64_epi64(vLo, _MM_SHUFFLE(3, 1, 2, 0)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p2 + 32),
                            _mm256_permute4x64_epi64(vHi, _MM_SHUFFLE(3, 1, 2, 0)));
    } else {
        static_assert(sizeof(T2D) == 20, "index and two pixel pairs");
        StoreIndexedPixels4(p2, vIndex, g.vLX, g.vLY, g.vRX);
    }
}

/**
 * The group of four input points from input record i on. False when the arrays
 * are full or the stream has ended (the parse is then over).
 */
template <class T3D, class T2D, bool bDelta, class S>
QS_AVX2_INLINE bool ParsePlainGroup(const SQsPlainSetup<S>& s, const SQsPlainConst& c, CQsDeltaPointDecoder& decoder,
                                    uint64_t i, T3D* p3D, T2D* p2D, uint32_t& nOut)
{
    using TPixel = decltype(T2D::left);
    using TValue = decltype(TPixel::x);
    constexpr bool bFloatRow = std::is_same<TPixel, SQsDx2DPointF>::value;
    constexpr bool bPayloadWord = !bDelta;
    SQsPlainGroup g;
    bool bWhole = true;
    if constexpr (bDelta)
        bWhole = ReadDeltaGroup(decoder, g);
    else
        ReadFullGroup(s.pPayload + i * 16, g);
    g.z = _mm256_cvtps_pd(g.vZ);
    g.nDepth = _mm256_movemask_pd(_mm256_cmp_pd(g.z, c.vZMin, _CMP_GT_OQ));
    g.d = _mm256_sub_pd(c.vQ11, _mm256_mul_pd(g.z, c.vQ15));
    g.d = _mm256_div_pd(g.d, _mm256_mul_pd(g.z, c.vQ14));
    g.x = _mm256_cvtps_pd(g.vX);
    g.y = _mm256_cvtps_pd(g.vY);
    g.w = _mm256_add_pd(_mm256_mul_pd(c.vQ14, g.d), c.vQ15);
    g.u = _mm256_sub_pd(_mm256_mul_pd(g.x, g.w), c.vQ3);
    g.v = _mm256_sub_pd(_mm256_mul_pd(g.y, g.w), c.vQ7);
    bool bAllClear = true; // all pixels surely inside the limit
    if constexpr (bFloatRow) {
        // Float pixels: the values rounded to float, all four -1 when one is at or
        // beyond 3e38 or NaN.
        g.r = _mm256_add_pd(_mm256_sub_pd(g.u, g.d), c.vFixed);
        const __m256d ok = _mm256_and_pd(_mm256_and_pd(InLimit(g.u, c.vAbs, c.vLimit), InLimit(g.v, c.vAbs, c.vLimit)),
                                         InLimit(g.r, c.vAbs, c.vLimit));
        const __m128 vOk = _mm_castsi128_ps(NarrowMask(ok));
        const __m128 vNone = _mm_set1_ps(-1.0f);
        g.vLX = _mm_castps_si128(_mm_blendv_ps(vNone, _mm256_cvtpd_ps(g.u), vOk));
        g.vLY = _mm_castps_si128(_mm_blendv_ps(vNone, _mm256_cvtpd_ps(g.v), vOk));
        g.vRX = _mm_castps_si128(_mm_blendv_ps(vNone, _mm256_cvtpd_ps(g.r), vOk));
    } else {
        g.lx = _mm256_add_pd(g.u, c.vHalf);
        g.ly = _mm256_add_pd(g.v, c.vHalf);
        g.r = _mm256_add_pd(_mm256_sub_pd(g.u, g.d), c.vHalf);
        g.vLX = _mm256_cvttpd_epi32(g.lx);
        g.vLY = _mm256_cvttpd_epi32(g.ly);
        g.vR = _mm256_cvttpd_epi32(g.r);
        g.vRX = _mm_add_epi32(g.vR, c.vFixed32);
        // Truncated values in [-2^30, 2^30) come from values well inside the int limit,
        // and with a fixed disparity below 2^29 so does the right column before
        // truncation: then every pixel is valid without the limit tests. Values outside,
        // and NaN, whose conversion gives INT_MIN, have the sign bit set after adding 2^30.
        const __m128i vOutside = _mm_or_si128(
            _mm_or_si128(_mm_add_epi32(g.vLX, c.vBias), _mm_add_epi32(g.vLY, c.vBias)), _mm_add_epi32(g.vR, c.vBias));
        bAllClear = c.bSmallFixed && _mm_movemask_ps(_mm_castsi128_ps(vOutside)) == 0;
    }

    if (g.nDepth == 0) return bWhole;
    if (!bAllClear) LimitPixels<bFloatRow>(c, g);
    if (g.nDepth == 0xF && uint64_t(nOut) + 4 <= s.nCap) {
        StoreGroup<T3D, T2D, bPayloadWord, S>(c, g, p3D, p2D, nOut);
        nOut += 4;
        return bWhole;
    }
    // Record by record: the points with depth, in order, up to the capacity.
    alignas(16) float arrX[4], arrY[4], arrZ[4];
    alignas(16) uint32_t arrWord[4];
    alignas(16) TValue arrLX[4], arrLY[4], arrRX[4];
    _mm_store_ps(arrX, g.vX);
    _mm_store_ps(arrY, g.vY);
    _mm_store_ps(arrZ, g.vZ);
    _mm_store_si128(reinterpret_cast<__m128i*>(arrWord), g.vWord);
    _mm_store_si128(reinterpret_cast<__m128i*>(arrLX), g.vLX);
    _mm_store_si128(reinterpret_cast<__m128i*>(arrLY), g.vLY);
    _mm_store_si128(reinterpret_cast<__m128i*>(arrRX), g.vRX);
    for (int k = 0; k < 4; ++k) {
        if (((g.nDepth >> k) & 1) == 0) continue;
        if (nOut >= s.nCap) return false;
        const TPixel left{arrLX[k], arrLY[k]};
        const TPixel right{arrRX[k], arrLY[k]};
        WritePlainRecord<T3D, T2D, bPayloadWord>(p3D[nOut], p2D[nOut], arrX[k], arrY[k], arrZ[k], arrWord[k], left,
                                                 right, int32_t(nOut), s);
        ++nOut;
    }
    return bWhole && nOut < s.nCap;
}

/** Records k and k + 4 of eight side by side, for a 4x4 transpose in each lane. */
QS_AVX2_INLINE __m256 LoadRecordPair(const float* p)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 16), 1);
}

/** Eight full records as sent: x, y, z and the word, points 0-3 | 4-7 in each. */
struct SQsEightRecords
{
    __m256 vX, vY, vZ, vW;
};

/** Eight full records, transposed in each lane (moves only: every bit stays as sent). */
QS_AVX2_INLINE SQsEightRecords ReadEightRecords(const unsigned char* pAt)
{
    const float* p = reinterpret_cast<const float*>(pAt);
    const __m256 r0 = LoadRecordPair(p), r1 = LoadRecordPair(p + 4), r2 = LoadRecordPair(p + 8),
                 r3 = LoadRecordPair(p + 12);
    // Each lane: x0 x1 y0 y1 | x2 x3 y2 y3 | z0 z1 w0 w1 | z2 z3 w2 w3, then the 64-bit pairs.
    const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(r0, r1));
    const __m256d t1 = _mm256_castps_pd(_mm256_unpacklo_ps(r2, r3));
    const __m256d t2 = _mm256_castps_pd(_mm256_unpackhi_ps(r0, r1));
    const __m256d t3 = _mm256_castps_pd(_mm256_unpackhi_ps(r2, r3));
    SQsEightRecords r;
    r.vX = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t1));
    r.vY = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t1));
    r.vZ = _mm256_castpd_ps(_mm256_unpacklo_pd(t2, t3));
    r.vW = _mm256_castpd_ps(_mm256_unpackhi_pd(t2, t3));
    return r;
}

/** Four doubles of four float lanes: the low half of v, or the high one. */
template <bool bHigh> QS_AVX2_INLINE __m256d WidenHalf(__m256 v)
{
    return _mm256_cvtps_pd(bHigh ? _mm256_extractf128_ps(v, 1) : _mm256_castps256_ps128(v));
}

/** The x, y and z of four points of eight records in doubles (bHigh: points 4-7), each widened where it is used. */
template <bool bHigh> struct SQsHalfOfEight
{
    const SQsEightRecords& r;
    QS_AVX2_INLINE __m256d X() const { return WidenHalf<bHigh>(r.vX); }
    QS_AVX2_INLINE __m256d Y() const { return WidenHalf<bHigh>(r.vY); }
    QS_AVX2_INLINE __m256d Z() const { return WidenHalf<bHigh>(r.vZ); }
};

/**
 * Pixels of four points: truncated left column, row and right column before the
 * fixed disparity, by the same operations in the same order as ParsePlainGroup.
 */
template <class THalf>
QS_AVX2_INLINE void PixelHalf(const SQsPlainConst& c, const THalf& h, __m128i& vLX, __m128i& vLY, __m128i& vR)
{
    const __m256d z = h.Z();
    __m256d d = _mm256_sub_pd(c.vQ11, _mm256_mul_pd(z, c.vQ15));
    d = _mm256_div_pd(d, _mm256_mul_pd(z, c.vQ14));
    const __m256d w = _mm256_add_pd(_mm256_mul_pd(c.vQ14, d), c.vQ15);
    const __m256d u = _mm256_sub_pd(_mm256_mul_pd(h.X(), w), c.vQ3);
    const __m256d v = _mm256_sub_pd(_mm256_mul_pd(h.Y(), w), c.vQ7);
    vLX = _mm256_cvttpd_epi32(_mm256_add_pd(u, c.vHalf));
    vLY = _mm256_cvttpd_epi32(_mm256_add_pd(v, c.vHalf));
    vR = _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_sub_pd(u, d), c.vHalf));
}

/**
 * Integer pixels of eight points (points 0-3 | 4-7): left column, row and right
 * column. False when the quick limit test does not clear all eight (the caller
 * then takes the first four as a group of four).
 */
QS_AVX2_INLINE bool PixelsEight(const SQsPlainConst& c, __m256i vFixed, const SQsEightRecords& r, __m256i& vLX,
                                __m256i& vLY, __m256i& vRX)
{
    __m128i vLX0, vLY0, vR0, vLX1, vLY1, vR1;
    PixelHalf(c, SQsHalfOfEight<false>{r}, vLX0, vLY0, vR0);
    PixelHalf(c, SQsHalfOfEight<true>{r}, vLX1, vLY1, vR1);
    vLX = _mm256_set_m128i(vLX1, vLX0);
    vLY = _mm256_set_m128i(vLY1, vLY0);
    const __m256i vR = _mm256_set_m128i(vR1, vR0);
    const __m256i vBias = _mm256_set1_epi32(1 << 30);
    const __m256i vOutside = _mm256_or_si256(
        _mm256_or_si256(_mm256_add_epi32(vLX, vBias), _mm256_add_epi32(vLY, vBias)), _mm256_add_epi32(vR, vBias));
    if (!c.bSmallFixed || _mm256_movemask_ps(_mm256_castsi256_ps(vOutside)) != 0) return false;
    vRX = _mm256_add_epi32(vR, vFixed);
    return true;
}

/** Eight 16-byte records of four 32-bit columns (lanes: records 0-3 | 4-7): record k is a[k] b[k] c[k] d[k]. */
QS_AVX2_INLINE void StoreRecords8x4(void* p, __m256 a, __m256 b, __m256 c, __m256 d)
{
    // A 4x4 transpose in each lane gives records k | k + 4, then the lanes in order.
    const __m256d u0 = _mm256_castps_pd(_mm256_unpacklo_ps(a, b)), u1 = _mm256_castps_pd(_mm256_unpacklo_ps(c, d));
    const __m256d u2 = _mm256_castps_pd(_mm256_unpackhi_ps(a, b)), u3 = _mm256_castps_pd(_mm256_unpackhi_ps(c, d));
    const __m256d vR0 = _mm256_unpacklo_pd(u0, u1), vR1 = _mm256_unpackhi_pd(u0, u1);
    const __m256d vR2 = _mm256_unpacklo_pd(u2, u3), vR3 = _mm256_unpackhi_pd(u2, u3);
    double* pOut = static_cast<double*>(p);
    _mm256_storeu_pd(pOut, _mm256_permute2f128_pd(vR0, vR1, 0x20));
    _mm256_storeu_pd(pOut + 4, _mm256_permute2f128_pd(vR2, vR3, 0x20));
    _mm256_storeu_pd(pOut + 8, _mm256_permute2f128_pd(vR0, vR1, 0x31));
    _mm256_storeu_pd(pOut + 12, _mm256_permute2f128_pd(vR2, vR3, 0x31));
}

/** Record types of the eight-point path: float points with pixel pairs, or 32-byte positions with indexed pixels. */
template <class T3D, class T2D> struct SQsEightPointRecord
{
    static constexpr bool bFloat =
        (std::is_same<T3D, SQsDx3DPointF>::value || std::is_same<T3D, SQsDxPointXYZ>::value ||
         std::is_same<T3D, SQsDxPointXYZRGBA>::value || std::is_same<T3D, SQsDxPointXYZGray>::value) &&
        std::is_same<T2D, SQsDx2DLRPoint>::value;
    static constexpr bool bPosition =
        std::is_same<T3D, SQsDx3DPosition>::value && std::is_same<T2D, SQsDx2DPosition>::value;
    static constexpr bool bValue = bFloat || bPosition;
};

/** The eight-point path's constants besides the group of four's. */
struct SQsEightConst
{
    __m256 vZMin, vOffset, vSign;
    __m256i vFixed, vColorMask;
};

/**
 * Eight full records into float points and pixel pairs, written at once when all
 * eight have depth and pixels that the quick limit test clears; false otherwise,
 * with nothing written (the caller then takes the first four as a group of four).
 * Every value is the one the group of four makes.
 */
template <class T3D>
QS_AVX2_INLINE bool StorePoint8(const SQsPlainConst& c, const SQsEightConst& k, const unsigned char* pAt, T3D* p3D,
                                SQsDx2DLRPoint* p2D)
{
    static_assert(SQsEightPointRecord<T3D, SQsDx2DLRPoint>::bFloat && sizeof(SQsDx2DLRPoint) == 16,
                  "packed float records");
    const SQsEightRecords r = ReadEightRecords(pAt);
    // Depth compared in float: the double test of the group of four compares the same exact values.
    if (_mm256_movemask_ps(_mm256_cmp_ps(r.vZ, k.vZMin, _CMP_GT_OQ)) != 0xFF) return false;
    __m256i vLX, vLY, vRX;
    if (!PixelsEight(c, k.vFixed, r, vLX, vLY, vRX)) return false;

    const __m256 vX3 = _mm256_add_ps(r.vX, k.vOffset), vY3 = _mm256_xor_ps(r.vY, k.vSign);
    float* pOut3 = reinterpret_cast<float*>(p3D);
    if constexpr (sizeof(T3D) == 12) {
        // The interleave of the group of four in each lane, then the lanes in order.
        const __m256 vXY0 = _mm256_unpacklo_ps(vX3, vY3), vXY1 = _mm256_unpackhi_ps(vX3, vY3);
        const __m256 vZX0 = _mm256_unpacklo_ps(r.vZ, vX3), vZX1 = _mm256_unpackhi_ps(r.vZ, vX3);
        const __m256 vYZ0 = _mm256_unpacklo_ps(vY3, r.vZ), vYZ1 = _mm256_unpackhi_ps(vY3, r.vZ);
        const __m256 vA = _mm256_shuffle_ps(vXY0, vZX0, _MM_SHUFFLE(3, 0, 1, 0)); // x0 y0 z0 x1 | x4 y4 z4 x5
        const __m256 vB = _mm256_shuffle_ps(vYZ0, vXY1, _MM_SHUFFLE(1, 0, 3, 2)); // y1 z1 x2 y2 | y5 z5 x6 y6
        const __m256 vC = _mm256_shuffle_ps(vZX1, vYZ1, _MM_SHUFFLE(3, 2, 3, 0)); // z2 x3 y3 z3 | z6 x7 y7 z7
        _mm256_storeu_ps(pOut3, _mm256_permute2f128_ps(vA, vB, 0x20));
        _mm256_storeu_ps(pOut3 + 8, _mm256_permute2f128_ps(vC, vA, 0x30));
        _mm256_storeu_ps(pOut3 + 16, _mm256_permute2f128_ps(vB, vC, 0x31));
    } else {
        // x, y, z and the word's colour bits (none for a record without a colour slot).
        __m256 vW = _mm256_setzero_ps();
        if constexpr (SQsSlots<T3D>::bColor) vW = _mm256_and_ps(r.vW, _mm256_castsi256_ps(k.vColorMask));
        StoreRecords8x4(pOut3, vX3, vY3, r.vZ, vW);
    }

    // The 2D records left x, row, right x, row.
    StoreRecords8x4(p2D, _mm256_castsi256_ps(vLX), _mm256_castsi256_ps(vLY), _mm256_castsi256_ps(vRX),
                    _mm256_castsi256_ps(vLY));
    return true;
}

/**
 * Eight full records into 32-byte positions and indexed pixels from output
 * index nOut on, as StorePoint8 does for float points: the double values of the
 * group of four, made by the same operations in the same order.
 */
QS_AVX2_INLINE bool StorePosition8(const SQsPlainConst& c, const SQsEightConst& k, const unsigned char* pAt,
                                   uint32_t nOut, SQsDx3DPosition* p3D, SQsDx2DPosition* p2D)
{
    static_assert(sizeof(SQsDx3DPosition) == 32 && sizeof(SQsDx2DPosition) == 20, "packed position records");
    const SQsEightRecords r = ReadEightRecords(pAt);
    const SQsHalfOfEight<false> lo{r};
    const SQsHalfOfEight<true> hi{r};
    // Depth compared in double: the least depth of these records is no float.
    const int nDepth = _mm256_movemask_pd(_mm256_cmp_pd(lo.Z(), c.vZMin, _CMP_GT_OQ)) &
                       _mm256_movemask_pd(_mm256_cmp_pd(hi.Z(), c.vZMin, _CMP_GT_OQ));
    if (nDepth != 0xF) return false;
    __m256i vLX, vLY, vRX;
    if (!PixelsEight(c, k.vFixed, r, vLX, vLY, vRX)) return false;

    unsigned char* p3 = reinterpret_cast<unsigned char*>(p3D);
    unsigned char* p2 = reinterpret_cast<unsigned char*>(p2D);
    const __m128i vIndex0 = _mm_add_epi32(_mm_set1_epi32(int32_t(nOut)), c.vLanes);
    const __m128i vIndex1 = _mm_add_epi32(vIndex0, _mm_set1_epi32(4));
    // index pair, x, y, z
    StoreRecords4x4(p3, _mm256_castsi256_pd(_mm256_cvtepu32_epi64(vIndex0)), _mm256_add_pd(lo.X(), c.vOffsetD),
                    _mm256_xor_pd(lo.Y(), c.vSignD), lo.Z());
    StoreRecords4x4(p3 + 128, _mm256_castsi256_pd(_mm256_cvtepu32_epi64(vIndex1)), _mm256_add_pd(hi.X(), c.vOffsetD),
                    _mm256_xor_pd(hi.Y(), c.vSignD), hi.Z());
    StoreIndexedPixels4(p2, vIndex0, _mm256_castsi256_si128(vLX), _mm256_castsi256_si128(vLY),
                        _mm256_castsi256_si128(vRX));
    StoreIndexedPixels4(p2 + 80, vIndex1, _mm256_extracti128_si256(vLX, 1), _mm256_extracti128_si256(vLY, 1),
                        _mm256_extracti128_si256(vRX, 1));
    return true;
}

/** The group of eight of either record family at output index nOut. */
template <class T3D, class T2D>
QS_AVX2_INLINE bool StoreEight(const SQsPlainConst& c, const SQsEightConst& k, const unsigned char* pAt, uint32_t nOut,
                               T3D* p3D, T2D* p2D)
{
    if constexpr (SQsEightPointRecord<T3D, T2D>::bPosition)
        return StorePosition8(c, k, pAt, nOut, p3D + nOut, p2D + nOut);
    else
        return StorePoint8(c, k, pAt, p3D + nOut, p2D + nOut);
}

/**
 * The plain path over the input's whole groups of four, from nOut on. Returns
 * the input record to go on from record-wise: the input's count when the
 * arrays are full or the stream has ended.
 */
template <class T3D, class T2D, bool bDelta, class S>
__attribute__((target("avx2"))) uint64_t ParsePlainAvx2(const SQsPlainSetup<S>& s, CQsDeltaPointDecoder& decoder,
                                                        T3D* p3D, T2D* p2D, uint32_t& nOutRef)
{
    using TPixel = decltype(T2D::left);
    constexpr bool bFloatRow = std::is_same<TPixel, SQsDx2DPointF>::value;
    static_assert(QsLaserFramePayload::s_nFullRecordSize == 16, "four words per record");
    static_assert(sizeof(TPixel) == 8 && sizeof(decltype(TPixel::x)) == 4, "pixel pairs of 32-bit values");

    SQsPlainConst c;
    const double* pQ = s.pQ;
    c.vQ3 = _mm256_set1_pd(pQ[3]);
    c.vQ7 = _mm256_set1_pd(pQ[7]);
    c.vQ11 = _mm256_set1_pd(pQ[11]);
    c.vQ14 = _mm256_set1_pd(pQ[14]);
    c.vQ15 = _mm256_set1_pd(pQ[15]);
    c.vZMin = _mm256_set1_pd(double(s.zMin));
    c.vAbs = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    c.vHalf = _mm256_set1_pd(0.5);
    c.vFixed = _mm256_set1_pd(double(s.nFixed));
    c.vLimit = _mm256_set1_pd(bFloatRow ? 3.0e38 : 2147483647.0);
    c.vOffsetD = _mm256_set1_pd(double(s.xOffset));
    c.vSignD = s.bMirror ? _mm256_set1_pd(-0.0) : _mm256_setzero_pd();
    c.vOffsetF = _mm_set1_ps(float(s.xOffset));
    c.vSignF = s.bMirror ? _mm_set1_ps(-0.0f) : _mm_setzero_ps();
    c.vFixed32 = _mm_set1_epi32(s.nFixed);
    c.vOnes = _mm_set1_epi32(-1);
    c.vBias = _mm_set1_epi32(1 << 30);
    c.vColorMask = _mm_set1_epi32(s.bNoColorCam ? 0xFF : 0xFFFFFF);
    c.vIntensityShift = _mm_cvtsi32_si128(s.bNoColorCam ? 0 : 24);
    c.vByte = _mm_set1_epi32(0xFF);
    c.vLanes = _mm_setr_epi32(0, 1, 2, 3);
    c.bSmallFixed = s.nFixed > -(1 << 29) && s.nFixed < (1 << 29);

    uint32_t nOut = nOutRef;
    uint64_t i = 0;
    bool bGoOn = nOut < s.nCap;
    if constexpr (SQsEightPointRecord<T3D, T2D>::bValue && !bDelta) {
        // Full records: eight at a time where they allow it, else four.
        SQsEightConst k;
        k.vZMin = _mm256_set1_ps(float(s.zMin));
        k.vOffset = _mm256_set1_ps(float(s.xOffset));
        k.vSign = s.bMirror ? _mm256_set1_ps(-0.0f) : _mm256_setzero_ps();
        k.vFixed = _mm256_set1_epi32(s.nFixed);
        k.vColorMask = _mm256_set1_epi32(s.bNoColorCam ? 0xFF : 0xFFFFFF);
        // A fixed disparity past the quick limit test fails every group of eight: four at a time then.
        while (bGoOn && c.bSmallFixed && i + 8 <= s.nInput) {
            // The frame was written on the receiving core: its bytes are asked for ahead, page boundaries too.
            _mm_prefetch(reinterpret_cast<const char*>(s.pPayload + i * 16 + 1024), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(s.pPayload + i * 16 + 1088), _MM_HINT_T0);
            if (uint64_t(nOut) + 8 <= s.nCap && StoreEight(c, k, s.pPayload + i * 16, nOut, p3D, p2D)) {
                nOut += 8;
                i += 8;
                continue;
            }
            bGoOn = ParsePlainGroup<T3D, T2D, bDelta>(s, c, decoder, i, p3D, p2D, nOut);
            i += 4;
        }
        if (!bGoOn) {
            nOutRef = nOut;
            return s.nInput;
        }
    }
    for (; bGoOn && i + 4 <= s.nInput; i += 4)
        bGoOn = ParsePlainGroup<T3D, T2D, bDelta>(s, c, decoder, i, p3D, p2D, nOut);
    nOutRef = nOut;
    return bGoOn ? i : s.nInput;
}

#undef QS_AVX2_INLINE
#endif // QS_PARSE_AVX2

// ---- the pipeline ------------------------------------------------------------

template <class T3D, class T2D, EQsFamily eFamily, bool bDelta, bool bAvx2>
int ParseImpl(const SQsLaserParseInput& in, T3D* p3D, T2D* p2D, SQsLaserParseCounts& counts)
{
    using A = SQsPointAccess<T3D>;
    using S = typename A::Scalar;
    using TPixel = decltype(T2D::left);
    using Slots = SQsSlots<T3D>;
    constexpr bool bFloatRow = std::is_same<TPixel, SQsDx2DPointF>::value;
    constexpr bool bColorBranch = eFamily != QS_FAMILY_POSITIONF;
    constexpr bool bSampling = eFamily == QS_FAMILY_POINT && Slots::bColor;
    constexpr bool bFloatElements = eFamily == QS_FAMILY_POINT;
    using TOffset = typename std::conditional<eFamily == QS_FAMILY_POINT, float, double>::type;

    const SQsLaserResultAfterProcParam& param = in.pParam != nullptr ? *in.pParam : DefaultAfterProcParam();
    const CQsXilinxDeviceFrameParamData& fp = in.pFrameParam != nullptr ? *in.pFrameParam : DefaultFrameParam();

    counts.nFirstEye = 0;
    counts.nSecondEye = 0;
    const uint32_t nCap = in.nOutCapacity;

    // Step 1: input and window set-up.
    const uint32_t nStride =
        in.bSingleEye ? QsLaserFramePayload::s_nSingleEyeRecordSize : QsLaserFramePayload::s_nFullRecordSize;
    const bool bStream = bDelta && !in.bSingleEye;
    uint64_t nInput = in.nPointCount;
    if (!bStream) {
        const uint64_t nHeld = in.pPayload != nullptr ? in.nPayloadSize / nStride : 0;
        if (nInput > nHeld) nInput = nHeld;
    }
    CQsDeltaPointDecoder decoder(bStream ? in.pPayload : nullptr, bStream ? in.nPayloadSize : 0);

    const bool bFill = param.m_bFill != 0;
    const int64_t nStart = param.m_nWindowStart;
    int64_t nEnd = param.m_nWindowEnd;
    if (bFill) {
        if (nEnd - nStart > s_nMaxWindow) return 0;
        if (nEnd - nStart > int64_t(nCap)) nEnd = nStart + nCap;
    }
    const bool bKeepFront = param.m_bKeepFront != 0;
    int64_t nCursor = nStart;
    uint32_t nOut = 0;

    // A local copy: the stores into the arrays cannot alias it, so it stays in registers.
    double arrQ[16];
    std::memcpy(arrQ, fp.QueryQMatrix(), sizeof(arrQ));
    const double* pQ = arrQ;
    const unsigned int nFixed = unsigned(fp.GetFixedDisparity());
    const bool bPositive = fp.IsPositiveMatrix();
    SQsTransform<S, bFloatElements> inverseRT, resultRT, stereo2Left;
    inverseRT.Load(fp.GetInverseRT());
    const bool bResult = fp.NeedResultMatrix();
    if (bResult) resultRT.Load(fp.GetResultRT());
    const bool bStereo = fp.IsEnableStereo2LeftConvert() != 0;
    if (bStereo) stereo2Left.Load(fp.GetStereo2LeftMatrix());
    const bool bRefLine = param.m_bRefLineSwitch != 0;
    const bool bFilter = bRefLine || param.m_nRangeFlags != 0;
    const uint32_t nZRows = in.pZComp != nullptr ? in.nZCompRows : 0;
    const S xOffset = S(param.m_dXOffset); // float records add it as a float
    const bool bMirror = param.m_nYMirror == 1;
    const bool bBin = in.bBinMode;
    const bool bCMode = in.bCMode;
    const bool bCalcColor = bColorBranch && in.bCalcColor;
    const CQsXilinxPointConvertor* pConv = in.pConvertor;
    const bool bPayloadColor = !bDelta && !in.bSingleEye;
    const bool bNoColorCam = in.bNoColorCamera;
    const CQsColorSampler sampler(in.pColorImage, bSampling && bCalcColor && bPositive);
    const S zMin = std::is_same<S, float>::value || eFamily == QS_FAMILY_POINT ? S(1e-7f) : S(1e-7);

    // The common case (no transform, filter, window, compensation or colour work
    // besides the payload's): the same steps without testing for what is off.
    const bool bPlain = bPositive && !bBin && !bCalcColor && !bResult && !bStereo && !bFilter && nZRows == 0 &&
                        !bFill && !in.bSingleEye;
    uint64_t nPlainStart = 0;
    // The four-point kernel for every record type (full-coded float points and positions eight at a time).
    constexpr bool bKernel = bAvx2;
#ifdef QS_PARSE_AVX2
    if constexpr (bKernel) {
        if (bPlain) {
            SQsPlainSetup<S> setup;
            setup.pPayload = in.pPayload;
            setup.nInput = nInput;
            setup.nCap = nCap;
            setup.pQ = pQ;
            setup.nFixed = int32_t(nFixed);
            setup.xOffset = xOffset;
            setup.zMin = zMin;
            setup.bMirror = bMirror;
            setup.bNoColorCam = bNoColorCam;
            nPlainStart = ParsePlainAvx2<T3D, T2D, bDelta>(setup, decoder, p3D, p2D, nOut);
        }
    }
#endif
    if constexpr (!bFloatRow && !bKernel) {
        // Records in batches: the pixel arithmetic runs over plain arrays,
        // which the compiler can vectorise; the records are written after it.
        constexpr uint64_t s_nBatch = 64;
        const double q3 = pQ[3], q7 = pQ[7], q11 = pQ[11], q14 = pQ[14], q15 = pQ[15];
        const int32_t nFixedInt = int32_t(nFixed);
        const double dFixed = double(nFixedInt);
        constexpr double s_dLimit = 2147483647.0;
        float arrX[s_nBatch], arrY[s_nBatch], arrZ[s_nBatch];
        uint32_t arrWord[s_nBatch];
        int32_t arrLX[s_nBatch], arrLY[s_nBatch], arrRX[s_nBatch];
        while (bPlain && nPlainStart + s_nBatch <= nInput && nOut + s_nBatch <= nCap) {
            bool bStreamEnd = false;
            if constexpr (bDelta) {
                for (uint64_t k = 0; k < s_nBatch; ++k) {
                    arrWord[k] = 0;
                    if (bStreamEnd || !decoder.Next(arrX[k], arrY[k], arrZ[k])) {
                        // The stream ends inside the batch: the rest are no points.
                        bStreamEnd = true;
                        arrX[k] = arrY[k] = arrZ[k] = 0.0f;
                    }
                }
            } else {
                // Four 16-byte records at a time, turned into four runs of x, y, z and the word
                // (moves and shuffles only: every bit stays as sent).
#if defined(__SSE2__)
                static_assert(QsLaserFramePayload::s_nFullRecordSize == 16, "four words per record");
                const unsigned char* p = in.pPayload + nPlainStart * 16;
                for (uint64_t k = 0; k < s_nBatch; k += 4, p += 64) {
                    __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(p));
                    __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(p + 16));
                    __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(p + 32));
                    __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(p + 48));
                    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                    _mm_storeu_ps(&arrX[k], r0);
                    _mm_storeu_ps(&arrY[k], r1);
                    _mm_storeu_ps(&arrZ[k], r2);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(&arrWord[k]), _mm_castps_si128(r3));
                }
#else
                const unsigned char* p = in.pPayload + nPlainStart * nStride;
                for (uint64_t k = 0; k < s_nBatch; ++k, p += nStride) {
                    std::memcpy(&arrX[k], p, 4);
                    std::memcpy(&arrY[k], p + 4, 4);
                    std::memcpy(&arrZ[k], p + 8, 4);
                    std::memcpy(&arrWord[k], p + 12, 4);
                }
#endif
            }
            for (uint64_t k = 0; k < s_nBatch; ++k) {
                // QsMatrixUtils::Calc2DFrom3D, written for whole arrays.
                const double x = double(arrX[k]), y = double(arrY[k]), z = double(arrZ[k]);
                const double d = (q11 - z * q15) / (z * q14);
                const double w = q14 * d + q15;
                const double u = x * w - q3;
                const double v = y * w - q7;
                const double dLX = u + 0.5, dLY = v + 0.5, dRX = u - d + 0.5;
                // Branch-free (no short-circuit), so that the loop stays straight for the vectoriser.
                const bool bOk = (std::fabs(dLX) < s_dLimit) & (std::fabs(dLY) < s_dLimit) &
                                 (std::fabs(dRX) < s_dLimit) & (std::fabs(dRX + dFixed) < s_dLimit);
                arrLX[k] = int32_t(bOk ? dLX : -1.0);
                arrLY[k] = int32_t(bOk ? dLY : -1.0);
                arrRX[k] = int32_t(bOk ? dRX : -1.0) + (bOk ? nFixedInt : 0);
            }
            // One record from batch entry k.
            auto write = [&](uint64_t k, uint32_t nAt) {
                T3D& rec = p3D[nAt];
                T2D& pix = p2D[nAt];
                std::memset(static_cast<void*>(&rec), 0, sizeof(rec));
                std::memset(static_cast<void*>(&pix), 0, sizeof(pix));
                pix.left.x = arrLX[k];
                pix.left.y = arrLY[k];
                pix.right.x = arrRX[k];
                pix.right.y = arrLY[k];
                const S y = S(arrY[k]);
                A::X(rec) = S(arrX[k]) + xOffset;
                A::Y(rec) = bMirror ? -y : y;
                A::Z(rec) = S(arrZ[k]);
                if constexpr (!bDelta) SetPayloadWord(rec, arrWord[k], bNoColorCam);
                SetIndex(rec, int32_t(nAt));
                SetIndex(pix, int32_t(nAt));
            };
            // Points without depth are left out. A batch that has none (the common case) is
            // written record for record, without a test and a moving write position in the loop.
            uint32_t nDepth = 0;
            for (uint64_t k = 0; k < s_nBatch; ++k)
                nDepth += S(arrZ[k]) > zMin ? 1u : 0u;
            if (nDepth == s_nBatch) {
#if defined(__SSE2__)
                if constexpr (std::is_same<T3D, SQsDx3DPointF>::value && std::is_same<T2D, SQsDx2DLRPoint>::value) {
                    // Four records at a time, each value as the record-wise write makes it (the
                    // same float add and sign flip): x, y, z interleaved into three 16-byte
                    // stores, and the pixel pairs left x, row, right x, row into four.
                    static_assert(sizeof(SQsDx3DPointF) == 12 && sizeof(SQsDx2DLRPoint) == 16, "packed records");
                    const __m128 vOffset = _mm_set1_ps(float(xOffset));
                    const __m128 vSign = bMirror ? _mm_set1_ps(-0.0f) : _mm_setzero_ps();
                    float* pOut3 = reinterpret_cast<float*>(p3D + nOut);
                    int32_t* pOut2 = reinterpret_cast<int32_t*>(p2D + nOut);
                    for (uint64_t k = 0; k < s_nBatch; k += 4, pOut3 += 12, pOut2 += 16) {
                        const __m128 vX = _mm_add_ps(_mm_loadu_ps(&arrX[k]), vOffset);
                        const __m128 vY = _mm_xor_ps(_mm_loadu_ps(&arrY[k]), vSign);
                        const __m128 vZ = _mm_loadu_ps(&arrZ[k]);
                        // Pairs of the low and the high halves: vXY0 is x0 y0 x1 y1, vZX1 is z2 x2 z3 x3.
                        const __m128 vXY0 = _mm_unpacklo_ps(vX, vY);
                        const __m128 vXY1 = _mm_unpackhi_ps(vX, vY);
                        const __m128 vZX0 = _mm_unpacklo_ps(vZ, vX);
                        const __m128 vZX1 = _mm_unpackhi_ps(vZ, vX);
                        const __m128 vYZ0 = _mm_unpacklo_ps(vY, vZ);
                        const __m128 vYZ1 = _mm_unpackhi_ps(vY, vZ);
                        _mm_storeu_ps(pOut3, _mm_shuffle_ps(vXY0, vZX0, _MM_SHUFFLE(3, 0, 1, 0)));     // x0 y0 z0 x1
                        _mm_storeu_ps(pOut3 + 4, _mm_shuffle_ps(vYZ0, vXY1, _MM_SHUFFLE(1, 0, 3, 2))); // y1 z1 x2 y2
                        _mm_storeu_ps(pOut3 + 8, _mm_shuffle_ps(vZX1, vYZ1, _MM_SHUFFLE(3, 2, 3, 0))); // z2 x3 y3 z3
                        const __m128i vLX = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&arrLX[k]));
                        const __m128i vLY = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&arrLY[k]));
                        const __m128i vRX = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&arrRX[k]));
                        const __m128i vL0 = _mm_unpacklo_epi32(vLX, vLY); // lx0 ly0 lx1 ly1
                        const __m128i vR0 = _mm_unpacklo_epi32(vRX, vLY); // rx0 ly0 rx1 ly1
                        const __m128i vL1 = _mm_unpackhi_epi32(vLX, vLY);
                        const __m128i vR1 = _mm_unpackhi_epi32(vRX, vLY);
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut2), _mm_unpacklo_epi64(vL0, vR0));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut2 + 4), _mm_unpackhi_epi64(vL0, vR0));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut2 + 8), _mm_unpacklo_epi64(vL1, vR1));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut2 + 12), _mm_unpackhi_epi64(vL1, vR1));
                    }
                } else
#endif
                {
                    for (uint64_t k = 0; k < s_nBatch; ++k)
                        write(k, nOut + uint32_t(k));
                }
                nOut += uint32_t(s_nBatch);
            } else {
                for (uint64_t k = 0; k < s_nBatch; ++k) {
                    if (!(S(arrZ[k]) > zMin)) continue;
                    write(k, nOut);
                    ++nOut;
                }
            }
            nPlainStart = bStreamEnd ? nInput : nPlainStart + s_nBatch;
        }
    }
    for (uint64_t i = nPlainStart; bPlain && i < nInput && nOut < nCap; ++i) {
        S x, y, z;
        uint32_t nWord = 0;
        if constexpr (bDelta) {
            float fx, fy, fz;
            if (!decoder.Next(fx, fy, fz)) break;
            x = S(fx);
            y = S(fy);
            z = S(fz);
        } else {
            const unsigned char* p = in.pPayload + i * nStride;
            float arr[3];
            std::memcpy(arr, p, 12);
            std::memcpy(&nWord, p + 12, 4);
            x = S(arr[0]);
            y = S(arr[1]);
            z = S(arr[2]);
        }
        if (!(z > zMin)) continue;
        T3D& rec = p3D[nOut];
        T2D& pix = p2D[nOut];
        std::memset(static_cast<void*>(&rec), 0, sizeof(rec));
        const SQsXYZ<S> B{x, y, z};
        QsMatrixUtils::detail::Calc2DFrom3DImpl(pQ, B, pix.left, pix.right, int(nFixed), false);
        A::X(rec) = x + xOffset;
        A::Y(rec) = bMirror ? -y : y;
        A::Z(rec) = z;
        if constexpr (!bDelta) SetPayloadWord(rec, nWord, bNoColorCam);
        SetIndex(rec, int32_t(nOut));
        SetIndex(pix, int32_t(nOut));
        ++nOut;
    }

    for (uint64_t i = 0; !bPlain && i < nInput; ++i) {
        // Step 3: decode; every record read moves the input on.
        S x = 0, y = 0, z = 0;
        uint32_t nWord = 0;
        if (in.bSingleEye) {
            const unsigned char* p = in.pPayload + i * nStride;
            x = 0;
            y = S(QsLaserFramePayload::ReadF32(p));
            z = S(QsLaserFramePayload::ReadF32(p + 4));
        } else if (bStream) {
            float fx, fy, fz;
            if (!decoder.Next(fx, fy, fz)) break; // the stream ends before its count
            x = S(fx);
            y = S(fy);
            z = S(fz);
        } else {
            const unsigned char* p = in.pPayload + i * nStride;
            float arr[3];
            std::memcpy(arr, p, 12);
            std::memcpy(&nWord, p + 12, 4);
            x = S(arr[0]);
            y = S(arr[1]);
            z = S(arr[2]);
        }
        // Step 4.
        if (!(z > zMin)) continue;

        T3D rec;
        std::memset(&rec, 0, sizeof(rec));
        A::X(rec) = x;
        A::Y(rec) = y;
        A::Z(rec) = z;
        // Step 5: colour and intensity that the payload carries (full records only).
        if (bPayloadColor) SetPayloadWord(rec, nWord, bNoColorCam);

        // Step 6: back-projection and window row.
        T2D pix;
        std::memset(&pix, 0, sizeof(pix));
        typename std::conditional<bFloatRow, float, int64_t>::type row = 0;
        if (!bPositive) {
            SQsXYZ<S> P{x, y, z};
            inverseRT.Apply(P.x, P.y, P.z);
            if (bBin) P.y = S(2) * P.y;
            QsMatrixUtils::Calc2DFrom3D(pQ, P, pix.left, pix.right, nFixed);
            row = pix.left.y;
        } else {
            SQsXYZ<S> B{x, y, z};
            if (bBin) B.y = S(2) * B.y;
            if (bBin && bCMode) {
                QsMatrixUtils::Calc2DFrom3DUseCMode(pQ, B, pix.left, pix.right, nFixed);
                row = pix.left.y;
            } else if (bCalcColor && pConv != nullptr) {
                if constexpr (!bFloatRow) {
                    pConv->CalcColor2DFrom3D(rec, pix.left);
                    pix.right.x = 0;
                    pix.right.y = 0;
                    if constexpr (bSampling) {
                        if (sampler.IsActive()) Slots::SetColor(rec, sampler.Sample(pix.left, Slots::GetColor(rec)));
                    }
                    TPixel rowLeft, rowRight;
                    QsMatrixUtils::Calc2DFrom3D(pQ, B, rowLeft, rowRight, nFixed);
                    row = rowLeft.y;
                }
            } else if (bCalcColor) {
                const SQsXYZ<S> P{x, y, z};
                QsMatrixUtils::Calc2DFrom3D(pQ, P, pix.left, pix.right, nFixed);
                if constexpr (bSampling && !bFloatRow) {
                    if (sampler.IsActive()) Slots::SetColor(rec, sampler.Sample(pix.left, Slots::GetColor(rec)));
                }
                row = pix.left.y;
            } else {
                QsMatrixUtils::Calc2DFrom3D(pQ, B, pix.left, pix.right, nFixed);
                row = pix.left.y;
            }
        }

        // Steps 7 to 13.
        if (bResult) resultRT.Apply(A::X(rec), A::Y(rec), A::Z(rec));
        if (bStereo) stereo2Left.Apply(A::X(rec), A::Y(rec), A::Z(rec));
        if (bRefLine) QsTessilInnerUtils::CalibLaser3DPoints(rec, param.m_sRefLine, TOffset(0));
        A::X(rec) += xOffset;
        if (bFilter && QsTessilInnerUtils::IsFilter3DPoint(param, rec) != 0) continue;
        for (uint32_t r = 0; r < nZRows; ++r) {
            const SQsTessilZCompensateData& row3 = in.pZComp[r];
            if (S(row3.fZFrom) <= A::Z(rec) && A::Z(rec) < S(row3.fZTo)) {
                A::Z(rec) += S(row3.fOffset);
                break;
            }
        }
        if (bMirror) A::Y(rec) = -A::Y(rec);

        // Step 14: window placement.
        if (bFill) {
            int64_t nBack = 0;
            bool bEarlier = false;
            int64_t nGap = 0;
            if constexpr (bFloatRow) {
                if (!(row >= float(nStart) && row < float(nEnd))) continue; // also a pixel-less (NaN) row
                const float fCursor = float(nCursor);
                if (row < fCursor) {
                    bEarlier = true;
                    nBack = int64_t(fCursor - row);
                    if (nBack < 1) nBack = 1; // a row just below the cursor is the slot before it
                } else {
                    nGap = int64_t(row - fCursor);
                }
            } else {
                if (row < nStart || row >= nEnd) continue;
                if (row < nCursor) {
                    bEarlier = true;
                    nBack = nCursor - row;
                } else {
                    nGap = row - nCursor;
                }
            }
            if (bEarlier) {
                if (nBack > int64_t(nOut)) continue;
                T3D& slot = p3D[nOut - nBack];
                T2D& slot2D = p2D[nOut - nBack];
                const bool bTake = bKeepFront ? (A::Z(rec) < A::Z(slot)) : (A::Z(rec) > A::Z(slot));
                if (bTake) {
                    const int32_t nIndex = GetIndex(slot);
                    const int32_t nIndex2D = GetIndex(slot2D);
                    slot = rec;
                    SetIndex(slot, nIndex);
                    slot2D = pix;
                    SetIndex(slot2D, nIndex2D);
                }
                continue;
            }
            if (nCursor + nGap >= nEnd) continue;
            if (nGap > 0) {
                std::memset(static_cast<void*>(p3D + nOut), 0, size_t(nGap) * sizeof(T3D));
                std::memset(static_cast<void*>(p2D + nOut), 0, size_t(nGap) * sizeof(T2D));
                nOut += uint32_t(nGap);
                nCursor += nGap;
            }
            ++nCursor;
        } else if (nOut >= nCap) {
            break;
        }

        // Step 15: write.
        SetIndex(rec, int32_t(nOut));
        SetIndex(pix, int32_t(nOut));
        if (in.bSingleEye) {
            if (i < in.nFirstEyeSplit)
                ++counts.nFirstEye;
            else
                ++counts.nSecondEye;
        }
        p3D[nOut] = rec;
        p2D[nOut] = pix;
        ++nOut;
    }

    // Step 16: the rest of the window.
    if (bFill && nEnd > nCursor) {
        const int64_t nTail = nEnd - nCursor;
        std::memset(static_cast<void*>(p3D + nOut), 0, size_t(nTail) * sizeof(T3D));
        std::memset(static_cast<void*>(p2D + nOut), 0, size_t(nTail) * sizeof(T2D));
        nOut += uint32_t(nTail);
    }

    // Step 17: point-step sampling; a step of 0 counts as 1 (it would never advance).
    uint32_t nStep = param.m_nPointStep & 0xFFFFu;
    if (nStep == 0) nStep = 1;
    if (nStep == 1) return int(nOut);
    uint32_t k = 0;
    for (uint32_t j = 0; j < nOut; j += nStep, ++k) {
        p3D[k] = p3D[j];
        p2D[k] = p2D[j];
    }
    return int(k);
}

template <class T3D, class T2D, EQsFamily eFamily, bool bAvx2>
int Dispatch(const SQsLaserParseInput& in, void* p3D, void* p2D, SQsLaserParseCounts& counts)
{
    if (in.nCompressType == 0) {
        return ParseImpl<T3D, T2D, eFamily, false, bAvx2>(in, static_cast<T3D*>(p3D), static_cast<T2D*>(p2D), counts);
    }
    if (in.nCompressType == 1) {
        return ParseImpl<T3D, T2D, eFamily, true, bAvx2>(in, static_cast<T3D*>(p3D), static_cast<T2D*>(p2D), counts);
    }
    return 0;
}

template <bool bAvx2>
int ParseAny(int nType, const SQsLaserParseInput& in, void* p3D, void* p2D, SQsLaserParseCounts& counts)
{
    switch (nType) {
    case QS_RESULT_3D_POSITION:
        return Dispatch<SQsDx3DPosition, SQsDx2DPosition, QS_FAMILY_POSITION, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_3D_POINTF:
        return Dispatch<SQsDx3DPointF, SQsDx2DLRPoint, QS_FAMILY_POINT, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_POINT_XYZ:
        return Dispatch<SQsDxPointXYZ, SQsDx2DLRPoint, QS_FAMILY_POINT, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_POINT_XYZRGBA:
        return Dispatch<SQsDxPointXYZRGBA, SQsDx2DLRPoint, QS_FAMILY_POINT, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_POINT_XYZGRAY:
        return Dispatch<SQsDxPointXYZGray, SQsDx2DLRPoint, QS_FAMILY_POINT, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_POINT_XYZI:
        return Dispatch<SQsDxPointXYZI, SQsDx2DLRPoint, QS_FAMILY_POINT, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_POINT_RGBA_D:
        return Dispatch<SQsDxPointRGBA_D, SQsDx2DLRPoint, QS_FAMILY_POINT, bAvx2>(in, p3D, p2D, counts);
    case QS_RESULT_3D_POSITIONF:
        return Dispatch<SQsDx3DPosition, SQsDx2DPositionF, QS_FAMILY_POSITIONF, bAvx2>(in, p3D, p2D, counts);
    default:
        return 0;
    }
}

#ifdef QS_PARSE_AVX2
// The same code built for AVX2 (no FMA, so every result stays bit for bit the
// same), with the plain path four points at a time (ParsePlainAvx2). The plain
// build targets the baseline instruction set, so the choice is made at run time.
__attribute__((target("avx2"), flatten)) int ParseAnyAvx2(int nType, const SQsLaserParseInput& in, void* p3D, void* p2D,
                                                          SQsLaserParseCounts& counts)
{
    return ParseAny<true>(nType, in, p3D, p2D, counts);
}

bool HasAvx2()
{
    static const bool s_bAvx2 = __builtin_cpu_supports("avx2") != 0;
    return s_bAvx2;
}
#endif

} // namespace

namespace QsLaserPointParser {

size_t Get3DRecordSize(int nType)
{
    switch (nType) {
    case QS_RESULT_3D_POSITION:
    case QS_RESULT_3D_POSITIONF:
        return sizeof(SQsDx3DPosition);
    case QS_RESULT_3D_POINTF:
        return sizeof(SQsDx3DPointF);
    case QS_RESULT_POINT_XYZ:
        return sizeof(SQsDxPointXYZ);
    case QS_RESULT_POINT_XYZRGBA:
        return sizeof(SQsDxPointXYZRGBA);
    case QS_RESULT_POINT_XYZGRAY:
        return sizeof(SQsDxPointXYZGray);
    case QS_RESULT_POINT_XYZI:
        return sizeof(SQsDxPointXYZI);
    case QS_RESULT_POINT_RGBA_D:
        return sizeof(SQsDxPointRGBA_D);
    default:
        return 0;
    }
}

size_t Get2DRecordSize(int nType)
{
    if (nType == QS_RESULT_3D_POSITION) return sizeof(SQsDx2DPosition);
    if (nType == QS_RESULT_3D_POSITIONF) return sizeof(SQsDx2DPositionF);
    if (nType > QS_RESULT_3D_POSITION && nType < QS_RESULT_3D_POSITIONF) return sizeof(SQsDx2DLRPoint);
    return 0;
}

uint32_t GetNeededRecords(const SQsLaserResultAfterProcParam& param, uint32_t nPointCount)
{
    if (param.m_bFill == 0) return nPointCount;
    const int64_t nWindow = int64_t(param.m_nWindowEnd) - int64_t(param.m_nWindowStart);
    if (nWindow > s_nMaxWindow) return 0;
    return nWindow > int64_t(nPointCount) ? uint32_t(nWindow) : nPointCount;
}

int Parse(int nType, const SQsLaserParseInput& in, void* p3D, void* p2D, SQsLaserParseCounts& counts)
{
    counts = SQsLaserParseCounts();
    if (p3D == nullptr || p2D == nullptr || in.nOutCapacity == 0) return 0;
    if (in.pPayload == nullptr && in.nPayloadSize != 0) return 0;
#ifdef QS_PARSE_AVX2
    if (HasAvx2()) return ParseAnyAvx2(nType, in, p3D, p2D, counts);
#endif
    return ParseAny<false>(nType, in, p3D, p2D, counts);
}

} // namespace QsLaserPointParser
