// Capture control of the laser sensor: single shot, stream start and stop, the wind-down.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "core/QsTextUtils.h"
#include "link/frame/QsXilinxTessilResultBlock.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

namespace {

// Indexed by the value from GetSwingAngleResolution, which BeginGetAutoDetect first checks to be 0
// to 3. Each step halves the one before: index 2 gives 0.025.
const float s_fStaticAngleResolution[4] = {0.1f, 0.05f, 0.025f, 0.0125f};

constexpr unsigned int s_nMsgStartStream = 5;
constexpr unsigned int s_nMsgStopStream = 6;
constexpr unsigned int s_nMsgSingleShot = 9;
constexpr unsigned int s_nMsgSpecial = 100;
constexpr unsigned int s_nMsgCommonFunction = 207;

// The two rectangle types are unrelated structs, so the edges are copied one by one; a field added
// to either has to be added here as well.
CQsXilinxDeviceFrameParamData::SQsROIRect QsToFrameROI(const SQsXilROIRect& r)
{
    CQsXilinxDeviceFrameParamData::SQsROIRect out;
    out.nLeft = r.nLeft;
    out.nRight = r.nRight;
    out.nTop = r.nTop;
    out.nBottom = r.nBottom;
    return out;
}

} // namespace

// Tests the first detect ROI only. Detect falls back to the wide image mode on a true result,
// while BeginGetAutoDetect refuses laser mode.
bool CQsXilinxTessilDevice::_IsWidthTooLarge() const
{
    // Widened before the subtraction so the difference is taken in 64 bits. Left 100 and right
    // 2148 give 2048, which is too large for a limit of 2047 but passes a limit of 2048.
    const int64_t nWidth = static_cast<int64_t>(m_arrDetectROI[0].nRight) - m_arrDetectROI[0].nLeft;
    return m_nProjectType != 3 && nWidth > static_cast<int64_t>(m_nMaxROIWidth);
}

bool CQsXilinxTessilDevice::_IsEnableSwingMotor()
{
    return m_pSwing != nullptr && m_pSwing->IsEnable() == 1;
}

// Builds the word for register 0x10002C: 1 for laser, 5 for image, or 2 for image when only raw
// images are wanted. Other modes, the wide image mode among them, keep the initial 2.
int CQsXilinxTessilDevice::_SwitchImageDataMode(EQsDxEyeDataWorkMode eMode)
{
    uint32_t nValue = 2;
    if (eMode == QS_EYE_WORK_LASER) nValue = 1;
    else if (eMode == QS_EYE_WORK_IMAGE) nValue = m_bOnlyRawImage != 0 ? 2 : 5;
    // The original-picture switch is a separate bit on top of the mode value, so laser becomes
    // 0x11 and image 0x15.
    if (m_pDebug != nullptr && m_pDebug->IsEnableOriPicMode()) nValue |= 0x10u;
    return _WriteU32(0x10002C, nValue);
}

int CQsXilinxTessilDevice::_SwitchDebugMode(EQsDxEyeDataWorkMode eMode)
{
    const int nRet = _SwitchImageDataMode(eMode);
    // Recorded only after the register write succeeded, so m_eWorkMode keeps the last mode that
    // was written without an error.
    if (nRet == 0) m_eWorkMode = eMode;
    return nRet;
}

// Packs the sub-command number into the first four bytes, in host byte order, and the arguments
// after it: sub-command 4 with a 4-byte argument makes an 8-byte message. The caller must have
// checked m_pExecuter.
int CQsXilinxTessilDevice::_SendLogisticsSpecialCommand(uint32_t nSub, const unsigned char* pData, unsigned int nLength)
{
    std::vector<unsigned char> vecPayload(4 + nLength);
    std::memcpy(vecPayload.data(), &nSub, 4);
    // With a null pData the argument bytes stay zero, because the vector zero-fills them, and the
    // message keeps its full length.
    if (nLength != 0 && pData != nullptr) std::memcpy(vecPayload.data() + 4, pData, nLength);
    return m_pExecuter->SetCustomMsg(s_nMsgSpecial, vecPayload.data(), static_cast<unsigned int>(vecPayload.size()),
                                     nullptr);
}

