// A scan's points mapped onto a colour image or a sensor image by the
// kernel's mapping tools, with the results copied into caller-freed memory;
// and 3D points of stereo pixel pairs.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "QsImageConvertUtils.h"
#include "QsLogUtils.h"
#include "QsPointCloudMapTools.h"
#include "api/QsDxSnapshotBuffers.h"
#include "link/frame/QsTessilInnerUtils.h"

#include "QsDxSDK.h"

namespace {

constexpr int QS_MAP_NULL_ARGUMENT = -79995;
constexpr int QS_MAP_NO_DEVICE = -79962;
constexpr int QS_MAP_NO_POOL = -79992;
constexpr int QS_MAP_IMAGE_SIZE = -79926;
constexpr int QS_MAP_IMAGE_KIND = -79927;

/**
 * A new pool surface of the image with rows aligned to 4 bytes, zeroed, and
 * the record's rows copied into it one by one: of each row as much as both
 * the record's row and the surface's row hold, of the rows as many as the
 * record's bytes reach. 0; -79927 a type without a pixel format; -79926 no
 * pixels or a side of 0; -79992 no surface.
 */
int ImageToSurface(const SQsDxImageData& image, IQsSurfacePool* pPool, IQsSurface** ppSurface)
{
    const int nFormat = QsImageConvertUtils::SurfaceFormatOfImageType(image.nImageType);
    if (nFormat < 0) return QS_MAP_IMAGE_KIND;
    if (image.pData == nullptr || image.nWidth == 0 || image.nHeight == 0) return QS_MAP_IMAGE_SIZE;
    const uint64_t nBpp = uint64_t(QsSurfaceBytesPerPixel(nFormat));
    const uint64_t nPitch = (uint64_t(image.nWidth) * nBpp * 8 + 31) / 32 * 4;
    if (nPitch * image.nHeight > 0xFFFFFFFFull || image.nWidth > 0x7FFFFFFFu || image.nHeight > 0x7FFFFFFFu) {
        return QS_MAP_IMAGE_SIZE;
    }
    SQsSurfaceDesc desc;
    desc.nWidth = int(image.nWidth);
    desc.nHeight = int(image.nHeight);
    desc.nFormat = nFormat;
    desc.nPitch = int(nPitch);
    IQsSurface* pSurface = nullptr;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pPool->QuerySurface(desc, &pSurface) || pSurface == nullptr || !pSurface->LockSurface(&pData, &nSize)) {
        QsSafeRelease(&pSurface);
        return QS_MAP_NO_POOL;
    }
    std::memset(pData, 0, nSize);
    const uint64_t nRow = uint64_t(image.nWidth) * nBpp;
    for (uint64_t y = 0; y < image.nHeight; ++y) {
        const uint64_t nFrom = y * nRow, nTo = y * nPitch;
        if (nFrom >= image.nSize || nTo >= nSize) break;
        const uint64_t nCopy = std::min({nRow, nPitch, uint64_t(image.nSize) - nFrom, uint64_t(nSize) - nTo});
        std::memcpy(pData + nTo, image.pData + nFrom, size_t(nCopy));
    }
    pSurface->UnLockSurface();
    *ppSurface = pSurface;
    return 0;
}

/** A malloc copy of the block's records; count 0 and null without bytes or memory. */
void HandOutPoints(const char* pszFunc, IQsMemBlock* pBlock, int nType, unsigned int& nCount, void*& pPoints)
{
    IQsMemBlock::SQsLockMemory lock;
    if (pBlock == nullptr || !pBlock->LockMemory(lock)) return;
    const size_t nRecord = QsDxSnapshot::RecordSize(nType);
    if (lock.nSize != 0 && lock.pData != nullptr) {
        pPoints = std::malloc(lock.nSize);
        if (pPoints == nullptr) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "%s: malloc pOutPointList Failed!", pszFunc);
        } else {
            std::memcpy(pPoints, lock.pData, lock.nSize);
            nCount = nRecord != 0 ? unsigned(lock.nSize / nRecord) : 0;
        }
    }
    pBlock->UnLockMemory();
}

