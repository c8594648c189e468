// Images of the laser sensor: the image pair and colour image grabs, the colour image's
// rotation settings, the sensor image types and bit depth, the image caches, the host-side
// colour processing and the HDR composition of colour frames.
#include "device/QsXilinxTessilDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/frame/QsDataBlock.h"
#include "link/frame/QsXilinxTessilMemBlock.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "services/QsRGBCamera.h"

#include "QsImageCheckUtils.h"
#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"
#include "QsMapData.h"
#include "core/QsSafeFile.h"
#include "QsMatrixUtils.h"

namespace {

constexpr unsigned int s_nMsgColorImage = 1;
constexpr uint32_t s_nItemColorImage = 0x100128;
constexpr unsigned int s_nRegRotate180 = 0x40015C;
constexpr unsigned int s_nRegRotateType = 0x400160;
constexpr unsigned int s_nRegLRSensorType = 0x400218;

} // namespace

namespace {

/**
 * Writes nSize bytes to a new binary file at pszPath (replacing it): 0;
 * -59998 a path refused (a link at the name or in the folder's place, too
 * long); -89981 the file cannot be written (a missing or read-only folder).
 */
int SaveDataToFile(const char* pszPath, const unsigned char* pData, unsigned int nSize)
{
    std::FILE* pFile = CQsSafeFile::OpenWriteStream(pszPath, "wb");
    if (pFile == nullptr) return errno == ELOOP || errno == ENAMETOOLONG ? -59998 : -89981;
    const bool bWritten = std::fwrite(pData, 1, nSize, pFile) == nSize;
    return (std::fclose(pFile) == 0) & bWritten ? 0 : -89981;
}

} // namespace

int CQsXilinxTessilDevice::GetImage(IQsSurface** ppLeft, IQsSurface** ppRight, int nTimeoutMs)
{
    (void)nTimeoutMs;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    if (m_bStreamOn.load()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s Capturing", "GetImage");
        return -79971;
    }
    const EQsDxEyeDataWorkMode eMode =
        m_nProjectType != 3 && _IsWidthTooLarge() ? QS_EYE_WORK_IMAGE_WIDE : QS_EYE_WORK_IMAGE;
    int nRet = _SwitchDebugMode(eMode);
    if (nRet != 0) return nRet;
    if (m_nProjectType == 3) {
        const uint32_t nZero = 0;
        _SendLogisticsSpecialCommand(4, reinterpret_cast<const unsigned char*>(&nZero), 4);
    }
    int nOffsetStatus = 0;
    const int nParallax = GetParallaxOffset(&nOffsetStatus);
    double arrQ[16];
    if (QueryOriQMatrix(arrQ) == 0) std::memcpy(m_arrQMatrix, arrQ, sizeof(arrQ));
    m_pFrameParam->UpdateQMatrix(m_arrQMatrix);
    m_pFrameParam->SetFixedDisparity(nParallax);

    IQsDataBlock* pBlock = nullptr;
    nRet = _GetOutputData(0, &pBlock, 0);
    if (nRet == 0 && pBlock != nullptr) {
        if (auto* pBase = dynamic_cast<IQsBaseDataBlock*>(pBlock)) {
            IQsSurface* pLeft = nullptr;
            IQsSurface* pRight = nullptr;
            pBase->QuerySurface(&pLeft, &pRight);
            if (pLeft != nullptr && m_nLeftImageType.load() != QSDX_IMAGE_GRAY8) {
                // The kept copy is rectified unless the sensor already works in calibrated coordinates.
                IQsSurface* pKept = pLeft;
                pKept->AddRef();
                IQsSurface* pMapped = nullptr;
                if (m_bCalibROI == 0) {
                    SQsVideoResolution res;
                    GetOriResolution(res);
                    if (_MapSensorImage(m_pIMapData, 1, pKept, res.nWidth, res.nHeight, m_arrCalibROI[0], &pMapped)) {
                        _TakeSurface(&pKept, pMapped);
                    }
                }
                _ReplaceSurface(&m_pLastColorSurface, pKept);
                QsSafeRelease(&pKept);
            }
            if (ppLeft != nullptr) {
                *ppLeft = pLeft;
                pLeft = nullptr;
            }
            if (ppRight != nullptr) {
                *ppRight = pRight;
                pRight = nullptr;
            }
            QsSafeRelease(&pLeft);
            QsSafeRelease(&pRight);
        }
    }
    QsSafeRelease(&pBlock);
    return nRet;
}

