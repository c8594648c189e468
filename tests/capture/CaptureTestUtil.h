// Fakes shared by the capture tests: an in-memory app-data device and a laser
// result block with chosen numbers and points.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/QsDeviceInterface.h"
#include "link/frame/QsTessilResultBlock.h"

/** App-data window kept in memory; counts the transfers and can fail them. */
class CFakeAppDataDevice : public IQsOrdaneDevice
{
public:
    // Stores byte by byte, so 3 bytes written at address 16 fill the keys 16, 17 and 18. A forced
    // failure still counts as a write but stores nothing; with m_nFailWrites at 2, the next two
    // calls fail and the third succeeds.
    int WriteAppData(unsigned int nAddress, const unsigned char* pData, unsigned int nLength) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nWrites;
        if (m_nFailWrites > 0) {
            --m_nFailWrites;
            return -69993;
        }
        for (unsigned int i = 0; i < nLength; ++i)
            m_mapData[nAddress + i] = pData[i];
        return 0;
    }
    // Addresses that were never written read as 0xFF, so a read across a gap succeeds rather than
    // fails. A forced failure counts as a read and leaves the caller's buffer untouched.
    int ReadAppData(unsigned int nAddress, unsigned char* pData, unsigned int nLength) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nReads;
        if (m_nFailReads > 0) {
            --m_nFailReads;
            return -69993;
        }
        for (unsigned int i = 0; i < nLength; ++i) {
            auto it = m_mapData.find(nAddress + i);
            pData[i] = it != m_mapData.end() ? it->second : 0xFF;
        }
        return 0;
    }
    // Changes a byte behind the back of the code under test: neither the transfer counters nor the
    // forced failures are involved. Peek is the matching read.
    void Poke(unsigned int nAddress, unsigned char byValue)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapData[nAddress] = byValue;
    }
    unsigned char Peek(unsigned int nAddress)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapData.find(nAddress);
        return it != m_mapData.end() ? it->second : 0xFF;
    }

    // Held by the methods around the map and the counters. A test that reads a counter directly
    // does so without this lock, so no transfer may be running on another thread at that moment.
    std::mutex m_mutex;
    std::map<unsigned int, unsigned char> m_mapData;
    int m_nWrites = 0;
    int m_nReads = 0;
    int m_nFailWrites = 0;
    int m_nFailReads = 0;
};

/** A laser frame with chosen numbers and type-0 points. */
class CFakeLaserBlock : public IQsTessilResultBlock
{
public:
    // The point count is just the number to report and is not tied to the stored points: a default
    // block reports 1 original point while its point lists are empty, and AddPoint does not change
    // it.
    explicit CFakeLaserBlock(uint64_t nFrameIndex = 0, uint64_t nTimeStamp = 0, uint32_t nPoints = 1)
        : m_nFrameIndex(nFrameIndex), m_nTimeStamp(nTimeStamp), m_nOriPointCount(nPoints)
    {
    }

    ~CFakeLaserBlock() override
    {
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }

