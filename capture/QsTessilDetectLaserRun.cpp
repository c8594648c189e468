// The laser-line detector: automatic detection, single shots and the per-frame work.
#include "capture/QsTessilDetectLaser.h"

#include "core/QsSafeFile.h"

#include <cstring>
#include <string>
#include <unistd.h>

#include "QsUtils.h"
#include "capture/QsDetectLaserCaptureCB.h"
#include "capture/QsEyeSwScanLaserDataSource.h"
#include "capture/QsTessilDetectLaserPeakValleyResult.h"
#include "link/frame/QsTessilInnerUtils.h"
#include "services/QsDebugProfile.h"
#include "services/QsSwingMotorDevice.h"
#include "services/QsTestDataSaver.h"

bool CQsTessilDetectLaser::IsAutoDetecting()
{
    IQsTessilDevice* pLaser = _LaserDevice();
    return pLaser != nullptr && pLaser->IsAutoDetecting();
}

// The software source is made on the first enabling and kept when the mode is switched off, so a
// later enabling reuses it. On a failure the mode flag keeps its former value.
int CQsTessilDetectLaser::EnableLocalDetect(unsigned char byEnable)
{
    if (_LaserDevice() == nullptr) return -80000;
    if (byEnable != 0 && m_pSwScanSource == nullptr) {
        IQsDataSource* pSource = nullptr;
        if (!QsCreateSoftwareLaserDataSource(m_pAlgoFactory, m_pSurfacePool, m_pDevice, &pSource)) return -80000;
        // The cast takes no reference of its own: on success the created one passes to the member,
        // otherwise it is given back here.
        m_pSwScanSource = dynamic_cast<IQsSoftwareLaserScanDataSource*>(pSource);
        if (m_pSwScanSource == nullptr) {
            QsSafeRelease(&pSource);
            return -80000;
        }
    }
    m_bLocalDetect = byEnable != 0 ? 1 : 0;
    return 0;
}

// A calibration ROI that the device can deliver wins over the detection ROI; of either, only the
// left rectangle's top and bottom rows count.
void CQsTessilDetectLaser::_SetRowWindow(SQsLaserResultAfterProcParam& param, const SQsDxROIRect& detectLeft)
{
    IQsOrdaneDevice* pOrdane = _OrdaneDevice();
    SQsDxROIRect left = detectLeft;
    if (pOrdane != nullptr) {
        SQsDxROIRect calibLeft{};
        SQsDxROIRect calibRight{};
        if (pOrdane->GetCalibROI(calibLeft, calibRight) == 0) left = calibLeft;
    }
    param.m_nWindowStart = left.nTop;
    param.m_nWindowEnd = left.nBottom;
}

