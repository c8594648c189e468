/*
 * Collects processed laser points in two parallel arrays, with the time stamp, frame index,
 * offsets and two images of their frame. BeginPushData sets the frame data, PushData then adds the
 * points, and ClearResource empties the object before another frame is filled in.
 */
#include "capture/QsDetectLaserProcResult.h"

CQsDetectLaserProcResult::~CQsDetectLaserProcResult()
{
    QsSafeRelease(&m_pSurface1);
    QsSafeRelease(&m_pSurface2);
}

void CQsDetectLaserProcResult::BeginPushData(int nCount, uint64_t nTimeStamp, uint64_t nFrameIndex, double dOffsetA,
                                             double dOffsetB, IQsSurface* pSurface1, IQsSurface* pSurface2)
{
    // The count is only a capacity hint, and more points may be pushed. Zero or less is skipped,
    // as a negative value cast to size_t would become a huge reservation. Points already stored
    // are kept.
    if (nCount > 0) {
        m_vec3D.reserve(static_cast<size_t>(nCount));
        m_vec2D.reserve(static_cast<size_t>(nCount));
    }
    m_nFrameIndex = nFrameIndex;
    m_nTimeStamp = nTimeStamp;
    m_dOffsetA = dOffsetA;
    m_dOffsetB = dOffsetB;
    // New images are referenced before the old ones are released, so passing the same surface
    // again cannot destroy it in between.
    QsSafeAddRef(pSurface1);
    QsSafeAddRef(pSurface2);
    QsSafeRelease(&m_pSurface1);
    QsSafeRelease(&m_pSurface2);
    m_pSurface1 = pSurface1;
    m_pSurface2 = pSurface2;
}

void CQsDetectLaserProcResult::PushData(const SQsDx3DPosition& point3D, const SQsDx2DPosition& point2D)
{
    // Both arrays grow together, so index i names the same point in the 3D and 2D results.
    m_vec3D.push_back(point3D);
    m_vec2D.push_back(point2D);
}

void CQsDetectLaserProcResult::ClearResource()
{
    m_vec3D.clear();
    m_vec2D.clear();
    m_nTimeStamp = 0;
    m_nFrameIndex = 0;
    m_dOffsetA = 0.0;
    m_dOffsetB = 0.0;
    QsSafeRelease(&m_pSurface1);
    QsSafeRelease(&m_pSurface2);
}

bool CQsDetectLaserProcResult::GetSurface(IQsSurface** ppSurface1, IQsSurface** ppSurface2)
{
    if (ppSurface1 != nullptr) {
        // The caller gets its own reference and must release it.
        QsSafeAddRef(m_pSurface1);
        *ppSurface1 = m_pSurface1;
    }
    if (ppSurface2 != nullptr) {
        QsSafeAddRef(m_pSurface2);
        *ppSurface2 = m_pSurface2;
    }
    // Tells whether both images are held, whichever of them were asked for.
    return m_pSurface1 != nullptr && m_pSurface2 != nullptr;
}

void* CQsDetectLaserProcResult::Get3DResult(EQsResultDataType eType, int& nCount)
{
    (void)eType;
    nCount = static_cast<int>(m_vec3D.size());
    // The array stays owned by this object; a later PushData or ClearResource can invalidate the
    // pointer.
    return m_vec3D.empty() ? nullptr : m_vec3D.data();
}

void* CQsDetectLaserProcResult::Get2DResult(EQsResultDataType eType, int& nCount)
{
    (void)eType;
    nCount = static_cast<int>(m_vec2D.size());
    return m_vec2D.empty() ? nullptr : m_vec2D.data();
}

void CQsDetectLaserProcResult::GetOffsetValue(double& dOffsetA, double& dOffsetB)
{
    dOffsetA = m_dOffsetA;
    dOffsetB = m_dOffsetB;
}
