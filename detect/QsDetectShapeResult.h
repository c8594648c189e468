// The pooled results of the device-side line, rectangle and triangle tools
// (result types 4, 5, 6): a list of shapes in space and the same shapes in
// the two images, plus an optional image, from one device result buffer.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetectShapeResultBase.h"

#include "QsDxSDK.h"

/** Results of one shape kind: T2D and T3D are its image and space records. */
template <class T2D, class T3D> class IQsDetectShapeResultT : public IQsDetectResult
{
public:
    /** The shapes in space (owned by the result until its next fill or clear); count gets their number. */
    virtual T3D* Get3DResult(int& nCount) = 0;
    virtual T2D* Get2DResult(int& nCount) = 0;
};

class IQsDetectLineResult : public IQsDetectShapeResultT<SQsDx2DLineResult, SQsDx3DLineResult>
{
};
class IQsDetectRectResult : public IQsDetectShapeResultT<SQsDx2DRectResult, SQsDx3DRectResult>
{
};
class IQsDetectTriangleResult : public IQsDetectShapeResultT<SQsDx2DTriangleResult, SQsDx3DTriangleResult>
{
};

namespace QsShapeParse {

/** Doubles of one point block of a device shape record. */
constexpr size_t c_nPointDoubles = 13;

/**
 * The device's shape list: an int32 count > 0, then count records of nRecord
 * bytes. The bytes the list takes (4 + count x nRecord), or -1 for a null or
 * empty buffer, a count <= 0, or records that do not fit in nSize.
 */
long long ListBytes(const unsigned char* pBuffer, size_t nSize, size_t nRecord);

/**
 * Converts nCount device records of nPoints point blocks and nValues closing
 * values into image records (the left pixel of every point, the right pixel
 * of every point, the values) and space records (every point, the values).
 */
void ConvertRecords(const unsigned char* pRecords, size_t nCount, size_t nPoints, size_t nValues, int32_t* p2D,
                    size_t n2DStride, double* p3D, size_t n3DStride);

/**
 * The line list as the line result and the 3D-object result read it:
 * ListBytes of 216-byte records, converted into the two lists. The bytes
 * taken, or -1 (lists left empty).
 */
long long ParseLines(const unsigned char* pBuffer, size_t nSize, std::vector<SQsDx2DLineResult>& vec2D,
                     std::vector<SQsDx3DLineResult>& vec3D);

} // namespace QsShapeParse

/** One shape kind: nPoints points and nValues closing values per device record. */
template <class TInterface, class T2D, class T3D, size_t nPoints, size_t nValues, int nType>
class CQsDetectShapeResult : public CQsDetectShapeResultBase<TInterface>
{
public:
    static constexpr size_t c_nRecordBytes = (nPoints * QsShapeParse::c_nPointDoubles + nValues) * sizeof(double);
    static_assert(sizeof(T2D) == nPoints * 16 + nValues * 8, "image record layout");
    static_assert(sizeof(T3D) == nPoints * 24 + nValues * 8, "space record layout");

    int GetType() override { return nType; }
    T3D* Get3DResult(int& nCount) override
    {
        nCount = static_cast<int>(m_vec3D.size());
        return m_vec3D.empty() ? nullptr : m_vec3D.data();
    }
    T2D* Get2DResult(int& nCount) override
    {
        nCount = static_cast<int>(m_vec2D.size());
        return m_vec2D.empty() ? nullptr : m_vec2D.data();
    }
    /** Releases the image and empties both lists (their room is kept for the next fill). */
    void ClearResource() override
    {
        this->SetSurface(nullptr);
        m_vec2D.clear();
        m_vec3D.clear();
    }

    /**
     * Fills the result from a device buffer: the shape list, then the rest as
     * a compressed image when a pool is given. -59998 for a null or empty
     * buffer, -59997 for a list that cannot be read (a count <= 0 or records
     * beyond the buffer); the result is cleared in every case first.
     */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool)
    {
        if (pBuffer == nullptr || nSize == 0) return -59998;
        ClearResource();
        const long long nUsed = QsShapeParse::ListBytes(pBuffer, nSize, c_nRecordBytes);
        if (nUsed <= 0) return -59997;
        const size_t nCount = (static_cast<size_t>(nUsed) - 4) / c_nRecordBytes;
        if (nCount == 0) return -59996;
        m_vec2D.resize(nCount);
        m_vec3D.resize(nCount);
        QsShapeParse::ConvertRecords(pBuffer + 4, nCount, nPoints, nValues, reinterpret_cast<int32_t*>(m_vec2D.data()),
                                     sizeof(T2D), reinterpret_cast<double*>(m_vec3D.data()), sizeof(T3D));
        if (static_cast<size_t>(nUsed) < nSize) this->_SetImage(pBuffer + nUsed, nSize - static_cast<size_t>(nUsed), pPool);
        return 0;
    }

protected:
    ~CQsDetectShapeResult() override = default;

private:
    std::vector<T2D> m_vec2D;
    std::vector<T3D> m_vec3D;
};

class CQsDetectLineResult
    : public CQsDetectShapeResult<IQsDetectLineResult, SQsDx2DLineResult, SQsDx3DLineResult, 2, 1, 4>
{
public:
    void GetDesc(char* pszDesc) override;
};

class CQsDetectRectResult
    : public CQsDetectShapeResult<IQsDetectRectResult, SQsDx2DRectResult, SQsDx3DRectResult, 4, 4, 5>
{
public:
    void GetDesc(char* pszDesc) override;
};

class CQsDetectTriangleResult
    : public CQsDetectShapeResult<IQsDetectTriangleResult, SQsDx2DTriangleResult, SQsDx3DTriangleResult, 3, 3, 6>
{
public:
    void GetDesc(char* pszDesc) override;
};
