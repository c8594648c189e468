/*
 * Turns a device's laser buffer into a 3D and a 2D point array and two image surfaces.
 * SetResultData stores the source and marks it unparsed; the getters for points and surfaces then
 * go through _ParseData, which locks the view, reads its layout, obtains a work block from the
 * memory pool, converts the points and decodes the images. Both arrays share that work block, so a
 * parse in another format invalidates pointers handed out before. ProcessData makes only the
 * points stale; the images stay until the source is replaced or cleared.
 */
#include "detect/QsBivaneDetectLaserBlock.h"

#include <cstring>

#include "detect/QsBivaneLaserBlockPool.h"
#include "detect/QsLaserBufferReader.h"
#include "detect/QsPoolElement.h"

namespace {

constexpr uint32_t c_nWorkPoints = 2048;

/** 3D and 2D record sizes of the point formats 0 to 6. */
struct SFormat
{
    size_t n3D;
    size_t n2D;
};
// Indexed by the format number, so the order must match the cases of the switch in _ParseData.
const SFormat c_arrFormats[7] = {
    {sizeof(SQsDx3DPosition), sizeof(SQsDx2DPosition)}, {sizeof(SQsDx3DPointF), sizeof(SQsDx2DLRPoint)},
    {sizeof(SQsDxPointXYZ), sizeof(SQsDx2DLRPoint)},    {sizeof(SQsDxPointXYZRGBA), sizeof(SQsDx2DLRPoint)},
    {sizeof(SQsDxPointXYZGray), sizeof(SQsDx2DLRPoint)}, {sizeof(SQsDxPointXYZI), sizeof(SQsDx2DLRPoint)},
    {sizeof(SQsDxPointRGBA_D), sizeof(SQsDx2DLRPoint)},
};
static_assert(sizeof(SQsDx3DPosition) + sizeof(SQsDx2DPosition) == 52 && sizeof(SQsDx3DPointF) == 12,
              "2048 points fill the format-0 and format-1 work blocks (106,496 and 57,344 bytes)");

} // namespace

CQsBivaneDetectLaserBlock::CQsBivaneDetectLaserBlock()
{
    m_param.Reset();
}

CQsBivaneDetectLaserBlock::~CQsBivaneDetectLaserBlock()
{
    // ClearResource keeps the work block and the memory pool for reuse, so both are released
    // separately here.
    ClearResource();
    QsSafeRelease(&m_pWork);
    QsSafeRelease(&m_pMemPool);
}

unsigned int CQsBivaneDetectLaserBlock::Release()
{
    // Once the count has dropped, another holder may end or reuse the block, so only the local
    // count is looked at afterwards.
    const unsigned int nCount = QsReleasePooled(m_nRefCount, m_pParent.load(std::memory_order_acquire), this);
    if (nCount == 0) delete this;
    return nCount;
}

int CQsBivaneDetectLaserBlock::SetResultData(IQsRandomMemBlockPool* pMemPool, IQsBivaneResultDataMemBlock* pView,
                                             IQsSurfacePool* pSurfacePool, const SQsDxROIRect& left,
                                             const SQsDxROIRect& right, const double* pMatrix,
                                             unsigned long long nTimeStamp, unsigned long long nFrameIndex,
                                             unsigned int nDisparityOffset)
{
    // The new pool is referenced before the old one is released, so passing the same pool again
    // cannot end it in between.
    QsSafeAddRef(pMemPool);
    QsSafeRelease(&m_pMemPool);
    m_pMemPool = pMemPool;
    m_source.Set(pView, pSurfacePool, left, right, pMatrix, nTimeStamp, nFrameIndex, static_cast<int>(nDisparityOffset));
    m_bReParse = true;
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_bImagesDecoded = false;
    return 0;
}

void CQsBivaneDetectLaserBlock::ClearResource()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_source.Clear();
    m_nCount = 0;
    // After-processing parameters do not carry over to the next frame; ProcessData has to set them
    // again.
    m_param.Reset();
    m_bReParse = true;
    m_bImagesDecoded = false;
}

void CQsBivaneDetectLaserBlock::GetDesc(char* pszDesc)
{
    // The caller's buffer needs at least 6 bytes: five letters and the terminator.
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Laser");
}

