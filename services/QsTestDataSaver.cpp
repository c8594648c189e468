/*
 * Writes detection results to text files and images on one worker thread, so that callers only
 * queue work. A single result is queued at once; a recording gathers its lines in m_task between
 * begin and end and is then queued whole. The mutex covers the pending list and the creation of
 * the worker, while files are written outside it. Each queued result carries one reference, which
 * the worker gives back after writing, or the destructor if the task was never reached.
 */
#include "services/QsTestDataSaver.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "core/QsSafeFile.h"
#include "core/QsTimeouts.h"
#include "detect/QsDetectLaserResult.h"

#include "QsDebugUtils.h"
#include "QsImageUtils.h"
#include "QsKernelThread.h"
#include "QsLogUtils.h"
#include "QsSurface.h"
#include "QsUtils.h"

namespace {

constexpr int QS_SAVER_NULL_ARG = -79993;
constexpr int QS_SAVER_NOT_LASER = -80000;
constexpr int QS_SAVER_FILE_NOT_OPENED = -89997;
constexpr int QS_SAVER_PATH_REFUSED = -59998;
/** The longest name written into a recording folder. */
constexpr const char* s_pszLongestName = "4294967295_RightImage.png";

/** "<folder>/<name>"; empty when it does not fit (the file is then not written, never written cut). */
std::string FolderFile(const std::string& strFolder, const char* pszName)
{
    std::string strPath = strFolder + "/" + pszName;
    return CQsSafeFile::PathFits(strPath) ? strPath : std::string();
}

/** A recording folder the saver writes into: a real folder (not a link to one) whose files fit. */
bool IsUsableFolder(const std::string& strFolder)
{
    // Testing the longest name once means that every shorter name in the folder fits too. The
    // empty test matters because joining an empty folder with a name would give a path in the root
    // directory.
    return !strFolder.empty() && !FolderFile(strFolder, s_pszLongestName).empty() && !CQsSafeFile::IsLink(strFolder) &&
           QsFilesUtils::DoesDirExist(strFolder.c_str()) == 0;
}

/** Opens a test-data file for writing; null (logged) when it cannot be made. */
std::FILE* OpenTestFile(const std::string& strPath)
{
    std::FILE* pFile = strPath.empty() ? nullptr : QsDebugUtils::OpenNoFollow(strPath.c_str());
    if (pFile == nullptr) QsLogUtils::PrintLog(QS_LOG_WARNING, "Test data file %s cannot be written", strPath.c_str());
    return pFile;
}

void CloseTestFile(std::FILE* pFile, const std::string& strPath)
{
    // The error flag has to be read before fclose, which ends the stream. fclose itself can fail
    // as well, because it flushes what is still buffered, and it stands first in the condition so
    // that it runs in either case.
    const bool bError = std::ferror(pFile) != 0;
    if (std::fclose(pFile) != 0 || bError)
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Test data file %s is incomplete (disk full?)", strPath.c_str());
}

void SaveROI(const std::string& strFolder, const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    const std::string strPath = FolderFile(strFolder, "ROI.txt");
    std::FILE* p = OpenTestFile(strPath);
    if (p == nullptr) return;
    // The order is left, right, top, bottom, not the corner order left, top, right, bottom.
    std::fprintf(p, "LeftROI: [%d,%d,%d,%d]\n", left.nLeft, left.nRight, left.nTop, left.nBottom);
    std::fprintf(p, "RightROI: [%d,%d,%d,%d]\n", right.nLeft, right.nRight, right.nTop, right.nBottom);
    CloseTestFile(p, strPath);
}

// pQ must point to 16 doubles stored row by row. The tag carries row and column, so row 2, column
// 3 is pQ[11] and is written as q23.
void SaveQMatrixXml(const std::string& strFolder, const SQsDxROIRect& left, const SQsDxROIRect& right,
                    const double* pQ)
{
    const std::string strPath = FolderFile(strFolder, "QMatrix.xml");
    std::FILE* p = OpenTestFile(strPath);
    if (p == nullptr) return;
    std::fprintf(p, "<?xml version='1.0' encoding='utf-8' ?>\n<annotation>\n\t<source>\n");
    std::fprintf(p, "\t\t<database>QsDx laser sensor</database>\n\t\t<annotation>QsDx</annotation>\n");
    std::fprintf(p, "\t\t<data>2019.01.25</data>\n\t\t<TH>\n\t\t\t<thres1>20</thres1>\n\t\t\t<thres2>20</thres2>\n");
    std::fprintf(p, "\t\t</TH>\n\t\t<ROI>\n");
    // Pairs the tag letter with its rectangle so that one loop writes both sides, as roiL_left and
    // so on, then roiR_left. The members are references to the parameters, so nothing is copied.
    const struct
    {
        char c;
        const SQsDxROIRect& roi;
    } arrRoi[2] = {{'L', left}, {'R', right}};
    for (const auto& r : arrRoi) {
        std::fprintf(p, "\t\t\t<roi%c_left>%d</roi%c_left>\n", r.c, r.roi.nLeft, r.c);
        std::fprintf(p, "\t\t\t<roi%c_right>%d</roi%c_right>\n", r.c, r.roi.nRight, r.c);
        std::fprintf(p, "\t\t\t<roi%c_top>%d</roi%c_top>\n", r.c, r.roi.nTop, r.c);
        std::fprintf(p, "\t\t\t<roi%c_bottom>%d</roi%c_bottom>\n", r.c, r.roi.nBottom, r.c);
    }
    std::fprintf(p, "\t\t</ROI>\n\t\t<Qmatrix>\n");
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) std::fprintf(p, "\t\t\t<q%d%d>%.12f</q%d%d>\n", i, j, pQ[i * 4 + j], i, j);
    }
    std::fprintf(p, "\t\t</Qmatrix>\n\t</source>\n</annotation>\n");
    CloseTestFile(p, strPath);
}

} // namespace

