// The logistics tool: creation, sensor settings, calibrations and automatic detection.
#include "detect/QsDetectLogistics.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "QsMatrixUtils.h"
#include "QsUtils.h"
#include "QsLogisticsPluginObjects.h"
#include "capture/QsDataCaptureEngine.h"
#include "capture/QsEncoderSuite.h"
#include "capture/QsTessilDetectLaserParam.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsLogisticsCalibrator.h"
#include "device/QsSpecialCommandUtils.h"
#include "link/frame/QsTessilInnerUtils.h"
#include "services/QsDebugProfile.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsRGBCamera.h"
#include "services/QsTestDataSaver.h"
#include "services/QsTestFactory.h"

using QsSpecialCommandUtils::GetValue;
using QsSpecialCommandUtils::SendSpecialCommand;
using QsSpecialCommandUtils::SendValue;

namespace {

constexpr int s_nErrNotSupported = -80000;
constexpr int s_nErrNullPointer = -79993;

IQsTestFactory* GlobalTestFactory()
{
    return static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
}

bool IsSavingLaserData(IQsTestDataSaver* pSaver)
{
    IQsTestFactory* pFactory = GlobalTestFactory();
    IQsDebugProfile* pProfile = nullptr;
    if (pSaver == nullptr || pFactory == nullptr || !pFactory->QueryDebugProfile(&pProfile)) return false;
    const bool bSave = pProfile != nullptr && pProfile->IsEnableSaveLaserData();
    return bSave;
}

/** A value read at creation: the member keeps its value when the read fails. */
template <class T, class M>
void ReadInto(IQsOrdaneDevice* pDevice, uint32_t nSub, M& member)
{
    T value{};
    if (GetValue(pDevice, nSub, value) == 0) member = value;
}

} // namespace

bool QsCreateDetectLogisticsTool(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsDetectLogistics::CreateInstance(param, pDevice, ppTool);
}

