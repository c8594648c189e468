// Stand-in laser tool, laser-line result and peak/valley analysis for the
// tests of the exported families. They record what the families ask of
// them; the registry, the application and the result sink are the real ones.
#pragma once

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "capture/QsDetectLaserPeakValleyResult.h"
#include "core/QsCoreStandIns.h"
#include "core/QsTessilDetectSink.h"
#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResultBase.h"

#include "QsDxSDK.h"
#include "QsKernel.h"

/** A grey surface of the given size filled with byValue; one reference for the caller. */
inline IQsSurface* QsTestGraySurface(int nWidth, int nHeight, unsigned char byValue)
{
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nFormat = QS_SURFACE_GRAY8;
    IQsSurface* pSurface = nullptr;
    // No pixel data is passed; the grey value is filled in below through the lock. If no surface
    // comes out, the pointer stays null and the caller gets null.
    QsCreateCustomSurface(desc, nullptr, &pSurface);
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface != nullptr && pSurface->LockSurface(&pData, &nSize)) {
        // The size is the one the lock reports and not width times height, so the fill covers the
        // whole locked block.
        std::memset(pData, byValue, nSize);
        pSurface->UnLockSurface();
    }
    return pSurface;
}

/** 3D points with index i and z = i + 0.5; pixels with left x = 10 i. */
inline void QsTestMakePoints(int nCount, std::vector<SQsDx3DPosition>& vec3D, std::vector<SQsDx2DPosition>& vec2D)
{
    // Replaces whatever the vectors held, and fields not set below are zero. nCount must not be
    // negative, as the cast would turn -1 into a huge size.
    vec3D.assign(static_cast<size_t>(nCount), SQsDx3DPosition{});
    vec2D.assign(static_cast<size_t>(nCount), SQsDx2DPosition{});
    for (int i = 0; i < nCount; ++i) {
        vec3D[static_cast<size_t>(i)].nIndex = i;
        // For i = 3 the point is (3, 6, 3.5), with left pixel (30, 3) and right pixel (31, 3). No
        // two records are alike, so one copied from the wrong place is noticed.
        vec3D[static_cast<size_t>(i)].point = {1.0 * i, 2.0 * i, i + 0.5};
        vec2D[static_cast<size_t>(i)].nIndex = i;
        vec2D[static_cast<size_t>(i)].left = {10 * i, 3};
        vec2D[static_cast<size_t>(i)].right = {10 * i + 1, 3};
    }
}

/** A laser line of n points in data type 0, with optional left and right images. */
class CQsStandInLaserResult : public CQsDetectLaserResultBase
{
public:
    explicit CQsStandInLaserResult(int nCount) { QsTestMakePoints(nCount, m_vec3D, m_vec2D); }
    ~CQsStandInLaserResult() override
    {
        // The line owns its images: a test stores a surface with its reference in these members
        // and does not release it.
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }
    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<SQsDx2DPosition> m_vec2D;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;

    int GetType() override { return 0; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override
    {
        // The caller receives a reference to each image that exists.
        QsSafeAddRef(m_pLeft);
        QsSafeAddRef(m_pRight);
        *ppLeft = m_pLeft;
        *ppRight = m_pRight;
        // The left image alone decides the answer; both out pointers have been written either way,
        // and a line with just a right image reports false.
        return m_pLeft != nullptr;
    }
    int64_t GetTimeStamp() override { return 77; }
    int64_t GetFrameIndex() override { return 5; }
    // The caller's buffer needs at least 6 bytes, five letters and the closing zero.
    void GetDesc(char* pszDesc) override { std::strcpy(pszDesc, "Laser"); }
    int ProcessResult(const SQsLaserResultAfterProcParam&) override { return 0; }
    // Other data types get null and a count of 0. The pointer leads into the line's own vector, so
    // it is valid as long as the line lives and the vector is not changed.
    void* Get3DResult(EQsResultDataType eType, int& nCount) override
    {
        nCount = eType == QS_RESULT_3D_POSITION ? static_cast<int>(m_vec3D.size()) : 0;
        return eType == QS_RESULT_3D_POSITION && !m_vec3D.empty() ? m_vec3D.data() : nullptr;
    }
    // The pixels belong to the same data type as the 3D points, hence the same constant in the
    // check.
    void* Get2DResult(EQsResultDataType eType, int& nCount) override
    {
        nCount = eType == QS_RESULT_3D_POSITION ? static_cast<int>(m_vec2D.size()) : 0;
        return eType == QS_RESULT_3D_POSITION && !m_vec2D.empty() ? m_vec2D.data() : nullptr;
    }
    void GetOffsetValue(double& dOffset, double& dStep) override
    {
        dOffset = 0.0;
        dStep = 0.0;
    }
};

/** Peaks and valleys of a line: nPeaks and nValleys points in 3D and 2D. */
class CQsStandInPeakValley : public CQsDetectResultBase<IQsDetectLaserPeakValleyResult>
{
public:
    CQsStandInPeakValley(int nPeaks, int nValleys)
    {
        QsTestMakePoints(nPeaks, m_vecPeak3D, m_vecPeak2D);
        QsTestMakePoints(nValleys, m_vecValley3D, m_vecValley2D);
        // The shift separates valleys from peaks with the same position: the third valley has
        // index 102, the third peak has 2.
        for (SQsDx3DPosition& p : m_vecValley3D)
            p.nIndex += 100;
        for (SQsDx2DPosition& p : m_vecValley2D)
            p.nIndex += 100;
    }
    std::vector<SQsDx3DPosition> m_vecPeak3D, m_vecValley3D;
    std::vector<SQsDx2DPosition> m_vecPeak2D, m_vecValley2D;

