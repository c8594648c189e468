// A stand-in colour camera of the colour-camera device plug-in: it delivers
// image pairs itself (callback mode) or lets them be pulled, and keeps the
// image settings it is given so that tests can read back what reached it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "core/QsCorvaneEyeDevice.h"

/** The plug-in's white-balance record as this stand-in lays it out: three channel gains. */
struct SQsStandInAWBInfo
{
    double arrGain[3];
};

/** The plug-in's colour-correction matrix as this stand-in lays it out: 3 x 3, row by row. */
struct SQsStandInColorMatrix
{
    double arrValue[9];
};

class CStandInCamera : public IQsCorvaneEyeDevice
{
public:
    explicit CStandInCamera(bool bCallBack = false, int nKind = QS_DEVICE_CAMERA)
        : m_bCallBack(bCallBack), m_nKind(nKind)
    {
    }
    bool m_bCallBack;
    int m_nKind;
    std::atomic<bool> m_bCapturing{false};
    std::atomic<IQsEyeDeviceDataCallBack*> m_pReceiver{nullptr};
    std::atomic<int> m_nEnds{0};
    std::atomic<int> m_nPulls{0};

    int GetDeviceType() override { return m_nKind; }
    bool IsCapturing() override { return m_bCapturing; }
    bool IsCallBackMode() override { return m_bCallBack; }
    int m_nBeginStatus = 0;
    int BeginCapture(IQsEyeDeviceDataCallBack* pReceiver) override
    {
        if (m_nBeginStatus != 0) return m_nBeginStatus;
        m_pReceiver = pReceiver;
        m_bCapturing = true;
        return 0;
    }
    int EndCapture() override
    {
        ++m_nEnds;
        m_bCapturing = false;
        m_pReceiver = nullptr;
        return 0;
    }
    int GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, uint64_t, uint64_t, unsigned int nWaitMs) override
    {
        ++m_nPulls;
        std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs < 5 ? nWaitMs : 5));
        return MakePair(ppLeft, ppRight) ? 0 : -1;
    }
    static bool MakePair(IQsSurface** ppLeft, IQsSurface** ppRight)
    {
        SQsSurfaceDesc desc;
        desc.nWidth = 8;
        desc.nHeight = 4;
        desc.nFormat = QS_SURFACE_RGB24;
        return QsCreateCustomSurface(desc, nullptr, ppLeft) && QsCreateCustomSurface(desc, nullptr, ppRight);
    }

    // Image settings: the last call, what it carried, and the status the camera answers.
    struct SQsSettings
    {
        std::string strLastCall;
        unsigned short nExposure = 0;
        double dAWBOffValue = 0.0;
        SQsStandInAWBInfo awb = {};
        unsigned char byColorCorrect = 0;
        SQsStandInColorMatrix matrix = {};
        int nCalls = 0;
    };
    int m_nSettingStatus = 0;
    SQsSettings Settings()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_settings;
    }
    int ConfigExposureValue(unsigned short nValue) override
    {
        return Record("ConfigExposureValue", [&](SQsSettings& s) { s.nExposure = nValue; });
    }
    int DisableAWBInfo(double dValue) override
    {
        return Record("DisableAWBInfo", [&](SQsSettings& s) { s.dAWBOffValue = dValue; });
    }
    int EnableAWBInfo(void* pData) override
    {
        return Record("EnableAWBInfo", [&](SQsSettings& s) { std::memcpy(&s.awb, pData, sizeof(s.awb)); });
    }
    int EnableColorCortectMatrix(unsigned char byOn) override
    {
        return Record("EnableColorCortectMatrix", [&](SQsSettings& s) { s.byColorCorrect = byOn; });
    }
    int ConfigColorCortectMatrix(void* pMatrix) override
    {
        return Record("ConfigColorCortectMatrix",
                      [&](SQsSettings& s) { std::memcpy(&s.matrix, pMatrix, sizeof(s.matrix)); });
    }

private:
    template <class TSet> int Record(const char* pszCall, TSet&& fnSet)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_settings.strLastCall = pszCall;
        ++m_settings.nCalls;
        fnSet(m_settings);
        return m_nSettingStatus;
    }
    std::mutex m_mutex;
    SQsSettings m_settings;
};
