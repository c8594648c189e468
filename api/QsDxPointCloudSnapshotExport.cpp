// The point-cloud snapshot: one whole scan of a laser sensor's handle as one
// point buffer, and optionally the colour result image cut to the points.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"
#include "api/QsDxSnapshotBuffers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"
#include "QsLogUtils.h"
#include "detect/QsDetectLaser.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"

namespace {

constexpr int QS_SNAP_NULL_OUT = -59985;
constexpr unsigned int s_nPollMs = 100;

void IgnoreLine(EQsResultDataType, SQsLaserLineData*, void*) {}

/** The colour result image of the scan: 0 and the image; the failure's status (-79926 for no image). */
int TakeColourImage(void* handle, SQsDxImageData*& pColour)
{
    pColour = nullptr;
    const int nImage = QsDx_GetAutoDetectResultSurface(handle, &pColour);
    if (nImage != 0 || pColour == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: QsDx_GetAutoDetectResultSurface Failed: nRet: %d",
                             nImage);
        return nImage != 0 ? nImage : -79926;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_PointCloudSnapShort: pRGBImage: width: %d, height: %d, channel: %d, nBufSize: %d",
                         int(pColour->nWidth), int(pColour->nHeight), int(pColour->nChannels), int(pColour->nSize));
    return 0;
}

/**
 * A malloc record of a zeroed image of the resolution and image type (8 bits;
 * 3 channels for types 1 and 2, 4 for type 9, else 1); no buffer and size 0
 * when there is no memory for the pixels; null without memory for the record.
 */
SQsDxImageData* CreateEmptyImage(const SQsVideoResolution& res, int nImageType)
{
    auto* pImage = static_cast<SQsDxImageData*>(std::calloc(1, sizeof(SQsDxImageData)));
    if (pImage == nullptr) return nullptr;
    const uint8_t nChannels = nImageType == QSDX_IMAGE_RGB24 || nImageType == QSDX_IMAGE_BGR24 ? 3
                              : nImageType == QSDX_IMAGE_RGBA32                                ? 4
                                                                                               : 1;
    pImage->nWidth = uint32_t(std::max(res.nWidth, 0));
    pImage->nHeight = uint32_t(std::max(res.nHeight, 0));
    pImage->nImageType = nImageType;
    pImage->nBitsPerChannel = 8;
    pImage->nChannels = nChannels;
    const uint64_t nBytes = res.nWidth > 0 && res.nHeight > 0 ? uint64_t(res.nWidth) * uint64_t(res.nHeight) * nChannels : 0;
    if (nBytes != 0 && nBytes <= 0xFFFFFFFFull) {
        pImage->pData = static_cast<unsigned char*>(std::calloc(size_t(nBytes), 1));
        if (pImage->pData != nullptr) pImage->nSize = uint32_t(nBytes);
    }
    return pImage;
}

/**
 * The mapped road of a snapshot: the colour result image mapped onto the
 * points, or without a colour camera an empty left image of the calibration
 * size, of which only the points are handed out.
 */
int MapScan(void* handle, IQsOrdaneDevice* pDevice, bool bColour, int nType, unsigned int nLines,
            SQsLaserLineData* pLines, unsigned char byClip, SQsDxImageData*& pImage, unsigned int& nCount,
            void*& pPoints)
{
    const unsigned char byOption = byClip != 0 ? 1 : 0;
    if (bColour) {
        SQsDxImageData* pColour = nullptr;
        const int nImage = TakeColourImage(handle, pColour);
        if (nImage != 0) {
            // Without the image nothing can be mapped: the points are handed out with the image's status.
            const int nJoin = QsDxSnapshot::JoinLines(nType, nLines, pLines, &nCount, &pPoints);
            return nJoin != 0 ? nJoin : nImage;
        }
        const int nResult = QsDx_GetMappedRGBImageAndPointCloud(handle, pColour, nType, int(nLines), pLines, byOption,
                                                                &pImage, &nCount, &pPoints);
        QsDx_ReleaseImage(&pColour);
        return nResult;
    }
    SQsVideoResolution res{};
    pDevice->GetCalibResolution(res);
    // The output format; while it is none (images keep the format they come in), the sensor images' own grey.
    int nFormat = int(QsGlobalSetting::GetSetting()->nOutputImageFormat);
    if (QsImageConvertUtils::SurfaceFormatOfImageType(nFormat) < 0) nFormat = QSDX_IMAGE_GRAY8;
    SQsDxImageData* pEmpty = CreateEmptyImage(res, nFormat);
    if (pEmpty == nullptr || pEmpty->pData == nullptr) {
        // No image to map onto (no calibration map, or no memory): the points are handed out all the same.
        QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: _createEmptySQsDxImage: Failed");
        QsDxSnapshot::FreeImage(pEmpty);
        const int nJoin = QsDxSnapshot::JoinLines(nType, nLines, pLines, &nCount, &pPoints);
        return nJoin != 0 ? nJoin : QSDX_E_NO_MEMORY_BLOCK;
    }
    SQsDxImageData* pMapped = nullptr;
    const int nResult = QsDx_GetMappedLRImageAndPointCloud(handle, 0, pEmpty, nType, int(nLines), pLines, byOption,
                                                           &pMapped, &nCount, &pPoints);
    QsDxSnapshot::FreeImage(pEmpty);
    QsDxSnapshot::FreeImage(pMapped);
    return nResult;
}