bool CQsDetectLogistics::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    CQsDetectLogistics* pTool = new (std::nothrow) CQsDetectLogistics;
    if (pTool == nullptr) return false;
    if (!pTool->_Init(param, pDevice)) {
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

bool CQsDetectLogistics::_Init(const SQsCreateDetectParam& param, IQsDevice* pDevice)
{
    if (pDevice == nullptr) return false;
    if (pDevice->GetDeviceType() != QS_DEVICE_ORDANE) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "No Support Current Device");
        return false;
    }
    const unsigned char* pInfo = static_cast<const unsigned char*>(pDevice->GetDeviceInfo());
    uint32_t nWord492 = 0;
    if (pInfo != nullptr) std::memcpy(&nWord492, pInfo + 492, 4);
    if ((nWord492 & 0x3000u) != 0x3000u) return false;
    m_pDevice = dynamic_cast<IQsOrdaneDevice*>(pDevice);
    if (m_pDevice == nullptr) return false;
    m_pDevice->AddRef();
    const unsigned int nCap = m_pDevice->GetDeviceCap();
    if ((nCap & 0x10u) == 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "No Support Logistics");
        return false;
    }
    m_pCalibrator = new (std::nothrow) CQsLogisticsCalibrator(m_pDevice);
    m_pCaptureCB = new (std::nothrow) CQsDetectLogiticsCaptureCB(this);
    if (m_pCalibrator == nullptr || m_pCaptureCB == nullptr) return false;
    m_pCaptureEngine = param.pCaptureEngine;
    QsSafeAddRef(m_pCaptureEngine);
    m_pSurfacePool = param.pSurfacePool;
    QsSafeAddRef(m_pSurfacePool);

    // The reference line the laser-line tool stored in data area 1 (105 bytes with its check byte).
    unsigned int nSize = 0;
    m_pDevice->ReadData(IQsDevice::QS_OP_DATA_1, nullptr, 0, &nSize);
    if (nSize >= 105 && nSize <= 4096) {
        std::vector<unsigned char> vecArea(nSize);
        if (m_pDevice->ReadData(IQsDevice::QS_OP_DATA_1, vecArea.data(), nSize, &nSize) == 0 &&
            CQsTessilDetectLaserParam::UnpackReferenceLine(vecArea.data(), nSize, m_afterProc.m_sRefLine)) {
            m_afterProc.m_bRefLineSwitch = 1;
        }
    }
    _ReadSettings();
    const uint32_t nFloat = 1;
    if (SendValue(m_pDevice, 41, nFloat) == 0) m_pDevice->EnableLogisticsFloatResult(1);

    IQsEyeAlgoFactory* pFactory = param.pAlgoFactory;
    if (pFactory != nullptr) {
        pFactory->AddRef();
    } else if (!QsCreateEyeAlgoFactory(&pFactory)) {
        pFactory = nullptr;
    }
    if ((nCap & 0x20u) != 0) {
        // One try: a missing library does not appear while the tool is being made.
        void* pObject = nullptr;
        char arrFunctions[64] = {};
        if (pFactory != nullptr &&
            pFactory->LoadNamedAlgoLibrary(QS_LOGISTICS_SEGMENT_LIB, m_pDevice, &pObject, arrFunctions) == 0) {
            m_pSegment = static_cast<IQsLogisticsSegmentProc*>(pObject);
        }
        if (m_pSegment == nullptr) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Load %s Failed", QS_LOGISTICS_SEGMENT_LIB);
            QsSafeRelease(&pFactory);
            return false;
        }
        m_pSegment->SetMaxScanLine(m_nScanMaxLine.load());
        m_pSegment->SetBasePlaneHeight(m_sCalib.dBasePlaneHeight);
    }
    if (!QsCreateEncodeSuite("Logistics Encode Suite", &m_pEncoderSuite)) {
        QsSafeRelease(&pFactory);
        return false;
    }
    m_pEncoderSuite->SetEncodeParamType(static_cast<EQsEncodeParamType>(1));
    if (pInfo != nullptr) {
        uint32_t nMaxEncoder = 0;
        std::memcpy(&nMaxEncoder, pInfo + 512, 4);
        m_pEncoderSuite->SetMaxEncoderNo(nMaxEncoder);
    }
    m_pEncoderSuite->SetEncodeDistancePerPulse(static_cast<double>(m_fDistancePerEncode.load()));
    if (IQsTestFactory* pTests = GlobalTestFactory()) pTests->QueryDataSaver(&m_pDataSaver);
    if (!QsKernel::QsCreateEvent(true, false, &m_pAbortEvent)) {
        QsSafeRelease(&pFactory);
        return false;
    }
    _UpdateInverseMatrix();
    IQsRGBCamera* pCamera = nullptr;
    if (m_pDevice->QueryRGBCamera(&pCamera) && pCamera != nullptr) {
        m_bHasColorCamera = true;
        _InitColor();
        void* pObject = nullptr;
        char arrFunctions[64] = {};
        if (pFactory != nullptr &&
            pFactory->LoadNamedAlgoLibrary(QS_CODE_RECOGNIZER_LIB, m_pDevice, &pObject, arrFunctions) == 0) {
            m_pRecognizer = static_cast<IQsCodeRecognizer*>(pObject);
        }
        if (m_pRecognizer != nullptr) {
            const unsigned char* arrData[4] = {};
            int arrSizes[4] = {};
            if (ReadConfigData(arrData, arrSizes) != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "Read Data Failed\r\n");
            } else {
                m_bConfigLoaded = m_pRecognizer->LoadConfigFiles(
                    arrData[0], static_cast<uint32_t>(arrSizes[0]), arrData[1], static_cast<uint32_t>(arrSizes[1]),
                    arrData[2], static_cast<uint32_t>(arrSizes[2]), arrData[3], static_cast<uint32_t>(arrSizes[3]));
                QsLogUtils::PrintLog(QS_LOG_WARNING, "Read Data %s\r\n", m_bConfigLoaded ? "Success" : "Failed");
            }
            char szVersion[64] = {};
            m_pRecognizer->GetRecognizerVersion(szVersion);
            szVersion[63] = '\0';
            QsLogUtils::PrintLog(QS_LOG_WARNING, "Read QR Version %s \r\n", szVersion);
        }
    }
    QsSafeRelease(&pCamera);
    QsSafeRelease(&pFactory);
    return true;
}

