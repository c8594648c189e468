// The capture object of a colour camera: image capture only.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <chrono>

#include "capture/QsCaptureLoop.h"
#include "capture/QsDataCapture.h"
#include "core/QsCorvaneEyeDevice.h"

class IQsTestDataNotify;

/**
 * Starts and stops the camera's continuous capture and hands every image
 * pair to the tool's callback: the camera calls OnOutputSurface itself in
 * callback mode, otherwise a worker of the capture pulls the pairs. Measures
 * the frame rate for the test-data notify. No single shots, no detection.
 */
class CQsCorvaneEyeDataCapture : public IQsDataCapture, public IQsEyeDeviceDataCallBack
{
public:
    /** False when either argument is null or the device is not a colour camera. */
    static bool CreateInstance(IQsDevice* pDevice, IQsDataCapture** ppCapture);

    /** One pair (camera wait 5000 ms); 0, -79993 null out or no device, -79959 no pair. */
    int RequestSurface(IQsSurfaceCollection** ppSurfaces) override;
    int RequestData(unsigned int nCode, IQsDetectResult** ppResult) override;
    int StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal) override;
    int StopDetect() override { return -80000; }
    /** -79993 no device or callback; -79971 while the camera captures; else the camera's status. */
    int StartCapture(IQsDataCaptureCallBack* pCallBack) override;
    /** -79962 without a device; 0 when the camera is not capturing; else EndCapture's status. */
    int StopCapture() override;

    /** One pair from the camera (its thread) or the worker. */
    void OnOutputSurface(IQsSurface* pLeft, IQsSurface* pRight, const SQsOutputFrameProps& props) override;
    void OnOutputResultBlock(IQsDataBlock* pBlock) override { (void)pBlock; }

private:
    using TClock = std::chrono::system_clock;
    CQsCorvaneEyeDataCapture() = default;
    ~CQsCorvaneEyeDataCapture() override;
    bool _Init(IQsDevice* pDevice);
    int _StartCapture(IQsDataCaptureCallBack* pCallBack);
    int _StopCapture();
    void _OnRunBegin();
    bool _OnPull();

    IQsCorvaneEyeDevice* m_pIDevice = nullptr;
    CQsCaptureLoop m_loop; ///< pulls the pairs of a camera not in callback mode
    std::atomic<IQsDataCaptureCallBack*> m_pICallBack{nullptr};
    IQsTestDataNotify* m_pINotify = nullptr;
    TClock::time_point m_tStart{};
    TClock::time_point m_tLastRate{};
    std::atomic<uint64_t> m_nFrameCount{0};
};
