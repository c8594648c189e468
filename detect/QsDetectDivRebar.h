// The divided-rebar tool (detect type 23): the laser lines of each scanned
// block of rebars, stitched along the scan and handed over whole.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>

#include "capture/QsDataCaptureEngine.h"
#include "capture/QsEncoderSuite.h"
#include "capture/QsScanOffset.h"
#include "core/QsApplication.h"
#include "detect/QsDetect.h"
#include "capture/QsToolCaptureCB.h"
#include "detect/QsToolSinkSlot.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class CQsDetectDivRebarResult;
class IQsDataBlock;
class IQsTestDataSaver;

class IQsDetectDivRebar : public IQsDetect
{
public:
    virtual int SetFilterZRange(float fMin, float fMax) = 0;
    virtual int GetFilterZRange(float& fMin, float& fMax) = 0;
    virtual int SetFilterYRange(float fMin, float fMax) = 0;
    virtual int GetFilterYRange(float& fMin, float& fMax) = 0;
    /** The begin offset; taken at the next line of any kind. */
    virtual int ResetOffsetValue(double dValue) = 0;
    virtual int SetPointCloudProcMode(EQsPointCloudProcMode eMode) = 0;
    virtual EQsPointCloudProcMode GetPointCloudProcMode() = 0;
    virtual int SetSpeed(double dSpeed) = 0;
    virtual int GetSpeed(double* pdSpeed) = 0;
    virtual int SetDistancePerEncode(float fDistance) = 0;
    virtual int GetDistancePerEncode(float& fDistance) = 0;
    virtual int SetValidLines(unsigned int nLines) = 0;
    virtual int GetValidLines(unsigned int& nLines) = 0;
    virtual int SetBlockMinLines(unsigned int nLines) = 0;
    virtual int GetBlockMinLines(unsigned int& nLines) = 0;
    virtual int ScanDelay(unsigned int nDelay) = 0;
    virtual int GetScanDelay(unsigned int& nDelay) = 0;
    virtual int ScanMaxLine(unsigned int nLines) = 0;
    virtual int GetScanMaxLine(unsigned int& nLines) = 0;
};

/**
 * The sensor divides the scan into blocks and marks each block's last line;
 * the tool gives every line its X offset, takes its points into the block
 * result and, at the last line, hands the block to the sink and empties it.
 *
 * Threads: settings and EnableAutoDetect on the caller's thread; lines on
 * the device's process worker. What the worker reads of the settings is
 * atomic; the sink is swapped under a lock and held with a reference for
 * each delivery; the sink's callback must copy what it keeps.
 */
class CQsDetectDivRebar : public IQsDetectDivRebar
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    // IQsDetect
    int GetDetectType() override { return 23; }
    int GetResolution(SQsVideoResolution& res) override;
    int Detect() override { return -80000; }
    int EnableAutoDetect(bool bOn) override;
    bool IsAutoDetecting() override;
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override;
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override;
    int UnRegisterResultSink() override;
    bool GetDetectResult(IQsDetectResult** ppResult) override
    {
        (void)ppResult;
        return false;
    }

    // IQsDetectDivRebar
    int SetFilterZRange(float fMin, float fMax) override;
    int GetFilterZRange(float& fMin, float& fMax) override;
    int SetFilterYRange(float fMin, float fMax) override;
    int GetFilterYRange(float& fMin, float& fMax) override;
    int ResetOffsetValue(double dValue) override;
    int SetPointCloudProcMode(EQsPointCloudProcMode eMode) override;
    EQsPointCloudProcMode GetPointCloudProcMode() override { return m_eProcMode.load(); }
    int SetSpeed(double dSpeed) override;
    int GetSpeed(double* pdSpeed) override;
    int SetDistancePerEncode(float fDistance) override;
    int GetDistancePerEncode(float& fDistance) override;
    int SetValidLines(unsigned int nLines) override;
    int GetValidLines(unsigned int& nLines) override;
    int SetBlockMinLines(unsigned int nLines) override;
    int GetBlockMinLines(unsigned int& nLines) override;
    int ScanDelay(unsigned int nDelay) override;
    int GetScanDelay(unsigned int& nDelay) override;
    int ScanMaxLine(unsigned int nLines) override;
    int GetScanMaxLine(unsigned int& nLines) override;

    /** Capture callback: results are not used (only raw blocks feed the tool). */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
    {
        (void)pSource;
        (void)pResult;
    }
    /** One line of the sensor (a laser result block), on the process worker. */
    void OnOutputBlockData(IQsUnknown* pSource, IQsDataBlock* pBlock);

    /** Diagnostics and tests: the block result's room in points, and lines dropped without room so far. */
    unsigned int GetBlockCapacity() const;
    uint64_t GetDroppedLineCount() const { return m_nDroppedLines.load(); }

private:
    using CQsDetectDivRebarCaptureCB = CQsToolCaptureCB<CQsDetectDivRebar, QS_TOOL_FEED_ORI_BLOCKS>;

    CQsDetectDivRebar() = default;
    ~CQsDetectDivRebar() override;
    bool _Init(const SQsCreateDetectParam& param, IQsDevice* pDevice);
    template <class T> int _Send(uint32_t nSub, const T& value);
    template <class T> int _Get(uint32_t nSub, T& value);
    /** The sink's delivery of the block at a last line, then the block is emptied. */
    void _DeliverBlock();

    IQsTessilDevice* m_pDevice = nullptr;
    CQsToolSinkSlot m_sink;
    std::atomic<bool> m_bResetPending{false};
    std::atomic<double> m_dBeginOffset{0.0};
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsDetectDivRebarCaptureCB* m_pCaptureCB = nullptr;
    CQsDetectDivRebarResult* m_pResult = nullptr;
    uint32_t m_nScanDelay = 0;
    std::atomic<uint32_t> m_nScanMaxLine{0};
    uint32_t m_nValidLines = 0;
    uint32_t m_nBlockMinLines = 0;
    float m_arrYRange[2] = {0.0f, 0.0f};
    float m_arrZRange[2] = {0.0f, 0.0f};
    std::atomic<EQsPointCloudProcMode> m_eProcMode{kePointCloudProc_Time};
    std::atomic<double> m_dSpeed{0.0};
    std::atomic<float> m_fDistancePerEncode{0.0f};
    SQsLaserResultAfterProcParam m_afterProcParam;
    double m_dLastStoredOffset = 0.0;
    std::mutex m_mutexOffset; ///< the encoder suite and the offset state (worker and setters)
    IQsEncoderSuite* m_pEncoderSuite = nullptr;
    CQsScanOffset m_offset;
    IQsTestDataSaver* m_pDataSaver = nullptr;
    uint32_t m_nBlockDrops = 0; ///< lines of the current block dropped without room
    std::atomic<uint64_t> m_nDroppedLines{0};
};

bool QsCreateDetectDivRebarTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
