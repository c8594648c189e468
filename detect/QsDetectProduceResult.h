// The pooled results of the device-side workpiece-slot, cow-nipple,
// red-dates and asparagus tools (result types 7 to 10), each parsed from one
// device result buffer with an optional image behind its values.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetectShapeResultBase.h"

#include "QsDxSDK.h"

class IQsDetectWorkPieceSlotResult : public IQsDetectResult
{
public:
    virtual SQsDx3DLineResult* Get3DLineResult(int& nCount) = 0;
    virtual SQsDx2DLineResult* Get2DLineResult(int& nCount) = 0;
    virtual SQsDx3DPosition* Get3DConnerPointResult(int& nCount) = 0;
    virtual SQsDx2DPosition* Get2DConnerPointResult(int& nCount) = 0;
};

class IQsDetectCowNippleResult : public IQsDetectResult
{
public:
    virtual SQsDx3DPosition* Get3DResult(int& nCount) = 0;
    virtual SQsDx2DPosition* Get2DResult(int& nCount) = 0;
};

class IQsDetectRedResult : public IQsDetectResult
{
public:
    virtual double GetRedDatesAcreage() = 0;
    virtual void GetRedDateSize(double& dFirst, double& dSecond, double& dThird) = 0;
    virtual void GetRedDateObjBox(SQsDxROIRect& box) = 0;
};

class IQsDetectAsparagusResult : public IQsDetectResult
{
public:
    virtual void GetObjectPos(int& nFirst, int& nSecond) = 0;
    virtual double GetObjectLength() = 0;
};

/**
 * Slot lines and corner points. Buffer: 4 bytes not read, a uint32 line
 * count L, L records of 96 bytes, a uint32 corner count N, N records of 40
 * bytes, then the image.
 */
class CQsDetectWorkPieceSlotResult : public CQsDetectShapeResultBase<IQsDetectWorkPieceSlotResult>
{
public:
    int GetType() override { return 7; }
    void GetDesc(char* pszDesc) override;
    void ClearResource() override;
    SQsDx3DLineResult* Get3DLineResult(int& nCount) override;
    SQsDx2DLineResult* Get2DLineResult(int& nCount) override;
    SQsDx3DPosition* Get3DConnerPointResult(int& nCount) override;
    SQsDx2DPosition* Get2DConnerPointResult(int& nCount) override;
    /** -1 for a null or empty buffer and for counts whose records do not fit (the result stays cleared). */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool);

private:
    std::vector<SQsDx3DLineResult> m_vec3DLines;
    std::vector<SQsDx2DLineResult> m_vec2DLines;
    std::vector<SQsDx3DPosition> m_vec3DCorners;
    std::vector<SQsDx2DPosition> m_vec2DCorners;
};

/**
 * Nipple positions. Buffer: int32 capacity, int32 count, then the capacity's
 * room of 128-byte records from byte 8 (the records are read there, inline:
 * never through the producer's pointer that the header word at byte 8 held
 * in its own memory), the image from byte capacity x 128 + 8.
 */
class CQsDetectCowNippleResult : public CQsDetectShapeResultBase<IQsDetectCowNippleResult>
{
public:
    int GetType() override { return 8; }
    void GetDesc(char* pszDesc) override;
    void ClearResource() override;
    SQsDx3DPosition* Get3DResult(int& nCount) override;
    SQsDx2DPosition* Get2DResult(int& nCount) override;
    /**
     * -1 for a null buffer, fewer than 16 bytes, a negative capacity or
     * count, a count above the capacity, or records beyond the buffer.
     */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool);

private:
    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<SQsDx2DPosition> m_vec2D;
};

/** Area, three sizes and a box of a red date: at least 104 bytes, the image from byte 104. */
class CQsDetectRedDatesResult : public CQsDetectShapeResultBase<IQsDetectRedResult>
{
public:
    int GetType() override { return 9; }
    void GetDesc(char* pszDesc) override;
    void ClearResource() override;
    double GetRedDatesAcreage() override { return m_dAcreage; }
    void GetRedDateSize(double& dFirst, double& dSecond, double& dThird) override;
    void GetRedDateObjBox(SQsDxROIRect& box) override { box = m_box; }
    /** -1 for a null buffer or fewer than 104 bytes. */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool);

private:
    double m_dAcreage = 0;
    double m_arrSize[3] = {};
    SQsDxROIRect m_box{};
};

/** Position and length of an asparagus: at least 104 bytes, the image from byte 104. */
class CQsDetectAsparagusResult : public CQsDetectShapeResultBase<IQsDetectAsparagusResult>
{
public:
    int GetType() override { return 10; }
    void GetDesc(char* pszDesc) override;
    void ClearResource() override;
    void GetObjectPos(int& nFirst, int& nSecond) override;
    double GetObjectLength() override { return m_dLength; }
    /** -1 for a null buffer or fewer than 104 bytes. */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool);

private:
    int m_nFirst = 0;
    int m_nSecond = 0;
    double m_dLength = 0;
};
