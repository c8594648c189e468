// The laser-line tools (single-device and multi-device).
// Every operation has a default that answers "not offered" (-80000, or a
// zero value), so that each laser tool overrides what it has.
#pragma once

#include "detect/QsDetect.h"

#include <list>

#include "QsDxSDK.h"
#include "capture/QsEncoderSuite.h"
#include "capture/QsScanOffset.h"
#include "core/QsDeviceInterface.h"

class IQsEyeAlgo;
class IQsDetectLaserPeakValleyResult;

/** Capture modes of a laser tool (no effect on the single-device tool). */
enum EQsLaserCaptureMode
{
    keLaserCaptureMode_Default = 0,
};

class IQsDetectLaser : public IQsDetect
{
public:
    virtual int GetDetectType() { return 0; }
    virtual int GetResolution(SQsVideoResolution& res)
    {
        (void)res;
        return -80000;
    }
    /** Single-shot detection; the result becomes the tool's current result. */
    virtual int Detect() { return -80000; }
    virtual bool IsAutoDetecting() { return false; }
    /** -59998 for null; 0 only when *ppAlgo already holds one, else -59994. */
    virtual int QueryAlgo(IQsEyeAlgo** ppAlgo)
    {
        if (ppAlgo == nullptr) return -59998;
        return *ppAlgo != nullptr ? 0 : -59994;
    }
    /** Laser lines computed on the host from the device's images. */
    virtual int EnableLocalDetect(unsigned char byEnable)
    {
        (void)byEnable;
        return -80000;
    }

