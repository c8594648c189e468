/*
 * Collects the laser lines of a sensor into blocks. CreateInstance builds the tool and reads the
 * sensor's settings; EnableAutoDetect resets the offset state, sizes the block result and starts
 * detection; then OnOutputBlockData takes one line at a time, and _DeliverBlock passes the block
 * to the sink at its last line. Setters send to the sensor and keep a local copy, which the
 * getters return without asking the sensor. The offset tracker and the encoder suite are shared by
 * the worker and the callers under m_mutexOffset.
 */
#include "detect/QsDetectDivRebar.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "detect/QsDetectDivRebarResultBlock.h"
#include "device/QsSpecialCommandUtils.h"
#include "link/frame/QsTessilResultBlock.h"
#include "services/QsTestDataSaver.h"
#include "services/QsTestFactory.h"

namespace {

constexpr unsigned int s_nDetectCode = 23;
constexpr unsigned int s_nDivRebarCapability = 0x80;

// Sub-commands of the sensor's rebar division (message 100): set, then get = set + 1.
constexpr uint32_t s_nSubScanDelay = 1;
constexpr uint32_t s_nSubScanMaxLine = 3;
constexpr uint32_t s_nSubZMin = 5;
constexpr uint32_t s_nSubZMax = 7;
constexpr uint32_t s_nSubYMin = 9;
constexpr uint32_t s_nSubYMax = 11;
constexpr uint32_t s_nSubValidLines = 13;
constexpr uint32_t s_nSubBlockMinLines = 15;
constexpr uint32_t s_nSubSpeed = 17;
constexpr uint32_t s_nSubDistancePerEncode = 19;
constexpr uint32_t s_nSubProcMode = 21;

/** Points the block result holds: 1.5 points per detect row of every line a block may have (64-bit). */
uint64_t BlockPoints(const SQsDxROIRect& left, uint32_t nScanMaxLine)
{
    // Widened before the subtraction so that extreme ROI values cannot overflow. Rows 100 to 1100
    // with at most 200 lines give 1000 * 1.5 * 200 = 300000 points; an empty or inverted ROI gives
    // 0.
    const int64_t nRows = int64_t(left.nBottom) - int64_t(left.nTop);
    if (nRows <= 0) return 0;
    return static_cast<uint64_t>(static_cast<double>(nRows) * 1.5 * static_cast<double>(nScanMaxLine));
}

} // namespace

bool QsCreateDetectDivRebarTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectDivRebar::CreateInstance(param, pDevice, ppTool);
}

