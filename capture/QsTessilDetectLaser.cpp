// The laser-line detector: creation, stored settings and setting operations.
#include "capture/QsTessilDetectLaser.h"

#include <cmath>
#include <cstring>
#include <new>

#include "QsGlobalSetting.h"
#include "capture/QsDetectLaserCaptureCB.h"
#include "capture/QsDetectResultDebug.h"
#include "capture/QsSoftwareLaserScanDataSource.h"
#include "capture/QsTessilDetectLaserPeakValleyResult.h"
#include "detect/QsEyeAlgoFactory.h"
#include "link/frame/QsTessilInnerUtils.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsTestFactory.h"

using P = CQsTessilDetectLaserParam;

namespace {

// Each row pairs the keep-inside and drop-inside flags of one axis, in the order Y, Z, X.
// EnableFilter walks the rows to let a newly enabled flag replace its opposite, so both flags of
// an axis must stay in the same row.
constexpr uint32_t c_nPairMasks[3][2] = {{QS_RANGE_Y_KEEP_INSIDE, QS_RANGE_Y_DROP_INSIDE},
                                         {QS_RANGE_Z_KEEP_INSIDE, QS_RANGE_Z_DROP_INSIDE},
                                         {QS_RANGE_X_KEEP_INSIDE, QS_RANGE_X_DROP_INSIDE}};

// May return null, so callers test the pointer before they query it.
IQsTestFactory* GlobalTestFactory()
{
    return static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
}

} // namespace

bool QsCreateTessilDetectLaser(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsTessilDetectLaser::CreateInstance(param, pDevice, ppTool);
}

