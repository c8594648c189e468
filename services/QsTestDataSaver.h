// Saver of laser results for tests and diagnostics: callers queue work, one
// worker of the saver writes the test-data files in the background.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <list>
#include <mutex>
#include <string>

#include "QsDxSDK.h"

class IQsDetectResult;
class IQsDetectLaserResult;
class IQsThread;
class IQsEvent;

class IQsTestDataSaver : public IQsUnknown
{
public:
    /** Keeps the folder text (at most 255 characters); nothing reads it. */
    virtual void SetDataSavePath(const char* pszFolder) = 0;
    /** Queues one result (referenced) to be written to pszPath; 0, -79993 for a null argument. */
    virtual int SaveResultData(const char* pszPath, IQsDetectResult* pResult) = 0;
    /** Opens a recording into pszFolder (an existing folder); 0, also when one is open already (then nothing changes). */
    virtual int BeginSaveLaserData(const char* pszFolder, double dSpeed, double* pQMatrix, const SQsDxROIRect& left,
                                   const SQsDxROIRect& right, unsigned int nMaxTimeStamp, double dTimePerTimeStamp) = 0;
    /**
     * Adds the result (it drops its source data; referenced) to the open
     * recording; always 0. A recording holds its lines until it ends, so it
     * keeps at most s_nMaxRecordedPoints points: later lines are not recorded
     * (logged), and the scan goes on untouched. Nothing is held for a folder
     * that does not exist.
     */
    virtual int SaveLaserData(IQsDetectLaserResult* pResult) = 0;
    /** Closes the recording and queues its files; the worker writes them. */
    virtual int EndSaveLaserData() = 0;
};

/**
 * One recording is used by one detector at a time (Begin, Save and End must
 * not overlap); queuing is thread-safe. A folder that does not exist, or a
 * file that cannot be written, is logged and skipped; callers see no error.
 */
class CQsTestDataSaver final : public IQsTestDataSaver
{
public:
    /**
     * Points one recording holds (about 70 bytes each with their line, some
     * 1.2 GB): a 2048-point profile at 1000 lines/s for 8 s.
     */
    static constexpr uint64_t s_nMaxRecordedPoints = uint64_t(16) << 20;

    static bool CreateInstance(IQsTestDataSaver** ppSaver);

    void SetDataSavePath(const char* pszFolder) override;
    int SaveResultData(const char* pszPath, IQsDetectResult* pResult) override;
    int BeginSaveLaserData(const char* pszFolder, double dSpeed, double* pQMatrix, const SQsDxROIRect& left,
                           const SQsDxROIRect& right, unsigned int nMaxTimeStamp, double dTimePerTimeStamp) override;
    int SaveLaserData(IQsDetectLaserResult* pResult) override;
    int EndSaveLaserData() override;

    /** Writes one single-result file and its images; 0, -79993, -80000 not a laser line, -89997 file not opened. */
    static int _SaveResultData(const char* pszPath, IQsDetectResult* pResult);
    /** The result's images as "<folder>/<number>_LeftImage.png" and "..._RightImage.png"; failures are logged. */
    static void _SaveImage(const std::string& strFolder, unsigned int nNumber, IQsDetectResult* pResult);

private:
    struct _SQsSaveTestDataTask
    {
        std::string strPath;
        bool bLaser = false;
        double dScanSpeed = 0.0;
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        double arrQ[16] = {};
        unsigned int nMaxTimeStamp = 0;
        double dTimePerTimeStamp = 0.0;
        std::list<IQsDetectResult*> lstResults; ///< one reference each
    };

    CQsTestDataSaver() = default;
    ~CQsTestDataSaver() override;
    void _CreateWorkThread();
    unsigned int _OnSaveDataThread(IQsEvent* pStop);
    static void _SaveTestData(const _SQsSaveTestDataTask& task);
    static void _ReleaseResults(_SQsSaveTestDataTask& task);

    std::string m_strSaveFolder;
    bool m_bRecording = false;
    bool m_bFolderExists = false;  ///< the open recording's folder was there at its beginning
    uint64_t m_nHeldPoints = 0;    ///< points of the open recording
    uint64_t m_nNotRecorded = 0;   ///< lines of the open recording beyond the limit
    _SQsSaveTestDataTask m_task;
    IQsThread* m_pWorker = nullptr;
    std::mutex m_mutexQueue;
    std::list<_SQsSaveTestDataTask> m_lstPending;
    std::list<_SQsSaveTestDataTask> m_lstWorking;
};