bool CQsDetectDivRebar::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    auto* pTool = new (std::nothrow) CQsDetectDivRebar;
    if (pTool == nullptr) return false;
    if (!pTool->_Init(param, pDevice)) {
        // _Init may stop halfway and leaves the cleanup to the destructor, which copes with
        // members that are still null.
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

template <class T> int CQsDetectDivRebar::_Send(uint32_t nSub, const T& value)
{
    return QsSpecialCommandUtils::SendValue(dynamic_cast<IQsOrdaneDevice*>(m_pDevice), nSub, value);
}

template <class T> int CQsDetectDivRebar::_Get(uint32_t nSub, T& value)
{
    return QsSpecialCommandUtils::GetValue(dynamic_cast<IQsOrdaneDevice*>(m_pDevice), nSub, value);
}

bool CQsDetectDivRebar::_Init(const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_ORDANE) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "No Support Current Device");
        return false;
    }
    m_pDevice = dynamic_cast<IQsTessilDevice*>(pDevice);
    // _Send and _Get cast m_pDevice to the second interface later, so both are demanded here. The
    // pointer goes back to null because no reference has been taken yet and the destructor would
    // release one.
    if (m_pDevice == nullptr || dynamic_cast<IQsOrdaneDevice*>(pDevice) == nullptr) {
        m_pDevice = nullptr;
        return false;
    }
    m_pDevice->AddRef();
    if ((pDevice->GetDeviceCap() & s_nDivRebarCapability) == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "No Support DivRebar");
        return false;
    }
    m_pCaptureCB = new (std::nothrow) CQsDetectDivRebarCaptureCB(this);
    if (m_pCaptureCB == nullptr) return false;
    m_pCaptureEngine = param.pCaptureEngine;
    QsSafeAddRef(m_pCaptureEngine);
    m_pSurfacePool = param.pSurfacePool;
    QsSafeAddRef(m_pSurfacePool);

    // The sensor's settings; a failed read leaves the setting as it was.
    _Get(s_nSubScanDelay + 1, m_nScanDelay);
    // Settings held in atomics are read into a local of the plain type and stored only when the
    // read returns 0.
    uint32_t nScanMax = 0;
    if (_Get(s_nSubScanMaxLine + 1, nScanMax) == 0) m_nScanMaxLine = nScanMax;
    _Get(s_nSubZMin + 1, m_arrZRange[0]);
    _Get(s_nSubZMax + 1, m_arrZRange[1]);
    _Get(s_nSubYMin + 1, m_arrYRange[0]);
    _Get(s_nSubYMax + 1, m_arrYRange[1]);
    _Get(s_nSubValidLines + 1, m_nValidLines);
    _Get(s_nSubBlockMinLines + 1, m_nBlockMinLines);
    double dSpeed = 0.0;
    if (_Get(s_nSubSpeed + 1, dSpeed) == 0) m_dSpeed = dSpeed;
    float fDistance = 0.0f;
    if (_Get(s_nSubDistancePerEncode + 1, fDistance) == 0) m_fDistancePerEncode = fDistance;
    int32_t nMode = 0;
    if (_Get(s_nSubProcMode + 1, nMode) == 0) m_eProcMode = static_cast<EQsPointCloudProcMode>(nMode);

    if (!QsCreateEncodeSuite("DivRebar Encode Suite", &m_pEncoderSuite)) return false;
    m_pEncoderSuite->SetEncodeParamType(keEncodeParam_DistancePerPulse);
    if (const auto* pInfo = static_cast<const unsigned char*>(m_pDevice->GetDeviceInfo())) {
        uint32_t nMaxEncoder = 0;
        // The source is a plain byte pointer, so the value is copied out rather than read through
        // a cast, which would need the right alignment.
        std::memcpy(&nMaxEncoder, pInfo + 512, 4);
        m_pEncoderSuite->SetMaxEncoderNo(nMaxEncoder);
    }
    // Uses the distance read from the sensor above, so it has to come after the settings.
    m_pEncoderSuite->SetEncodeDistancePerPulse(static_cast<double>(m_fDistancePerEncode.load()));
    m_offset.EnableStepCheck(true);
    if (!CQsDetectDivRebarResult::CreateInstance(param.pMemPool, &m_pResult)) return false;
    auto* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
    // The data saver is optional: without a factory m_pDataSaver stays null, and _DeliverBlock
    // tests for that.
    if (pFactory != nullptr) pFactory->QueryDataSaver(&m_pDataSaver);
    return true;
}

CQsDetectDivRebar::~CQsDetectDivRebar()
{
    // The order matters: capture is stopped and the source removed, then the callback is detached
    // from this tool, and only then are the objects released that OnOutputBlockData works with.
    // The callback is reference counted and may outlive the tool, so releasing it would not be
    // enough.
    if (m_pCaptureEngine != nullptr && m_pDevice != nullptr) {
        m_pCaptureEngine->StopCapture(m_pDevice);
        m_pCaptureEngine->RemoveCacheSource(m_pDevice);
    }
    if (m_pCaptureCB != nullptr) m_pCaptureCB->Detach();
    QsSafeRelease(&m_pCaptureEngine);
    QsSafeRelease(&m_pDevice);
    QsSafeRelease(&m_pSurfacePool);
    QsSafeRelease(&m_pCaptureCB);
    QsSafeRelease(&m_pResult);
    QsSafeRelease(&m_pEncoderSuite);
    QsSafeRelease(&m_pDataSaver);
}

