/*
 * Turns one laser-line result into another, correcting its points against a reference line and
 * dropping low ones. The two setters record what is wanted in a flag word, which Process tests
 * first: zero hands the input back with an added reference. Otherwise the points are pushed one by
 * one into a new result between BeginPushData and EndPushData, which also receives the input's
 * surfaces, offsets, time stamp and frame index.
 */
#include "capture/QsLaserDataAfterProcess.h"

#include <cmath>
#include <new>

#include "capture/QsDetectLaserProcResult.h"
#include "link/frame/QsTessilInnerUtils.h"

void CQsLaserDataAfterProcess::SetRefrenceData(const SQsReferenceLaserLine& line)
{
    m_refLine = line;
    m_nFlags |= c_nRefrenceLine;
}

void CQsLaserDataAfterProcess::SetFilterHeight(double dHeight)
{
    m_dFilterHeight = dHeight;
    // A negative height also turns the filter on: -5 sets the bit, while 0 clears it and leaves
    // the reference-line bit alone.
    m_nFlags = std::fabs(dHeight) > 1e-9 ? (m_nFlags | c_nFilterHeight) : (m_nFlags & ~c_nFilterHeight);
}

int CQsLaserDataAfterProcess::Process(IQsDetectResult* pIn, IQsDetectResult** ppOut)
{
    if (pIn == nullptr || ppOut == nullptr || pIn->GetType() != 0) return -1;
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pIn);
    if (pLaser == nullptr) return -1;
    if (m_nFlags == 0) {
        pIn->AddRef();
        *ppOut = pIn;
        return 0;
    }
    int nCount3D = 0;
    int nCount = 0;
    const auto* p3D = static_cast<const SQsDx3DPosition*>(pLaser->Get3DResult(QS_RESULT_3D_POSITION, nCount3D));
    const auto* p2D = static_cast<const SQsDx2DPosition*>(pLaser->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    // The 2D count is the one used; never beyond the 3D records there.
    if (nCount > nCount3D) nCount = nCount3D;
    // Missing point data gives an empty result that still carries the surfaces and offsets, not a
    // failure.
    if (p3D == nullptr || p2D == nullptr) nCount = 0;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pIn->GetSurface(&pLeft, &pRight);
    double dOffsetA = 0.0, dOffsetB = 0.0;
    pLaser->GetOffsetValue(dOffsetA, dOffsetB);
    CQsDetectLaserProcResult* pOut = new (std::nothrow) CQsDetectLaserProcResult;
    if (pOut == nullptr) {
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
        return -1;
    }
    pOut->BeginPushData(nCount, static_cast<uint64_t>(pIn->GetTimeStamp()), static_cast<uint64_t>(pIn->GetFrameIndex()),
                        dOffsetA, dOffsetB, pLeft, pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    int nPushed = 0;
    for (int i = 0; i < nCount; ++i) {
        SQsDx3DPosition point = p3D[i];
        if ((m_nFlags & c_nRefrenceLine) != 0) QsTessilInnerUtils::CalibLaser3DPointsFor3DPosition(p3D[i], m_refLine, point);
        if ((m_nFlags & c_nFilterHeight) != 0 && p3D[i].point.z < m_dFilterHeight) continue;
        // Numbered after the filter, so the indices have no gaps: if the second of three points is
        // dropped, the others get 0 and 1.
        point.nIndex = nPushed++;
        pOut->PushData(point, p2D[i]);
    }
    pOut->EndPushData();
    *ppOut = pOut;
    return 0;
}
