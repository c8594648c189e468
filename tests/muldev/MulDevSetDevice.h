// A laser sensor without a link for the multi-device set's tests: its
// multi-device block is set by the test, and the test pushes its frames and
// fires the completion signal of its scan.
#pragma once

#include <atomic>
#include <cstring>
#include <vector>

#include "QsKernelThread.h"
#include "core/QsDeviceInterface.h"
#include "muldev/MulDevFakeBlock.h"
#include "services/QsEyeAlgoRecordUtils.h"

/** A laser sensor whose multi-device block is set by the test and whose frames the test pushes. */
class CSetDevice : public IQsOrdaneDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_ORDANE; }
    int ReadCustomData(unsigned int nOffset, unsigned char* pData, unsigned int nLength) override
    {
        for (unsigned int i = 0; i < nLength; ++i) {
            const uint64_t n = uint64_t(nOffset) + i - QsEyeAlgoRecordUtils::s_nMulDevOffset;
            pData[i] = nOffset >= QsEyeAlgoRecordUtils::s_nMulDevOffset && n < m_vecBlock.size() ? m_vecBlock[n] : 0;
        }
        return 0;
    }
    int PreAutoDetect() override { return 0; }
    int SetTriggerMode(unsigned int nMode) override
    {
        m_nTrigger = nMode;
        return 0;
    }
    int BeginGetAutoDetect(unsigned int, IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal) override
    {
        if (ppSignal != nullptr) {
            // The completion signal of a scan, fired by the test as the sensor's end of scan.
            QsSafeRelease(&m_pEndSignal);
            QsKernel::QsCreateSignal(&m_pEndSignal);
            m_pEndSignal->AddRef();
            *ppSignal = m_pEndSignal;
        }
        m_pCallBack = pCallBack;
        m_bOn = true;
        ++m_nBegins;
        return 0;
    }
    ~CSetDevice() override { QsSafeRelease(&m_pEndSignal); }
    IQsSignal* m_pEndSignal = nullptr;
    std::atomic<int> m_nBegins{0}; ///< read by the test while the set's task worker begins the next sensor
    int EndGetAutoDetect() override
    {
        m_bOn = false;
        return 0;
    }
    void DetachDataCallBack(IQsEyeDeviceDataCallBack* p) override
    {
        if (m_pCallBack == p) m_pCallBack = nullptr;
    }
    bool IsAutoDetecting() override { return m_bOn; }
    /** A single frame: one point at (0, 0, 100), frame index 0. */
    int Detect(IQsTessilResultBlock** ppBlock) override
    {
        auto* p = new CMulDevFakeBlock(0, 0);
        p->Add(0, 0, 100);
        *ppBlock = p;
        return 0;
    }
    int SetLaserParam(unsigned int nValue) override
    {
        m_nLaserThres = nValue;
        return 0;
    }
    unsigned int m_nLaserThres = 0;
    /** Index k, a matrix with Y offset dY (and yy factor), order k. */
    void Calibrate(int nIndex, double dYY = 1.0, double dY = 0.0)
    {
        m_vecBlock.assign(QsEyeAlgoRecordUtils::s_nBlockSize, 0);
        QsEyeAlgoRecordUtils::SQsCameraCalibrationExtData data;
        data.nDeviceIdx = nIndex;
        double m[3][4] = {{1, 0, 0, 0}, {0, dYY, 0, dY}, {0, 0, 1, 0}};
        std::memcpy(data.dCalibMatrix, m, sizeof(m));
        data.dYRange[0] = -1e12;
        data.dYRange[1] = 1e12;
        QsEyeAlgoRecordUtils::WriteMultiDevInfo(data, m_vecBlock);
    }
    /** A frame of m_nPoints points (0, k, 100), k from 0; at nFrame x 1000 us unless nTime is given. */
    void Push(uint64_t nFrame, uint64_t nTime = 0)
    {
        CMulDevFakeBlock* p = new CMulDevFakeBlock(nFrame, nTime == 0 ? nFrame * 1000 : nTime);
        for (unsigned int k = 0; k < m_nPoints; ++k)
            p->Add(0.0, double(k), 100.0);
        if (m_pCallBack != nullptr) m_pCallBack->OnOutputResultBlock(p);
        p->Release();
    }
    std::vector<unsigned char> m_vecBlock;
    unsigned int m_nPoints = 1; ///< points of a pushed frame
    IQsEyeDeviceDataCallBack* m_pCallBack = nullptr;
    std::atomic<bool> m_bOn{false};
    unsigned int m_nTrigger = 0;
};