int CQsDetectDivRebar::GetResolution(SQsVideoResolution& res)
{
    return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : -80000;
}

bool CQsDetectDivRebar::IsAutoDetecting()
{
    return m_pDevice != nullptr && m_pDevice->IsAutoDetecting();
}

int CQsDetectDivRebar::QueryAlgo(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return -59998;
    return *ppAlgo == nullptr ? -59994 : 0;
}

int CQsDetectDivRebar::RegisterResultSink(IQsEyeDeviceSink* pSink)
{
    return m_sink.Set(pSink);
}

int CQsDetectDivRebar::UnRegisterResultSink()
{
    return m_sink.Set(nullptr);
}

unsigned int CQsDetectDivRebar::GetBlockCapacity() const
{
    return m_pResult != nullptr ? m_pResult->GetCapacity() : 0;
}

// Asking for the state the tool is already in returns 0 and changes nothing. On a start, the
// offset state and the block memory are made ready before StartDetect, because lines may arrive on
// the worker as soon as it is called.
int CQsDetectDivRebar::EnableAutoDetect(bool bOn)
{
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    if (IsAutoDetecting() == bOn) return 0;
    if (!bOn) {
        const int nRet = m_pCaptureEngine->StopDetect(m_pDevice);
        // After a failed stop the conversion stays open, since lines may still arrive and need the
        // encoder suite.
        if (nRet == 0) {
            std::lock_guard<std::mutex> lock(m_mutexOffset);
            m_pEncoderSuite->EndConvertEncodeData();
        }
        return nRet;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexOffset);
        // This reset already takes the begin offset, so a pending ResetOffsetValue request is
        // dropped with it; otherwise the first line would reset everything once more.
        m_offset.Reset(m_dBeginOffset.load());
        m_bResetPending = false;
        m_dLastStoredOffset = 0.0;
        m_nBlockDrops = 0;
        m_afterProcParam.m_dXOffsetStep = 0.0;
        m_afterProcParam.m_dXOffset = m_dBeginOffset.load();
        m_pEncoderSuite->BeginConvertEncodeData();
    }
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    m_pDevice->GetDetectROI(left, right);
    // The room is worked out only here, from the ROI and line limit of this moment. A ScanMaxLine
    // call during detection therefore affects the block size only at the next start.
    const uint64_t nPoints = BlockPoints(left, m_nScanMaxLine.load());
    if (m_pResult->ReAllocMem(nPoints) != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "DivRebar: no memory for a block of %llu points",
                             static_cast<unsigned long long>(nPoints));
        return -79950;
    }
    return m_pCaptureEngine->StartDetect(m_pDevice, s_nDetectCode, m_pCaptureCB, nullptr);
}