void CQsDetectLogistics::_ReadSettings()
{
    ReadInto<double>(m_pDevice, 8, m_dSpeed);
    ReadInto<int32_t>(m_pDevice, 10, m_nRunMode);
    ReadInto<double>(m_pDevice, 5, m_dFilterHeight);
    ReadInto<double>(m_pDevice, 13, m_dMaxScanBlockLen);
    ReadInto<double>(m_pDevice, 15, m_dXTotalLength);
    ReadInto<double>(m_pDevice, 17, m_dObjectInterval);
    ReadInto<double>(m_pDevice, 19, m_dObjectTimeOut);
    ReadInto<SQsLogisticsCalibResult>(m_pDevice, 22, m_sCalib);
    ReadInto<double>(m_pDevice, 21, m_dYOffset);
    ReadInto<uint32_t>(m_pDevice, 24, m_nObjMinPoint);
    ReadInto<uint32_t>(m_pDevice, 26, m_nSplitDeltaHeight);
    ReadInto<uint32_t>(m_pDevice, 28, m_nScanDelay);
    ReadInto<uint32_t>(m_pDevice, 30, m_nScanMaxLine);
    uint32_t nUnused = 0;
    GetValue(m_pDevice, 36, nUnused);
    ReadInto<float>(m_pDevice, 39, m_fDistancePerEncode);
}

void CQsDetectLogistics::_UpdateInverseMatrix()
{
    if (!QsMatrixUtils::GetInverseRT(&m_sCalib.dMatrix[0][0], m_arrInverse)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsDetectLogistics: the calibration matrix has no inverse");
    }
}

void CQsDetectLogistics::_InitColor()
{
    IQsDeviceCalibDataOpera* pStore = nullptr;
    if (!m_pDevice->QueryCalibDataOpera(&pStore) || pStore == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsDetectLogistics: no colour calibration: colour off");
        m_bHasColorCamera = false;
        return;
    }
    SQsVideoResolution res{};
    m_pDevice->GetOriResolution(res);
    if (res.nWidth > 0 && res.nHeight > 0 && res.nWidth <= 16384 && res.nHeight <= 16384) {
        m_vecColorMap.assign(static_cast<size_t>(res.nWidth) * res.nHeight * 4, 0);
        m_nMapA = static_cast<uint32_t>(res.nHeight);
        m_nMapB = static_cast<uint32_t>(res.nWidth);
        pStore->ReadRGBMap(m_vecColorMap.data(), static_cast<unsigned int>(m_vecColorMap.size()));
    }
    m_pDevice->GetQMatrix(m_arrQ);
    pStore->ReadRGBTuTvTk(m_fTu, m_fTv, m_fTk);
    QsSafeRelease(&pStore);
    const float fQ11 = static_cast<float>(m_arrQ[11]);
    if (fQ11 == 0.0f || m_fTk == 0.0f || !std::isfinite(fQ11) || !std::isfinite(m_fTk)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsDetectLogistics: colour calibration Q[11] %f Tk %f: colour off",
                             static_cast<double>(fQ11), static_cast<double>(m_fTk));
        m_bHasColorCamera = false;
        return;
    }
    m_fTu /= fQ11;
    m_fTv /= fQ11;
    m_arrQ[14] /= m_fTk;
}

