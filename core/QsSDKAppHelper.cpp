/*
 * Resolves opaque device handles into referenced devices and tools through one application
 * pointer, which Init publishes and Destroy clears. Most helpers take a temporary reference to the
 * handle registry from that application, do a lookup or a binding, and release the registry before
 * returning, so that what the caller receives carries its own reference. Without an application
 * these lookups fail or leave their outputs untouched. Tools are created by the application over
 * the devices of the handles and then bound to handle slots, and images leave as separately
 * allocated copies.
 */
#include "core/QsSDKAppHelper.h"

#include <atomic>
#include <cstdlib>
#include <list>

#include "detect/QsDetectLaser.h"
#include "detect/QsDetectTypes.h"
#include "services/QsDeviceDebugInterface.h"

#include "QsImageConvertUtils.h"
#include "QsKernel.h"
#include "QsLogUtils.h"

namespace QsSDKAppHelper {

namespace {
// Written only by Init and Destroy; read from library workers too (callbacks reach the pools through it).
std::atomic<CQsApplication*> s_pIApp{nullptr};

/** The registry of the running application with a reference, or null. */
CQsSDKDeviceCenter* QueryCenter()
{
    // Stays null when there is no application, which is the value callers test for.
    CQsSDKDeviceCenter* pCenter = nullptr;
    // Loaded once, so that the test and the call see the same pointer. The copy adds no reference
    // and therefore relies on Destroy not running meanwhile.
    CQsApplication* pApp = s_pIApp.load();
    if (pApp != nullptr) pApp->QueryDeviceCenter(&pCenter);
    return pCenter;
}

/** The devices of the handles, in order; null for an unknown handle. The caller releases them. */
void CollectDevices(void** phDevices, int nCount, std::list<IQsDevice*>& lstDevices)
{
    // One registry reference serves the whole loop; without a registry the list still gets nCount
    // entries, all null.
    CQsSDKDeviceCenter* pCenter = QueryCenter();
    for (int i = 0; i < nCount; ++i) {
        IQsDevice* pDevice = nullptr;
        // A refused lookup leaves pDevice null and the null is still pushed, so positions match
        // the input: handles {A, unknown, B} give {device A, null, device B}.
        if (pCenter != nullptr && phDevices != nullptr) pCenter->QueryLinkDevice(phDevices[i], &pDevice);
        lstDevices.push_back(pDevice);
    }
    QsSafeRelease(&pCenter);
}
} // namespace

int Init(int nAppWord)
{
    // A second call keeps the running application, and its nAppWord has no effect.
    if (s_pIApp != nullptr) return 0;
    QsKernel::Init(3);
    QsLogUtils::Init();
    CQsApplication* pApp = nullptr;
    // Nothing has been published at this point, so after this failure a later Init starts from the
    // beginning again.
    if (!CQsApplication::CreateInstance(static_cast<unsigned int>(nAppWord), &pApp)) return -60000;
    // Start creates the device enumerator, which reaches the application
    // through GetApp: the pointer must be set before Start runs.
    s_pIApp = pApp;
    if (!pApp->Start(nullptr)) {
        // Withdrawn before Close and Release, so that GetApp cannot hand out an application that
        // failed to start.
        s_pIApp = nullptr;
        pApp->Close();
        pApp->Release();
        return -60000;
    }
    return 0;
}

void Destroy()
{
    if (CQsApplication* pApp = s_pIApp.load()) {
        // Close runs while the pointer is still published, because library workers may still reach
        // the application through it. The pointer is cleared before Release, which may end the
        // object's life.
        pApp->Close();
        s_pIApp = nullptr;
        pApp->Release();
    }
    // Outside the test on purpose: a failed Init leaves the log and the kernel initialised with no
    // application, and this is where they are closed.
    QsLogUtils::Destroy();
    QsKernel::Close();
}

CQsApplication* GetApp()
{
    return s_pIApp.load();
}

void* CreateDeviceHandle(const SQsDxBivaneInfo* pInfo, const SQsDxOpenDeviceParam* pParam, int* pnErr)
{
    void* hDevice = nullptr;
    // Reported when no application exists; otherwise the status of OpenDevice replaces it.
    int nStatus = -60000;
    if (CQsApplication* pApp = s_pIApp.load()) {
        IQsDevice* pDevice = nullptr;
        nStatus = pApp->OpenDevice(pInfo, pParam, &pDevice);
        if (nStatus == 0 && pDevice != nullptr) {
            if (pDevice->GetDeviceType() == QS_DEVICE_NONE) {
                nStatus = -80000; // stays open in the device manager
            } else if (CQsSDKDeviceCenter* pCenter = QueryCenter()) {
                // The registry adds its own reference to the device, so the local one can be
                // released below whether or not a handle was made.
                hDevice = pCenter->CreateHandle(pDevice);
                if (hDevice == nullptr) nStatus = -80000;
                pCenter->Release();
            }
        }
        QsSafeRelease(&pDevice);
    }
    if (pnErr != nullptr) *pnErr = nStatus;
    return hDevice;
}

// The order is check, close, forget: the device is reached through the handle, so the handle must
// outlive the closing of the device.
bool DestroyDevice(void* hDevice)
{
    CQsApplication* pApp = s_pIApp.load();
    if (pApp == nullptr) return false;
    CQsSDKDeviceCenter* pCenter = QueryCenter();
    if (pCenter == nullptr) return false;
    if (!pCenter->IsValidHandle(hDevice)) {
        // Never issued, or already closed: nothing to close.
        pCenter->Release();
        return false;
    }
    IQsDevice* pDevice = nullptr;
    // This reference keeps the device object alive through CloseDevice, even if the device manager
    // gives up its own there.
    pCenter->QueryLinkDevice(hDevice, &pDevice);
    // A device that the manager no longer holds is not closed a second time, but its handle is
    // still destroyed below.
    if (pDevice != nullptr && pApp->IsValidDevice(pDevice)) pApp->CloseDevice(pDevice);
    QsSafeRelease(&pDevice);
    // Also releases the tools still bound to the handle and the registry's reference to the
    // device.
    pCenter->DestroyHandle(hDevice);
    pCenter->Release();
    return true;
}

bool QueryDevice(void* hDevice, IQsDevice** ppDevice)
{
    CQsSDKDeviceCenter* pCenter = QueryCenter();
    if (pCenter == nullptr) return false;
    // On failure *ppDevice is left as it was, so callers start from a null pointer.
    const bool bOk = pCenter->QueryLinkDevice(hDevice, ppDevice) == 0;
    pCenter->Release();
    return bOk;
}

bool QueryBindTool(void* hDevice, unsigned int nType, IQsDetect** ppTool)
{
    CQsSDKDeviceCenter* pCenter = QueryCenter();
    if (pCenter == nullptr) return false;
    // nType is used directly as the slot number: a tool made as type 19 is found under 18, where
    // InitDetectTool binds it.
    const bool bOk = pCenter->QueryLinkDetect(hDevice, nType, ppTool) == 0;
    pCenter->Release();
    return bOk;
}

bool QueryDebugInterface(void* hDevice, IQsDeviceDebugInterface** ppDebug)
{
    // Null on entry, as ConvertDetectDevice demands; the conversion fails for devices that do not
    // implement this interface.
    IQsOrdaneDevice* pDevice = nullptr;
    if (!ConvertDetectDevice(hDevice, &pDevice)) return false;
    const bool bOk = pDevice->QueryDebugInterface(ppDebug);
    pDevice->Release();
    return bOk;
}

int InitDetectTool(void** phDevices, int nCount, unsigned int nType)
{
    CQsApplication* pApp = s_pIApp.load();
    if (pApp == nullptr) return -89996;
    std::list<IQsDevice*> lstDevices;
    // The list may hold nulls for unknown handles; they are passed on to CreateDetectTool, whose
    // status decides the outcome.
    CollectDevices(phDevices, nCount, lstDevices);
    IQsDetect* pTool = nullptr;
    const int nStatus = pApp->CreateDetectTool(lstDevices, nType, &pTool);
    if (nStatus == 0 && pTool != nullptr) {
        if (CQsSDKDeviceCenter* pCenter = QueryCenter()) {
            // Types 19 and 20 are bound in the slots of 18 and 17.
            const unsigned int nSlot = QsDetectSlotOfType(nType);
            for (int i = 0; i < nCount; ++i)
                pCenter->LinkDevice(phDevices[i], nSlot, pTool);
            pCenter->Release();
        }
    }
    // LinkDevice added a reference for each slot it filled, so the one from creation can go: a
    // tool bound to three handles keeps three slot references.
    QsSafeRelease(&pTool);
    QsSafeRelease(lstDevices);
    return nStatus;
}

int InitDetectTool(void* hDevice, unsigned int nType, IQsDetect** ppTool)
{
    (void)ppTool;
    // An array of one lets the single-handle form share the binding and the slot mapping of the
    // other overload.
    void* arrHandles[1] = {hDevice};
    return InitDetectTool(arrHandles, 1, nType);
}

int CreateMultiLaserBriselTool(void** phDevices, int nCount, IQsDetectLaser** ppTool)
{
    CQsApplication* pApp = s_pIApp.load();
    if (pApp == nullptr || ppTool == nullptr) return -89996;
    std::list<IQsDevice*> lstDevices;
    CollectDevices(phDevices, nCount, lstDevices);
    IQsDetect* pTool = nullptr;
    int nStatus = pApp->CreateDetectTool(lstDevices, QS_TOOL_MUL_LASER, &pTool);
    if (nStatus == 0) {
        // A null tool also gives null here, so success without a laser tool ends as -89996.
        auto* pLaser = dynamic_cast<IQsDetectLaser*>(pTool);
        if (pLaser != nullptr) {
            // The caller's own reference; the one from creation is dropped below through pTool,
            // leaving the caller with exactly one.
            pLaser->AddRef();
            *ppTool = pLaser;
        } else {
            nStatus = -89996;
        }
    }
    QsSafeRelease(&pTool);
    QsSafeRelease(lstDevices);
    return nStatus;
}

void DestroyDetectTool(void* hDevice, unsigned int nType)
{
    CQsSDKDeviceCenter* pCenter = QueryCenter();
    if (pCenter == nullptr) return;
    // Clears the slot of this handle alone; other handles that share the tool keep their
    // references. nType is the slot number, without the mapping used when binding.
    pCenter->UnLinkDetect(hDevice, nType);
    pCenter->Release();
}

namespace {
// Either output may be null when it is not wanted. An output that cannot be determined keeps its
// old value, so callers must initialise it.
void GetResolutions(void* hDevice, SQsVideoResolution* pOri, SQsVideoResolution* pWork)
{
    IQsDevice* pDevice = nullptr;
    if (!QueryDevice(hDevice, &pDevice) || pDevice == nullptr) return;
    switch (pDevice->GetDeviceType()) {
    case QS_DEVICE_BIVANE:
    case QS_DEVICE_TESSIL:
    case QS_DEVICE_CAMERA:
        // For these three types the sensor resolution and the working resolution come from the
        // same call.
        if (pOri != nullptr) pDevice->GetResolution(*pOri);
        if (pWork != nullptr) pDevice->GetResolution(*pWork);
        break;
    case QS_DEVICE_ORDANE:
    case QS_DEVICE_ORDANE_EX:
        if (pOri != nullptr) {
            // These types report the sensor size through their own interface; if the cast fails,
            // pOri stays untouched.
            if (auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(pDevice)) pOrdane->GetOriResolution(*pOri);
        }
        if (pWork != nullptr) pDevice->GetResolution(*pWork);
        break;
    default:
        break;
    }
    pDevice->Release();
}
} // namespace

int QueryOriResolution(void* hDevice, SQsVideoResolution& res)
{
    GetResolutions(hDevice, &res, nullptr);
    // Returned for an unknown handle too, so the status does not tell whether res was written.
    return 0;
}

void GetDeviceResolution(void* hDevice, SQsVideoResolution& res)
{
    GetResolutions(hDevice, nullptr, &res);
}

void CreateImageData(IQsSurface* pSurface, SQsDxImageData** ppImage)
{
    if (ppImage == nullptr || pSurface == nullptr) return;
    // Zeroed memory from the C heap, which matches the free in ReleaseImageData; a failed
    // allocation leaves *ppImage unchanged.
    auto* pImage = static_cast<SQsDxImageData*>(std::calloc(1, sizeof(SQsDxImageData)));
    if (pImage == nullptr) return;
    QsImageConvertUtils::Surface2DxImage(pSurface, *pImage);
    // The kernel's record points into the surface; the caller gets its own copy.
    pImage->pData = nullptr;
    // The size is set again only after the pixels are copied, so a failed lock or allocation
    // yields a record with null pixels and size 0, which is still handed out.
    pImage->nSize = 0;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    // The pixel pointer is used between lock and unlock only, hence the copy before UnLockSurface.
    if (pSurface->LockSurface(&pData, &nSize)) {
        if (nSize > 0 && pData != nullptr) {
            pImage->pData = static_cast<unsigned char*>(std::malloc(nSize));
            if (pImage->pData != nullptr) {
                std::memcpy(pImage->pData, pData, nSize);
                pImage->nSize = nSize;
            }
        }
        pSurface->UnLockSurface();
    }
    *ppImage = pImage;
}

void ReleaseImageData(SQsDxImageData* pImage)
{
    if (pImage == nullptr) return;
    // The pixels go first because their address is stored in the record; free accepts null for a
    // record without pixels.
    std::free(pImage->pData);
    std::free(pImage);
}

} // namespace QsSDKAppHelper