// Clears *ppTool first, so a failed creation leaves the caller with null rather than a stale
// pointer. The pointer is handed over only once _Init has fully succeeded.
bool CQsTessilDetectLaser::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    CQsTessilDetectLaser* pTool = new (std::nothrow) CQsTessilDetectLaser;
    if (pTool == nullptr) return false;
    // _Init can stop at several points, so the destructor that cleans up after it has to cope with
    // a partly filled object.
    if (!pTool->_Init(param, pDevice)) {
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

IQsDebugProfile* CQsTessilDetectLaser::_DebugProfile()
{
    IQsTestFactory* pFactory = GlobalTestFactory();
    IQsDebugProfile* pProfile = nullptr;
    if (pFactory != nullptr) pFactory->QueryDebugProfile(&pProfile);
    return pProfile;
}

int CQsTessilDetectLaser::_DeviceType() const
{
    return m_pDevice != nullptr ? m_pDevice->GetDeviceType() : QS_DEVICE_NONE;
}

// Null for any device type other than these two, which the setters turn into -80000. The cast
// takes no reference: the pointer is borrowed from m_pDevice and must not be released.
IQsTessilDevice* CQsTessilDetectLaser::_LaserDevice() const
{
    const int nType = _DeviceType();
    if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return nullptr;
    return dynamic_cast<IQsTessilDevice*>(m_pDevice);
}

IQsOrdaneDevice* CQsTessilDetectLaser::_OrdaneDevice() const
{
    return dynamic_cast<IQsOrdaneDevice*>(m_pDevice);
}

// Returns 0 when the height is unknown. SetCaptureInterval relies on this: with a height of 0,
// every new step fails its upper bound.
unsigned int CQsTessilDetectLaser::_ImageHeight()
{
    SQsVideoResolution res;
    if (GetResolution(res) != 0 || res.nHeight <= 0) return 0;
    return static_cast<unsigned int>(res.nHeight);
}

// Each reference is taken as soon as its pointer is stored, so the destructor's releases balance
// even when a later step returns false. The encoder suite and the app data store must both be set
// up before the stored settings are restored.
bool CQsTessilDetectLaser::_Init(const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    if (pDevice == nullptr) return false;
    pDevice->AddRef();
    m_pDevice = pDevice;
    m_pCaptureCB = new (std::nothrow) CQsDetectLaserCaptureCB(this);
    if (m_pCaptureCB == nullptr) return false;
    m_pCaptureEngine = param.pCaptureEngine;
    QsSafeAddRef(m_pCaptureEngine);
    m_pSurfacePool = param.pSurfacePool;
    QsSafeAddRef(m_pSurfacePool);
    m_pAlgoFactory = param.pAlgoFactory;
    QsSafeAddRef(m_pAlgoFactory);

    // The reference line of data area 1, when the device reports its size.
    unsigned int nSize = 0;
    // The call with a null buffer only asks for the size; nSize stays 0 if the device reports
    // none.
    m_pDevice->ReadData(IQsDevice::QS_OP_DATA_1, nullptr, 0, &nSize);
    // The upper bound limits what a device-reported size can allocate. Outside 1 to 4096 bytes the
    // area is not read and the reference line is left as it was.
    if (nSize != 0 && nSize <= 4096) {
        std::vector<unsigned char> vecArea(nSize);
        // The order of the two conditions matters: the buffer is unpacked only after a successful
        // read, and the switch goes on only when both succeed.
        if (m_pDevice->ReadData(IQsDevice::QS_OP_DATA_1, vecArea.data(), nSize, &nSize) == 0 &&
            P::UnpackReferenceLine(vecArea.data(), static_cast<unsigned int>(vecArea.size()),
                                   m_afterProcParam.m_sRefLine)) {
            m_afterProcParam.m_bRefLineSwitch = 1;
        }
    }

    // _RestoreStoredSettings uses the suite without a null check, so creation must not go on
    // without it.
    if (!QsCreateEncodeSuite("Laser Encode Suite", &m_pEncoderSuite)) return false;
    const int nType = _DeviceType();
    if (nType == QS_DEVICE_TESSIL || nType == QS_DEVICE_ORDANE) {
        const unsigned char* pInfo = static_cast<const unsigned char*>(m_pDevice->GetDeviceInfo());
        if (pInfo != nullptr) {
            uint32_t nMaxEncoder = 0;
            // Reads four bytes at offset 512, so the info block has to hold at least 516 bytes.
            // Copying avoids any demand on the alignment of that address.
            std::memcpy(&nMaxEncoder, pInfo + 512, 4);
            m_pEncoderSuite->SetMaxEncoderNo(nMaxEncoder);
        }
    }
    if (nType == QS_DEVICE_ORDANE) {
        IQsOrdaneDevice* pOrdane = _OrdaneDevice();
        // A failed query is not an error for the tool: with no store, the load is skipped and the
        // current values stay in force.
        if (pOrdane != nullptr && pOrdane->QueryAppDataStore(&m_pAppDataStore) != 0) QsSafeRelease(&m_pAppDataStore);
    }
    _RestoreStoredSettings();
    IQsTestFactory* pFactory = GlobalTestFactory();
    if (pFactory != nullptr) pFactory->QueryDataSaver(&m_pDataSaver);
    return true;
}

// Seeds the structure with the current members before loading, so a value that Load leaves alone
// comes back unchanged. It takes no lock, because _Init calls it before CreateInstance hands the
// tool out.
void CQsTessilDetectLaser::_RestoreStoredSettings()
{
    SQsTessilDetectLaserStored stored;
    stored.eRunDirection = m_eRunDirection;
    stored.eProcMode = m_ePointCloudProcMode;
    stored.dRunSpeed = m_dRunSpeed;
    stored.dCaptureDistance = m_dCaptureDistance;
    stored.dFixedStep = m_dFixedStep;
    stored.bFillPoint = m_afterProcParam.m_bFill;
    stored.bKeepFront = m_afterProcParam.m_bKeepFront;
    stored.nPointStep = m_afterProcParam.m_nPointStep;
    stored.nOutputLineNumber = m_nOutputLineNumber;
    if (m_pAppDataStore != nullptr) P::Load(m_pAppDataStore, _ImageHeight(), stored);

    m_eRunDirection = stored.eRunDirection;
    m_ePointCloudProcMode = stored.eProcMode;
    m_dCaptureDistance = stored.dCaptureDistance;
    // The suite's values are not seeded above; each is passed on only when its flag says it was
    // stored, otherwise the suite keeps its own.
    if (stored.bRollerRadius) m_pEncoderSuite->SetRollerRadius(stored.dRollerRadius);
    // A stored resolution of 0 would divide by zero: the suite refuses it and keeps its own.
    if (stored.bResolution) m_pEncoderSuite->SetResolution(stored.nResolution);
    if (stored.bDistancePerPulse) m_pEncoderSuite->SetEncodeDistancePerPulse(stored.dDistancePerPulse);
    if (stored.bParamType) m_pEncoderSuite->SetEncodeParamType(stored.eParamType);
    m_pEncoderSuite->SetRunDirection(m_eRunDirection);
    // m_eRunDirection must already hold the restored direction here, since _Signed uses it for
    // both the speed and the fixed step.
    m_dRunSpeed = _Signed(stored.dRunSpeed, m_eRunDirection);
    m_dFixedStep = _Signed(stored.dFixedStep, m_eRunDirection);
    // Flags and ranges are replaced together, so restored flags never act on ranges from another
    // source.
    if (stored.bFilter) {
        m_afterProcParam.m_nRangeFlags = stored.filter.nFlags;
        std::memcpy(m_afterProcParam.m_dYRange, stored.filter.dYRange, sizeof(stored.filter.dYRange));
        std::memcpy(m_afterProcParam.m_dZRange, stored.filter.dZRange, sizeof(stored.filter.dZRange));
        std::memcpy(m_afterProcParam.m_dXRange, stored.filter.dXRange, sizeof(stored.filter.dXRange));
    }
    m_afterProcParam.m_bFill = stored.bFillPoint;
    m_afterProcParam.m_bKeepFront = stored.bKeepFront;
    m_afterProcParam.m_nPointStep = stored.nPointStep;
    m_nOutputLineNumber = stored.nOutputLineNumber;
}

// The capture engine is dealt with first, while the device and the software source are still
// referenced, because both serve as keys for removing their cached captures. Only then are the
// members released.
CQsTessilDetectLaser::~CQsTessilDetectLaser()
{
    if (m_pDevice != nullptr && m_pCaptureEngine != nullptr) {
        // Stopping the stream depends on the global setting; the cache entry is removed either
        // way.
        if (QsGlobalSetting::GetSetting()->bStopStreamOnOpen != 0) m_pCaptureEngine->StopCapture(m_pDevice);
        m_pCaptureEngine->RemoveCacheSource(m_pDevice);
        // The software source's capture holds the source and so the device:
        // drop it too, or the device would outlive its close.
        if (m_pSwScanSource != nullptr) m_pCaptureEngine->RemoveCacheSource(m_pSwScanSource);
    }
    // The callback object was built with a pointer to this tool and may be referenced elsewhere,
    // so it is detached before the members go away.
    if (m_pCaptureCB != nullptr) m_pCaptureCB->Detach();
    _ReleaseCache();
    QsSafeRelease(&m_pSink);
    QsSafeRelease(&m_pLastResult);
    QsSafeRelease(&m_pPeakValleyResult);
    QsSafeRelease(&m_pAppDataStore);
    QsSafeRelease(&m_pDevice);
    QsSafeRelease(&m_pDataSaver);
    QsSafeRelease(&m_pSurfacePool);
    QsSafeRelease(&m_pCaptureEngine);
    QsSafeRelease(&m_pCaptureCB);
    QsSafeRelease(&m_pAlgoFactory);
    QsSafeRelease(&m_pSwScanSource);
    QsSafeRelease(&m_pEncoderSuite);
    QsSafeRelease(&m_pStopSignal);
}

// Returns a copy made under the lock, so flags, ranges and reference line belong together and
// later setter calls do not alter what the caller holds.
SQsLaserResultAfterProcParam CQsTessilDetectLaser::GetAfterProcParam()
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return m_afterProcParam;
}

