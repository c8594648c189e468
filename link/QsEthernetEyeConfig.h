// The network settings of a laser sensor that need not be open.
#pragma once

#include "core/QsObjectModel.h"

#include "QsDxSDK.h"

class IQsDevice;

/**
 * Changes and reads a sensor's IPv4 settings by configuration datagrams and
 * its MAC address over a short-lived command channel. A sensor is named by
 * its record as the search filled it, or by an open device object (its own
 * record is used). Addresses are 4 bytes, first octet first; a MAC address 6
 * bytes. Every operation returns 0 or a negative status and runs on the
 * caller's thread; calls from several threads are served one at a time.
 */
class IQsEthernetEyeConfig : public IQsUnknown
{
public:
    virtual int ConfigEthernetEye(IQsDevice* pDevice, const unsigned char* pIP, const unsigned char* pMask,
                                  const unsigned char* pGateway) = 0;
    /** Static address, netmask and gateway: the checks of IsValidEthernetInfo, then one exchange (reply code 5). */
    virtual int ConfigEthernetEye(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pIP,
                                  const unsigned char* pMask, const unsigned char* pGateway) = 0;
    /** The sensor's settings; the outputs are written only on success. */
    virtual int QueryEthernetEyeInfo(const SQsDxEyeDeviceInfoEx& info, EQsDxEthernetEyeIPType& eType,
                                     unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway) = 0;
    virtual int ChangeEthernetIPType(const SQsDxEyeDeviceInfoEx& info, EQsDxEthernetEyeIPType eType) = 0;
    virtual int ConfigEthernetEyeMAC(IQsDevice* pDevice, const unsigned char* pMAC) = 0;
    /** Over a command channel to the record's address; -80000 when it cannot be opened. */
    virtual int ConfigEthernetEyeMAC(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pMAC) = 0;
    /** Binding a sensor to the host is not offered: -80000. */
    virtual int UnBindEhternetEye(IQsDevice* pDevice) = 0;
    virtual int UnBindEhternetEye(const SQsDxEyeDeviceInfoEx& info) = 0;
    virtual int BindEthernetEye(IQsDevice* pDevice) = 0;
    virtual int BindEthernetEye(const SQsDxEyeDeviceInfoEx& info) = 0;
};
