/*
 * Runs a plug-in's laser scan over a pair of images and wraps the objects it finds in a result.
 * Creation looks up the plug-in's functions, which all instances share, then makes a system
 * resource that the instance keeps until its destructor. The setters change a parameter block and
 * a few numbers under a mutex, and DetectLaser copies these before it calls the plug-in, so a
 * change takes effect with the next detection. Images reach the plug-in as tightly packed copies
 * held in buffers local to the call.
 */
#include "capture/QsLaserScanAlgo.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "QsLogUtils.h"
#include "capture/QsTessilDetectLaserAlgoResult.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

constexpr int c_nSlot = 7;

// Found once and kept for the process.
std::atomic<PQsLaserScanAG5> s_pfnScan{nullptr};
std::atomic<PQsDestroyQs3DObjList> s_pfnDestroyList{nullptr};
std::atomic<PQsGetSdkVer> s_pfnGetVersion{nullptr};
std::atomic<PQsInitializeSysReuseInfo> s_pfnInitResource{nullptr};
std::atomic<PQsDestroySysReuseInfo> s_pfnDestroyResource{nullptr};

template <class TFn> void FindOnce(std::atomic<TFn>& pfn, const char* pszName)
{
    // A name that is not found leaves the pointer null, so the next creation tries again. The cast
    // checks nothing: the name has to match the function type of the pointer passed in.
    if (pfn.load() == nullptr) pfn = reinterpret_cast<TFn>(QsEyeAlgoLibUtils::QueryLibFunction(c_nSlot, pszName));
}

/**
 * One image as the plug-in reads it: grey or three-byte colour with rows of
 * width pixels. A padded surface is copied into vecTight; false for another
 * format or a surface whose rows do not all lie in its bytes.
 */
bool Describe(IQsSurface* pSurface, SQsPlugInImage& image, std::vector<unsigned char>& vecTight)
{
    if (pSurface == nullptr) return false;
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    int nType = 0;
    if (desc.nFormat == QS_SURFACE_GRAY8) {
        nType = QS_PLUGIN_IMAGE_GRAY;
    } else if (desc.nFormat == QS_SURFACE_RGB24 || desc.nFormat == QS_SURFACE_BGR24) {
        nType = QS_PLUGIN_IMAGE_COLOR;
    } else {
        return false;
    }
    if (desc.nWidth <= 0 || desc.nHeight <= 0) return false;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr) return false;
    const size_t nRow = static_cast<size_t>(desc.nWidth) * (nType == QS_PLUGIN_IMAGE_COLOR ? 3u : 1u);
    const size_t nPitch = desc.nPitch > 0 ? static_cast<size_t>(desc.nPitch) : nRow;
    // Both tests must hold before any row is read. A colour image 5 pixels wide has rows of 15
    // bytes; with a pitch of 16 and 4 rows the surface must hold 64 bytes, and the packed copy
    // takes 60.
    bool bDone = nPitch >= nRow && nPitch * static_cast<size_t>(desc.nHeight) <= nSize;
    if (bDone) {
        vecTight.resize(nRow * static_cast<size_t>(desc.nHeight));
        for (int y = 0; y < desc.nHeight; ++y) {
            std::memcpy(vecTight.data() + nRow * static_cast<size_t>(y), pData + nPitch * static_cast<size_t>(y), nRow);
        }
        image.nType = nType;
        image.nWidth = desc.nWidth;
        image.nHeight = desc.nHeight;
        image.nUnused = 0;
        // The image only borrows the buffer, so vecTight must stay alive and unresized for as long
        // as the plug-in reads it. The surface itself can be unlocked, since the pixels are
        // copied.
        image.pData = vecTight.data();
    }
    pSurface->UnLockSurface();
    return bDone;
}