// Takes the new reference before dropping the old one, so registering the same sink again goes up
// by one and down by one and never loses it.
int CQsTessilDetectLaser::RegisterResultSink(IQsEyeDeviceSink* pSink)
{
    QsSafeAddRef(pSink);
    IQsEyeDeviceSink* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        pOld = m_pSink;
        m_pSink = pSink;
    }
    // Released after the lock has ended: a sink's Release can run foreign code, and a call from
    // there back into the tool would block on the non-recursive mutex.
    QsSafeRelease(&pOld);
    return 0;
}

int CQsTessilDetectLaser::UnRegisterResultSink()
{
    IQsEyeDeviceSink* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        pOld = m_pSink;
        m_pSink = nullptr;
    }
    QsSafeRelease(&pOld);
    return 0;
}

// For other device types, and without a device, this returns 0 and leaves res untouched. Success
// alone therefore does not prove a size, which is why _ImageHeight also checks the height.
int CQsTessilDetectLaser::GetResolution(SQsVideoResolution& res)
{
    const int nType = _DeviceType();
    if (nType == QS_DEVICE_BIVANE || nType == QS_DEVICE_TESSIL || nType == QS_DEVICE_ORDANE) {
        return m_pDevice->GetResolution(res);
    }
    return 0;
}

int CQsTessilDetectLaser::SetLaserThres(int nThreshold)
{
    // Both ends are valid: 0 and 255 pass, 256 gives -79960. The range is checked before the
    // device, so a bad value reports this code even without a laser device.
    if (nThreshold < 0 || nThreshold > 255) return -79960;
    IQsTessilDevice* pLaser = _LaserDevice();
    // The binocular device's parameter 87 comes with its device family.
    if (pLaser == nullptr) return -80000;
    const int nRet = pLaser->SetLaserParam(static_cast<unsigned int>(nThreshold));
    // The software source gets the same threshold whatever the device answered; the caller sees
    // the device's code.
    if (m_pSwScanSource != nullptr) m_pSwScanSource->SetLaserThres(nThreshold);
    return nRet;
}