// Sends a zero sub-command and takes the flags from the first four bytes of the reply. nFlags is
// written only on success, so the caller's value survives a failure.
int CQsXilinxTessilDevice::_GetCommonFunctionFlag(uint32_t& nFlags)
{
    uint32_t nSub = 0;
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(s_nMsgCommonFunction, reinterpret_cast<unsigned char*>(&nSub), 4, &pReply);
    if (nRet == 0) {
        IQsMemBlock::SQsLockMemory mem;
        // Preset to the error code: it stands when there is no reply block, when the lock fails,
        // or when fewer than four bytes came back.
        nRet = -79929;
        if (pReply != nullptr && pReply->LockMemory(mem)) {
            if (mem.nSize >= 4) {
                std::memcpy(&nFlags, mem.pData, 4);
                nRet = 0;
            }
            // Inside the lock branch but outside the size check, so a reply that is too short is
            // unlocked too.
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}

// Reads an 8-byte counter and drops its last two decimal digits: 12345 becomes 123. nTime is left
// alone when the read fails.
int CQsXilinxTessilDevice::_GetTimeStamp(uint64_t& nTime)
{
    uint64_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(0x120028, reinterpret_cast<unsigned char*>(&nValue), 8);
    if (nRet == 0) nTime = nValue / 100u;
    return nRet;
}

// Each suite is optional and skipped when null. Every call needs a matching _EndConvertAll: a
// single shot pairs them inside _GetOutputData, a stream opens them in BeginGetAutoDetect and
// closes them in EndGetAutoDetect.
void CQsXilinxTessilDevice::_BeginConvertAll()
{
    if (m_pLaserTimeSuite != nullptr) m_pLaserTimeSuite->BeginConvert();
    if (m_pLaserFrameSuite != nullptr) m_pLaserFrameSuite->BeginConvert();
    if (m_pLaserEncoderSuite != nullptr) m_pLaserEncoderSuite->BeginConvert();
    if (m_pColorFrameSuite != nullptr) m_pColorFrameSuite->BeginConvert();
    if (m_pColorTimeSuite != nullptr) m_pColorTimeSuite->BeginConvert();
    if (m_pColorEncoderSuite != nullptr) m_pColorEncoderSuite->BeginConvert();
}

void CQsXilinxTessilDevice::_EndConvertAll()
{
    if (m_pLaserTimeSuite != nullptr) m_pLaserTimeSuite->EndConvert();
    if (m_pLaserFrameSuite != nullptr) m_pLaserFrameSuite->EndConvert();
    if (m_pLaserEncoderSuite != nullptr) m_pLaserEncoderSuite->EndConvert();
    if (m_pColorFrameSuite != nullptr) m_pColorFrameSuite->EndConvert();
    if (m_pColorTimeSuite != nullptr) m_pColorTimeSuite->EndConvert();
    if (m_pColorEncoderSuite != nullptr) m_pColorEncoderSuite->EndConvert();
}

int CQsXilinxTessilDevice::_ReadModeQMatrix(double* pQ)
{
    if (pQ == nullptr) return -79993;
    if (m_pExecuter == nullptr) return -79988;
    // Read into a local buffer first, so a failed read cannot leave the caller with a half-written
    // matrix. The 16 doubles make a 128-byte register read.
    double arrQ[16];
    const int nRet = m_pExecuter->GetRegister(_IsCModeActive() ? 0x300200 : 0x300000,
                                              reinterpret_cast<unsigned char*>(arrQ), sizeof(arrQ));
    if (nRet == 0) std::memcpy(pQ, arrQ, sizeof(arrQ));
    return nRet;
}

// Runs the general overload with mode 0 and narrows the result to the Tessil block type.
int CQsXilinxTessilDevice::Detect(IQsTessilResultBlock** ppBlock)
{
    if (ppBlock == nullptr) return -79993;
    *ppBlock = nullptr;
    IQsDataBlock* pBlock = nullptr;
    const int nRet = Detect(0, &pBlock);
    if (nRet == 0 && pBlock != nullptr) {
        *ppBlock = dynamic_cast<IQsTessilResultBlock*>(pBlock);
        // The one reference obtained from the other overload passes to the caller here, without an
        // AddRef. A block of another type fails the cast and is released below.
        if (*ppBlock != nullptr) return 0;
    }
    QsSafeRelease(&pBlock);
    return nRet;
}

// Takes one frame outside a stream: sets the work mode, refreshes disparity and Q matrix from the
// sensor, then lets _GetOutputData request and convert the frame. The device mutex is held
// throughout, so no stream can be started in between.
int CQsXilinxTessilDevice::Detect(unsigned int nMode, IQsDataBlock** ppBlock)
{
    if (ppBlock == nullptr) return -79993;
    *ppBlock = nullptr;
    if (m_pExecuter == nullptr) return -79988;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (m_bStreamOn.load()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s Capturing", "Detect");
        return -79971;
    }
    int nRet = _SwitchDebugMode(_IsWidthTooLarge() ? QS_EYE_WORK_IMAGE_WIDE : QS_EYE_WORK_IMAGE);
    if (nRet != 0) return nRet;
    if (m_nProjectType == 3) {
        const uint32_t nArg = nMode == 18 ? 1u : 0u;
        _SendLogisticsSpecialCommand(4, reinterpret_cast<const unsigned char*>(&nArg), 4);
    }
    uint32_t nDisparity = 0;
    // Bin mode has its own disparity register, used only when capability 16 is present. If the
    // read fails, the disparity from before stays in use.
    if (_ReadU32(m_bBinMode != 0 && m_sCapability.Has(16) ? 0x300280 : 0x300080, nDisparity) == 0) {
        m_sDeviceInfo.nFixDisparity = static_cast<int32_t>(nDisparity);
    }
    double arrQ[16];
    if (_ReadModeQMatrix(arrQ) == 0) std::memcpy(m_arrQMatrix, arrQ, sizeof(arrQ));
    // Runs whether or not the reads above worked, so the frame parameters match what the device
    // object holds before the frame is converted.
    m_pFrameParam->UpdateQMatrix(m_arrQMatrix);
    m_pFrameParam->SetFixedDisparity(m_sDeviceInfo.nFixDisparity);
    // A detect frame carries the sensor's own pixels: the host colour processing is off for it.
    const unsigned char arrISP[3] = {m_bISPBeautify.load(), m_bISPAWB.load(), m_bISPCCM.load()};
    m_bISPBeautify = 0;
    m_bISPAWB = 0;
    m_bISPCCM = 0;
    nRet = _GetOutputData(nMode, ppBlock, 1);
    // Restored before the status is returned, so a failed shot does not leave the colour
    // processing switched off.
    m_bISPBeautify = arrISP[0];
    m_bISPAWB = arrISP[1];
    m_bISPCCM = arrISP[2];
    return nRet;
}

// Requests one frame and converts the reply in the calling thread. The caller must have checked
// m_pExecuter and set the work mode.
int CQsXilinxTessilDevice::_GetOutputData(unsigned int nMode, IQsDataBlock** ppBlock, int nFlag)
{
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(s_nMsgSingleShot, nullptr, 0, &pReply);
    if (nRet != 0 || pReply == nullptr) {
        QsSafeRelease(&pReply);
        // A success status without a reply block is turned into an error, since there is nothing
        // to convert.
        return nRet != 0 ? nRet : -79967;
    }
    _BeginConvertAll();
    if (m_bTimeStampOn != 0) {
        uint64_t nStart = 0;
        // A failed time stamp read is tolerated here and the shot goes on without a new start
        // time; BeginGetAutoDetect gives up the start in the same case.
        if (_GetTimeStamp(nStart) == 0) {
            if (m_pLaserTimeSuite != nullptr) m_pLaserTimeSuite->SetStartTimeStamp(nStart);
            if (m_pColorTimeSuite != nullptr) m_pColorTimeSuite->SetStartTimeStamp(nStart);
        }
    }
    if (nMode == 18) {
        nRet = _CreateInfraredMarkBlock(pReply, true, m_bCalibROI != 0, ppBlock);
    } else {
        IQsTessilResultBlock* pMade = nullptr;
        nRet = _CreateCustomResultBlock(0, pReply, true, m_bCalibROI != 0, nFlag != 0,
                                        ppBlock != nullptr ? &pMade : nullptr, true);
        if (ppBlock != nullptr) *ppBlock = pMade;
    }
    _EndConvertAll();
    QsSafeRelease(&pReply);
    return nRet;
}

// Prepares queues, frame order and flags for a new scan. BeginGetAutoDetect calls it before it
// resets the idle event and before the start message, so the new stream's blocks meet empty
// queues.
void CQsXilinxTessilDevice::_ResetReceiveState()
{
    m_order.SetWakeUps(&m_wakeProcess, &m_wakeRequest);
    // The ranges of the scan before go first: the request worker tags what it takes with the scan
    // number it read before taking them, so none of them is asked for as one of the new scan.
    SQsXilinxGetLaserData range;
    while (m_queueRequest.Pop(range)) {
    }
    // The point where a value stored by SetSwingFrameCacheBytes takes effect, once per stream
    // start.
    m_order.SetCacheByteLimit(m_nFrameCacheBytes.load());
    m_order.Reset();
    m_bPushOverrun = false;
    // Queued blocks, and the surfaces further down, each carry a reference that passes to whoever
    // pops them, so emptying these queues has to release every element.
    SQsXilinxPushDataEle ele;
    while (m_queuePush.Pop(ele)) QsSafeRelease(&ele.pBlock);
    m_queuePush.SetMaxCount(s_nPushQueueLimit);
    // Ranges are reported again by every later block of the gap: a full queue loses nothing.
    m_queueRequest.SetMaxCount(s_nPushQueueLimit);
    IQsSurface* pSurface = nullptr;
    while (m_queueColorSurface.Pop(pSurface)) QsSafeRelease(&pSurface);
    m_queueColorSurface.SetMaxCount(s_nColorQueueLimit);
}

int CQsXilinxTessilDevice::SetSwingFrameCacheBytes(uint64_t nBytes)
{
    // A bound set while a scan runs waits for the next one: the running scan's cache may already
    // hold more than a smaller bound, and giving up its gaps at once would lose frames still coming.
    if (nBytes < CQsLaserFrameOrder::s_nMinCacheBytes || nBytes > CQsLaserFrameOrder::s_nMaxCacheBytes) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsXilinxTessilDevice::SetSwingFrameCacheBytes: %s %llu bytes outside %llu to %llu",
                             m_sDeviceInfo.szDeviceIP, static_cast<unsigned long long>(nBytes),
                             static_cast<unsigned long long>(CQsLaserFrameOrder::s_nMinCacheBytes),
                             static_cast<unsigned long long>(CQsLaserFrameOrder::s_nMaxCacheBytes));
        return -79945;
    }
    // Both limits are themselves accepted. The value is stored without the device mutex, so a
    // caller is not held up by a long start or stop.
    m_nFrameCacheBytes = nBytes;
    return 0;
}