/**
 * The road both mappings share after the null check: the tool is made by
 * fnCreate and given the image surface by fnSetImage; the outputs are set
 * by the caller from pImage, nCount and pPoints whatever the status.
 */
template <class TTool, class FnCreate, class FnSetImage>
int Map(const char* pszFunc, const char* pszCreateFailed, void* hDevice, const SQsDxImageData& image, int nType,
        int nLines, const SQsLaserLineData* pLines, unsigned char byOption, FnCreate fnCreate, FnSetImage fnSetImage,
        SQsDxImageData*& pImage, unsigned int& nCount, void*& pPoints)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr) return QsDxFamily::QS_FAMILY_NOT_INIT;
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return QS_MAP_NO_DEVICE;
    CQsAutoRelease<IQsRandomMemBlockPool> spMemPool;
    CQsAutoRelease<IQsSurfacePool> spSurfacePool;
    if (!pApp->QueryMemoryPool(spMemPool.Receive()) || !spMemPool || !pApp->QuerySurfacePool(spSurfacePool.Receive()) ||
        !spSurfacePool) {
        return QS_MAP_NO_POOL;
    }
    CQsAutoRelease<TTool> spTool;
    if (!fnCreate(spMemPool.Get(), spSurfacePool.Get(), spTool.Receive()) || !spTool) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s", pszCreateFailed);
        return QsDxFamily::QS_FAMILY_TOOL_NOT_CREATED;
    }
    CQsAutoRelease<IQsSurface> spInput;
    int nResult = ImageToSurface(image, spSurfacePool.Get(), spInput.Receive());
    if (nResult != 0) return nResult;
    nResult = fnSetImage(spTool.Get(), spInput.Get());
    if (nResult == 0) nResult = spTool->SetLaserLineData(nLines, pLines);
    if (nResult == 0) nResult = spTool->Process();
    spInput.Reset();
    if (nResult != 0) return nResult;
    CQsAutoRelease<IQsSurface> spMapped;
    CQsAutoRelease<IQsMemBlock> spBlock;
    nResult = spTool->GetResult(byOption, spMapped.Receive(), spBlock.Receive());
    if (nResult != 0) return nResult;
    if (spMapped) {
        // A malloc record with a malloc copy of the pixels, as every image the library hands out.
        QsSDKAppHelper::CreateImageData(spMapped.Get(), &pImage);
        if (pImage != nullptr) {
            QsLogUtils::PrintLog(QS_LOG_INFO,
                                 "%s: sSurfaceLock: nFrameWidth: %d, nFrameHeight: %d, eSurfaceFormat: %d, nDataSize: %d",
                                 pszFunc, int(pImage->nWidth), int(pImage->nHeight), spMapped->GetDesc().nFormat,
                                 int(pImage->nSize));
        }
    }
    HandOutPoints(pszFunc, spBlock.Get(), nType, nCount, pPoints);
    return 0;
}

/** The null check of both mappings, then the road; the three outputs are written past the check. */
template <class TTool, class FnCreate, class FnSetImage>
int MapChecked(const char* pszFunc, const char* pszCreateFailed, void* hDevice, const SQsDxImageData* pImage,
               int nType, int nLines, const SQsLaserLineData* pLines, unsigned char byOption, FnCreate fnCreate,
               FnSetImage fnSetImage, SQsDxImageData** ppMapped, unsigned int* pnCount, void** ppPoints)
{
    if (hDevice == nullptr || pImage == nullptr || pLines == nullptr || ppMapped == nullptr || pnCount == nullptr ||
        ppPoints == nullptr) {
        return QS_MAP_NULL_ARGUMENT;
    }
    SQsDxImageData* pMapped = nullptr;
    unsigned int nCount = 0;
    void* pPoints = nullptr;
    const int nResult = Map<TTool>(pszFunc, pszCreateFailed, hDevice, *pImage, nType, nLines, pLines, byOption,
                                   fnCreate, fnSetImage, pMapped, nCount, pPoints);
    *ppMapped = pMapped;
    *pnCount = nCount;
    *ppPoints = pPoints;
    return nResult;
}

} // namespace