int CQsXilinxTessilDevice::GetRGBImage(IQsSurface** ppImage)
{
    if (ppImage == nullptr) return -59998;
    *ppImage = nullptr;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    int nRet = _SwitchDebugMode(QS_EYE_WORK_IMAGE_WIDE);
    if (nRet != 0) return nRet;
    IQsMemBlock* pReply = nullptr;
    nRet = m_pExecuter->GetCustomMsg(s_nMsgColorImage, reinterpret_cast<const unsigned char*>(&s_nItemColorImage), 4,
                                     &pReply);
    if (nRet == 0 && pReply != nullptr) _OnOutputCenterImage(pReply, ppImage, nullptr);
    QsSafeRelease(&pReply);
    if (nRet != 0) return nRet;
    return *ppImage != nullptr ? 0 : -1;
}

int CQsXilinxTessilDevice::GetLaserResultSurface(IQsSurface** ppSurface)
{
    if (ppSurface == nullptr) return 0;
    std::lock_guard<std::mutex> lock(m_mutexSurfaces);
    if (m_pLastColorSurface == nullptr) return 0;
    m_pLastColorSurface->AddRef();
    *ppSurface = m_pLastColorSurface;
    return 1;
}

int CQsXilinxTessilDevice::IsRgbImageRotate180(unsigned char& byOn)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nValue = 0;
    const int nRet = _ReadU32(s_nRegRotate180, nValue);
    byOn = nValue != 0 ? 1 : 0;
    return nRet;
}

int CQsXilinxTessilDevice::SetRgbImageRotate180(unsigned char byOn)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(s_nRegRotate180, byOn != 0 ? 1u : 0u);
}

int CQsXilinxTessilDevice::EnableRotateRGBImage(unsigned char byOn)
{
    m_bRotateRGBImage = byOn != 0 ? 1 : 0;
    return 0;
}

int CQsXilinxTessilDevice::IsEnableRotateRGBImage(unsigned char& byOn)
{
    byOn = m_bRotateRGBImage.load();
    return 0;
}

int CQsXilinxTessilDevice::SetRGBImageRotateType(int eType)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const int nRet = _WriteU32(s_nRegRotateType, static_cast<uint32_t>(eType));
    if (nRet == 0) m_eRGBRotateType = eType;
    return nRet;
}

int CQsXilinxTessilDevice::GetRGBImageRotateType(int& eType)
{
    if (!m_bRGBRotateTypeSupported) return -80000;
    eType = m_eRGBRotateType.load();
    return 0;
}

int CQsXilinxTessilDevice::SetLRSensorType(int nType)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const int nRet = _WriteU32(s_nRegLRSensorType, static_cast<uint32_t>(nType));
    // The image types follow the sensor type, so later images are decoded by the new one.
    if (nRet == 0) _UpdateLRPixelFormat();
    return nRet;
}

void CQsXilinxTessilDevice::_UpdateLRPixelFormat()
{
    uint32_t nType = 0;
    if (_ReadU32(s_nRegLRSensorType, nType) != 0) return;
    if (nType == 1) {
        m_nLeftImageType = QSDX_IMAGE_MOSAIC_3;
        m_nRightImageType = QSDX_IMAGE_MOSAIC_6;
    } else {
        m_nLeftImageType = QSDX_IMAGE_GRAY8;
    }
    QsLogUtils::PrintLog(QS_LOG_INFO, "L Sensor Image Type %d", m_nLeftImageType.load());
}

int CQsXilinxTessilDevice::SetImageBitDepth(unsigned int nDepth)
{
    m_nImageBitDepth = nDepth;
    return 0;
}

int CQsXilinxTessilDevice::GetImageBitDepth(unsigned int& nDepth)
{
    nDepth = m_nImageBitDepth.load();
    return 0;
}

int CQsXilinxTessilDevice::SetImageConvertAlignPos(unsigned int nPos)
{
    m_nImageConvertAlignPos = nPos;
    return 0;
}

int CQsXilinxTessilDevice::GetImageConvertAlignPos(unsigned int& nPos)
{
    nPos = m_nImageConvertAlignPos.load();
    return 0;
}