bool CQsTestDataSaver::CreateInstance(IQsTestDataSaver** ppSaver)
{
    if (ppSaver == nullptr) return false;
    *ppSaver = new CQsTestDataSaver;
    return true;
}

CQsTestDataSaver::~CQsTestDataSaver()
{
    // The worker has to stop before the lists are emptied, because its thread procedure works on
    // this object's lists. Tasks it had not reached are dropped: their references are released,
    // but no file is written for them.
    if (m_pWorker != nullptr) {
        m_pWorker->Stop();
        m_pWorker->WaitForEnd(QsGetTimeouts().nWorkerStopMs);
        QsSafeRelease(&m_pWorker);
    }
    for (auto* pList : {&m_lstWorking, &m_lstPending}) {
        for (auto& task : *pList) _ReleaseResults(task);
        pList->clear();
    }
    // Covers a recording that was begun but never ended, whose lines are in neither list.
    _ReleaseResults(m_task);
}

// Emptying the list after the release makes a second call harmless, which matters because the same
// task can be cleaned up by more than one path.
void CQsTestDataSaver::_ReleaseResults(_SQsSaveTestDataTask& task)
{
    for (auto*& pResult : task.lstResults) QsSafeRelease(&pResult);
    task.lstResults.clear();
}

void CQsTestDataSaver::SetDataSavePath(const char* pszFolder)
{
    m_strSaveFolder = pszFolder != nullptr ? std::string(pszFolder) : std::string();
}

// A result of 0 means that the task was queued, not that the file exists; the outcome of the later
// write is not returned to the caller.
int CQsTestDataSaver::SaveResultData(const char* pszPath, IQsDetectResult* pResult)
{
    if (pszPath == nullptr || pResult == nullptr) return QS_SAVER_NULL_ARG;
    if (!CQsSafeFile::PathFits(pszPath)) return QS_SAVER_PATH_REFUSED;
    _SQsSaveTestDataTask task;
    task.strPath = pszPath;
    // The queue's own reference, so the caller may release the result as soon as this returns,
    // before the worker has written it.
    pResult->AddRef();
    task.lstResults.push_back(pResult);
    {
        // The inner scope frees the mutex before _CreateWorkThread takes it again; std::mutex is
        // not recursive, so holding it across that call would break.
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_lstPending.push_back(std::move(task));
    }
    _CreateWorkThread();
    return 0;
}

