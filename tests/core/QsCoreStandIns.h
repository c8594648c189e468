// Stand-in devices, tools and colour camera for the SDK core's tests. They
// record what the core asks of them; the core's own objects (application,
// registry, capture engine, adapters) are the real ones.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/QsDataCaptureEngine.h"
#include "core/QsApplication.h"
#include "core/QsDeviceInterface.h"
#include "core/QsDeviceNotify.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsSDKDeviceCenter.h"
#include "core/QsTextUtils.h"
#include "detect/QsDetect.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"
#include "QsKernel.h"

/** Polls fnDone every millisecond until it holds or nMs passed. */
inline bool QsWaitUntil(const std::function<bool()>& fnDone, unsigned int nMs = 3000)
{
    // Uses the steady clock, so a change of the system time neither shortens nor extends the wait.
    const auto tmEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (!fnDone()) {
        // The condition is tested before the deadline, so it runs at least once even for nMs = 0
        // and once more after the last sleep.
        if (std::chrono::steady_clock::now() > tmEnd) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** A colour camera whose exposure readings come from a function of the reading number. */
class CQsStandInCamera : public IQsRGBCamera
{
public:
    bool m_bEnabled = true;
    SQsVideoResolution m_res{640, 480};
    // The default gives 100, 150, 200 and so on, so the exposure never settles by itself. A test
    // that needs a steady reading replaces the function.
    std::function<unsigned int(int)> m_fnExpose = [](int n) { return 100u + 50u * static_cast<unsigned int>(n); };
    std::atomic<int> m_nReadings{0};
    std::atomic<int> m_nAutoExposeOn{0};
    std::atomic<int> m_nAutoExposeOff{0};
    std::atomic<int> m_nAWBOff{0};

    bool IsEnable(int* pStatus) override
    {
        // The status is 0 even when the camera is disabled; the return value alone carries that
        // state.
        if (pStatus != nullptr) *pStatus = 0;
        return m_bEnabled;
    }
    int GetResolution(SQsVideoResolution& res) override
    {
        res = m_res;
        return 0;
    }
    int EnableAutoExpose(unsigned char byOn) override
    {
        // The conditional picks the counter itself, not a copy, so the increment reaches the
        // member.
        ++(byOn ? m_nAutoExposeOn : m_nAutoExposeOff);
        return 0;
    }
    int EnableAWB(unsigned char byOn) override
    {
        if (!byOn) ++m_nAWBOff;
        return 0;
    }
    int RefreshRGBExpose() override { return 0; }
    unsigned int GetRGBExpose(int* pStatus) override
    {
        if (pStatus != nullptr) *pStatus = 0;
        // The post-increment passes 0 for the first reading and gives each call its own number,
        // even when calls come from different threads.
        return m_fnExpose(m_nReadings++);
    }
};

/** A debug service that records the commands it is sent. */
class CQsStandInDebug : public IQsDeviceDebugInterface
{
public:
    std::vector<unsigned int> m_vecCommands;
    int WriteDebugData(unsigned int nCmd, const unsigned char*, unsigned int) override
    {
        // Keeps the command number and drops the payload, in the order of the calls.
        m_vecCommands.push_back(nCmd);
        return 0;
    }
};

/**
 * A laser sensor (device type 4). Its notify object and listener are kept as
 * the device object keeps them; ending automatic detection with the swing
 * motor enabled tells the listener, as the device does.
 */
class CQsStandInLaser : public IQsOrdaneDevice, public IQsDeviceCalibInterface
{
public:
    explicit CQsStandInLaser(const char* pszKey = "laser-key")
    {
        std::memset(&m_info, 0, sizeof(m_info));
        m_info.nSize = QSDX_EYE_INFO_EX_SIZE;
        m_info.nDeviceType = QSDX_DEVICE_TYPE_LASER;
        // _qsstrcpy writes no terminator for a text that fills the size. Passing one byte less
        // than the array keeps the last zero from the memset above as the terminator.
        _qsstrcpy(m_info.szDeviceKey, sizeof(m_info.szDeviceKey) - 1, pszKey);
        m_info.nFixDisparity = 77;
        m_info.bValid = 1;
        // Fills the record from byte 492 up to its last four bytes with a non-zero pattern, so
        // that a copy that loses this part can be told from a full one. nFixDisparity is written
        // again afterwards so that it holds 77 whatever the fill covered.
        std::memset(reinterpret_cast<unsigned char*>(&m_info) + 492, 0xA5, sizeof(m_info) - 492 - 4);
        m_info.nFixDisparity = 77;
    }
    // The device owns one reference to each of these three. A test that assigns m_pCamera or
    // m_pDebug hands its creation reference over and must add another to keep using the object
    // after the device is gone.
    ~CQsStandInLaser() override
    {
        QsSafeRelease(&m_pNotify);
        QsSafeRelease(&m_pCamera);
        QsSafeRelease(&m_pDebug);
    }

    SQsDxEyeDeviceInfoEx m_info;
    // Decides whether EndAutoDetect tells the listener; with the default false the listener hears
    // nothing.
    bool m_bSwingEnabled = false;
    // Read by both CheckOnline and IsOnline, but only CheckOnline counts its calls, so a test can
    // tell an active check from a plain query.
    std::atomic<bool> m_bOnline{true};
    bool m_bAutoCover = false;
    std::atomic<bool> m_bAutoDetecting{false};
    int m_nImageDataMode = 0;
    bool m_bCalibROI = false;
    EQsCaptureMode m_eCaptureMode = QS_CAPTURE_MODE_LASER;
    SQsAutoCoverControlParam m_coverParam{};
    CQsStandInCamera* m_pCamera = nullptr;
    CQsStandInDebug* m_pDebug = nullptr;
    // Makes PostEndAutoDetect slow on purpose. Between m_bPostEndEntered and m_bPostEndDone a test
    // has this long to act while the call is still running.
    unsigned int m_nPostEndSleepMs = 0;

    std::atomic<int> m_nCheckOnline{0};
    std::atomic<int> m_nCheckTask{0};
    std::atomic<int> m_nReconnect{0};
    std::atomic<int> m_nPostEnd{0};
    std::atomic<bool> m_bPostEndEntered{false};
    std::atomic<bool> m_bPostEndDone{false};
    std::atomic<int> m_nUninstall{0};
    std::atomic<int> m_nClose{0};
    std::atomic<unsigned char> m_byNeedNotify{0};
    std::vector<int> m_vecCover;
    // Guards m_pNotify and m_vecReconnectTimes, which may be touched from another thread than the
    // test's.
    std::mutex m_mutex;
    std::vector<std::chrono::steady_clock::time_point> m_vecReconnectTimes;
    IQsDeviceNotify* m_pNotify = nullptr;
    IQsDeviceListener* m_pListener = nullptr;

    const void* GetDeviceInfo() override { return &m_info; }
    int Open(void*) override { return 0; }
    void Close() override { ++m_nClose; }
    void Uninstall() override { ++m_nUninstall; }
    void SetNotify(IQsDeviceNotify* pNotify) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The new object is referenced before the old one is released. If the same object is set
        // again and the device holds its last reference, the other order would delete it before it
        // is stored.
        QsSafeAddRef(pNotify);
        QsSafeRelease(&m_pNotify);
        m_pNotify = pNotify;
    }
    // Kept without a reference, so the listener must stay alive until the device stops using it or
    // another one is registered.
    void RegisterListener(IQsDeviceListener* pListener) override { m_pListener = pListener; }
    int GetResolution(SQsVideoResolution& res) override
    {
        res = {320, 240};
        return 0;
    }
    int GetVersion(SQsDxVersionInfo& info) override
    {
        // Bits 5 and 8, matching entries 5 and 8 of szVersion filled below. They are added with OR
        // so that flags the caller has already collected survive.
        info.nValidFlags |= 0x20 | 0x100;
        _qsstrcpy(info.szVersion[5], 63, "device-id");
        _qsstrcpy(info.szVersion[8], 63, "fw-1.2.3");
        return 0;
    }
    bool CheckOnline() override
    {
        ++m_nCheckOnline;
        return m_bOnline;
    }
    int Reconnect() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The time is stored before the counter rises, so whoever sees m_nReconnect at n finds
            // at least n entries in the list.
            m_vecReconnectTimes.push_back(std::chrono::steady_clock::now());
        }
        ++m_nReconnect;
        return 0;
    }
    std::vector<std::chrono::steady_clock::time_point> ReconnectTimes()
    {
        // Returns a copy made under the lock, so the caller can go through it while further
        // reconnects are recorded.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecReconnectTimes;
    }
    int GetQMatrix(double* pQ) override
    {
        // Writes 1.0 where QueryOriQMatrix writes 2.0, which shows which of the two a caller used.
        // The other elements are left as the caller had them.
        pQ[0] = 1.0;
        return 0;
    }
    /** Delivers m_nImages grey 4 x 2 surfaces (left, then right) filled with 7 and 9. */
    int m_nImages = 2;
    int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int) override
    {
        // With m_nImages at 1 only the left output is written, and at 0 neither is. The return
        // value is 0 in all cases, so a caller must set its pointers to null beforehand and check
        // them. Each surface delivered carries a reference for the caller.
        SQsSurfaceDesc desc;
        desc.nWidth = 4;
        desc.nHeight = 2;
        desc.nFormat = QS_SURFACE_GRAY8;
        for (int i = 0; i < m_nImages && i < 2; ++i) {
            IQsSurface* pSurface = nullptr;
            QsCreateCustomSurface(desc, nullptr, &pSurface);
            unsigned char* pData = nullptr;
            uint32_t nSize = 0;
            if (pSurface->LockSurface(&pData, &nSize)) {
                std::memset(pData, i == 0 ? 7 : 9, nSize);
                pSurface->UnLockSurface();
            }
            *(i == 0 ? ppLeft : ppRight) = pSurface;
        }
        return 0;
    }

    void PostEndAutoDetect() override
    {
        // Entered is set before the optional sleep, and the counter and Done after it, so a
        // waiting test can distinguish a call in progress from a finished one.
        m_bPostEndEntered = true;
        if (m_nPostEndSleepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_nPostEndSleepMs));
        ++m_nPostEnd;
        m_bPostEndDone = true;
    }
    bool IsAutoDetecting() override { return m_bAutoDetecting; }
    // The stream as the capture engine's laser capture drives it: accepted, nothing pushed.
    int PreAutoDetect() override { return 0; }
    int BeginGetAutoDetect(unsigned int, IQsEyeDeviceDataCallBack*, IQsSignal**) override { return 0; }
    int EndGetAutoDetect() override { return 0; }
    int GetImageDataMode() override { return m_nImageDataMode; }
    void OnNotify(EQsDeviceWorkStatus eStatus) override
    {
        IQsDeviceNotify* pNotify = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Takes a reference under the lock and makes the call after releasing it. The object
            // then survives a SetNotify from another thread, and a callback that itself calls
            // SetNotify does not block on this non-recursive mutex.
            pNotify = m_pNotify;
            QsSafeAddRef(pNotify);
        }
        if (pNotify != nullptr) pNotify->OnChangeStatus(this, eStatus);
        QsSafeRelease(&pNotify);
    }
    bool QueryRGBCamera(IQsRGBCamera** ppCamera) override
    {
        if (m_pCamera == nullptr) return false;
        // The caller receives its own reference and must release it. Without a camera the method
        // returns false and does not write the output.
        m_pCamera->AddRef();
        *ppCamera = m_pCamera;
        return true;
    }

    // Deliberately different from the 320 x 240 of GetResolution, so that a mix-up of sensor size
    // and working size shows.
    void GetOriResolution(SQsVideoResolution& res) override { res = {1280, 960}; }
    bool IsOnline() override { return m_bOnline; }
    void OnCheckTask() override { ++m_nCheckTask; }
    void SetNeedNotifyAutoStop(unsigned char byNeed) override { m_byNeedNotify = byNeed; }
    bool IsNeedNotifyAutoStop() override { return m_byNeedNotify != 0; }
    bool QueryDebugInterface(IQsDeviceDebugInterface** ppDebug) override
    {
        if (m_pDebug == nullptr) return false;
        m_pDebug->AddRef();
        *ppDebug = m_pDebug;
        return true;
    }
    int GetCaptureMode(EQsCaptureMode& eMode) override
    {
        eMode = m_eCaptureMode;
        return 0;
    }
    int CoverCamera(unsigned char byClose) override
    {
        // Keeps the arguments in call order, so a test can check the sequence of closing and
        // opening as well as the number of calls.
        m_vecCover.push_back(byClose);
        return 0;
    }
    bool IsEnableAutoCoverControl() override { return m_bAutoCover; }
    int GetAutoCoverControlParam(SQsAutoCoverControlParam& param) override
    {
        param = m_coverParam;
        return 0;
    }

    // IQsDeviceCalibInterface
    int QueryOriQMatrix(double* pQ) override
    {
        pQ[0] = 2.0;
        return 0;
    }
    void EnableCalibROI(int nOn) override { m_bCalibROI = nOn != 0; }
    bool IsEnableCalibROI() override { return m_bCalibROI; }

    /** The end of automatic detection, as the capture's stop reaches the device. */
    void EndAutoDetect()
    {
        // Cleared before the listener is called, so a listener that asks IsAutoDetecting already
        // gets false.
        m_bAutoDetecting = false;
        if (m_bSwingEnabled && m_pListener != nullptr) m_pListener->OnStopSignal(this);
    }
};