int CQsXilinxTessilDevice::GetSwingFrameCacheBytes(uint64_t& nBytes)
{
    nBytes = m_nFrameCacheBytes.load();
    return 0;
}

// Starts a stream in a fixed order: bring the sensor into the right mode, prepare signal and
// motor, clear the receive state, release the process worker, pass on the frame parameters, and
// send the start message last. Failures from the first register read on leave through fnFail.
int CQsXilinxTessilDevice::BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack,
                                              IQsSignal** ppSignal)
{
    m_pDataCallBack = pCallBack;
    if (m_pExecuter == nullptr) return -79988;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (ppSignal != nullptr) *ppSignal = nullptr;

    EQsDxEyeDataWorkMode eMode = m_bImageMode == 1 ? QS_EYE_WORK_IMAGE : QS_EYE_WORK_LASER;
    if (_IsWidthTooLarge()) {
        // Laser mode has no wide variant here, so a ROI that is too wide ends the start, while
        // image mode switches to its wide mode.
        if (eMode == QS_EYE_WORK_LASER) return -79923;
        eMode = QS_EYE_WORK_IMAGE_WIDE;
    }
    // Starting a running stream changes nothing on the sensor and returns 0; *ppSignal stays null
    // in that case.
    if (m_bStreamOn.load()) return 0;

    // Sets the idle event again, so the process worker rests after a failed start, and drops the
    // stop signal. It hands the status back so that a failure can be left with a single return.
    auto fnFail = [this](int nStatus) {
        m_pIdleEvent->SetEvent();
        std::lock_guard<std::mutex> lockSignal(m_mutexStopSignal);
        QsSafeRelease(&m_pStopSignal);
        return nStatus;
    };

    if (m_nProjectType == 3) {
        const uint32_t nArg = nMode == 18 ? 1u : 0u;
        _SendLogisticsSpecialCommand(4, reinterpret_cast<const unsigned char*>(&nArg), 4);
    }
    uint32_t nStream = 0;
    int nRet = _ReadU32(0x200018, nStream);
    if (nRet != 0) return fnFail(nRet);
    uint32_t nWork = 0;
    nRet = _ReadU32(0x10002C, nWork);
    if (nRet != 0) return fnFail(nRet);
    const EQsDxEyeDataWorkMode eCurrent = static_cast<EQsDxEyeDataWorkMode>((nWork >> 1) & 1u);
    bool bStopped = false;
    // The sensor may be streaming although this object has not started it. A stream in another
    // mode is stopped first; one in the wanted mode keeps running, and the mode and algorithm
    // registers below are left as they are.
    if (nStream != 0 && eCurrent != eMode) {
        nRet = m_pExecuter->SetCustomMsg(s_nMsgStopStream, nullptr, 0, nullptr);
        if (nRet != 0) return fnFail(nRet);
        bStopped = true;
    }
    if (nStream == 0 || bStopped) {
        nRet = _SwitchDebugMode(eMode);
        if (nRet != 0) return fnFail(nRet);
        const bool bAppAlgo = QsGlobalSetting::GetSetting()->bAppAlgoMode != 0;
        if (bAppAlgo) {
            _WriteU32(0x600108, 0);
        } else if (nMode == 0) {
            // Register 0x600108 is written 0 in application-algorithm mode and 1 for mode 0. For
            // other modes it keeps its value.
            _WriteU32(0x600108, 1);
        }
        // Mode 0 and 0xFFFFFFFF both count as no special mode: mode 18 writes 1, mode 0 writes 0
        // unless the application-algorithm mode is on.
        const bool bEnter = bAppAlgo || (nMode != 0 && nMode != 0xFFFFFFFFu);
        _WriteU32(0x100088, bEnter ? 1u : 0u);
    }
    m_nCaptureMode = static_cast<int>(nMode);
    _BeginConvertAll();
    if (ppSignal != nullptr) {
        std::lock_guard<std::mutex> lockSignal(m_mutexStopSignal);
        // A signal left from an earlier start is released before a new one is created, because the
        // pointer is overwritten.
        QsSafeRelease(&m_pStopSignal);
        QsKernel::QsCreateSignal(&m_pStopSignal);
    }
    const bool bSwing = _IsEnableSwingMotor();
    if (bSwing) {
        uint32_t nSwingStatus = 0;
        if (_ReadU32(0x500034, nSwingStatus) == 0) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Swing Stop Status 0x%x", nSwingStatus);
        }
        m_pSwing->ResetAngleSpeed();
        if (m_bImageMode == 0 && m_pSwing->GetScanMode() == keSwingMotorScanMode_1 && m_pStrobe != nullptr) {
            unsigned char bySupport = 0;
            m_pStrobe->IsSupportStrobe(bySupport);
            if (bySupport != 0) m_pStrobe->TurnOnStrobeLaser(1);
        }
        if (m_bAutoRotateAngle != 0) {
            // The motor has to be at its start position before the stream begins, so a failed move
            // ends the start.
            nRet = m_pSwing->RotateToStartPos(true);
            if (nRet != 0) return fnFail(nRet);
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Rotate Start Angle Finish");
        }
        if (m_pDebug != nullptr) {
            int nStatus = -1;
            const int nIndex = m_pDebug->GetSwingAngleResolution(&nStatus);
            // Taken only when the call reported status 0 and the index lies inside the table;
            // otherwise the resolution set before remains.
            if (nStatus == 0 && nIndex >= 0 && nIndex <= 3) m_fSwingAngleResolution = s_fStaticAngleResolution[nIndex];
        }
    }
    _ResetReceiveState();
    _RGBHDRProcessParaInit(&m_sHDRPara); // the process worker is idle until the event below is reset
    // The status first: once the idle event is reset the process worker may mark itself busy.
    m_eWorkStatus = QS_XILINX_DEV_IDLE;
    m_pIdleEvent->ResetEvent();
    m_wakeProcess.Notify();
    if (m_sCapability.Has(22)) {
        uint32_t nCompress = 0;
        if (m_bCompress != 0) {
            nCompress = 1;
            if (m_pDebug != nullptr && m_pDebug->IsEnterDebugMode()) nCompress = 0;
            // With colour data on, this line decides alone and replaces the debug-mode answer
            // above: compression then needs capability 24 and an enabled RGB camera.
            if (m_bColorData != 0) nCompress = m_sCapability.Has(24) && _IsEnableRGBCamera() ? 1u : 0u;
        }
        _WriteU32(0x100120, nCompress);
    }
    if (m_bSwingDebug != 0 && bSwing) m_pExecuter->SetRegister(0x500030, nullptr, 0);
    m_pFrameParam->UpdateQMatrix(m_arrQMatrix);
    m_pFrameParam->SetFixedDisparity(m_sDeviceInfo.nFixDisparity);
    // Worked on as a copy, so the swing ROIs that may replace it apply to this stream and
    // m_arrCalibROI stays unchanged.
    SQsXilROIRect arrROI[2] = {m_arrCalibROI[0], m_arrCalibROI[1]};
    if (bSwing) {
        m_fLastSwingAngle = 0.0f;
        m_bSweepDirection = 1;
        SQsXilROIRect arrSwingROI[2];
        if (m_pDebug != nullptr && m_pDebug->GetSwingCalibROI(&arrSwingROI[0], &arrSwingROI[1]) == 0) {
            arrROI[0] = arrSwingROI[0];
            arrROI[1] = arrSwingROI[1];
        }
    }
    m_pFrameParam->UpdateUsingCalibROI(QsToFrameROI(arrROI[0]), QsToFrameROI(arrROI[1]));
    m_pFrameParam->EnableStereo2LeftConvert(static_cast<unsigned char>(m_nLeftEyeOrigin & 0xFFu));
    m_pFrameParam->SetStereo2LeftMatrix(m_arrStereo2LeftEye);
    if (m_bTimeStampOn != 0) {
        uint64_t nStart = 0;
        nRet = _GetTimeStamp(nStart);
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Get TimeStamp Failed");
            return fnFail(nRet);
        }
        if (m_pLaserTimeSuite != nullptr) m_pLaserTimeSuite->SetStartTimeStamp(nStart);
        if (m_pColorTimeSuite != nullptr) m_pColorTimeSuite->SetStartTimeStamp(nStart);
    }
    if (nMode != 0) {
        // Set before the start message, so code that tests the flag sees a running stream even if
        // data arrives before the call returns. The failure branch below takes it back.
        m_bStreamOn = true;
        const uint32_t nModeWord = nMode;
        nRet = m_pExecuter->SetCustomMsg(s_nMsgStartStream, reinterpret_cast<const unsigned char*>(&nModeWord), 4,
                                         nullptr);
    } else {
        // Mode 0 sends a start message without a mode word and selects the output type here: 9
        // with an RGB camera, 1 without.
        if (m_pDebug != nullptr) m_pDebug->SetOutputLaserDataType(_IsEnableRGBCamera() ? 9 : 1);
        m_bStreamOn = true;
        nRet = m_pExecuter->SetCustomMsg(s_nMsgStartStream, nullptr, 0, nullptr);
    }
    if (nRet != 0) {
        m_bStreamOn = false;
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Start Stream Failed");
        return fnFail(nRet);
    }
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Start Capture Status: %s", m_bStreamOn.load() ? "True" : "False");
    if (ppSignal != nullptr) {
        std::lock_guard<std::mutex> lockSignal(m_mutexStopSignal);
        if (m_pStopSignal != nullptr) {
            // The second reference, which belongs to the caller. The member keeps its own until
            // EndGetAutoDetect cancels and releases it.
            m_pStopSignal->AddRef();
            *ppSignal = m_pStopSignal;
        }
    }
    return 0;
}

