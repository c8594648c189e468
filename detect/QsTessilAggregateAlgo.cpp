/*
 * Turns the lines of one object into an aggregate result by driving a plug-in whose entry points
 * are looked up at run time. BeginProcess empties the line store, Process adds a line, and
 * EndProcess trims both ends, links the remaining lines and runs the calculation. The result
 * queries go through _TryQuery, which answers at once instead of waiting for a running
 * calculation. The processing and query methods call the plug-in under m_mutexCore, while m_bReady
 * tells whether a calculation has finished since the last BeginProcess.
 */
#include "detect/QsTessilAggregateAlgo.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "QsAggregatePluginAPI.h"
#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "QsUtils.h"
#include "detect/QsAlgoProfile.h"

namespace {

constexpr int QS_AGGREGATE_SLOT = 8;
// At one byte per pixel the largest accepted image takes 32768 * 32768 = 1073741824 bytes, which
// still fits a 32-bit size.
constexpr int QS_IMAGE_MAX_SIDE = 32768; ///< larger result images are refused
PQsGetQsAggregateAPIHandle s_pFunCreateCoreAlgo = nullptr;
PQsDelQsAggregateAPIHandle s_pFunDelCoreAlgo = nullptr;

/** Copies a plug-in text into a field of nSize bytes: null is empty, the text is cut to nSize - 1 bytes. */
void CopyText(char* pDest, size_t nSize, const char* pszText)
{
    if (nSize == 0) return;
    size_t n = 0;
    if (pszText != nullptr) {
        // The test n + 1 < nSize keeps one byte for the closing zero: with nSize 4 and the text
        // "abcdef" the loop stops at n = 3 and the field becomes "abc".
        while (n + 1 < nSize && pszText[n] != '\0')
            ++n;
        std::memcpy(pDest, pszText, n);
    }
    pDest[n] = '\0';
}

/** The plug-in's record in the exported layout: the words at 332 and 336 change places; the texts end in a zero. */
void ToExported(const SQsAggregateRecord& in, SQsLaserAggregateData& out)
{
    static_assert(sizeof(SQsAggregateRecord) == sizeof(SQsLaserAggregateData), "aggregate records");
    // The block copy overwrites the whole of out, so the caller's nReserved260 is saved first and
    // put back afterwards.
    const uint32_t nKeep = out.nReserved260;
    std::memcpy(&out, &in, sizeof(out));
    out.nReserved260 = nKeep;
    // Assigned by name after the block copy, because the copy alone would leave each of the two
    // line numbers in the other's field.
    out.nLastLine = in.nLastLine;
    out.nFirstLine = in.nFirstLine;
    out.szName[sizeof(out.szName) - 1] = '\0';
    out.szLevel[sizeof(out.szLevel) - 1] = '\0';
}

} // namespace

bool CQsTessilAggregateAlgo::CreateInstance(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    CQsTessilAggregateAlgo* pAlgo = new (std::nothrow) CQsTessilAggregateAlgo;
    if (pAlgo == nullptr) return false;
    if (!pAlgo->_Init()) {
        // The destructor copes with a core that was never made, so a half-built object can be
        // released here; *ppAlgo stays null.
        pAlgo->Release();
        return false;
    }
    *ppAlgo = pAlgo;
    return true;
}