/** A binocular device of the plug-in (device type 1). */
class CQsStandInBivane : public IQsBivaneDevice
{
public:
    explicit CQsStandInBivane(const char* pszKey = "bivane-key")
    {
        std::memset(&m_info, 0, sizeof(m_info));
        m_info.nSize = QSDX_BIVANE_INFO_EX_SIZE;
        m_info.nDeviceType = QSDX_DEVICE_TYPE_BIVANE;
        _qsstrcpy(m_info.szDeviceKey, sizeof(m_info.szDeviceKey) - 1, pszKey);
        m_info.bValid = 1;
        // A recognisable non-zero pattern, which shows whether the plug-in's part of the record is
        // carried along when the record is copied.
        std::memset(m_info.byPluginData, 0x5A, sizeof(m_info.byPluginData));
    }
    SQsDxBivaneDeviceInfoEx m_info;
    std::atomic<int> m_nReconnect{0};
    std::atomic<int> m_nOpen{0};
    SQsDeviceInstallParam m_lastInstall;

    const void* GetDeviceInfo() override { return &m_info; }
    int Open(void* pRecord) override
    {
        ++m_nOpen;
        // Copies the record, so it can be inspected after the caller's own has gone. pRecord must
        // point to an SQsDeviceInstallParam; it is cast and read without a check.
        m_lastInstall = *static_cast<SQsDeviceInstallParam*>(pRecord);
        return 0;
    }
    int GetResolution(SQsVideoResolution& res) override
    {
        res = {1280, 960};
        return 0;
    }
    int Reconnect() override
    {
        ++m_nReconnect;
        // Non-zero, unlike the laser's 0, so a test can see whether the device's own return value
        // reaches the caller.
        return 5;
    }
};