// Blocks that are not laser results are ignored. Every laser line moves the offset on, even one
// without points, so that the lines after it keep their place along the scan. Points are stored
// only if the block still has room.
void CQsDetectDivRebar::OnOutputBlockData(IQsUnknown* pSource, IQsDataBlock* pBlock)
{
    (void)pSource;
    auto* pLine = dynamic_cast<IQsTessilResultBlock*>(pBlock);
    if (pLine == nullptr) return;
    double dOffset = 0.0;
    double dStep = 0.0;
    {
        // The lock covers just the offset state. The results are copied out, so a setter does not
        // have to wait while the points are processed.
        std::lock_guard<std::mutex> lock(m_mutexOffset);
        // The exchange takes and clears the request in one step, so a ResetOffsetValue that comes
        // in during this reset sets the flag again and is served at the next line.
        if (m_bResetPending.exchange(false)) {
            m_offset.Reset(m_dBeginOffset.load());
            m_dLastStoredOffset = 0.0;
            m_pEncoderSuite->Clear();
        }
        const EQsPointCloudProcMode eMode = m_eProcMode.load();
        m_offset.Process(eMode, static_cast<int64_t>(pLine->GetTimeStamp()),
                         static_cast<uint32_t>(pLine->GetEncodeNo()), m_dSpeed.load(),
                         static_cast<double>(m_fDistancePerEncode.load()), m_pEncoderSuite);
        dOffset = m_offset.GetOffset();
        dStep = m_offset.GetStep();
    }
    m_afterProcParam.m_dXOffsetStep = dStep;
    m_afterProcParam.m_dXOffset = dOffset;
    pLine->ProcessData(m_afterProcParam);

    const uint32_t nPoints = pLine->GetOriPointCount();
    if (nPoints != 0) {
        // The block writes up to its result capacity: the line asks room for that much.
        const uint32_t nRoom = std::max(nPoints, pLine->QueryResultCapacity());
        // This only asks for room; UseSpace below takes the number of points really written. A
        // line that ends up with no points is therefore not added to the block.
        SQsLaserLineData* pRecord = m_pResult->QueryCurSpace(nRoom);
        if (pRecord == nullptr) {
            // The first counter is for the warning about this block and is cleared on delivery;
            // the second is the running total.
            ++m_nBlockDrops;
            ++m_nDroppedLines;
        } else {
            int nCount = 0;
            pLine->GetResult(QS_RESULT_3D_POSITION, pRecord->p3DPoints, pRecord->p2DPoints, nCount);
            pRecord->nPointCount = nCount;
            if (nCount > 0) {
                pRecord->dXOffset = dOffset;
                // The step is measured from the last stored line, not from the previous line. With
                // lines at 1.0, 1.5 and 2.0 and the middle one dropped, the third record gets a
                // step of 1.0, so the steps still add up to the offset. It carries on across block
                // borders.
                pRecord->dXOffsetStep = dOffset - m_dLastStoredOffset;
                pRecord->nFrameIndex = pLine->GetFrameIndex();
                pRecord->nEncoderNumber = static_cast<uint32_t>(pLine->GetEncodeNo());
                pRecord->nTimeStamp = pLine->GetTimeStamp();
                m_dLastStoredOffset = dOffset;
                m_pResult->UseSpace(static_cast<unsigned int>(nCount));
            }
        }
    }
    // Tested outside the point check, so a last line that is empty or was dropped still closes its
    // block.
    if (pLine->IsLastLine() != 0) _DeliverBlock();
}

// Runs on the worker, inside the handling of the last line. The same result object serves block
// after block, so it is emptied only once Output has returned. A block with dropped lines is
// delivered too, with the lines that fitted.
void CQsDetectDivRebar::_DeliverBlock()
{
    if (m_nBlockDrops != 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "DivRebar: %u lines of the block dropped, no room in %u points",
                             m_nBlockDrops, m_pResult->GetCapacity());
        m_nBlockDrops = 0;
    }
    m_sink.Output(m_pResult);
    m_pResult->ResetMem();
    if (m_pDataSaver != nullptr) m_pDataSaver->EndSaveLaserData();
}

int CQsDetectDivRebar::ResetOffsetValue(double dValue)
{
    // The value is stored before the flag, so a worker that sees the flag also reads the new
    // offset.
    m_dBeginOffset = dValue;
    m_bResetPending = true;
    return 0;
}

int CQsDetectDivRebar::SetFilterZRange(float fMin, float fMax)
{
    // The range is kept here first, then sent as two commands, minimum before maximum. The return
    // value is 0 whatever the sends give.
    m_arrZRange[0] = fMin;
    m_arrZRange[1] = fMax;
    _Send(s_nSubZMin, fMin);
    _Send(s_nSubZMax, fMax);
    return 0;
}