extern "C" {

QSDX_API int QsDx_Cal3DPointsFromStereo2DPoints(void* handle, int count, const SQsDx2DPoint* pairs,
                                                SQsDx3DPoint* output)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (handle == nullptr || pairs == nullptr || output == nullptr) return QS_MAP_NULL_ARGUMENT;
        CQsAutoRelease<IQsEyeDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice(handle, spDevice.Receive())) return QS_MAP_NULL_ARGUMENT;
        double arrQ[16] = {};
        int nResult = QsDx_GetImageCalibMatrix(handle, arrQ);
        if (nResult != 0) return nResult;
        int nDisparity = 0;
        nResult = QsDx_GetFixDisparity(handle, &nDisparity);
        if (nResult != 0) return nResult;
        for (int i = 0; i < count; ++i) {
            const int nPoint = QsMatrixUtils::Calc3DFrom2D(arrQ, pairs[2 * size_t(i)], pairs[2 * size_t(i) + 1],
                                                           output[i], nDisparity);
            if (nPoint != 0) return nPoint;
        }
        return 0;
    });
}

QSDX_API int QsDx_GetMappedRGBImageAndPointCloud(void* handle, const SQsDxImageData* image, int type, int lineCount,
                                                 SQsLaserLineData* lines, unsigned char option,
                                                 SQsDxImageData** mapped, unsigned int* pointCount, void** points)
{
    return QsDxGuard(__func__, [&]() -> int {
        return MapChecked<IQsRGBImageAndPointCloudMapTool>(
            "QsDx_GetMappedRGBImageAndPointCloud",
            "QsDx_GetMappedRGBImageAndPointCloud: CreateRGBImageAndPointCloudMapTool Failed!", handle, image, type,
            lineCount, lines, option, QsCreateRGBImageAndPointCloudMapTool,
            [&](IQsRGBImageAndPointCloudMapTool* pTool, IQsSurface* pSurface) {
                return pTool->SetRGBImage(type, pSurface);
            },
            mapped, pointCount, points);
    });
}

QSDX_API int QsDx_GetMappedLRImageAndPointCloud(void* handle, unsigned char side, const SQsDxImageData* image,
                                                int type, int lineCount, SQsLaserLineData* lines,
                                                unsigned char option, SQsDxImageData** mapped,
                                                unsigned int* pointCount, void** points)
{
    return QsDxGuard(__func__, [&]() -> int {
        return MapChecked<IQsLRImageAndPointCloudMapTool>(
            "QsDx_GetMappedLRImageAndPointCloud",
            "QsDx_GetMappedLRImageAndPointCloud: QsCreateLRImageAndPointCloudMapTool Failed!", handle, image, type,
            lineCount, lines, option, QsCreateLRImageAndPointCloudMapTool,
            [&](IQsLRImageAndPointCloudMapTool* pTool, IQsSurface* pSurface) {
                return pTool->SetLRImage(type, side, pSurface);
            },
            mapped, pointCount, points);
    });
}

QSDX_API int QsDx_ReleaseImageAndPointCloudMappedResult(SQsDxImageData** mapped, void** points)
{
    // Plain memory of the caller, made as the snapshot's: freed also after QsDx_Destroy, so nothing
    // leaks, and the missing library is still reported.
    QsDx_ReleasePointCloudSnapShortResult(mapped, points);
    return QsSDKAppHelper::GetApp() == nullptr ? QsDxFamily::QS_FAMILY_NOT_INIT : 0;
}

} // extern "C"
