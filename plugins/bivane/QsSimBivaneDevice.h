// The simulated binocular device of the binocular device plug-in's stand-in.
#pragma once

#include "core/QsDeviceInterface.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "QsSimBivaneModes.h"
#include "services/QsEyeProductDataReader.h"

struct SQsSimBivaneSettings;
#include "QsSimBivaneCommandLog.h"
#include "QsSimBivaneModeCircle.h"
#include "QsSimBivaneModeObject3D.h"

/**
 * One binocular device (type 1) that lives in the plug-in: opens with the
 * install record's resolution, hands out grey image pairs of the scene of
 * QsSimBivaneScene.h, keeps the settings it is given, and answers commands by
 * handing the payload back to the registered receiver.
 */
class CQsSimBivaneDevice : public IQsBivaneDevice, public IQsBivaneDataExInterface
{
public:
    CQsSimBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool);

    const void* GetDeviceInfo() override { return &m_info; }
    int Open(void* pRecord) override;
    void Close() override;
    bool IsOpen() override;
    void SetNotify(IQsDeviceNotify* pNotify) override;
    int GetResolution(SQsVideoResolution& res) override;

    int GetVersion(SQsDxVersionInfo& info) override;
    int GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs) override;
    int GetQMatrix(double* pQ) override;
    bool CheckOnline() override { return IsOpen(); }
    int Reconnect() override { return IsOpen() ? 0 : -79988; }
    int GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right) override;
    int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) override;
    int GetFrameRate(unsigned short& nRate) override;
    int SetFrameRate(unsigned short nRate) override;
    int SetExpose(EQsDxExposeMode eMode, unsigned int nValue) override;
    int GetExpose(EQsDxExposeMode& eMode, unsigned int& nValue) override;

    int SendCommand(int nCode, const void* pPayload, unsigned int nSize, bool bWait, int nTimeOutMs) override;
    int QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply) override;
    bool IsDeviceDetecting() override;
    int SwitchDetectMode(int nMode, const void* pPayload, unsigned int nSize) override;
    void RegisterCommandCallBack(IQsBivaneDeviceCallBack* pCallBack) override;
    int QueryFixedDisparity() override { return 0; }
    /** Sensors 1 (left) and 2 (right). */
    int SetCameraGain(unsigned int nSensor, unsigned short nGain) override;

    int SetImageQuality(int nQuality) override;
    int SwitchAccelerator(unsigned char byOn) override;
    int SwitchDynamicROI(unsigned char byOn) override;
    int EnableDenoise(unsigned char byOn) override;
    int SetDebugCode(double dCode) override;
    int SetLogType(int nType) override;
    int EnablePicTransfer(unsigned char byOn) override;
    int SetCounterDetectMode(int nMode) override;
    int ConfigThres(unsigned int nFirst, unsigned int nSecond) override;
    int GetDetectThres(unsigned int* pnFirst, unsigned int* pnSecond) override;
    int EnableEyeROI(unsigned char byOn) override;
    int IsEnableEyeROI(unsigned char& byOn) override;
    int EnableEdgeImage(unsigned char byOn) override;
    int IsEnableEdgeImage(unsigned char& byOn) override;
    int SetExposeThres(unsigned int nFirst, unsigned int nSecond) override;
    int GetExposeThres(unsigned int* pnFirst, unsigned int* pnSecond) override;
    int EnableEnhancedDetection(unsigned char byOn) override;
    unsigned char IsEnableEnhancedDetection(int* pnStatus) override;
    int EnableDetectLowLevelLaser(unsigned char byOn) override;
    unsigned char IsEnableDetectLowLevelLaser(int* pnStatus) override;
    /** Refuses a matrix whose last row is not (0, 0, 0, 1). */
    int SetRobotCalibParam(const double* pMatrix) override;
    int GetRobotCalibParam(double* pMatrix) override;
    int SetGangueTargetCount(unsigned int nCount) override;
    /** The id text (at most 63 characters kept) goes into the info record. */
    int WriteDeviceID(const char* pszID) override;
    /** The 32-byte name record becomes the info record's device name. */
    int RenameDeviceName(const char* pszName32) override;
    int SetDeviceGap(unsigned short nGap) override;

    bool IsAutoDetecting() override;
    int BeginCapture() override;
    int GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, unsigned int nWaitMs) override;
    int EndCapture() override;
    int BeginDetect(unsigned int nDetectType) override;
    int GetDetectResult(IQsDetectResult** ppResult, unsigned int nWaitMs) override;
    int EndDetect() override;
    int Detect(const void* pParam, unsigned int nParamSize, IQsDetectResult** ppResult) override;

    // ---- automatic laser detection in a multi-device set (QsSimBivaneAutoDetect.cpp) ----
    /** Frames of one scan when a completion signal is asked for; the signal is set after the last one. */
    static constexpr unsigned int s_nScanFrames = 5;
    int SetParam(unsigned int nCode, unsigned int nValue) override;
    int GetParam(unsigned int nCode, unsigned int& nValue) override;
    unsigned char IsEnableTransPicMode() override;
    int EnableTransPicMode(unsigned char byOn) override;
    int PreAutoDetect() override;
    int SetTriggerMode(unsigned int nMode) override;
    int GetTriggerMode(unsigned int& nMode) override;
    int BeginGetAutoDetect(unsigned int nMode, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal) override;
    int EndGetAutoDetect() override;
    void DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack) override;
    int DetectLaserBlock(IQsTessilResultBlock** ppBlock) override;
    /** The multi-device block image, kept in memory (at most 64 KiB). */
    int WriteExData(const unsigned char* pImage, unsigned int nLength) override;
    int ReadExData(unsigned char* pImage, unsigned int& nLength) override;
    // ---- end automatic laser detection in a multi-device set ----

    // ---- counting (QsSimBivaneModeCounter.cpp) ----
    int QueryRebarResult(SQsRebarResult& result) override;
    // ---- end counting ----
    // ---- 3D model objects (QsSimBivaneModeObject3D.cpp), circles (QsSimBivaneModeCircle.cpp), their results
    // through the detect factory (QsSimBivaneToolResult.cpp) ----
    /** Refuses minimum >= maximum (-59998), keeping the window it has. */
    int SetObjectDetectDistance(int nMin, int nMax) override;
    int SetObjectDetectThres(double dFirst, double dSecond, double dThird) override;
    int SetObjectMinSide(int nEdges) override;
    /** Keeps a copy of the entities; -59998 for a negative count or arrays missing. */
    int SetObjectEntities(SQsDx3DObjectDesc* pEntities, int nCount) override;
    void AttachDetectFactory(IQsDetectFactory* pFactory) override;
    // ---- end 3D model objects and circles ----

