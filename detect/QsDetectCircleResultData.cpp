/*
 * Reads the device's circle buffer into 3D objects, projects them into both images with the given
 * matrix and unpacks up to two images. SetResultData clears the old content, skips a leading
 * header, lets _ParseDetectParam read the objects and then takes the images from the bytes after
 * them. The records handed out point into lists kept in m_vecData, so they last until the next
 * ClearResource or accepted SetResultData.
 */
#include "detect/QsDetectCircleResultData.h"

#include <cstring>

#include "QsImageUtils.h"
#include "detect/QsDetectShapeResultBase.h"
#include "link/frame/QsTessilInnerUtils.h"

namespace {

/** Bytes an object, a circle and a point pair take at least in the circle section. */
constexpr uint32_t c_nObjectBytes = 4 + 16 + 16 + 4;
// 44 bytes: the value, three 12-byte fields and the point count, without the point pairs that
// follow.
constexpr uint32_t c_nCircleBytes = 4 + 3 * 12 + 4;
constexpr uint32_t c_nPointPairBytes = 2 * 12;

} // namespace

CQsDetectCircleResult::~CQsDetectCircleResult()
{
    ClearResource();
}

// The caller receives its own references and releases them. The return value speaks for the left
// image only, so the right one may be null although true is returned.
bool CQsDetectCircleResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft == nullptr) return false;
    QsSafeAddRef(m_pLeft);
    *ppLeft = m_pLeft;
    if (ppRight != nullptr) {
        QsSafeAddRef(m_pRight);
        *ppRight = m_pRight;
    }
    return m_pLeft != nullptr;
}

void CQsDetectCircleResult::ClearResource()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_nTimeStamp = 0;
    m_nFrameIndex = 0;
    m_bValid = true;
    m_vec3D.clear();
    m_vec2D.clear();
    // The records in m_vec3D and m_vec2D point into m_vecData, so the three lists are emptied
    // together.
    m_vecData.clear();
    std::memset(m_dMatrix, 0, sizeof(m_dMatrix));
}

SQsDx3DCircleObjectResult* CQsDetectCircleResult::GetCircle3DResult(int& nCount)
{
    nCount = static_cast<int>(m_vec3D.size());
    return m_vec3D.empty() ? nullptr : m_vec3D.data();
}

SQsDx2DCircleObjectResult* CQsDetectCircleResult::GetCircle2DResult(int& nCount)
{
    nCount = static_cast<int>(m_vec2D.size());
    return m_vec2D.empty() ? nullptr : m_vec2D.data();
}

int CQsDetectCircleResult::SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool,
                                         const SQsDxROIRect& leftROI, const SQsDxROIRect& rightROI,
                                         unsigned long long nTimeStamp, unsigned long long nFrameIndex,
                                         const double* pMatrix)
{
    // Refused before anything is cleared, so the previous result survives this error.
    if (pBuffer == nullptr || nSize == 0) return -59998;
    ClearResource();
    // Copied after ClearResource, which zeroes the matrix, and before the parsing, which projects
    // with it. Without a matrix the projection runs on zeros.
    if (pMatrix != nullptr) std::memcpy(m_dMatrix, pMatrix, sizeof(m_dMatrix));
    if (nSize < 4) return -59997;
    unsigned int nPos = 0;
    const uint32_t nFirst = QsReadAt<uint32_t>(pBuffer, 0);
    // With a top byte of 0 the first word is already the object count and nothing is skipped.
    // 0x01000005 skips 4 bytes; 0x01000000, whose low 24 bits are zero, skips 12.
    if ((nFirst >> 24) != 0) nPos = (nFirst & 0x00FFFFFFu) == 0 ? 12 : 4;
    // Keeps the unsigned nSize - nPos from wrapping: 8 bytes with a 12-byte header end here.
    if (nPos > nSize) return -59997;
    unsigned int nConsumed = 0;
    if (!_ParseDetectParam(pBuffer + nPos, nSize - nPos, nConsumed)) {
        ClearResource();
        return -59997;
    }
    nPos += nConsumed;
    const SQsDxROIRect* arrROI[2] = {&leftROI, &rightROI};
    IQsSurface** arrImage[2] = {&m_pLeft, &m_pRight};
    // Left image first, then right, each behind its own length word. Four bytes or fewer left end
    // the loop without an error, and the image concerned stays null.
    for (int i = 0; i < 2 && nSize - nPos > 4; ++i) {
        const uint32_t nLength = QsReadAt<uint32_t>(pBuffer, nPos);
        nPos += 4;
        // Compared with the bytes left, as nPos + nLength could overflow. With 100 bytes before
        // the length word, 96 remain: a length of 60 passes and leaves 36 for the next image.
        if (nLength > nSize - nPos) { // an image longer than the bytes there
            ClearResource();
            return -59997;
        }
        // Without a pool, or with length 0, no surface is made, but the position still moves on to
        // the next image.
        if (nLength != 0 && pPool != nullptr) {
            QsImageUtils::CompressData2Surface(pBuffer + nPos, nLength, arrROI[i]->nLeft, arrROI[i]->nTop, pPool,
                                               arrImage[i]);
        }
        nPos += nLength;
    }
    m_nTimeStamp = nTimeStamp;
    m_nFrameIndex = nFrameIndex;
    return 0;
}

