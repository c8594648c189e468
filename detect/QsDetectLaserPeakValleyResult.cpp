#include "detect/QsDetectLaserPeakValleyResult.h"

#include <climits>
#include <cstring>
#include <new>

#include "detect/QsPeakValleyReader.h"

namespace {

/** A pixel coordinate truncated toward zero (NaN and out-of-range values become 0 and the 32-bit bounds). */
int32_t Pixel(double d)
{
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

void Fill(const QsPeakValleyPoint* pNode, std::vector<SQsDx3DPosition>& vec3D, std::vector<SQsDx2DPosition>& vec2D)
{
    for (; pNode != nullptr; pNode = pNode->pNext) {
        SQsDx3DPosition p3 = {};
        p3.nIndex = pNode->Index();
        p3.point.x = pNode->Value(56);
        p3.point.y = pNode->Value(64);
        p3.point.z = pNode->Value(72);
        SQsDx2DPosition p2 = {};
        p2.nIndex = p3.nIndex;
        p2.left.x = Pixel(pNode->Value(8));
        p2.left.y = Pixel(pNode->Value(16));
        p2.right.x = Pixel(pNode->Value(32));
        p2.right.y = Pixel(pNode->Value(40));
        vec3D.push_back(p3);
        vec2D.push_back(p2);
    }
}

} // namespace

CQsDetectLaserPeakValleyResult::~CQsDetectLaserPeakValleyResult()
{
    QsSafeRelease(&m_pSurface);
}

bool CQsDetectLaserPeakValleyResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    (void)ppRight;
    if (ppLeft != nullptr) {
        QsSafeAddRef(m_pSurface);
        *ppLeft = m_pSurface;
    }
    return m_pSurface != nullptr;
}

void CQsDetectLaserPeakValleyResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Laser");
}

void CQsDetectLaserPeakValleyResult::ClearResource()
{
    m_vec3DPeaks.clear();
    m_vec3DValleys.clear();
    m_vec2DPeaks.clear();
    m_vec2DValleys.clear();
}

void CQsDetectLaserPeakValleyResult::SetSurface(IQsSurface* pSurface)
{
    QsSafeAddRef(pSurface);
    QsSafeRelease(&m_pSurface);
    m_pSurface = pSurface;
}

int CQsDetectLaserPeakValleyResult::SetResultData(const unsigned char* pBuffer, unsigned int nLength)
{
    if (pBuffer == nullptr || nLength == 0) return -59998;
    ClearResource();
    QsPeakValleyHead* pHead = nullptr;
    const int nLimited = nLength > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(nLength);
    if (ObjDetectPeakAndValley_MemBlockToObjInfoList(nLimited, reinterpret_cast<const char*>(pBuffer), &pHead) != 0) {
        return -59997;
    }
    if (pHead == nullptr) return -59996;
    int nStatus = 0;
    try {
        Fill(pHead->pPeaks, m_vec3DPeaks, m_vec2DPeaks);
        Fill(pHead->pValleys, m_vec3DValleys, m_vec2DValleys);
    } catch (const std::bad_alloc&) {
        ClearResource();
        nStatus = -79950;
    }
    ObjDetectPeakAndValley_DetectedObjInfoList_Release(&pHead);
    return nStatus;
}