// A result of 0 can be a real threshold or mean that there is no laser device.
int CQsTessilDetectLaser::GetLaserThres()
{
    IQsTessilDevice* pLaser = _LaserDevice();
    if (pLaser == nullptr) return 0;
    unsigned int nValue = 0;
    pLaser->GetLaserParam(nValue);
    return static_cast<int>(nValue);
}

int CQsTessilDetectLaser::SetLaserInterval(int nInterval)
{
    const int nType = _DeviceType();
    // This device type accepts the call as a no-op, and GetLaserInterval reports 0 for it.
    if (nType == QS_DEVICE_BIVANE) return 0;
    IQsTessilDevice* pLaser = _LaserDevice();
    if (pLaser == nullptr) return -80000;
    const int nRet = pLaser->SetDetectInterval(nInterval);
    if (m_pSwScanSource != nullptr) m_pSwScanSource->SetPointInterval(nInterval);
    return nRet;
}

// The error code shares the return value with the interval, so callers must check for -80000
// before using it.
int CQsTessilDetectLaser::GetLaserInterval()
{
    const int nType = _DeviceType();
    if (nType == QS_DEVICE_BIVANE) return 0;
    IQsTessilDevice* pLaser = _LaserDevice();
    return pLaser != nullptr ? pLaser->GetDetectInterval() : -80000;
}

int CQsTessilDetectLaser::_WriteReferenceArea(const unsigned char* pData, unsigned int nLength)
{
    // The binocular device's data write comes with its device family.
    if (_LaserDevice() == nullptr) return -80000;
    return m_pDevice->WriteData(IQsDevice::QS_OP_DATA_1, pData, nLength);
}