CQsDetectLogistics::~CQsDetectLogistics()
{
    if (m_pCaptureEngine != nullptr && m_pDevice != nullptr) {
        m_pCaptureEngine->StopCapture(m_pDevice);
        m_pCaptureEngine->RemoveCacheSource(m_pDevice);
    }
    if (m_pCaptureCB != nullptr) m_pCaptureCB->Detach();
    QsSafeRelease(&m_pCaptureEngine);
    QsSafeRelease(&m_pSink);
    QsSafeRelease(&m_pCalibrator);
    QsSafeRelease(&m_pDevice);
    QsSafeRelease(&m_pSurfacePool);
    QsSafeRelease(&m_pCaptureCB);
    QsSafeRelease(&m_pEncoderSuite);
    QsSafeRelease(&m_pDataSaver);
    QsSafeRelease(&m_pAbortEvent);
    QsSafeRelease(&m_pLastColor);
}

int CQsDetectLogistics::GetResolution(SQsVideoResolution& res)
{
    return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : -80000;
}

bool CQsDetectLogistics::IsAutoDetecting()
{
    return m_pDevice != nullptr && m_pDevice->IsAutoDetecting();
}

bool CQsDetectLogistics::_IsAutoDetecting()
{
    return IsAutoDetecting();
}

int CQsDetectLogistics::QueryAlgo(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return -59998;
    // Nothing is handed out: the pointer was never written, which is no success.
    return -59994;
}

int CQsDetectLogistics::RegisterResultSink(IQsEyeDeviceSink* pSink)
{
    QsSafeAddRef(pSink);
    IQsEyeDeviceSink* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutexSink);
        pOld = m_pSink;
        m_pSink = pSink;
    }
    QsSafeRelease(&pOld);
    return 0;
}

int CQsDetectLogistics::UnRegisterResultSink()
{
    return RegisterResultSink(nullptr);
}

IQsEyeDeviceSink* CQsDetectLogistics::_QuerySink()
{
    std::lock_guard<std::mutex> lock(m_mutexSink);
    QsSafeAddRef(m_pSink);
    return m_pSink;
}

bool CQsDetectLogistics::GetDetectResult(IQsDetectResult** ppResult)
{
    (void)ppResult;
    return false;
}

int CQsDetectLogistics::EnableAutoDetect(bool bOn)
{
    if (m_pCaptureEngine == nullptr || m_pDevice == nullptr) return -79993;
    if (_IsAutoDetecting() == bOn) return 0;
    if (!bOn) {
        const int nRet = m_pCaptureEngine->StopDetect(m_pDevice);
        if (nRet == 0) {
            m_pEncoderSuite->EndConvertEncodeData();
            if (m_pSegment != nullptr) m_pSegment->StopProc();
            if (IsSavingLaserData(m_pDataSaver)) m_pDataSaver->EndSaveLaserData();
        }
        return nRet;
    }
    m_dLastEncoderDistance = 0.0;
    m_afterProc.m_dXOffsetStep = 0.0;
    m_dAccumulated = m_dBeginOffset.load();
    m_dLastLineOffset = m_dBeginOffset.load();
    m_dLastStep = 0.0;
    m_nLastTimeStamp = -1;
    QsSafeRelease(&m_pLastColor);
    if (m_pDataSaver != nullptr) {
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        const int nRet = m_pDevice->GetDetectROI(left, right);
        if (nRet != 0) return nRet;
        if (IsSavingLaserData(m_pDataSaver)) {
            // "Result" under the current folder.
            char szCwd[512] = {};
            if (getcwd(szCwd, sizeof(szCwd)) == nullptr) szCwd[0] = '\0';
            const std::string strFolder = std::string(szCwd) + "/Result";
            if (QsFilesUtils::DoesDirExist(strFolder.c_str()) != 0) QsFilesUtils::CreateDir(strFolder.c_str());
            double arrQ[16] = {};
            m_pDevice->GetQMatrix(arrQ);
            m_pDataSaver->BeginSaveLaserData(strFolder.c_str(), m_dSpeed.load(), arrQ, left, right,
                                             static_cast<unsigned int>(QsTessilInnerUtils::GetMaxTimeStamp(-1)),
                                             QsTessilInnerUtils::GetTimePerTimeStamp(-1));
        }
    }
    if (m_pSegment != nullptr) {
        m_pSegment->SetCaptureCallBack(m_pCaptureCB);
        m_pSegment->StartProc();
    }
    unsigned int nTrigger = 0;
    if (m_pDevice->GetTriggerMode(nTrigger) == 0) m_nAdvanceMode = (nTrigger == 2 || nTrigger == 3) ? 2 : 1;
    m_pEncoderSuite->BeginConvertEncodeData();
    return m_pCaptureEngine->StartDetect(m_pDevice, 22, m_pCaptureCB, nullptr);
}

