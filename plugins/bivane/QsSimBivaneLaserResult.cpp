/*
 * Makes the device's laser lines and works out their points on demand. _MakeLaserLine turns a
 * detection type, a frame index and an image pair into a result object, which computes nothing
 * yet. The first Get3DResult or Get2DResult runs _Build, which fills both record lists in step and
 * keeps them until the format or the x offset changes. ProcessResult only stores the offset, so it
 * has to come before the points are fetched to show in them.
 */
#include "QsSimBivaneLaserResult.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "QsSimBivaneDevice.h"

#include "QsSimBivaneLaserBlock.h"
#include "QsSimBivaneScene.h"

CQsSimBivaneLaserResult::CQsSimBivaneLaserResult(int64_t nFrameIndex, int64_t nTimeStampUs, int nWidth, int nHeight,
                                                 unsigned int nPointInterval, IQsSurface* pLeft, IQsSurface* pRight)
    : m_nFrameIndex(nFrameIndex), m_nTimeStamp(nTimeStampUs), m_nWidth(nWidth), m_nHeight(nHeight),
      m_nPointInterval(nPointInterval > 0 ? nPointInterval : 1), m_pLeft(pLeft), m_pRight(pRight)
{
    QsSafeAddRef(m_pLeft);
    QsSafeAddRef(m_pRight);
}

CQsSimBivaneLaserResult::~CQsSimBivaneLaserResult()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
}

bool CQsSimBivaneLaserResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft != nullptr) {
        // Each surface handed out carries a new reference for the caller to release. A missing one
        // is handed out as null, and the return value speaks for the left surface only.
        QsSafeAddRef(m_pLeft);
        *ppLeft = m_pLeft;
    }
    if (ppRight != nullptr) {
        QsSafeAddRef(m_pRight);
        *ppRight = m_pRight;
    }
    return m_pLeft != nullptr;
}

void CQsSimBivaneLaserResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::snprintf(pszDesc, 16, "%s", "Laser");
}

// The parameter record's type information lives in the SDK, which the plug-in does not link: the dynamic-type
// check of the undefined-behaviour sanitizer cannot run here.
__attribute__((no_sanitize("vptr"))) int CQsSimBivaneLaserResult::ProcessResult(
    const SQsLaserResultAfterProcParam& param)
{
    // Only the scan offset is applied; the plug-in reads no other parameter.
    m_dXOffset = param.m_dXOffset;
    // Kept for GetOffsetValue alone; it moves no point, so _Build does not compare it.
    m_dXStep = param.m_dXOffsetStep;
    return 0;
}

bool CQsSimBivaneLaserResult::_Build(EQsResultDataType eType)
{
    if (eType != QS_RESULT_3D_POSITION && eType != QS_RESULT_3D_POSITIONF) return false;
    // Lets Get3DResult followed by Get2DResult in one format share a build, which also keeps the
    // first pointer valid. Another format or offset refills both lists, and earlier pointers must
    // no longer be used.
    if (m_bBuilt && m_eBuilt == eType && m_dBuiltOffset == m_dXOffset) return true;
    const int nRows = m_nHeight > 0 ? m_nHeight : 0;
    // Rounds up so that a last partial step still counts: 10 rows at interval 4 give (10 + 3) / 4
    // = 3 points, rows 0, 4 and 8. No rows give 0. The constructor turns interval 0 into 1 for
    // this division.
    m_nCount = static_cast<int>((static_cast<unsigned int>(nRows) + m_nPointInterval - 1) / m_nPointInterval);
    m_vec3D.assign(static_cast<size_t>(m_nCount), SQsDx3DPosition{});
    m_vec2D.assign(sizeof(SQsDx2DPosition) * static_cast<size_t>(m_nCount), 0);
    const int nLeft = QsSimBivaneScene::LeftColumn(m_nWidth);
    const int nRight = QsSimBivaneScene::RightColumn(m_nWidth);
    for (int i = 0; i < m_nCount; ++i) {
        const int nRow = static_cast<int>(static_cast<unsigned int>(i) * m_nPointInterval);
        m_vec3D[static_cast<size_t>(i)].nIndex = nRow;
        m_vec3D[static_cast<size_t>(i)].point = {m_dXOffset, CQsSimBivaneLaserBlock::RowY(nRow, m_nHeight),
                                                 QsSimBivaneScene::c_dWallMm};
        // Both formats step by the size of the integer record, so the float record must not be
        // larger than that. The list holds plain bytes, hence the memcpy.
        unsigned char* p2D = m_vec2D.data() + sizeof(SQsDx2DPosition) * static_cast<size_t>(i);
        if (eType == QS_RESULT_3D_POSITION) {
            const SQsDx2DPosition pos = {nRow, {nLeft, nRow}, {nRight, nRow}};
            std::memcpy(p2D, &pos, sizeof(pos));
        } else {
            const SQsDx2DPositionF pos = {nRow,
                                          {static_cast<float>(nLeft), static_cast<float>(nRow)},
                                          {static_cast<float>(nRight), static_cast<float>(nRow)}};
            std::memcpy(p2D, &pos, sizeof(pos));
        }
    }
    m_bBuilt = true;
    m_eBuilt = eType;
    m_dBuiltOffset = m_dXOffset;
    return true;
}

void* CQsSimBivaneLaserResult::Get3DResult(EQsResultDataType eType, int& nCount)
{
    nCount = _Build(eType) ? m_nCount : 0;
    return nCount > 0 ? m_vec3D.data() : nullptr;
}

void* CQsSimBivaneLaserResult::Get2DResult(EQsResultDataType eType, int& nCount)
{
    nCount = _Build(eType) ? m_nCount : 0;
    return nCount > 0 ? m_vec2D.data() : nullptr;
}

// ---- the device's laser lines ---------------------------------------------------

IQsDetectResult* CQsSimBivaneDevice::_MakeLaserLine(unsigned int nType, int64_t nIndex, IQsSurface* pLeft,
                                                    IQsSurface* pRight)
{
    // Null means no line for this type; a failed allocation below gives null as well, so callers
    // have to check for it.
    if (nType != 0 && nType != 17 && nType != 20 && nType != 21) return nullptr;
    // Stamps in microseconds: frame index x 10^6 / frame rate.
    const int64_t nStampUs = nIndex * 1000000 / (m_nFrameRate > 0 ? m_nFrameRate : 1);
    // The gangue mode keeps every n-th row (command 128).
    const unsigned int nInterval = nType == 21 ? static_cast<unsigned int>(m_gangue.nPointInterval) : 1u;
    return new (std::nothrow)
        CQsSimBivaneLaserResult(nIndex, nStampUs, m_nWidth, m_nHeight, nInterval, pLeft, pRight);
}