int CQsXilinxTessilDevice::SaveLRImageCacheData(const char* pszLeft, const char* pszRight)
{
    if (pszLeft == nullptr || pszRight == nullptr || pszLeft[0] == '\0' || pszRight[0] == '\0') return -59998;
    std::lock_guard<std::mutex> lock(m_mutexImageCache);
    // Before the first image pair nothing is written: a file in the caller's place keeps its bytes.
    for (const SQsDxImageData& image : m_arrImageCache) {
        if (image.pData == nullptr || image.nSize == 0) return -79926;
    }
    const char* arrPath[2] = {pszLeft, pszRight};
    for (int i = 0; i < 2; ++i) {
        const int nRet = SaveDataToFile(arrPath[i], m_arrImageCache[i].pData, m_arrImageCache[i].nSize);
        if (nRet != 0) return nRet;
    }
    return 0;
}

void CQsXilinxTessilDevice::_CopyImageCache(int nSide, const SQsDxImageData& image)
{
    std::lock_guard<std::mutex> lock(m_mutexImageCache);
    SQsDxImageData& cache = m_arrImageCache[nSide];
    unsigned int& nCapacity = m_arrImageCacheCapacity[nSide];
    if (cache.pData == nullptr || nCapacity < image.nSize) {
        _ReleaseImageCacheData(&cache, &nCapacity);
        cache.pData = new (std::nothrow) unsigned char[image.nSize];
        if (cache.pData == nullptr) return;
        nCapacity = image.nSize;
    }
    unsigned char* pBuffer = cache.pData;
    cache = image;
    cache.pData = pBuffer;
    std::memcpy(pBuffer, image.pData, image.nSize);
}

void CQsXilinxTessilDevice::_ReleaseImageCacheData(SQsDxImageData* pImage, unsigned int* pnCapacity)
{
    if (pImage == nullptr) return;
    delete[] pImage->pData;
    std::memset(pImage, 0, sizeof(*pImage));
    if (pnCapacity != nullptr) *pnCapacity = 0;
}

void CQsXilinxTessilDevice::_TakeSurface(IQsSurface** ppSurface, IQsSurface* pNew)
{
    if (pNew == nullptr) return;
    QsSafeRelease(ppSurface);
    *ppSurface = pNew;
}

void CQsXilinxTessilDevice::_ProcessSensorImage(IQsSurface** ppSurface)
{
    IQsSurface* pConverted = nullptr;
    if (!QsImageConvertUtils::ConvertImage(QSDX_IMAGE_BGR24, m_pSurfacePool, *ppSurface, 0, 0, &pConverted)) return;
    _TakeSurface(ppSurface, pConverted);
    SQsDxImageData image;
    if (!QsImageConvertUtils::Surface2DxImage(*ppSurface, image)) return;
    // The record points into the converted surface's own pixels: the processing works in place.
    if (m_bImageAutoExpose.load() != 0) _AutoExposeStep(image);
    QsImageUtils::ProcessColour(image, m_bISPAWB.load() != 0, m_bISPCCM.load() != 0, m_bAWBAuto, m_arrAWBGains);
    if (m_bISPBeautify.load() != 0) QsImageUtils::ISPBeautify(image, m_sBeautifyParam);
}

void CQsXilinxTessilDevice::_AutoExposeStep(const SQsDxImageData& image)
{
    double dMean = 0.0;
    if (!QsImageCheckUtils::CalcImageMean(image, dMean)) return;
    EQsDxExposeMode eMode = keExposeMode_Manual;
    unsigned int nExpose = 0;
    if (GetExpose(eMode, nExpose) != 0) return;
    double dFactor = 1.0;
    if (dMean < m_dAutoExposeTarget * 0.98) {
        dFactor = 1.0 + m_dAutoExposeStep;
    } else if (dMean > m_dAutoExposeTarget * 1.02) {
        dFactor = 1.0 - m_dAutoExposeStep;
    } else {
        return;
    }
    SetExpose(eMode, static_cast<unsigned int>(static_cast<double>(nExpose) * dFactor));
}

