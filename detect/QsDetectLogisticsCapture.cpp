// The logistics tool's per-line work on the device's process worker: the scan
// offset of every line (by time stamp and speed, or by encoder), the automatic
// offset resets, the parcels' clips and codes, the hand-over to the result
// sink and the conveyor-angle calibrator.
#include "detect/QsDetectLogistics.h"

#include <cmath>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "QsLogisticsPluginObjects.h"
#include "capture/QsEncoderSuite.h"
#include "detect/QsDetectLaserResult.h"
#include "detect/QsLogisticsCalibrator.h"
#include "link/frame/QsLogisticsAdditionData.h"
#include "link/frame/QsLogisticsLaserDataBlock.h"
#include "link/frame/QsLogisticsObjInfoDataBlock.h"
#include "services/QsDebugProfile.h"
#include "services/QsTestDataSaver.h"
#include "services/QsTestFactory.h"

void CQsDetectLogistics::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    (void)pSource;
    IQsDetectLaserResult* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
    if (pLaser == nullptr) return;
    CQsAutoRelease<IQsEyeDeviceSink> spSink(_QuerySink());
    if (!spSink) return;
    CQsAutoRelease<IQsUnknown> spAdd;
    pLaser->QueryAdditionData(spAdd.Receive());
    IQsLogisticsAdditionData* pAddition = QsAsLogisticsAdditionData(spAdd.Get());
    if (pAddition == nullptr) {
        // A colour-only line (a colour frame of side capture) carries no addition data: it only
        // replaces the colour surface the next parcels are clipped from.
        IQsSurface* pColor = nullptr;
        if (pLaser->QueryColorSurface(&pColor) && pColor != nullptr) {
            QsSafeRelease(&m_pLastColor);
            m_pLastColor = pColor;
        }
        return;
    }
    const int nStatus = pAddition->GetWorkStatus();
    if (nStatus == 1 && m_bResetPending.load()) {
        m_dLastEncoderDistance = 0.0;
        m_nLastTimeStamp = -1;
        m_afterProc.m_dXOffsetStep = 0.0;
        m_dAccumulated = m_dBeginOffset.load();
        m_bResetPending = false;
        pAddition->ResetOffset();
        m_pEncoderSuite->Clear();
        m_dLastStep = 0.0;
    }
    // The clock is read only for the rules that look at it: a parcel's close, the first line
    // and the time-out of a parcel's first line; not for the lines inside a parcel.
    const auto tNow = nStatus != 2 || m_nLastTimeStamp == -1 ? std::chrono::system_clock::now()
                                                             : std::chrono::system_clock::time_point{};
    if (nStatus == 3) m_tLastParcel = tNow;
    double dEncoder = 0.0;
    if (m_nLastTimeStamp == -1) {
        m_tLastParcel = tNow;
        dEncoder = m_pEncoderSuite->ConvertEncodeData(pLaser->GetEncodeNo());
    } else {
        const int64_t nDiff = pLaser->GetTimeStamp() - m_nLastTimeStamp;
        double dStep = 0.0;
        if (m_nAdvanceMode.load() == 2) {
            dEncoder = m_pEncoderSuite->ConvertEncodeData(pLaser->GetEncodeNo());
            dStep = dEncoder - m_dLastEncoderDistance;
        } else {
            dStep = static_cast<double>(nDiff) * m_dSpeed.load() * 1e-6;
            if (std::fabs(m_dLastStep) >= 1e-6 && dStep - m_dLastStep > m_dLastStep / 2.0) {
                QsLogUtils::PrintLog(QS_LOG_INFO, "Error Step %lf %lf", m_dLastStep, dStep);
            }
            m_dLastStep = dStep;
        }
        if (nStatus == 1) {
            const double dSinceParcel = std::chrono::duration<double, std::milli>(tNow - m_tLastParcel).count();
            if (m_dXTotalLength.load() < m_dAccumulated + dStep || dStep > m_dObjectInterval.load() ||
                dSinceParcel > m_dObjectTimeOut.load()) {
                dStep = 0.0;
                m_dAccumulated = m_dBeginOffset.load();
                pAddition->ResetOffset();
            }
        }
        m_afterProc.m_dXOffsetStep = dStep;
        m_dAccumulated += dStep;
    }
    m_afterProc.m_dXOffset = m_dAccumulated;
    m_nLastTimeStamp = pLaser->GetTimeStamp();
    m_dLastEncoderDistance = dEncoder;
    pLaser->ProcessResult(m_afterProc);
    if (nStatus == 1) {
        m_dLastLineOffset = m_dAccumulated;
        m_nLastLineTime = static_cast<uint64_t>(pLaser->GetTimeStamp());
        m_nLastLineEncoder = dEncoder > 0.0 ? static_cast<uint64_t>(dEncoder) : 0;
    }
    if (m_pDataSaver != nullptr) {
        IQsTestFactory* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
        IQsDebugProfile* pProfile = nullptr;
        if (pFactory != nullptr && pFactory->QueryDebugProfile(&pProfile) && pProfile != nullptr &&
            pProfile->IsEnableSaveLaserData()) {
            m_pDataSaver->SaveLaserData(pLaser);
        }
    }
    IQsSurface* pColor = nullptr;
    if (pLaser->QueryColorSurface(&pColor) && pColor != nullptr) {
        QsSafeRelease(&m_pLastColor);
        m_pLastColor = pColor;
    }
    if (nStatus == 3 && m_pLastColor != nullptr &&
        ((m_pRecognizer != nullptr && m_nDetectDataType.load() != 0) || m_nClipMode.load() != 0)) {
        _ClipParcels(pAddition);
    }
    pAddition->SetXOffset(m_dLastLineOffset.load());
    spSink->OutputResult(pLaser);
    m_pCalibrator->CalibObj(pLaser);
}

void CQsDetectLogistics::OnOutputBlockData(IQsUnknown* pSource, IQsDataBlock* pBlock)
{
    (void)pSource;
    if (m_pSegment == nullptr || pBlock == nullptr) return;
    if (auto* pLine = dynamic_cast<IQsLogisticsLaserDataBlock*>(pBlock)) {
        m_pSegment->PushLaserBlock(pLine);
    } else if (auto* pMap = dynamic_cast<IQsLogisticsObjInfoDataBlock*>(pBlock)) {
        m_pSegment->PushObjInfoBlock(pMap);
    }
}