    // Hands out both surfaces or neither. On false the output pointers are not written; on true
    // the caller owns one reference to each surface.
    bool QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        if (m_pLeft == nullptr || m_pRight == nullptr) return false;
        m_pLeft->AddRef();
        m_pRight->AddRef();
        *ppLeft = m_pLeft;
        *ppRight = m_pRight;
        return true;
    }
    void QueryColorSurface(IQsSurface** ppColor) override { *ppColor = nullptr; }
    uint64_t GetFrameIndex() override { return m_nFrameIndex; }
    uint64_t GetTimeStamp() override { return m_nTimeStamp; }
    // Does no processing, only keeps the parameters and counts the call. GetXOffset reads its two
    // values from the parameters kept here, so it reflects the latest call.
    void ProcessData(const SQsLaserResultAfterProcParam& param) override
    {
        m_param = param;
        ++m_nProcessCount;
    }
    uint32_t GetOriTimeStamp() override { return static_cast<uint32_t>(m_nTimeStamp); }
    // Keeps the low 32 bits, so a frame index of 4294967303 comes back as 7.
    uint32_t GetOriFrameIndex() override { return static_cast<uint32_t>(m_nFrameIndex); }
    uint64_t GetEncodeNo() override { return m_nEncodeNo; }
    float GetSwingAngle(bool& bValid) override
    {
        bValid = true;
        return 1.5f;
    }
    void SetEndOnceScan(unsigned char bEnd) override { m_bEnd = bEnd; }
    unsigned char IsEndOnceScan() override { return m_bEnd; }
    bool IsEndAngle() override { return false; }
    int GetXOffset(double& dOffset, double& dStep) override
    {
        dOffset = m_param.m_dXOffset;
        dStep = m_param.m_dXOffsetStep;
        return 0;
    }
    // The requested type is ignored. The pointer is borrowed from the vector and may become
    // invalid at the next AddPoint; without points the result is null with a count of 0.
    void* Get3DResult(EQsResultDataType eType, int& nCount) override
    {
        (void)eType;
        nCount = static_cast<int>(m_vec3D.size());
        return m_vec3D.empty() ? nullptr : m_vec3D.data();
    }
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        (void)eType;
        nCount = static_cast<int>(m_vec2D.size());
        return m_vec2D.empty() ? nullptr : m_vec2D.data();
    }
    int GetResult(EQsResultDataType, void*, void*, int& nCount) override
    {
        nCount = 0;
        return 0;
    }
    bool IsValidFrameIndex() override { return true; }
    unsigned int QuerySaveDataTotleSize() override { return 7; }
    // Writes no file but notes the path, with a null path kept as an empty string. The list is
    // static, so a test can check the saves after the blocks themselves are gone.
    int SaveData(const char* pszPath, double, IQsDebugSaveProgress*) override
    {
        std::lock_guard<std::mutex> lock(s_mutexSaved);
        s_vecSaved.emplace_back(pszPath != nullptr ? pszPath : "");
        return 0;
    }
    uint32_t GetOriPointCount() override { return m_nOriPointCount; }
    void GetVolume(SQsCoalBlockData* pVolume, float*) override
    {
        if (pVolume != nullptr) pVolume->fVolume = 2.5f;
    }
    uint16_t GetBlockID() override { return 77; }
    unsigned char IsLastLine() override { return 0; }

    /** Adds a point: 3D (x, y, z) with its left pixel. */
    void AddPoint(double x, double y, double z, int nPixelX, int nPixelY)
    {
        SQsDx3DPosition p{};
        p.nIndex = static_cast<int32_t>(m_vec3D.size());
        p.point = {x, y, z};
        m_vec3D.push_back(p);
        SQsDx2DPosition q{};
        q.nIndex = p.nIndex;
        q.left = {nPixelX, nPixelY};
        q.right = {nPixelX, nPixelY};
        m_vec2D.push_back(q);
    }

    // Swaps the list out, so a second call returns only paths saved since the first. As all blocks
    // share the list, a test that leaves entries behind passes them on to the next caller in the
    // same process.
    static std::vector<std::string> TakeSaved()
    {
        std::lock_guard<std::mutex> lock(s_mutexSaved);
        std::vector<std::string> vec;
        vec.swap(s_vecSaved);
        return vec;
    }

    uint64_t m_nFrameIndex;
    uint64_t m_nTimeStamp;
    uint64_t m_nEncodeNo = 0;
    uint32_t m_nOriPointCount;
    unsigned char m_bEnd = 0;
    int m_nProcessCount = 0;
    SQsLaserResultAfterProcParam m_param;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<SQsDx2DPosition> m_vec2D;

    // Inline static members give the header one shared definition, however many test sources
    // include it.
    static inline std::mutex s_mutexSaved;
    static inline std::vector<std::string> s_vecSaved;
};

#include "detect/QsDetectResult.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsTestFactory.h"