int CQsTessilDetectLaser::EnableAutoDetect(bool bOn)
{
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    if (IsAutoDetecting() == bOn) return 0;
    IQsTessilDevice* pLaser = _LaserDevice();
    IQsDebugProfile* pProfile = _DebugProfile();
    const bool bSaveLaser = m_pDataSaver != nullptr && pProfile != nullptr && pProfile->IsEnableSaveLaserData();

    if (!bOn) {
        int nRet = 0;
        if (m_bLocalDetect != 0 && m_pSwScanSource != nullptr) {
            nRet = m_pCaptureEngine->StopDetect(static_cast<IQsDataSource*>(m_pSwScanSource));
        } else {
            nRet = m_pCaptureEngine->StopDetect(m_pDevice);
        }
        // Group, encoder conversion and saving are closed only after the engine has stopped; a
        // failed stop leaves them open, as the scan may still deliver frames.
        if (nRet == 0) {
            IQsEyeDeviceSink* pSink = nullptr;
            {
                // The sink is referenced under the lock but called after it, so a sink that calls
                // back into the detector does not meet a held mutex.
                std::lock_guard<std::mutex> lock(m_mutexSettings);
                if (m_nOutputLineNumber > 1) {
                    pSink = m_pSink;
                    QsSafeAddRef(pSink);
                }
                // The next scan starts with a fresh group.
                m_nOutputLineCount = 0;
            }
            // A null result with the last flag ends the group even when its line count was not
            // reached: with 10 lines per group and 23 frames, the last 3 are closed by this call.
            if (pSink != nullptr) pSink->OutputResultEx(nullptr, true);
            QsSafeRelease(&pSink);
            m_pEncoderSuite->EndConvertEncodeData();
            if (bSaveLaser) m_pDataSaver->EndSaveLaserData();
        }
        return nRet;
    }

    if (pLaser == nullptr) return -80000;
    {
        // Back to the state of a scan that has not moved: offset at the begin value, step 0. It
        // must precede StartDetect, because OnCaptureResultData advances m_offset from the first
        // frame on.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        const double dBegin = m_dBeginOffset.load();
        m_afterProcParam.m_dXOffsetStep = 0.0;
        m_afterProcParam.m_dXOffset = dBegin;
        m_offset.Reset(dBegin);
        m_bProcOffset = 1;
        m_nOutputLineCount = 0;
    }
    _ReleaseCache();

    SQsDxROIRect left{};
    SQsDxROIRect right{};
    int nRet = pLaser->GetDetectROI(left, right);
    if (nRet != 0) return nRet;
    IQsOrdaneDevice* pOrdane = _OrdaneDevice();
    {
        // The window is worked out in a temporary because _SetRowWindow asks the device; the mutex
        // is held only for the copy, so the frame path is not kept waiting.
        SQsLaserResultAfterProcParam window;
        _SetRowWindow(window, left);
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_afterProcParam.m_nWindowStart = window.m_nWindowStart;
        m_afterProcParam.m_nWindowEnd = window.m_nWindowEnd;
    }
    if (pOrdane != nullptr) {
        IQsSwingMotorDevice* pSwing = nullptr;
        if (pOrdane->QuerySwingDevice(&pSwing) && pSwing != nullptr && pSwing->IsEnable() != 0) {
            // The motor sweeps the line: no scan offset is computed.
            {
                std::lock_guard<std::mutex> lock(m_mutexSettings);
                // OnCaptureResultData then skips the offset step and the capture distance, and
                // frames get the begin offset and step 0 set above.
                m_bProcOffset = 0;
            }
            if (pOrdane->IsEnableAutoRoateAngle() != 0) pSwing->RotateToStartPos(true);
        }
        QsSafeRelease(&pSwing);
    }

    {
        // A scan by time and speed without a speed puts every line at the same x: a flat
        // scan that looks like a fault of the sensor. Said once, as the scan starts.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        if (m_bProcOffset != 0 && m_ePointCloudProcMode == kePointCloudProc_Time && m_dRunSpeed == 0.0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING,
                                 "Laser scan by time and speed (mode 1) starts with run speed 0 mm/s: every line "
                                 "lies at x = %g; set the speed (QsDx_ConfigLaserObjRunSpeedValue) or a fixed step "
                                 "(QsDx_SetPointCloudProcMode 3, QsDx_SetLaserLineFixedStep)",
                                 m_dBeginOffset.load());
        }
    }
    if (bSaveLaser) {
        // "Result" of the working folder, never of the root when the working folder is unknown;
        // the saver refuses a folder link in its place.
        const std::string strCwd = CQsSafeFile::WorkingFolder();
        const std::string strFolder = strCwd.empty() ? std::string() : strCwd + "/Result";
        if (!strFolder.empty()) CQsSafeFile::MakeFolder(strFolder);
        double arrQ[16] = {};
        pLaser->GetQMatrix(arrQ);
        m_pDataSaver->BeginSaveLaserData(strFolder.c_str(), m_dRunSpeed, arrQ, left, right,
                                         static_cast<unsigned int>(QsTessilInnerUtils::GetMaxTimeStamp(-1)),
                                         QsTessilInnerUtils::GetTimePerTimeStamp(-1));
    }
    m_pEncoderSuite->BeginConvertEncodeData();
    if (pOrdane != nullptr) {
        // Mode 0 goes with the run speed, mode 1 with the encoder step; any other processing mode
        // leaves the device's speed setting as it was.
        if (m_ePointCloudProcMode == kePointCloudProc_Time) {
            pOrdane->SetSpeedMode(0);
            pOrdane->SetSpeedCoe(static_cast<float>(m_dRunSpeed));
        } else if (m_ePointCloudProcMode == kePointCloudProc_Encoder) {
            pOrdane->SetSpeedMode(1);
            pOrdane->SetSpeedCoe(static_cast<float>(m_pEncoderSuite->GetEncodeStep()));
        }
    }

    IQsSignal* pOldSignal = nullptr;
    {
        // The last scan's signal must be gone before the start: a frame at the capture distance
        // would otherwise test or set the signal of a scan that is over.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        pOldSignal = m_pStopSignal;
        m_pStopSignal = nullptr;
    }
    QsSafeRelease(&pOldSignal);
    IQsSignal* pSignal = nullptr;
    if (m_bLocalDetect != 0 && m_pSwScanSource != nullptr) {
        nRet = pLaser->GetDetectROI(left, right);
        if (nRet != 0) return nRet;
        nRet = m_pSwScanSource->SetDetectROI(left, right);
        if (nRet != 0) return nRet;
        nRet = m_pCaptureEngine->StartDetect(static_cast<IQsDataSource*>(m_pSwScanSource), 0, m_pCaptureCB, &pSignal);
    } else {
        nRet = m_pCaptureEngine->StartDetect(m_pDevice, 0, m_pCaptureCB, &pSignal);
    }
    {
        // Until this assignment a frame finds a null signal and skips the capture distance check.
        // The reference from StartDetect passes to the member.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        m_pStopSignal = pSignal;
    }
    return nRet;
}

