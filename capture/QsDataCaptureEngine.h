// The application's one capture engine: one capture object per device or
// data source, made on first use, and the stop signals of detection starts.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <list>
#include <map>
#include <mutex>

#include "capture/QsDataCapture.h"
#include "capture/QsDataSource.h"

class IQsDetectResult;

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

    // The operations below return -79993 for the null arguments they test, and
    // otherwise the capture object's status; when no capture object exists or
    // can be made for the source they return 0 and leave the out-parameter as
    // the caller set it.

    virtual int RequestSurface(IQsDevice* pDevice, IQsSurfaceCollection** ppSurfaces) = 0;
    virtual int RequestSurface(IQsDataSource* pSource, IQsSurfaceCollection** ppSurfaces) = 0;
    virtual int RequestData(IQsDevice* pDevice, unsigned int nCode, IQsDetectResult** ppResult) = 0;
    virtual int RequestData(IQsDataSource* pSource, unsigned int nCode, IQsDetectResult** ppResult) = 0;
    /** A data source has no stop signal: ppSignal is passed straight through and nothing is listed. */
    virtual int StartDetect(IQsDataSource* pSource, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                            IQsSignal** ppSignal) = 0;
    /** Never makes a capture object. */
    virtual int StopDetect(IQsDevice* pDevice) = 0;
    virtual int StopDetect(IQsDataSource* pSource) = 0;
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

    int RequestSurface(IQsDevice* pDevice, IQsSurfaceCollection** ppSurfaces) override;
    int RequestSurface(IQsDataSource* pSource, IQsSurfaceCollection** ppSurfaces) override;
    int RequestData(IQsDevice* pDevice, unsigned int nCode, IQsDetectResult** ppResult) override;
    int RequestData(IQsDataSource* pSource, unsigned int nCode, IQsDetectResult** ppResult) override;
    int StartDetect(IQsDataSource* pSource, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                    IQsSignal** ppSignal) override;
    int StopDetect(IQsDevice* pDevice) override;
    int StopDetect(IQsDataSource* pSource) override;

    /** Keeps {device, signal} (a reference to each) until the signal fires or is cancelled. */
    void AddWaitSignal(IQsDevice* pDevice, IQsSignal* pSignal);
    size_t GetWaitSignalCount();
    /** Entries of the capture map (also those whose creation failed); diagnostics and tests. */
    size_t GetCaptureCount();

protected:
    CQsDataCaptureEngine() = default;
    ~CQsDataCaptureEngine() override;

private:
    /**
     * The capture object of the source with a reference for the caller; made
     * on first use when bMake is set. A creation that failed is remembered:
     * later lookups of that source fail without trying again.
     */
    bool _QueryCapture(IQsUnknown* pSource, IQsDataCapture** ppCapture, bool bMake);
    static IQsUnknown* _Key(IQsDevice* pDevice) { return pDevice; }
    static IQsUnknown* _Key(IQsDataSource* pSource) { return pSource; }

    std::mutex m_mutexCapture;
    std::map<IQsUnknown*, IQsDataCapture*> m_mapCapture;
    std::mutex m_mutexSignal;
    std::list<SQsWaitSignalInfo> m_lstWaitSignal;
};

/** Creates the capture engine; true when *ppEngine holds it with one reference. */
bool QsCreateCaptureEngine(IQsDataCaptureEngine** ppEngine);