/** A tool that records the calls the core makes; disabling it ends the device's detection. */
class CQsStandInTool : public IQsDetect
{
public:
    // Without a device, EnableAutoDetect just records the call. With one, the device must outlive
    // the tool's use, since no reference is taken.
    explicit CQsStandInTool(CQsStandInLaser* pDevice = nullptr) : m_pDevice(pDevice) {}
    CQsStandInLaser* m_pDevice; ///< not referenced
    std::mutex m_mutex;
    std::vector<std::string> m_vecCalls;
    // Set by the test, which keeps ownership: the tool adds references for callers but does not
    // release this one on destruction.
    IQsDetectResult* m_pResult = nullptr;

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecCalls;
    }
    int EnableAutoDetect(bool bOn) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_vecCalls.push_back(bOn ? "EnableAutoDetect(true)" : "EnableAutoDetect(false)");
        }
        // Runs after the lock is released. EndAutoDetect may call the device's listener, and if
        // that led back into this tool, recording the call would block on the mutex already held.
        if (!bOn && m_pDevice != nullptr) m_pDevice->EndAutoDetect();
        return 0;
    }
    int RegisterResultSink(IQsEyeDeviceSink*) override { return 0; }
    int UnRegisterResultSink() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecCalls.push_back("UnRegisterResultSink");
        return 0;
    }
    bool GetDetectResult(IQsDetectResult** ppResult) override
    {
        // Takes the caller's reference before handing the pointer out. Without a result the null
        // pointer is still written and the method returns false.
        QsSafeAddRef(m_pResult);
        *ppResult = m_pResult;
        return m_pResult != nullptr;
    }
};