/** The scan of one snapshot after the argument checks; the outputs are set by the caller. */
int Scan(void* handle, int nType, int nFlip, unsigned char byMap, unsigned char byClip, SQsDxImageData*& pImage,
         unsigned int& nCount, void*& pPoints)
{
    // A point type without records is refused before anything starts.
    if (QsDxSnapshot::RecordSize(nType) == 0) return -79957;
    unsigned int nCacheStatus = 0;
    const bool bCacheWasOn = QsDx_IsEnablePointCloudCache(handle, &nCacheStatus);
    if (!bCacheWasOn) QsDx_EnablePointCloudCache(handle, 1);
    CQsAutoRelease<IQsDetectLaser> spTool;
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    CQsAutoRelease<IQsRGBCamera> spCamera;
    SQsLaserLineData* pLines = nullptr;
    unsigned int nLines = 0;
    int nResult = 0;
    if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(handle, 0, spTool.Receive()) || !spTool) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: QueryDetectTool Failed!");
        nResult = nCacheStatus != 0 ? int(nCacheStatus) : QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;
    } else if (spTool->IsAutoDetecting()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: IsAutoDetecting!");
        nResult = QsDxFamily::QS_FAMILY_BUSY;
    } else if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(handle, spDevice.Receive()) || !spDevice) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "QsDx_PointCloudSnapShort: ConvertDetectDevice Failed, not a OrdaneDevice");
        nResult = QsDxFamily::QS_FAMILY_INVALID_HANDLE;
    } else {
        int nEnabled = 0;
        const bool bColour = spDevice->QueryRGBCamera(spCamera.Receive()) && spCamera && spCamera->IsEnable(&nEnabled);
        nResult = QsDx_StartAutoDetectEx(handle, nType, nFlip, IgnoreLine, nullptr);
        if (nResult != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: QsDx_StartAutoDetectEx Failed: nRet: %d",
                                 nResult);
        } else {
            // The device ends the scan itself (capture distance, swing end); a stop from another thread ends it too.
            int nStatus = 0;
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(s_nPollMs));
            } while (QsDx_IsAutoDetecting(handle, &nStatus) && nStatus == 0);
            if (nStatus != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: QsDx_IsAutoDetecting Failed: nRet: %d",
                                     nStatus);
                nResult = nStatus;
            }
        }
        if (nResult == 0) {
            EQsResultDataType eType = EQsResultDataType(-1);
            nResult = spTool->GetCachedPointCloudData(&eType, &nLines, &pLines);
            if (nResult != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR,
                                     "QsDx_PointCloudSnapShort: GetCachedPointCloudData Failed: nRet: %d", nResult);
                pLines = nullptr;
                nLines = 0;
            }
        }
        if (nResult == 0 && byMap != 0) {
            nResult = MapScan(handle, spDevice.Get(), bColour, nType, nLines, pLines, byClip, pImage, nCount, pPoints);
        } else if (nResult == 0) {
            nResult = QsDxSnapshot::JoinLines(nType, nLines, pLines, &nCount, &pPoints);
            if (nResult != 0) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "QsDx_PointCloudSnapShort: _getPointListFormLaserLineList: Failed");
            } else if (bColour) {
                SQsDxImageData* pColour = nullptr;
                const int nImage = TakeColourImage(handle, pColour);
                if (nImage != 0) {
                    // The points stay handed out; the status says the image is missing.
                    nResult = nImage;
                } else {
                    QsDxSnapshot::SQsPixelRect rect;
                    rect.nRight = int32_t(pColour->nWidth);
                    rect.nBottom = int32_t(pColour->nHeight);
                    if (byClip == 1) QsDxSnapshot::RectOfLeftPixels(nType, nLines, pLines, rect);
                    QsLogUtils::PrintLog(QS_LOG_INFO, "QsDx_PointCloudSnapShort: sImageRect: {%d, %d, %d, %d}",
                                         rect.nLeft, rect.nRight, rect.nTop, rect.nBottom);
                    // A rectangle that misses the image gives no image, not a failure of the scan.
                    QsDxSnapshot::ClipImage(pColour, rect, &pImage);
                    QsDx_ReleaseImage(&pColour);
                }
            }
        }
    }
    if (pLines != nullptr && spTool) spTool->ReleaseCachedPointCloudData(nLines, &pLines);
    if (!bCacheWasOn) QsDx_EnablePointCloudCache(handle, 0);
    if (pImage != nullptr) {
        QsLogUtils::PrintLog(QS_LOG_INFO,
                             "QsDx_PointCloudSnapShort: pOutImage: width: %d, height: %d, channel: %d, nBufSize: %d",
                             int(pImage->nWidth), int(pImage->nHeight), int(pImage->nChannels), int(pImage->nSize));
    }
    return nResult;
}

} // namespace

extern "C" {

QSDX_API int QsDx_PointCloudSnapShort(void* handle, int type, int flip, unsigned char map, unsigned char clip,
                                      SQsDxImageData** image, unsigned int* count, void** points)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(handle);
        if (nCheck != 0) return nCheck;
        if (image == nullptr || count == nullptr || points == nullptr) return QS_SNAP_NULL_OUT;
        SQsDxImageData* pImage = nullptr;
        unsigned int nCount = 0;
        void* pPoints = nullptr;
        const int nResult = Scan(handle, type, flip, map, clip, pImage, nCount, pPoints);
        *image = pImage;
        *count = nCount;
        *points = pPoints;
        return nResult;
    });
}

QSDX_API int QsDx_ReleasePointCloudSnapShortResult(SQsDxImageData** image, void** points)
{
    if (image != nullptr) {
        QsDxSnapshot::FreeImage(*image);
        *image = nullptr;
    }
    if (points != nullptr) {
        std::free(*points);
        *points = nullptr;
    }
    return 0;
}

} // extern "C"
