// Maps laser points to pixels of the colour camera's image.
#pragma once

#include "core/QsObjectModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QsDxSDK.h"
#include "core/QsDeviceInterface.h"

/**
 * Pinhole projection with the colour camera's calibration (fu, cu, fv, cv and a
 * 3x4 matrix), then the sensor's per-pixel correction map (the RGB map, one
 * SQsDx2DPointShortU per colour pixel, column by column: entry u x height + v).
 * The map can be kept per device in "./MapData/<device id>_RMap.dat" so that it
 * is fetched from the sensor only once.
 *
 * After creation the convertor is read-only apart from SetRGBCalcParam, so
 * CalcColor2DFrom3D may run on several threads at once; it takes no lock.
 */
class CQsXilinxPointConvertor final : public IQsUnknown
{
public:
    /** Reads the sensor's RGB map into a buffer of the given size; 0 on success. */
    using PQsReadRGBMap = std::function<int(unsigned char* pBuffer, unsigned int nSize)>;

    static constexpr int s_nErrNullPointer = -79993;
    static constexpr int s_nErrNoMap = -79919;
    static constexpr int s_nErrNoMemory = -79992;

    /**
     * A convertor with count 1, or false (and *ppOut null) when there is no map:
     * the colour image size is not usable or the sensor read failed.
     * @param nColorWidth, nColorHeight  the colour camera's resolution
     * @param fnReadMap   the calibration store's ReadRGBMap
     * @param bLocalMap   1: use and fill the cache file
     * @param pszDeviceId the device identifier text (up to 64 characters; need not end in 0)
     */
    static bool CreateInstance(int nColorWidth, int nColorHeight, const PQsReadRGBMap& fnReadMap,
                               CQsXilinxPointConvertor** ppOut, unsigned char bLocalMap, const char* pszDeviceId);

    /**
     * The device object's form: the colour camera's resolution, the calibration
     * store's ReadRGBMap and the identifier text of the device-information record.
     */
    template <class TCamera, class TStore>
    static bool CreateInstance(TCamera* pCamera, TStore* pStore, CQsXilinxPointConvertor** ppOut,
                               unsigned char bLocalMap, const SQsDxEyeDeviceInfoEx* pInfo)
    {
        if (ppOut != nullptr) *ppOut = nullptr;
        if (pCamera == nullptr || pStore == nullptr || pInfo == nullptr) return false;
        SQsVideoResolution res;
        if (pCamera->GetResolution(res) != 0) return false;
        return CreateInstance(
            res.nWidth, res.nHeight,
            [pStore](unsigned char* pBuffer, unsigned int nSize) { return pStore->ReadRGBMap(pBuffer, nSize); }, ppOut,
            bLocalMap, pInfo->szDeviceID);
    }

    /** Copies 4 camera values (fu, cu, fv, cv) and 12 matrix values (3 rows of 4). */
    void SetRGBCalcParam(const float* pValues, const float* pMatrix);
    void GetRGBCalcParam(float* pValues, float* pMatrix) const;

    /** 0 with a heap copy of the map (free with ReleaseRGBMapData); -79993 null argument;
     *  -79919 no map; -79992 no memory (size 0 x 0 and a null map on the last two). */
    int GetRGBMapData(int* pnWidth, int* pnHeight, SQsDx2DPointShortU** ppMap) const;
    int GetRGBMapData(SQsVideoResolution* pSize, SQsDx2DPointShortU** ppMap) const
    {
        if (pSize == nullptr) return GetRGBMapData(nullptr, nullptr, ppMap);
        return GetRGBMapData(&pSize->nWidth, &pSize->nHeight, ppMap);
    }
    static void ReleaseRGBMapData(SQsDx2DPointShortU** ppMap);

    /** The colour-image pixel of a point, or (-1, -1). */
    void CalcColor2DFrom3D(const SQsDx3DPoint& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDx3DPointF& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDxPointXYZ& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDxPointXYZRGBA& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDxPointXYZGray& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDxPointXYZI& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDxPointRGBA_D& p, SQsDx2DPoint& pixel) const;
    void CalcColor2DFrom3D(const SQsDx3DPosition& p, SQsDx2DPoint& pixel) const { CalcColor2DFrom3D(p.point, pixel); }

    /** "./MapData/<id>_RMap.dat", or empty when the identifier cannot name a file there. */
    static std::string MakeCachePath(const char* pszDeviceId) { return MakeCachePath(pszDeviceId, "_RMap.dat"); }
    /** "./MapData/<id><suffix>" (the colour map "_RMap.dat", the stereo maps "_SMap.dat"), or empty. */
    static std::string MakeCachePath(const char* pszDeviceId, const char* pszSuffix);

    /**
     * The map cache file, shared by the colour map and the stereo maps: "CameraDataStart", 0, u32 length =
     * file size - 32, the parts one after the other, zero padding to a multiple of 4, "CameraDataEnd", 0, 0, 0.
     * Parse checks head, length and tail, and that the file holds at least the parts (it may hold more);
     * false, nothing copied, otherwise.
     */
    static bool ParseMapCache(const unsigned char* pFile, size_t nFileSize, unsigned char* const* ppParts,
                              const uint32_t* pSizes, int nParts);
    static std::vector<unsigned char> BuildMapCache(const unsigned char* const* ppParts, const uint32_t* pSizes,
                                                    int nParts);
    /** Reads and parses a cache file (false when missing, of a size that cannot hold the parts, or not valid). */
    static bool ReadMapCacheFile(const char* pszPath, unsigned char* const* ppParts, const uint32_t* pSizes,
                                 int nParts);
    /** Replaces the file with the cache image of the parts; true when written. */
    static bool WriteMapCacheFile(const char* pszPath, const unsigned char* const* ppParts, const uint32_t* pSizes,
                                  int nParts);
    /** Size of the cache file of a map of nMapSize bytes. */
    static uint64_t GetCacheFileSize(uint64_t nMapSize) { return ((nMapSize + 39) / 4) * 4; }
    /** Checks a cache file image and copies nMapSize map bytes out of it; false (nothing copied) when it is not valid.
     */
    static bool ParseRGBMapCache(const unsigned char* pFile, size_t nFileSize, unsigned char* pMap, uint32_t nMapSize);
    /** The cache file image of a map. */
    static std::vector<unsigned char> BuildRGBMapCache(const unsigned char* pMap, uint32_t nMapSize);

private:
    CQsXilinxPointConvertor();
    ~CQsXilinxPointConvertor() override = default;

    bool _Init(int nColorWidth, int nColorHeight, const PQsReadRGBMap& fnReadMap, unsigned char bLocalMap,
               const char* pszDeviceId);
    static bool _ReadRGBMapFromLocalFile(const char* pszPath, unsigned char* pMap, unsigned int nSize);
    static bool _WriteRGBMapToLocalFile(const char* pszPath, const unsigned char* pMap, unsigned int nSize);
    template <class T> void _CalcColor2D(const T& p, SQsDx2DPoint& pixel) const;

    float m_arrCamera[4];
    float m_arrMatrix[12];
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<unsigned char> m_vecMap;
};
