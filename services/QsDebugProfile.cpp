#include "services/QsDebugProfile.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "QsLogUtils.h"
#include "QsUtils.h"
#include "core/QsSafeFile.h"

namespace {

/** Longest line used; a longer one ends the reading of its file. */
constexpr std::streamsize s_nMaxLine = 255;
/** A switch file is a few lines; one far longer is not read. */
constexpr uint64_t s_nMaxFile = uint64_t(1) << 20;

/** The number after "Key:" at the line's start, or 0 when the line does not begin so. */
int ParseSwitch(const char* pszLine, const char* pszPattern)
{
    int nValue = 0;
    (void)std::sscanf(pszLine, pszPattern, &nValue);
    return nValue;
}

std::string SwitchFilePath(const char* pszFolder, const char* pszName)
{
    if (pszFolder == nullptr) return QsFilesUtils::MakeCurDirFileName(pszName, "ini");
    return std::string(pszFolder) + "/" + pszName + ".ini";
}

} // namespace

bool CQsDebugProfile::CreateInstance(IQsDebugProfile** ppProfile)
{
    return CreateInstance(nullptr, ppProfile);
}

bool CQsDebugProfile::CreateInstance(const char* pszFolder, IQsDebugProfile** ppProfile)
{
    if (ppProfile == nullptr) return false;
    auto* pProfile = new CQsDebugProfile;
    pProfile->_InitDebugSetting(pszFolder);
    *ppProfile = pProfile;
    return true;
}

template <class TLine> void CQsDebugProfile::_ReadLines(const std::string& strPath, TLine&& fnLine)
{
    if (QsFilesUtils::IsFileExist(strPath.c_str(), 0) != 0) return;
    // A regular file of a sane size only: a FIFO in its place must not stop the start-up.
    std::string strText;
    if (CQsSafeFile::ReadAll(strPath.c_str(), strText, s_nMaxFile) != CQsSafeFile::c_nReadOk) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Debug switch file %s cannot be read", strPath.c_str());
        return;
    }
    std::istringstream file(strText);
    char szLine[s_nMaxLine + 1];
    while (file.getline(szLine, sizeof(szLine)) && !file.eof()) fnLine(szLine);
    // getline sets failbit (and not eof) for a line too long for the buffer;
    // a last line without its line end stops at eof. Both are left unused.
    if (file.fail() && !file.eof()) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Debug switch file %s: a line over %d characters ends the reading",
                             strPath.c_str(), static_cast<int>(s_nMaxLine));
    } else if (file.eof() && file.gcount() > 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Debug switch file %s: last line without a line end is not used",
                             strPath.c_str());
    }
}

void CQsDebugProfile::_InitDebugSetting(const char* pszFolder)
{
    _ReadLines(SwitchFilePath(pszFolder, "QsGlobalSetting"), [this](const char* pszLine) {
        if (std::strstr(pszLine, "EnableDebugMode") != nullptr) {
            m_bCheckLaserEmpty = ParseSwitch(pszLine, "EnableDebugMode:%d") != 0;
            return;
        }
        if (std::strstr(pszLine, "EnableTransPic") != nullptr)
            m_bTransPic = ParseSwitch(pszLine, "EnableTransPic:%d") != 0;
        if (std::strstr(pszLine, "EnableLogisticsImg") != nullptr)
            m_bSaveLogistics = ParseSwitch(pszLine, "EnableLogisticsImg:%d") != 0;
    });
    _ReadLines(SwitchFilePath(pszFolder, "LaserProfile"), [this](const char* pszLine) {
        if (std::strstr(pszLine, "DebugInfo") != nullptr) m_bSaveLaserData = ParseSwitch(pszLine, "DebugInfo:%d") != 0;
    });
    _ReadLines(SwitchFilePath(pszFolder, "MarkProfile"), [this](const char* pszLine) {
        if (std::strstr(pszLine, "EnableDebugMode") != nullptr) {
            m_bSaveMarkDebug = ParseSwitch(pszLine, "EnableDebugMode:%d") != 0;
        } else if (std::strstr(pszLine, "SaveMarkInterval") != nullptr) {
            unsigned int nInterval = 0;
            if (std::sscanf(pszLine, "SaveMarkInterval:%u", &nInterval) == 1) m_nMarkInterval = nInterval;
        }
    });
}
