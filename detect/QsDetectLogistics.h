// The logistics tool (detect type 22): parcel measuring on a laser sensor
// with the logistics function and, optionally, a colour camera.
//
// Settings are sub-commands of message 100 (QsSpecialCommandUtils); every
// line of automatic detection is handled on the device's process worker
// (QsDetectLogisticsCapture.cpp): its scan offset, the automatic offset
// resets, the parcel clips and codes, the hand-over to the result sink and
// the conveyor-angle calibrator. The configuration container of the code
// recognizer lives in the sensor's application data (QsDetectLogisticsConfig.cpp).
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "QsDxSDK.h"
#include "core/QsApplication.h"
#include "detect/QsDetect.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsDataCaptureEngine;
class IQsEncoderSuite;
class IQsEvent;
class IQsTestDataSaver;
class IQsLogisticsSegmentProc;
class IQsCodeRecognizer;
class CQsLogisticsCalibrator;
class CQsDetectLogiticsCaptureCB;
class IQsDetectLaserResult;
class IQsLogisticsAdditionData;

constexpr const char* QS_CODE_RECOGNIZER_LIB = "libQsCodeRecognizer.so";

/** The logistics tool's operations after those of IQsDetect. */
class IQsDetectLogistics : public IQsDetect
{
public:
    virtual int Calibration() = 0;
    virtual int CalibrationEx() = 0;
    virtual int AbortCalibration() = 0;
    virtual int ClearCalibration() = 0;
    virtual int IsCalibration(unsigned char* pCalibrated) = 0;
    virtual int SetFilterHeight(double dHeight) = 0;
    virtual int GetFilterHeight(double* pHeight) = 0;
    virtual int ResetOffsetValue(double dValue) = 0;
    virtual int SetSpeed(double dSpeed) = 0;
    virtual int GetSpeed(double* pSpeed) = 0;
    virtual int SetRunMode(EQsLogisticsRunMode eMode) = 0;
    virtual int GetRunMode(EQsLogisticsRunMode* pMode) = 0;
    virtual int GenRunSignal(unsigned char bySignal) = 0;
    virtual int AutoStopSignalForMaxScanBlockLen(double dValue) = 0;
    virtual int GetAutoStopSignalForMaxScanBlockLen(double& dValue) = 0;
    virtual int AutoResetForXTotleLength(double dValue) = 0;
    virtual int GetAutoResetForXTotleLength(double& dValue) = 0;
    virtual int AutoResetForObjectDiff(double dValue) = 0;
    virtual int GetAutoResetForObjectDiff(double& dValue) = 0;
    virtual int AutoResetForObjectTimeOut(double dValue) = 0;
    virtual int GetAutoResetForObjectTimeOut(double& dValue) = 0;
    virtual int SetYOffset(double dValue) = 0;
    virtual int GetYOffset(double& dValue) = 0;
    virtual int ObjMinPoint(unsigned int nValue) = 0;
    virtual int GetObjMinPoint(unsigned int& nValue) = 0;
    virtual int SplitObjDeltaHeight(unsigned int nValue) = 0;
    virtual int GetSplitObjDeltaHeight(unsigned int& nValue) = 0;
    virtual int ScanDelay(unsigned int nValue) = 0;
    virtual int GetScanDelay(unsigned int& nValue) = 0;
    virtual int ScanMaxLine(unsigned int nValue) = 0;
    virtual int GetScanMaxLine(unsigned int& nValue) = 0;
    virtual int GetBasePlaneHeight(double& dHeight) = 0;
    virtual int ResetCalibMatrix(double (*pMatrix)[4]) = 0;
    virtual int EnableShowGround(unsigned char byOn) = 0;
    virtual int IsEnableShowGround(unsigned char& byOn) = 0;
    virtual int SetDistancePerEncode(float fDistance) = 0;
    virtual int GetDistancePerEncode(float& fDistance) = 0;
    virtual int SetCalibAngleRange(double dFrom, double dTo) = 0;
    virtual int SetCalibAngleStep(double dStep) = 0;
    virtual int SetPackageSyncType(unsigned int nType) = 0;
    virtual int GetPackageSyncType(unsigned int& nType) = 0;
    virtual int QueryCalibMatrix(double (*pMatrix)[4], unsigned char byInverse) = 0;
    virtual int QueryRGBInfo(double* pQ, float& fTu, float& fTv, float& fTk) = 0;
    virtual unsigned char* QueryColorMap(unsigned int& nA, unsigned int& nB) = 0;
    virtual int ClipObjImage(unsigned int nMode) = 0;
    virtual int SetDetectDataType(unsigned int nType) = 0;
    /** The tool is being ended: a running CalibrationEx returns -79920. */
    virtual void OnEnd() = 0;
};