/** A laser sensor without a link: start, stop and pushes are driven by the test. */
class CFakeLaserDevice : public IQsOrdaneDevice
{
public:
    int GetDeviceType() override { return m_nType; }
    int GetResolution(SQsVideoResolution& res) override
    {
        res.nWidth = 640;
        res.nHeight = m_nHeight;
        return 0;
    }
    bool IsAutoDetecting() override { return m_bDetecting.load(); }
    int PreAutoDetect() override { return 0; }
    // Counts the call and notes the mode even when the start is set to fail. A failing start
    // returns before touching the callback or the signal, unless m_bSignalOnFailure is set; then
    // it hands out a signal first and still returns the error.
    int BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal) override
    {
        ++m_nBegins;
        m_nLastMode = nMode;
        if (m_nBeginStatus != 0 && !m_bSignalOnFailure) return m_nBeginStatus;
        m_pCallBack.store(pCallBack);
        if (ppSignal != nullptr) {
            QsSafeRelease(&m_pSignal);
            QsKernel::QsCreateSignal(&m_pSignal);
            // Two references exist from here on: the one from creation stays in m_pSignal and this
            // one belongs to the caller, who can still use the signal after EndGetAutoDetect has
            // dropped the device's own.
            m_pSignal->AddRef();
            *ppSignal = m_pSignal;
        }
        if (m_nBeginStatus != 0) {
            // A failed start must not leave a callback behind, or a later Push would deliver to a
            // tool that was never started.
            m_pCallBack.store(nullptr);
            return m_nBeginStatus;
        }
        m_bDetecting = true;
        return 0;
    }
    int EndGetAutoDetect() override
    {
        ++m_nEnds;
        // A forced failure leaves the device running: IsAutoDetecting stays true, and the callback
        // and signal stay in place.
        if (m_nEndStatus != 0) return m_nEndStatus;
        m_bDetecting = false;
        m_pCallBack.store(nullptr);
        if (m_pSignal != nullptr) {
            // Cancelled before the release, so that a holder of the other reference sees the
            // signal closed.
            m_pSignal->CancelSignal();
            QsSafeRelease(&m_pSignal);
        }
        return 0;
    }
    int EnableTransPicMode(unsigned char byOn) override
    {
        m_byTransPic = byOn;
        ++m_nTransPicSets;
        return 0;
    }
    unsigned char IsEnableTransPicMode() override { return m_byTransPic; }
    // The caller's buffer must have room for 16 doubles; it is left unwritten when m_nQStatus
    // forces an error.
    int GetQMatrix(double* pQ) override
    {
        if (m_nQStatus != 0) return m_nQStatus;
        for (int i = 0; i < 16; ++i)
            pQ[i] = m_arrQ[i];
        return 0;
    }
    using IQsOrdaneDevice::Detect;
    // Returns the same block each time with a fresh reference, so repeated requests see the same
    // frame index. Without a block it fails with -79967 and does not write the output.
    int Detect(IQsTessilResultBlock** ppBlock) override
    {
        if (m_pNextBlock == nullptr) return -79967;
        m_pNextBlock->AddRef();
        *ppBlock = m_pNextBlock;
        return 0;
    }
    int Detect(unsigned int nMode, IQsDataBlock** ppBlock) override
    {
        if (nMode != 0) return -80000;
        // A separate variable is needed because a pointer to a derived pointer does not convert to
        // a pointer to a base pointer. It starts as null, so a failed Detect gives the caller null
        // and not a leftover value.
        IQsTessilResultBlock* pBlock = nullptr;
        const int nRet = Detect(&pBlock);
        *ppBlock = pBlock;
        return nRet;
    }
    // Succeeds even when no images were set; the outputs are null then, so callers have to check
    // the pointers and not just the status.
    int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int) override
    {
        QsSafeAddRef(m_pLeft);
        QsSafeAddRef(m_pRight);
        *ppLeft = m_pLeft;
        *ppRight = m_pRight;
        return 0;
    }
    // The regions are filled in even if m_nROIStatus reports an error. GetCalibROI shares the same
    // two regions but always returns 0.
    int GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right) override
    {
        left = m_arrROI[0];
        right = m_arrROI[1];
        return m_nROIStatus;
    }
    int GetCalibROI(SQsDxROIRect& left, SQsDxROIRect& right) override
    {
        left = m_arrROI[0];
        right = m_arrROI[1];
        return 0;
    }
    int SetLaserParam(unsigned int nValue) override
    {
        m_nLaserParam = nValue;
        return 0;
    }
    int GetLaserParam(unsigned int& nValue) override
    {
        nValue = m_nLaserParam;
        return 0;
    }
    // Without a store the output is set to null and the status is -1; with one the caller receives
    // its own reference.
    int QueryAppDataStore(IQsDeviceAppDataStore** ppStore) override
    {
        if (ppStore == nullptr) return -1;
        *ppStore = m_pStore;
        QsSafeAddRef(m_pStore);
        return m_pStore != nullptr ? 0 : -1;
    }
    int SetSpeedMode(unsigned int nMode) override
    {
        m_nSpeedMode = static_cast<int>(nMode);
        return 0;
    }
    int SetSpeedCoe(float fCoe) override
    {
        m_fSpeedCoe = fCoe;
        return 0;
    }
    bool QuerySwingDevice(IQsSwingMotorDevice** ppSwing) override
    {
        if (ppSwing == nullptr || m_pSwing == nullptr) return false;
        m_pSwing->AddRef();
        *ppSwing = m_pSwing;
        return true;
    }
    unsigned char IsEnableAutoRoateAngle() override { return m_byAutoRotate; }
    int GetFrameRate(unsigned short& nRate) override
    {
        nRate = 100;
        return 0;
    }
    int QueryParamRange(EQsDeviceParamType, unsigned int& nLow, unsigned int& nHigh) override
    {
        nLow = 1;
        nHigh = 50;
        return 0;
    }

    bool IsCallBackMode() override { return m_bCallBackMode; }
    // True only inside a callback made by Push, on the pushing thread. At other times the stored
    // id is the default one, which matches no running thread.
    bool IsOnDeviceWorker() override { return std::this_thread::get_id() == m_pushThread.load(); }
    // A queued block leaves the list together with its reference, so the caller must release it.
    // With an empty queue the status is still 0 and the output is not written, so the caller has
    // to preset it to null to tell the cases apart.
    int GetAutoDetectBlock(IQsTessilResultBlock** ppBlock, unsigned int nWaitMs) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutexPull);
            if (!m_vecPull.empty()) {
                *ppBlock = m_vecPull.front();
                m_vecPull.erase(m_vecPull.begin());
                return 0;
            }
        }
        // Sleeps after the lock is released, so QueuePull can add a block in the meantime. The
        // wait is capped at 2 ms: a request for 50 sleeps 2, a request for 1 sleeps 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs < 2 ? nWaitMs : 2));
        return 0;
    }
    /** Queues a block for the pull of a device that is not in callback mode (the reference moves). */
    void QueuePull(IQsTessilResultBlock* pBlock)
    {
        std::lock_guard<std::mutex> lock(m_mutexPull);
        m_vecPull.push_back(pBlock);
    }

    /** Pushes one block as the device's process worker would. */
    void Push(IQsDataBlock* pBlock)
    {
        IQsEyeDeviceDataCallBack* pCallBack = m_pCallBack.load();
        m_pushThread.store(std::this_thread::get_id());
        if (pCallBack != nullptr) pCallBack->OnOutputResultBlock(pBlock);
        m_pushThread.store(std::thread::id());
    }

    // Releases what the test placed in the members, so assigning a raw pointer to one of them
    // hands over a reference. Queued blocks that were never pulled are released as well.
    ~CFakeLaserDevice() override
    {
        QsSafeRelease(&m_pSignal);
        QsSafeRelease(&m_pNextBlock);
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
        QsSafeRelease(&m_pStore);
        QsSafeRelease(&m_pSwing);
        QsSafeRelease(m_vecPull);
    }

    int m_nType = QS_DEVICE_ORDANE;
    int m_nHeight = 480;
    std::atomic<bool> m_bDetecting{false};
    // Atomic because a test may push from another thread than the one that starts and stops.
    std::atomic<IQsEyeDeviceDataCallBack*> m_pCallBack{nullptr};
    IQsSignal* m_pSignal = nullptr;
    int m_nBegins = 0;
    int m_nEnds = 0;
    unsigned int m_nLastMode = 0;
    int m_nBeginStatus = 0;
    bool m_bSignalOnFailure = false; ///< a failing start still hands out its signal
    int m_nEndStatus = 0;
    unsigned char m_byTransPic = 0;
    int m_nTransPicSets = 0;
    int m_nQStatus = 0;
    // Taken as four rows of four and multiplied by (x, y, d, 1), this gives (x - 320, y - 240,
    // 1000, 0.01 * d). For x = 420, y = 240 and d = 100 that is (100, 0, 1000, 1); at d = 50 the
    // last term is 0.5, which doubles the values after division.
    double m_arrQ[16] = {1, 0, 0, -320, 0, 1, 0, -240, 0, 0, 0, 1000, 0, 0, 0.01, 0};
    IQsTessilResultBlock* m_pNextBlock = nullptr;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    SQsDxROIRect m_arrROI[2] = {{0, 640, 10, 470}, {0, 640, 10, 470}};
    int m_nROIStatus = 0;
    unsigned int m_nLaserParam = 0;
    IQsDeviceAppDataStore* m_pStore = nullptr;
    // Stays at -1 until SetSpeedMode is called, so a test can tell an untouched mode from mode 0.
    int m_nSpeedMode = -1;
    float m_fSpeedCoe = 0.0f;
    IQsSwingMotorDevice* m_pSwing = nullptr;
    unsigned char m_byAutoRotate = 0;
    bool m_bCallBackMode = true;
    std::atomic<std::thread::id> m_pushThread{};
    std::mutex m_mutexPull;
    std::vector<IQsTessilResultBlock*> m_vecPull;
};