// ---- calibrations ----

int CQsDetectLogistics::Calibration()
{
    const int nRet = m_pCalibrator->BeginCalibObj();
    if (nRet != 0) return nRet;
    m_pCalibrator->QueryCalibResult(m_sCalib);
    if (m_pSegment != nullptr) m_pSegment->SetBasePlaneHeight(m_sCalib.dBasePlaneHeight);
    _UpdateInverseMatrix();
    return 0;
}

int CQsDetectLogistics::CalibrationEx()
{
    m_pAbortEvent->ResetEvent();
    if (_IsAutoDetecting()) return -79971;
    int nRet = m_pCalibrator->BeginCalibObj();
    if (nRet != 0) return nRet;
    nRet = EnableAutoDetect(true);
    if (nRet != 0) return nRet;
    bool bAborted = false;
    while (!m_pCalibrator->CanEndCalib()) {
        // An abort, the end of the tool or a stream that stopped under us all end the run.
        if (m_pAbortEvent->WaitEvent(1) || m_bEnded.load() || !_IsAutoDetecting()) {
            SendSpecialCommand(m_pDevice, 3, nullptr, 0);
            bAborted = true;
            break;
        }
    }
    nRet = EnableAutoDetect(false);
    if (nRet == 0 && !bAborted) {
        if (m_pCalibrator->EndCalibObj()) {
            m_pCalibrator->QueryCalibResult(m_sCalib);
            _UpdateInverseMatrix();
            if (m_pSegment != nullptr) m_pSegment->SetBasePlaneHeight(m_sCalib.dBasePlaneHeight);
        } else {
            nRet = -1;
        }
    }
    return bAborted ? -79920 : nRet;
}

int CQsDetectLogistics::AbortCalibration()
{
    m_pAbortEvent->SetEvent();
    return 0;
}

void CQsDetectLogistics::OnEnd()
{
    m_bEnded = true;
    if (m_pAbortEvent != nullptr) m_pAbortEvent->SetEvent();
}

int CQsDetectLogistics::ClearCalibration()
{
    return SendSpecialCommand(m_pDevice, 3, nullptr, 0);
}

int CQsDetectLogistics::IsCalibration(unsigned char* pCalibrated)
{
    if (pCalibrated == nullptr) return s_nErrNullPointer;
    unsigned char arrReply[4] = {};
    const int nRet = QsSpecialCommandUtils::GetSpecialCommand(m_pDevice, 2, arrReply, 4);
    if (nRet == 0) *pCalibrated = arrReply[0];
    return nRet;
}

// ---- settings ----

template <class T, class M>
int CQsDetectLogistics::_SendAndKeep(uint32_t nSub, const T& value, M& member)
{
    const int nRet = SendValue(m_pDevice, nSub, value);
    if (nRet == 0) member = value;
    return nRet;
}

int CQsDetectLogistics::SetFilterHeight(double dHeight) { return _SendAndKeep(4, dHeight, m_dFilterHeight); }

int CQsDetectLogistics::GetFilterHeight(double* pHeight)
{
    if (pHeight == nullptr) return s_nErrNullPointer;
    *pHeight = m_dFilterHeight.load();
    return 0;
}

