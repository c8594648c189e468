// The rebar and label counting tool (detect types 17 and 20) of a binocular
// device: the device counts; the tool configures it, streams its laser lines
// to the result sink with a scan offset and fetches the count.
#pragma once

#include "detect/QsDetect.h"

#include <atomic>
#include <mutex>

#include "capture/QsDataCaptureEngine.h"
#include "core/QsApplication.h"
#include "capture/QsEncoderSuite.h"
#include "detect/QsDetectRebarBivaneAlgo.h"
#include "detect/QsDetectRebarResult.h"
#include "detect/QsBivaneDeviceTool.h"
#include "capture/QsToolCaptureCB.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsDetectRebar : public IQsDetect
{
public:
    virtual int SetLaserInterval(int nInterval) = 0;
    virtual int SetRunSpeedValue(double dSpeed) = 0;
    virtual int SetDirection(EQsObjRunDirect eDirection) = 0;
    virtual int SetDetectDistance(unsigned int nFront, unsigned int nBack) = 0;
    /** The count so far (the caller owns the result); -79970 while the device does not count. */
    virtual int GetRebarResult(IQsDetectRebarResult** ppResult) = 0;
    virtual int SetDetectMarkSize(SQsDxSize size) = 0;
    /** Result image of the count: flag 1 on, anything else off; -80000 for a device that is not binocular. */
    virtual int EnableResultImage(unsigned char byFlag) = 0;
    /** Whether the calling thread is inside this tool's delivery of a result to its sink. */
    virtual bool IsInDelivery() = 0;
};

class CQsDetectRebar;
using CQsRebarDataCaptureCallback = CQsToolCaptureCB<CQsDetectRebar>;

/**
 * Both kinds are this class; the detect code (17 rebar, 20 label) selects the
 * device's mode, GetDetectType answers 17. The sink is held under its own
 * lock and each delivery takes a reference, so a new start or an unregister
 * never frees a sink a delivery is in. The scan offset (last stamp, x step
 * and offset) belongs to the delivery thread; EnableAutoDetect(true) resets
 * it before detection starts. Speed and direction are atomics: the caller
 * changes them while lines arrive.
 */
class CQsDetectRebar : public CQsBivaneDeviceTool<IQsDetectRebar>
{
public:
    /** false for a null device or out pointer, or a failed start-up (the tool is released). */
    static bool CreateInstance(int nCode, const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    int GetDetectType() override { return 17; }
    int Detect() override;
    int EnableAutoDetect(bool bOn) override;

    int SetLaserInterval(int nInterval) override;
    int SetRunSpeedValue(double dSpeed) override;
    int SetDirection(EQsObjRunDirect eDirection) override;
    int SetDetectDistance(unsigned int nFront, unsigned int nBack) override;
    int GetRebarResult(IQsDetectRebarResult** ppResult) override;
    int SetDetectMarkSize(SQsDxSize size) override;
    int EnableResultImage(unsigned char byFlag) override;
    bool IsInDelivery() override;

    /** A line of automatic detection, on the capture engine's thread. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult);

private:
    CQsDetectRebar() = default;
    ~CQsDetectRebar() override;
    bool _Init(const SQsCreateDetectParam& param, int nCode, IQsDevice* pDevice);

    CQsRebarDataCaptureCallback* m_pCallBack = nullptr;
    CQsDetectRebarBivaneAlgo* m_pAlgo = nullptr;
    std::atomic<int> m_nLaserInterval{1};
    std::atomic<int> m_nDirection{keObjRunDirect_Forward};
    std::atomic<double> m_dRunSpeed{0.0};
    // The scan offset: the delivery thread's, reset before a start.
    SQsLaserResultAfterProcParam m_afterProc;
    int64_t m_nLastTimeStamp = -1;
};

bool QsCreateDetectRebar(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
bool QsCreateDetectLabel(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);
