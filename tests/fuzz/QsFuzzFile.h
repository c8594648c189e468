// The fuzz input as a file: the readers under test take paths, so each input
// is written to one temporary file of the process (replaced every time).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class CQsFuzzFile
{
public:
    /**
     * The file holding the input. pszSuffix ends its name (".bmp", "_para_verilog.txt", ...): the
     * first call's suffix is the one of the process.
     */
    static const std::string& Write(const uint8_t* pData, size_t nSize, const char* pszSuffix = "")
    {
        static const CQsFuzzFile s_file(pszSuffix);
        if (std::FILE* pFile = std::fopen(s_file.m_strPath.c_str(), "wb")) {
            if (nSize != 0) std::fwrite(pData, 1, nSize, pFile);
            std::fclose(pFile);
        }
        return s_file.m_strPath;
    }

private:
    explicit CQsFuzzFile(const char* pszSuffix)
    {
        // A memory-backed folder when there is one: each input is written once, and a disk makes that the cost.
        const char* pszTemp = std::getenv("TMPDIR");
        std::string strFolder = pszTemp != nullptr && pszTemp[0] == '/' ? pszTemp : "/tmp";
        if (::access("/dev/shm", W_OK) == 0) strFolder = "/dev/shm";
        m_strPath = strFolder + "/qsdx-fuzz-" + std::to_string(static_cast<long>(::getpid())) + pszSuffix;
    }
    ~CQsFuzzFile() { std::remove(m_strPath.c_str()); }

    std::string m_strPath;
};
