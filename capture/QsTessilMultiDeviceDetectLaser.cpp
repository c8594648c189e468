/*
 * Runs laser-line detection over several devices that one data source presents to the capture
 * engine together. A line arrives either through Detect, which requests one result and keeps it,
 * or through OnCaptureResultData while automatic detection runs, where the scan offset moves on,
 * the result gets its after-processing parameters and the sink is called. Offset, parameters, sink
 * and cache are shared between the caller's threads and the delivering one under m_mutexSettings.
 * That lock is not recursive and is dropped while the sink runs, so a callback can use the
 * setters. Lines can be fused again later only if the cache was on when they were delivered.
 */
#include "capture/QsTessilMultiDeviceDetectLaser.h"

#include <cmath>
#include <cstring>
#include <new>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "capture/QsTessilDetectLaserPeakValleyResult.h"
#include "core/QsEyeDeviceSink.h"
#include "services/QsDebugProfile.h"
#include "services/QsTestDataSaver.h"
#include "services/QsTestFactory.h"

namespace {

// Returned for a stop requested on the very thread that is inside the sink's callback; detection
// goes on and the stop has to be repeated from elsewhere.
constexpr int s_nBusy = -79971;

IQsTestFactory* GlobalTestFactory()
{
    return static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
}

// Asked anew for each delivered line, so a change in the debug profile takes effect while
// detection runs.
bool IsSaveLaserData()
{
    IQsTestFactory* pFactory = GlobalTestFactory();
    IQsDebugProfile* pProfile = nullptr;
    return pFactory != nullptr && pFactory->QueryDebugProfile(&pProfile) && pProfile != nullptr &&
           pProfile->IsEnableSaveLaserData();
}

/** The maximum encoder number of a laser sensor's information record (byte 512); false for other devices. */
bool MaxEncoderOf(IQsDevice* pDevice, uint32_t& nMax)
{
    const int nType = pDevice->GetDeviceType();
    const auto* pInfo = static_cast<const unsigned char*>(pDevice->GetDeviceInfo());
    // On false nMax is left as it was, and the callers then leave the encoder suite's limit alone.
    if ((nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) || pInfo == nullptr) return false;
    // Copied byte by byte because a pointer into a byte record promises no alignment for a
    // uint32_t.
    std::memcpy(&nMax, pInfo + 512, 4);
    return true;
}

/** Range groups of the filter word: Y 0x00F, Z 0x0F0, X 0xF00. */
constexpr unsigned int s_nGroupY = 0x00F, s_nGroupZ = 0x0F0, s_nGroupX = 0xF00;

} // namespace

bool QsCreateTessilMultiDetectLaser(const SQsCreateDetectParam& param, const std::list<IQsDevice*>& lstDevices,
                                    IQsDetect** ppTool)
{
    return CQsTessilMultiDeviceDetectLaser::CreateInstance(
        param, std::vector<IQsDevice*>(lstDevices.begin(), lstDevices.end()), ppTool);
}

bool CQsTessilMultiDeviceDetectLaser::CreateInstance(const SQsCreateDetectParam& param,
                                                     const std::vector<IQsDevice*>& vecDevices, IQsDetect** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    auto* pTool = new CQsTessilMultiDeviceDetectLaser();
    if (!pTool->_Init(param, vecDevices)) {
        // A failed _Init can leave part of the members set; releasing the tool lets the destructor
        // give back whatever was already taken.
        pTool->Release();
        return false;
    }
    *ppOut = pTool;
    return true;
}

