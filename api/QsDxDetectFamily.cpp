#include "api/QsDxDetectFamily.h"

#include "core/QsSDKDeviceCenter.h"

#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"

namespace QsDxFamily {

bool IsKnownHandle(void* hDevice)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr || hDevice == nullptr) return false;
    CQsAutoRelease<CQsSDKDeviceCenter> spCenter;
    if (!pApp->QueryDeviceCenter(spCenter.Receive()) || !spCenter) return false;
    return spCenter->IsValidHandle(hDevice);
}

int CheckHandle(void* hDevice)
{
    if (QsSDKAppHelper::GetApp() == nullptr) return QS_FAMILY_NOT_INIT;
    if (hDevice == nullptr || !IsKnownHandle(hDevice)) return QS_FAMILY_INVALID_HANDLE;
    return 0;
}

void ConvertToOutputFormat(IQsSurfacePool* pPool, const SQsVideoResolution& resTarget, IQsSurface** ppSurface)
{
    if (ppSurface == nullptr || *ppSurface == nullptr) return;
    IQsSurface* pConverted = nullptr;
    if (QsImageConvertUtils::ConvertImage(QsGlobalSetting::GetSetting()->nOutputImageFormat, pPool, *ppSurface,
                                          resTarget.nWidth, resTarget.nHeight, &pConverted) &&
        pConverted != nullptr) {
        (*ppSurface)->Release();
        *ppSurface = pConverted;
    }
}

void HandOutSurface(IQsSurface* pSurface, SQsVideoResolution resTarget, SQsDxImageData** ppOut)
{
    if (pSurface == nullptr) return;
    if (QsGlobalSetting::GetSetting()->bKeepOwnSize != 0) {
        resTarget.nWidth = pSurface->GetDesc().nWidth;
        resTarget.nHeight = pSurface->GetDesc().nHeight;
    }
    CQsAutoRelease<IQsSurfacePool> spPool;
    if (CQsApplication* pApp = QsSDKAppHelper::GetApp()) pApp->QuerySurfacePool(spPool.Receive());
    ConvertToOutputFormat(spPool.Get(), resTarget, &pSurface);
    QsSDKAppHelper::CreateImageData(pSurface, ppOut);
    pSurface->Release();
}

int HandOutImages(void* hDevice, IQsDetectResult* pResult, SQsDxImageData** ppLeft, SQsDxImageData** ppRight,
                  int nNoResult)
{
    if (pResult == nullptr) return nNoResult;
    CQsAutoRelease<IQsSurface> spLeft;
    CQsAutoRelease<IQsSurface> spRight;
    pResult->GetSurface(spLeft.Receive(), spRight.Receive());
    if (!spLeft) return nNoResult;

    CQsAutoRelease<IQsSurfacePool> spPool;
    if (CQsApplication* pApp = QsSDKAppHelper::GetApp()) pApp->QuerySurfacePool(spPool.Receive());
    SQsVideoResolution resWork{};
    QsSDKAppHelper::GetDeviceResolution(hDevice, resWork);

    struct SQsWanted
    {
        SQsDxImageData** ppOut;
        CQsAutoRelease<IQsSurface>* pspSurface;
    };
    const SQsWanted arrWanted[2] = {{ppLeft, &spLeft}, {ppRight, &spRight}};
    for (const SQsWanted& wanted : arrWanted) {
        if (wanted.ppOut == nullptr || !*wanted.pspSurface) continue;
        IQsSurface* pSurface = wanted.pspSurface->Detach();
        ConvertToOutputFormat(spPool.Get(), resWork, &pSurface);
        wanted.pspSurface->Reset(pSurface);
        SQsDxImageData* pImage = nullptr;
        QsSDKAppHelper::CreateImageData(pSurface, &pImage);
        if (pImage != nullptr) *wanted.ppOut = pImage;
    }
    return 0;
}

int BeginTool(void* hDevice, unsigned int nType)
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    void* arrHandles[1] = {hDevice};
    return QsSDKAppHelper::InitDetectTool(arrHandles, 1, nType);
}

void EndTool(void* hDevice, unsigned int nType)
{
    if (QsSDKAppHelper::GetApp() == nullptr) return;
    QsSDKAppHelper::DestroyDetectTool(hDevice, nType);
}

} // namespace QsDxFamily
