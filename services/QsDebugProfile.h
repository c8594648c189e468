// Debug switches of the diagnostics objects, read once from the switch files
// of the working folder when the test factory is made.
#pragma once

#include "core/QsInternal.h"

#include <string>

/**
 * Owned by the test factory (not reference-counted; nobody else deletes it).
 * The switches are single bytes and one number without a lock: a setter's
 * value is seen by the next read on any thread. The defaults answer "off".
 */
class IQsDebugProfile
{
public:
    virtual ~IQsDebugProfile() = default;
    /** Laser detectors hand the lines of an automatic detection to the test-data saver. */
    virtual void EnableSaveLaserData(unsigned char bEnable) { (void)bEnable; }
    virtual unsigned char IsEnableSaveLaserData() { return 0; }
    /** The laser capture logs and dumps frames without laser points. */
    virtual void EnableCheckLaserDataEmpty(unsigned char bEnable) { (void)bEnable; }
    virtual unsigned char IsCheckLaserDataEmpty() { return 0; }
    /** The laser capture switches the device to picture transfer when it starts. */
    virtual void EnableTransPic(unsigned char bEnable) { (void)bEnable; }
    virtual unsigned char IsEnableTransPic() { return 0; }
    /** Mark debug data and its interval (frames); kept for other users. */
    virtual void EnableSaveMarkDebugData(unsigned char bEnable) { (void)bEnable; }
    virtual unsigned char IsEnableSaveMarkDebugData() { return 0; }
    virtual void SaveMarkDebugDataInterval(unsigned int nInterval) { (void)nInterval; }
    virtual unsigned int GetSaveMarkDebugDataInterval() { return 1; }
    /** Logistics images; kept for other users, read from the global switch file only. */
    virtual unsigned char IsSaveLogisticsInfo() { return 0; }
};

/**
 * The profile. Switch files, each optional, in the current directory:
 * "QsGlobalSetting.ini" (EnableDebugMode, EnableTransPic, EnableLogisticsImg),
 * "LaserProfile.ini" (DebugInfo) and "MarkProfile.ini" (EnableDebugMode,
 * SaveMarkInterval); one "Key:number" per line, the key at the line's start.
 */
class CQsDebugProfile final : public IQsDebugProfile
{
public:
    /** Reads the switch files of the current directory; true when *ppProfile holds the new profile (the caller deletes it). */
    static bool CreateInstance(IQsDebugProfile** ppProfile);
    /** The same with the switch files of pszFolder (tests; null: the current directory). */
    static bool CreateInstance(const char* pszFolder, IQsDebugProfile** ppProfile);

    void EnableSaveLaserData(unsigned char bEnable) override { m_bSaveLaserData = bEnable; }
    unsigned char IsEnableSaveLaserData() override { return m_bSaveLaserData; }
    void EnableCheckLaserDataEmpty(unsigned char bEnable) override { m_bCheckLaserEmpty = bEnable; }
    unsigned char IsCheckLaserDataEmpty() override { return m_bCheckLaserEmpty; }
    void EnableTransPic(unsigned char bEnable) override { m_bTransPic = bEnable; }
    unsigned char IsEnableTransPic() override { return m_bTransPic; }
    void EnableSaveMarkDebugData(unsigned char bEnable) override { m_bSaveMarkDebug = bEnable; }
    unsigned char IsEnableSaveMarkDebugData() override { return m_bSaveMarkDebug; }
    void SaveMarkDebugDataInterval(unsigned int nInterval) override { m_nMarkInterval = nInterval; }
    unsigned int GetSaveMarkDebugDataInterval() override { return m_nMarkInterval; }
    unsigned char IsSaveLogisticsInfo() override { return m_bSaveLogistics; }

private:
    CQsDebugProfile() = default;
    void _InitDebugSetting(const char* pszFolder);
    /** Calls fnLine for each complete line of the file; a missing file is skipped silently. */
    template <class TLine> static void _ReadLines(const std::string& strPath, TLine&& fnLine);

    volatile unsigned char m_bSaveLaserData = 0;
    volatile unsigned char m_bCheckLaserEmpty = 0;
    volatile unsigned char m_bTransPic = 0;
    volatile unsigned char m_bSaveMarkDebug = 0;
    volatile unsigned int m_nMarkInterval = 1;
    volatile unsigned char m_bSaveLogistics = 0;
};