bool CQsTessilMultiDeviceDetectLaser::_Init(const SQsCreateDetectParam& param, const std::vector<IQsDevice*>& vecDevices)
{
    // The source comes first because the steps below ask it for the reference line and the master.
    // If it fails, the capture engine is not yet stored, so the destructor makes no calls on it.
    if (!QsCreateMultiDetectTessilDataSource(param.pMemPool, param.pAlgoFactory, param.pSurfacePool, vecDevices,
                                             &m_pSource)) {
        return false;
    }
    m_pCaptureCB = new CQsDetectMultiDeviceCaptureCB(this);
    m_pCaptureEngine = param.pCaptureEngine;
    m_pSurfacePool = param.pSurfacePool;
    m_pAlgoFactory = param.pAlgoFactory;
    // The pointers in param are borrowed; these references are the ones the destructor gives back.
    QsSafeAddRef(m_pCaptureEngine);
    QsSafeAddRef(m_pSurfacePool);
    QsSafeAddRef(m_pAlgoFactory);
    // A return of 0 means a reference line was read into the parameters, so its correction is on
    // from the first line.
    if (m_pSource->GetRefrenceLine(m_afterProcParam.m_sRefLine) == 0) m_afterProcParam.m_bRefLineSwitch = 1;
    if (!QsCreateEncodeSuite("Laser Encode Suite", &m_pEncoderSuite)) return false;
    // Only the first master counts: the loop ends there even if that device has no information
    // record, and the shared suite then keeps its own encoder limit.
    for (IQsDevice* pDevice : vecDevices) {
        if (pDevice == nullptr || !m_pSource->IsMasterDev(pDevice)) continue;
        uint32_t nMax = 0;
        if (MaxEncoderOf(pDevice, nMax)) m_pEncoderSuite->SetMaxEncoderNo(nMax);
        break;
    }
    IQsTestFactory* pFactory = GlobalTestFactory();
    if (pFactory != nullptr) pFactory->QueryDataSaver(&m_pDataSaver);
    m_offset.Reset(0.0);
    return true;
}

CQsTessilMultiDeviceDetectLaser::~CQsTessilMultiDeviceDetectLaser()
{
    // Detection is ended before anything is released, since a line delivered later would use the
    // sink, the suites and the offset states freed below.
    if (m_pCaptureEngine != nullptr && m_pSource != nullptr) {
        m_pCaptureEngine->StopDetect(m_pSource);
        m_pCaptureEngine->RemoveCacheSource(m_pSource);
    }
    QsSafeRelease(&m_pSink);
    QsSafeRelease(&m_pLastResult);
    QsSafeRelease(&m_pPeakValleyResult);
    QsSafeRelease(&m_pSource);
    QsSafeRelease(&m_pDataSaver);
    QsSafeRelease(&m_pSurfacePool);
    QsSafeRelease(&m_pCaptureEngine);
    QsSafeRelease(&m_pCaptureCB);
    QsSafeRelease(&m_pAlgoFactory);
    QsSafeRelease(&m_pEncoderSuite);
    QsSafeRelease(&m_pStopSignal);
    // The map owns its states and their suites; the keys are bare device pointers without a
    // reference.
    for (auto& entry : m_mapDeviceEncode) {
        QsSafeRelease(&entry.second->pEncoderSuite);
        delete entry.second;
    }
    m_mapDeviceEncode.clear();
    _ReleaseCache();
}

// Drops the cache's reference on each result. Apart from the destructor, callers hold
// m_mutexSettings. Point arrays handed out by RedoMulDevPointCloudFusion belong to these results
// and must not be read afterwards.
void CQsTessilMultiDeviceDetectLaser::_ReleaseCache()
{
    for (CQsTessilDetectMulDevLaserResult* p : m_vecCacheResult)
        p->Release();
    m_vecCacheResult.clear();
}

// True when each device's lines advance an offset and encoder suite of their own instead of the
// shared ones. EnableAutoDetect builds those states at the start, and OnCaptureResultData asks
// again for each line, so switching to this mode during a run finds no states for devices that had
// none at the start.
bool CQsTessilMultiDeviceDetectLaser::_IsPerDeviceMode() const
{
    return m_pSource->GetExternTriggerMode() == 10 || m_eMulDevType == keMultiDevType_Static;
}

int CQsTessilMultiDeviceDetectLaser::GetResolution(SQsVideoResolution& res)
{
    return m_pSource->GetResolution(res);
}

bool CQsTessilMultiDeviceDetectLaser::IsAutoDetecting()
{
    return m_pSource->IsAutoDetecting();
}

// ---- automatic detection ----

