/*
 * Counts the grains in one pass of material by joining the points of its lines into a single cloud
 * for a plug-in. Process stores the lines that BeginProcess made room for, and EndProcess trims
 * both ends, builds the cloud, asks for the count and then fetches one record per grain. Calls to
 * the plug-in's object after _Init run under m_mutexCore, taken for short stretches so that a
 * version query can get in between. Two bits of the profile's DebugInfo make EndProcess save the
 * cloud as well.
 */
#include "detect/QsTessilDetectGrainAlgo.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "QsGrainCountPluginAPI.h"
#include "QsLogUtils.h"
#include "QsUtils.h"
#include "detect/QsAlgoProfile.h"

namespace {

constexpr int QS_GRAIN_SLOT = 4;
PQsGetQsCounterAPIHandle s_pFunCreateCoreAlgo = nullptr;
PQsDelQsCounterAPIHandle s_pFunDelCoreAlgo = nullptr;

} // namespace

bool CQsTessilDetectGrainAlgo::CreateInstance(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    CQsTessilDetectGrainAlgo* pAlgo = new (std::nothrow) CQsTessilDetectGrainAlgo;
    if (pAlgo == nullptr) return false;
    if (!pAlgo->_Init()) {
        // The destructor accepts a null core, so an object whose _Init failed can be released like
        // a finished one.
        pAlgo->Release();
        return false;
    }
    *ppAlgo = pAlgo;
    return true;
}

bool CQsTessilDetectGrainAlgo::_Init()
{
    bool bOk = false;
    if (QsResolveCoreEntries(QS_GRAIN_SLOT, "getQsCounterAPIHandle", "delQsCounterAPIHandle", s_pFunCreateCoreAlgo,
                             s_pFunDelCoreAlgo)) {
        m_pCore = s_pFunCreateCoreAlgo();
        if (m_pCore != nullptr) {
            _ReadProfile((QsFilesUtils::GetCurrentPath() + "/GrainProfile.ini").c_str());
            bOk = true;
        }
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "Init Algo %s\r\n", bOk ? "true" : "false");
    return bOk;
}

void CQsTessilDetectGrainAlgo::_ReadProfile(const char* pszPath)
{
    QsReadProfileLines(pszPath, [&](const char* pszLine) {
        int nValue = 0;
        // Both keys are tried on each line, and a failed scan leaves the member as it was.
        // GrainCount is the number that EndProcess compares its own count with.
        if (QsScanProfileInt(pszLine, "DebugInfo", nValue)) m_nDebugFlags = nValue;
        if (QsScanProfileInt(pszLine, "GrainCount", nValue)) m_nValidCount.store(static_cast<unsigned int>(nValue));
    });
}

CQsTessilDetectGrainAlgo::~CQsTessilDetectGrainAlgo()
{
    m_lines.Clear();
    if (m_pCore != nullptr && s_pFunDelCoreAlgo != nullptr) s_pFunDelCoreAlgo(m_pCore);
    m_pCore = nullptr;
}

void CQsTessilDetectGrainAlgo::GetAlgoVersion(char* pszText)
{
    if (pszText == nullptr || m_pCore == nullptr) return;
    int a = 0, b = 0, c = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexCore);
        m_pCore->GetVersion(&a, &b, &c);
    }
    std::snprintf(pszText, 64, "%d.%d.%d", a, b, c);
}

int CQsTessilDetectGrainAlgo::BeginProcess()
{
    m_lines.Clear();
    return 0;
}

int CQsTessilDetectGrainAlgo::Process(IQsDetectGrainsResult* pResult)
{
    if (pResult == nullptr) return 0;
    // The pass holds the material points of its lines (the tool frees a line's laser points after its output).
    int nProcessed = 0;
    pResult->GetProcess3DResult(nProcessed);
    const size_t nBytes = static_cast<size_t>(nProcessed > 0 ? nProcessed : 0) * sizeof(SQsDx3DPosition);
    // A line that Add turns down is missing from the pass and only noted in m_nUnheld; the return
    // value stays 0.
    if (!m_lines.Add(pResult, nBytes)) m_nUnheld.fetch_add(1);
    return 0;
}

// Takes m_mutexCore itself, so the caller must not hold it: one thread cannot lock a std::mutex
// twice. m_nDumpCount gives the dumps of one object separate names, Incorrect_0, Incorrect_1 and
// so on.
void CQsTessilDetectGrainAlgo::_DumpIncorrect(const std::vector<SQsDx3DPosition>& vecCloud)
{
    const std::string strFolder = QsFilesUtils::GetCurrentPath() + "/Incorrect";
    if (QsFilesUtils::DoesDirExist(strFolder.c_str()) != 0) QsFilesUtils::CreateDir(strFolder.c_str());
    char szName[256];
    std::snprintf(szName, sizeof(szName), "%s/Incorrect_%u", strFolder.c_str(), m_nDumpCount);
    ++m_nDumpCount;
    std::lock_guard<std::mutex> lock(m_mutexCore);
    m_pCore->SaveCloud(vecCloud.data(), static_cast<int>(vecCloud.size()), szName);
}

