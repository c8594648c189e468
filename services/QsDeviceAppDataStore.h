// The app-parameter store of a laser sensor: small settings of the host library kept
// twice in the sensor's app-data flash, so that they travel with the sensor.
#pragma once

#include "core/QsDeviceInterface.h"

/**
 * Items of the app-parameter store (the slot index). The byte count of each item is in
 * QsAppDataParamSize; writers store exactly that many bytes and readers ask for exactly
 * that many. Indexes 17, 52 and 53 are not used.
 */
enum EQsDeviceAppDataParam
{
    keDeviceAppData_PointCloudProcMode = 0,       ///< EQsPointCloudProcMode
    keDeviceAppData_RunSpeed = 1,                 ///< double
    keDeviceAppData_RollerRadius = 2,             ///< double
    keDeviceAppData_EncoderResolution = 3,        ///< u32
    keDeviceAppData_FixedStep = 4,                ///< double
    keDeviceAppData_FilterInfo = 5,               ///< Y and Z ranges, range-filter word, padding (or 56 with X)
    keDeviceAppData_FillPoint = 6,                ///< switch
    keDeviceAppData_CaptureInterval = 7,          ///< u32
    keDeviceAppData_SwingStopAngle = 8,           ///< float, degrees
    keDeviceAppData_RunDirect = 9,                ///< EQsObjRunDirect
    keDeviceAppData_RGBAsyncPoints = 10,          ///< two points of three floats
    keDeviceAppData_EncoderDistancePerPulse = 11, ///< double
    keDeviceAppData_EncodeParamType = 12,         ///< EQsEncodeParamType
    keDeviceAppData_CaptureDistance = 13,         ///< double
    keDeviceAppData_ResultRT0 = 14,               ///< result matrix RT, values 0-5
    keDeviceAppData_ResultRT1 = 15,               ///< values 6-11
    keDeviceAppData_ResultRT2 = 16,               ///< values 12-15
    keDeviceAppData_SwingEndAngleThres = 18,      ///< float
    keDeviceAppData_ROIOffsetAngle = 19,          ///< two floats
    keDeviceAppData_KeepFrontPoint = 20,          ///< switch
    keDeviceAppData_AutoCoverControl = 21,        ///< switch
    keDeviceAppData_FilterXRange = 22,            ///< two doubles
    keDeviceAppData_OutputLaserLineNumber = 23,   ///< u32
    keDeviceAppData_CoverConfigType = 24,         ///< dust-cover configuration type in use
    keDeviceAppData_CoverConfig0 = 25,            ///< dust-cover configuration of type 0 (six 32-bit values)
    keDeviceAppData_CoverConfig1 = 26,
    keDeviceAppData_CoverConfig2 = 27,
    keDeviceAppData_LeftEyeOrigin = 28,   ///< switch, 32 bits
    keDeviceAppData_LeftEyeCalib0 = 29,   ///< left-eye calibration, doubles 0-5
    keDeviceAppData_LeftEyeCalib1 = 30,   ///< doubles 6-8
    keDeviceAppData_LeftEyeCalib2 = 31,   ///< doubles 9-13
    keDeviceAppData_LeftEye2Stereo0 = 32, ///< left-eye-to-stereo matrix, values 0-5
    keDeviceAppData_LeftEye2Stereo1 = 33, ///< values 6-11
    keDeviceAppData_LeftEye2Stereo2 = 34, ///< values 12-15
    keDeviceAppData_Stereo2LeftEye0 = 35, ///< stereo-to-left-eye matrix, values 0-5
    keDeviceAppData_Stereo2LeftEye1 = 36, ///< values 6-11
    keDeviceAppData_Stereo2LeftEye2 = 37, ///< values 12-15
    keDeviceAppData_EnvLevel = 38,        ///< detect environment type and level
    keDeviceAppData_StrobeTimeRatio = 39, ///< float, duty ratio in percent
    keDeviceAppData_AutoCoverParam = 40,
    keDeviceAppData_MaxWorkRange = 41,          ///< two doubles
    keDeviceAppData_Compress = 42,              ///< switch
    keDeviceAppData_ServoInstalled = 43,        ///< switch
    keDeviceAppData_SwingAngleSpeed = 44,       ///< i32
    keDeviceAppData_SwingBackAngleSpeed = 45,   ///< i32
    keDeviceAppData_SwingRotateAngleThres = 46, ///< float
    keDeviceAppData_LRColorExpose = 47,         ///< u32, exposure of the left/right colour sensors
    keDeviceAppData_RGBHDRSupport = 48,         ///< 32-bit flag
    keDeviceAppData_MoltenPoolROI = 49,         ///< SQsDxROIRect
    keDeviceAppData_LocalMapCache = 50,         ///< switch
    keDeviceAppData_StrobeAutoTurnOffTime = 51, ///< u32, minutes
    keDeviceAppData_RGBHDROutImageMode = 54,    ///< EQsRGBHDROutImageMode
    keDeviceAppData_TrackingScan = 55,          ///< packed tracking-scan record
    keDeviceAppData_ISPAWB = 56,                ///< switch
    keDeviceAppData_ISPCCM = 57,                ///< switch
    keDeviceAppData_ISPBeautify = 58,           ///< switch
};