int CQsTessilMultiDeviceDetectLaser::EnableAutoDetect(bool bOn)
{
    if (m_pCaptureEngine == nullptr || m_pSource == nullptr) return -79993;
    // From inside the caller's callback the stop would wait for the very worker it runs on. Looked at
    // first: the first line can be delivered before the start has marked the tool detecting, and a
    // stop from it must not pass for one that found the tool stopped (its caller would drop the sink).
    if (!bOn && m_idDelivering.load() == std::this_thread::get_id()) return s_nBusy;
    // A second start is a success that changes nothing: the offset, the encoder history and the
    // cache of the current run stay.
    if (bOn == m_bDetecting.load()) return 0;
    if (!bOn) {
        const int nRet = m_pCaptureEngine->StopDetect(m_pSource);
        // The flag falls only when the engine has really stopped. After a failed stop it stays
        // set, so the call can be repeated instead of ending at the check above with 0. The suites
        // are closed afterwards because lines use them until then.
        if (nRet == 0) {
            m_bDetecting = false;
            m_pEncoderSuite->EndConvertEncodeData();
            for (auto& entry : m_mapDeviceEncode)
                entry.second->pEncoderSuite->EndConvertEncodeData();
        }
        return nRet;
    }
    {
        // A new run begins at the begin offset with an empty encoder history and an empty cache,
        // so line arrays from an earlier re-fusion end here. All this must be done before
        // StartDetect, which may deliver the first line before it returns.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_dXOffsetStep = 0.0;
        m_afterProcParam.m_dXOffset = m_dBeginOffset.load();
        m_offset.Reset(m_dBeginOffset.load());
        m_bResetOffset = false;
        m_pEncoderSuite->Clear();
        _ReleaseCache();
        m_pEncoderSuite->BeginConvertEncodeData();
    }
    CQsAutoRelease<IQsDevice> spMaster;
    m_pSource->QueryMasterDevice(spMaster.Receive());
    auto* pMasterOrdane = dynamic_cast<IQsOrdaneDevice*>(spMaster.Get());
    double dPerFrame = 0.0;
    if (pMasterOrdane != nullptr) {
        unsigned short nRate = 0;
        // Travel per frame, signed like the run speed: speed 100 at rate 2000 gives 0.05. A failed
        // read or a rate of 0 leaves 0.0 and avoids the division.
        if (pMasterOrdane->GetFrameRate(nRate) == 0 && nRate != 0) dPerFrame = m_dRunSpeed / double(nRate);
    }
    for (int i = 0; i < m_pSource->GetDeviceCount(); ++i) {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!m_pSource->QueryDevice(i, spDevice.Receive())) continue;
        if (auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get())) {
            pOrdane->SetSpeedMode(1);
            // The coefficient is the travel between two lines in the current mode: the fixed step
            // unless time or encoder mode replaces it. In time mode every device gets the value
            // worked out from the master's frame rate.
            float fCoe = float(m_dFixedStep);
            if (m_ePointCloudProcMode == kePointCloudProc_Time) fCoe = float(dPerFrame);
            if (m_ePointCloudProcMode == kePointCloudProc_Encoder) fCoe = float(m_pEncoderSuite->GetEncodeStep());
            pOrdane->SetSpeedCoe(fCoe);
        }
        if (!_IsPerDeviceMode()) continue;
        // The lookup inserts a null entry for a new device. States outlive a run and are reused by
        // the next one, which is why each field is set again below.
        HffeEncodeData*& pState = m_mapDeviceEncode[spDevice.Get()];
        if (pState == nullptr) {
            pState = new HffeEncodeData;
            QsCreateEncodeSuite("Laser Encode Suite", &pState->pEncoderSuite);
        }
        pState->offset.Reset(m_dBeginOffset.load());
        // A copy, already carrying the begin offset set above. Filters, point step and reference
        // line changed later go to m_afterProcParam and reach this copy at the next start.
        pState->afterProcParam = m_afterProcParam;
        pState->bResetPending = false;
        if (pState->pEncoderSuite != nullptr) {
            // The encoder setters write to the shared suite only, so its settings are carried over
            // here; the maximum encoder number comes from the device itself.
            IQsEncoderSuite* pSuite = pState->pEncoderSuite;
            pSuite->Clear();
            pSuite->SetRollerRadius(m_pEncoderSuite->GetRollerRadius());
            pSuite->SetEncodeDistancePerPulse(m_pEncoderSuite->GetEncodeDistancePerPulse());
            pSuite->SetEncodeParamType(m_pEncoderSuite->GetEncodeParamType());
            pSuite->SetResolution(m_pEncoderSuite->GetResolution());
            pSuite->SetRunDirection(m_pEncoderSuite->GetRunDirection());
            pSuite->BeginConvertEncodeData();
            uint32_t nMax = 0;
            if (MaxEncoderOf(spDevice.Get(), nMax)) pSuite->SetMaxEncoderNo(nMax);
        }
    }
    // StartDetect hands out a new signal through the same pointer, so the previous run's reference
    // must be dropped first.
    QsSafeRelease(&m_pStopSignal);
    const int nRet = m_pCaptureEngine->StartDetect(m_pSource, 0, m_pCaptureCB, &m_pStopSignal);
    if (nRet == 0) m_bDetecting = true;
    return nRet;
}