void WriteRect(unsigned char* pBlock, size_t nOffset, const SQsDxROIRect& rect)
{
    // The block holds left, right, top, bottom in this order, 16 bytes in all; both horizontal
    // edges come before the vertical ones.
    const int32_t arr[4] = {rect.nLeft, rect.nRight, rect.nTop, rect.nBottom};
    std::memcpy(pBlock + nOffset, arr, sizeof(arr));
}

} // namespace

CQsLaserScanAlgo::CQsLaserScanAlgo()
{
    std::memset(m_arrParam, 0, sizeof(m_arrParam));
    const int32_t nOne = 1;
    // The flags are four-byte integers inside a byte block, so they are copied in and need no
    // alignment at their offsets.
    std::memcpy(m_arrParam + QS_LASERSCAN_PARAM_FLAG_A, &nOne, sizeof(nOne));
    std::memcpy(m_arrParam + QS_LASERSCAN_PARAM_FLAG_B, &nOne, sizeof(nOne));
    m_arrParam[QS_LASERSCAN_PARAM_LASER_THRES] = 1;
}

bool CQsLaserScanAlgo::CreateInstance(IQsSurfacePool* pPool, const double* pMatrix, CQsLaserScanAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    CQsLaserScanAlgo* pAlgo = new (std::nothrow) CQsLaserScanAlgo;
    if (pAlgo == nullptr) return false;
    // A failed _Init can stop at any step. Release then leads to the destructor, which copes with
    // a resource or pool that was not set.
    if (!pAlgo->_Init(pPool, pMatrix)) {
        pAlgo->Release();
        return false;
    }
    *ppAlgo = pAlgo;
    return true;
}

bool CQsLaserScanAlgo::_Init(IQsSurfacePool* pPool, const double* pMatrix)
{
    FindOnce(s_pfnScan, "qsLaserScanAG5");
    FindOnce(s_pfnDestroyList, "qsDestroyQs3DObjList");
    FindOnce(s_pfnGetVersion, "qsGetSdkVer");
    FindOnce(s_pfnInitResource, "qsInitializeSysReuseInfo");
    FindOnce(s_pfnDestroyResource, "qsDestroySysReuseInfo");
    // The version function is not among the required ones, which is why GetAlgoVersion tests its
    // pointer again.
    if (s_pfnInitResource == nullptr || s_pfnScan == nullptr || s_pfnDestroyList == nullptr ||
        s_pfnDestroyResource == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create LaserScan Function Failed");
        return false;
    }
    if (pPool == nullptr || pMatrix == nullptr) return false;
    std::memcpy(m_arrMatrix, pMatrix, sizeof(m_arrMatrix));
    int nStatus = 0;
    m_pResource = s_pfnInitResource.load()(nullptr, &nStatus);
    // Success is judged by the status, not by the pointer. A non-null resource returned with an
    // error is still destroyed by the destructor, because it is already stored in the member.
    if (nStatus != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create LaserScan Sys Resource Failed");
        return false;
    }
    // The reference is taken last, so m_pPool is set only on an instance that is fully made, and
    // the destructor gives back exactly this one.
    pPool->AddRef();
    m_pPool = pPool;
    return true;
}

CQsLaserScanAlgo::~CQsLaserScanAlgo()
{
    const PQsDestroySysReuseInfo pfnDestroy = s_pfnDestroyResource;
    if (m_pResource != nullptr && pfnDestroy != nullptr) pfnDestroy(m_pResource);
    m_pResource = nullptr;
    QsSafeRelease(&m_pPool);
}

int CQsLaserScanAlgo::SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WriteRect(m_arrParam, QS_LASERSCAN_PARAM_LEFT_ROI, left);
    WriteRect(m_arrParam, QS_LASERSCAN_PARAM_RIGHT_ROI, right);
    return 0;
}

int CQsLaserScanAlgo::SetDetectThres(int nFirst, int nSecond)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nThresA = nFirst;
    m_nThresB = nSecond;
    return 0;
}