void CQsBivaneDetectLaserBlock::ProcessData(const SQsLaserResultAfterProcParam& param)
{
    // Equal parameters leave the flag alone, so the points already converted are kept.
    if (param == m_param) return;
    m_param = param;
    m_bReParse = true;
}

int CQsBivaneDetectLaserBlock::GetXOffset(double& dOffset, double& dStep)
{
    dOffset = m_param.m_dXOffset;
    dStep = m_param.m_dXOffsetStep;
    return 0;
}

bool CQsBivaneDetectLaserBlock::QuerySurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    // If another format was parsed last, this converts the points again and replaces the arrays
    // from Get3DResult and Get2DResult.
    _ParseData(QS_RESULT_3D_POSITION);
    if (ppLeft != nullptr) {
        QsSafeAddRef(m_pLeft);
        *ppLeft = m_pLeft;
    }
    if (ppRight != nullptr) {
        QsSafeAddRef(m_pRight);
        *ppRight = m_pRight;
    }
    return true;
}

void* CQsBivaneDetectLaserBlock::_Array(bool b3D)
{
    if (m_pWork == nullptr || m_nCount == 0) return nullptr;
    IQsMemBlock::SQsLockMemory lock;
    if (!m_pWork->LockMemory(lock)) return nullptr;
    m_pWork->UnLockMemory(); // the pool's blocks keep their bytes in place
    return b3D ? lock.pData : lock.pData + m_n3DOffsetOf2D;
}

void* CQsBivaneDetectLaserBlock::Get3DResult(EQsResultDataType eType, int& nCount)
{
    _ParseData(eType);
    // The parse records even an unknown format as the last type, so the comparison alone would
    // accept it; the range check is what gives 0.
    nCount = static_cast<int>(eType) >= 0 && static_cast<int>(eType) <= 6 && m_eLastType == eType ? m_nCount : 0;
    return nCount > 0 ? _Array(true) : nullptr;
}

void* CQsBivaneDetectLaserBlock::Get2DResult(EQsResultDataType eType, int& nCount)
{
    // Directly after Get3DResult in the same format this returns the stored status, so both arrays
    // come from one parse.
    _ParseData(eType);
    nCount = static_cast<int>(eType) >= 0 && static_cast<int>(eType) <= 6 && m_eLastType == eType ? m_nCount : 0;
    return nCount > 0 ? _Array(false) : nullptr;
}

int CQsBivaneDetectLaserBlock::GetResult(EQsResultDataType eType, void* p3D, void* p2D, int& nCount)
{
    (void)eType;
    (void)p3D;
    (void)p2D;
    nCount = 0;
    return -1;
}

int CQsBivaneDetectLaserBlock::SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress)
{
    (void)pszPath;
    (void)dIntervalMs;
    (void)pProgress;
    return 0;
}

void CQsBivaneDetectLaserBlock::GetVolume(SQsCoalBlockData* pVolume, float* pExtra)
{
    (void)pVolume;
    (void)pExtra;
}

void CQsBivaneDetectLaserBlock::_DecodeImages(const unsigned char* p, size_t nLeft)
{
    // The images do not depend on the point format or the after-processing: decoded once per buffer.
    m_bImagesDecoded = true;
    // The flag is already set, so images that fail to decode are not tried again for this buffer.
    QsDecodeLaserBufferImages(p, nLeft, m_source.leftROI, m_source.rightROI, m_source.pSurfacePool, &m_pLeft, &m_pRight);
}