// Moves one offset on by one line, writes step and offset into param and returns whether the line
// is to be delivered. It serves the shared state and the per-device states alike. The caller holds
// m_mutexSettings.
bool CQsTessilMultiDeviceDetectLaser::_ApplyOffset(CQsScanOffset& offset, IQsEncoderSuite* pSuite, bool& bReset,
                                                   SQsLaserResultAfterProcParam& param, IQsDetectLaserResult* pLaser)
{
    // A requested reset waits for the next line and comes before Process, so that this line is
    // already counted from the new begin offset.
    if (bReset) {
        offset.Reset(m_dBeginOffset.load());
        if (pSuite != nullptr) pSuite->Clear();
        bReset = false;
    }
    offset.Process(m_ePointCloudProcMode, pLaser->GetTimeStamp(), pLaser->GetEncodeNo(), m_dRunSpeed, m_dFixedStep,
                   pSuite);
    param.m_dXOffsetStep = offset.GetStep();
    param.m_dXOffset = offset.GetOffset();
    if (m_pStopSignal == nullptr || !CQsScanOffset::IsCaptureDistanceReached(offset.GetOffset(), m_dCaptureDistance,
                                                                            m_eRunDirection)) {
        return true;
    }
    // A timeout of 0 only polls. The first line to reach the distance finds the signal waiting,
    // sets it and is still delivered; later ones find it set and are dropped. One signal serves
    // all devices, so in per-device mode a device short of the distance goes on delivering until
    // it arrives there itself.
    const int nState = m_pStopSignal->WaitSignal(0);
    if (nState == QS_SIGNAL_WAITING) {
        m_pStopSignal->SetSignal();
        return true;
    }
    return false;
}

