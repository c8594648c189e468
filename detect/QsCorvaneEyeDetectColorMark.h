// The colour-mark tool (detect type 13): finds and follows coloured marks in
// the image pairs of a colour stereo camera. Capture hands every pair to a
// one-place mailbox; the tool's worker runs the colour-mark algorithm on the
// newest pair.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>

#include "capture/QsDataCaptureEngine.h"
#include "capture/QsToolCaptureCB.h"
#include "capture/QsToolWorker.h"
#include "core/QsApplication.h"
#include "core/QsCorvaneEyeDevice.h"
#include "detect/QsCorvaneEyeColorMarkAlgo.h"
#include "detect/QsDetect.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsLockedRef.h"
#include "detect/QsToolSinkSlot.h"

class IQsDetectColorMark : public IQsDetect
{
public:
    virtual int SetROIExternLength(unsigned int nLength) = 0;
    virtual int SetCheckMarkCount(unsigned int nCount) = 0;
    virtual int SetDetectColor(int eColor) = 0;
    virtual int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) = 0;
};

class CQsCorvaneEyeDetectColorMark : public IQsDetectColorMark
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    int GetDetectType() override { return 13; }
    int GetResolution(SQsVideoResolution& res) override;
    /** One requested pair through the algorithm; -79971 during automatic detection. */
    int Detect() override;
    /**
     * On: capture into the mailbox, the algorithm's begin, returns once the
     * worker runs. Off: stops capture, waits for the worker to go idle, the
     * algorithm's end. -79971 from the tool's worker.
     */
    int EnableAutoDetect(bool bOn) override;
    bool IsAutoDetecting() override { return false; }
    bool GetDetectResult(IQsDetectResult** ppResult) override;
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override;
    int UnRegisterResultSink() override { return RegisterResultSink(nullptr); }
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override;
    int SetROIExternLength(unsigned int nLength) override { return m_pAlgo->SetROIExternLength(nLength); }
    int SetCheckMarkCount(unsigned int nCount) override { return m_pAlgo->SetCheckMarkCount(nCount); }
    int SetDetectColor(int eColor) override { return m_pAlgo->ChangeDetectColor(eColor); }
    int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) override;

    /** A pair from capture: replaces the waiting one; a missing image empties the mailbox. */
    void OnCaptureData(IQsSurface* pLeft, IQsSurface* pRight);
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
    {
        (void)pSource;
        (void)pResult;
    }

    unsigned int Release() override
    {
        return CQsToolWorker::ReleaseOwner(
            m_nRefCount, m_worker, [this]() { RegisterResultSink(nullptr); }, [this]() { delete this; });
    }
    CQsToolWorker::SQsCounts GetCounts() { return m_worker.GetCounts(); }
    bool IsRunning() const { return m_bAuto.load(); }

protected:
    CQsCorvaneEyeDetectColorMark();
    ~CQsCorvaneEyeDetectColorMark() override;

private:
    bool _Init(IQsDevice* pDevice, IQsDataCaptureEngine* pEngine);
    void _OnBatch(CQsToolWorker::TBatch& batch);

    IQsCorvaneEyeDevice* m_pDevice = nullptr;
    IQsDataCaptureEngine* m_pEngine = nullptr;
    IQsEyeAlgoFactory* m_pFactory = nullptr;
    CQsCorvaneEyeColorMarkAlgo* m_pAlgo = nullptr;
    CQsToolCaptureCB<CQsCorvaneEyeDetectColorMark, QS_TOOL_FEED_SURFACES>* m_pCaptureCB = nullptr;
    CQsToolWorker m_worker;
    CQsToolSinkSlot m_sink;
    CQsLockedRef<IQsDetectResult> m_oneShot; ///< the result of the last Detect
    std::mutex m_mutex; ///< ROIs
    SQsDxROIRect m_leftROI{};
    SQsDxROIRect m_rightROI{};
    std::atomic<bool> m_bAuto{false};
    std::mutex m_mutexRun; ///< one start, stop or single shot at a time
};