int CQsDetectLogistics::ResetOffsetValue(double dValue)
{
    m_dBeginOffset = dValue;
    m_bResetPending = true;
    return SendValue(m_pDevice, 6, dValue);
}

int CQsDetectLogistics::SetSpeed(double dSpeed)
{
    // The send's status: a refusal is no success.
    return _SendAndKeep(7, dSpeed, m_dSpeed);
}

int CQsDetectLogistics::GetSpeed(double* pSpeed)
{
    if (pSpeed == nullptr) return s_nErrNullPointer;
    *pSpeed = m_dSpeed.load();
    return 0;
}

int CQsDetectLogistics::SetRunMode(EQsLogisticsRunMode eMode)
{
    return _SendAndKeep(9, static_cast<int32_t>(eMode), m_nRunMode);
}

int CQsDetectLogistics::GetRunMode(EQsLogisticsRunMode* pMode)
{
    if (pMode == nullptr) return s_nErrNullPointer;
    *pMode = static_cast<EQsLogisticsRunMode>(m_nRunMode.load());
    return 0;
}

int CQsDetectLogistics::GenRunSignal(unsigned char bySignal)
{
    if (m_nRunMode.load() != 1) return s_nErrNotSupported;
    const uint32_t nSignal = bySignal;
    const int nRet = SendValue(m_pDevice, 11, nSignal);
    m_bResetPending = true;
    return nRet;
}

int CQsDetectLogistics::AutoStopSignalForMaxScanBlockLen(double dValue)
{
    return _SendAndKeep(12, dValue, m_dMaxScanBlockLen);
}
int CQsDetectLogistics::GetAutoStopSignalForMaxScanBlockLen(double& dValue)
{
    dValue = m_dMaxScanBlockLen.load();
    return 0;
}
int CQsDetectLogistics::AutoResetForXTotleLength(double dValue) { return _SendAndKeep(14, dValue, m_dXTotalLength); }
int CQsDetectLogistics::GetAutoResetForXTotleLength(double& dValue)
{
    dValue = m_dXTotalLength.load();
    return 0;
}
int CQsDetectLogistics::AutoResetForObjectDiff(double dValue) { return _SendAndKeep(16, dValue, m_dObjectInterval); }
int CQsDetectLogistics::GetAutoResetForObjectDiff(double& dValue)
{
    dValue = m_dObjectInterval.load();
    return 0;
}
int CQsDetectLogistics::AutoResetForObjectTimeOut(double dValue) { return _SendAndKeep(18, dValue, m_dObjectTimeOut); }
int CQsDetectLogistics::GetAutoResetForObjectTimeOut(double& dValue)
{
    dValue = m_dObjectTimeOut.load();
    return 0;
}
int CQsDetectLogistics::SetYOffset(double dValue) { return _SendAndKeep(20, dValue, m_dYOffset); }
int CQsDetectLogistics::GetYOffset(double& dValue)
{
    dValue = m_dYOffset.load();
    return 0;
}
int CQsDetectLogistics::ObjMinPoint(unsigned int nValue) { return _SendAndKeep(23, uint32_t(nValue), m_nObjMinPoint); }
int CQsDetectLogistics::GetObjMinPoint(unsigned int& nValue)
{
    nValue = m_nObjMinPoint.load();
    return 0;
}
int CQsDetectLogistics::SplitObjDeltaHeight(unsigned int nValue)
{
    return _SendAndKeep(25, uint32_t(nValue), m_nSplitDeltaHeight);
}
int CQsDetectLogistics::GetSplitObjDeltaHeight(unsigned int& nValue)
{
    nValue = m_nSplitDeltaHeight.load();
    return 0;
}
int CQsDetectLogistics::ScanDelay(unsigned int nValue) { return _SendAndKeep(27, uint32_t(nValue), m_nScanDelay); }
int CQsDetectLogistics::GetScanDelay(unsigned int& nValue)
{
    nValue = m_nScanDelay.load();
    return 0;
}
int CQsDetectLogistics::ScanMaxLine(unsigned int nValue) { return _SendAndKeep(29, uint32_t(nValue), m_nScanMaxLine); }
int CQsDetectLogistics::GetScanMaxLine(unsigned int& nValue)
{
    nValue = m_nScanMaxLine.load();
    return 0;
}

