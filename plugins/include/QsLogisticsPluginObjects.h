// The objects of the two logistics plug-in libraries loaded by file name:
// the parcel-segmentation object ("QsCreateLogisticsSWProc" of
// "libQsLogisticsSegment.so") and the code-recognition object
// ("QsCreateAIObject" of "libQsCodeRecognizer.so"). Operations in slot order;
// the SDK never releases either object (they stay with their library).
#pragma once

#include <cstdint>

#include "QsDxSDK.h"

class IQsDataCaptureCallBack;
class IQsLogisticsLaserDataBlock;
class IQsLogisticsObjInfoDataBlock;

/** What the segmentation object gathered of one part (its eighth operation). */
struct SQsLogisticsSegmentPart
{
    uint32_t nLines;       ///< logistics lines of the part
    uint32_t nPoints;      ///< their points
    double dYMin;          ///< y range of the points
    double dYMax;
    double dTopHeight;     ///< highest z above the base plane
    uint32_t nMaps;        ///< object maps received for the part
    uint32_t nReserved;
};

class IQsLogisticsSegmentProc
{
public:
    virtual void SetMaxScanLine(unsigned int nLines) = 0;
    virtual void SetBasePlaneHeight(double dHeight) = 0;
    virtual void SetCaptureCallBack(IQsDataCaptureCallBack* pCallBack) = 0;
    virtual void StartProc() = 0;
    virtual void PushLaserBlock(IQsLogisticsLaserDataBlock* pBlock) = 0;
    virtual void PushObjInfoBlock(IQsLogisticsObjInfoDataBlock* pBlock) = 0;
    virtual void StopProc() = 0;
    /** False when no line of the part was pushed since StartProc. */
    virtual bool QueryPart(unsigned int nPart, SQsLogisticsSegmentPart* pPart) = 0;

protected:
    ~IQsLogisticsSegmentProc() = default;
};

/** One decoded code: 8 bytes of the recognizer's own, then the text. */
struct SQsCodeDecodeResult
{
    uint64_t nReserved;
    const char* pszText;
};
static_assert(sizeof(SQsCodeDecodeResult) == 16, "decode results are 16 bytes");

class IQsCodeRecognizer
{
public:
    virtual void GetRecognizerVersion(char* pszVersion) = 0; ///< 64 bytes
    virtual int DecodeFirstKind(SQsDxImageData image, SQsCodeDecodeResult** ppResults) = 0;
    virtual int DecodeSecondKind(SQsDxImageData image, SQsCodeDecodeResult** ppResults) = 0;
    /** Without pPixels only the size; else width x height bytes. True when the code has an image. */
    virtual bool GetCodeImage(int nCode, unsigned int* pnWidth, unsigned int* pnHeight, unsigned char* pPixels) = 0;
    virtual bool LoadConfigFiles(const unsigned char* pData1, uint32_t nSize1, const unsigned char* pData2,
                                 uint32_t nSize2, const unsigned char* pData3, uint32_t nSize3,
                                 const unsigned char* pData4, uint32_t nSize4) = 0;

protected:
    ~IQsCodeRecognizer() = default;
};
