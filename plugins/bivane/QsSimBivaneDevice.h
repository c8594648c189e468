// The simulated binocular device of the binocular device plug-in's stand-in.
#pragma once

#include "core/QsDeviceInterface.h"

#include <mutex>

/**
 * One binocular device (type 1) that lives in the plug-in: opens with the
 * install record's resolution, hands out grey image pairs of the scene of
 * QsSimBivaneScene.h, keeps the settings it is given, and answers commands by
 * handing the payload back to the registered receiver.
 */
class CQsSimBivaneDevice : public IQsBivaneDevice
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

    bool IsAutoDetecting() override;
    int BeginCapture() override;
    int GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, unsigned int nWaitMs) override;
    int EndCapture() override;
    int BeginDetect(unsigned int nDetectType) override;
    int GetDetectResult(IQsDetectResult** ppResult, unsigned int nWaitMs) override;
    int EndDetect() override;
    int Detect(const void* pParam, unsigned int nParamSize, IQsDetectResult** ppResult) override;

private:
    ~CQsSimBivaneDevice() override;
    bool _MakeImage(int nColumn, IQsSurface** ppSurface);
    /** Under the lock: a new image pair. */
    int _MakePair(IQsSurface** ppLeft, IQsSurface** ppRight);
    /** Waits for the next frame of a run (the frame period, at most nWaitMs); false when the run ended. */
    bool _WaitFrame(unsigned int nWaitMs, bool bCapture);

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
    bool m_bCapturing = false;
    bool m_bDetectRun = false;
    unsigned int m_nRunType = 0;
    int64_t m_nFrameIndex = 0;
};
