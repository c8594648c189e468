// The colour-camera service of a laser sensor.
#pragma once

#include "core/QsDeviceInterface.h"
#include "capture/QsEncoderSuite.h"

/**
 * The colour camera beside a laser sensor's line cameras. Statuses are 0, a
 * negative library code or the sensor's positive code. Getters of the form
 * Get...(int* pStatus) return the value (0 when the read fails) and put the
 * status into *pStatus when the pointer is set.
 */
class IQsRGBCamera : public IQsUnknown
{
public:
    /** Switches the camera (register 0x400068); -79971 while the device auto-detects. */
    virtual int Enable(unsigned char byOn) { (void)byOn; return -80000; }
    /** Whether the colour camera is on (host copy); *pStatus (when set) gets 0. */
    virtual bool IsEnable(int* pStatus) = 0;
    /** The colour ROI in colour-image pixels; -79971 while the device auto-detects, -79924 when it does not fit. */
    virtual int SetRGBROI(const SQsDxROIRect& roi) { (void)roi; return -80000; }
    virtual int GetRGBROI(SQsDxROIRect& roi) { (void)roi; return -80000; }
    virtual int EnableAWB(unsigned char byOn) = 0;
    virtual unsigned char IsEnableAWB(int* pStatus) { return NotBuilt<unsigned char>(pStatus); }
    /** Red, green and blue gains (factors; the sensor keeps them x 256). */
    virtual int SetRVal(float fValue) { (void)fValue; return -80000; }
    virtual float GetRVal(int* pStatus) { return NotBuilt<float>(pStatus); }
    virtual int SetGVal(float fValue) { (void)fValue; return -80000; }
    virtual float GetGVal(int* pStatus) { return NotBuilt<float>(pStatus); }
    virtual int SetBVal(float fValue) { (void)fValue; return -80000; }
    virtual float GetBVal(int* pStatus) { return NotBuilt<float>(pStatus); }
    /** Frames per second. */
    virtual int SetRGBFrameRate(unsigned int nRate) { (void)nRate; return -80000; }
    virtual unsigned int GetRGBFrameRate(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    /** Exposure time in microseconds. */
    virtual int SetRGBExpose(unsigned int nValue) { (void)nValue; return -80000; }
    virtual unsigned int GetRGBExpose(int* pStatus = nullptr) = 0;
    /** Asks the camera to measure its exposure again (a read of register 0x10012C without data). */
    virtual int RefreshRGBExpose() = 0;
    virtual int SetRGBGain(unsigned int nValue) { (void)nValue; return -80000; }
    virtual unsigned int GetRGBGain(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    virtual int SetRGBTriggerMode(unsigned int nMode) { (void)nMode; return -80000; }
    virtual unsigned int GetRGBTriggerMode(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    virtual int SetRGBTriggerCount(unsigned int nCount) { (void)nCount; return -80000; }
    virtual unsigned int GetRGBTriggerCount(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    /** A software trigger of the colour camera (message 16). */
    virtual int GenRGBSoftSignal() { return -80000; }
    /** The delayed snapshot: two words, passed through. */
    virtual int SetRGBDelaySnapShot(const unsigned int* pWords) { (void)pWords; return -80000; }
    virtual int GetRGBDelaySnapShot(unsigned int* pWords) { (void)pWords; return -80000; }
    virtual int EnableAutoExpose(unsigned char byOn) = 0;
    virtual unsigned char IsEnableAutoExpose(int* pStatus) { return NotBuilt<unsigned char>(pStatus); }
    virtual int SetAutoExposeThres(float fThreshold) { (void)fThreshold; return -80000; }
    virtual float GetAutoExposeThres(int* pStatus) { return NotBuilt<float>(pStatus); }
    /** Time-out of the automatic exposure's adjustment (milliseconds). */
    virtual int SetAutoExposeAdjustTimeOut(unsigned int nTimeOut) { (void)nTimeOut; return -80000; }
    virtual unsigned int GetAutoExposeAdjustTimeOut(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    /** Colour-correction matrix, 3 x 3 row by row. */
    virtual int SetColorCortectMatrix(const double (*pMatrix)[3]) { (void)pMatrix; return -80000; }
    virtual int GetColorCortectMatrix(double (*pMatrix)[3]) { (void)pMatrix; return -80000; }
    virtual int SwitchAWBAlgo(unsigned char byAlgo) { (void)byAlgo; return -80000; }
    /** Colour/depth synchronisation; -79971 while the device auto-detects. */
    virtual int EnableColorSync(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsEnableColorSync(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = 0;
        return false;
    }
    /** The asynchronous colour-sync block: a value, two pairs and a word. */
    virtual int SetRGBASyncParamData(float fValue, const float* pFirst, const float* pSecond, unsigned int nWord)
    {
        (void)fValue; (void)pFirst; (void)pSecond; (void)nWord;
        return -80000;
    }
    virtual int GetRGBASyncParamData(float& fValue, float* pFirst, float* pSecond, unsigned int& nWord)
    {
        (void)fValue; (void)pFirst; (void)pSecond; (void)nWord;
        return -80000;
    }
    /** The sensor's offset in x (mm) of a point for a run direction; 0.0 on any failure. */
    virtual float CalcMaxDx(const SQsDx3DPointF& point, EQsObjRunDirect eDirect, float fValue)
    {
        (void)point; (void)eDirect; (void)fValue;
        return 0.0f;
    }
    /**
     * Colour-image coordinates of nCount points: a pointer into the camera's
     * last reply (valid until the next call or the camera's end), null on failure.
     */
    virtual const unsigned char* CalcRGBUV(const SQsDx3DPointF* pPoints, int nCount)
    {
        (void)pPoints; (void)nCount;
        return nullptr;
    }
    /** Width and height of the colour image. */
    virtual int GetResolution(SQsVideoResolution& res) = 0;
    /** Pixel format code of the colour images (7 grey, 3, 4, 5, 6 colour mosaics, 10 packed). */
    virtual unsigned int GetColorFormat() { return 3; }
    virtual int SetGrayMode(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsGrayMode(unsigned char& byOn) { (void)byOn; return -80000; }
    /** Stores whether the camera supports HDR (app-data item 48). */
    virtual int SetIsSupportRGBHDR(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsSupportRGBHDR(unsigned char& byOn) { byOn = 0; return 0; }
    virtual int EnableHDR(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableHDR(unsigned char& byOn) { byOn = 0; return 0; }
    /** HDR high and low exposures (microseconds). */
    virtual int SetHDRHighExpose(unsigned int nValue) { (void)nValue; return -80000; }
    virtual unsigned int GetHDRHighExpose(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    virtual int SetHDRLowExpose(unsigned int nValue) { (void)nValue; return -80000; }
    virtual unsigned int GetHDRLowExpose(int* pStatus) { return NotBuilt<unsigned int>(pStatus); }
    /** The molten-pool ROI that HDR copies from every frame into the base image (app-data item 49). */
    virtual int ConfigMoltenPoolROI(const SQsDxROIRect* pROI) { (void)pROI; return -80000; }
    virtual int GetConfigMoltenPoolROI(SQsDxROIRect* pROI)
    {
        if (pROI != nullptr) *pROI = SQsDxROIRect{0, 0, 0, 0};
        return 0;
    }
    /** HDR output image mode 0 to 3 (app-data item 54); -79993 above 3. */
    virtual int SetRGBHDRImageMode(int eMode) { (void)eMode; return -80000; }
    virtual int GetRGBHDRImageMode(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = 0;
        return 0;
    }

protected:
    template <class T> static T NotBuilt(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = -80000;
        return T{};
    }
};