/** Records what a capture hands its tool. */
class CRecordingCaptureCallBack : public IQsDataCaptureCallBack
{
public:
    // A null collection is recorded as -1, which keeps it apart from an empty one with 0. Both
    // vectors grow together, so the same position in each belongs to the same call.
    void OnCaptureSurface(IQsUnknown*, IQsSurfaceCollection* pSurfaces, const SQsOutputFrameProps& props) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecSurfaceCounts.push_back(pSurfaces != nullptr ? pSurfaces->GetCount() : -1);
        m_vecProps.push_back(props);
    }
    // Keeps the frame index and not the result, so recording adds no reference that could disturb
    // a count check. A null result is recorded as -1.
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pLastSource = pSource;
        m_vecFrames.push_back(pResult != nullptr ? pResult->GetFrameIndex() : -1);
    }
    void OnOutputUnknownData(IQsUnknown*, IQsDataBlock*) override { ++m_nUnknown; }
    size_t ResultCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecFrames.size();
    }

    std::mutex m_mutex;
    std::vector<int64_t> m_vecFrames;
    std::vector<int> m_vecSurfaceCounts;
    std::vector<SQsOutputFrameProps> m_vecProps;
    // Held without a reference, so it is meant for comparing and must not be used once the source
    // may be gone.
    IQsUnknown* m_pLastSource = nullptr;
    std::atomic<int> m_nUnknown{0};
};