// Teaches the reference line: switches the old line off, measures once, fits a line from the left
// and right regions, then puts it into use and writes it to the device area that _Init reads at
// the next creation. An early return leaves the switch off and the device area unwritten.
int CQsTessilDetectLaser::SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                                           const std::list<SQsDxROIRect>& lstRight)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_bRefLineSwitch = 0;
    }
    const int nRet = Detect();
    if (nRet != 0) return nRet;
    bool bFitted = false;
    SQsReferenceLaserLine line;
    {
        // The fit works on a copy without holding the lock, so m_afterProcParam changes only after
        // a successful fit.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        line = m_afterProcParam.m_sRefLine;
    }
    // Both sides are needed; if either list is empty the fit is skipped and the call ends with
    // -79986.
    if (!lstLeft.empty() && !lstRight.empty() && m_pLastResult != nullptr) {
        // The helper takes plain arrays with counts, and list elements are not contiguous in
        // memory.
        const std::vector<SQsDxROIRect> vecLeft(lstLeft.begin(), lstLeft.end());
        const std::vector<SQsDxROIRect> vecRight(lstRight.begin(), lstRight.end());
        bFitted = QsTessilInnerUtils::GetRefenceLaserLine3DPoints(
            m_pLastResult, vecLeft.data(), static_cast<int>(vecLeft.size()), vecRight.data(),
            static_cast<int>(vecRight.size()), static_cast<double>(nValue), line);
    }
    _ReleaseLastResult();
    if (!bFitted) return -79986;
    unsigned char arrArea[P::s_nRefLineArea];
    P::PackReferenceLine(line, arrArea);
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_sRefLine = line;
        m_afterProcParam.m_bRefLineSwitch = 1;
    }
    // The new line is already in use at this point, so an error here concerns only the device's
    // copy.
    return _WriteReferenceArea(arrArea, sizeof(arrArea));
}

// Switches correction off in memory and overwrites the device's record. The numbers in m_sRefLine
// stay; the switch alone decides whether they apply.
int CQsTessilDetectLaser::ClearLaserStandard()
{
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_bRefLineSwitch = 0;
    }
    unsigned char arrArea[P::s_nRefLineArea];
    P::PackClearedReferenceLine(arrArea);
    return _WriteReferenceArea(arrArea, sizeof(arrArea));
}

// Copies flags and ranges in one locked step so the stored record is consistent, then writes it
// with the lock released.
int CQsTessilDetectLaser::_StoreFilter()
{
    SQsLaserFilterInfo info;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        info.nFlags = m_afterProcParam.m_nRangeFlags;
        std::memcpy(info.dYRange, m_afterProcParam.m_dYRange, sizeof(info.dYRange));
        std::memcpy(info.dZRange, m_afterProcParam.m_dZRange, sizeof(info.dZRange));
        std::memcpy(info.dXRange, m_afterProcParam.m_dXRange, sizeof(info.dXRange));
    }
    return P::StoreFilterInfo(m_pAppDataStore, info);
}

void CQsTessilDetectLaser::EnableFilter(unsigned int nMask, unsigned char byEnable)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        uint32_t& nFlags = m_afterProcParam.m_nRangeFlags;
        if (byEnable != 0) {
            // Enabling the Y keep-inside flag while Y drop-inside is set clears the latter first.
            // Disabling, below, clears just the given bits and does not bring the opposite flag
            // back.
            for (const auto& pair : c_nPairMasks) {
                if ((nMask & pair[0]) != 0) nFlags &= ~pair[1];
                if ((nMask & pair[1]) != 0) nFlags &= ~pair[0];
            }
            nFlags |= nMask;
        } else {
            nFlags &= ~nMask;
        }
    }
    // Must stay outside the locked block: _StoreFilter locks the same non-recursive mutex and
    // would deadlock.
    _StoreFilter();
}

int CQsTessilDetectLaser::SetFilterInfo(double* pXRange, double* pYRange, double* pZRange, unsigned int nFlags)
{
    // The qualified call reaches the base version; unqualified, it would call itself. The store is
    // written only for values the base accepted.
    const int nRet = CQsDetectLaserSettings::SetFilterInfo(pXRange, pYRange, pZRange, nFlags);
    if (nRet == 0) _StoreFilter();
    return nRet;
}

void CQsTessilDetectLaser::SetRunDirection(EQsObjRunDirect eDirect)
{
    // The store is written only when the direction really changed.
    if (_ChangeRunDirection(eDirect)) {
        P::Store(m_pAppDataStore, QsLaserAppParam::RunDirection, static_cast<int32_t>(eDirect));
    }
}

// Takes a magnitude, while the member and the store hold the signed value. GetRunSpeedValue strips
// the sign again.
int CQsTessilDetectLaser::SetRunSpeedValue(double dSpeed)
{
    if (dSpeed < 0.0) return -79945;
    const double dSigned = _Signed(dSpeed, m_eRunDirection);
    // Compares signed with signed. Going from 50.0 to 50.0000005 differs by 5e-7, so it counts as
    // unchanged and nothing is written.
    if (std::fabs(dSigned - m_dRunSpeed) < 1e-6) return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_dRunSpeed = dSigned;
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::RunSpeed, dSigned);
    return 0;
}

