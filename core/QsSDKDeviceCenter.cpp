/*
 * Keeps the set of records whose addresses serve as device handles, each owning references to one
 * device and to the tools in its slots. Creation and linking add references and store them under
 * the mutex; queries add a reference under the same mutex before handing a pointer out. Removal
 * works in two steps: the pointer or record is detached under the mutex and released after it is
 * unlocked.
 */
#include "core/QsSDKDeviceCenter.h"

#include <vector>

#include "detect/QsDetect.h"

#include "QsCallLog.h"

// Releases run after the registry mutex is dropped: a tool's or device's
// destructor may call back into the registry (or take its own locks), and
// must not do that while we hold ours.

CQsSDKDeviceCenter::CQsSDKDeviceCenter()
{
    QsCallLog::Record("CQsSDKDeviceCenter");
}

CQsSDKDeviceCenter::~CQsSDKDeviceCenter()
{
    QsCallLog::Record("~DeviceCenter");
    std::set<_SQsDevicePairInfo*> setHandle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // After the swap the registry is empty, so a destructor that calls back during the
        // releases finds no handle to act on.
        setHandle.swap(m_setHandle);
    }
    for (_SQsDevicePairInfo* pInfo : setHandle)
        _ReleaseRecord(pInfo);
}

// The record must already be out of the set, because the mutex is not held here. Tools go before
// the device, so the record's device reference lasts through their release.
void CQsSDKDeviceCenter::_ReleaseRecord(_SQsDevicePairInfo* pInfo)
{
    for (IQsDetect*& pTool : pInfo->pTools)
        QsSafeRelease(&pTool);
    QsSafeRelease(&pInfo->pDevice);
    delete pInfo;
}

// The caller holds m_mutex. The cast value is only compared with stored addresses, so any pointer
// value may be passed in.
CQsSDKDeviceCenter::_SQsDevicePairInfo* CQsSDKDeviceCenter::_Find(void* hDevice)
{
    if (hDevice == nullptr) return nullptr;
    auto it = m_setHandle.find(static_cast<_SQsDevicePairInfo*>(hDevice));
    return it == m_setHandle.end() ? nullptr : *it;
}

// The caller holds m_mutex. This is a linear scan, since the set is ordered by record address and
// not by device.
CQsSDKDeviceCenter::_SQsDevicePairInfo* CQsSDKDeviceCenter::_FindByDevice(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return nullptr;
    for (_SQsDevicePairInfo* pInfo : m_setHandle) {
        if (pInfo->pDevice == pDevice) return pInfo;
    }
    return nullptr;
}

void* CQsSDKDeviceCenter::CreateHandle(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pDevice->GetDeviceType() == QS_DEVICE_NONE) return nullptr;
    // A fresh record per call: the same device registered twice gives two handles with separate
    // tool slots.
    auto* pInfo = new _SQsDevicePairInfo;
    pDevice->AddRef();
    pInfo->pDevice = pDevice;
    m_setHandle.insert(pInfo);
    return pInfo;
}

int CQsSDKDeviceCenter::LinkDevice(void* hDevice, unsigned int nType, IQsDetect* pTool)
{
    IQsDetect* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        _SQsDevicePairInfo* pInfo = _Find(hDevice);
        // A type without a slot is refused like an unknown handle: nothing outside the record is touched.
        if (pInfo == nullptr || pTool == nullptr || nType >= QS_HANDLE_TOOL_SLOTS) return -80000;
        // Added before the old tool is released, so binding the same tool again cannot destroy it:
        // its count goes from 1 to 2 and back to 1.
        pTool->AddRef();
        pOld = pInfo->pTools[nType];
        pInfo->pTools[nType] = pTool;
    }
    QsSafeRelease(&pOld);
    return 0;
}

int CQsSDKDeviceCenter::UnLinkDetect(void* hDevice, unsigned int nType)
{
    IQsDetect* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        _SQsDevicePairInfo* pInfo = _Find(hDevice);
        if (pInfo == nullptr || nType >= QS_HANDLE_TOOL_SLOTS) return -80000;
        // An empty slot is no error: null is taken out and the result is still 0.
        pOld = pInfo->pTools[nType];
        pInfo->pTools[nType] = nullptr;
    }
    QsSafeRelease(&pOld);
    return 0;
}

int CQsSDKDeviceCenter::QueryLinkDevice(void* hDevice, IQsDevice** ppDevice)
{
    if (ppDevice == nullptr) return -80000;
    std::lock_guard<std::mutex> lock(m_mutex);
    _SQsDevicePairInfo* pInfo = _Find(hDevice);
    if (pInfo == nullptr) return -80000;
    // The reference is taken under the mutex; otherwise a DestroyHandle on another thread could
    // free the device between lookup and use.
    QsSafeAddRef(pInfo->pDevice);
    *ppDevice = pInfo->pDevice;
    return 0;
}

int CQsSDKDeviceCenter::QueryLinkDetect(void* hDevice, unsigned int nType, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return -80000;
    std::lock_guard<std::mutex> lock(m_mutex);
    _SQsDevicePairInfo* pInfo = _Find(hDevice);
    if (pInfo == nullptr || nType >= QS_HANDLE_TOOL_SLOTS) return -80000;
    QsSafeAddRef(pInfo->pTools[nType]);
    *ppTool = pInfo->pTools[nType];
    return 0;
}

int CQsSDKDeviceCenter::QueryLinkDetect(IQsDevice* pDevice, unsigned int nType, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return -79964;
    std::lock_guard<std::mutex> lock(m_mutex);
    _SQsDevicePairInfo* pInfo = _FindByDevice(pDevice);
    // A device without a handle and a slot number of 24 or more get the same refusal, and *ppTool
    // stays unchanged.
    if (pInfo == nullptr || nType >= QS_HANDLE_TOOL_SLOTS) return -79964;
    QsSafeAddRef(pInfo->pTools[nType]);
    *ppTool = pInfo->pTools[nType];
    return 0;
}

int CQsSDKDeviceCenter::QueryAllLinkDetect(IQsDevice* pDevice, IQsDetect* ppTools[QS_HANDLE_TOOL_SLOTS])
{
    if (ppTools == nullptr) return -79964;
    std::lock_guard<std::mutex> lock(m_mutex);
    _SQsDevicePairInfo* pInfo = _FindByDevice(pDevice);
    if (pInfo == nullptr) return -79964;
    for (unsigned int i = 0; i < QS_HANDLE_TOOL_SLOTS; ++i) {
        QsSafeAddRef(pInfo->pTools[i]);
        // Overwrites each entry, empty slots with null, so the array must not hold references the
        // caller still owns.
        ppTools[i] = pInfo->pTools[i];
    }
    return 0;
}

void CQsSDKDeviceCenter::DestroyHandle(void* hDevice)
{
    _SQsDevicePairInfo* pInfo = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        pInfo = _Find(hDevice);
        if (pInfo == nullptr) return;
        // Erasing under the mutex decides who owns the record: of two simultaneous calls only one
        // finds it, so it is deleted once.
        m_setHandle.erase(pInfo);
    }
    _ReleaseRecord(pInfo);
}

bool CQsSDKDeviceCenter::IsValidHandle(void* hDevice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The answer can be outdated as soon as the mutex is dropped; operations on a handle look it
    // up again themselves.
    return _Find(hDevice) != nullptr;
}

size_t CQsSDKDeviceCenter::GetHandleCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_setHandle.size();
}