bool CQsTessilAggregateAlgo::_Init()
{
    bool bOk = false;
    if (QsResolveCoreEntries(QS_AGGREGATE_SLOT, "getQsAggregateAPIHandle", "delQsAggregateAPIHandle",
                             s_pFunCreateCoreAlgo, s_pFunDelCoreAlgo)) {
        m_pCore = s_pFunCreateCoreAlgo();
        if (m_pCore != nullptr) {
            _ReadProfile(QsFilesUtils::MakeCurDirFileName("AggregateProfile", "ini").c_str());
            int a = 0, b = 0, c = 0;
            m_pCore->GetVersion(&a, &b, &c);
            QsLogUtils::PrintLog(QS_LOG_INFO, "Aggregate SDK Version:%d.%d.%d", a, b, c);
            bOk = true;
        }
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Init Algo %s\r\n", bOk ? "true" : "false");
    return bOk;
}

void CQsTessilAggregateAlgo::_ReadProfile(const char* pszPath)
{
    QsReadProfileLines(pszPath, [&](const char* pszLine) {
        int nValue = 0;
        // A member changes only when the scan for its key succeeds, so a key that is not found
        // keeps the default 0.
        if (QsScanProfileInt(pszLine, "DebugInfo", nValue)) m_nDebugFlags = nValue;
        if (QsScanProfileInt(pszLine, "ValidCount", nValue)) m_nValidCount.store(static_cast<unsigned int>(nValue));
    });
}

CQsTessilAggregateAlgo::~CQsTessilAggregateAlgo()
{
    if (m_pCore != nullptr && s_pFunDelCoreAlgo != nullptr) s_pFunDelCoreAlgo(m_pCore);
    m_pCore = nullptr;
    m_lines.Clear();
}

void CQsTessilAggregateAlgo::GetAlgoVersion(char* pszText)
{
    if (pszText == nullptr || m_pCore == nullptr) return;
    int a = 0, b = 0, c = 0;
    std::lock_guard<std::mutex> lock(m_mutexCore);
    m_pCore->GetVersion(&a, &b, &c);
    // Writes up to 64 bytes with the closing zero, so the caller's buffer must have room for 64.
    std::snprintf(pszText, 64, "%d.%d.%d", a, b, c);
}

void* CQsTessilAggregateAlgo::QueryCoreAPI()
{
    return m_pCore;
}

int CQsTessilAggregateAlgo::BeginProcess()
{
    // Waits for a calculation or query in progress, so the old result is not withdrawn while it is
    // being read.
    std::lock_guard<std::mutex> lock(m_mutexCore);
    m_bHasResult = false;
    m_lines.Clear();
    m_bReady.store(false);
    return 0;
}

int CQsTessilAggregateAlgo::Process(IQsDetectAggregateResult* pResult)
{
    if (pResult == nullptr) return 0;
    int nCount = 0;
    pResult->GetLaser3DResult(nCount);
    // A negative count is taken as no bytes; cast directly to size_t, -1 would become a huge size.
    const size_t nBytes = (nCount > 0 ? static_cast<size_t>(nCount) : 0) * sizeof(SQsDx3DPosition);
    // A line that Add turns down is only counted: the call still returns 0, and GetUnheldLineCount
    // shows the loss.
    if (!m_lines.Add(pResult, nBytes)) m_nUnheld.fetch_add(1);
    return 0;
}

int CQsTessilAggregateAlgo::EndProcess()
{
    const std::vector<IQsDetectAggregateResult*>& vecLines = m_lines.Lines();
    const uint64_t n = vecLines.size();
    const uint64_t e = m_nExcludeLines.load();
    if (n == 0 || 2 * e >= n) return QS_AGGREGATE_NO_RESULT;
    QsLogUtils::PrintLog(QS_LOG_INFO, "Begin Calc Aggregate Count");
    // Sized once and never grown, since pNext holds addresses of elements and a reallocation would
    // leave them dangling.
    std::vector<SQsAggregateLineNode> vecNodes(static_cast<size_t>(n - 2 * e));
    for (size_t i = 0; i < vecNodes.size(); ++i) {
        IQsDetectAggregateResult* pLine = vecLines[static_cast<size_t>(e) + i];
        SQsAggregateLineNode& node = vecNodes[i];
        std::memset(&node, 0, sizeof(node));
        node.nIndex = static_cast<int32_t>(i);
        int nCount = 0;
        node.pPoints = pLine->GetLaser3DResult(nCount);
        node.nCount = node.pPoints != nullptr ? nCount : 0;
        node.nTimeStamp = static_cast<uint64_t>(pLine->GetTimeStamp());
        node.pNext = i + 1 < vecNodes.size() ? &vecNodes[i + 1] : nullptr;
    }
    int nAggregates = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexCore);
        // Calculate answers -1 on failure; the count then stays 0, a negative count is also made
        // 0, and m_bHasResult becomes false.
        if (m_pCore->Calculate(vecNodes.data(), 0) != -1) nAggregates = m_pCore->GetResultCount();
        if (nAggregates < 0) nAggregates = 0;
        m_bHasResult = nAggregates != 0;
    }
    // Set even when nothing was found, so that queries report QS_AGGREGATE_NO_RESULT and not
    // QS_AGGREGATE_NOT_READY. It comes after m_bHasResult, so a query that sees ready finds that
    // flag already decided.
    m_bReady.store(true);
    QsLogUtils::PrintLog(QS_LOG_INFO, "End Calc Aggregate Count %d", nAggregates);
    return 0;
}

