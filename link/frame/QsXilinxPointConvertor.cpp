/*
 * Finds the colour image pixel that belongs to a 3D point. CreateInstance loads a lookup map from
 * a cache file or through the caller's read function, and SetRGBCalcParam must then supply the
 * projection values before a point can get a pixel. A conversion transforms the point, projects it
 * to a map position and reads the colour pixel stored there; whatever falls outside gives -1, -1.
 * The cache functions share one file layout, a head mark, a length word, the maps one after the
 * other and a tail mark, so writer and parser must change together.
 */
#include "link/frame/QsXilinxPointConvertor.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "QsLogUtils.h"
#include "QsUtils.h"

namespace {

const char s_szHead[] = "CameraDataStart"; // 15 characters, written without the terminator
const char s_szTail[] = "CameraDataEnd";   // 13 characters
const char s_szCacheDir[] = "./MapData/";
constexpr size_t s_nIdMax = 64;

/** Float to a pixel coordinate, truncating; false for values no int holds. */
bool ToPixel(float f, int& n)
{
    // The bound is the largest float below 2 to the power of 31. The cast is undefined for values
    // outside the int range, so they have to be turned away before it.
    if (!(std::fabs(f) < 2147483520.0f)) return false; // also NaN and inf
    n = int(f);
    return true;
}

} // namespace

CQsXilinxPointConvertor::CQsXilinxPointConvertor()
{
    // Until SetRGBCalcParam every projection has depth 0: no pixel.
    std::memset(m_arrCamera, 0, sizeof(m_arrCamera));
    std::memset(m_arrMatrix, 0, sizeof(m_arrMatrix));
}

bool CQsXilinxPointConvertor::CreateInstance(int nColorWidth, int nColorHeight, const PQsReadRGBMap& fnReadMap,
                                             CQsXilinxPointConvertor** ppOut, unsigned char bLocalMap,
                                             const char* pszDeviceId)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    auto* pConv = new (std::nothrow) CQsXilinxPointConvertor();
    if (pConv == nullptr) return false;
    // On failure the half-made object is released and the caller's pointer stays null, so an
    // instance handed out has a loaded map.
    if (!pConv->_Init(nColorWidth, nColorHeight, fnReadMap, bLocalMap, pszDeviceId)) {
        pConv->Release();
        return false;
    }
    *ppOut = pConv;
    return true;
}

std::string CQsXilinxPointConvertor::MakeCachePath(const char* pszDeviceId, const char* pszSuffix)
{
    if (pszDeviceId == nullptr || pszSuffix == nullptr) return std::string();
    size_t nLen = 0;
    // At most 64 characters are read, which also ends the scan when the identifier has no
    // terminator.
    while (nLen < s_nIdMax && pszDeviceId[nLen] != '\0')
        ++nLen;
    const std::string strId(pszDeviceId, nLen);
    // The identifier comes from the sensor's discovery reply: it must name a
    // file inside the cache directory, never a path elsewhere.
    if (strId.empty() || strId == "." || strId == "..") return std::string();
    for (char ch : strId) {
        // As a signed char, a byte from 0x80 up would be negative and be refused as a control
        // character; the cast lets such bytes through.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') return std::string();
    }
    std::string strPath = std::string(s_szCacheDir) + strId + pszSuffix;
    // With the directory of 10 characters, an identifier of 64 and the suffix "_RMap.dat" of 9 the
    // path has 83, so this limit matters only for longer suffixes.
    if (strPath.size() >= 256) return std::string();
    return strPath;
}

