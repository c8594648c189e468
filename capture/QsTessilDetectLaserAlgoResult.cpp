/*
 * Copies the linked chain of scan points into two flat arrays, one for 3D positions and one for
 * the left and right pixels, and applies the detector's after-processing on the way. SetResultData
 * does this work in one pass; the getters only hand out what it left behind. Both arrays are
 * filled in step, so entry i of each describes the same point, and m_nPointCount, not the array
 * size, says how many entries are valid. One reference is held on each non-null surface until the
 * next fill, ClearResource or destruction.
 */
#include "capture/QsTessilDetectLaserAlgoResult.h"

#include "link/frame/QsTessilInnerUtils.h"

CQsTessilDetectLaserAlgoResult::~CQsTessilDetectLaserAlgoResult()
{
    ClearResource();
}

void CQsTessilDetectLaserAlgoResult::ClearResource()
{
    m_nPointCount = 0;
    m_vec2D.clear();
    m_vec3D.clear();
    m_nTimeStamp = 0;
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_dOffset = 0.0;
    m_dOffsetStep = 0.0;
}

int CQsTessilDetectLaserAlgoResult::SetResultData(const qs3D_Object* pChain, IQsSurface* pLeft, IQsSurface* pRight,
                                                  unsigned long long nTimeStamp,
                                                  const SQsLaserResultAfterProcParam* pParam)
{
    m_nTimeStamp = nTimeStamp;
    // The new surfaces are referenced before the old ones are released, so passing in a surface
    // that is already held cannot drop its last reference.
    QsSafeAddRef(pLeft);
    QsSafeAddRef(pRight);
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_pLeft = pLeft;
    m_pRight = pRight;
    m_nPointCount = 0;
    if (pChain == nullptr) return 0;
    m_dOffsetStep = pParam != nullptr ? pParam->m_dXOffsetStep : 0.0;
    m_dOffset = pParam != nullptr ? pParam->m_dXOffset : 0.0;

    size_t nNodes = 0;
    for (const qs3D_Object* pObject = pChain; pObject != nullptr; pObject = pObject->pNext) {
        for (const qs3D_Point* pNode = pObject->pFirstPoint; pNode != nullptr; pNode = pNode->pNext)
            ++nNodes;
    }
    // Sized for every node of the chain, the upper bound; points rejected by the filter leave
    // unused entries at the end.
    m_vec3D.assign(nNodes, SQsDx3DPosition{});
    m_vec2D.assign(nNodes, SQsDx2DPosition{});

    for (const qs3D_Object* pObject = pChain; pObject != nullptr; pObject = pObject->pNext) {
        for (const qs3D_Point* pNode = pObject->pFirstPoint; pNode != nullptr; pNode = pNode->pNext) {
            // The slot is chosen by the count of accepted points, so a rejected point is
            // overwritten by the next one. With 5 nodes and the third rejected, the indices run 0
            // to 3 without a gap.
            SQsDx3DPosition& p3 = m_vec3D[static_cast<size_t>(m_nPointCount)];
            SQsDx2DPosition& p2 = m_vec2D[static_cast<size_t>(m_nPointCount)];
            p3 = SQsDx3DPosition{};
            p3.nIndex = m_nPointCount;
            p3.point = {pNode->dX, pNode->dY, pNode->dZ};
            p2.nIndex = m_nPointCount;
            p2.left = {static_cast<int32_t>(pNode->dLeftX), static_cast<int32_t>(pNode->dLeftY)};
            p2.right = {static_cast<int32_t>(pNode->dRightX), static_cast<int32_t>(pNode->dRightY)};
            if (pParam != nullptr) {
                if (pParam->m_bRefLineSwitch != 0) {
                    QsTessilInnerUtils::CalibLaser3DPoints(p3, pParam->m_sRefLine, 0.0);
                }
                // The order matters: the offset is added before the filter test, and Y is mirrored
                // after it, so the filter sees the shifted X but the unmirrored Y.
                p3.point.x += m_dOffset;
                if (QsTessilInnerUtils::IsFilter3DPoint(*pParam, p3) != 0) continue;
                if (pParam->m_nYMirror == 1) p3.point.y = -p3.point.y;
            }
            ++m_nPointCount;
        }
    }
    return 0;
}

bool CQsTessilDetectLaserAlgoResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft == nullptr) return false;
    QsSafeAddRef(m_pLeft);
    *ppLeft = m_pLeft;
    if (ppRight != nullptr) {
        QsSafeAddRef(m_pRight);
        *ppRight = m_pRight;
    }
    // Success depends on the left surface alone; the right one may be null even when true is
    // returned. The caller must release each surface it receives.
    return *ppLeft != nullptr;
}

void* CQsTessilDetectLaserAlgoResult::Get3DResult(EQsResultDataType eType, int& nCount)
{
    (void)eType;
    nCount = m_nPointCount;
    // The pointer leads into the member array, so it holds only until the next SetResultData or
    // ClearResource. The records are in the 3D-position format whatever type is asked for.
    return m_nPointCount > 0 ? m_vec3D.data() : nullptr;
}

void* CQsTessilDetectLaserAlgoResult::Get2DResult(EQsResultDataType eType, int& nCount)
{
    (void)eType;
    nCount = m_nPointCount;
    return m_nPointCount > 0 ? m_vec2D.data() : nullptr;
}

void CQsTessilDetectLaserAlgoResult::GetOffsetValue(double& dOffset, double& dStep)
{
    dOffset = m_dOffset;
    dStep = m_dOffsetStep;
}

float CQsTessilDetectLaserAlgoResult::GetSwingAngle(bool& bValid)
{
    bValid = false;
    return 0.0f;
}