int CQsTessilAggregateAlgo::SetValidCount(unsigned int nCount)
{
    m_nValidCount.store(nCount);
    return 0;
}

// Moves the lock into the caller's object, so the plug-in stays reserved until the caller returns,
// also when the answer is QS_AGGREGATE_NO_RESULT. QS_AGGREGATE_NOT_READY can mean that another
// thread's query holds the lock, so asking again later may succeed.
int CQsTessilAggregateAlgo::_TryQuery(std::unique_lock<std::mutex>& lock)
{
    if (!m_bReady.load()) return QS_AGGREGATE_NOT_READY;
    lock = std::unique_lock<std::mutex>(m_mutexCore, std::try_to_lock);
    if (!lock.owns_lock()) return QS_AGGREGATE_NOT_READY;
    return m_bHasResult ? 0 : QS_AGGREGATE_NO_RESULT;
}

int CQsTessilAggregateAlgo::SetAggregateBaseInfo(const char* pszFirst, const char* pszSecond)
{
    // Takes the lock itself instead of calling _TryQuery, because the texts may be set before
    // there is a result.
    std::unique_lock<std::mutex> lock(m_mutexCore, std::try_to_lock);
    if (!lock.owns_lock()) return QS_AGGREGATE_NOT_READY;
    char szFirst[128];
    char szSecond[128];
    CopyText(szFirst, sizeof(szFirst), pszFirst);
    CopyText(szSecond, sizeof(szSecond), pszSecond);
    m_pCore->SetBaseInfoA(szFirst);
    m_pCore->SetBaseInfoB(szSecond);
    return 0;
}

int CQsTessilAggregateAlgo::GetAggregateResultCount()
{
    std::unique_lock<std::mutex> lock;
    // 0 stands for not ready and for a busy plug-in as well as for no aggregates.
    if (_TryQuery(lock) != 0) return 0;
    const int n = m_pCore->GetResultCount();
    return n > 0 ? n : 0;
}

int CQsTessilAggregateAlgo::GetAggregateInfo(const SQsDx2DPoint& point, SQsLaserAggregateData& data)
{
    std::unique_lock<std::mutex> lock;
    const int nCheck = _TryQuery(lock);
    if (nCheck != 0) return nCheck;
    SQsAggregateRecord record;
    std::memset(&record, 0, sizeof(record));
    const int nStatus = m_pCore->GetInfoAt(point.x, point.y, &record);
    // data is written only on status 0; otherwise the caller's record keeps its old content.
    if (nStatus == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Get Aggregate Feature");
        ToExported(record, data);
    }
    return nStatus;
}

int CQsTessilAggregateAlgo::GetAggregateInfo(int nIndex, SQsLaserAggregateData& data)
{
    std::unique_lock<std::mutex> lock;
    const int nCheck = _TryQuery(lock);
    if (nCheck != 0) return nCheck;
    SQsAggregateRecord record;
    std::memset(&record, 0, sizeof(record));
    const int nStatus = m_pCore->GetInfo(nIndex, &record);
    if (nStatus == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Get Aggregate Feature");
        ToExported(record, data);
    }
    return nStatus;
}

int CQsTessilAggregateAlgo::SaveAggregateImage(int nIndex, const char* pszPath)
{
    std::unique_lock<std::mutex> lock;
    const int nCheck = _TryQuery(lock);
    if (nCheck != 0) return nCheck;
    // The lock is held until SaveImage returns, so other queries made meanwhile answer
    // QS_AGGREGATE_NOT_READY.
    return m_pCore->SaveImage(nIndex, pszPath, 100.0f, 200.0f, 100.0f);
}