// Stops the sensor first, then lets the process worker run out, and only then clears flags,
// signal, surfaces and converters that the worker may use. The device mutex is held during the
// wait, so the worker's current job must be able to finish without it.
int CQsXilinxTessilDevice::EndGetAutoDetect()
{
    if (m_pExecuter == nullptr) return -79922;
    if (IsOnDeviceWorker()) {
        // A result callback runs on the process worker; the stop waits for that worker.
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::EndGetAutoDetect: called from a result callback");
        return -79971;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    const int nRet = m_pExecuter->SetCustomMsg(s_nMsgStopStream, nullptr, 0, nullptr);
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Stop Stream Failed", static_cast<void*>(this));
        // Nothing has been changed on the host yet, so the stream still counts as running and the
        // caller can try the stop again.
        return nRet;
    }
    m_pIdleEvent->SetEvent();
    // Workers asleep on these wake-ups have to look at their state again after the idle event is
    // set; the busy loop below depends on the process worker getting on with its job.
    m_wakeProcess.Notify();
    m_wakeRequest.Notify();
    m_wakeRoom.Notify();
    while (m_eWorkStatus.load() == QS_XILINX_DEV_BUSY) QsSleep(1);
    if (m_bAutoSwitchMode != 0) _SwitchDebugMode(m_eRestoreWorkMode);
    m_bStreamOn = false;
    _WriteU32(0x100088, 0);
    {
        std::lock_guard<std::mutex> lockSignal(m_mutexStopSignal);
        // Cancelled before the release, because the caller of BeginGetAutoDetect may still hold a
        // reference and wait on it.
        if (m_pStopSignal != nullptr) m_pStopSignal->CancelSignal();
        QsSafeRelease(&m_pStopSignal);
    }
    if (_IsEnableSwingMotor()) {
        m_pSwing->StopSwing();
        if (m_pStrobe != nullptr) {
            unsigned char bySupport = 0;
            m_pStrobe->IsSupportStrobe(bySupport);
            if (bySupport != 0) m_pStrobe->TurnOnStrobeLaser(0);
        }
        // Reset before the listener is told, so a PostEndAutoDetect triggered by that call sets
        // the event afterwards and is not lost.
        m_pFinishedEvent->ResetEvent();
        if (m_pListener != nullptr) m_pListener->OnStopSignal(this);
    }
    _ReplaceSurface(&m_pCenterImage, nullptr);
    _EndConvertAll();
    return 0;
}