// Returns 1 only for a line dropped beyond the capture distance, otherwise 0, also when no sink is
// registered.
int CQsTessilMultiDeviceDetectLaser::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    (void)pSource;
    IQsEyeDeviceSink* pSink = nullptr;
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
    auto* pMulDev = dynamic_cast<CQsTessilDetectMulDevLaserResult*>(pResult);
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        // Without a sink the line is ignored before the offset moves, so it neither counts as
        // travel nor enters the cache.
        if (m_pSink == nullptr) return 0;
        pSink = m_pSink;
        // This reference keeps the sink alive through the unlocked call below, even if it is
        // unregistered or replaced meanwhile.
        pSink->AddRef();
        if (pLaser != nullptr) {
            SQsLaserResultAfterProcParam param;
            bool bDeliver = true;
            if (_IsPerDeviceMode()) {
                // The state is found by the device of the result's first pair. A result without an
                // entry goes out with its parameters unchanged.
                auto it = pMulDev != nullptr ? m_mapDeviceEncode.find(pMulDev->GetDevice()) : m_mapDeviceEncode.end();
                if (it != m_mapDeviceEncode.end()) {
                    HffeEncodeData& state = *it->second;
                    bDeliver = _ApplyOffset(state.offset, state.pEncoderSuite, state.bResetPending, state.afterProcParam,
                                            pLaser);
                    pLaser->ProcessResult(state.afterProcParam);
                }
            } else {
                // Read and cleared in one step, so a reset requested after this point is kept for
                // the next line.
                bool bReset = m_bResetOffset.exchange(false);
                bDeliver = _ApplyOffset(m_offset, m_pEncoderSuite, bReset, m_afterProcParam, pLaser);
                // Parameters must be in place before the sink gets the result, since it is parsed
                // only when its points are asked for.
                pLaser->ProcessResult(m_afterProcParam);
            }
            if (!bDeliver) {
                pSink->Release();
                return 1;
            }
        }
    }
    if (pLaser != nullptr && m_pDataSaver != nullptr && IsSaveLaserData()) m_pDataSaver->SaveLaserData(pLaser);
    // Marks this thread as inside the callback, so that a stop requested from it is refused
    // instead of waiting for itself.
    m_idDelivering = std::this_thread::get_id();
    pSink->OutputResult(pResult);
    m_idDelivering = std::thread::id();
    pSink->Release();
    // Cached only once the caller's callback is done with it: a re-fusion rewrites
    // the cached results' arrays, which must not happen while the callback reads them.
    if (pLaser != nullptr && pMulDev != nullptr) {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        // Looked at after the callback, so switching the cache on or off inside it already applies
        // to this line.
        if (m_bPointCloudCache) {
            pMulDev->AddRef();
            m_vecCacheResult.push_back(pMulDev);
        }
    }
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::Detect()
{
    // The previous results go first: if the request fails, GetDetectResult reports no result
    // instead of an old line.
    QsSafeRelease(&m_pPeakValleyResult);
    QsSafeRelease(&m_pLastResult);
    if (m_pCaptureEngine == nullptr) return -79993;
    SQsLaserResultAfterProcParam param;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_dXOffsetStep = 0.0;
        m_afterProcParam.m_dXOffset = m_dBeginOffset.load();
        m_offset.Reset(m_dBeginOffset.load());
        m_pEncoderSuite->Clear();
        // Copied so that the lock is not held while the engine fetches the line.
        param = m_afterProcParam;
    }
    CQsAutoRelease<IQsDetectResult> spResult;
    const int nRet = m_pCaptureEngine->RequestData(m_pSource, 0, spResult.Receive());
    if (nRet == 0 && spResult) {
        // The cast adds no reference and spResult gives up its own on return, hence the AddRef. A
        // result that is not a laser line leaves this null although 0 is returned.
        m_pLastResult = dynamic_cast<IQsDetectLaserResult*>(spResult.Get());
        QsSafeAddRef(m_pLastResult);
        if (m_pLastResult != nullptr) m_pLastResult->ProcessResult(param);
    }
    return nRet;
}

bool CQsTessilMultiDeviceDetectLaser::GetDetectResult(IQsDetectResult** ppResult)
{
    if (ppResult == nullptr || m_pLastResult == nullptr) return false;
    *ppResult = m_pLastResult;
    m_pLastResult->AddRef();
    return true;
}

int CQsTessilMultiDeviceDetectLaser::GetPeakValleyResult(IQsDetectLaserPeakValleyResult** ppResult)
{
    if (ppResult == nullptr) return -59998;
    // Built on first demand from the last detected line and kept until the next Detect; a changed
    // minimum slot depth therefore has no effect on one already built.
    if (m_pPeakValleyResult == nullptr) {
        if (m_pLastResult == nullptr) return -1;
        if (!CQsTessilDetectLaserPeakValleyResult::CreateInstance(m_pLastResult, m_dMinSlotDeep, &m_pPeakValleyResult)) {
            return -1;
        }
    }
    *ppResult = m_pPeakValleyResult;
    m_pPeakValleyResult->AddRef();
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::RegisterResultSink(IQsEyeDeviceSink* pSink)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // A delivery already under way holds its own reference and finishes with the old sink.
    QsSafeRelease(&m_pSink);
    m_pSink = pSink;
    QsSafeAddRef(m_pSink);
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::UnRegisterResultSink()
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    QsSafeRelease(&m_pSink);
    return 0;
}

// ---- settings ----

int CQsTessilMultiDeviceDetectLaser::SetLaserThres(int nThreshold)
{
    // Refused before the cast, which would turn -1 into 4294967295.
    if (nThreshold < 0) return -79960;
    return m_pSource->SetLaserThres(unsigned(nThreshold));
}

int CQsTessilMultiDeviceDetectLaser::GetLaserThres()
{
    return m_pSource->GetLaserThres();
}

