/*
 * Saves and loads calibration, panel and run parameters as small text files, and a 4 x 4 matrix as
 * simple XML. Most formats are "key=value" lines, written with PutFloats or fprintf and read back
 * through ReadKeys into a map; the panel file is a bare list of numbers read by ReadNumbers.
 * Streams are opened through CQsSafeFile, and writers report success only after the stream has
 * closed without error. Loaders parse into local storage first and touch the caller's outputs only
 * when the whole file has been accepted. Most return 0, -1 for bad arguments or an unreadable
 * file, and -89997 for malformed content.
 */
#include "QsDebugUtils.h"

#include "core/QsSafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace QsDebugUtils {

// Used by all the writers here, the one in QsMatrixUtils included. The caller tests for null and
// closes the stream.
std::FILE* OpenNoFollow(const char* pszPath)
{
    return CQsSafeFile::OpenWriteStream(pszPath, "w");
}

namespace {

// Splits each line at its first '=', so "A=1=2" gives key "A" with the value "1=2". Keys are taken
// exactly as written, spaces included.
bool ReadKeys(const char* pszPath, std::map<std::string, std::string>& mapKeys)
{
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszPath, "r");
    if (pFile == nullptr) return false;
    // Room for the longest line PutFloats writes here: RTMatrix with 12 values of up to 15
    // characters, their separators, the key and the newline comes to 201 characters. Check this
    // size again when a key gets more values.
    char szLine[256];
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        char* pEq = std::strchr(szLine, '=');
        // Lines without '=' are skipped, not treated as errors.
        if (pEq == nullptr) continue;
        *pEq = '\0';
        std::string strValue(pEq + 1);
        while (!strValue.empty() && (strValue.back() == '\n' || strValue.back() == '\r')) strValue.pop_back();
        // szLine now ends where the '=' was, so it holds just the key. If a key occurs twice, the
        // later line wins.
        mapKeys[szLine] = strValue;
    }
    std::fclose(pFile);
    return true;
}

/** "key=v0 v1 ..." with each float in a form that reads back exactly. */
void PutFloats(std::FILE* pFile, const char* pszKey, const float* pValues, int nCount)
{
    std::fprintf(pFile, "%s=", pszKey);
    for (int i = 0; i < nCount; ++i)
        std::fprintf(pFile, i == 0 ? "%.9g" : " %.9g", static_cast<double>(pValues[i]));
    std::fprintf(pFile, "\n");
}

/** Exactly nCount floats of a key's text; false for fewer, more or a text that is not a number. */
bool GetFloats(const std::map<std::string, std::string>& mapKeys, const char* pszKey, float* pValues, int nCount)
{
    const auto it = mapKeys.find(pszKey);
    if (it == mapKeys.end()) return false;
    const char* p = it->second.c_str();
    for (int i = 0; i < nCount; ++i) {
        char* pEnd = nullptr;
        // Values are stored as they are parsed, so a text that fails halfway leaves pValues partly
        // filled. The loaders therefore pass local arrays.
        pValues[i] = std::strtof(p, &pEnd);
        // No progress means that the text has run out or the next token is not a number.
        if (pEnd == p) return false;
        p = pEnd;
    }
    // Only spaces may follow the last value; a further number makes the result false.
    while (*p == ' ')
        ++p;
    return *p == '\0';
}

// The error flag has to be read before fclose, after which the stream may no longer be used. The
// result of fclose counts too, because buffered data may be written only then and a full disk may
// first show there. The stream is closed whether or not an error was seen.
int CloseWritten(std::FILE* pFile)
{
    const bool bOk = std::ferror(pFile) == 0;
    return std::fclose(pFile) == 0 && bOk ? 0 : -1;
}

// The largest size_t, a count no file within the byte limit can reach, so the test for too many
// numbers never stops such a read.
constexpr size_t s_nAnyCount = static_cast<size_t>(-1);

/**
 * Exactly nCount numbers (s_nAnyCount: any number) separated by white space
 * from a text file of at most nMaxBytes; 0, -1 unreadable, -89997 a longer
 * file, another count or a token that is not a number.
 */
