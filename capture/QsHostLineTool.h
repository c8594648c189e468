// What the host-side laser-line tools (aggregate, grain) share: the laser
// sensor and capture engine, the capture callback and the cache of at most
// 500 lines in front of the tool's worker, the result sink, the one-shot
// line, the scan offset from time stamps and run speed, and the line-state
// counters that find where an object begins and ends.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include "QsLogUtils.h"
#include "capture/QsDataCaptureEngine.h"
#include "capture/QsToolCaptureCB.h"
#include "capture/QsToolWorker.h"
#include "core/QsApplication.h"
#include "core/QsDeviceInterface.h"
#include "core/QsEyeDeviceSink.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectLaserResult.h"
#include "detect/QsEyeAlgo.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsLockedRef.h"
#include "detect/QsToolSinkSlot.h"

/** Line states of an object under the laser (the values of the status enums). */
enum EQsObjectLineState
{
    QS_OBJECT_NONE = 0,
    QS_OBJECT_BEGIN = 1,
    QS_OBJECT_WORK = 2,
    QS_OBJECT_END = 3,
};

/**
 * More than 10 valid lines in a row begin an object, more than 10 invalid
 * lines in a row end it; the line after the end is outside again.
 */
class CQsObjectLineState
{
public:
    /** The state after one more line (not yet stored: Set does that). */
    int Next(bool bValid)
    {
        // A count restarts when its object begins or ends: a count left over
        // from the last object must not begin (or end) the next one at once.
        switch (m_nState) {
        case QS_OBJECT_NONE:
            m_nBegin = bValid ? m_nBegin + 1 : 0;
            if (m_nBegin <= 10) return QS_OBJECT_NONE;
            m_nEnd = 0;
            return QS_OBJECT_BEGIN;
        case QS_OBJECT_BEGIN:
        case QS_OBJECT_WORK:
            m_nEnd = bValid ? 0 : m_nEnd + 1;
            if (m_nEnd <= 10) return QS_OBJECT_WORK;
            m_nBegin = 0;
            return QS_OBJECT_END;
        default:
            return QS_OBJECT_NONE;
        }
    }
    void Set(int nState) { m_nState = nState; }
    int Get() const { return m_nState; }
    void Reset()
    {
        m_nState = QS_OBJECT_NONE;
        m_nBegin = 0;
        m_nEnd = 0;
    }

private:
    int m_nState = QS_OBJECT_NONE;
    int m_nBegin = 0;
    int m_nEnd = 0;
};

/** A double that callers set while the worker reads it. */
class CQsAtomicDouble
{
public:
    explicit CQsAtomicDouble(double d = 0.0) : m_d(d) {}
    double Load() const { return m_d.load(); }
    void Store(double d) { m_d.store(d); }

private:
    std::atomic<double> m_d;
};

/**
 * The shared part of a host-side laser-line tool of interface TInterface
 * (IQsDetect and the tool's own operations). The derived tool gives its
 * detect type, creates its algorithm and runs _OnLine on the worker for
 * every line of a batch.
 */