int CQsBivaneDetectLaserBlock::_ParseData(EQsResultDataType eType)
{
    const int nType = static_cast<int>(eType);
    // A failure is remembered too: the same format returns the stored status until something sets
    // m_bReParse.
    if (nType == m_eLastType && !m_bReParse) return m_nParseStatus;
    int nStatus = 0;
    IQsMemBlock::SQsLockMemory view;
    const bool bLocked = m_source.pView != nullptr && m_source.pView->LockMemory(view);
    // The loop runs once; a break from any step reaches the common end, which unlocks the view and
    // records format and status.
    do {
        SQsLaserBufferLayout layout;
        nStatus = bLocked ? QsReadLaserBufferLayout(view.pData, view.nSize, layout) : -59998;
        if (nStatus != 0) break;
        const unsigned char* p = layout.pPoints;
        const int32_t nPoints = layout.nPoints;
        if (nPoints == 0) break;
        // Must come before the table lookup, which has entries for 0 to 6 only. The status stays 0
        // for an unknown format.
        if (nType < 0 || nType > 6) break;
        const SFormat& format = c_arrFormats[nType];
        // The work block holds 2048 points of the format; a larger frame gets a block of its own size.
        const uint32_t nRoomPoints = static_cast<uint32_t>(nPoints) > c_nWorkPoints ? static_cast<uint32_t>(nPoints)
                                                                                   : c_nWorkPoints;
        // In format 0, 100 points still ask for 2048 x 52 = 106,496 bytes, so that the next small
        // frame fits too; 3000 points ask for 156,000.
        const size_t nNeed = static_cast<size_t>(nRoomPoints) * (format.n3D + format.n2D);
        IQsMemBlock::SQsLockMemory work;
        // A block that is large enough stays locked from here until the conversion is done.
        if (m_pWork != nullptr && (!m_pWork->LockMemory(work) || work.nSize < nNeed)) {
            if (work.pData != nullptr) m_pWork->UnLockMemory();
            QsSafeRelease(&m_pWork);
            // Forgets the old address; otherwise, if locking the new block failed, the cleanup
            // below would unlock a block that was never locked.
            work = IQsMemBlock::SQsLockMemory();
        }
        if (m_pWork == nullptr) {
            if (m_pMemPool == nullptr || !m_pMemPool->QueryBlock(static_cast<unsigned int>(nNeed), &m_pWork) ||
                m_pWork == nullptr || !m_pWork->LockMemory(work) || work.nSize < nNeed) {
                if (m_pWork != nullptr && work.pData != nullptr) m_pWork->UnLockMemory();
                QsSafeRelease(&m_pWork);
                nStatus = -79950;
                break;
            }
        }
        // Counts the points in the buffer, not the kept ones: 1000 points in format 1 put the 2D
        // array at byte 12,000 even if only 900 are kept.
        m_n3DOffsetOf2D = static_cast<size_t>(nPoints) * format.n3D;
        unsigned char* p3 = work.pData;
        unsigned char* p2 = work.pData + m_n3DOffsetOf2D;
        const double* q = m_source.arrMatrix;
        const unsigned int d = static_cast<unsigned int>(m_source.nDisparityOffset);
        // The record types of each case must have the sizes given in c_arrFormats, or the 3D
        // records could run into the 2D array or past the block.
        switch (nType) {
        case 0:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDx3DPosition*>(p3), reinterpret_cast<SQsDx2DPosition*>(p2),
                               m_param, q, d);
            break;
        case 1:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDx3DPointF*>(p3), reinterpret_cast<SQsDx2DLRPoint*>(p2),
                               m_param, q, d);
            break;
        case 2:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDxPointXYZ*>(p3), reinterpret_cast<SQsDx2DLRPoint*>(p2),
                               m_param, q, d);
            break;
        case 3:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDxPointXYZRGBA*>(p3),
                               reinterpret_cast<SQsDx2DLRPoint*>(p2), m_param, q, d);
            break;
        case 4:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDxPointXYZGray*>(p3),
                               reinterpret_cast<SQsDx2DLRPoint*>(p2), m_param, q, d);
            break;
        case 5:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDxPointXYZI*>(p3), reinterpret_cast<SQsDx2DLRPoint*>(p2),
                               m_param, q, d);
            break;
        // Only format 6 gets here, since the range was checked above.
        default:
            m_nCount = QsConvertLaserBufferPoints(p, nPoints, reinterpret_cast<SQsDxPointRGBA_D*>(p3),
                               reinterpret_cast<SQsDx2DLRPoint*>(p2), m_param, q, d);
            break;
        }
        m_pWork->UnLockMemory();
        // The images lie behind the points in the device's buffer, so this has to run before the
        // view is unlocked.
        if (!m_bImagesDecoded) _DecodeImages(layout.pTail, layout.nTail);
    } while (false);
    if (bLocked) m_source.pView->UnLockMemory();
    m_bReParse = false;
    m_eLastType = nType;
    m_nParseStatus = nStatus;
    return nStatus;
}
