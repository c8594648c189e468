// The laser-sensor enumerator as its users see it.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <vector>

#include "QsDxSDK.h"

/** Mask bit of EnumEyeDevice that selects the laser sensors. */
constexpr unsigned int QS_ENUM_MASK_LASER = 0x10;

/**
 * Finds the Ethernet laser sensors and keeps one 1,084-byte record for each.
 * Searches and the record readers run on the caller's thread, never two at once.
 */
class IQsEyeDeviceEnumrator : public IQsUnknown
{
public:
    /** Empties the found list; with mask bit 0x10 searches again. Always 0. */
    virtual int EnumEyeDevice(unsigned int nMask) = 0;
    /** Replaces vecInfo with a copy of the found list. */
    virtual void GetAllDeviceInfo(std::vector<SQsDxEyeDeviceInfoEx>& vecInfo) = 0;
    /** Copies at most nCount records (none for nCount <= 0 or a null array); returns the list size. */
    virtual int GetAllDeviceInfo(SQsDxEyeDeviceInfoEx* pInfo, int nCount) = 0;
    /** Copies the record whose key is pszKey: 0, or -79964 when no found sensor has it. */
    virtual int QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info) = 0;
    /** Nothing to do for these sensors; 0. */
    virtual int UpdateEthInfo(const char* pszKey, const unsigned char* pEther) = 0;
    /** Nothing to do for these sensors; 0. */
    virtual int ReFindUnknownInfo(SQsDxEyeDeviceInfoEx& info) = 0;
    /**
     * Asks one found sensor again by datagram; true with its fresh record when
     * the reply came from the sensor with key pszKey at pszIP. pszIP is not changed.
     */
    virtual bool SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info) = 0;
};

/** Creates the laser-sensor enumerator (it keeps a reference to each pool); true when made. */
bool QsCreateXilinxEnumrator(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pMemPool,
                             IQsEyeDeviceEnumrator** ppEnumrator);