/** Collects the statuses a status callback receives. */
struct SQsStatusLog
{
    std::mutex mutex;
    std::vector<int> vecStatus;

    static void OnStatus(EQsDeviceWorkStatus eStatus, void* pUser)
    {
        // pUser has to be the address of the SQsStatusLog, which must stay alive for as long as
        // callbacks can arrive.
        auto* pLog = static_cast<SQsStatusLog*>(pUser);
        std::lock_guard<std::mutex> lock(pLog->mutex);
        pLog->vecStatus.push_back(eStatus);
    }
    std::vector<int> Get()
    {
        // The copy is made under the lock, so statuses arriving later do not change what the
        // caller examines.
        std::lock_guard<std::mutex> lock(mutex);
        return vecStatus;
    }
    int Count(int nStatus)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (int s : vecStatus) n += s == nStatus ? 1 : 0;
        return n;
    }
};

/** The running application's registry with a reference. */
inline CQsSDKDeviceCenter* QsTestCenter()
{
    // QueryDeviceCenter adds the reference, and the caller must release it. The application must
    // be running, since GetApp is used without a check.
    CQsSDKDeviceCenter* pCenter = nullptr;
    QsSDKAppHelper::GetApp()->QueryDeviceCenter(&pCenter);
    return pCenter;
}

/** The running application's capture engine. */
inline CQsDataCaptureEngine* QsTestEngine()
{
    IQsDataCaptureEngine* pEngine = nullptr;
    QsSDKAppHelper::GetApp()->QueryCaptureEngine(&pEngine);
    // Null if the engine is of another class. The pointer returned carries no reference, so it is
    // valid only while the application keeps its engine, and the caller must not release it.
    auto* p = dynamic_cast<CQsDataCaptureEngine*>(pEngine);
    pEngine->Release(); // the application keeps its own reference
    return p;
}

/** Adds the device to the running application's device manager under its key. */
inline void QsTestAddToManager(IQsDevice* pDevice, const char* pszKey)
{
    IQsDeviceManager* pManager = nullptr;
    QsSDKAppHelper::GetApp()->QueryDeviceManager(&pManager);
    pManager->AddDevice(-1, pDevice, pszKey);
    // Gives back just the reference from the query; the device stays in the manager under its key.
    pManager->Release();
}
