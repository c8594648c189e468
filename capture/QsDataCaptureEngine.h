// The application's one capture engine.
// Minimal until the capture subsystem is built: it keeps the stop-signal wait
// list that the application's workers poll, and answers raw-capture and
// detection requests as an engine with no capture object for any source.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <list>
#include <mutex>

class IQsDataCaptureEngine : public IQsUnknown
{
public:
    /** A fired stop signal of a device's detection; both references go to the receiver. */
    struct SQsWaitSignalInfo
    {
        IQsDevice* pDevice = nullptr;
        IQsSignal* pSignal = nullptr;
    };

    /** Raw capture of the device into pCallBack; -79993 for a null device or callback. */
    virtual int StartCapture(IQsDevice* pDevice, IQsDataCaptureCallBack* pCallBack) = 0;
    /** Stops raw capture; -79993 for a null device, 0 when it has no capture object. */
    virtual int StopCapture(IQsDevice* pDevice) = 0;
    /** Starts detection; a stop signal the capture hands back is kept in the wait list. */
    virtual int StartDetect(IQsDevice* pDevice, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                            IQsSignal** ppSignal) = 0;
    /** Releases and forgets the capture object of the source; 0 also when there is none. */
    virtual int RemoveCacheSource(IQsUnknown* pSource) = 0;
    /**
     * Appends the records whose signal has fired (handing over their references)
     * and drops the cancelled ones; the others wait for a later call.
     */
    virtual void QueryProcSignal(std::list<SQsWaitSignalInfo>& lstSignals) = 0;
};

class CQsDataCaptureEngine : public IQsDataCaptureEngine
{
public:
    static bool CreateInstance(IQsDataCaptureEngine** ppEngine);

    int StartCapture(IQsDevice* pDevice, IQsDataCaptureCallBack* pCallBack) override;
    int StopCapture(IQsDevice* pDevice) override;
    int StartDetect(IQsDevice* pDevice, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                    IQsSignal** ppSignal) override;
    int RemoveCacheSource(IQsUnknown* pSource) override;
    void QueryProcSignal(std::list<SQsWaitSignalInfo>& lstSignals) override;

    /** Keeps {device, signal} (a reference to each) until the signal fires or is cancelled. */
    void AddWaitSignal(IQsDevice* pDevice, IQsSignal* pSignal);
    size_t GetWaitSignalCount();

protected:
    CQsDataCaptureEngine() = default;
    ~CQsDataCaptureEngine() override;

private:
    std::mutex m_mutexSignal;
    std::list<SQsWaitSignalInfo> m_lstWaitSignal;
};

/** Creates the capture engine; true when *ppEngine holds it with one reference. */
bool QsCreateCaptureEngine(IQsDataCaptureEngine** ppEngine);