int CQsLaserScanAlgo::SetLaserThres(int nThreshold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Values outside 0 to 255 wrap and are not clamped: 300 is stored as 44.
    m_arrParam[QS_LASERSCAN_PARAM_LASER_THRES] = static_cast<unsigned char>(nThreshold & 0xFF);
    return 0;
}

int CQsLaserScanAlgo::SetPointInterval(int nInterval)
{
    // Rejected before the lock is taken, so the previous interval stays in force and the plug-in
    // gets at least 1.
    if (nInterval <= 0) return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPointInterval = nInterval;
    return 0;
}

void CQsLaserScanAlgo::GetParamBlock(unsigned char (&arrBlock)[QS_LASERSCAN_PARAM_SIZE])
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memcpy(arrBlock, m_arrParam, sizeof(arrBlock));
}

int CQsLaserScanAlgo::GetPointInterval()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nPointInterval;
}

void CQsLaserScanAlgo::GetAlgoVersion(char* pszText)
{
    const PQsGetSdkVer pfnVersion = s_pfnGetVersion;
    if (pszText == nullptr || pfnVersion == nullptr) return;
    uint32_t nMajor = 0, nMinor = 0, nPatch = 0;
    int64_t nBuild = 0;
    pfnVersion(&nMajor, &nMinor, &nPatch, &nBuild);
    // The buffer must have room for 64 bytes. The longest text, three 10-digit numbers, a
    // 20-character build and three dots, is 53 characters plus the terminator.
    std::snprintf(pszText, 64, "%u.%u.%u.%" PRId64, nMajor, nMinor, nPatch, nBuild);
}

int CQsLaserScanAlgo::DetectLaser(IQsTessilResultBlock* pBlock, const SQsLaserResultAfterProcParam* pParam,
                                  IQsDetectLaserResult** ppResult)
{
    if (pBlock == nullptr || ppResult == nullptr) return -79993;
    CQsTessilDetectLaserAlgoResult* pResult = new (std::nothrow) CQsTessilDetectLaserAlgoResult;
    if (pResult == nullptr) return -79950;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pBlock->QuerySurface(&pLeft, &pRight);
    SQsPlugInImage left{};
    SQsPlugInImage right{};
    std::vector<unsigned char> vecLeft;
    std::vector<unsigned char> vecRight;
    // The right image is not looked at when the left one fails. Either failure skips the scan, yet
    // the call still returns 0 with an empty result, so the caller has to look into the result to
    // learn whether anything was found.
    if (Describe(pLeft, left, vecLeft) && Describe(pRight, right, vecRight)) {
        unsigned char arrParam[QS_LASERSCAN_PARAM_SIZE];
        int nThresA = 0, nThresB = 0, nInterval = 1;
        {
            // One lock around all the copies gives the plug-in a consistent set of settings. It is
            // released before the scan, so a setter does not wait for a detection to end.
            std::lock_guard<std::mutex> lock(m_mutex);
            std::memcpy(arrParam, m_arrParam, sizeof(arrParam));
            nThresA = m_nThresA;
            nThresB = m_nThresB;
            nInterval = m_nPointInterval;
        }
        int nCount = 0;
        // The function pointers need no test here, as _Init refuses to make an instance without
        // them. The resource and matrix are read without the lock because they do not change after
        // _Init.
        qs3D_Object* pList = s_pfnScan.load()(&left, &right, arrParam, nThresA, nThresB, m_pResource, &nCount,
                                              QS_LASERSCAN_MODE, m_arrMatrix, nInterval);
        // The result has to take what it needs from the list here, as the list is destroyed on the
        // next line. The surfaces are still referenced at this point and are released only
        // afterwards.
        if (pList != nullptr) pResult->SetResultData(pList, pLeft, pRight, pBlock->GetTimeStamp(), pParam);
        s_pfnDestroyList.load()(pList);
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    *ppResult = pResult;
    return 0;
}