void CQsXilinxTessilDevice::_ProcessColorImage(IQsSurface** ppSurface)
{
    const bool bColorLeft = m_nLeftImageType.load() != QSDX_IMAGE_GRAY8;
    IQsSurface* pNew = nullptr;
    if (bColorLeft &&
        QsImageConvertUtils::ConvertImage(QsGlobalSetting::GetSetting()->nOutputImageFormat, m_pSurfacePool, *ppSurface,
                                          0, 0, &pNew)) {
        _TakeSurface(ppSurface, pNew);
    }
    if (m_bRotateRGBImage.load() != 0 &&
        QsImageUtils::RotateImage(*ppSurface, m_eRGBRotateType.load(), m_pSurfacePool, &pNew)) {
        _TakeSurface(ppSurface, pNew);
    }
    SQsDxImageData image;
    if (!QsImageConvertUtils::Surface2DxImage(*ppSurface, image)) return;
    // The processing works in place on the output surface's pixels.
    const bool bProcess = (bColorLeft && (m_bISPAWB.load() != 0 || m_bISPCCM.load() != 0)) ||
                          m_bISPBeautify.load() != 0 || m_bSideCaptureSupported != 0;
    if (!bProcess) return;
    if (bColorLeft) {
        QsImageUtils::ProcessColour(image, m_bISPAWB.load() != 0, m_bISPCCM.load() != 0, m_bAWBAuto, m_arrAWBGains);
    }
    if (m_bISPBeautify.load() != 0) QsImageUtils::ISPBeautify(image, m_sBeautifyParam);
    if (m_bSideCaptureSupported != 0) QsImageUtils::ImageCorrection(image, m_bAWBAuto, m_arrAWBGains);
}

int CQsXilinxTessilDevice::_CreateImageSurface(const SQsDxImageData& image, IQsMemBlock* pBlock, IQsSurface** ppOut)
{
    *ppOut = nullptr;
    const uint32_t nPixels = image.nWidth * image.nHeight;
    IQsMemBlock* pPixels = nullptr;
    if (image.nBitsPerChannel == 16) {
        IQsMemBlock::SQsLockMemory mem;
        if (m_pBlockPool == nullptr || !m_pBlockPool->QueryBlock(nPixels, &pPixels) || pPixels == nullptr) return -79950;
        if (!pPixels->LockMemory(mem) || mem.pData == nullptr || mem.nSize < nPixels) {
            pPixels->Release();
            return -79950;
        }
        const unsigned int nShift = std::min(m_nImageConvertAlignPos.load(), 15u);
        for (uint32_t i = 0; i < nPixels; ++i) {
            uint16_t nValue = 0;
            std::memcpy(&nValue, image.pData + 2u * i, 2);
            mem.pData[i] = static_cast<unsigned char>((nValue >> nShift) & 0xFFu);
        }
        pPixels->UnLockMemory();
    } else if (!CQsXilinxTessilMemBlock::CreateInstance(pBlock, image.pData, nPixels, true, &pPixels)) {
        return -79926;
    }
    SQsSurfaceDesc desc;
    desc.nWidth = static_cast<int>(image.nWidth);
    desc.nHeight = static_cast<int>(image.nHeight);
    desc.nX = static_cast<int>(image.nX);
    desc.nY = static_cast<int>(image.nY);
    const int nFormat = QsImageConvertUtils::SurfaceFormatOfImageType(image.nImageType);
    desc.nFormat = nFormat >= 0 ? nFormat : QS_SURFACE_GRAY8;
    const bool bMade = QsCreateCustomSurface(desc, pPixels, ppOut);
    QsSafeRelease(&pPixels);
    if (!bMade || *ppOut == nullptr) {
        QsSafeRelease(ppOut);
        return -79926;
    }
    return 0;
}

