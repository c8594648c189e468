// The platform check, depth-map and grey images of point clouds, image files,
// and the USB serial relay functions this library does not support.
#include "api/QsDxGuard.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "QsSurface.h"
#include "QsSystemUtils.h"
#include "core/QsApplication.h"
#include "core/QsSDKAppHelper.h"
#include "link/QsNetWorkUtils.h"

#include "QsDxSDK.h"

// QsDx_CheckPlatform hands out the library's card array through a reinterpret_cast to the public
// type, so the two records must agree byte for byte. A change to only one of them stops the build
// here.
static_assert(sizeof(SQsDxNetCardInfo) == sizeof(SQsNetCardInfo), "the public card record is the library's");
// Equal sizes would not reveal two swapped fields, so the position of one field is pinned as well.
static_assert(offsetof(SQsDxNetCardInfo, nLinkSpeed) == offsetof(SQsNetCardInfo, nLinkSpeed), "card record layout");
// QsDx_CheckPlatform assigns the whole record through the caller's pointer; if it grew, the write
// would run past the end of a record compiled with the smaller layout.
static_assert(sizeof(SQsDxPlatformInfo) == 64, "SQsDxPlatformInfo is a fixed 64-byte record");
static_assert(sizeof(SQsDepthMapImgCtlPara) == 32, "SQsDepthMapImgCtlPara is a fixed 32-byte record");

namespace {

constexpr int QS_PLATFORM_NOT_INIT = -60000;
constexpr int QS_PLATFORM_NULL = -79993;
constexpr int QS_IMAGE_BAD_ARG = -59998;
constexpr int QS_RELAY_NOT_SUPPORTED = -80000;

/** A record's text field as a terminated string. */
template <size_t N> std::string FieldText(const char (&field)[N])
{
    // strnlen stops at N, so a field filled to its last byte without a terminator still gives a
    // string of N characters.
    return std::string(field, strnlen(field, N));
}

} // namespace