int ReadNumbers(const char* pszPath, size_t nCount, std::vector<double>& vecValues, size_t nMaxBytes = 65536)
{
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszPath, "r");
    if (pFile == nullptr) return -1;
    std::string strText;
    char szChunk[4096];
    size_t n = 0;
    bool bTooLong = false;
    while ((n = std::fread(szChunk, 1, sizeof(szChunk), pFile)) > 0) {
        strText.append(szChunk, n);
        // Checked after each chunk, so a huge file is given up at most one chunk past the limit. A
        // file of exactly nMaxBytes is still accepted.
        if (strText.size() > nMaxBytes) {
            bTooLong = true;
            break;
        }
    }
    const bool bError = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bError) return -1;
    if (bTooLong) return -89997;
    // From here on a failure leaves the numbers parsed so far in vecValues; callers use them only
    // when the result is 0.
    vecValues.clear();
    const char* p = strText.c_str();
    while (true) {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (*p == '\0') break;
        char* pEnd = nullptr;
        const double d = std::strtod(p, &pEnd);
        // The number must be followed by white space or the end of the text, so "1.5x" is refused
        // and not read as 1.5.
        if (pEnd == p || (*pEnd != '\0' && !std::isspace(static_cast<unsigned char>(*pEnd)))) return -89997;
        // Tested before the push, so one number too many fails at once.
        if (vecValues.size() == nCount) return -89997;
        vecValues.push_back(d);
        p = pEnd;
    }
    return nCount == s_nAnyCount || vecValues.size() == nCount ? 0 : -89997;
}

} // namespace

// Reads 4 floats from pCamInfo and 12 from pRT; LoadRGBCalibParam expects the same two keys and
// counts.
int SaveRGBCalibParam(const char* pszPath, const float* pCamInfo, const float* pRT)
{
    if (pCamInfo == nullptr || pRT == nullptr) return -1;
    std::FILE* pFile = OpenNoFollow(pszPath);
    if (pFile == nullptr) return -1;
    PutFloats(pFile, "CamInfo", pCamInfo, 4);
    PutFloats(pFile, "RTMatrix", pRT, 12);
    return CloseWritten(pFile);
}

int LoadRGBCalibParam(const char* pszPath, float* pCamInfo, float* pRT)
{
    std::map<std::string, std::string> mapKeys;
    if (pCamInfo == nullptr || pRT == nullptr || !ReadKeys(pszPath, mapKeys)) return -1;
    float arrCam[4];
    float arrRT[12];
    // Both keys are parsed before either output is written, so the caller never gets a new CamInfo
    // beside an old RTMatrix.
    if (!GetFloats(mapKeys, "CamInfo", arrCam, 4) || !GetFloats(mapKeys, "RTMatrix", arrRT, 12)) return -89997;
    std::memcpy(pCamInfo, arrCam, sizeof(arrCam));
    std::memcpy(pRT, arrRT, sizeof(arrRT));
    return 0;
}

// Writes the four keys that LoadRGBASyncParam requires; pFirst and pSecond each point to two
// floats.
int SaveRGBASyncParam(const char* pszPath, float fValue, const float* pFirst, const float* pSecond, unsigned int nWord)
{
    if (pFirst == nullptr || pSecond == nullptr) return -1;
    std::FILE* pFile = OpenNoFollow(pszPath);
    if (pFile == nullptr) return -1;
    PutFloats(pFile, "Value", &fValue, 1);
    PutFloats(pFile, "First", pFirst, 2);
    PutFloats(pFile, "Second", pSecond, 2);
    std::fprintf(pFile, "Word=%u\n", nWord);
    return CloseWritten(pFile);
}