double CQsTessilDetectLaser::GetRunSpeedValue()
{
    return std::fabs(m_dRunSpeed);
}

// Has no check for an unchanged value, so each call writes to the store.
int CQsTessilDetectLaser::SetRollerRadius(double dRadius)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_pEncoderSuite->SetRollerRadius(dRadius);
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::RollerRadius, dRadius);
    return 0;
}

// The mode selects which source QueryDistancePerFrame takes its distance from.
int CQsTessilDetectLaser::SetPointCloudProcMode(EQsPointCloudProcMode eMode)
{
    if (eMode == m_ePointCloudProcMode) return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_ePointCloudProcMode = eMode;
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::ProcMode, static_cast<int32_t>(eMode));
    return 0;
}

void CQsTessilDetectLaser::SetEncodeParamType(EQsEncodeParamType eType)
{
    if (eType == m_pEncoderSuite->GetEncodeParamType()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_pEncoderSuite->SetEncodeParamType(eType);
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::EncodeParamType, static_cast<int32_t>(eType));
}

int CQsTessilDetectLaser::SetEncoderResolution(unsigned int nResolution)
{
    // 0 counts per turn would make the step infinite.
    if (nResolution == 0) return -59998;
    if (nResolution == m_pEncoderSuite->GetResolution()) return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_pEncoderSuite->SetResolution(nResolution);
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::EncoderResolution, static_cast<uint32_t>(nResolution));
    return 0;
}

void CQsTessilDetectLaser::SetEncoderDistancePerPulse(double dDistance)
{
    if (std::fabs(dDistance - m_pEncoderSuite->GetEncodeDistancePerPulse()) < 1e-6) return;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_pEncoderSuite->SetEncodeDistancePerPulse(dDistance);
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::DistancePerPulse, dDistance);
}

// Valid steps run from 1 to the image height minus 1: with 1200 lines, 1199 passes and 1200 is
// refused. The current step returns 0 before the height is needed. The height query goes to the
// device, so it runs between the two locked blocks.
int CQsTessilDetectLaser::SetCaptureInterval(unsigned int nInterval)
{
    if (nInterval == 0) return -79993;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        if (nInterval == m_afterProcParam.m_nPointStep) return 0;
    }
    if (nInterval >= _ImageHeight()) return -79993;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_nPointStep = nInterval;
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::PointStep, static_cast<uint32_t>(nInterval));
    return 0;
}

int CQsTessilDetectLaser::SetCaptureDistance(double dDistance)
{
    if (std::fabs(dDistance - m_dCaptureDistance) < 1e-6) return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_dCaptureDistance = dDistance;
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::CaptureDistance, dDistance);
    return 0;
}

// Follows the same signed scheme as the run speed, including the tolerance and the refusal of
// negative input.
int CQsTessilDetectLaser::SetFixedStep(double dStep)
{
    if (dStep < 0.0) return -79945;
    const double dSigned = _Signed(dStep, m_eRunDirection);
    if (std::fabs(dSigned - m_dFixedStep) < 1e-6) return 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_dFixedStep = dSigned;
    }
    P::Store(m_pAppDataStore, QsLaserAppParam::FixedStep, dSigned);
    return 0;
}

double CQsTessilDetectLaser::GetFixedStep()
{
    return std::fabs(m_dFixedStep);
}

// With no last result the cast also gives null, so 0 is returned without a file being written.
int CQsTessilDetectLaser::SaveResult(const char* pszPath)
{
    IQsDetectResultDebug* pDebug = dynamic_cast<IQsDetectResultDebug*>(m_pLastResult);
    if (pDebug == nullptr) return 0;
    return pDebug->SaveData(pszPath, 500.0, nullptr);
}

