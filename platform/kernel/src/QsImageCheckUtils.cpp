// Image checks of the stand-in kernel.
#include "QsImageCheckUtils.h"

#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"

#include "../../../include/QsDxSDK.h"

namespace QsImageCheckUtils {

// Checks image records and surfaces before pixel code walks their memory: a supported format,
// sides from 1 to s_nMaxImageSide and a buffer that holds the claimed size. CheckImageData and
// CheckSurface return 0 or a negative code, which separates an unsupported format (-79927) from a
// bad size or buffer (-79926). CalcImageMean runs CheckImageData first, so its loop stays within
// nSize.
int CheckImageData(const SQsDxImageData& image)
{
    const int nChannels = QsImageUtils::GetChannelCount(image.nImageType);
    if (nChannels == 0) return -79927;
    if (image.nBitsPerChannel != 8 && image.nBitsPerChannel != 16) return -79927;
    if (image.pData == nullptr || image.nWidth == 0 || image.nHeight == 0 || image.nWidth > s_nMaxImageSide ||
        image.nHeight > s_nMaxImageSide) {
        return -79926;
    }
    // Rows are taken as packed, without padding, and the product is formed in 64 bits. A 4 x 2
    // image of 3 channels at 16 bits needs 4 * 2 * 3 * 2 = 48 bytes.
    const uint64_t nNeed = uint64_t(image.nWidth) * image.nHeight * uint64_t(nChannels) * (image.nBitsPerChannel / 8u);
    return image.nSize < nNeed ? -79926 : 0;
}

int CheckSurface(IQsSurface* pSurface)
{
    if (pSurface == nullptr) return -79928;
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    if (desc.nFormat < QS_SURFACE_GRAY8 || desc.nFormat > QS_SURFACE_RGB332) return -79927;
    if (desc.nWidth <= 0 || desc.nHeight <= 0 || uint32_t(desc.nWidth) > s_nMaxImageSide ||
        uint32_t(desc.nHeight) > s_nMaxImageSide) {
        return -79926;
    }
    const uint64_t nRow = uint64_t(desc.nWidth) * uint64_t(QsSurfaceBytesPerPixel(desc.nFormat));
    // A pitch of zero or less stands for packed rows.
    const uint64_t nPitch = desc.nPitch > 0 ? uint64_t(desc.nPitch) : nRow;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize)) return -79928;
    pSurface->UnLockSurface();
    if (pData == nullptr) return -79928;
    return nPitch < nRow || nPitch * uint64_t(desc.nHeight) > nSize ? -79926 : 0;
}

bool CalcImageMean(const SQsDxImageData& image, double& dMean)
{
    // The sum adds single bytes, so 16-bit images are refused; dMean is left unset on false.
    if (CheckImageData(image) != 0 || image.nBitsPerChannel != 8) return false;
    const uint64_t nCount =
        uint64_t(image.nWidth) * image.nHeight * uint64_t(QsImageUtils::GetChannelCount(image.nImageType));
    uint64_t nSum = 0;
    for (uint64_t i = 0; i < nCount; ++i) nSum += image.pData[i];
    dMean = static_cast<double>(nSum) / static_cast<double>(nCount);
    return true;
}

} // namespace QsImageCheckUtils