// The wind-down after a stop: moves the motor to its stop position, turns off the camera's
// automatic exposure and white balance, and covers the camera.
void CQsXilinxTessilDevice::PostEndAutoDetect()
{
    if (m_pSwing != nullptr && m_bAutoRotateAngle != 0) m_pSwing->RotateStopPos(true);
    if (m_bAutoCoverControl != 0) {
        if (_IsEnableRGBCamera()) {
            m_pRGBCamera->EnableAutoExpose(0);
            m_pRGBCamera->EnableAWB(0);
        }
        CoverCamera(1);
    }
    // Set last, so a thread waiting in WaitAutoDetectFinish or PreAutoDetect goes on only after
    // the motor and cover calls have returned.
    m_pFinishedEvent->SetEvent();
}

// Without a swing motor the wind-down runs right here in the calling thread. With one, this waits
// for the PostEndAutoDetect that follows the listener's stop notice; a timeout is only logged.
void CQsXilinxTessilDevice::WaitAutoDetectFinish()
{
    if (!_IsEnableSwingMotor()) {
        PostEndAutoDetect();
        return;
    }
    if (!m_pFinishedEvent->WaitEvent(QsGetTimeouts().nAutoFinishWaitMs.load())) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Wait Stop Signal Time Out");
    }
}

int CQsXilinxTessilDevice::PreAutoDetect()
{
    // Waits before taking the device mutex, so other threads can use the device while a previous
    // wind-down finishes. A timeout is logged and the mode switch is still made.
    if (!m_pFinishedEvent->WaitEvent(QsGetTimeouts().nStopWaitMs.load())) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Wait Stop Signal Time Out");
    }
    if (m_pExecuter == nullptr) return -79988;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    return _SwitchDebugMode(m_bImageMode == 1 ? QS_EYE_WORK_IMAGE : QS_EYE_WORK_LASER);
}