// The first line holds fValue alone, and each entry follows as a line of five numbers: the angle
// and the four plane values. A null pEntries is accepted with a count of 0 and gives a file with
// just the first line.
int SaveStaticPanelParam(const char* pszPath, float fValue, const SQsPanelCalibData* pEntries, unsigned int nCount)
{
    if (pEntries == nullptr && nCount != 0) return -1;
    std::FILE* pFile = OpenNoFollow(pszPath);
    if (pFile == nullptr) return -1;
    std::fprintf(pFile, "%.9g\n", static_cast<double>(fValue));
    for (unsigned int i = 0; i < nCount; ++i) {
        const SQsPanelCalibData& e = pEntries[i];
        std::fprintf(pFile, "%.9g %.9g %.9g %.9g %.9g\n", static_cast<double>(e.fAngle), static_cast<double>(e.arrPlane[0]),
                     static_cast<double>(e.arrPlane[1]), static_cast<double>(e.arrPlane[2]),
                     static_cast<double>(e.arrPlane[3]));
    }
    return CloseWritten(pFile);
}

int LoadStaticPanelParam(const char* pszPath, float& fValue, std::vector<SQsPanelCalibData>& vecEntries)
{
    std::vector<double> vec;
    // The number of entries is open, so the size is what bounds the read: 4 << 20 is 4194304
    // bytes.
    const int nRet = ReadNumbers(pszPath, s_nAnyCount, vec, size_t(4) << 20);
    if (nRet != 0) return nRet;
    // One leading value plus five per entry: 11 numbers make two entries, while 12 are refused.
    if (vec.empty() || (vec.size() - 1) % 5 != 0) return -89997;
    vecEntries.clear();
    for (size_t i = 1; i < vec.size(); i += 5) {
        SQsPanelCalibData entry{};
        entry.fAngle = static_cast<float>(vec[i]);
        for (size_t j = 0; j < 4; ++j) entry.arrPlane[j] = static_cast<float>(vec[i + 1 + j]);
        vecEntries.push_back(entry);
    }
    fValue = static_cast<float>(vec[0]);
    return 0;
}

int LoadRGBASyncParam(const char* pszPath, float& fValue, float* pFirst, float* pSecond, unsigned int& nWord)
{
    std::map<std::string, std::string> mapKeys;
    if (pFirst == nullptr || pSecond == nullptr || !ReadKeys(pszPath, mapKeys)) return -1;
    float fRead = 0.0f;
    float arrFirst[2];
    float arrSecond[2];
    if (!GetFloats(mapKeys, "Value", &fRead, 1) || !GetFloats(mapKeys, "First", arrFirst, 2) ||
        !GetFloats(mapKeys, "Second", arrSecond, 2) || mapKeys.count("Word") == 0) {
        return -89997;
    }
    // The key is known to exist from the check above, so operator[] does not insert an empty entry
    // here.
    const std::string& strWord = mapKeys["Word"];
    char* pEnd = nullptr;
    const unsigned long nRead = std::strtoul(strWord.c_str(), &pEnd, 10);
    // strtoul accepts a minus sign and wraps the value, hence the test of the first character. The
    // upper limit matters where unsigned long has 64 bits: 4294967295 loads and 4294967296 is
    // refused.
    if (strWord.empty() || strWord[0] == '-' || *pEnd != '\0' || nRead > 0xFFFFFFFFul) return -89997;
    fValue = fRead;
    std::memcpy(pFirst, arrFirst, sizeof(arrFirst));
    std::memcpy(pSecond, arrSecond, sizeof(arrSecond));
    nWord = static_cast<unsigned int>(nRead);
    return 0;
}

int SaveOtherParam(const char* pszPath, int nWidth, int nHeight, const OtherParam& param)
{
    std::FILE* pFile = OpenNoFollow(pszPath);
    if (pFile == nullptr) return -1;
    // 17 significant digits are enough for a double to read back exactly.
    std::fprintf(pFile, "Width=%d\nHeight=%d\nRunDirection=%d\nPointCloudProcMode=%d\nRunSpeed=%.17g\n"
                        "FixedStep=%.17g\nEncoderParamType=%d\nRollerRadius=%.17g\nEncoderResolution=%d\n"
                        "DistancePerPulse=%.17g\n",
                 nWidth, nHeight, param.nRunDirection, param.nPointCloudProcMode, param.dRunSpeed, param.dFixedStep,
                 param.nEncoderParamType, param.dRollerRadius, param.nEncoderResolution, param.dDistancePerPulse);
    const bool bOk = std::ferror(pFile) == 0;
    return std::fclose(pFile) == 0 && bOk ? 0 : -1;
}

