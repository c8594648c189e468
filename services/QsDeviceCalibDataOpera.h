// The calibration-data service of a laser sensor: its stereo, C-mode, sparse
// and colour maps, the calibration data block, the map description and the
// small calibration values kept in registers.
#pragma once

#include "core/QsDeviceInterface.h"

/**
 * Maps and blocks are raw bytes to this service; a full stereo or C-mode map
 * is width x height x 8 bytes. Map selectors: left when not 0, right when 0.
 * Every operation returns 0 or a status (the command executer's, the data
 * transfer's, or the codes given below) unless it says otherwise.
 */
class IQsDeviceCalibDataOpera : public IQsUnknown
{
public:
    /** The reference 3D point, register 0x300084 (three doubles, mm). */
    virtual int WriteRef3D(const SQsDx3DPoint& point) = 0;
    virtual int ReadRef3D(SQsDx3DPoint& point) = 0;
    /** Stereo map; the write refuses more than width x height x 8 bytes with -79929 (project type 3: no limit). */
    virtual int WriteMap(unsigned char bLeft, const unsigned char* pData, unsigned int nLength) = 0;
    /** Reads exactly nLength bytes of the stereo map. */
    virtual int ReadMap(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) = 0;
    /** Capability bit 23. */
    virtual bool IsSupportSparseMapData() const = 0;
    /** -80000 without sparse maps. */
    virtual int WriteSparseMapData(unsigned char bCMode, unsigned char bLeft, const unsigned char* pData,
                                   unsigned int nLength) = 0;
    virtual int ReadSparseMapData(unsigned char bCMode, unsigned char bLeft, unsigned char* pBuffer,
                                  unsigned int nLength) = 0;
    /** nLength bytes of register 0x700050 (left) or 0x700054 (right). */
    virtual int GetSparseMapReg(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) = 0;
    /** Message 204: the stereo map in one piece; copies at most nLength bytes of the reply. */
    virtual int FastGetMapData(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) = 0;
    /** C-mode map: -80000 without capability bit 16, -79929 above width x height x 8 bytes. */
    virtual int WriteCMap(unsigned char bLeft, const unsigned char* pData, unsigned int nLength) = 0;
    virtual int ReadCMap(unsigned char bLeft, unsigned char* pBuffer, unsigned int nLength) = 0;
    /** Colour camera Tu, Tv, Tk (register 0x4000AC); the reader assigns only on success. */
    virtual int WriteRGBTuTvTk(float fTu, float fTv, float fTk) = 0;
    virtual int ReadRGBTuTvTk(float& fTu, float& fTv, float& fTk) = 0;
    /** Colour parallax offset in pixels (register 0x4000C4). */
    virtual int WriteRGBParallaxOffset(int nOffset) = 0;
    /** The value (0 when not read); the status through pnStatus when it is not null. */
    virtual int ReadRGBParallaxOffset(int* pnStatus) = 0;
    /** The colour map (4 bytes a colour pixel), no size check. */
    virtual int WriteRGBMap(unsigned char* pData, unsigned int nLength) = 0;
    virtual int ReadRGBMap(unsigned char* pBuffer, unsigned int nLength) = 0;
    /** Colour camera fu, cu, fv, cv in pixels (register 0x300300, 4 floats). */
    virtual int SetRGBCalibCamInfo(float* pValues) = 0;
    virtual int GetRGBCalibCamInfo(float* pValues) = 0;
    /** Colour camera 3 x 4 projection, translation in mm (register 0x300310, 12 floats). */
    virtual int SetRGBCalibRTMatrixData(float* pValues) = 0;
    virtual int GetRGBCalibRTMatrixData(float* pValues) = 0;
    /** Calibration data block: at most 1007 payload bytes (-1 beyond); the reader -1 for a bad block. */
    virtual int WriteCalibData(unsigned char* pData, unsigned int nLength) = 0;
    virtual int ReadCalibData(unsigned char* pBuffer, unsigned int nLength) = 0;
    /** The 256-byte map description; the reader -79921 before one was written. */
    virtual int WriteMapDesc(char* pszDesc) = 0;
    virtual int ReadMapDesc(char* pszDesc) = 0;
    /** Whether stereo maps were written (bit 0 of the calibration index). */
    virtual bool IsDownloadMap() const = 0;
    /** The time stamp sent with every later map write (0: none). */
    virtual void WriteProtectTimeStamp(unsigned long long nTime) = 0;
    /** Laser filter tables, two doubles each (registers 0x600164 and 0x600168). */
    virtual int SetLaserFilterYData(double* pData) = 0;
    virtual int GetLaserFilterYData(double* pData) = 0;
    virtual int SetLaserFilterZData(double* pData) = 0;
    virtual int GetLaserFilterZData(double* pData) = 0;
};
