// The wrapper of the aggregate plug-in (algorithm slot 8): collects the lines
// of one object, hands them to the plug-in as a linked list, runs the
// calculation and answers the aggregate family's questions about its result.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>

#include "QsSurface.h"
#include "capture/QsObjectLines.h"
#include "detect/QsDetectAggregateResult.h"
#include "detect/QsEyeAlgo.h"

#include "QsDxSDK.h"

class IQsAggregateAPI;

class IQsTessilAggregateAlgo : public IQsEyeAlgo
{
public:
    virtual int BeginProcess() = 0;
    virtual int Process(IQsDetectAggregateResult* pResult) = 0;
    virtual int EndProcess() = 0;
    virtual int SetValidCount(unsigned int nCount) = 0;
    virtual void SetExcludeLineCount(unsigned int nCount) = 0;
    virtual int GetResultSurface(IQsSurfacePool* pPool, IQsSurface** ppSurface) = 0;
    virtual int SetAggregateBaseInfo(const char* pszFirst, const char* pszSecond) = 0;
    virtual bool IsReady() = 0;
    virtual int GetAggregateResultCount() = 0;
    virtual int GetAggregateInfo(const SQsDx2DPoint& point, SQsLaserAggregateData& data) = 0;
    virtual int GetAggregateInfo(int nIndex, SQsLaserAggregateData& data) = 0;
    virtual int SaveAggregateImage(int nIndex, const char* pszPath) = 0;
    virtual int GetAggregateMeanInfo(SQsLaserAggregateMeanInfo& info) = 0;
    virtual int GetAggregateLevelInfo(int nLevel, SQsLaserAggregateLevelData& data) = 0;
};

/** Status codes of the wrapper. */
constexpr int QS_AGGREGATE_NO_RESULT = -79974;
constexpr int QS_AGGREGATE_NOT_READY = -89980;

class CQsTessilAggregateAlgo : public IQsTessilAggregateAlgo
{
public:
    static bool CreateInstance(IQsEyeAlgo** ppAlgo);

    void GetAlgoVersion(char* pszText) override;
    void* QueryCoreAPI() override;

    int BeginProcess() override;
    /** Holds the line unless the object's points pass the bound; 0. */
    int Process(IQsDetectAggregateResult* pResult) override;
    /** The calculation: -79974 without lines or with no line left between the excluded ones; else 0 (ready). */
    int EndProcess() override;
    int SetValidCount(unsigned int nCount) override;
    void SetExcludeLineCount(unsigned int nCount) override { m_nExcludeLines.store(nCount); }
    int GetResultSurface(IQsSurfacePool* pPool, IQsSurface** ppSurface) override;
    int SetAggregateBaseInfo(const char* pszFirst, const char* pszSecond) override;
    bool IsReady() override { return m_bReady.load(); }
    int GetAggregateResultCount() override;
    int GetAggregateInfo(const SQsDx2DPoint& point, SQsLaserAggregateData& data) override;
    int GetAggregateInfo(int nIndex, SQsLaserAggregateData& data) override;
    int SaveAggregateImage(int nIndex, const char* pszPath) override;
    int GetAggregateMeanInfo(SQsLaserAggregateMeanInfo& info) override;
    int GetAggregateLevelInfo(int nLevel, SQsLaserAggregateLevelData& data) override;

    unsigned int GetValidCount() const { return m_nValidCount.load(); }
    int GetDebugFlags() const { return m_nDebugFlags; }
    /** Lines not held because an object passed the bound on its points. */
    uint64_t GetUnheldLineCount() const { return m_nUnheld.load(); }
    /** The bound on an object's points (1 GiB unless changed). */
    void SetHeldByteLimit(size_t nBytes) { m_lines.SetLimit(nBytes); }

protected:
    CQsTessilAggregateAlgo() = default;
    ~CQsTessilAggregateAlgo() override;

private:
    bool _Init();
    void _ReadProfile(const char* pszPath);
    /** The lock test of every query: 0 with the lock held by lock, else -89980. */
    int _TryQuery(std::unique_lock<std::mutex>& lock);

    IQsAggregateAPI* m_pCore = nullptr;
    std::atomic<unsigned int> m_nValidCount{0};
    std::atomic<unsigned int> m_nExcludeLines{0};
    CQsObjectLines<IQsDetectAggregateResult> m_lines{"Aggregate"};
    std::atomic<uint64_t> m_nUnheld{0};
    std::mutex m_mutexCore;
    std::atomic<bool> m_bReady{false};
    int m_nDebugFlags = 0;
    bool m_bHasResult = false; ///< guarded by m_mutexCore
};