int CQsTessilMultiDeviceDetectLaser::SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                                                      const std::list<SQsDxROIRect>& lstRight)
{
    const int nRet = m_pSource->SetLaserStandard(nValue, lstLeft, lstRight);
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // The correction is on only if both the setting and the reading back succeed; a failure also
    // switches off a line that was in use before.
    m_afterProcParam.m_bRefLineSwitch =
        nRet == 0 && m_pSource->GetRefrenceLine(m_afterProcParam.m_sRefLine) == 0 ? 1 : 0;
    return nRet;
}

int CQsTessilMultiDeviceDetectLaser::ClearLaserStandard()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        // Switched off before the source drops its line, so lines delivered in between are no
        // longer corrected by it.
        m_afterProcParam.m_bRefLineSwitch = 0;
    }
    return m_pSource->ClearLaserStandard();
}

void CQsTessilMultiDeviceDetectLaser::EnableFilter(unsigned int nMask, unsigned char byEnable)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // Enabling first clears the other two groups, then adds the bits: with 0x003 set, enabling
    // 0x010 leaves 0x010. Disabling takes away just the bits of the mask.
    uint32_t& nFlags = m_afterProcParam.m_nRangeFlags;
    if (byEnable != 0) {
        // One axis filters at a time.
        if ((nMask & s_nGroupY) != 0) nFlags &= ~(s_nGroupZ | s_nGroupX);
        if ((nMask & s_nGroupZ) != 0) nFlags &= ~(s_nGroupY | s_nGroupX);
        if ((nMask & s_nGroupX) != 0) nFlags &= ~(s_nGroupY | s_nGroupZ);
        nFlags |= nMask;
    } else {
        nFlags &= ~nMask;
    }
}

int CQsTessilMultiDeviceDetectLaser::SetRunSpeedValue(double dSpeed)
{
    if (dSpeed < 0.0) return -79945;
    // The stored speed carries the direction as its sign, so only magnitudes are compared: with
    // -200 stored, passing 200 changes nothing.
    if (std::fabs(std::fabs(m_dRunSpeed) - dSpeed) < 1e-6) return 0;
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_dRunSpeed = _Signed(dSpeed, m_eRunDirection);
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetOffsetValue(double dOffset)
{
    CQsDetectLaserSettings::SetOffsetValue(dOffset);
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // The device states are only flagged; _ApplyOffset resets each one, with its encoder suite, at
    // that device's next line.
    for (auto& entry : m_mapDeviceEncode)
        entry.second->bResetPending = true;
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetRollerRadius(double dRadius)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    // This setter and the other encoder setters change the shared suite; the per-device suites
    // take the values over at the next start of automatic detection.
    m_pEncoderSuite->SetRollerRadius(dRadius);
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetPointCloudProcMode(EQsPointCloudProcMode eMode)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_ePointCloudProcMode = eMode;
    return 0;
}

void CQsTessilMultiDeviceDetectLaser::SetEncodeParamType(EQsEncodeParamType eType)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_pEncoderSuite->SetEncodeParamType(eType);
}

int CQsTessilMultiDeviceDetectLaser::SetEncoderResolution(unsigned int nResolution)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return m_pEncoderSuite->SetResolution(nResolution);
}

void CQsTessilMultiDeviceDetectLaser::SetEncoderDistancePerPulse(double dDistance)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_pEncoderSuite->SetEncodeDistancePerPulse(dDistance);
}

int CQsTessilMultiDeviceDetectLaser::SetCaptureInterval(unsigned int nInterval)
{
    SQsVideoResolution res{};
    m_pSource->GetResolution(res);
    // The interval must stay below the image height: at height 1080, 1 to 1079 are accepted. The
    // resolution starts zeroed, so if the source fills in nothing, every interval is refused.
    if (nInterval == 0 || nInterval >= unsigned(res.nHeight)) return -79993;
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_afterProcParam.m_nPointStep = nInterval;
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetCaptureDistance(double dDistance)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_dCaptureDistance = dDistance;
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetFixedStep(double dStep)
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_dFixedStep = _Signed(dStep, m_eRunDirection);
    return 0;
}