// Handles a frame in four steps: offset under the lock, after-processing, saving, delivery. What
// the later steps need is copied or referenced under the lock, so that settings can change and the
// sink can be replaced while the frame is worked on.
void CQsTessilDetectLaser::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    (void)pSource;
    if (pResult == nullptr) return;
    IQsEyeDeviceSink* pSink = nullptr;
    IQsSignal* pSignal = nullptr;
    SQsLaserResultAfterProcParam param;
    IQsDetectLaserResult* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        // Without a sink the frame is left before the offset step, so the scan position does not
        // advance.
        if (m_pSink == nullptr) return;
        pSink = m_pSink;
        pSink->AddRef();
        if (pLaser != nullptr) {
            if (m_bProcOffset != 0) {
                // The request to reset is taken at a frame boundary. The exchange reads and clears
                // it in one step, so one request resets once and a request arriving just after is
                // kept for the next frame.
                if (m_bResetOffset.exchange(false)) {
                    m_offset.Reset(m_dBeginOffset.load());
                    m_pEncoderSuite->Clear();
                }
                m_offset.Process(m_ePointCloudProcMode, pLaser->GetTimeStamp(), pLaser->GetEncodeNo(), m_dRunSpeed,
                                 m_dFixedStep, m_pEncoderSuite);
                m_afterProcParam.m_dXOffsetStep = m_offset.GetStep();
                m_afterProcParam.m_dXOffset = m_offset.GetOffset();
                if (m_pStopSignal != nullptr && CQsScanOffset::IsCaptureDistanceReached(
                                                    m_offset.GetOffset(), m_dCaptureDistance, m_eRunDirection)) {
                    pSignal = m_pStopSignal;
                    pSignal->AddRef();
                }
            }
            param = m_afterProcParam;
        }
    }
    if (pSignal != nullptr) {
        // The frame at the capture distance and those that follow until the stop are not delivered.
        const int nState = pSignal->WaitSignal(0);
        if (nState == QS_SIGNAL_WAITING) pSignal->SetSignal();
        QsSafeRelease(&pSignal);
        if (nState == QS_SIGNAL_SET || nState == QS_SIGNAL_WAITING) {
            QsSafeRelease(&pSink);
            return;
        }
    }
    // Comes before saving and delivery, so that the saver and the sink get the result with this
    // frame's offset.
    if (pLaser != nullptr) pLaser->ProcessResult(param);
    if (pLaser != nullptr && m_pDataSaver != nullptr) {
        IQsDebugProfile* pProfile = _DebugProfile();
        if (pProfile != nullptr && pProfile->IsEnableSaveLaserData()) m_pDataSaver->SaveLaserData(pLaser);
    }
    bool bGroup = false;
    bool bLast = false;
    {
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        if (m_nOutputLineNumber > 1) {
            bGroup = true;
            // With 3 lines per group the count goes 1, 2, 3; the third frame is flagged as last
            // and the count starts again at 0. Results that are not laser lines are counted too.
            if (++m_nOutputLineCount >= m_nOutputLineNumber) {
                bLast = true;
                m_nOutputLineCount = 0;
            }
        }
    }
    if (bGroup) {
        pSink->OutputResultEx(pResult, bLast);
    } else {
        pSink->OutputResult(pResult);
    }
    QsSafeRelease(&pSink);
    if (m_bEnablePointCloudCache != 0 && pLaser != nullptr) _AddToCache(pLaser);
}

