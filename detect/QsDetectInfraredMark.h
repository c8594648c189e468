// The infrared-mark tool (detect types 18 and 19) of a binocular device or a
// laser sensor with the mark function.
#pragma once

#include "core/QsInternal.h"


#include "capture/QsDataCaptureEngine.h"
#include "core/QsApplication.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectInfraredMarkResult.h"
#include "capture/QsToolCaptureCB.h"
#include "detect/QsLockedRef.h"
#include "detect/QsToolSinkSlot.h"

class IQsDataBlock;

class IQsDetectInfraredMark : public IQsDetect
{
public:
    virtual int SetMarkDiameter(int nDiameter) = 0;
    virtual int SetSatureateVal(int nValue) = 0;
    virtual int GetSatureateVal(int& nValue) = 0;
    virtual int EnableTraceMark(unsigned char byEnable) = 0;
    /** The sensor's flag (low byte); written also when the read fails (0 then). */
    virtual int IsEnableTraceMark(unsigned char& byEnable) = 0;
    virtual int SetTraceDistance(float fDistance) = 0;
    virtual int GetTraceDistance(float& fDistance) = 0;
    virtual int ResetSequenceID(unsigned int* pIds, unsigned int nCount) = 0;
    /**
     * The sensor's identifiers: nCount holds the room of pIds on entry (pIds
     * may be null to ask for the count) and the sensor's count on return; at
     * most the room is copied.
     */
    virtual int GetSequenceID(unsigned int* pIds, unsigned int& nCount) = 0;
};

/**
 * One class for both device kinds: a binocular device is switched into its
 * mark mode and detects itself; a laser sensor is driven through its
 * message-100 sub-commands and its mark frames become results here.
 *
 * Threads: settings on the caller's thread (they only send commands); results
 * on the capture engine's delivery thread. The sink is swapped under a lock
 * and held with a reference for each delivery, so unregistering it while a
 * frame is delivered is safe.
 */
class CQsDetectInfraredMark : public IQsDetectInfraredMark
{
public:
    /** bMode true for detect type 18 (binocular mode 1), false for 19 (mode 2). */
    static bool CreateInstance(bool bMode, const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    // IQsDetect
    int GetDetectType() override { return 18; }
    int GetResolution(SQsVideoResolution& res) override;
    int Detect() override;
    int EnableAutoDetect(bool bOn) override;
    bool IsAutoDetecting() override;
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override
    {
        (void)ppAlgo;
        return -80000;
    }
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override;
    int UnRegisterResultSink() override;
    /** The result of the last Detect with a reference; false without one. */
    bool GetDetectResult(IQsDetectResult** ppResult) override;

    // IQsDetectInfraredMark
    int SetMarkDiameter(int nDiameter) override;
    int SetSatureateVal(int nValue) override;
    int GetSatureateVal(int& nValue) override;
    int EnableTraceMark(unsigned char byEnable) override;
    int IsEnableTraceMark(unsigned char& byEnable) override;
    int SetTraceDistance(float fDistance) override;
    int GetTraceDistance(float& fDistance) override;
    int ResetSequenceID(unsigned int* pIds, unsigned int nCount) override;
    int GetSequenceID(unsigned int* pIds, unsigned int& nCount) override;
    int GetMarkDiameter(int& nDiameter);

    /** Capture callback: a pooled binocular result goes to the sink. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult);
    /** Capture callback: a laser sensor's mark block becomes a result for the sink; other blocks are dropped. */
    void OnOutputBlockData(IQsUnknown* pSource, IQsDataBlock* pBlock);

private:
    using CQsInfraredMarkCaptureCallback = CQsToolCaptureCB<CQsDetectInfraredMark, QS_TOOL_FEED_BLOCKS>;

    CQsDetectInfraredMark() = default;
    ~CQsDetectInfraredMark() override;
    bool _Init(bool bMode, const SQsCreateDetectParam& param, IQsDevice* pDevice);
    int _DeviceType() const;
    IQsOrdaneDevice* _Sensor() const;
    IQsBivaneDevice* _Bivane() const;
    int _Send(uint32_t nSub, const void* pData, unsigned int nLength);
    int _Get(uint32_t nSub, void* pReply, unsigned int nLength);

    IQsDevice* m_pDevice = nullptr;
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsInfraredMarkCaptureCallback* m_pCaptureCB = nullptr;
    CQsToolSinkSlot m_sink;
    CQsLockedRef<IQsDetectResult> m_lastResult; ///< the result of the last Detect
};

bool QsCreateDetectInfraredMark(bool bFlag, const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
