/*
 * Gathers consecutive laser lines into one object and lists them once it is closed.
 * PushLaserResult holds a reference on each stored line until ClearResource, and m_bOpen decides
 * whether the next line continues the object or starts another. Records point into the lines, so
 * they are valid only until the object is cleared.
 */
#include "detect/QsDetectLaserObjectResult.h"

#include <cstring>
#include <new>

CQsDetectLaserObjectResult::~CQsDetectLaserObjectResult()
{
    ClearResource();
}

void CQsDetectLaserObjectResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "LaserObject");
}

void CQsDetectLaserObjectResult::ClearResource()
{
    for (IQsDetectLaserResult* pLine : m_vecLines) pLine->Release();
    m_vecLines.clear();
    m_vecRecords.clear();
    m_nTimeStamp = 0;
    m_bValid = false;
    m_bOpen = false;
}

int CQsDetectLaserObjectResult::_CheckLaserLine(const SQsDx3DPosition* pPoints, int nCount) const
{
    for (int i = 0; i < nCount; ++i) {
        // Strictly above: at ground height 2.0, a point at 2.0 does not count but one at 2.1 does.
        if (pPoints[i].point.z > m_dGroundHeight) return 0;
    }
    return -1;
}

int CQsDetectLaserObjectResult::PushLaserResult(IQsDetectLaserResult* pLine)
{
    if (pLine == nullptr) {
        ClearResource();
        return 0;
    }
    int nCount = 0;
    auto* pPoints = static_cast<SQsDx3DPosition*>(pLine->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    if (pPoints == nullptr || nCount <= 0) {
        ClearResource();
        return 0;
    }
    if (!m_bOpen) ClearResource(); // a closed object is done: this line begins the next
    // Updated even when the list is full, so an object beyond the limit still closes. Low lines
    // arriving after a close each replace the one before.
    m_bOpen = _CheckLaserLine(pPoints, nCount) == 0;
    if (m_vecLines.size() < c_nMaxLines) {
        try {
            // Stored before AddRef, so a throwing push_back leaves no extra reference.
            m_vecLines.push_back(pLine);
            pLine->AddRef();
        } catch (const std::bad_alloc&) {
            // Without room the line is not gathered; the object keeps the lines it has.
        }
    }
    return 0;
}

SQsDx3DLaserLine* CQsDetectLaserObjectResult::Get3DLaserLineResult(int& nCount)
{
    // Four high lines and the closing low one make five and pass; three and one do not. nCount is
    // not written on null.
    if (m_vecLines.size() <= 4 || m_bOpen) return nullptr;
    try {
        m_vecRecords.resize(m_vecLines.size());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (size_t i = 0; i < m_vecLines.size(); ++i) {
        SQsDx3DLaserLine& record = m_vecRecords[i];
        int nPoints = 0;
        record.pPoints = static_cast<SQsDx3DPosition*>(m_vecLines[i]->Get3DResult(QS_RESULT_3D_POSITION, nPoints));
        record.nCount = nPoints;
        record.nReserved = 0;
        record.nTimeStamp = static_cast<uint64_t>(m_vecLines[i]->GetTimeStamp());
    }
    nCount = static_cast<int>(m_vecRecords.size());
    return m_vecRecords.data();
}