/** Records the notify calls as text lines. */
class CRecordingNotify : public IQsTestDataNotify
{
public:
    void OnResultData(IQsUnknown*, IQsDetectResult* pResult) override
    {
        Add("result " + std::to_string(pResult->GetFrameIndex()));
    }
    void OnLostFrameCount(IQsUnknown*, unsigned long long nLost) override { Add("lost " + std::to_string(nLost)); }
    void OnFrameRate(IQsUnknown*, double dRate) override { Add("rate " + std::to_string(int(dRate))); }
    void OnStatisticPair(IQsUnknown*, double a, double b) override
    {
        Add("pair " + std::to_string(int(a)) + " " + std::to_string(int(b)));
    }
    void OnStatisticValue(IQsUnknown*, double d) override { Add("value " + std::to_string(int(d))); }
    // Joins the frame indexes in the order given: blocks 3 and 4 become "errors 3 4", and an empty
    // vector leaves just "errors".
    void OnErrorBlocks(IQsUnknown*, const std::vector<IQsTessilResultBlock*>& vec) override
    {
        std::string s = "errors";
        for (IQsTessilResultBlock* p : vec)
            s += " " + std::to_string(p->GetFrameIndex());
        Add(s);
    }
    void Add(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecLines.push_back(s);
    }
    // Empties the list while returning it, so each call shows the lines added since the previous
    // one.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> vec;
        vec.swap(m_vecLines);
        return vec;
    }
    std::mutex m_mutex;
    std::vector<std::string> m_vecLines;
};