bool CQsDetectCircleResult::_ParseDetectParam(const unsigned char* pBytes, unsigned int nLength, unsigned int& nConsumed)
{
    CQsMemFile file(pBytes, nLength, CQsMemFile::QS_MODE_READ);
    nConsumed = 0;
    int32_t nObjects = 0;
    if (!file.ReadInt32(nObjects)) return false;
    if (nObjects > 0) {
        // Checked before the lists are sized, so a false count cannot cause a huge allocation.
        // With 100 bytes left at 40 per object, 2 objects pass and 3 are refused. A negative count
        // reads as no objects.
        if (static_cast<uint32_t>(nObjects) > file.GetRemain() / c_nObjectBytes) return false;
        m_vec3D.resize(static_cast<size_t>(nObjects));
        m_vec2D.resize(static_cast<size_t>(nObjects));
        m_vecData.resize(static_cast<size_t>(nObjects));
    }
    for (size_t k = 0; k < m_vec3D.size(); ++k) {
        SQsDx3DCircleObjectResult& o3D = m_vec3D[k];
        SQsDx2DCircleObjectResult& o2D = m_vec2D[k];
        SObjectData& data = m_vecData[k];
        std::memset(&o3D, 0, sizeof(o3D));
        std::memset(&o2D, 0, sizeof(o2D));
        int32_t nCircles = 0;
        if (!file.ReadInt32(o3D.eType) || !file.Read(&o3D.firstROI, 16) || !file.Read(&o3D.secondROI, 16) ||
            !file.ReadInt32(nCircles)) {
            return false;
        }
        o2D.eType = o3D.eType;
        o2D.firstROI = o3D.firstROI;
        o2D.secondROI = o3D.secondROI;
        if (nCircles < 0) nCircles = 0;
        if (static_cast<uint32_t>(nCircles) > file.GetRemain() / c_nCircleBytes) return false;
        const size_t nC = static_cast<size_t>(nCircles);
        // All lists of the object get their final number of entries before the loop, so the
        // references taken inside it stay valid.
        data.vecCircles3D.assign(nC, SQsDx3DCircleResult{});
        data.vecCircles2D.assign(nC, SQsDx2DCircleResult{});
        data.vecFirst.resize(nC);
        data.vecSecond.resize(nC);
        data.vecLeft.resize(nC);
        data.vecRight.resize(nC);
        o3D.nCircleCount = nCircles;
        o2D.nCircleCount = nCircles;
        for (size_t c = 0; c < nC; ++c) {
            SQsDx3DCircleResult& c3D = data.vecCircles3D[c];
            SQsDx2DCircleResult& c2D = data.vecCircles2D[c];
            uint32_t nPoints = 0;
            if (!file.Read(&c3D.fValue, 4) || !file.Read(&c3D.first, 12) || !file.Read(&c3D.second, 12) ||
                !file.Read(&c3D.third, 12) || !file.ReadUInt32(nPoints)) {
                return false;
            }
            c2D.dValue = static_cast<double>(c3D.fValue);
            // Only the first point is projected into the images; second and third exist in space
            // only.
            QsMatrixUtils::Calc2DFrom3D(m_dMatrix, c3D.first, c2D.left, c2D.right, 0);
            if (nPoints > file.GetRemain() / c_nPointPairBytes) return false;
            std::vector<SQsDx3DPointF>& vecFirst = data.vecFirst[c];
            std::vector<SQsDx3DPointF>& vecSecond = data.vecSecond[c];
            std::vector<SQsDx2DPoint>& vecLeft = data.vecLeft[c];
            std::vector<SQsDx2DPoint>& vecRight = data.vecRight[c];
            vecFirst.resize(nPoints);
            vecSecond.resize(nPoints);
            vecLeft.resize(nPoints);
            vecRight.resize(nPoints);
            for (uint32_t p = 0; p < nPoints; ++p) {
                if (!file.Read(&vecFirst[p], 12) || !file.Read(&vecSecond[p], 12)) return false;
                // Of each pair, too, only the first point gives the left and right pixel.
                QsMatrixUtils::Calc2DFrom3D(m_dMatrix, vecFirst[p], vecLeft[p], vecRight[p], 0);
            }
            c3D.nPointCount = static_cast<int32_t>(nPoints);
            c2D.nPointCount = static_cast<int32_t>(nPoints);
        }
    }
    // Linked last, since sizing a list afterwards could move its storage and leave the pointers
    // dangling. A parse that fails earlier never gets here, and SetResultData then clears the
    // unlinked records.
    _Link();
    // Tells SetResultData where the image section begins.
    nConsumed = file.GetPos();
    return true;
}

// Points the plain records at the vectors that own their data; an empty list gives null to go with
// its count of 0.
void CQsDetectCircleResult::_Link()
{
    for (size_t k = 0; k < m_vecData.size(); ++k) {
        SObjectData& data = m_vecData[k];
        m_vec3D[k].pCircles = data.vecCircles3D.empty() ? nullptr : data.vecCircles3D.data();
        m_vec2D[k].pCircles = data.vecCircles2D.empty() ? nullptr : data.vecCircles2D.data();
        for (size_t c = 0; c < data.vecCircles3D.size(); ++c) {
            auto Ptr = [](auto& vec) { return vec.empty() ? nullptr : vec.data(); };
            data.vecCircles3D[c].pFirstPoints = Ptr(data.vecFirst[c]);
            data.vecCircles3D[c].pSecondPoints = Ptr(data.vecSecond[c]);
            data.vecCircles2D[c].pLeftPixels = Ptr(data.vecLeft[c]);
            data.vecCircles2D[c].pRightPixels = Ptr(data.vecRight[c]);
        }
    }
}