    int GetType() override { return QS_RESULT_LASER_PEAK_VALLEY; }
    int64_t GetTimeStamp() override { return 0; }
    int64_t GetFrameIndex() override { return 0; }
    SQsDx3DPosition* Get3DPeakResult(int& nCount) override { return Out(m_vecPeak3D, nCount); }
    SQsDx3DPosition* Get3DValleyResult(int& nCount) override { return Out(m_vecValley3D, nCount); }
    SQsDx2DPosition* Get2DPeakResult(int& nCount) override { return Out(m_vecPeak2D, nCount); }
    SQsDx2DPosition* Get2DValleyResult(int& nCount) override { return Out(m_vecValley2D, nCount); }

private:
    // Hands out the vector's own storage without copying, and null with a count of 0 when there
    // are no points.
    template <class T> static T* Out(std::vector<T>& vec, int& nCount)
    {
        nCount = static_cast<int>(vec.size());
        return vec.empty() ? nullptr : vec.data();
    }
};

/** A laser-line tool whose current line and analysis the test sets; it records every call. */
class CQsStandInLaserTool : public IQsDetectLaser
{
public:
    // The result and the analysis were handed over by the test and the sink was referenced on
    // registration, so the tool has one reference of each to give back.
    ~CQsStandInLaserTool() override
    {
        QsSafeRelease(&m_pResult);
        QsSafeRelease(&m_pAnalysis);
        QsSafeRelease(&m_pSink);
    }
    IQsDetectResult* m_pResult = nullptr;
    IQsDetectLaserPeakValleyResult* m_pAnalysis = nullptr;
    int m_nAnalysisStatus = 0; ///< GetPeakValleyResult's status when no analysis is set
    IQsEyeDeviceSink* m_pSink = nullptr;
    bool m_bRunning = false;
    int m_nEnableStatus = 0;
    int m_nDetectStatus = 0;
    std::vector<std::string> m_vecCalls;

    /** Sets the current line (the tool takes the reference). */
    void SetResult(IQsDetectResult* pResult)
    {
        // No reference is added: the caller gives up its own, and null clears the line. The old
        // line is released first, so passing the one already set requires a further reference of
        // the caller's.
        QsSafeRelease(&m_pResult);
        m_pResult = pResult;
    }
    // Takes over the reference like SetResult. Once an analysis is set, m_nAnalysisStatus no
    // longer has any effect.
    void SetAnalysis(IQsDetectLaserPeakValleyResult* pAnalysis)
    {
        QsSafeRelease(&m_pAnalysis);
        m_pAnalysis = pAnalysis;
    }

    // The call is recorded whether it succeeds or not. With m_nEnableStatus at -5, switching on
    // returns -5 and the running flag keeps its value; switching off ignores that status and
    // returns 0.
    int EnableAutoDetect(bool bOn) override
    {
        m_vecCalls.push_back(bOn ? "EnableAutoDetect(true)" : "EnableAutoDetect(false)");
        const int nStatus = bOn ? m_nEnableStatus : 0;
        if (nStatus == 0) m_bRunning = bOn;
        return nStatus;
    }
    bool IsAutoDetecting() override { return m_bRunning; }
    int RegisterResultSink(IQsEyeDeviceSink* pSink) override
    {
        m_vecCalls.push_back("RegisterResultSink");
        // The new sink is referenced before the old one is released, so registering the same sink
        // again cannot drop its last reference in between.
        QsSafeAddRef(pSink);
        QsSafeRelease(&m_pSink);
        m_pSink = pSink;
        return 0;
    }
    int UnRegisterResultSink() override
    {
        m_vecCalls.push_back("UnRegisterResultSink");
        QsSafeRelease(&m_pSink);
        return 0;
    }
    // The caller gets a reference of its own and has to release it. With no line set, the out
    // pointer becomes null and the answer is false.
    bool GetDetectResult(IQsDetectResult** ppResult) override
    {
        QsSafeAddRef(m_pResult);
        *ppResult = m_pResult;
        return m_pResult != nullptr;
    }
    int SetLaserInterval(int nInterval) override
    {
        m_vecCalls.push_back("SetLaserInterval(" + std::to_string(nInterval) + ")");
        return 0;
    }
    int Detect() override
    {
        m_vecCalls.push_back("Detect");
        return m_nDetectStatus;
    }
    int SetMinSlotDeep(double dDeep) override
    {
        // The cast cuts off the fraction: 4.0 gives 4, but so does 4.7, so tests should use whole
        // depths. Without it std::to_string would write 4.000000.
        m_vecCalls.push_back("SetMinSlotDeep(" + std::to_string(static_cast<int>(dDeep)) + ")");
        return 0;
    }
    int GetPeakValleyResult(IQsDetectLaserPeakValleyResult** ppResult) override
    {
        if (ppResult == nullptr) return -59998;
        // The out pointer is left as it was in this case, even when the status is 0.
        if (m_pAnalysis == nullptr) return m_nAnalysisStatus;
        m_pAnalysis->AddRef();
        *ppResult = m_pAnalysis;
        return 0;
    }
};

/** A camera device of kind 3: a laser-line tool cannot be made for it. */
class CQsStandInCameraDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_CAMERA; }
    int GetResolution(SQsVideoResolution& res) override
    {
        res = {64, 48};
        return 0;
    }
};
