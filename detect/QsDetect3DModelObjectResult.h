// The pooled 3D model-object result, filled from the binocular device's
// result buffer.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetect3DObjectResult.h"
#include "detect/QsDetectShapeResultBase.h"

/**
 * Device result buffer (uint32 words and doubles in host byte order, read in
 * sequence): five header words (words 0 to 2 not read; word 3 subtracted
 * from the buffer size gives the bytes of the line section and the image;
 * word 4 the object count K), K 3D blocks, a word M and M 2D blocks (block k
 * describes object k), the line section (a count and 216-byte line records)
 * and the rest as a compressed image.
 *
 * 3D block: two words not read, grab count G and G points (the first is the
 * grab point), point count and points, edge count and edges (two uint32
 * indices), panel count and panels (an index count and the indices). 2D
 * block: a word not read, the object type, a position flag and, when it is
 * not 0, the first and second image position (two doubles each), a count of
 * point pairs (left x, y, right x, y as doubles), edges and panels as in
 * the 3D block.
 */
class CQsDetect3DModelObjectResult : public CQsDetectShapeResultBase<IQsDetect3DObjectResult>
{
public:
    int GetType() override { return 11; }
    void GetDesc(char* pszDesc) override;
    /** Releases the image and empties the objects and both line lists. */
    void ClearResource() override;

    int Get3DObjectResultCnt() override { return static_cast<int>(m_vecObjects.size()); }
    int Get3DObjectType(int nIndex) override;
    const SQs3DObject3DInfo* Get3DObjectResult(int nIndex) override;
    const SQs3DObject2DInfo* Get2DObjectResult(int nIndex) override;
    const SQsDx3DPoint* Get3DObjectGrabPoint(int nIndex) override;
    SQsDx3DLineResult* Get3DLineResult(int& nCount) override;
    SQsDx2DLineResult* Get2DLineResult(int& nCount) override;

    /**
     * Fills the result: 0, or -59998 for a null or empty buffer and for any
     * count or length that the bytes there do not hold (a 2D block for an
     * object the 3D section did not make, a line section longer than the
     * bytes left, records beyond them); the objects parsed before the
     * failure stay. The image is kept until a new one replaces it.
     */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool);

private:
    std::vector<SQs3DObjectInfo> m_vecObjects;
    std::vector<SQsDx3DLineResult> m_vec3DLines;
    std::vector<SQsDx2DLineResult> m_vec2DLines;
};