int LoadOtherParam(const char* pszPath, int& nWidth, int& nHeight, OtherParam& param)
{
    std::map<std::string, std::string> mapKeys;
    if (!ReadKeys(pszPath, mapKeys)) return -1;
    static const char* const s_arrKeys[] = {"Width", "Height", "RunDirection", "PointCloudProcMode", "RunSpeed",
                                            "FixedStep", "EncoderParamType", "RollerRadius", "EncoderResolution",
                                            "DistancePerPulse"};
    // All ten keys must be present before anything is assigned. The readers below use operator[],
    // which would otherwise add a missing key with an empty text and read it as 0.
    for (const char* pszKey : s_arrKeys) {
        if (mapKeys.count(pszKey) == 0) return -1;
    }
    const auto fnInt = [&](const char* psz) { return static_cast<int>(std::strtol(mapKeys[psz].c_str(), nullptr, 10)); };
    const auto fnDouble = [&](const char* psz) { return std::strtod(mapKeys[psz].c_str(), nullptr); };
    nWidth = fnInt("Width");
    nHeight = fnInt("Height");
    param.nRunDirection = fnInt("RunDirection");
    param.nPointCloudProcMode = fnInt("PointCloudProcMode");
    param.dRunSpeed = fnDouble("RunSpeed");
    param.dFixedStep = fnDouble("FixedStep");
    param.nEncoderParamType = fnInt("EncoderParamType");
    param.dRollerRadius = fnDouble("RollerRadius");
    param.nEncoderResolution = fnInt("EncoderResolution");
    param.dDistancePerPulse = fnDouble("DistancePerPulse");
    return 0;
}

} // namespace QsDebugUtils

namespace QsMatrixUtils {

// pQ holds 16 doubles row by row; each row becomes one <row> line, the unit LoadQMatrix looks for.
int SaveQMatrix(const char* pszPath, const double* pQ)
{
    if (pQ == nullptr) return -1;
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(pszPath);
    if (pFile == nullptr) return -1;
    std::fprintf(pFile, "<?xml version=\"1.0\"?>\n<QMatrix rows=\"4\" cols=\"4\">\n");
    for (int r = 0; r < 4; ++r) {
        std::fprintf(pFile, "  <row>%.17g %.17g %.17g %.17g</row>\n", pQ[r * 4], pQ[r * 4 + 1], pQ[r * 4 + 2],
                     pQ[r * 4 + 3]);
    }
    std::fprintf(pFile, "</QMatrix>\n");
    const bool bOk = std::ferror(pFile) == 0;
    return std::fclose(pFile) == 0 && bOk ? 0 : -1;
}

int LoadQMatrix(const char* pszPath, double* pQ)
{
    if (pQ == nullptr || pszPath == nullptr) return -1;
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszPath, "r");
    if (pFile == nullptr) return -1;
    double arrQ[16];
    int nRows = 0;
    char szLine[512];
    while (nRows < 4 && std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        // Lines without a <row> tag, such as the header, are skipped.
        const char* p = std::strstr(szLine, "<row>");
        if (p == nullptr) continue;
        double* pRow = arrQ + nRows * 4;
        // p + 5 steps over the five characters of "<row>". A row with fewer than four numbers ends
        // the loop with nRows below 4, which fails the load and leaves pQ unchanged.
        if (std::sscanf(p + 5, "%lf %lf %lf %lf", pRow, pRow + 1, pRow + 2, pRow + 3) != 4) break;
        ++nRows;
    }
    std::fclose(pFile);
    if (nRows != 4) return -1;
    std::memcpy(pQ, arrQ, sizeof(arrQ));
    return 0;
}

} // namespace QsMatrixUtils