    virtual int SetLaserThres(int nThreshold)
    {
        (void)nThreshold;
        return -80000;
    }
    virtual int GetLaserThres() { return 0; }
    /** Fits the reference laser line (standard of known dimension nValue) from one line inside the ROI lists. */
    virtual int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                                 const std::list<SQsDxROIRect>& lstRight)
    {
        (void)nValue;
        (void)lstLeft;
        (void)lstRight;
        return -80000;
    }
    virtual int ClearLaserStandard() { return -80000; }
    virtual int SetLaserInterval(int nInterval)
    {
        (void)nInterval;
        return -80000;
    }
    virtual int GetLaserInterval() { return -80000; }
    virtual int SetMinSlotDeep(double dDeep)
    {
        (void)dDeep;
        return -80000;
    }
    virtual double GetMinSlotDeep() { return 0.0; }
    virtual int GetPeakValleyResult(IQsDetectLaserPeakValleyResult** ppResult)
    {
        (void)ppResult;
        return -80000;
    }

    /** Range filter: mask bits 0xF the Y range, 0xF0 the Z range, 0xF00 the X range; range = {lower, upper}. */
    virtual int SetFilterRange(unsigned int nMask, double* pRange)
    {
        (void)nMask;
        (void)pRange;
        return -80000;
    }
    virtual int GetFilterRange(unsigned int nMask, double* pRange)
    {
        (void)nMask;
        (void)pRange;
        return -80000;
    }
    virtual void EnableFilter(unsigned int nMask, unsigned char byEnable)
    {
        (void)nMask;
        (void)byEnable;
    }
    virtual bool IsEnableFilter(unsigned int nMask)
    {
        (void)nMask;
        return false;
    }
    virtual int SetFilterInfo(double* pXRange, double* pYRange, double* pZRange, unsigned int nFlags)
    {
        (void)pXRange;
        (void)pYRange;
        (void)pZRange;
        (void)nFlags;
        return -80000;
    }
    virtual int GetFilterInfo(double* pXRange, double* pYRange, double* pZRange, unsigned int& nFlags)
    {
        (void)pXRange;
        (void)pYRange;
        (void)pZRange;
        (void)nFlags;
        return -80000;
    }
    virtual int SetMaxDeviation(double dDeviation)
    {
        (void)dDeviation;
        return -80000;
    }

    virtual void SetRunDirection(EQsObjRunDirect eDirect) { (void)eDirect; }
    virtual EQsObjRunDirect GetRunDirection() { return keObjRunDirect_Forward; }
    virtual int SetRunSpeedValue(double dSpeed)
    {
        (void)dSpeed;
        return -80000;
    }
    virtual double GetRunSpeedValue() { return 0.0; }
    /** The scan offset of the next line (applied at the next frame). */
    virtual int SetOffsetValue(double dOffset)
    {
        (void)dOffset;
        return -80000;
    }
    virtual int SwitchMode(EQsLaserCaptureMode eMode)
    {
        (void)eMode;
        return 0;
    }
    virtual int SetCacheSize(unsigned int nSize)
    {
        (void)nSize;
        return 0;
    }
    /** 1 negates every Y. */
    virtual void SetFlip(unsigned int nFlip) { (void)nFlip; }
    virtual bool IsCalibration() { return false; }
    virtual int SetRollerRadius(double dRadius)
    {
        (void)dRadius;
        return -80000;
    }
    virtual double GetRollerRadius() { return 0.0; }
    virtual int SetPointCloudProcMode(EQsPointCloudProcMode eMode)
    {
        (void)eMode;
        return -80000;
    }
    virtual EQsPointCloudProcMode GetPointCloudProcMode() { return kePointCloudProc_None; }
    virtual void SetEncodeParamType(EQsEncodeParamType eType) { (void)eType; }
    virtual EQsEncodeParamType GetEncodeParamType() { return keEncodeParam_RollerRadius; }
    /** 0 is refused (it would divide by zero). */
    virtual int SetEncoderResolution(unsigned int nResolution)
    {
        (void)nResolution;
        return -80000;
    }
    virtual unsigned int GetEncoderResolution() { return 0; }
    virtual void SetEncoderDistancePerPulse(double dDistance) { (void)dDistance; }
    virtual double GetEncoderDistancePerPulse() { return 0.0; }
    /** Every n-th point is output. */
    virtual int SetCaptureInterval(unsigned int nInterval)
    {
        (void)nInterval;
        return -80000;
    }
    virtual unsigned int GetCaptureInterval() { return 0; }
    /** Scan length after which automatic detection stops; 0 = no limit. */
    virtual int SetCaptureDistance(double dDistance)
    {
        (void)dDistance;
        return -80000;
    }
    virtual double GetCaptureDistance(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0.0;
    }
    virtual int SetFixedStep(double dStep)
    {
        (void)dStep;
        return -80000;
    }
    virtual double GetFixedStep() { return 0.0; }
    virtual int SaveResult(const char* pszPath)
    {
        (void)pszPath;
        return -80000;
    }
    virtual int EnableFillPoint(unsigned char byEnable)
    {
        (void)byEnable;
        return -80000;
    }
    virtual unsigned char IsEnableFillPoint() { return 0; }
    /** Scan distance between two frames. */
    virtual double QueryDistancePerFrame(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0.0;
    }
    virtual void EnableTearData(unsigned char byEnable) { (void)byEnable; }
    virtual unsigned char IsEnableTearData() { return 0; }
    virtual int SetKeepFrontPoint(unsigned char byKeep)
    {
        (void)byKeep;
        return -80000;
    }
    virtual unsigned char IsKeepFrontPoint() { return 0; }
    /** Lines per output group of the sink (1: every line alone). */
    virtual int SetOutputLaserLineNumber(unsigned int nNumber)
    {
        (void)nNumber;
        return -80000;
    }
    virtual unsigned int GetOutputLaserLineNumber() { return 0; }

    virtual int EnablePointCloudCache(unsigned char byEnable)
    {
        (void)byEnable;
        return -80000;
    }
    virtual unsigned char IsEnablePointCloudCache() { return 0; }
    virtual int SetLaserResultDataType(EQsResultDataType eType)
    {
        (void)eType;
        return -80000;
    }
    /** -1 when none was set. */
    virtual int GetLaserResultDataType() { return -1; }
    virtual int GetCached3DPointBy2DPos(SQsDx2DPoint pixel, SQsDx3DPoint* pPoint)
    {
        (void)pixel;
        (void)pPoint;
        return -80000;
    }
    /** An array of *pnCount lines pointing into the cached results; free it with ReleaseCachedPointCloudData. */
    virtual int GetCachedPointCloudData(EQsResultDataType* peType, unsigned int* pnCount, SQsLaserLineData** ppLines)
    {
        (void)peType;
        (void)pnCount;
        (void)ppLines;
        return -80000;
    }
    virtual int ReleaseCachedPointCloudData(unsigned int nCount, SQsLaserLineData** ppLines)
    {
        (void)nCount;
        (void)ppLines;
        return -80000;
    }
};