void CQsXilinxTessilDevice::_TransformSensorImages(bool bRotate, bool bMapROI, IQsSurface* arrSurface[2])
{
    IQsSurface* pNew = nullptr;
    if (bRotate) {
        // Capability bit 2 tells whether the sensor's images come upside down.
        const int eType = m_sCapability.Has(2) ? keImageRotate_180 : keImageRotate_None;
        for (int i = 0; i < 2; ++i) {
            if (arrSurface[i] != nullptr && QsImageUtils::RotateImage(arrSurface[i], eType, m_pSurfacePool, &pNew)) {
                _TakeSurface(&arrSurface[i], pNew);
            }
        }
    }
    if (arrSurface[0] == nullptr || arrSurface[1] == nullptr) return;
    IQsMapData* pMap = m_bSaveRawData == 0 && bMapROI ? _QueryMapDataRef() : nullptr;
    if (pMap != nullptr) {
        const bool bSwing = _IsEnableSwingMotor();
        for (int i = 0; i < 2; ++i) {
            const int nMapIndex = i == 0 ? 1 : 0;
            SQsXilROIRect target = m_arrCalibROI[i];
            if (bSwing) {
                // With a swing motor the image keeps the rectangle the map gives its own one.
                const SQsSurfaceDesc desc = arrSurface[i]->GetDesc();
                const SQsMapRect own{desc.nX, desc.nX + desc.nWidth, desc.nY, desc.nY + desc.nHeight};
                SQsMapRect converted{0, 0, 0, 0};
                if (!pMap->ConvertROI(nMapIndex, own, converted)) continue;
                target = {converted.nLeft, converted.nRight, converted.nTop, converted.nBottom};
            }
            if (_MapSensorImage(pMap, nMapIndex, arrSurface[i], m_sWorkResolution.nWidth, m_sWorkResolution.nHeight,
                                target, &pNew)) {
                _TakeSurface(&arrSurface[i], pNew);
            }
        }
        QsSafeRelease(&pMap);
        return;
    }
    // A scaled sensor gets its images at the scaled resolution.
    if (m_bScaling == 0 || m_sScaledResolution.nWidth <= 0 || m_sScaledResolution.nHeight <= 0) return;
    for (int i = 0; i < 2; ++i) {
        if (QsImageUtils::ScaleImage(arrSurface[i], m_sScaledResolution.nWidth, m_sScaledResolution.nHeight,
                                     m_pSurfacePool, &pNew)) {
            _TakeSurface(&arrSurface[i], pNew);
        }
    }
}

bool CQsXilinxTessilDevice::_MapSensorImage(IQsMapData* pMap, int nMapIndex, IQsSurface* pImage, int nWidth,
                                            int nHeight, const SQsXilROIRect& target, IQsSurface** ppOut)
{
    *ppOut = nullptr;
    if (pMap == nullptr || pImage == nullptr) return false;
    // The part of the full image that holds the sensor's pixels (what lies beyond it is cut).
    const SQsSurfaceDesc desc = pImage->GetDesc();
    const SQsMapRect source{std::max(desc.nX, 0), std::min(desc.nX + desc.nWidth, nWidth), std::max(desc.nY, 0),
                            std::min(desc.nY + desc.nHeight, nHeight)};
    IQsSurface* pFull = nullptr;
    if (!QsImageUtils::FillImage(pImage, nWidth, nHeight, m_pSurfacePool, &pFull)) return false;
    const SQsMapRect rect{target.nLeft, target.nRight, target.nTop, target.nBottom};
    const bool bMapped = QsMatrixUtils::MapImageRoi(nMapIndex, pFull, source, rect, pMap, m_pSurfacePool, ppOut);
    QsSafeRelease(&pFull);
    return bMapped && *ppOut != nullptr;
}

// ---- HDR composition ----

void CQsXilinxTessilDevice::_RGBHDRProcessParaInit(SQsDxRGBHDRProcessPara* pPara)
{
    unsigned char byHDR = 0;
    const bool bOn = m_pRGBCamera != nullptr && m_pRGBCamera->IsEnable(nullptr) &&
                     m_pRGBCamera->IsEnableHDR(byHDR) == 0 && byHDR == 1;
    _ReleaseRGBHDRProcessPara(pPara);
    if (!bOn) return;
    pPara->nEnabled = 1;
    unsigned int nLowExp = 0;
    if (GetLowExpNum(nLowExp) == 0) pPara->nLowExpNum = nLowExp;
    pPara->nImageMode = m_pRGBCamera->GetRGBHDRImageMode(nullptr);
    m_pRGBCamera->GetConfigMoltenPoolROI(&pPara->sMoltenPoolROI);
}

void CQsXilinxTessilDevice::_ReleaseRGBHDRProcessPara(SQsDxRGBHDRProcessPara* pPara)
{
    if (pPara == nullptr) return;
    QsSafeRelease(&pPara->pBlock);
    QsSafeRelease(&pPara->pBaseSurface);
    *pPara = SQsDxRGBHDRProcessPara();
}

