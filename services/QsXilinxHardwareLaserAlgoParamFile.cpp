// The algorithm parameter text file: a positional head of 45 lines (the 38
// table rows, Tu/Tv/Tk, the calibration parameter choice and record, the
// single-eye switch and parameters), then one "name : value" line per
// register the sensor describes itself.
#include "services/QsXilinxHardwareLaserAlgo.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

/**
 * Reads the file a line at a time: from the first failed read on (end of
 * file, or a line longer than 255 characters) every further read fails.
 */
class CQsLineReader
{
public:
    explicit CQsLineReader(const char* pszPath) : m_file(pszPath) {}
    bool IsOpen() const { return m_file.is_open(); }
    bool Next(std::string& strLine)
    {
        char szLine[QS_LINE_LIMIT];
        if (!m_file.getline(szLine, sizeof(szLine))) return false;
        strLine = szLine;
        return true;
    }

private:
    std::ifstream m_file;
};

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

void CQsXilinxHardwareLaserAlgo::LoadAlgoParam(const char* pszPath)
{
    if (pszPath == nullptr) return;
    CQsLineReader reader(pszPath);
    if (!reader.IsOpen()) return;
    std::string strLine;

    // Lines 1-38: the table rows in order; a line without its row's key leaves the row unwritten.
    int32_t nValue = 0;
    for (int nRow = 0; nRow < s_nTableRows; ++nRow) {
        if (!reader.Next(strLine)) continue;
        const std::string strKey = FileKey(nRow);
        if (strLine.find(strKey) == std::string::npos) continue;
        const std::string strFormat = strKey + " : %d";
        std::sscanf(strLine.c_str(), strFormat.c_str(), &nValue);
        SetAutoRegVal(nRow, reinterpret_cast<const unsigned char*>(&nValue), 4);
        if (nRow == QS_ROW_PLANE_FLAG)
            m_pExecuter->SetRegister(QS_REG_PLANE_FLAG_COPY, reinterpret_cast<const unsigned char*>(&nValue), 4);
    }

    // Lines 39-41: Tu, Tv, Tk, always written.
    float arrT[3] = {};
    const char* arrTFormat[3] = {"Tu : %f", "Tv : %f", "Tk : %f"};
    for (int i = 0; i < 3; ++i)
        if (reader.Next(strLine)) std::sscanf(strLine.c_str(), arrTFormat[i], &arrT[i]);
    m_pExecuter->SetRegister(QS_REG_COLOR_T, reinterpret_cast<const unsigned char*>(arrT), sizeof(arrT));

    // Lines 42-43: the calibration parameter record, always written.
    SQsCalibParamRecord record;
    if (reader.Next(strLine)) std::sscanf(strLine.c_str(), "IsUseCalibParam: %d", &record.nChoice);
    if (reader.Next(strLine)) {
        std::sscanf(strLine.c_str(), "CalibParam: %lf %lf %lf %lf %lf", &record.arrParam[0], &record.arrParam[1],
                    &record.arrParam[2], &record.arrParam[3], &record.arrParam[4]);
    }
    m_pExecuter->SetRegister(QS_REG_CALIB_RECORD, reinterpret_cast<const unsigned char*>(&record), sizeof(record));

    // Lines 44-45: the single-eye switch and parameters, when their lines were read.
    if (reader.Next(strLine)) {
        int nSingleEye = 0;
        std::sscanf(strLine.c_str(), "IsUseSingleEye: %d", &nSingleEye);
        EnableCompute3DSingleEye(static_cast<unsigned char>(nSingleEye & 0xFF));
    }
    if (reader.Next(strLine)) {
        float arrSE[4] = {};
        std::sscanf(strLine.c_str(), "SingleEyeParam: %f %f %f %f", &arrSE[0], &arrSE[1], &arrSE[2], &arrSE[3]);
        SetCompute3DSEParam(arrSE);
    }

    // The sensor-described registers: "name : value", a later line replacing an earlier one.
    std::map<std::string, std::string> mapValues;
    while (reader.Next(strLine)) {
        const size_t nColon = strLine.find(':');
        if (nColon == std::string::npos || nColon == 0) continue;
        const std::string strKey = strLine.substr(0, nColon - 1);
        mapValues[strKey] = nColon + 2 < strLine.size() ? strLine.substr(nColon + 2) : std::string();
    }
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
}
