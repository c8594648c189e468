// The capture object of a laser sensor.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <string>
#include <cstdint>
#include <mutex>

#include "capture/QsDataCapture.h"
#include "core/QsDeviceInterface.h"

class IQsTestDataNotify;
class IQsDebugProfile;

/**
 * Starts and stops the sensor's automatic detection, receives its result
 * blocks as the device's data callback (on the device's process worker, or
 * on a worker of its own for a device that is not in callback mode), wraps
 * each laser block in a laser-line result for the tool's callback, checks
 * frame-index continuity for the test-data notify and, when the debug profile
 * asks for it, dumps frames without laser points.
 */
class CQsTessilDataCapture : public IQsDataCapture, public IQsEyeDeviceDataCallBack
{
public:
    static bool CreateInstance(IQsDevice* pDevice, IQsDataCapture** ppCapture);

    int RequestSurface(IQsSurfaceCollection** ppSurfaces) override;
    int RequestData(unsigned int nCode, IQsDetectResult** ppResult) override;
    int StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal) override;
    int StopDetect() override;
    int StartCapture(IQsDataCaptureCallBack* pCallBack) override;
    int StopCapture() override;

    void OnOutputResultBlock(IQsDataBlock* pBlock) override;

    // Diagnostics and tests.
    int64_t GetNextFrameIndex() const { return m_nNextFrameIndex; }
    uint64_t GetLostFrameCount() const { return m_nLostFrameCount; }
    unsigned int GetErrGroup() const { return m_nErrGroup; }
    unsigned int GetErrFileIndex() const { return m_nErrFileIndex; }

private:
    CQsTessilDataCapture() = default;
    ~CQsTessilDataCapture() override;
    /** A single shot's mark block as a mark result in *ppResult; releases the block; returns nRet. */
    static int _WrapMarkBlock(int nRet, IQsDataBlock* pBlock, IQsDetectResult** ppResult);
    int _StartCapture(unsigned int nCode, bool bSurfaceMode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal);
    int _StopCapture();
    bool _IsOnDeliveryThread();
    unsigned int _OnCaptureLoop(void* pUser, IQsEvent* pStop);
    void _CheckEmptyFrame(IQsTessilResultBlock* pBlock);
    void _NotifyFrame(IQsTessilResultBlock* pBlock, IQsDetectResult* pResult);
    /** The next empty-frame dump in "<working folder>/ErrData"; empty when that folder is not usable. */
    std::string _GetErrorFileName(int nGroup);
    static IQsDebugProfile* _DebugProfile();

    IQsTessilDevice* m_pIDevice = nullptr;
    IQsThread* m_pIThread = nullptr;
    IQsEvent* m_pIRunEvent = nullptr;
    std::atomic<int> m_eThreadStatus{QS_THREAD_MADE};
    IQsDataCaptureCallBack* m_pICallBack = nullptr;
    unsigned char m_bSurfaceMode = 0;
    std::atomic<unsigned char> m_bTransPicChanged{0}; ///< a concurrent stop and the stop job restore it once
    unsigned char m_bOldTransPic = 0;
    unsigned int m_nErrFileIndex = 0;
    IQsTestDataNotify* m_pINotify = nullptr;
    int64_t m_nNextFrameIndex = -1;
    uint64_t m_nLastRateTimeStamp = 0;
    uint64_t m_nRateFrameCount = 0;
    uint64_t m_nLostFrameCount = 0;
    unsigned char m_bLastEmpty = 0;
    IQsTessilResultBlock* m_pILastBlock = nullptr;
    unsigned int m_nErrGroup = 0;
    std::mutex m_mutex;
};