bool CQsXilinxTessilDevice::_CenterImageProcess(IQsSurface** ppSurface, uint32_t& nFrameIndex)
{
    if (ppSurface == nullptr || *ppSurface == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::_CenterImageProcess: Input ppISurface is nullptr");
        return false;
    }
    SQsDxRGBHDRProcessPara& para = m_sHDRPara;
    // Bit 16 marks the start of an HDR cycle; the index is its low 16 bits.
    const bool bMarker = (nFrameIndex & 0x10000u) != 0;
    nFrameIndex &= 0xFFFFu;
    bool bLowExp = false;
    if (bMarker) {
        para.nFrameCounter = 0;
    } else {
        ++para.nFrameCounter;
        bLowExp = para.nFrameCounter == para.nLowExpNum;
    }
    if (nFrameIndex != ((para.nLastFrameIndex + 1u) & 0xFFFFu)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "CQsXilinxTessilDevice::_CenterImageProcess: FrameIdx Jump: nFrameIdx: %d, nLastFrameIdx: %d",
                             static_cast<int>(nFrameIndex), static_cast<int>(para.nLastFrameIndex));
    }
    para.nLastFrameIndex = nFrameIndex;
    if (para.nEnabled == 0) return true;

    switch (para.nImageMode) {
    case 0:
        if (bLowExp) para.bBasePresent = true;
        return true;
    case 1:
        if (bLowExp) {
            para.bBasePresent = true;
            QsSafeRelease(&para.pBaseSurface);
            para.pBaseSurface = *ppSurface;
            para.pBaseSurface->AddRef();
            return false;
        }
        return para.bBasePresent && _RGBHDROverlayProcess(&para, ppSurface);
    case 2: return !bLowExp;
    case 3:
        if (bLowExp) para.bBasePresent = true;
        return bLowExp;
    default: return true;
    }
}

bool CQsXilinxTessilDevice::_RGBHDROverlayProcess(SQsDxRGBHDRProcessPara* pPara, IQsSurface** ppSurface)
{
    if (pPara == nullptr || ppSurface == nullptr || *ppSurface == nullptr || pPara->pBaseSurface == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::_RGBHDROverlayProcess: Surface is nullptr");
        return false;
    }
    IQsSurface* pCurrent = *ppSurface;
    IQsSurface* pBase = pPara->pBaseSurface;
    unsigned char* pCur = nullptr;
    unsigned char* pDst = nullptr;
    uint32_t nCurSize = 0;
    uint32_t nDstSize = 0;
    if (!pCurrent->LockSurface(&pCur, &nCurSize)) return false;
    if (!pBase->LockSurface(&pDst, &nDstSize)) {
        pCurrent->UnLockSurface();
        return false;
    }
    const SQsSurfaceDesc cur = pCurrent->GetDesc();
    const SQsSurfaceDesc base = pBase->GetDesc();
    const int nChannel = QsImageUtils::GetChannelCount(QsImageConvertUtils::ImageTypeOfSurfaceFormat(cur.nFormat));
    if (nChannel == 0) {
        pBase->UnLockSurface();
        pCurrent->UnLockSurface();
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::_RGBHDROverlayProcess: nChannel is 0");
        return false;
    }
    // The ROI in the current image's coordinates, cut to what both images hold.
    const int64_t nLeft = std::max<int64_t>(0, int64_t(pPara->sMoltenPoolROI.nLeft) - cur.nX);
    const int64_t nTop = std::max<int64_t>(0, int64_t(pPara->sMoltenPoolROI.nTop) - cur.nY);
    const int64_t nRight = std::min<int64_t>({int64_t(pPara->sMoltenPoolROI.nRight) - cur.nX, cur.nWidth, base.nWidth});
    const int64_t nBottom =
        std::min<int64_t>({int64_t(pPara->sMoltenPoolROI.nBottom) - cur.nY, cur.nHeight, base.nHeight});
    const uint64_t nCurStride = uint64_t(cur.nWidth) * uint64_t(nChannel);
    const uint64_t nBaseStride = uint64_t(base.nWidth) * uint64_t(nChannel);
    if (nRight > nLeft && nCurStride * uint64_t(cur.nHeight) <= nCurSize &&
        nBaseStride * uint64_t(base.nHeight) <= nDstSize) {
        const uint64_t nBytes = uint64_t(nRight - nLeft) * uint64_t(nChannel);
        for (int64_t y = nTop; y < nBottom; ++y) {
            std::memcpy(pDst + uint64_t(y) * nBaseStride + uint64_t(nLeft) * uint64_t(nChannel),
                        pCur + uint64_t(y) * nCurStride + uint64_t(nLeft) * uint64_t(nChannel), nBytes);
        }
    }
    pBase->UnLockSurface();
    pCurrent->UnLockSurface();
    pBase->AddRef();
    pCurrent->Release();
    *ppSurface = pBase;
    return true;
}