// All switches start off; a test turns them on through m_profile of the installed factory.
class CTestDebugProfile : public IQsDebugProfile
{
public:
    unsigned char IsEnableSaveLaserData() override { return m_bSaveLaser; }
    unsigned char IsCheckLaserDataEmpty() override { return m_bCheckEmpty; }
    unsigned char IsEnableTransPic() override { return m_bTransPic; }
    bool m_bSaveLaser = false;
    bool m_bCheckEmpty = false;
    bool m_bTransPic = false;
};

/** A test factory with a notify and a debug profile, installed in the global settings for its life. */
class CTestFactoryScope
{
public:
    class CFactory : public IQsTestFactory
    {
    public:
        // Without a notify the output is set to null and the result is false; otherwise the caller
        // gets a reference of its own to release.
        bool QueryNofity(IQsTestDataNotify** ppNotify) override
        {
            *ppNotify = m_pNotify;
            QsSafeAddRef(m_pNotify);
            return m_pNotify != nullptr;
        }
        void SetNotify(IQsTestDataNotify* pNotify) override
        {
            // The new notify is referenced before the old one is released, so setting the same
            // object again cannot destroy it in between.
            QsSafeAddRef(pNotify);
            QsSafeRelease(&m_pNotify);
            m_pNotify = pNotify;
        }
        // The profile is a member of the factory, so the pointer is valid only as long as the
        // factory lives.
        bool QueryDebugProfile(IQsDebugProfile** ppProfile) override
        {
            *ppProfile = &m_profile;
            return true;
        }
        ~CFactory() override { QsSafeRelease(&m_pNotify); }
        IQsTestDataNotify* m_pNotify = nullptr;
        CTestDebugProfile m_profile;
    };

    explicit CTestFactoryScope(bool bWithNotify = true)
    {
        m_pFactory = new CFactory;
        if (bWithNotify) {
            m_pNotify = new CRecordingNotify;
            // The factory takes its own reference, and the scope keeps the one from creation, so a
            // test can read m_pNotify until the scope ends.
            m_pFactory->SetNotify(m_pNotify);
        }
        m_pPrevious = QsGlobalSetting::GetSetting()->pTestFactory;
        // The setting holds an untyped pointer, so the cast fixes which base class address is
        // stored; reading it back relies on that same type.
        QsGlobalSetting::SetTestFactory(static_cast<IQsTestFactory*>(m_pFactory));
    }
    ~CTestFactoryScope()
    {
        // Restored before the release, so the global setting never points to a destroyed factory.
        // Nested scopes have to end in reverse order, because each one puts back what it found.
        QsGlobalSetting::SetTestFactory(m_pPrevious);
        QsSafeRelease(&m_pNotify);
        QsSafeRelease(&m_pFactory);
    }
    CFactory* m_pFactory = nullptr;
    CRecordingNotify* m_pNotify = nullptr;
    void* m_pPrevious = nullptr;
};