template <class TInterface> class CQsHostLineTool : public TInterface
{
public:
    int GetResolution(SQsVideoResolution& res) override
    {
        return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : -80000;
    }

    int Detect() override
    {
        if (m_pEngine == nullptr || m_pDevice == nullptr) return -79993;
        IQsDetectResult* pResult = nullptr;
        const int nStatus = m_pEngine->RequestData(m_pDevice, 0, &pResult);
        IQsDetectLaserResult* pLine = nullptr;
        if (nStatus == 0 && pResult != nullptr) {
            pLine = dynamic_cast<IQsDetectLaserResult*>(pResult);
            QsSafeAddRef(pLine);
        }
        QsSafeRelease(&pResult);
        m_oneShot.Attach(pLine);
        return nStatus;
    }

    bool IsAutoDetecting() override
    {
        IQsTessilDevice* pLaser = dynamic_cast<IQsTessilDevice*>(m_pDevice);
        return pLaser != nullptr && pLaser->IsAutoDetecting();
    }

    /**
     * On: the tool's own start (_StartAuto). Off: stops the sensor, waits
     * until every line received has been processed, then the tool's own end
     * (_OnAutoStopped). -79971 from the tool's worker.
     */
    int EnableAutoDetect(bool bOn) override
    {
        if (IsOnWorker()) return -79971;
        if (m_pEngine == nullptr || m_pDevice == nullptr) return -79993;
        if (IsAutoDetecting() == bOn) return 0;
        if (bOn) return _StartAuto();
        const int nStatus = m_pEngine->StopDetect(m_pDevice);
        m_worker.Pause(true);
        _OnAutoStopped();
        m_worker.LogCounts("stop");
        return nStatus;
    }

    int RegisterResultSink(IQsEyeDeviceSink* pSink) override { return m_sink.Set(pSink); }
    int UnRegisterResultSink() override { return RegisterResultSink(nullptr); }

    bool GetDetectResult(IQsDetectResult** ppResult) override
    {
        if (ppResult == nullptr) return false;
        *ppResult = m_oneShot.Get();
        return *ppResult != nullptr;
    }

    int QueryAlgo(IQsEyeAlgo** ppAlgo) override
    {
        if (ppAlgo == nullptr) return -59998;
        *ppAlgo = m_pAlgoBase;
        if (m_pAlgoBase == nullptr) return -59994;
        m_pAlgoBase->AddRef();
        return 0;
    }

    /** A line from the capture engine (the device's delivery thread): into the cache, or counted as dropped. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
    {
        (void)pSource;
        IQsDetectLaserResult* pLine = dynamic_cast<IQsDetectLaserResult*>(pResult);
        if (pLine == nullptr) return;
        if (!m_sink.Has()) {
            m_worker.CountRefused(CQsToolWorker::QS_DROP_NO_SINK);
            return;
        }
        if (!m_bAccept.load()) {
            // The calculation runs: what waits and what comes are dropped.
            m_worker.Discard(CQsToolWorker::QS_DROP_BUSY);
            m_worker.CountRefused(CQsToolWorker::QS_DROP_BUSY);
            return;
        }
        m_worker.Push(static_cast<IQsUnknown*>(pLine));
    }

    void SetFlipWord(unsigned int nFlip) { m_nFlip.store(nFlip); }
    /** The run speed as the tools store it: the absolute value, negated for a reverse run. */
    void StoreRunSpeed(double dSpeed, bool bReverse)
    {
        const double d = dSpeed < 0 ? -dSpeed : dSpeed;
        m_dRunSpeed.Store(bReverse ? -d : d);
    }
    double GetRunSpeed() const { return m_dRunSpeed.Load(); }
    double GetFilterHeight() const { return m_dFilterHeight.Load(); }

    unsigned int Release() override
    {
        // The worker ends before the destruction begins: it calls into the whole object, the derived tool's
        // part too, which its destructor would take away under it.
        return CQsToolWorker::ReleaseOwner(
            this->m_nRefCount, m_worker, [this]() { RegisterResultSink(nullptr); },
            [this]() {
                _Shutdown();
                delete this;
            });
    }

    /** The worker's counts (received, processed, dropped by cause). */
    CQsToolWorker::SQsCounts GetCounts() { return m_worker.GetCounts(); }
    /** True on the tool's worker (inside the tool's callback). */
    bool IsOnWorker() const { return m_worker.IsOnWorker(); }

protected:
    static constexpr size_t s_nCacheLines = 500;

    explicit CQsHostLineTool(const char* pszWorker)
        : m_worker(pszWorker, s_nCacheLines, CQsToolWorker::QS_FULL_DROP_NEW)
    {
    }

    /**
     * The device stops delivering before the worker goes; the callback
     * forwards nothing once detached, and its last delivery has ended. Runs
     * before the object's destruction begins (and again, doing nothing more,
     * in the destructor).
     */
    void _Shutdown()
    {
        if (m_pEngine != nullptr && m_pDevice != nullptr && IsAutoDetecting() && !m_worker.IsOnWorker()) {
            m_pEngine->StopDetect(m_pDevice);
        }
        if (m_pCaptureCB != nullptr) m_pCaptureCB->Detach();
        m_worker.End();
    }

    ~CQsHostLineTool() override
    {
        _Shutdown();
        if (m_pEngine != nullptr && m_pDevice != nullptr) {
            m_pEngine->StopCapture(m_pDevice);
            m_pEngine->RemoveCacheSource(m_pDevice);
        }
        RegisterResultSink(nullptr);
        m_oneShot.Reset(nullptr);
        QsSafeRelease(&m_pAlgoBase);
        QsSafeRelease(&m_pDevice);
        QsSafeRelease(&m_pEngine);
        QsSafeRelease(&m_pCaptureCB);
    }

    /**
     * Start-up: a laser sensor (type 2 or 4) with its callback mode off, the
     * engine, the algorithm plug-in of nKind loaded by the creation record's
     * factory, the algorithm (fnCreate), the capture callback and the worker.
     */
    template <class TCreate>
    bool _InitTool(IQsDataCaptureEngine* pEngine, IQsEyeAlgoFactory* pFactory, IQsDevice* pDevice, int nKind,
                   TCreate&& fnCreate)
    {
        if (pDevice == nullptr) return false;
        const int nType = pDevice->GetDeviceType();
        if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return false;
        pDevice->AddRef();
        m_pDevice = pDevice;
        if (IQsTessilDevice* pLaser = dynamic_cast<IQsTessilDevice*>(pDevice)) pLaser->EnableCallBackMode(false);
        QsSafeAddRef(pEngine);
        m_pEngine = pEngine;
        if (pFactory == nullptr || pFactory->LoadAlgoLibrary(nKind, pDevice) != 0) return false;
        if (!fnCreate(&m_pAlgoBase) || m_pAlgoBase == nullptr) return false;
        m_pCaptureCB = new CQsToolCaptureCB<CQsHostLineTool>(this);
        return m_worker.Start([this](CQsToolWorker::TBatch& batch) { _OnBatch(batch); },
                              [this]() { _OnResume(); });
    }

    /**
     * Builds a TTool, starts it up with the algorithm TAlgo of plug-in kind
     * nKind and lets it bind that algorithm (TTool::_BindAlgo); on failure the
     * half-built tool is released. True when *ppTool holds the tool.
     */
    template <class TTool, class TAlgo>
    static bool _CreateTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, int nKind, IQsDetect** ppTool)
    {
        if (ppTool == nullptr) return false;
        *ppTool = nullptr;
        TTool* pTool = new (std::nothrow) TTool;
        if (pTool == nullptr) return false;
        if (!pTool->_InitTool(param.pCaptureEngine, param.pAlgoFactory, pDevice, nKind,
                              [](IQsEyeAlgo** ppAlgo) { return TAlgo::CreateInstance(ppAlgo); })) {
            pTool->Release();
            return false;
        }
        pTool->_BindAlgo(static_cast<TAlgo*>(pTool->m_pAlgoBase));
        *ppTool = pTool;
        return true;
    }

    /** One line on the worker; returns the new line state (3 ends the batch). */
    virtual int _OnLine(IQsDetectLaserResult* pLine) = 0;
    /** Automatic detection on, with the sensor and the tool ready (not detecting yet); the start's status. */
    virtual int _StartAuto() = 0;
    /** Automatic detection off: the sensor stopped and the worker idle. */
    virtual void _OnAutoStopped() {}

    /** The result to the receiver, when there are both. */
    void _Output(IQsDetectResult* pResult)
    {
        if (pResult != nullptr) m_sink.Output(pResult);
    }

    /**
     * The line's scan offset (time step x run speed, signed: a time stamp
     * that steps back gives a negative step) and flip, applied to its points.
     */
    void _ApplyOffset(IQsDetectLaserResult* pLine)
    {
        if (m_bResetOffsets.exchange(false)) _ResetOffsets();
        const int64_t t = pLine->GetTimeStamp();
        if (m_bHasLastTime) {
            m_dStep = static_cast<double>(t - m_nLastTime) * GetRunSpeed() * 1e-6;
            m_dOffset += m_dStep;
        }
        m_nLastTime = t;
        m_bHasLastTime = true;
        m_param.m_dXOffset = m_dOffset;
        m_param.m_dXOffsetStep = m_dStep;
        m_param.m_nYMirror = m_nFlip.load();
        pLine->ProcessResult(m_param);
    }

    /**
     * Copies the points of the line whose z is below dHeight into vecOut,
     * numbered 0, 1, ...; true when the line is valid (its mean z below dHeight).
     */
    static bool _FilterLine(IQsDetectLaserResult* pLine, double dHeight, std::vector<SQsDx3DPosition>& vecOut)
    {
        vecOut.clear();
        int nCount = 0;
        const auto* pPoints = static_cast<const SQsDx3DPosition*>(pLine->Get3DResult(QS_RESULT_3D_POSITION, nCount));
        if (pPoints == nullptr || nCount <= 0) return false;
        double dSum = 0.0;
        for (int i = 0; i < nCount; ++i) {
            dSum += pPoints[i].point.z;
            if (pPoints[i].point.z < dHeight) {
                vecOut.push_back(pPoints[i]);
                vecOut.back().nIndex = static_cast<int32_t>(vecOut.size() - 1);
            }
        }
        return dHeight > dSum / nCount;
    }

    /** Runs the algorithm's calculation with the cache turned away, then accepts again and restarts the offsets. */
    template <class TCalc> void _Calculate(TCalc&& fnCalc)
    {
        m_bAccept.store(false);
        fnCalc();
        m_bAccept.store(true);
        m_bResetOffsets.store(true);
    }

    IQsDevice* m_pDevice = nullptr;
    IQsDataCaptureEngine* m_pEngine = nullptr;
    IQsEyeAlgo* m_pAlgoBase = nullptr;
    CQsToolCaptureCB<CQsHostLineTool>* m_pCaptureCB = nullptr;
    CQsToolWorker m_worker;
    CQsObjectLineState m_lineState; ///< worker only
    std::atomic<bool> m_bAccept{true};
    std::atomic<bool> m_bResetOffsets{true};
    CQsAtomicDouble m_dFilterHeight;
    CQsAtomicDouble m_dRunSpeed;
    std::atomic<unsigned int> m_nFlip{0};

private:
    void _ResetOffsets()
    {
        m_dOffset = 0.0;
        m_dStep = 0.0;
        m_bHasLastTime = false;
    }
    void _OnResume() { _ResetOffsets(); }
    void _OnBatch(CQsToolWorker::TBatch& batch)
    {
        for (size_t i = 0; i < batch.size(); ++i) {
            auto* pLine = static_cast<IQsDetectLaserResult*>(batch[i]);
            _ApplyOffset(pLine);
            const int nState = _OnLine(pLine);
            m_worker.CountProcessed();
            if (nState == QS_OBJECT_END) {
                m_worker.CountDrop(CQsToolWorker::QS_DROP_AFTER_END, batch.size() - i - 1);
                break;
            }
        }
    }

    CQsToolSinkSlot m_sink;
    CQsLockedRef<IQsDetectLaserResult> m_oneShot; ///< the line of the last Detect
    // Worker only: the scan offset and the record handed to each line.
    SQsLaserResultAfterProcParam m_param;
    double m_dOffset = 0.0;
    double m_dStep = 0.0;
    int64_t m_nLastTime = 0;
    bool m_bHasLastTime = false;
};