int CQsTestDataSaver::BeginSaveLaserData(const char* pszFolder, double dSpeed, double* pQMatrix,
                                         const SQsDxROIRect& left, const SQsDxROIRect& right,
                                         unsigned int nMaxTimeStamp, double dTimePerTimeStamp)
{
    // A second begin during a recording changes nothing: the first folder and parameters stay in
    // force until EndSaveLaserData.
    if (m_bRecording) return 0;
    _ReleaseResults(m_task);
    m_task.strPath = pszFolder != nullptr ? std::string(pszFolder) : std::string();
    m_task.bLaser = true;
    m_task.dScanSpeed = dSpeed;
    m_task.left = left;
    m_task.right = right;
    // Copied here because the matrix is written only after the recording ends, when the caller's
    // array may be gone. Without a matrix, zeros are written.
    if (pQMatrix != nullptr) std::memcpy(m_task.arrQ, pQMatrix, sizeof(m_task.arrQ));
    else std::memset(m_task.arrQ, 0, sizeof(m_task.arrQ));
    m_task.nMaxTimeStamp = nMaxTimeStamp;
    m_task.dTimePerTimeStamp = dTimePerTimeStamp;
    m_bRecording = true;
    m_nHeldPoints = 0;
    m_nNotRecorded = 0;
    // An unusable folder does not fail the call. The recording still counts as running, but
    // SaveLaserData then keeps no lines, so no memory is held for files that could not be written.
    m_bFolderExists = IsUsableFolder(m_task.strPath);
    if (!m_bFolderExists && QsFilesUtils::DoesDirExist(m_task.strPath.c_str()) != 0)
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Recording folder %s does not exist: nothing is recorded",
                             m_task.strPath.c_str());
    else if (!m_bFolderExists)
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Recording folder is a link or too long, nothing is recorded: %s",
                             m_task.strPath.c_str());
    return 0;
}

int CQsTestDataSaver::SaveLaserData(IQsDetectLaserResult* pResult)
{
    if (!m_bRecording || pResult == nullptr || !m_bFolderExists) return 0;
    // Once one line has been refused, all later ones are only counted, even if they would fit.
    // With room for 100 points left, a line of 300 is refused and so is a following line of 50;
    // the recording therefore stays an unbroken run from its start.
    if (m_nNotRecorded != 0) {
        ++m_nNotRecorded;
        return 0;
    }
    const int nPoints = pResult->GetOriPointCount();
    // A negative count becomes 0 before the sum; cast directly to an unsigned type it would turn
    // into a huge number and end the recording.
    const uint64_t nAdd = nPoints > 0 ? static_cast<uint64_t>(nPoints) : 0;
    if (m_nHeldPoints + nAdd > s_nMaxRecordedPoints) {
        if (m_nNotRecorded++ == 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING,
                                 "Recording into %s is full after %zu lines (%" PRIu64 " points): later lines are not recorded",
                                 m_task.strPath.c_str(), m_task.lstResults.size(), m_nHeldPoints);
        }
        return 0;
    }
    m_nHeldPoints += nAdd;
    // Done only for a line that is kept; a refused result is left as it came.
    pResult->ClearSourceData();
    pResult->AddRef();
    m_task.lstResults.push_back(pResult);
    return 0;
}

int CQsTestDataSaver::EndSaveLaserData()
{
    if (!m_bRecording) return 0;
    if (m_nNotRecorded != 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Recording into %s: %" PRIu64 " lines beyond its limit were not recorded",
                             m_task.strPath.c_str(), m_nNotRecorded);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        // The copy duplicates the raw pointers without adding references. The list in m_task must
        // therefore be emptied without releasing, or each result would be released twice. A
        // recording without lines is queued too.
        m_lstPending.push_back(m_task);
    }
    m_task.lstResults.clear(); // the references moved with the copy
    m_bRecording = false;
    _CreateWorkThread();
    return 0;
}

void CQsTestDataSaver::_CreateWorkThread()
{
    // Makes the test and the creation one step, so that two callers queueing at the same time
    // cannot start two workers. A failure is not reported: the task simply stays in the pending
    // list.
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    if (m_pWorker != nullptr) return;
    if (!QsKernel::QsCreateThread(&m_pWorker, 0xFFFFFFFFu) || m_pWorker == nullptr) return;
    m_pWorker->SetThreadProc([this](void*, IQsEvent* pStop) { return _OnSaveDataThread(pStop); },
                             "QsTestDataSaver");
    if (!m_pWorker->Start(nullptr)) QsSafeRelease(&m_pWorker);
}