extern "C" {

// Rebuilds the application's device and card lists, then returns pointers into them. The next call
// clears those lists, so a caller should copy what it wants to keep before calling again.
QSDX_API int QsDx_CheckPlatform(SQsDxPlatformInfo* info)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_PLATFORM_NOT_INIT;
        if (info == nullptr) return QS_PLATFORM_NULL;
        // Emptied first so that devices found by an earlier check are not reported again by this
        // one.
        pApp->ClearSameMACDevice();
        pApp->ClearVLANErrorDevice();
        pApp->ClearIPConflictDevice();
        pApp->ClearNetCardInfo();
        uint32_t nFlags = 0;
        if (QsSystemUtils::HasAdministratorToken()) nFlags |= QSDX_PLATFORM_ADMINISTRATOR;

        QsDx_ResearchDevice(0x10);
        int nCount = 0;
        // The first call, with no buffer, only asks for the count; the second fills the records.
        QsDx_GetBivaneDeviceInfo(nullptr, &nCount);
        std::vector<SQsDxBivaneInfo> vecFound(size_t(nCount > 0 ? nCount : 0));
        if (nCount > 0) QsDx_GetBivaneDeviceInfo(vecFound.data(), &nCount);
        // The second call may report another count than the first. With 5 announced and 3
        // delivered, the vector shrinks to 3, and no unfilled record is examined as a device.
        vecFound.resize(size_t(nCount > 0 ? nCount : 0));
        std::set<std::string> setMAC;
        for (const SQsDxBivaneInfo& record : vecFound) {
            SQsDxEthernetEyeConfigInfo config{};
            // A device whose configuration cannot be read still takes part in the MAC comparison;
            // the speed, jumbo frame and subnet tests are left out for it.
            const bool bConfig = QsDx_GetEthernetEyeConfigInfo(&record, &config) == 0;
            SQsNetCardInfo card{};
            if (bConfig) {
                // Copied out of the byte field into a real record, which avoids reading it through
                // a pointer of the wrong type or alignment.
                std::memcpy(&card, config.byNetCardInfo, sizeof(card));
                // A speed the system does not report is not a slow card.
                if (card.nLinkSpeed != QS_NETCARD_SPEED_UNKNOWN && card.nLinkSpeed <= 100) {
                    nFlags |= QSDX_PLATFORM_SLOW_CARD;
                }
                if (QsSystemUtils::IsOpenJumboFrame(card.nIndex)) nFlags |= QSDX_PLATFORM_JUMBO;
            }
            // The insert fails when the MAC is already in the set, so the first device with an
            // address is not listed, only the later ones: three devices sharing one address add
            // two entries.
            if (!setMAC.insert(FieldText(record.szDeviceMAC)).second) {
                nFlags |= QSDX_PLATFORM_SAME_MAC;
                pApp->AddSameMACDevice(record);
            }
            if (record.nDeviceType >= 2 && record.nDeviceType <= 4 && bConfig) {
                unsigned char byDevice[4], byHost[4];
                // Both addresses are reduced with the mask of the host's card, so only their
                // network parts are compared. With a mask ending in 255.0, a device ending in 1.10
                // and a host ending in 2.20 give 1.0 and 2.0 and are reported.
                QsNetWorkUtils::CalcNetworkAddress(config.byDeviceIP, card.byMask, byDevice);
                QsNetWorkUtils::CalcNetworkAddress(config.byHostIP, card.byMask, byHost);
                if (std::memcmp(byDevice, byHost, 4) != 0) {
                    nFlags |= QSDX_PLATFORM_SUBNET;
                    pApp->AddVLANErrorDevice(record);
                }
            }
        }
        std::vector<SQsNetCardInfo> vecCards;
        if (QsNetWorkUtils::QueryAllNetworkInfo(vecCards) && !vecCards.empty()) pApp->AddNetCardInfo(vecCards);

        // Built in a local record and copied out at the end, so the caller's record is untouched
        // if the check stops earlier.
        SQsDxPlatformInfo out{};
        out.nFlags = nFlags;
        // One variable serves all three getters, so each count has to be stored before the next
        // getter overwrites it.
        unsigned int n = 0;
        out.pNetCards = reinterpret_cast<const SQsDxNetCardInfo*>(pApp->GetNetCardInfo(n));
        out.nNetCardCount = n;
        out.pSameMACDevices = pApp->GetSameMACDevice(n);
        out.nSameMACCount = n;
        out.pSubnetDevices = pApp->GetVLANErrorDevice(n);
        out.nSubnetCount = n;
        *info = out;
        // Each flag counts, including the administrator one: 1 means that no flag at all was set,
        // and otherwise nFlags tells which.
        return nFlags == 0 ? 1 : 0;
    });
}

// Works in three steps: ask for the dimensions, allocate a record and a pixel block of that size,
// then let the generator fill them. On success the caller owns the record.
QSDX_API int QsDx_CreateDepthMapImage(int type, const void* points, unsigned int count,
                                      const SQsDepthMapImgCtlPara* control, SQsDxImageData** image)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (image == nullptr) return QS_IMAGE_BAD_ARG;
        unsigned int nWidth = 0, nHeight = 0;
        const int nSize = QsImageUtils::GetDepthMapImageSize(type, points, count, control, &nWidth, &nHeight);
        if (nSize != 0) return nSize;
        // Zeroed, so that a record returned without pixels has a null pData and sizes of 0.
        auto* pImage = static_cast<SQsDxImageData*>(std::calloc(1, sizeof(SQsDxImageData)));
        if (pImage == nullptr) return -79992;
        // 640 by 480 takes 307200 bytes at 8 bits and 614400 at 16. Another depth gives 0, and the
        // empty record is then returned without running the generator.
        const size_t nBytes = control->nBitDepth == 8    ? size_t(nWidth) * nHeight
                              : control->nBitDepth == 16 ? size_t(nWidth) * nHeight * 2
                                                         : 0;
        int nStatus = 0;
        if (nBytes != 0) {
            pImage->pData = static_cast<unsigned char*>(std::malloc(nBytes));
            if (pImage->pData == nullptr) {
                std::free(pImage);
                return -79992;
            }
            pImage->nSize = uint32_t(nBytes);
            pImage->nWidth = nWidth;
            pImage->nHeight = nHeight;
            nStatus = QsImageUtils::GenerateDepthMapImage(type, points, count, control, pImage);
            if (nStatus != 0) {
                // Frees the record along with its pixels; the caller's pointer is then nulled so
                // it cannot refer to released memory.
                QsSDKAppHelper::ReleaseImageData(pImage);
                *image = nullptr;
                return nStatus;
            }
        }
        *image = pImage;
        return nStatus;
    });
}