class CQsDetectLogistics final : public IQsDetectLogistics
{
public:
    static bool CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool);

    // IQsDetect
    int GetDetectType() override { return 22; }
    int GetResolution(SQsVideoResolution& res) override;
    int Detect() override { return -80000; }
    int EnableAutoDetect(bool bOn) override;
    bool IsAutoDetecting() override;
    int QueryAlgo(IQsEyeAlgo** ppAlgo) override;
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override;
    int UnRegisterResultSink() override;
    bool GetDetectResult(IQsDetectResult** ppResult) override;

    // IQsDetectLogistics
    int Calibration() override;
    int CalibrationEx() override;
    int AbortCalibration() override;
    int ClearCalibration() override;
    int IsCalibration(unsigned char* pCalibrated) override;
    int SetFilterHeight(double dHeight) override;
    int GetFilterHeight(double* pHeight) override;
    int ResetOffsetValue(double dValue) override;
    int SetSpeed(double dSpeed) override;
    int GetSpeed(double* pSpeed) override;
    int SetRunMode(EQsLogisticsRunMode eMode) override;
    int GetRunMode(EQsLogisticsRunMode* pMode) override;
    int GenRunSignal(unsigned char bySignal) override;
    int AutoStopSignalForMaxScanBlockLen(double dValue) override;
    int GetAutoStopSignalForMaxScanBlockLen(double& dValue) override;
    int AutoResetForXTotleLength(double dValue) override;
    int GetAutoResetForXTotleLength(double& dValue) override;
    int AutoResetForObjectDiff(double dValue) override;
    int GetAutoResetForObjectDiff(double& dValue) override;
    int AutoResetForObjectTimeOut(double dValue) override;
    int GetAutoResetForObjectTimeOut(double& dValue) override;
    int SetYOffset(double dValue) override;
    int GetYOffset(double& dValue) override;
    int ObjMinPoint(unsigned int nValue) override;
    int GetObjMinPoint(unsigned int& nValue) override;
    int SplitObjDeltaHeight(unsigned int nValue) override;
    int GetSplitObjDeltaHeight(unsigned int& nValue) override;
    int ScanDelay(unsigned int nValue) override;
    int GetScanDelay(unsigned int& nValue) override;
    int ScanMaxLine(unsigned int nValue) override;
    int GetScanMaxLine(unsigned int& nValue) override;
    int GetBasePlaneHeight(double& dHeight) override;
    int ResetCalibMatrix(double (*pMatrix)[4]) override;
    int EnableShowGround(unsigned char byOn) override;
    int IsEnableShowGround(unsigned char& byOn) override;
    int SetDistancePerEncode(float fDistance) override;
    int GetDistancePerEncode(float& fDistance) override;
    int SetCalibAngleRange(double dFrom, double dTo) override;
    int SetCalibAngleStep(double dStep) override;
    int SetPackageSyncType(unsigned int nType) override;
    int GetPackageSyncType(unsigned int& nType) override;
    int QueryCalibMatrix(double (*pMatrix)[4], unsigned char byInverse) override;
    int QueryRGBInfo(double* pQ, float& fTu, float& fTv, float& fTk) override;
    unsigned char* QueryColorMap(unsigned int& nA, unsigned int& nB) override;
    int ClipObjImage(unsigned int nMode) override;
    int SetDetectDataType(unsigned int nType) override;
    void OnEnd() override;

    /** Process worker (capture callback): one laser line, and the logistics blocks. */
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult);
    void OnOutputBlockData(IQsUnknown* pSource, IQsDataBlock* pBlock);

    /**
     * Packs four files into the sensor's configuration container (application
     * data at 0: the 512-byte head, the payload at 512). -59998, nothing
     * written, for a missing or unreadable file or a payload that does not fit
     * its area; else the status of the head write, then of the payload write.
     */
    int WriteConfigData(const char (*pPaths)[256]);
    /** Reads the container: 0 with four (data, size) pairs into the tool's payload; see the definition. */
    int ReadConfigData(const unsigned char** ppData, int* pSizes);
    /** The configuration payload held (the files handed to the recognizer point into it). */
    const std::vector<unsigned char>& GetConfigPayload() const { return m_vecConfigPayload; }
    /** Whether the recognizer accepted the container's files at creation. */
    bool IsConfigLoaded() const { return m_bConfigLoaded; }
    /**
     * The clip of a parcel rectangle (left, right, top, bottom) in a frame of
     * nWidth x nHeight: left down to a multiple of 4 and top to a multiple of
     * 2 (the remainder keeps the sign of the value), width grown to the next
     * multiple of 4 (a multiple grows by 4) and height to the next of 2, both
     * cut to the frame, then shifted inside it. False for an empty rectangle.
     */
    static bool AlignClipRect(const int* pRect, int nWidth, int nHeight, SQsDxROIRect& out);
    /** The segmentation plug-in's object (null without capability 0x20). */
    IQsLogisticsSegmentProc* GetSegmentProc() const { return m_pSegment; }
    /** The X offset of the last ordinary line (status 1). */
    double GetLastLineOffset() const { return m_dLastLineOffset.load(); }