unsigned int CQsTestDataSaver::_OnSaveDataThread(IQsEvent* pStop)
{
    while (!pStop->WaitEvent(1)) {
        {
            std::lock_guard<std::mutex> lock(m_mutexQueue);
            // The working list is empty at this point, so the swap takes all pending tasks and
            // leaves an empty list behind. The lock lasts only for the swap, and callers can go on
            // queueing during slow file writes.
            m_lstWorking.swap(m_lstPending);
        }
        // The stop event is polled between tasks without waiting, so a task already being written
        // is finished first.
        while (!m_lstWorking.empty() && !pStop->WaitEvent(0)) {
            _SaveTestData(m_lstWorking.front());
            // The task holds plain pointers, so removing it from the list would not give the
            // references back.
            _ReleaseResults(m_lstWorking.front());
            m_lstWorking.pop_front();
        }
        // Tasks remain only when the stop event ended the inner loop. They stay in the working
        // list for the destructor to release.
        if (!m_lstWorking.empty()) break;
    }
    return 0;
}

void CQsTestDataSaver::_SaveTestData(const _SQsSaveTestDataTask& task)
{
    if (!task.bLaser) {
        std::string strPath = task.strPath;
        // The added folder also serves the images, whose place _SaveResultData derives from this
        // path.
        if (strPath.find('/') == std::string::npos) {
            // A bare file name is a file of the current directory (never of the root when that is unknown).
            const std::string strCwd = CQsSafeFile::WorkingFolder();
            if (strCwd.empty()) return;
            strPath = strCwd + "/" + strPath;
        }
        if (task.lstResults.size() == 1) _SaveResultData(strPath.c_str(), task.lstResults.front());
        return;
    }
    // Tested again on the worker because the folder may have been removed or replaced since the
    // recording began.
    if (!IsUsableFolder(task.strPath)) return; // logged when the recording began
    SaveROI(task.strPath, task.left, task.right);
    SaveQMatrixXml(task.strPath, task.left, task.right, task.arrQ);

    const std::string strStamps = FolderFile(task.strPath, "TimeStamp.txt");
    // A failure here costs only this file; LaserData.txt is still attempted below.
    if (std::FILE* p = OpenTestFile(strStamps)) {
        std::fprintf(p, "ScanSpeed:%g\nMaxTimeStamp:%u_%g\n", task.dScanSpeed, task.nMaxTimeStamp,
                     task.dTimePerTimeStamp);
        unsigned int n = 0;
        for (IQsDetectResult* pResult : task.lstResults)
            std::fprintf(p, "%u %" PRIu64 "\n", n++, static_cast<uint64_t>(pResult->GetTimeStamp()));
        CloseTestFile(p, strStamps);
    }

    const std::string strLaser = FolderFile(task.strPath, "LaserData.txt");
    std::FILE* p = OpenTestFile(strLaser);
    if (p == nullptr) return;
    std::fprintf(p, "LineNum:%zu\nScanSpeed:%g\nPointAdjust:1\nMaxTimeStamp:%u_%g\n", task.lstResults.size(),
                 task.dScanSpeed, task.nMaxTimeStamp, task.dTimePerTimeStamp);
    unsigned int nLine = 0;
    for (IQsDetectResult* pResult : task.lstResults) {
        auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
        if (pLaser != nullptr) {
            int n3D = 0;
            int n2D = 0;
            // The requested format must match the type in the cast, as the result arrives as an
            // untyped pointer.
            const auto* p3D = static_cast<const SQsDxPointXYZRGBA*>(pLaser->Get3DResult(QS_RESULT_POINT_XYZRGBA, n3D));
            const auto* p2D = static_cast<const SQsDx2DLRPoint*>(pLaser->Get2DResult(QS_RESULT_POINT_XYZRGBA, n2D));
            // A missing list or a negative count becomes 0, so the line keeps its heading and has
            // no points below it.
            const int nCount = p3D == nullptr || n3D < 0 ? 0 : n3D;
            std::fprintf(p, "Line_%u_%" PRIu64 "_%d\n", nLine, static_cast<uint64_t>(pLaser->GetTimeStamp()), nCount);
            for (int i = 0; i < nCount; ++i) {
                const SQsDxPointXYZRGBA& pt = p3D[i];
                // A 2D list shorter than the 3D one writes zeros (never read past its end).
                const SQsDx2DLRPoint lr = p2D != nullptr && i < n2D ? p2D[i] : SQsDx2DLRPoint{};
                // The colour is unpacked from the lowest byte up: nColor 0x00102030 is written as
                // 48, 32, 16. The 5 at the end is the same for every point.
                std::fprintf(p, "{%g,%g,%g}-{%d,%d}-{%d,%d}-{%u,%u,%u, 5}\n", pt.x, pt.y, pt.z, lr.left.x, lr.left.y,
                             lr.right.x, lr.right.y, pt.nColor & 0xFFu, (pt.nColor >> 8) & 0xFFu,
                             (pt.nColor >> 16) & 0xFFu);
            }
        }
        // Advances even for a result that wrote no block, which keeps the numbers equal to those
        // in TimeStamp.txt.
        ++nLine;
    }
    CloseTestFile(p, strLaser);
}

