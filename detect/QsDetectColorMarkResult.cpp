/*
 * Holds one image pair with the marks found in it. ParseAlgoResult replaces both, GetResult and
 * GetSurface hand them out and ClearResource empties them. The mark array stays the object's own,
 * so a pointer from GetResult is good only until the next ParseAlgoResult or ClearResource, while
 * surfaces go out with a reference the caller must release.
 */
#include "detect/QsDetectColorMarkResult.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "QsColorMarkPluginAPI.h"
#include "core/QsObjectModel.h"

CQsCorvaneEyeColorMarkResult::~CQsCorvaneEyeColorMarkResult()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
}

int32_t CQsCorvaneEyeColorMarkResult::ToPixel(double d)
{
    // NaN would fail both limit comparisons and reach the cast, which is undefined for it and for
    // values out of range. 3e9 gives 2147483647, -2.7 gives -2.
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

int CQsCorvaneEyeColorMarkResult::ParseAlgoResult(IQsSurface* pLeft, IQsSurface* pRight,
                                                  const std::vector<const qs3D_Object*>& vecMarks)
{
    // The new pair is referenced before the old one is released, so passing in a surface already
    // held here cannot drop its last reference.
    QsSafeAddRef(pLeft);
    QsSafeAddRef(pRight);
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_pLeft = pLeft;
    m_pRight = pRight;
    m_vecMarks.clear();
    m_vecMarks.reserve(vecMarks.size());
    for (const qs3D_Object* p : vecMarks) {
        SQsDxColorMarkResult m;
        std::memset(&m, 0, sizeof(m));
        m.nId = p->nId;
        m.position.x = p->dX;
        m.position.y = p->dY;
        m.position.z = p->dZ;
        m.leftPoint.x = ToPixel(p->dLeftX);
        m.leftPoint.y = ToPixel(p->dLeftY);
        m.rightPoint.x = ToPixel(p->dRightX);
        m.rightPoint.y = ToPixel(p->dRightY);
        // The box order is left, right, top, bottom.
        const int32_t arrLeft[4] = {p->leftBox.nLeft, p->leftBox.nRight, p->leftBox.nTop, p->leftBox.nBottom};
        const int32_t arrRight[4] = {p->rightBox.nLeft, p->rightBox.nRight, p->rightBox.nTop, p->rightBox.nBottom};
        std::memcpy(m.leftBox, arrLeft, sizeof(arrLeft));
        std::memcpy(m.rightBox, arrRight, sizeof(arrRight));
        m_vecMarks.push_back(m);
    }
    return 1;
}

SQsDxColorMarkResult* CQsCorvaneEyeColorMarkResult::GetResult(int& nCount)
{
    nCount = static_cast<int>(m_vecMarks.size());
    return m_vecMarks.empty() ? nullptr : m_vecMarks.data();
}

bool CQsCorvaneEyeColorMarkResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft != nullptr) {
        *ppLeft = m_pLeft;
        QsSafeAddRef(m_pLeft);
    }
    if (ppRight != nullptr) {
        *ppRight = m_pRight;
        QsSafeAddRef(m_pRight);
    }
    return m_pLeft != nullptr;
}

void CQsCorvaneEyeColorMarkResult::ClearResource()
{
    m_vecMarks.clear();
    m_nTimeStamp = 0;
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
}