// Works only with an Ordane master; otherwise, or if a query fails, it returns 0.0 and the reason
// is in *pStatus. A result of 0.0 alone does not prove an error.
double CQsTessilMultiDeviceDetectLaser::QueryDistancePerFrame(int* pStatus)
{
    CQsAutoRelease<IQsDevice> spMaster;
    m_pSource->QueryMasterDevice(spMaster.Receive());
    auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(spMaster.Get());
    if (pOrdane == nullptr) {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0.0;
    }
    unsigned short nRate = 0;
    int nRet = pOrdane->GetFrameRate(nRate);
    unsigned int nMin = 0, nMax = 0;
    if (nRet == 0) nRet = pOrdane->QueryParamRange(IQsOrdaneDevice::QS_PARAM_FRAME_RATE, nMin, nMax);
    if (pStatus != nullptr) *pStatus = nRet;
    if (nRet != 0) return 0.0;
    // The set rate may exceed what the device currently reaches: with rate 5000, maximum 3000 and
    // speed 300, the travel is 300 / 3000 = 0.1.
    if (nMax < nRate) nRate = static_cast<unsigned short>(nMax);
    switch (m_ePointCloudProcMode) {
    case kePointCloudProc_Time: return nRate != 0 ? m_dRunSpeed / double(nRate) : 0.0;
    case kePointCloudProc_Encoder: return m_pEncoderSuite->GetEncodeStep();
    case kePointCloudProc_FixedStep: return m_dFixedStep;
    default: return 0.0;
    }
}