int CQsTestDataSaver::_SaveResultData(const char* pszPath, IQsDetectResult* pResult)
{
    if (pszPath == nullptr || pResult == nullptr) return QS_SAVER_NULL_ARG;
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
    // Both tests are needed: the type must be 0 and the object must really offer the laser
    // interface used below. No file is created when either fails.
    if (pResult->GetType() != 0 || pLaser == nullptr) return QS_SAVER_NOT_LASER;
    int n3D = 0;
    int n2D = 0;
    const auto* p3D = static_cast<const SQsDx3DPosition*>(pLaser->Get3DResult(QS_RESULT_3D_POSITION, n3D));
    const auto* p2D = static_cast<const SQsDx2DPosition*>(pLaser->Get2DResult(QS_RESULT_3D_POSITION, n2D));
    const int nCount = p3D == nullptr || n3D < 0 ? 0 : n3D;
    std::FILE* p = QsDebugUtils::OpenNoFollow(pszPath);
    if (p == nullptr) return QS_SAVER_FILE_NOT_OPENED;
    std::fprintf(p, "TimeStamp:%" PRIu64 "\nPointCnt:%d\n", static_cast<uint64_t>(pResult->GetTimeStamp()), nCount);
    for (int i = 0; i < nCount; ++i) {
        const SQsDx3DPoint& pt = p3D[i].point;
        const SQsDx2DPosition pos = p2D != nullptr && i < n2D ? p2D[i] : SQsDx2DPosition{};
        std::fprintf(p, "{%g,%g,%g}-{%d,%d}-{%d,%d}\n", pt.x, pt.y, pt.z, pos.left.x, pos.left.y, pos.right.x,
                     pos.right.y);
    }
    CloseTestFile(p, pszPath);
    // The images go beside the text file under number 0, for example 0_LeftImage.png. A failed
    // image is logged and does not change the return value.
    _SaveImage(QsFilesUtils::GetPurePath(pszPath), 0, pResult);
    return 0;
}

void CQsTestDataSaver::_SaveImage(const std::string& strFolder, unsigned int nNumber, IQsDetectResult* pResult)
{
    if (pResult == nullptr) return;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    // The surfaces obtained here are released at the end of the method, after both images have
    // been handled.
    pResult->GetSurface(&pLeft, &pRight);
    const struct
    {
        IQsSurface* pSurface;
        const char* pszName;
    } arrImages[2] = {{pLeft, "_LeftImage.png"}, {pRight, "_RightImage.png"}};
    for (const auto& image : arrImages) {
        // A result may lack one or both surfaces; that is skipped without a warning.
        if (image.pSurface == nullptr) continue;
        const std::string strPath = FolderFile(strFolder, (std::to_string(nNumber) + image.pszName).c_str());
        // The empty path, meaning the name did not fit, is tested first, so SaveImage is never
        // called with it.
        if (strPath.empty() || QsImageUtils::SaveImage(strPath.c_str(), image.pSurface) != 0)
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Test data image %s cannot be written", strPath.c_str());
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
}
