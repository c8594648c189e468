// Traps that other programs can leave where the SDK reads or writes a file:
// a symbolic link at the name or in the folder's place, a FIFO, a path just
// over the system's limit, a working folder deeper than any fixed buffer.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

/** A temporary folder with the traps, removed with everything in it (links are removed, never followed). */
class CQsFileTraps
{
public:
    CQsFileTraps()
    {
        char szTemplate[] = "/tmp/qsdx-traps-XXXXXX";
        const char* psz = ::mkdtemp(szTemplate);
        m_strPath = psz != nullptr ? psz : "";
    }
    ~CQsFileTraps()
    {
        if (m_strPath.empty()) return;
        const std::string strCommand = "chmod -R u+w '" + m_strPath + "' 2>/dev/null; rm -rf '" + m_strPath + "'";
        if (std::system(strCommand.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", m_strPath.c_str());
    }
    CQsFileTraps(const CQsFileTraps&) = delete;
    CQsFileTraps& operator=(const CQsFileTraps&) = delete;

    bool Ok() const { return !m_strPath.empty(); }
    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

    /** Writes a file (its folder must exist); its path. */
    std::string Write(const std::string& strName, const std::string& strBytes) const
    {
        const std::string strFile = File(strName);
        if (std::FILE* pFile = std::fopen(strFile.c_str(), "wb")) {
            std::fwrite(strBytes.data(), 1, strBytes.size(), pFile);
            std::fclose(pFile);
        }
        return strFile;
    }
    /** The whole file, or "<missing>". */
    static std::string Read(const std::string& strFile)
    {
        std::FILE* pFile = std::fopen(strFile.c_str(), "rb");
        if (pFile == nullptr) return "<missing>";
        std::string strText;
        char arr[4096];
        size_t n = 0;
        while ((n = std::fread(arr, 1, sizeof(arr), pFile)) > 0) strText.append(arr, n);
        std::fclose(pFile);
        return strText;
    }
    static bool Exists(const std::string& strPath)
    {
        struct stat st;
        return ::lstat(strPath.c_str(), &st) == 0;
    }
    std::string Folder(const std::string& strName) const
    {
        const std::string strFolder = File(strName);
        ::mkdir(strFolder.c_str(), 0755);
        return strFolder;
    }

    /**
     * A file "victim/<strName>" holding "precious" and a symbolic link at
     * strLink to it: what a planted link would overwrite. Returns the victim's path.
     */
    std::string PlantFileLink(const std::string& strLink, const std::string& strName = "target") const
    {
        Folder("victim");
        const std::string strVictim = Write("victim/" + strName, "precious");
        ::symlink(strVictim.c_str(), File(strLink).c_str());
        return strVictim;
    }
    /** A folder "elsewhere" and a symbolic link at strLink to it; the folder's path. */
    std::string PlantFolderLink(const std::string& strLink) const
    {
        const std::string strElsewhere = Folder("elsewhere");
        ::symlink(strElsewhere.c_str(), File(strLink).c_str());
        return strElsewhere;
    }
    /** A FIFO at strName (nobody at its other end); its path. */
    std::string PlantFifo(const std::string& strName) const
    {
        const std::string strFifo = File(strName);
        ::mkfifo(strFifo.c_str(), 0644);
        return strFifo;
    }
    /** True when nothing in "elsewhere" (the target of PlantFolderLink). */
    bool ElsewhereEmpty() const
    {
        const std::string strCommand = "test -z \"$(ls -A '" + File("elsewhere") + "' 2>/dev/null)\"";
        return std::system(strCommand.c_str()) == 0;
    }

    /**
     * A real folder below Path() whose path is nTotal characters long (at
     * least Path() + 2), built from components of at most 200 characters.
     */
    std::string DeepFolder(size_t nTotal) const
    {
        std::string strFolder = m_strPath;
        while (strFolder.size() < nTotal) {
            const size_t nLeft = nTotal - strFolder.size() - 1; // the slash
            const size_t nPart = nLeft > 200 ? (nLeft - 200 >= 2 ? 200 : nLeft - 2) : nLeft;
            strFolder += "/" + std::string(nPart, 'd');
            ::mkdir(strFolder.c_str(), 0755);
        }
        return strFolder;
    }

private:
    std::string m_strPath;
};

/** Runs in strFolder and returns to the former working folder when it goes. */
class CQsWorkingFolder
{
public:
    explicit CQsWorkingFolder(const std::string& strFolder)
    {
        std::vector<char> vec(1 << 16);
        if (::getcwd(vec.data(), vec.size()) != nullptr) m_strOld = vec.data();
        // Deep folders are entered a part at a time: chdir takes at most the system's path limit.
        m_bOk = !m_strOld.empty();
        size_t nAt = 0;
        while (m_bOk && nAt < strFolder.size()) {
            size_t nEnd = strFolder.find('/', nAt + 1);
            if (nEnd == std::string::npos) nEnd = strFolder.size();
            std::string strPart = strFolder.substr(nAt, nEnd - nAt);
            if (nAt == 0 && strPart[0] == '/') {
                m_bOk = ::chdir("/") == 0;
                strPart.erase(0, 1);
            } else if (!strPart.empty() && strPart[0] == '/') {
                strPart.erase(0, 1);
            }
            if (m_bOk && !strPart.empty()) m_bOk = ::chdir(strPart.c_str()) == 0;
            nAt = nEnd;
        }
    }
    ~CQsWorkingFolder()
    {
        if (!m_strOld.empty() && ::chdir(m_strOld.c_str()) != 0) std::fprintf(stderr, "cannot return to %s\n", m_strOld.c_str());
    }
    CQsWorkingFolder(const CQsWorkingFolder&) = delete;
    CQsWorkingFolder& operator=(const CQsWorkingFolder&) = delete;
    bool Ok() const { return m_bOk; }

private:
    std::string m_strOld;
    bool m_bOk = false;
};
