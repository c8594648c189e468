// The wrapper of the grain-count plug-in (algorithm slot 4): collects the
// lines of one pass, joins their material points into one cloud and has the
// plug-in count the grains.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "capture/QsObjectLines.h"
#include "detect/QsDetectGrainsResult.h"
#include "detect/QsEyeAlgo.h"

#include "QsDxSDK.h"

class IQsCounterAPI;

class IQsTessilGrainAlgo : public IQsEyeAlgo
{
public:
    virtual int BeginProcess() = 0;
    virtual int Process(IQsDetectGrainsResult* pResult) = 0;
    virtual int EndProcess(std::vector<SQsLaserGrainsData>& vecGrains) = 0;
    virtual int SetValidCount(unsigned int nCount) = 0;
    virtual void SetExcludeLineCount(unsigned int nCount) = 0;
};

class CQsTessilDetectGrainAlgo : public IQsTessilGrainAlgo
{
public:
    static bool CreateInstance(IQsEyeAlgo** ppAlgo);

    void GetAlgoVersion(char* pszText) override;
    void* QueryCoreAPI() override { return m_pCore; }
    int BeginProcess() override;
    /** Holds the line unless the pass's points pass the bound; 0. */
    int Process(IQsDetectGrainsResult* pResult) override;
    /**
     * The count: -1 without lines; 0 with no line between the excluded ones
     * or no material point (no grains); else 0 with one record per grain. A
     * plug-in count below 0 or above the points gives no grains.
     */
    int EndProcess(std::vector<SQsLaserGrainsData>& vecGrains) override;
    int SetValidCount(unsigned int nCount) override
    {
        m_nValidCount.store(nCount);
        return 0;
    }
    void SetExcludeLineCount(unsigned int nCount) override { m_nExcludeLines.store(nCount); }

    unsigned int GetValidCount() const { return m_nValidCount.load(); }
    int GetDebugFlags() const { return m_nDebugFlags; }
    uint64_t GetUnheldLineCount() const { return m_nUnheld.load(); }
    void SetHeldByteLimit(size_t nBytes) { m_lines.SetLimit(nBytes); }

protected:
    CQsTessilDetectGrainAlgo() = default;
    ~CQsTessilDetectGrainAlgo() override;

private:
    bool _Init();
    void _ReadProfile(const char* pszPath);
    void _DumpIncorrect(const std::vector<SQsDx3DPosition>& vecCloud);

    IQsCounterAPI* m_pCore = nullptr;
    std::mutex m_mutexCore; ///< the version query may come from a caller's thread
    CQsObjectLines<IQsDetectGrainsResult> m_lines{"Grain"};
    std::atomic<uint64_t> m_nUnheld{0};
    int m_nDebugFlags = 0;
    std::atomic<unsigned int> m_nValidCount{0};
    std::atomic<unsigned int> m_nExcludeLines{0};
    unsigned int m_nDumpCount = 0;
};
