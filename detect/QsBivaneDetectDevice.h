// The command side of the binocular device plug-in, as the device-side
// detection tools drive it: numbered commands with payloads, replies and
// device messages to a registered receiver.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"

/**
 * Receiver of the binocular device's command replies and device messages
 * (131, 135, 136, 137). Called on the plug-in's thread; the bytes are lent
 * for the call. Not reference-counted: the tool that registers it outlives
 * the registration.
 */
class IQsBivaneDeviceCallBack
{
public:
    virtual ~IQsBivaneDeviceCallBack() = default;
    virtual void OnCommandProc(int nCode, const unsigned char* pData, unsigned int nLength) = 0;
};

/**
 * A binocular device that takes detection commands; reached by run-time cast
 * of a kind-1 device. Statuses of the plug-in pass through unchanged.
 */
class IQsBivaneDetectDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_BIVANE; }

    /**
     * Sends command nCode with its payload. With bWait the call returns after
     * the reply reached the registered receiver (nTimeOutMs -1: the plug-in's
     * own limit). 0 when done.
     */
    virtual int SendCommand(int nCode, const void* pPayload, unsigned int nSize, bool bWait, int nTimeOutMs)
    {
        (void)nCode;
        (void)pPayload;
        (void)nSize;
        (void)bWait;
        (void)nTimeOutMs;
        return -80000;
    }
    /** Sends command nCode and copies its reply into pReply (room the command defines). */
    virtual int QueryCommand(int nCode, const void* pPayload, unsigned int nSize, void* pReply)
    {
        (void)nCode;
        (void)pPayload;
        (void)nSize;
        (void)pReply;
        return -80000;
    }
};
