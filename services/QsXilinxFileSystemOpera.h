// The file-system service of a laser sensor over its command channel (message 19).
#pragma once

#include "services/QsInnerFileSystemOpera.h"

class CQsXilinxEyeCmdExecuter;

/** Holds a reference on the executer from construction to destruction; no threads, no locks. */
class CQsXilinxFileSystemOpera final : public IQsInnerFileSystemOpera
{
public:
    static constexpr unsigned int s_nMsgFileSystem = 19;
    static constexpr unsigned int s_nRequestSize = 1024;
    static constexpr unsigned int s_nTransChunk = 4096;
    static constexpr unsigned int s_nTransBeginMax = 4352;
    static constexpr unsigned int s_nAutoRunSize = 256;

    enum EQsFileSysCode : uint32_t
    {
        QS_FS_MAKE_DIR = 1,
        QS_FS_DEL_DIR = 2,
        QS_FS_TRANS_FILE = 3,
        QS_FS_DEL_FILE = 4,
        QS_FS_OPEN_DIR = 7,
        QS_FS_READ_DIR = 8,
        QS_FS_CLOSE_DIR = 9,
        QS_FS_SET_AUTO_RUN = 10,
        QS_FS_GET_AUTO_RUN = 11,
        /** A rename travels as code 1 with two paths. */
        QS_FS_RENAME = QS_FS_MAKE_DIR,
    };

    /** A new service over pExecuter (true); false for a null executer or out pointer. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsInnerFileSystemOpera** ppOpera);

    int MakeDir(const char* pszPath) override;
    int DelDir(const char* pszPath) override;
    int TransFile(const char* pszSource, const char* pszDestination) override;
    int RenameFile(const char* pszOld, const char* pszNew) override;
    int DelFile(const char* pszPath) override;
    int OpenDir(const char* pszPath) override;
    int ReadDir(SQsFileDesc& desc) override;
    int CloseDir() override;
    int SetAutoRunFile(const char* pszPath) override;
    int GetAutoRunFile(char* pszPath) override;

    /** 0 for a sensor path that may be sent; -79931 null or empty; -59998 a ".." component. */
    static int CheckDevicePath(const char* pszPath);

protected:
    /** Code, then each given text with its length, in a zeroed 1024-byte request sent for its status. */
    virtual int _FileSysCommonFunc(unsigned int nCode, const char* pszFirst, const char* pszSecond);

private:
    explicit CQsXilinxFileSystemOpera(CQsXilinxEyeCmdExecuter* pExecuter);
    ~CQsXilinxFileSystemOpera() override;
    int _Query(uint32_t nCode, IQsMemBlock** ppReply);

    CQsXilinxEyeCmdExecuter* m_pExecuter;
};
