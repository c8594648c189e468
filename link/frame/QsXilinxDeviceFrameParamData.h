// The conversion parameters a laser sensor hands to each of its result blocks.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

/**
 * Plain record of the device object: stereo Q matrix, inverse RT, result RT,
 * fixed disparity, stereo-to-left matrix, and the frame layout values (project
 * type and the two header lengths) that place the laser sub-header. A new
 * object is all zero, with the default header lengths and project type 1.
 * The device fills it at open; result blocks only read it.
 */
class CQsXilinxDeviceFrameParamData
{
public:
    struct SQsROIRect
    {
        int32_t nLeft = 0;
        int32_t nRight = 0;
        int32_t nTop = 0;
        int32_t nBottom = 0;
    };

    CQsXilinxDeviceFrameParamData();

    /** True for the unit matrix: a transform that changes nothing. */
    static bool IsPositive(const double* pMatrix);

    void UpdateQMatrix(const double* pQ);
    /** Copies 16 doubles and records whether they are the unit matrix. */
    void SetInverseRT(const double* pMatrix);
    /** Copies 16 doubles; they are applied to every point unless they are the unit matrix. */
    void SetResultRT(const double* pMatrix);
    void SetFixedDisparity(int nDisparity) { m_nFixedDisparity = nDisparity; }
    /** Whether the sensor delivers its points in C mode (the C-mode Q matrix and parallax are in use). */
    void SetCMode(bool bCMode) { m_bCMode = bCMode; }
    bool GetCMode() const { return m_bCMode; }
    void SetRefPoint(int x, int y, int z);
    void UpdateUsingCalibROI(const SQsROIRect& left, const SQsROIRect& right);
    void EnableStereo2LeftConvert(unsigned char bEnable) { m_bStereo2Left = bEnable; }
    void SetStereo2LeftMatrix(const double* pMatrix);
    /** Project type and header lengths (registers 0x700004, 0x700008) read at open. */
    void SetFrameLayout(uint32_t nProjectType, uint32_t nFirstHeaderLen, uint32_t nSecondHeaderLen);

    const double* QueryQMatrix() const { return m_arrQ; }
    const double* GetInverseRT() const { return m_arrInverseRT; }
    bool IsPositiveMatrix() const { return m_bPositive; }
    const double* GetResultRT() const { return m_arrResultRT; }
    bool NeedResultMatrix() const { return m_bNeedResult; }
    int GetFixedDisparity() const { return m_nFixedDisparity; }
    void GetRefPoint(int& x, int& y, int& z) const;
    void GetUsingCalibROI(SQsROIRect& left, SQsROIRect& right) const;
    unsigned char IsEnableStereo2LeftConvert() const { return m_bStereo2Left; }
    const double* GetStereo2LeftMatrix() const { return m_arrStereo2Left; }
    uint32_t GetProjectType() const { return m_nProjectType; }
    uint32_t GetFirstHeaderLen() const { return m_nFirstHeaderLen; }
    uint32_t GetSecondHeaderLen() const { return m_nSecondHeaderLen; }
    /** Position of the laser sub-header after the offset words (QsLaserFramePayload::GetSubHeaderPos); -1 invalid. */
    int GetLaserSubHeaderPos() const;
    bool HasVolumeWords() const;

private:
    double m_arrQ[16];
    double m_arrInverseRT[16];
    bool m_bPositive = false;
    double m_arrResultRT[16];
    bool m_bNeedResult = false;
    bool m_bCMode = false;
    int m_nFixedDisparity = 0;
    int m_arrRefPoint[3];
    SQsROIRect m_arrCalibROI[2];
    unsigned char m_bStereo2Left = 0;
    double m_arrStereo2Left[16];
    uint32_t m_nProjectType;
    uint32_t m_nFirstHeaderLen;
    uint32_t m_nSecondHeaderLen;
};
