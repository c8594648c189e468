/*
 * Turns the surfaces of a raw capture into image records and passes them to the user's callback.
 * OnCaptureSurface fetches up to three surfaces, lets _Convert replace each with one in the
 * configured output format, and then runs the callback on the same thread, so a slow callback
 * holds up delivery. Detection results and other data blocks are ignored.
 */
#include "core/QsDeviceDataCaptureCB.h"

#include "core/QsApplication.h"
#include "core/QsSDKAppHelper.h"

#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"

CQsDeviceDataCaptureCB::CQsDeviceDataCaptureCB(const SQsVideoResolution& resWork, const SQsVideoResolution& resColor,
                                               QsDxCaptureCallBack pfnCallBack, void* pUser)
    : m_pfnCallBack(pfnCallBack), m_pUser(pUser), m_resWork(resWork), m_resColor(resColor)
{
}

// Swaps the surface in place: on success the old reference is released and the caller owns the
// converted one instead. On failure the pointer is left alone, so the callback gets that image
// unconverted.
void CQsDeviceDataCaptureCB::_Convert(IQsSurfacePool* pPool, const SQsVideoResolution& resTarget,
                                      IQsSurface** ppSurface)
{
    IQsSurface* pConverted = nullptr;
    const SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    if (QsImageConvertUtils::ConvertImage(pSetting->nOutputImageFormat, pPool, *ppSurface, resTarget.nWidth,
                                          resTarget.nHeight, &pConverted) &&
        pConverted != nullptr) {
        (*ppSurface)->Release();
        *ppSurface = pConverted;
    }
}

void CQsDeviceDataCaptureCB::OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces,
                                              const SQsOutputFrameProps& props)
{
    (void)pSource;
    if (m_pfnCallBack == nullptr || pSurfaces == nullptr) return;
    if (pSurfaces->GetCount() < 2) return;

    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    IQsSurface* pColor = nullptr;
    pSurfaces->GetSurface(0, &pLeft);
    pSurfaces->GetSurface(1, &pRight);
    pSurfaces->GetSurface(2, &pColor);

    IQsSurfacePool* pPool = nullptr;
    if (CQsApplication* pApp = QsSDKAppHelper::GetApp()) pApp->QuerySurfacePool(&pPool);

    const bool bKeepOwnSize = QsGlobalSetting::GetSetting()->bKeepOwnSize != 0;
    if (pLeft != nullptr && pRight != nullptr) {
        SQsVideoResolution resTarget = m_resWork;
        // With the switch on, the left image's own size is the target for both images, so the
        // right one is brought to the left's size and not to its own.
        if (bKeepOwnSize) {
            resTarget.nWidth = pLeft->GetDesc().nWidth;
            resTarget.nHeight = pLeft->GetDesc().nHeight;
        }
        _Convert(pPool, resTarget, &pLeft);
        _Convert(pPool, resTarget, &pRight);
    }
    if (pColor != nullptr) {
        SQsVideoResolution resTarget = m_resColor;
        if (bKeepOwnSize) {
            resTarget.nWidth = pColor->GetDesc().nWidth;
            resTarget.nHeight = pColor->GetDesc().nHeight;
        }
        _Convert(pPool, resTarget, &pColor);
    }
    QsSafeRelease(&pPool);

    SQsDxImageData imgLeft = {};
    SQsDxImageData imgRight = {};
    SQsDxImageData imgColor = {};
    if (pColor != nullptr) QsImageConvertUtils::Surface2DxImage(pColor, imgColor);
    // Left and right go out as a pair or not at all: if one is missing only the colour image is
    // reported, and without that the callback is not called.
    if (pLeft != nullptr && pRight != nullptr) {
        QsImageConvertUtils::Surface2DxImage(pLeft, imgLeft);
        QsImageConvertUtils::Surface2DxImage(pRight, imgRight);
        m_pfnCallBack(&imgLeft, &imgRight, pColor != nullptr ? &imgColor : nullptr, &props, m_pUser);
    } else if (pColor != nullptr) {
        m_pfnCallBack(nullptr, nullptr, &imgColor, &props, m_pUser);
    }

    // The records point into these surfaces, so the references must last until the callback has
    // returned.
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    QsSafeRelease(&pColor);
}

void CQsDeviceDataCaptureCB::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    (void)pSource;
    (void)pResult;
}

void CQsDeviceDataCaptureCB::OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock)
{
    (void)pSource;
    (void)pBlock;
}