QSDX_API int QsDx_CreateGrayImage(int type, const void* points, unsigned int count, float value, SQsDxImageData** image)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        // Declared outside the surface's lifetime: the pool reference is dropped when the lambda
        // ends, after the surface taken from it has been released.
        CQsAutoRelease<IQsSurfacePool> spPool;
        if (pApp == nullptr || !pApp->QuerySurfacePool(spPool.Receive()) || !spPool) return QS_IMAGE_BAD_ARG;
        if (image == nullptr) return QS_IMAGE_BAD_ARG;
        IQsSurface* pSurface = nullptr;
        const int nStatus = QsImageUtils::GenerateGrayImage(type, points, count, value, spPool.Get(), &pSurface);
        if (nStatus != 0) return nStatus;
        SQsDxImageData* pImage = nullptr;
        QsSDKAppHelper::CreateImageData(pSurface, &pImage);
        // Released before the null test, so the surface is given back whether or not the copy into
        // an image record worked. A pImage still null is the sign of failure.
        pSurface->Release();
        if (pImage == nullptr) return -79992;
        *image = pImage;
        return 0;
    });
}

QSDX_API int QsDx_LoadImageFromFile(const char* path, SQsDxImageData** image)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (path == nullptr || image == nullptr) return QS_IMAGE_BAD_ARG;
        IQsSurface* pSurface = nullptr;
        // No pool is passed, so unlike the grey image this needs no application object here.
        const int nStatus = QsImageUtils::LoadImage(path, nullptr, &pSurface);
        if (nStatus != 0) return nStatus;
        SQsDxImageData* pImage = nullptr;
        QsSDKAppHelper::CreateImageData(pSurface, &pImage);
        pSurface->Release();
        if (pImage == nullptr) return -79992;
        *image = pImage;
        return 0;
    });
}

QSDX_API int QsDx_LoadDepthMapTiffImage(const char* path, unsigned int* width, unsigned int* height,
                                        SQsDx3DPointF* points, unsigned int* count)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_PLATFORM_NOT_INIT;
        return QsImageUtils::LoadDepthMapTiffImage(path, width, height, points, count);
    });
}

QSDX_API int QsDx_SaveDepthMapTiffImage(const char* path, unsigned int width, unsigned int height, int type,
                                        const void* points)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_PLATFORM_NOT_INIT;
        return QsImageUtils::SaveDepthMapTiffImage(path, width, height, type, points);
    });
}

// USB serial relays: not supported; no argument is touched.
QSDX_API int QsDx_SearchUSBSerialRelay(void*, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_GetUSBSerialRelayCfgPara(void*, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_IsUSBSerialRelayOpen(void*)
{
    // Answers 1 and not QS_RELAY_NOT_SUPPORTED, unlike the other relay functions, so it cannot be
    // used to probe for relay support.
    return 1;
}
QSDX_API int QsDx_OpenUSBSerialRelay(void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_CloseUSBSerialRelay(void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_GetOpenedUSBSerialRelayList(void*, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_GetUSBSerialRelayChannelOnOffState(void*, int, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_SetUSBSerialRelayChannelOnOff(void*, unsigned char, int, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_GetUSBSerialRelayAllChannelOnOffState(void*, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}
QSDX_API int QsDx_SetUSBSerialRelayAllChannelOnOff(void*, unsigned char, void*)
{
    return QS_RELAY_NOT_SUPPORTED;
}

} // extern "C"
