#include "QsDebugUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace QsDebugUtils {

std::FILE* OpenNoFollow(const char* pszPath)
{
    if (pszPath == nullptr) return nullptr;
    const int nFd = ::open(pszPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (nFd < 0) return nullptr;
    std::FILE* pFile = ::fdopen(nFd, "w");
    if (pFile == nullptr) ::close(nFd);
    return pFile;
}

namespace {

bool ReadKeys(const char* pszPath, std::map<std::string, std::string>& mapKeys)
{
    std::FILE* pFile = pszPath != nullptr ? std::fopen(pszPath, "r") : nullptr;
    if (pFile == nullptr) return false;
    char szLine[256];
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        char* pEq = std::strchr(szLine, '=');
        if (pEq == nullptr) continue;
        *pEq = '\0';
        std::string strValue(pEq + 1);
        while (!strValue.empty() && (strValue.back() == '\n' || strValue.back() == '\r')) strValue.pop_back();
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
        pValues[i] = std::strtof(p, &pEnd);
        if (pEnd == p) return false;
        p = pEnd;
    }
    while (*p == ' ')
        ++p;
    return *p == '\0';
}

int CloseWritten(std::FILE* pFile)
{
    const bool bOk = std::ferror(pFile) == 0;
    return std::fclose(pFile) == 0 && bOk ? 0 : -1;
}

} // namespace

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
    if (!GetFloats(mapKeys, "CamInfo", arrCam, 4) || !GetFloats(mapKeys, "RTMatrix", arrRT, 12)) return -1;
    std::memcpy(pCamInfo, arrCam, sizeof(arrCam));
    std::memcpy(pRT, arrRT, sizeof(arrRT));
    return 0;
}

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

int LoadRGBASyncParam(const char* pszPath, float& fValue, float* pFirst, float* pSecond, unsigned int& nWord)
{
    std::map<std::string, std::string> mapKeys;
    if (pFirst == nullptr || pSecond == nullptr || !ReadKeys(pszPath, mapKeys)) return -1;
    float fRead = 0.0f;
    float arrFirst[2];
    float arrSecond[2];
    if (!GetFloats(mapKeys, "Value", &fRead, 1) || !GetFloats(mapKeys, "First", arrFirst, 2) ||
        !GetFloats(mapKeys, "Second", arrSecond, 2) || mapKeys.count("Word") == 0) {
        return -1;
    }
    const std::string& strWord = mapKeys["Word"];
    char* pEnd = nullptr;
    const unsigned long nRead = std::strtoul(strWord.c_str(), &pEnd, 10);
    if (strWord.empty() || *pEnd != '\0' || nRead > 0xFFFFFFFFul) return -1;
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
    std::FILE* pFile = std::fopen(pszPath, "r");
    if (pFile == nullptr) return -1;
    double arrQ[16];
    int nRows = 0;
    char szLine[512];
    while (nRows < 4 && std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        const char* p = std::strstr(szLine, "<row>");
        if (p == nullptr) continue;
        double* pRow = arrQ + nRows * 4;
        if (std::sscanf(p + 5, "%lf %lf %lf %lf", pRow, pRow + 1, pRow + 2, pRow + 3) != 4) break;
        ++nRows;
    }
    std::fclose(pFile);
    if (nRows != 4) return -1;
    std::memcpy(pQ, arrQ, sizeof(arrQ));
    return 0;
}

} // namespace QsMatrixUtils