int CQsDetectLogistics::GetBasePlaneHeight(double& dHeight)
{
    dHeight = m_sCalib.dBasePlaneHeight;
    return 0;
}

int CQsDetectLogistics::ResetCalibMatrix(double (*pMatrix)[4])
{
    if (pMatrix == nullptr) return s_nErrNullPointer;
    return SendSpecialCommand(m_pDevice, 33, pMatrix, 128);
}

int CQsDetectLogistics::EnableShowGround(unsigned char byOn)
{
    const uint32_t nOn = byOn;
    return SendValue(m_pDevice, 34, nOn);
}

int CQsDetectLogistics::IsEnableShowGround(unsigned char& byOn)
{
    unsigned char arrReply[4] = {};
    const int nRet = QsSpecialCommandUtils::GetSpecialCommand(m_pDevice, 35, arrReply, 4);
    if (nRet == 0) byOn = arrReply[0];
    return nRet;
}

int CQsDetectLogistics::SetDistancePerEncode(float fDistance)
{
    const int nRet = _SendAndKeep(38, fDistance, m_fDistancePerEncode);
    if (nRet == 0) m_pEncoderSuite->SetEncodeDistancePerPulse(static_cast<double>(fDistance));
    return nRet;
}

int CQsDetectLogistics::GetDistancePerEncode(float& fDistance)
{
    fDistance = m_fDistancePerEncode.load();
    return 0;
}

int CQsDetectLogistics::SetCalibAngleRange(double dFrom, double dTo)
{
    return m_pCalibrator->SetCalibAngleRange(dFrom, dTo);
}

int CQsDetectLogistics::SetCalibAngleStep(double dStep)
{
    return m_pCalibrator->SetCalibAngleStep(dStep);
}

int CQsDetectLogistics::SetPackageSyncType(unsigned int nType)
{
    const uint32_t nValue = nType;
    return SendValue(m_pDevice, 42, nValue);
}

int CQsDetectLogistics::GetPackageSyncType(unsigned int& nType)
{
    uint32_t nValue = 0;
    const int nRet = GetValue(m_pDevice, 43, nValue);
    if (nRet == 0) nType = nValue;
    return nRet;
}

int CQsDetectLogistics::QueryCalibMatrix(double (*pMatrix)[4], unsigned char byInverse)
{
    if (pMatrix == nullptr) return s_nErrNullPointer;
    std::memcpy(pMatrix, byInverse != 0 ? m_arrInverse : &m_sCalib.dMatrix[0][0], 128);
    return 0;
}

int CQsDetectLogistics::QueryRGBInfo(double* pQ, float& fTu, float& fTv, float& fTk)
{
    if (pQ == nullptr) return s_nErrNullPointer;
    std::memcpy(pQ, m_arrQ, sizeof(m_arrQ));
    fTu = m_fTu;
    fTv = m_fTv;
    fTk = m_fTk;
    return 0;
}

unsigned char* CQsDetectLogistics::QueryColorMap(unsigned int& nA, unsigned int& nB)
{
    nA = m_nMapA;
    nB = m_nMapB;
    return m_bHasColorCamera && !m_vecColorMap.empty() ? m_vecColorMap.data() : nullptr;
}

int CQsDetectLogistics::ClipObjImage(unsigned int nMode)
{
    if (!m_bHasColorCamera) return s_nErrNotSupported;
    m_nClipMode = nMode;
    return 0;
}

int CQsDetectLogistics::SetDetectDataType(unsigned int nType)
{
    m_nDetectDataType = nType;
    return 0;
}
