// A temporary folder and small file helpers of the recording tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

class CQsRecordingFolder
{
public:
    CQsRecordingFolder()
    {
        char szTemplate[] = "/tmp/qsdx-rec-XXXXXX";
        const char* psz = ::mkdtemp(szTemplate);
        m_strPath = psz != nullptr ? psz : "/tmp";
    }
    ~CQsRecordingFolder()
    {
        const std::string strCommand = "rm -rf '" + m_strPath + "'";
        if (std::system(strCommand.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", m_strPath.c_str());
    }
    CQsRecordingFolder(const CQsRecordingFolder&) = delete;
    CQsRecordingFolder& operator=(const CQsRecordingFolder&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }
    /** Writes the bytes of strText as the file strName. */
    void Write(const std::string& strName, const std::string& strText) const
    {
        std::FILE* pFile = std::fopen(File(strName).c_str(), "wb");
        if (pFile == nullptr) return;
        std::fwrite(strText.data(), 1, strText.size(), pFile);
        std::fclose(pFile);
    }

private:
    std::string m_strPath;
};
