// The kernel's resource manager (error texts) and device manager (open devices by key).
#pragma once

#include <vector>

#include "QsUnknown.h"

/** Size of an error-text buffer. */
constexpr unsigned int QS_ERROR_TEXT_SIZE = 256;

class IQsResourceManager : public IQsUnknown
{
public:
    /** Writes the text of nCode (terminated, at most nSize bytes); false for a null buffer or size 0. */
    virtual bool GetErrorText(int nCode, char* pszText, unsigned int nSize) = 0;
    /** Adds or replaces the text of a code. */
    virtual void SetErrorText(int nCode, const char* pszText) = 0;
};

/** Keeps one reference per device, found by its key text. */
class IQsDeviceManager : public IQsUnknown
{
public:
    /** Adds the device under its key; nIndex -1 appends. False when the key is already held. */
    virtual bool AddDevice(int nIndex, IQsUnknown* pDevice, const char* pszKey) = 0;
    /** The device of the key with a reference. */
    virtual bool FindDevice(const char* pszKey, IQsUnknown** ppDevice) = 0;
    virtual int GetDeviceCount() = 0;
    /** Appends every device, each with a reference. */
    virtual void GetDeviceList(std::vector<IQsUnknown*>& vecDevices) = 0;
    virtual bool HasDevice(IQsUnknown* pDevice) = 0;
    virtual bool RemoveDevice(IQsUnknown* pDevice) = 0;
};

bool QsCreateResourceManager(IQsResourceManager** ppManager);
bool QsCreateDeviceManager(IQsDeviceManager** ppManager);
