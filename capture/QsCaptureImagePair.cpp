/*
 * Turns one left and right image of an eye device into a surface collection, so that both capture
 * objects answer a single request the same way.
 */
#include "capture/QsCaptureImagePair.h"

#include "core/QsTimeouts.h"

int QsRequestImagePair(IQsEyeDevice* pDevice, IQsSurfaceCollection** ppSurfaces)
{
    if (ppSurfaces == nullptr || pDevice == nullptr) return -79993;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    if (pDevice->GetImage(&pLeft, &pRight, static_cast<int>(QsGetTimeouts().nImageWaitMs.load())) == 0 &&
        QsCreateSurfaceCollection(ppSurfaces) && *ppSurfaces != nullptr) {
        (*ppSurfaces)->SetSurface(0, pLeft);
        (*ppSurfaces)->SetSurface(1, pRight);
    }
    // Both are released past the null checks, also when GetImage failed after filling one.
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return *ppSurfaces != nullptr ? 0 : -79959;
}