// Shared by the fill-point and keep-front setters; the member pointer picks the field and eKey its
// store entry. Values are compared as bytes, so 2 and 1 count as different.
int CQsTessilDetectLaser::_SetStoredSwitch(uint8_t SQsLaserResultAfterProcParam::*pField, EQsDeviceAppDataParam eKey,
                                          unsigned char byValue)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        if (byValue == m_afterProcParam.*pField) return 0;
    }
    // Comes after the comparison, so setting the current value again succeeds even while the tool
    // is busy.
    if (_IsBusy()) return -79971;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.*pField = byValue;
    }
    P::Store(m_pAppDataStore, eKey, static_cast<uint8_t>(byValue));
    return 0;
}

int CQsTessilDetectLaser::EnableFillPoint(unsigned char byEnable)
{
    return _SetStoredSwitch(&SQsLaserResultAfterProcParam::m_bFill, QsLaserAppParam::FillPoint, byEnable);
}

unsigned char CQsTessilDetectLaser::IsEnableFillPoint()
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return m_afterProcParam.m_bFill;
}

int CQsTessilDetectLaser::SetKeepFrontPoint(unsigned char byKeep)
{
    return _SetStoredSwitch(&SQsLaserResultAfterProcParam::m_bKeepFront, QsLaserAppParam::KeepFront, byKeep);
}

unsigned char CQsTessilDetectLaser::IsKeepFrontPoint()
{
    std::lock_guard<std::mutex> lock(m_mutexSettings);
    return m_afterProcParam.m_bKeepFront;
}

int CQsTessilDetectLaser::SetOutputLaserLineNumber(unsigned int nNumber)
{
    // The maximum itself is allowed.
    if (nNumber > P::s_nMaxOutputLineNumber) return -59998;
    if (nNumber == m_nOutputLineNumber) return 0;
    IQsTessilDevice* pLaser = dynamic_cast<IQsTessilDevice*>(m_pDevice);
    if (pLaser != nullptr && pLaser->IsAutoDetecting()) return -79971;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_nOutputLineNumber = nNumber;
        // The running count belongs to the old number, so it restarts together with the change.
        m_nOutputLineCount = 0;
    }
    // Passes on the store's result, so an error can be returned although the new number is already
    // in use.
    return P::Store(m_pAppDataStore, QsLaserAppParam::OutputLineNumber, static_cast<uint32_t>(nNumber));
}

// Gives the distance between two frames according to the processing mode. The frame rate is
// queried before the mode is looked at, so a failing device reports an error in the encoder and
// fixed-step modes too. A return of 0.0 is an error only when *pStatus is not 0; pStatus may be
// null.
double CQsTessilDetectLaser::QueryDistancePerFrame(int* pStatus)
{
    IQsOrdaneDevice* pOrdane = _OrdaneDevice();
    if (pOrdane == nullptr) {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0.0;
    }
    unsigned short nRate = 0;
    int nRet = pOrdane->GetFrameRate(nRate);
    unsigned int nLow = 0;
    unsigned int nHigh = 0;
    if (nRet == 0) nRet = pOrdane->QueryParamRange(IQsOrdaneDevice::QS_PARAM_FRAME_RATE, nLow, nHigh);
    if (nRet != 0) {
        if (pStatus != nullptr) *pStatus = nRet;
        return 0.0;
    }
    double dRate = nRate;
    // The configured rate is capped at the upper limit the sensor reports. With a rate of 500, a
    // limit of 200 and a speed of 100, the distance is 100 / 200 = 0.5.
    if (nHigh < nRate) dRate = nHigh;
    double dDistance = 0.0;
    switch (m_ePointCloudProcMode) {
    case kePointCloudProc_Time:
        // A frame rate of 0 from the sensor would give inf.
        if (dRate <= 0.0) {
            if (pStatus != nullptr) *pStatus = -59998;
            return 0.0;
        }
        dDistance = m_dRunSpeed / dRate;
        break;
    case kePointCloudProc_Encoder:
        dDistance = m_pEncoderSuite->GetEncodeStep();
        break;
    case kePointCloudProc_FixedStep:
        // Uses the signed member, unlike GetFixedStep, so the direction stays in the result; the
        // run speed in the time mode does the same.
        dDistance = m_dFixedStep;
        break;
    default:
        break;
    }
    if (pStatus != nullptr) *pStatus = 0;
    return dDistance;
}