/** One used item and its byte count. */
struct SQsAppDataParamInfo
{
    EQsDeviceAppDataParam eItem;
    unsigned int nSize;
};

/** Every item in use, in index order. */
inline constexpr SQsAppDataParamInfo g_arrAppDataParams[] = {
    {keDeviceAppData_PointCloudProcMode, 4},
    {keDeviceAppData_RunSpeed, 8},
    {keDeviceAppData_RollerRadius, 8},
    {keDeviceAppData_EncoderResolution, 4},
    {keDeviceAppData_FixedStep, 8},
    {keDeviceAppData_FilterInfo, 40},
    {keDeviceAppData_FillPoint, 1},
    {keDeviceAppData_CaptureInterval, 4},
    {keDeviceAppData_SwingStopAngle, 4},
    {keDeviceAppData_RunDirect, 4},
    {keDeviceAppData_RGBAsyncPoints, 24},
    {keDeviceAppData_EncoderDistancePerPulse, 8},
    {keDeviceAppData_EncodeParamType, 4},
    {keDeviceAppData_CaptureDistance, 8},
    {keDeviceAppData_ResultRT0, 48},
    {keDeviceAppData_ResultRT1, 48},
    {keDeviceAppData_ResultRT2, 32},
    {keDeviceAppData_SwingEndAngleThres, 4},
    {keDeviceAppData_ROIOffsetAngle, 8},
    {keDeviceAppData_KeepFrontPoint, 1},
    {keDeviceAppData_AutoCoverControl, 1},
    {keDeviceAppData_FilterXRange, 16},
    {keDeviceAppData_OutputLaserLineNumber, 4},
    {keDeviceAppData_CoverConfigType, 4},
    {keDeviceAppData_CoverConfig0, 24},
    {keDeviceAppData_CoverConfig1, 24},
    {keDeviceAppData_CoverConfig2, 24},
    {keDeviceAppData_LeftEyeOrigin, 4},
    {keDeviceAppData_LeftEyeCalib0, 48},
    {keDeviceAppData_LeftEyeCalib1, 24},
    {keDeviceAppData_LeftEyeCalib2, 40},
    {keDeviceAppData_LeftEye2Stereo0, 48},
    {keDeviceAppData_LeftEye2Stereo1, 48},
    {keDeviceAppData_LeftEye2Stereo2, 32},
    {keDeviceAppData_Stereo2LeftEye0, 48},
    {keDeviceAppData_Stereo2LeftEye1, 48},
    {keDeviceAppData_Stereo2LeftEye2, 32},
    {keDeviceAppData_EnvLevel, 8},
    {keDeviceAppData_StrobeTimeRatio, 4},
    {keDeviceAppData_AutoCoverParam, 12},
    {keDeviceAppData_MaxWorkRange, 16},
    {keDeviceAppData_Compress, 1},
    {keDeviceAppData_ServoInstalled, 1},
    {keDeviceAppData_SwingAngleSpeed, 4},
    {keDeviceAppData_SwingBackAngleSpeed, 4},
    {keDeviceAppData_SwingRotateAngleThres, 4},
    {keDeviceAppData_LRColorExpose, 4},
    {keDeviceAppData_RGBHDRSupport, 4},
    {keDeviceAppData_MoltenPoolROI, 16},
    {keDeviceAppData_LocalMapCache, 1},
    {keDeviceAppData_StrobeAutoTurnOffTime, 4},
    {keDeviceAppData_RGBHDROutImageMode, 4},
    {keDeviceAppData_TrackingScan, 60},
    {keDeviceAppData_ISPAWB, 1},
    {keDeviceAppData_ISPCCM, 1},
    {keDeviceAppData_ISPBeautify, 1},
};

/** The byte count of an item in use, or -1 for an index that no item uses. */
inline int QsAppDataParamSize(EQsDeviceAppDataParam eItem)
{
    for (const SQsAppDataParamInfo& info : g_arrAppDataParams) {
        if (info.eItem == eItem) return static_cast<int>(info.nSize);
    }
    return -1;
}

/**
 * The store of one sensor; the device object creates it at open and hands it to its
 * services. Calls on one store may come from several threads; the store serialises them.
 */
class IQsDeviceAppDataStore : public IQsUnknown
{
public:
    /**
     * Stores nLength (at most 60) bytes as item eItem, in the primary and then the backup copy.
     * @return 0; -59998 length above 60; -79993 null data with a length; a device code from the
     *         primary write (the backup is then left as it was) or from the backup write (the
     *         primary already holds the new value).
     */
    virtual int WriteAppParam(EQsDeviceAppDataParam eItem, const unsigned char* pData, unsigned int nLength) = 0;
    /**
     * Reads item eItem, which must have been stored with exactly nLength bytes: from the primary
     * copy, or from the backup when the primary is damaged (the primary is then mended from it).
     * pData is left untouched on failure.
     * @return 0; -59998 length above 60; -79993 null data with a length; -59986 the stored length
     *         differs (a never-written slot included); -59987 CRC mismatch; a device code. When
     *         both copies fail, the backup's code.
     */
    virtual int ReadAppParam(EQsDeviceAppDataParam eItem, unsigned char* pData, unsigned int nLength) = 0;
};
