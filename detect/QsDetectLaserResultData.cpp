#include "detect/QsDetectLaserResultData.h"

#include <cstring>
#include <new>

#include "detect/QsLaserBufferReader.h"

CQsDetectLaserResult::CQsDetectLaserResult()
{
    m_param.Reset();
}

CQsDetectLaserResult::~CQsDetectLaserResult()
{
    ClearResource();
}

int CQsDetectLaserResult::SetResultData(IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                                        const SQsDxROIRect& left, const SQsDxROIRect& right, const double* pMatrix,
                                        unsigned long long nTimeStamp, unsigned long long nFrameIndex,
                                        int nDisparityOffset)
{
    m_source.Set(pBlock, pPool, left, right, pMatrix, nTimeStamp, nFrameIndex, nDisparityOffset);
    // A new buffer: its points and images are read afresh.
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_bImagesDecoded = false;
    m_bDirty = true;
    return 0;
}

void CQsDetectLaserResult::ClearResource()
{
    m_vec3D.clear();
    m_vec2D.clear();
    m_vec3DF.clear();
    m_vec2DF.clear();
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_source.Clear();
    m_nKept = 0;
    m_param.Reset();
    m_bDirty = true;
    m_bImagesDecoded = false;
}

void CQsDetectLaserResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Laser");
}

int CQsDetectLaserResult::ProcessResult(const SQsLaserResultAfterProcParam& param)
{
    if (param != m_param) {
        m_param = param;
        m_bDirty = true;
    }
    return 0;
}

void CQsDetectLaserResult::GetOffsetValue(double& dOffset, double& dStep)
{
    dOffset = m_param.m_dXOffset;
    dStep = m_param.m_dXOffsetStep;
}

bool CQsDetectLaserResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    _Parse(QS_RESULT_3D_POSITION);
    if (ppLeft != nullptr) {
        QsSafeAddRef(m_pLeft);
        *ppLeft = m_pLeft;
    }
    if (ppRight != nullptr) {
        QsSafeAddRef(m_pRight);
        *ppRight = m_pRight;
    }
    return m_pLeft != nullptr;
}

void* CQsDetectLaserResult::Get3DResult(EQsResultDataType eType, int& nCount)
{
    const int nType = static_cast<int>(eType);
    nCount = _Parse(nType) == 0 ? m_nKept : 0;
    if (nCount == 0) return nullptr;
    return nType == 0 ? static_cast<void*>(m_vec3D.data()) : static_cast<void*>(m_vec3DF.data());
}

void* CQsDetectLaserResult::Get2DResult(EQsResultDataType eType, int& nCount)
{
    const int nType = static_cast<int>(eType);
    nCount = _Parse(nType) == 0 ? m_nKept : 0;
    if (nCount == 0) return nullptr;
    return nType == 0 ? static_cast<void*>(m_vec2D.data()) : static_cast<void*>(m_vec2DF.data());
}

bool CQsDetectLaserResult::_AfterProcActive() const
{
    return m_param.m_bRefLineSwitch != 0 || m_param.m_nRangeFlags != 0 || m_param.m_nYMirror != 0;
}

int CQsDetectLaserResult::_Parse(int nType)
{
    if (nType == m_nLastType && !m_bDirty) return m_nParseStatus;
    m_nLastType = nType;
    m_bDirty = false;
    m_nKept = 0;
    if (nType != 0 && nType != 1) return m_nParseStatus = -1;
    IQsMemBlock::SQsLockMemory view;
    if (m_source.pView == nullptr || !m_source.pView->LockMemory(view)) return m_nParseStatus = -59998;
    SQsLaserBufferLayout layout;
    int nStatus = QsReadLaserBufferLayout(view.pData, view.nSize, layout);
    const bool bAfterProc = _AfterProcActive();
    // Points past the buffer: the after-processing road names them so, the plain reader as a failed read.
    if (nStatus == -79982 && !bAfterProc) nStatus = -59997;
    if (nStatus == 0) {
        const size_t nPoints = static_cast<size_t>(layout.nPoints);
        try {
            if (nType == 0) {
                m_vec3D.resize(nPoints);
                m_vec2D.resize(nPoints);
                m_nKept = QsConvertLaserBufferPoints(layout.pPoints, layout.nPoints, m_vec3D.data(), m_vec2D.data(),
                                                     m_param, m_source.arrMatrix,
                                                     static_cast<unsigned int>(m_source.nDisparityOffset), bAfterProc);
            } else {
                m_vec3DF.resize(nPoints);
                m_vec2DF.resize(nPoints);
                m_nKept = QsConvertLaserBufferPoints(layout.pPoints, layout.nPoints, m_vec3DF.data(),
                                                     m_vec2DF.data(), m_param, m_source.arrMatrix,
                                                     static_cast<unsigned int>(m_source.nDisparityOffset), bAfterProc);
            }
        } catch (const std::bad_alloc&) {
            nStatus = -79950;
        }
        // The images do not depend on the data type or the after-processing: decoded once per buffer.
        if (nStatus == 0 && !m_bImagesDecoded) {
            m_bImagesDecoded = true;
            QsDecodeLaserBufferImages(layout.pTail, layout.nTail, m_source.leftROI, m_source.rightROI, m_source.pSurfacePool, &m_pLeft,
                                      &m_pRight);
        }
    }
    m_source.pView->UnLockMemory();
    return m_nParseStatus = nStatus;
}