int CQsTessilMultiDeviceDetectLaser::EnablePointCloudCache(unsigned char byEnable)
{
    // The result path adds to the cache under the same lock.
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    m_bPointCloudCache = byEnable != 0;
    // Switching off frees the results at once, and with them the point arrays of an earlier
    // re-fusion.
    if (!m_bPointCloudCache) _ReleaseCache();
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetLaserResultDataType(EQsResultDataType eType)
{
    m_eLaserResultDataType = eType;
    if (m_pSource != nullptr) m_pSource->SetFuseDataType(int(eType));
    return 0;
}

// ---- the set ----

bool CQsTessilMultiDeviceDetectLaser::QueryMasterDevice(IQsDevice** ppDevice)
{
    return m_pSource->QueryMasterDevice(ppDevice);
}

int CQsTessilMultiDeviceDetectLaser::SwitchExternTrigger(EQsMultiDevWorkMode eMode)
{
    return m_pSource->SwitchExternTrigger(eMode);
}

int CQsTessilMultiDeviceDetectLaser::EnableCalcMatrix(unsigned char byOn)
{
    m_pSource->EnableCalcMatrix(byOn);
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::EnableUseAllPointData(unsigned char byOn)
{
    m_pSource->EnableUseAllPointData(byOn);
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetOverlayProcessType(EQsMulDevOverlayProcessType eType)
{
    m_pSource->SetOverlayProcessType(eType);
    return 0;
}

EQsMulDevOverlayProcessType CQsTessilMultiDeviceDetectLaser::GetOverlayProcessType()
{
    return m_pSource->GetOverlayProcessType();
}

int CQsTessilMultiDeviceDetectLaser::UpdateCalibrationData()
{
    m_pSource->UpdateCalibration();
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::EnableAutoConfigTrigger(unsigned char byOn)
{
    m_pSource->EnableAutoConfigTrigger(byOn);
    return 0;
}

// Narrows to the range common to the Ordane devices: 10 to 500 and 50 to 300 give 50 to 300.
// Ranges that do not meet give a minimum above the maximum, and without such a device both values
// stay as passed in.
int CQsTessilMultiDeviceDetectLaser::QueryParamRange(IQsOrdaneDevice::EQsDeviceParamType eType, unsigned int& nMin,
                                                     unsigned int& nMax)
{
    bool bFirst = true;
    for (int i = 0; i < m_pSource->GetDeviceCount(); ++i) {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!m_pSource->QueryDevice(i, spDevice.Receive())) continue;
        auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
        if (pOrdane == nullptr) continue;
        unsigned int nLow = 0, nHigh = 0;
        pOrdane->QueryParamRange(eType, nLow, nHigh);
        if (bFirst) {
            nMin = nLow;
            nMax = nHigh;
            bFirst = false;
        } else {
            nMin = nLow > nMin ? nLow : nMin;
            nMax = nHigh < nMax ? nHigh : nMax;
        }
    }
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetMulDevType(EQsMultiDevType eType)
{
    {
        // The delivering thread reads the type under this lock; the source is told outside it.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_eMulDevType = eType;
    }
    m_pSource->SetMulDevType(eType);
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::SetMulStaticDevScanMode(EQsMultiStaticDevScanMode eMode)
{
    m_eStaticScanMode = eMode;
    m_pSource->SetMulStaticDevScanMode(eMode);
    return 0;
}

void CQsTessilMultiDeviceDetectLaser::SetNotify(IQsMulDevNotify* pNotify)
{
    m_pSource->SetNotify(pNotify);
}

bool CQsTessilMultiDeviceDetectLaser::IsSupportHighFrequenceFallingEdge()
{
    return m_pSource->IsSupportHighFrequenceFallingEdge();
}

// Gives the cached lines new matrices and Y bands and fuses them again in place. The caller owns
// only the line table, to be given back through ReleaseMulDevReFusionPointCloud; the point arrays
// stay with the cached results and are rewritten by the next re-fusion. On an error *pOut is
// untouched.
int CQsTessilMultiDeviceDetectLaser::RedoMulDevPointCloudFusion(unsigned int nCount, IQsDevice** ppDevices,
                                                                SQsDxDeviceFusionData* pFusion,
                                                                SQsLaserLineCacheData* pOut)
{
    if (pOut == nullptr) return -79993;
    // The result path adds to the cache while a detection runs, and two re-fusions
    // would rewrite the same results: the whole pass holds the settings lock.
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    if (!m_bPointCloudCache || m_vecCacheResult.empty()) return -79989;
    // One slot per cached result is the upper bound; nFilled counts those really used.
    auto* pLines = new (std::nothrow) SQsLaserLineData[m_vecCacheResult.size()];
    if (pLines == nullptr) return -79992;
    // A negative type means none was chosen, and 3D positions are delivered.
    const EQsResultDataType eType =
        m_eLaserResultDataType >= 0 ? EQsResultDataType(m_eLaserResultDataType) : QS_RESULT_3D_POSITION;
    int nFilled = 0;
    for (CQsTessilDetectMulDevLaserResult* pResult : m_vecCacheResult) {
        if (pResult == nullptr) continue;
        // Without this the result would return its existing parse for the same type and the new
        // matrices would not show.
        pResult->ResetResultDataType();
        pResult->SetDeviceFusionData(nCount, ppDevices, pFusion);
        int n = 0;
        void* p3D = pResult->Get3DResult(eType, n);
        // Same type as the call before, so no second fusion takes place and the count applies to
        // both arrays.
        void* p2D = pResult->Get2DResult(eType, n);
        // A line without points takes no slot: 100 cached lines with 3 empty ones give a count of
        // 97.
        if (n == 0) continue;
        SQsLaserLineData& line = pLines[nFilled++];
        std::memset(&line, 0, sizeof(line));
        line.p3DPoints = p3D;
        line.p2DPoints = p2D;
        line.nPointCount = n;
        pResult->GetOffsetValue(line.dXOffset, line.dXOffsetStep);
        line.nFrameIndex = uint64_t(pResult->GetFrameIndex());
        line.nTimeStamp = uint64_t(pResult->GetTimeStamp());
        line.nEncoderNumber = pResult->GetEncodeNo();
        bool bValid = false;
        line.fSwingAngle = pResult->GetSwingAngle(bValid);
        line.bEndOfScan = pResult->IsEndOnceScan() ? 1 : 0;
    }
    pOut->nLineCount = nFilled;
    pOut->eDataType = eType;
    pOut->pLines = pLines;
    return 0;
}

int CQsTessilMultiDeviceDetectLaser::ReleaseMulDevReFusionPointCloud(SQsLaserLineCacheData* pData)
{
    if (pData == nullptr) return 0;
    // Frees the table alone. Clearing pointer and count lets a second call on the same structure
    // pass without effect.
    delete[] pData->pLines;
    pData->pLines = nullptr;
    pData->nLineCount = 0;
    return 0;
}