private:
    ~CQsSimBivaneDevice() override;
    // ---- the command log (QsSimBivaneCommandLog.cpp) ----
    /** The log's own query codes (not logged): true when nCode is one, with its status. */
    bool _LogQuery(int nCode, const void* pPayload, unsigned int nSize, void* pReply, int& nStatus);
    int _SendCommand(int nCode, const void* pPayload, unsigned int nSize);
    int _QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply);
    int _SwitchDetectMode(int nMode, const void* pPayload, unsigned int nSize);
    CQsSimBivaneCommandLog m_log;
    // ---- end the command log ----
    // ---- 3D model objects and circles ----
    /** Commands 130 to 132, 134, 135 of the circle mode: true when nCode is one of them, with its status. */
    bool _CircleCommand(int nCode, const void* pPayload, unsigned int nSize, int& nStatus);
    /** Under the lock: query 133, the output parameter. */
    bool _CircleQuery(int nCode, void* pReply, int& nStatus);
    /** Under the lock: the result buffers of a detection. */
    std::vector<unsigned char> _MakeObject3DBuffer(IQsSurface* pLeft);
    std::vector<unsigned char> _MakeCircleBuffer(uint64_t nFrame, IQsSurface* pLeft, IQsSurface* pRight);
    /** Under the lock: a result of mode 11 or 12, made by the detect factory from the device's buffer. */
    int _MakeToolResult(unsigned int nType, uint64_t nFrame, uint64_t nStamp, IQsDetectResult** ppResult);
    SQsSimObject3DMode m_object3D;
    SQsSimCircleMode m_circle;
    IQsDetectFactory* m_pDetectFactory = nullptr;
    // ---- end 3D model objects and circles ----
    /** The laser run's worker: a frame every frame period to the callback. */
    void _AutoDetectRun(IQsSignal* pSignal);
    /** Under the lock: the next laser frame (images while pictures are sent). */
    int _MakeLaserBlock(IQsTessilResultBlock** ppBlock, IQsSurface** ppLeft, IQsSurface** ppRight);
    std::mutex m_mutexAuto; ///< the laser run's callback, between the run and EndGetAutoDetect/DetachDataCallBack
    IQsEyeDeviceDataCallBack* m_pAutoCallBack = nullptr;
    std::thread m_autoThread;
    std::atomic<bool> m_bAutoRun{false};
    unsigned int m_nLaserThres = 40;
    unsigned char m_byTransPic = 0;
    unsigned int m_nTriggerMode = 1;
    std::vector<unsigned char> m_vecExData;
    // ---- infrared-mark mode 18 (QsSimBivaneModeInfrared.cpp) ----
    int _SwitchMarkMode(const void* pPayload, unsigned int nSize);
    void _OnMarkCommand(int nCode, const void* pPayload, unsigned int nSize);
    /** Under the lock: the left (0) or right (1) image with the scene's discs. */
    bool _MakeMarkImage(int nSide, IQsSurface** ppSurface);
    /** Under the lock: a new image pair and the marks found in it. */
    int _MakeMarkResult(int64_t nFrame, int64_t nTime, IQsDetectResult** ppResult);
    int m_nMarkMode = 0;     ///< 1 or 2 once mode 18 was switched
    int m_nMarkDiameter = 0; ///< command 103; 0 keeps every blob
    // ---- end infrared-mark mode ----
    /**
     * Under the lock: a new grey image of the device's size, each row filled
     * with the background, then painted by fnRow(row, pixels); false when
     * the pool gives none that holds the image.
     */
    bool _PaintImage(IQsSurface** ppSurface, const std::function<void(int, unsigned char*)>& fnRow);
    bool _MakeImage(int nColumn, IQsSurface** ppSurface);
    /** Under the lock: a new image pair. */
    int _MakePair(IQsSurface** ppLeft, IQsSurface** ppRight);
    /** Waits for the next frame of a run (the frame period, at most nWaitMs); false when the run ended. */
    bool _WaitFrame(unsigned int nWaitMs, bool bCapture);

    // ---- laser lines, counting and gangue modes (QsSimBivaneLaserResult.cpp, QsSimBivaneMode*.cpp) ----
    /**
     * Under the lock: line nIndex of a run of nType or a single shot (nIndex 0) with the pair, for the
     * types that give laser lines (0, 17, 20, 21); null for the others.
     */
    IQsDetectResult* _MakeLaserLine(unsigned int nType, int64_t nIndex, IQsSurface* pLeft, IQsSurface* pRight);
    /** Under the lock: commands of the counting modes; true when nCode is theirs, with its status. */
    bool _CounterCommand(int nCode, const unsigned char* pBytes, unsigned int nSize, int& nStatus);
    void _FillCounterSettings(SQsSimBivaneSettings& settings);
    /** Under the lock: commands and queries of the gangue mode; true when nCode is theirs. */
    bool _GangueCommand(int nCode, const unsigned char* pBytes, unsigned int nSize, int& nStatus);
    bool _GangueQuery(int nCode, void* pReply, int& nStatus);
    /** Under the lock: the device message a gangue run sends before line nIndex (code 0: none). */
    void _GangueMessage(int64_t nIndex, int& nCode, std::vector<unsigned char>& vecBytes);
    /** Hands bytes to the registered receiver, outside the lock; RegisterCommandCallBack waits for it. */
    void _CallReceiver(int nCode, const unsigned char* pBytes, unsigned int nSize);
    SQsSimBivaneCounterState m_counter;
    SQsSimBivaneGangueState m_gangue;
    std::condition_variable m_cvReceiver;
    unsigned int m_nReceiverCalls = 0; ///< calls into a receiver that run now
    // ---- end laser lines, counting and gangue modes ----

    std::mutex m_mutex;
    SQsDxBivaneDeviceInfoEx m_info;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsDeviceNotify* m_pNotify = nullptr;
    IQsBivaneDeviceCallBack* m_pCallBack = nullptr;
    bool m_bOpen = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    SQsDxROIRect m_leftROI = {};
    SQsDxROIRect m_rightROI = {};
    unsigned short m_nFrameRate = 30;
    EQsDxExposeMode m_eExposeMode = static_cast<EQsDxExposeMode>(0);
    unsigned int m_nExpose = 1000;
    int m_nDetectMode = 0;
    unsigned short m_arrGain[2] = {1, 1};
    int m_nImageQuality = 0;
    unsigned char m_byAccelerator = 0;
    unsigned char m_byDynamicROI = 0;
    unsigned char m_byDenoise = 0;
    double m_dDebugCode = 0;
    int m_nLogType = 0;
    unsigned char m_byPicTransfer = 0;
    int m_nCounterMode = 0;
    unsigned int m_arrThres[2] = {20, 20};
    unsigned int m_arrExposeThres[2] = {0, 255};
    unsigned char m_byEyeROI = 0;
    unsigned char m_byEdgeImage = 0;
    unsigned char m_byEnhanced = 0;
    unsigned char m_byLowLevel = 0;
    double m_arrRobot[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    unsigned int m_nGangueCount = 0;
    unsigned short m_nDeviceGap = 0;
    bool m_bCapturing = false;
    bool m_bDetectRun = false;
    unsigned int m_nRunType = 0;
    int64_t m_nFrameIndex = 0;
};