void CQsTessilDetectLaser::_ReleaseLastResult()
{
    QsSafeRelease(&m_pLastResult);
}

// A single shot starts from nothing: the peak/valley result, the last result and the cache go
// first, so a failed shot leaves no earlier data to be read. The two paths below assign
// m_pLastResult without releasing it and rely on this.
int CQsTessilDetectLaser::Detect()
{
    // The offset state belongs to the frame path while a scan runs.
    if (IsAutoDetecting()) return -79971;
    QsSafeRelease(&m_pPeakValleyResult);
    _ReleaseLastResult();
    _ReleaseCache();
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    if (m_bLocalDetect != 0 && m_pSwScanSource != nullptr) return _OnDetectFromDataSource();
    return _OnDetectFromDevice();
}

int CQsTessilDetectLaser::_OnDetectFromDataSource()
{
    IQsTessilDevice* pLaser = _LaserDevice();
    if (pLaser != nullptr) {
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        int nRet = pLaser->GetDetectROI(left, right);
        if (nRet != 0) return nRet;
        nRet = m_pSwScanSource->SetDetectROI(left, right);
        if (nRet != 0) return nRet;
    }
    IQsDetectResult* pResult = nullptr;
    const int nRet = m_pCaptureEngine->RequestData(static_cast<IQsDataSource*>(m_pSwScanSource), 0, &pResult);
    if (nRet != 0) {
        QsSafeRelease(&pResult);
        return nRet;
    }
    IQsDetectLaserResult* pLaserResult = dynamic_cast<IQsDetectLaserResult*>(pResult);
    if (pLaserResult == nullptr) {
        QsSafeRelease(&pResult);
        return -79989;
    }
    m_pLastResult = pLaserResult;
    return 0;
}

int CQsTessilDetectLaser::_OnDetectFromDevice()
{
    SQsLaserResultAfterProcParam param;
    {
        // The shot gets its own copy of the parameters, at the begin offset with step 0.
        // m_afterProcParam stays as it was, while the offset state and the encoder suite really
        // are reset.
        std::lock_guard<std::mutex> lock(m_mutexSettings);
        param = m_afterProcParam;
        const double dBegin = m_dBeginOffset.load();
        param.m_dXOffsetStep = 0.0;
        param.m_dXOffset = dBegin;
        m_offset.Reset(dBegin);
        m_pEncoderSuite->Clear();
    }
    IQsEyeDevice* pEye = dynamic_cast<IQsEyeDevice*>(m_pDevice);
    if (pEye != nullptr) {
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        const int nRet = pEye->GetDetectROI(left, right);
        if (nRet != 0) return nRet;
        _SetRowWindow(param, left);
    }
    IQsDetectResult* pResult = nullptr;
    const int nRet = m_pCaptureEngine->RequestData(m_pDevice, 0, &pResult);
    if (nRet == 0 && pResult != nullptr) {
        IQsDetectLaserResult* pLaserResult = dynamic_cast<IQsDetectLaserResult*>(pResult);
        if (pLaserResult != nullptr) {
            m_pLastResult = pLaserResult;
            // The member owns the reference now; with the pointer cleared, the common release
            // below drops only what was not taken over.
            pResult = nullptr;
            m_pLastResult->ProcessResult(param);
        }
    }
    QsSafeRelease(&pResult);
    return nRet;
}
