// The helpers every exported function goes through: the one application
// object, device handles, bound tools and result copies.
#pragma once

#include "core/QsApplication.h"
#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsSDKDeviceCenter.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectLaser.h"

#include <cstring>

#include "QsDxSDK.h"

/**
 * Free functions, not a class. The application pointer is written only by
 * Init and Destroy, which the caller must not run at the same time as other
 * exported functions; every other helper may be called from any thread (the
 * registry locks itself). A handle is validated against the registry: an
 * unknown or closed handle behaves like a null one.
 */
namespace QsSDKAppHelper {

/**
 * Kernel and log, then the application object. 0, also when it exists already;
 * -60000 when it cannot be built or started (the kernel stays initialised).
 */
int Init(int nAppWord);
/** Closes and releases the application; then always closes the log and the kernel. */
void Destroy();
/** The application, or null before Init and after Destroy; no reference added. */
CQsApplication* GetApp();

/** Opens the device of pInfo and makes a handle; null with the status in *pnErr (when set). */
void* CreateDeviceHandle(const SQsDxBivaneInfo* pInfo, const SQsDxOpenDeviceParam* pParam, int* pnErr);
/** Closes the handle's device (while the device manager holds it) and frees the handle; false for a handle that is not registered. */
bool DestroyDevice(void* hDevice);
/** The handle's device with a reference; false for a null or unknown handle or without an application. */
bool QueryDevice(void* hDevice, IQsDevice** ppDevice);
/** The tool bound to slot nType with a reference (null for an empty slot, still true). */
bool QueryBindTool(void* hDevice, unsigned int nType, IQsDetect** ppTool);
/** The debug service of the handle's laser sensor; false for any other device. */
bool QueryDebugInterface(void* hDevice, IQsDeviceDebugInterface** ppDebug);
/** Creates one tool of nType over the devices of the handles and binds it to each; 0 or -89996. */
int InitDetectTool(void** phDevices, int nCount, unsigned int nType);
/** The same for one handle; ppTool is not written. */
int InitDetectTool(void* hDevice, unsigned int nType, IQsDetect** ppTool);
/** The multi-device laser tool over the handles' devices, bound to no handle; 0 or -89996. */
int CreateMultiLaserBriselTool(void** phDevices, int nCount, IQsDetectLaser** ppTool);
void DestroyDetectTool(void* hDevice, unsigned int nType);
/** The sensor's full resolution of the handle's device (untouched without one); 0. */
int QueryOriResolution(void* hDevice, SQsVideoResolution& res);
/** The working resolution of the handle's device (untouched without one). */
void GetDeviceResolution(void* hDevice, SQsVideoResolution& res);
/** A new exported image record with a copy of the surface's pixels (freed by QsDx_ReleaseImage). */
void CreateImageData(IQsSurface* pSurface, SQsDxImageData** ppImage);
/** Frees a record made by CreateImageData (pixels, then the record). */
void ReleaseImageData(SQsDxImageData* pImage);

/** The handle's device as a T with a reference; *ppOut must be null on entry. */
template <class T> bool ConvertDetectDevice(void* hDevice, T** ppOut)
{
    if (ppOut == nullptr) return false;
    IQsDevice* pDevice = nullptr;
    if (!QueryDevice(hDevice, &pDevice) || pDevice == nullptr) return false;
    T* p = dynamic_cast<T*>(pDevice);
    if (p != nullptr) p->AddRef();
    *ppOut = p;
    pDevice->Release();
    return *ppOut != nullptr;
}

/** The tool of slot nType as a T with a reference; *ppOut must be null on entry. */
template <class T> bool QueryDetectTool(void* hDevice, unsigned int nType, T** ppOut)
{
    if (ppOut == nullptr) return false;
    IQsDetect* pTool = nullptr;
    if (!QueryBindTool(hDevice, nType, &pTool) || pTool == nullptr) return false;
    T* p = dynamic_cast<T*>(pTool);
    if (p != nullptr) p->AddRef();
    *ppOut = p;
    pTool->Release();
    return *ppOut != nullptr;
}

/** The current result of the tool of slot nType as a T, keeping the tool's reference. */
template <class T> bool GetDetectResult(void* hDevice, unsigned int nType, T** ppOut)
{
    if (ppOut == nullptr) return false;
    IQsDetect* pTool = nullptr;
    if (!QueryBindTool(hDevice, nType, &pTool) || pTool == nullptr) return false;
    IQsDetectResult* pResult = nullptr;
    pTool->GetDetectResult(&pResult);
    pTool->Release();
    if (pResult == nullptr) return false;
    T* p = dynamic_cast<T*>(pResult);
    if (p == nullptr) {
        pResult->Release();
        return false;
    }
    *ppOut = p;
    return true;
}

/**
 * Copies min(*pnIO, nCount) records when that is above 0 and both pointers
 * are set, then sets *pnIO to nCount (what is available); -1 for a null pnIO.
 */
template <class T> int SafeCopyResult(const T* pSrc, int nCount, T* pDst, int* pnIO)
{
    if (pnIO == nullptr) return -1;
    const int nCopy = (*pnIO < nCount) ? *pnIO : nCount;
    if (nCopy > 0 && pSrc != nullptr && pDst != nullptr) {
        std::memcpy(pDst, pSrc, sizeof(T) * static_cast<size_t>(nCopy));
    }
    *pnIO = nCount;
    return 0;
}

} // namespace QsSDKAppHelper