private:
    CQsDetectLogistics() = default;
    ~CQsDetectLogistics() override;

    bool _Init(const SQsCreateDetectParam& param, IQsDevice* pDevice);
    void _ReadSettings();
    void _InitColor();
    bool _IsAutoDetecting();
    void _UpdateInverseMatrix();
    /** Sends a value and stores it on success; the send status. */
    template <class T, class M>
    int _SendAndKeep(uint32_t nSub, const T& value, M& member);
    void _ClipParcels(IQsLogisticsAdditionData* pAddition);

    IQsOrdaneDevice* m_pDevice = nullptr;
    IQsEyeDeviceSink* _QuerySink();

    std::mutex m_mutexSink; ///< the sink between the caller's thread and the process worker
    IQsEyeDeviceSink* m_pSink = nullptr;
    std::atomic<bool> m_bResetPending{false};
    std::atomic<double> m_dBeginOffset{0.0};
    IQsSurfacePool* m_pSurfacePool = nullptr;
    SQsLaserResultAfterProcParam m_afterProc;
    int64_t m_nLastTimeStamp = -1;
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsDetectLogiticsCaptureCB* m_pCaptureCB = nullptr;
    std::atomic<double> m_dSpeed{0.0};
    std::atomic<int32_t> m_nRunMode{1};
    std::atomic<double> m_dFilterHeight{0.0};
    std::atomic<double> m_dMaxScanBlockLen{99999999999.0};
    std::atomic<double> m_dXTotalLength{99999999999.0};
    std::atomic<double> m_dObjectInterval{99999999999.0};
    std::atomic<double> m_dObjectTimeOut{99999999999.0};
    std::atomic<double> m_dYOffset{0.0};
    std::chrono::system_clock::time_point m_tLastParcel{};
    std::atomic<uint32_t> m_nObjMinPoint{0};
    std::atomic<uint32_t> m_nSplitDeltaHeight{0};
    std::atomic<uint32_t> m_nScanDelay{0};
    std::atomic<uint32_t> m_nScanMaxLine{0};
    SQsLogisticsCalibResult m_sCalib{};
    std::atomic<double> m_dLastLineOffset{0.0};
    std::atomic<float> m_fDistancePerEncode{0.0f};
    IQsLogisticsSegmentProc* m_pSegment = nullptr;
    std::atomic<int> m_nAdvanceMode{1};
    CQsLogisticsCalibrator* m_pCalibrator = nullptr;
    IQsTestDataSaver* m_pDataSaver = nullptr;
    IQsEncoderSuite* m_pEncoderSuite = nullptr;
    double m_dLastEncoderDistance = 0.0;
    double m_dLastStep = 0.0;
    double m_dAccumulated = 0.0;
    IQsEvent* m_pAbortEvent = nullptr;
    std::atomic<bool> m_bEnded{false};
    std::vector<unsigned char> m_vecColorMap;
    uint32_t m_nMapA = 0;
    uint32_t m_nMapB = 0;
    double m_arrQ[16] = {};
    float m_fTu = 0.0f;
    float m_fTv = 0.0f;
    float m_fTk = 0.0f;
    double m_arrInverse[16] = {};
    IQsCodeRecognizer* m_pRecognizer = nullptr;
    IQsSurface* m_pLastColor = nullptr;
    uint64_t m_nLastLineTime = 0;
    uint64_t m_nLastLineEncoder = 0;
    bool m_bConfigLoaded = false;
    std::vector<unsigned char> m_vecConfigPayload;
    bool m_bHasColorCamera = false;
    std::atomic<uint32_t> m_nClipMode{0};
    std::atomic<uint32_t> m_nDetectDataType{0};
};

/** The capture callback of the logistics tool: lines and blocks to the tool. */
class CQsDetectLogiticsCaptureCB final : public IQsDataCaptureCallBack
{
public:
    explicit CQsDetectLogiticsCaptureCB(CQsDetectLogistics* pTool) : m_pTool(pTool) {}
    void OnCaptureSurface(IQsUnknown*, IQsSurfaceCollection*, const SQsOutputFrameProps&) override {}
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        if (CQsDetectLogistics* pTool = m_pTool.load()) pTool->OnCaptureResultData(pSource, pResult);
    }
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override
    {
        if (CQsDetectLogistics* pTool = m_pTool.load()) pTool->OnOutputBlockData(pSource, pBlock);
    }
    /** The tool is going away: no further call reaches it. */
    void Detach() { m_pTool = nullptr; }

private:
    std::atomic<CQsDetectLogistics*> m_pTool;
};