bool CQsXilinxPointConvertor::_Init(int nColorWidth, int nColorHeight, const PQsReadRGBMap& fnReadMap,
                                    unsigned char bLocalMap, const char* pszDeviceId)
{
    // The map has 4 bytes for each colour pixel: 1920 x 1080 needs 8294400. Even two of the
    // largest ints times 4 fit into 64 bits, so the limit below sees the true size.
    const uint64_t nMapSize =
        uint64_t(nColorWidth > 0 ? nColorWidth : 0) * uint64_t(nColorHeight > 0 ? nColorHeight : 0) * 4;
    if (nColorWidth <= 0 || nColorHeight <= 0 || nMapSize > 0x7FFFFFF0u) {
        QsLogUtils::PrintLog(1, "CQsXilinxPointConvertor::_Init(): colour image size %d x %d not usable", nColorWidth,
                             nColorHeight);
        return false;
    }
    try {
        m_vecMap.assign(size_t(nMapSize), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_nWidth = nColorWidth;
    m_nHeight = nColorHeight;
    const uint32_t nSize = uint32_t(nMapSize);
    auto readDevice = [&](const char* pszWhat) -> bool {
        // An empty read function counts as a failed read with code -1.
        const int nRet = fnReadMap ? fnReadMap(m_vecMap.data(), nSize) : -1;
        if (nRet != 0) QsLogUtils::PrintLog(1, "CQsXilinxPointConvertor::_Init(): %s: Failed: nRet: %d", pszWhat, nRet);
        return nRet == 0;
    };

    bool bHaveMap = false;
    // Only the value 1 selects the cache; any other value reads from the device and leaves the
    // cache files alone.
    if (bLocalMap == 1) {
        // The file helpers used here answer 0 for yes or success, so a nonzero result means the
        // folder is not there. Failing to create it is only logged, since the map can still come
        // from the device.
        if (QsFilesUtils::DoesDirExist(s_szCacheDir) != 0) {
            const int nRet = QsFilesUtils::CreateDir(s_szCacheDir);
            if (nRet != 0) QsLogUtils::PrintLog(1, "CQsXilinxPointConvertor::_Init(): CreateDir Failed: %d", nRet);
        }
        const std::string strPath = MakeCachePath(pszDeviceId, "_RMap.dat");
        if (strPath.empty()) {
            QsLogUtils::PrintLog(2, "CQsXilinxPointConvertor::_Init(): device id not usable as a file name, no cache");
        }
        // A cache file that is missing or does not match leads to a device read. A refused file
        // leaves m_vecMap untouched, because the parser copies only after its last check.
        bHaveMap = !strPath.empty() && _ReadRGBMapFromLocalFile(strPath.c_str(), m_vecMap.data(), nSize);
        if (!bHaveMap) {
            bHaveMap = readDevice("ReadRGBMap");
            // The result of the write is not needed: the map is already in memory, and without a
            // cache file the next start reads the device again.
            if (bHaveMap && !strPath.empty()) _WriteRGBMapToLocalFile(strPath.c_str(), m_vecMap.data(), nSize);
        }
    } else {
        bHaveMap = readDevice("ReadRGBMap From Device");
    }
    if (!bHaveMap) {
        // The swap gives the memory back, which clear() need not do. With the sizes at 0 the range
        // check in _CalcColor2D accepts no position.
        std::vector<unsigned char>().swap(m_vecMap);
        m_nWidth = m_nHeight = 0;
    }
    return bHaveMap;
}

// Checks the whole file before it writes to any part, so the outputs are unchanged when it answers
// false. Each part must have room for its entry in pSizes.
bool CQsXilinxPointConvertor::ParseMapCache(const unsigned char* pFile, size_t nFileSize, unsigned char* const* ppParts,
                                            const uint32_t* pSizes, int nParts)
{
    if (pFile == nullptr || ppParts == nullptr || pSizes == nullptr || nParts <= 0) return false;
    uint64_t nTotal = 0;
    for (int i = 0; i < nParts; ++i) {
        if (ppParts[i] == nullptr) return false;
        nTotal += pSizes[i];
    }
    // The minimum of 36 bytes covers the head, the length word and the tail, and keeps the
    // subtraction of 32 below from wrapping.
    if (nFileSize <= nTotal || nFileSize < 36) return false;
    if (std::memcmp(pFile, s_szHead, 15) != 0) return false;
    uint32_t nLength = 0;
    std::memcpy(&nLength, pFile + 16, 4);
    // The length word counts itself and the maps. For 100 map bytes the smallest file has 136:
    // length 104, maps in bytes 20 to 119, tail at 120.
    if (uint64_t(nLength) != uint64_t(nFileSize) - 32) return false;
    // The tail sits 16 bytes before the end: length + 16 = size - 16.
    if (std::memcmp(pFile + size_t(nLength) + 16, s_szTail, 13) != 0) return false;
    if (nLength < 4 || nLength - 4 < nTotal) return false;
    size_t nAt = 20;
    for (int i = 0; i < nParts; ++i) {
        std::memcpy(ppParts[i], pFile + nAt, pSizes[i]);
        nAt += pSizes[i];
    }
    return true;
}

// Lays out the file ParseMapCache accepts. The buffer starts zeroed, so bytes between the fields
// are 0. The allocation may throw std::bad_alloc, which WriteMapCacheFile catches.
std::vector<unsigned char> CQsXilinxPointConvertor::BuildMapCache(const unsigned char* const* ppParts,
                                                                  const uint32_t* pSizes, int nParts)
{
    uint64_t nTotal = 0;
    for (int i = 0; i < nParts; ++i) nTotal += pSizes[i];
    const uint64_t nFileSize = GetCacheFileSize(nTotal);
    std::vector<unsigned char> vecFile(size_t(nFileSize), 0);
    std::memcpy(vecFile.data(), s_szHead, 15);
    const uint32_t nLength = uint32_t(nFileSize - 32);
    std::memcpy(vecFile.data() + 16, &nLength, 4);
    size_t nAt = 20;
    for (int i = 0; i < nParts; ++i) {
        // A part of size 0 may have a null pointer, which must not be passed to memcpy.
        if (pSizes[i] != 0) std::memcpy(vecFile.data() + nAt, ppParts[i], pSizes[i]);
        nAt += pSizes[i];
    }
    std::memcpy(vecFile.data() + size_t(nFileSize) - 16, s_szTail, 13);
    return vecFile;
}

bool CQsXilinxPointConvertor::ReadMapCacheFile(const char* pszPath, unsigned char* const* ppParts,
                                               const uint32_t* pSizes, int nParts)
{
    if (pszPath == nullptr || QsFilesUtils::IsFileExist(pszPath) != 0) return false;
    uint64_t nTotal = 0;
    for (int i = 0; i < nParts; ++i) nTotal += pSizes[i];
    // Up to 65536 bytes beyond the maps are tolerated; the exact length is settled by the parser.
    const int64_t nFileSize = QsFilesUtils::GetFileSize(pszPath);
    // Far longer than the maps is not a cache of them: it is not read whole into memory.
    if (nFileSize < 36 || uint64_t(nFileSize) <= nTotal || uint64_t(nFileSize) > nTotal + 0x10000u) return false;
    std::vector<unsigned char> vecFile;
    try {
        vecFile.resize(size_t(nFileSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int64_t nRead = QsFilesUtils::ReadFile(pszPath, vecFile.data(), vecFile.size());
    if (nRead <= 0) return false;
    // The parser gets the number of bytes really read, so a file that became shorter after its
    // size was taken fails the length check.
    return ParseMapCache(vecFile.data(), size_t(nRead), ppParts, pSizes, nParts);
}

bool CQsXilinxPointConvertor::WriteMapCacheFile(const char* pszPath, const unsigned char* const* ppParts,
                                                const uint32_t* pSizes, int nParts)
{
    if (pszPath == nullptr) return false;
    std::vector<unsigned char> vecFile;
    try {
        vecFile = BuildMapCache(ppParts, pSizes, nParts);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return QsFilesUtils::WriteFile(pszPath, vecFile.data(), vecFile.size()) == 0;
}

bool CQsXilinxPointConvertor::ParseRGBMapCache(const unsigned char* pFile, size_t nFileSize, unsigned char* pMap,
                                               uint32_t nMapSize)
{
    return ParseMapCache(pFile, nFileSize, &pMap, &nMapSize, 1);
}

std::vector<unsigned char> CQsXilinxPointConvertor::BuildRGBMapCache(const unsigned char* pMap, uint32_t nMapSize)
{
    return BuildMapCache(&pMap, &nMapSize, 1);
}

bool CQsXilinxPointConvertor::_ReadRGBMapFromLocalFile(const char* pszPath, unsigned char* pMap, unsigned int nSize)
{
    const uint32_t nMapSize = nSize;
    return ReadMapCacheFile(pszPath, &pMap, &nMapSize, 1);
}

bool CQsXilinxPointConvertor::_WriteRGBMapToLocalFile(const char* pszPath, const unsigned char* pMap,
                                                      unsigned int nSize)
{
    const uint32_t nMapSize = nSize;
    return WriteMapCacheFile(pszPath, &pMap, &nMapSize, 1);
}

// A null pointer keeps the values held. The arrays passed in must be as long as the members, since
// their full size is copied.
void CQsXilinxPointConvertor::SetRGBCalcParam(const float* pValues, const float* pMatrix)
{
    if (pValues != nullptr) std::memcpy(m_arrCamera, pValues, sizeof(m_arrCamera));
    if (pMatrix != nullptr) std::memcpy(m_arrMatrix, pMatrix, sizeof(m_arrMatrix));
}

void CQsXilinxPointConvertor::GetRGBCalcParam(float* pValues, float* pMatrix) const
{
    if (pValues != nullptr) std::memcpy(pValues, m_arrCamera, sizeof(m_arrCamera));
    if (pMatrix != nullptr) std::memcpy(pMatrix, m_arrMatrix, sizeof(m_arrMatrix));
}

// Hands out a copy, so the caller's array does not depend on the life of the converter. It is
// allocated with new[] and goes back through ReleaseRGBMapData. Once the pointers are accepted,
// the outputs are 0 and null on every failure.
int CQsXilinxPointConvertor::GetRGBMapData(int* pnWidth, int* pnHeight, SQsDx2DPointShortU** ppMap) const
{
    if (pnWidth == nullptr || pnHeight == nullptr || ppMap == nullptr) {
        QsLogUtils::PrintLog(1, "CQsXilinxPointConvertor::GetRGBMapData: InPut para is nullptr!");
        return s_nErrNullPointer;
    }
    *pnWidth = 0;
    *pnHeight = 0;
    *ppMap = nullptr;
    if (m_vecMap.empty()) {
        QsLogUtils::PrintLog(1, "CQsXilinxPointConvertor::GetRGBMapData: No MapData!");
        return s_nErrNoMap;
    }
    const size_t nEntries = m_vecMap.size() / sizeof(SQsDx2DPointShortU);
    auto* pCopy = new (std::nothrow) SQsDx2DPointShortU[nEntries];
    if (pCopy == nullptr) {
        QsLogUtils::PrintLog(1, "CQsXilinxPointConvertor::GetRGBMapData: No Memory!");
        return s_nErrNoMemory;
    }
    std::memcpy(pCopy, m_vecMap.data(), nEntries * sizeof(SQsDx2DPointShortU));
    *pnWidth = m_nWidth;
    *pnHeight = m_nHeight;
    *ppMap = pCopy;
    return 0;
}

void CQsXilinxPointConvertor::ReleaseRGBMapData(SQsDx2DPointShortU** ppMap)
{
    QsSafeDeleteArray(ppMap);
}

// The matrix is used as three rows of four: the first two give the numerators of u and v, the
// third the depth they are divided by. Camera values 0 and 2 scale the quotients, 1 and 3 are
// added to them.
template <class T> void CQsXilinxPointConvertor::_CalcColor2D(const T& p, SQsDx2DPoint& pixel) const
{
    const float* r = m_arrMatrix;
    float h, nu, nv;
    // The declared type of x picks the branch at compile time. Double points are summed in double
    // and narrowed only at the end, which keeps digits that large coordinates would lose in float.
    if constexpr (std::is_same<decltype(p.x), const double>::value || std::is_same<decltype(p.x), double>::value) {
        const double x = p.x, y = p.y, z = p.z;
        h = float(double(r[8]) * x + double(r[9]) * y + double(r[10]) * z + double(r[11]));
        nu = float(double(r[0]) * x + double(r[1]) * y + double(r[2]) * z + double(r[3]));
        nv = float(double(r[4]) * x + double(r[5]) * y + double(r[6]) * z + double(r[7]));
    } else {
        const float x = p.x, y = p.y, z = p.z;
        h = r[8] * x + r[9] * y + r[10] * z + r[11];
        nu = r[0] * x + r[1] * y + r[2] * z + r[3];
        nv = r[4] * x + r[5] * y + r[6] * z + r[7];
    }
    // Set before the first return, so that each early exit leaves the no-pixel answer.
    pixel.x = -1;
    pixel.y = -1;
    // A point at depth 0 projects nowhere; it must never index the map.
    if (h == 0.0f) return;
    int u = 0, v = 0;
    // A depth close to 0 or a NaN coordinate can make the quotient infinite, huge or NaN; ToPixel
    // refuses these before they become an index.
    if (!ToPixel(nu / h * m_arrCamera[0] + m_arrCamera[1], u) ||
        !ToPixel(nv / h * m_arrCamera[2] + m_arrCamera[3], v)) {
        return;
    }
    if (u < 0 || u >= m_nWidth || v < 0 || v >= m_nHeight) return;
    // The map is stored column by column: with a height of 480, u 2 and v 3 give entry 963, at
    // byte 3852. The range check above keeps the index inside the map.
    const size_t nIndex = size_t(u) * size_t(m_nHeight) + size_t(v);
    SQsDx2DPointShortU entry;
    std::memcpy(&entry, m_vecMap.data() + nIndex * sizeof(entry), sizeof(entry));
    // The entry comes from the device or a file, so it is checked against the image size too; a
    // caller may index the colour image with any result that is not -1.
    if (int(entry.x) < m_nWidth && int(entry.y) < m_nHeight) {
        pixel.x = entry.x;
        pixel.y = entry.y;
    }
}

// The template body is in this source file, so each point type needs an overload here that
// instantiates it.
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDx3DPoint& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDx3DPointF& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDxPointXYZ& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDxPointXYZRGBA& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDxPointXYZGray& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDxPointXYZI& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
void CQsXilinxPointConvertor::CalcColor2DFrom3D(const SQsDxPointRGBA_D& p, SQsDx2DPoint& pixel) const
{
    _CalcColor2D(p, pixel);
}