int CQsTessilDetectGrainAlgo::EndProcess(std::vector<SQsLaserGrainsData>& vecGrains)
{
    const std::vector<IQsDetectGrainsResult*>& vecLines = m_lines.Lines();
    const uint64_t n = vecLines.size();
    const uint64_t e = m_nExcludeLines.load();
    if (n == 0) return -1;
    if (2 * e >= n) return 0;
    QsLogUtils::PrintLog(QS_LOG_INFO, "Begin Calc Grain Count");
    // The first of two walks over the same lines adds up the points, so the total is checked
    // before anything is copied and the cloud is reserved in one go.
    size_t nSum = 0;
    for (uint64_t i = e; i < n - e; ++i) {
        int nCount = 0;
        if (vecLines[static_cast<size_t>(i)]->GetProcess3DResult(nCount) != nullptr && nCount > 0) nSum += nCount;
    }
    // The point count goes to the plug-in as an int, so a larger total is skipped, and vecGrains
    // stays as it was.
    if (nSum > 0 && nSum <= static_cast<size_t>(std::numeric_limits<int>::max())) {
        std::vector<SQsDx3DPosition> vecCloud;
        vecCloud.reserve(nSum);
        for (uint64_t i = e; i < n - e; ++i) {
            int nCount = 0;
            const SQsDx3DPosition* p = vecLines[static_cast<size_t>(i)]->GetProcess3DResult(nCount);
            if (p != nullptr && nCount > 0) vecCloud.insert(vecCloud.end(), p, p + nCount);
        }
        const int nPoints = static_cast<int>(vecCloud.size());
        if ((m_nDebugFlags & 1) != 0) {
            std::lock_guard<std::mutex> lock(m_mutexCore);
            m_pCore->SaveCloud(vecCloud.data(), nPoints, "Crash");
        }
        int nGrains = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutexCore);
            if (m_pCore->Count(vecCloud.data(), nPoints, 0) != -1) nGrains = m_pCore->GetGrainCount();
        }
        // The upper limit also bounds the arrays below: a cloud of 50 points can lead to at most
        // 50 records.
        if (nGrains < 0 || nGrains > nPoints) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Grain count %d of %d points refused", nGrains, nPoints);
            nGrains = 0;
        }
        // nGrains is at least 0 here, so the cast keeps its value. With GrainCount 12 and 11
        // grains found, the cloud is dumped if the bit of value 2 is set in DebugInfo.
        if (static_cast<unsigned int>(nGrains) != m_nValidCount.load() && (m_nDebugFlags & 2) != 0) {
            _DumpIncorrect(vecCloud);
        }
        vecGrains.assign(static_cast<size_t>(nGrains), SQsLaserGrainsData());
        if (nGrains > 0) {
            std::vector<SQsGrainSummary> vecSummary(static_cast<size_t>(nGrains));
            std::vector<SQsGrainBox> vecBox(static_cast<size_t>(nGrains));
            // GetGrainRecords is given arrays of pointers, one entry per grain. The record vectors
            // already have their final size when the addresses are taken, so the pointers stay
            // valid.
            std::vector<SQsGrainSummary*> vecSummaryPtr(static_cast<size_t>(nGrains));
            std::vector<SQsGrainBox*> vecBoxPtr(static_cast<size_t>(nGrains));
            for (size_t i = 0; i < vecSummary.size(); ++i) {
                std::memset(&vecSummary[i], 0, sizeof(SQsGrainSummary));
                std::memset(&vecBox[i], 0, sizeof(SQsGrainBox));
                vecSummaryPtr[i] = &vecSummary[i];
                vecBoxPtr[i] = &vecBox[i];
            }
            {
                std::lock_guard<std::mutex> lock(m_mutexCore);
                m_pCore->GetGrainRecords(vecSummaryPtr.data(), vecBoxPtr.data());
            }
            for (size_t i = 0; i < vecGrains.size(); ++i) {
                SQsLaserGrainsData& g = vecGrains[i];
                std::memset(&g, 0, sizeof(g));
                // The four floats in the order of the exported record: third, first, second, fourth.
                g.nIndex = static_cast<int32_t>(i);
                g.fTop = vecSummary[i].fHeight;
                g.fCenterX = vecSummary[i].fCenterX;
                g.fCenterY = vecSummary[i].fCenterY;
                g.fPointCount = vecSummary[i].fPoints;
                // A plain byte copy: the start of SQsGrainBox has to match the layout of dBox, so
                // a change to either type must be made in both.
                std::memcpy(g.dBox, &vecBox[i], sizeof(g.dBox));
            }
        }
        QsLogUtils::PrintLog(QS_LOG_INFO, "End Calc Grain Count");
    }
    return 0;
}
