// The algorithm parameter text file: a positional head of 45 lines (the 38
// table rows, Tu/Tv/Tk, the calibration parameter choice and record, the
// single-eye switch and parameters), then one "name : value" line per
// register the sensor describes itself. A file is parsed whole before
// anything of it is sent to the sensor.
#include "services/QsXilinxHardwareLaserAlgo.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "QsLogUtils.h"
#include "core/QsSafeFile.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsSwingMotorDevice.h"

namespace {

constexpr unsigned int QS_REG_COLOR_T = 0x4000AC;
constexpr unsigned int QS_REG_CALIB_RECORD = 0x60015C;
constexpr unsigned int QS_REG_PLANE_FLAG_COPY = 0x600160;
constexpr int QS_ROW_PLANE_FLAG = 37;
constexpr size_t QS_LINE_LIMIT = 256; // a line of up to 255 characters and its terminator
constexpr const char* QS_FILE_KEY_PREFIX = "keXilinxReg_Algo_";

/** The calibration parameter record: the choice, 4 zero bytes, 5 doubles (48 bytes). */
struct SQsCalibParamRecord
{
    int32_t nChoice = 0;
    uint32_t nZero = 0;
    double arrParam[5] = {};
};
static_assert(sizeof(SQsCalibParamRecord) == 48, "the sensor's calibration parameter record is 48 bytes");

/** A decimal text as a 32-bit float; beyond the float's range it becomes an infinity. */
float TextToFloat(const std::string& strText)
{
    const double d = std::strtod(strText.c_str(), nullptr);
    if (d > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

std::string FileKey(int nRow)
{
    return std::string(QS_FILE_KEY_PREFIX) + CQsXilinxHardwareLaserAlgo::TableRowName(nRow);
}

/** printf into a text of at most 255 characters. */
template <class... TArgs> std::string Format(const char* pszFormat, TArgs... args)
{
    char szLine[QS_LINE_LIMIT];
    std::snprintf(szLine, sizeof(szLine), pszFormat, args...);
    return szLine;
}

constexpr int QS_FILE_UNREADABLE = -89981;
constexpr int QS_FILE_MALFORMED = -89997;
/** A parameter file is a few kilobytes; one far longer is not one. */
constexpr uint64_t QS_FILE_LIMIT = uint64_t(1) << 20;
/** Lines of the positional head that every file holds (the table rows to the calibration record). */
constexpr size_t QS_HEAD_REQUIRED = 43;

/** Everything a parameter file sets, parsed before anything is sent to the sensor. */
struct SQsAlgoParamText
{
    bool arrRowSet[64] = {};
    int32_t arrRow[64] = {};
    float arrT[3] = {};
    SQsCalibParamRecord record;
    bool bSingleEyeSet = false;
    int nSingleEye = 0;
    bool bSEParamSet = false;
    float arrSE[4] = {};
    std::map<std::string, std::string> mapValues; ///< the sensor-described registers, "name" to its text
};

/** sscanf that must fill all nCount outputs and leave nothing but white space. */
template <class... TOut> bool ScanWhole(const std::string& strLine, const std::string& strFormat, int nCount, TOut*... pOut)
{
    int nUsed = 0;
    const std::string strFull = strFormat + "%n";
    if (std::sscanf(strLine.c_str(), strFull.c_str(), pOut..., &nUsed) != nCount) return false;
    for (size_t i = size_t(nUsed); i < strLine.size(); ++i) {
        if (strLine[i] != ' ' && strLine[i] != '\t') return false;
    }
    return true;
}

/**
 * Parses a whole parameter file: 0; QS_FILE_UNREADABLE for a missing file or
 * one that is not a regular file; QS_FILE_MALFORMED for a file cut inside its
 * head (fewer than 43 lines), a head line over 255 characters, or a head line
 * whose number cannot be read (a table row that carries its key but no number,
 * Tu/Tv/Tk, the calibration record, the single-eye lines when present). A
 * table row without its key is left unwritten, as is a register line that
 * names no register; a line over 255 characters ends the register section.
 */
int ParseAlgoParamText(const char* pszPath, int nTableRows, SQsAlgoParamText& text)
{
    std::string strFile;
    const int nRead = CQsSafeFile::ReadAll(pszPath, strFile, QS_FILE_LIMIT);
    if (nRead == CQsSafeFile::c_nTooLarge) return QS_FILE_MALFORMED;
    if (nRead != CQsSafeFile::c_nReadOk) return QS_FILE_UNREADABLE;
    std::vector<std::string> vecLines;
    std::istringstream stream(strFile);
    for (std::string strLine; std::getline(stream, strLine);) {
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        vecLines.push_back(strLine);
    }
    const size_t nRows = static_cast<size_t>(nTableRows);
    if (vecLines.size() < QS_HEAD_REQUIRED || nRows > 64 || nRows + 5 > QS_HEAD_REQUIRED) return QS_FILE_MALFORMED;
    const size_t nHead = std::min<size_t>(vecLines.size(), nRows + 7);
    for (size_t i = 0; i < nHead; ++i) {
        if (vecLines[i].size() >= QS_LINE_LIMIT) return QS_FILE_MALFORMED;
    }
    for (size_t nRow = 0; nRow < nRows; ++nRow) {
        const std::string strKey = FileKey(static_cast<int>(nRow));
        if (vecLines[nRow].find(strKey) == std::string::npos) continue;
        if (!ScanWhole(vecLines[nRow], strKey + " : %d", 1, &text.arrRow[nRow])) return QS_FILE_MALFORMED;
        text.arrRowSet[nRow] = true;
    }
    const char* arrTFormat[3] = {"Tu : %f", "Tv : %f", "Tk : %f"};
    for (size_t i = 0; i < 3; ++i) {
        if (!ScanWhole(vecLines[nRows + i], arrTFormat[i], 1, &text.arrT[i])) return QS_FILE_MALFORMED;
    }
    SQsCalibParamRecord& r = text.record;
    if (!ScanWhole(vecLines[nRows + 3], "IsUseCalibParam: %d", 1, &r.nChoice) ||
        !ScanWhole(vecLines[nRows + 4], "CalibParam: %lf %lf %lf %lf %lf", 5, &r.arrParam[0], &r.arrParam[1],
                   &r.arrParam[2], &r.arrParam[3], &r.arrParam[4])) {
        return QS_FILE_MALFORMED;
    }
    if (vecLines.size() > nRows + 5) {
        if (!ScanWhole(vecLines[nRows + 5], "IsUseSingleEye: %d", 1, &text.nSingleEye)) return QS_FILE_MALFORMED;
        text.bSingleEyeSet = true;
    }
    if (vecLines.size() > nRows + 6) {
        float* p = text.arrSE;
        if (!ScanWhole(vecLines[nRows + 6], "SingleEyeParam: %f %f %f %f", 4, p, p + 1, p + 2, p + 3))
            return QS_FILE_MALFORMED;
        text.bSEParamSet = true;
    }
    // The sensor-described registers: "name : value", a later line replacing an earlier one.
    for (size_t i = nRows + 7; i < vecLines.size(); ++i) {
        const std::string& strLine = vecLines[i];
        if (strLine.size() >= QS_LINE_LIMIT) break;
        const size_t nColon = strLine.find(':');
        if (nColon == std::string::npos || nColon == 0) continue;
        const std::string strKey = strLine.substr(0, nColon - 1);
        text.mapValues[strKey] = nColon + 2 < strLine.size() ? strLine.substr(nColon + 2) : std::string();
    }
    return 0;
}

} // namespace

int CQsXilinxHardwareLaserAlgo::_CurrentCalibParamChoice()
{
    IQsDeviceDebugInterface* pDebug = nullptr;
    if (m_pDevice->QueryDebugInterface(&pDebug) && pDebug != nullptr) {
        int nStatus = -1;
        const int nChoice = pDebug->GetCurrentCalibParam(&nStatus);
        pDebug->Release();
        if (nStatus == 0) return nChoice;
    }
    IQsSwingMotorDevice* pSwing = nullptr;
    const bool bSwing = m_pDevice->QuerySwingDevice(&pSwing) && pSwing != nullptr;
    const bool bSwingOn = bSwing && pSwing->IsEnable() != 0;
    QsSafeRelease(&pSwing);
    if (bSwingOn) {
        if (IsSupportStaticCalibParam() && IsUseStaticCalibParam(nullptr) != 0) return GetStaticCalibParamMode(nullptr);
        return 0;
    }
    if (IsUseDynamicCalibParam(nullptr) == 0) return 0;
    int nStatus = 0;
    const int nMode = GetDynamicCalibParamMode(&nStatus);
    return nStatus == 0 ? nMode : 1;
}

void CQsXilinxHardwareLaserAlgo::SaveAlgoParam(const char* pszPath)
{
    std::FILE* pFile = CQsSafeFile::OpenWriteStream(pszPath, "w");
    if (pFile == nullptr) return;
    std::ostringstream file;

    for (int nRow = 0; nRow < s_nTableRows; ++nRow) {
        int32_t nValue = 0;
        if (GetAutoRegVal(nRow, reinterpret_cast<unsigned char*>(&nValue)) != 0) continue;
        file << Format("%s : %d", FileKey(nRow).c_str(), nValue) << '\n';
    }
    float arrT[3] = {};
    if (m_pExecuter->GetRegister(QS_REG_COLOR_T, reinterpret_cast<unsigned char*>(arrT), sizeof(arrT)) == 0) {
        file << Format("Tu : %f\nTv : %f\nTk : %f", static_cast<double>(arrT[0]), static_cast<double>(arrT[1]),
                       static_cast<double>(arrT[2]))
             << '\n';
    }
    const int nChoice = _CurrentCalibParamChoice();
    double arrPlane[5] = {};
    if (GetRefPlaneCalibParam(arrPlane) != 0) std::memset(arrPlane, 0, sizeof(arrPlane));
    const int nSingleEye = IsEnableCompute3DSingleEye(nullptr);
    float arrSE[4] = {};
    if (GetCompute3DSEParam(arrSE) != 0) std::memset(arrSE, 0, sizeof(arrSE));
    file << Format("IsUseCalibParam: %d\nCalibParam: %lf %lf %lf %lf %lf\nIsUseSingleEye: %d\n"
                   "SingleEyeParam: %f %f %f %f",
                   nChoice, arrPlane[0], arrPlane[1], arrPlane[2], arrPlane[3], arrPlane[4], nSingleEye,
                   static_cast<double>(arrSE[0]), static_cast<double>(arrSE[1]), static_cast<double>(arrSE[2]),
                   static_cast<double>(arrSE[3]))
         << '\n';

    bool bCount = false;
    const int nCount = _ReadDeviceRegCount(bCount);
    for (int j = 0; bCount && j < nCount; ++j) {
        const int nIndex = s_nTableRows + j;
        char szName[s_nNameSize] = {};
        if (GetAutoRegName(nIndex, szName) == 0) file << szName << " : ";
        const int nType = GetAutoRegType(nIndex, nullptr);
        unsigned char arrWord[4] = {};
        if (GetAutoRegVal(nIndex, arrWord) == 0) {
            if (nType == 1) {
                int32_t nValue = 0;
                std::memcpy(&nValue, arrWord, 4);
                file << nValue;
            } else if (nType == 2) {
                float fValue = 0.0f;
                std::memcpy(&fValue, arrWord, 4);
                file << fValue;
            }
        }
        file << '\n';
    }
    const std::string strText = file.str();
    std::fwrite(strText.data(), 1, strText.size(), pFile);
    std::fclose(pFile);
}

int CQsXilinxHardwareLaserAlgo::CheckAlgoParamFile(const char* pszPath)
{
    SQsAlgoParamText text;
    return ParseAlgoParamText(pszPath, s_nTableRows, text);
}

int CQsXilinxHardwareLaserAlgo::CheckAlgoParam(const char* pszPath)
{
    return CheckAlgoParamFile(pszPath);
}

int CQsXilinxHardwareLaserAlgo::LoadAlgoParam(const char* pszPath)
{
    SQsAlgoParamText text;
    const int nParse = ParseAlgoParamText(pszPath, s_nTableRows, text);
    if (nParse != 0) return nParse;

    for (int nRow = 0; nRow < s_nTableRows; ++nRow) {
        if (!text.arrRowSet[nRow]) continue;
        const int32_t nValue = text.arrRow[nRow];
        SetAutoRegVal(nRow, reinterpret_cast<const unsigned char*>(&nValue), 4);
        if (nRow == QS_ROW_PLANE_FLAG)
            m_pExecuter->SetRegister(QS_REG_PLANE_FLAG_COPY, reinterpret_cast<const unsigned char*>(&nValue), 4);
    }
    m_pExecuter->SetRegister(QS_REG_COLOR_T, reinterpret_cast<const unsigned char*>(text.arrT), sizeof(text.arrT));
    m_pExecuter->SetRegister(QS_REG_CALIB_RECORD, reinterpret_cast<const unsigned char*>(&text.record),
                             sizeof(text.record));
    if (text.bSingleEyeSet) EnableCompute3DSingleEye(static_cast<unsigned char>(text.nSingleEye & 0xFF));
    if (text.bSEParamSet) SetCompute3DSEParam(text.arrSE);

    const std::map<std::string, std::string>& mapValues = text.mapValues;
    bool bCount = false;
    const int nCount = _ReadDeviceRegCount(bCount);
    for (int j = 0; bCount && j < nCount; ++j) {
        const int nIndex = s_nTableRows + j;
        char szName[s_nNameSize] = {};
        if (GetAutoRegName(nIndex, szName) != 0) continue;
        const auto it = mapValues.find(szName);
        if (it == mapValues.end()) continue;
        int nStatus = 0;
        const int nType = GetAutoRegType(nIndex, &nStatus);
        if (nStatus != 0) continue;
        uint32_t nWord = 0;
        if (nType == 1) {
            const int32_t n = static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
            std::memcpy(&nWord, &n, 4);
        } else if (nType == 2) {
            const float f = TextToFloat(it->second);
            std::memcpy(&nWord, &f, 4);
        }
        SetAutoRegVal(nIndex, reinterpret_cast<const unsigned char*>(&nWord), 4);
    }
    return 0;
}