int CQsTessilAggregateAlgo::GetAggregateMeanInfo(SQsLaserAggregateMeanInfo& info)
{
    std::unique_lock<std::mutex> lock;
    const int nCheck = _TryQuery(lock);
    if (nCheck != 0) return nCheck;
    QsLogUtils::PrintLog(QS_LOG_INFO, "Get Aggregate Mean");
    CopyText(info.szSecondText, sizeof(info.szSecondText), m_pCore->GetMeanTextB());
    CopyText(info.szMeanText, sizeof(info.szMeanText), m_pCore->GetMeanTextA());
    info.fMean[0] = m_pCore->GetMeanValue1();
    info.fMean[1] = m_pCore->GetMeanValue2();
    info.fMean[2] = m_pCore->GetMeanValue3();
    info.fMean[3] = m_pCore->GetMeanValue4();
    return 0;
}

int CQsTessilAggregateAlgo::GetAggregateLevelInfo(int nLevel, SQsLaserAggregateLevelData& data)
{
    std::unique_lock<std::mutex> lock;
    const int nCheck = _TryQuery(lock);
    if (nCheck != 0) return nCheck;
    QsLogUtils::PrintLog(QS_LOG_INFO, "Get Aggregate Level");
    const SQsAggregateLevel level = m_pCore->GetLevelInfo(nLevel);
    data.nLevel = level.nLevel;
    data.nCount = level.nCount;
    data.fMinSize = level.fMinSize;
    data.fMaxSize = level.fMaxSize;
    data.fShare = level.fShare;
    return 0;
}

int CQsTessilAggregateAlgo::GetResultSurface(IQsSurfacePool* pPool, IQsSurface** ppSurface)
{
    std::unique_lock<std::mutex> lock;
    const int nCheck = _TryQuery(lock);
    if (nCheck != 0) return nCheck;
    if (pPool == nullptr || ppSurface == nullptr) return -79993;
    SQsAggregateImage image;
    std::memset(&image, 0, sizeof(image));
    // Stays -1 unless a surface is obtained: a failed image query, a side outside 1 to 32768 and a
    // pool that gives no surface all end with it.
    int nStatus = -1;
    if (m_pCore->GetResultImage(&image) == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Get Surface Success");
        if (image.nWidth > 0 && image.nHeight > 0 && image.nWidth <= QS_IMAGE_MAX_SIDE &&
            image.nHeight <= QS_IMAGE_MAX_SIDE) {
            SQsSurfaceDesc desc;
            desc.nWidth = image.nWidth;
            desc.nHeight = image.nHeight;
            desc.nFormat = QS_SURFACE_GRAY8; // one byte per pixel, grey
            IQsSurface* pSurface = nullptr;
            if (pPool->QuerySurface(desc, &pSurface) && pSurface != nullptr) {
                unsigned char* pData = nullptr;
                uint32_t nSize = 0;
                if (pSurface->LockSurface(&pData, &nSize)) {
                    // At most the surface, whatever byte count the plug-in gives; no pixels copy nothing.
                    const uint32_t nCopy = image.pPixels != nullptr ? (image.nBytes < nSize ? image.nBytes : nSize) : 0;
                    if (nCopy != 0) std::memcpy(pData, image.pPixels, nCopy);
                    // Clears what the image does not cover: 3000 image bytes in a surface of 4096
                    // leave 1096 bytes to set to zero.
                    if (nCopy < nSize) std::memset(pData + nCopy, 0, nSize - nCopy);
                    pSurface->UnLockSurface();
                }
                if ((m_nDebugFlags & 4) != 0) {
                    QsImageUtils::SaveImage(QsFilesUtils::MakeCurDirFileName("Crash", "bmp").c_str(), pSurface);
                }
                *ppSurface = pSurface;
                nStatus = 0;
            }
        }
    }
    image.nFormat = 7;
    // Reached on every path past the pointer test, also when the image was refused or no surface
    // came, so the image is handed back once per query.
    m_pCore->ReleaseResultImage(&image);
    return nStatus;
}