int CQsDetectDivRebar::GetFilterZRange(float& fMin, float& fMax)
{
    fMin = m_arrZRange[0];
    fMax = m_arrZRange[1];
    return 0;
}

int CQsDetectDivRebar::SetFilterYRange(float fMin, float fMax)
{
    m_arrYRange[0] = fMin;
    m_arrYRange[1] = fMax;
    _Send(s_nSubYMin, fMin);
    _Send(s_nSubYMax, fMax);
    return 0;
}

int CQsDetectDivRebar::GetFilterYRange(float& fMin, float& fMax)
{
    fMin = m_arrYRange[0];
    fMax = m_arrYRange[1];
    return 0;
}

int CQsDetectDivRebar::SetPointCloudProcMode(EQsPointCloudProcMode eMode)
{
    // The worker uses the new mode from the next line on, whatever the sensor answers; the return
    // value tells how the send went.
    m_eProcMode = eMode;
    return _Send(s_nSubProcMode, static_cast<int32_t>(eMode));
}

int CQsDetectDivRebar::SetSpeed(double dSpeed)
{
    // The offset calculation takes the new speed only when the send succeeds. The call returns 0
    // either way, so GetSpeed shows whether the value was taken.
    if (_Send(s_nSubSpeed, dSpeed) == 0) m_dSpeed = dSpeed;
    return 0;
}

int CQsDetectDivRebar::GetSpeed(double* pdSpeed)
{
    if (pdSpeed != nullptr) *pdSpeed = m_dSpeed.load();
    return 0;
}

int CQsDetectDivRebar::SetDistancePerEncode(float fDistance)
{
    const int nRet = _Send(s_nSubDistancePerEncode, fDistance);
    if (nRet == 0) {
        m_fDistancePerEncode = fDistance;
        // The distance lives in two places, the atomic that each line reads and the encoder suite.
        // The suite may be in use by the worker at this moment, hence the lock.
        std::lock_guard<std::mutex> lock(m_mutexOffset);
        m_pEncoderSuite->SetEncodeDistancePerPulse(static_cast<double>(fDistance));
    }
    return nRet;
}

int CQsDetectDivRebar::GetDistancePerEncode(float& fDistance)
{
    fDistance = m_fDistancePerEncode.load();
    return 0;
}

// Makes one setter and getter pair. The sensor comes first and the copy changes only on success:
// SetValidLines(5) sends 5 with sub-command 13, and GetValidLines gives 5 only if that returned 0.
// Member may be a plain or an atomic integer, as both can be assigned and read this way.
#define QS_DIVREBAR_U32_SETTING(Set, Get, Sub, Member)                                                               \
    int CQsDetectDivRebar::Set(unsigned int nValue)                                                                  \
    {                                                                                                                \
        const uint32_t nSent = nValue;                                                                               \
        const int nRet = _Send(Sub, nSent);                                                                          \
        if (nRet == 0) Member = nValue;                                                                              \
        return nRet;                                                                                                 \
    }                                                                                                                \
    int CQsDetectDivRebar::Get(unsigned int& nValue)                                                                 \
    {                                                                                                                \
        nValue = Member;                                                                                             \
        return 0;                                                                                                    \
    }
// Of these four values only m_nScanMaxLine is used by the tool itself, for the block size; the
// others are kept for their getters.
QS_DIVREBAR_U32_SETTING(SetValidLines, GetValidLines, s_nSubValidLines, m_nValidLines)
QS_DIVREBAR_U32_SETTING(SetBlockMinLines, GetBlockMinLines, s_nSubBlockMinLines, m_nBlockMinLines)
QS_DIVREBAR_U32_SETTING(ScanDelay, GetScanDelay, s_nSubScanDelay, m_nScanDelay)
QS_DIVREBAR_U32_SETTING(ScanMaxLine, GetScanMaxLine, s_nSubScanMaxLine, m_nScanMaxLine)
#undef QS_DIVREBAR_U32_SETTING
