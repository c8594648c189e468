// The laser-line detector's settings as the sensor keeps them: items of the
// app-parameter store and the reference line in data area 1. Byte layouts
// only, no device traffic, so that they can be tested on plain arrays.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "capture/QsEncoderSuite.h"
#include "capture/QsScanOffset.h"
#include "link/frame/QsLaserResultAfterProcParam.h"
#include "services/QsDeviceAppDataStore.h"

/** Items of the app-parameter store that the laser-line detector owns. */
namespace QsLaserAppParam {
constexpr EQsDeviceAppDataParam ProcMode = static_cast<EQsDeviceAppDataParam>(0);
constexpr EQsDeviceAppDataParam RunSpeed = static_cast<EQsDeviceAppDataParam>(1);
constexpr EQsDeviceAppDataParam RollerRadius = static_cast<EQsDeviceAppDataParam>(2);
constexpr EQsDeviceAppDataParam EncoderResolution = static_cast<EQsDeviceAppDataParam>(3);
constexpr EQsDeviceAppDataParam FixedStep = static_cast<EQsDeviceAppDataParam>(4);
constexpr EQsDeviceAppDataParam FilterInfo = static_cast<EQsDeviceAppDataParam>(5);
constexpr EQsDeviceAppDataParam FillPoint = static_cast<EQsDeviceAppDataParam>(6);
constexpr EQsDeviceAppDataParam PointStep = static_cast<EQsDeviceAppDataParam>(7);
constexpr EQsDeviceAppDataParam RunDirection = static_cast<EQsDeviceAppDataParam>(9);
constexpr EQsDeviceAppDataParam DistancePerPulse = static_cast<EQsDeviceAppDataParam>(11);
constexpr EQsDeviceAppDataParam EncodeParamType = static_cast<EQsDeviceAppDataParam>(12);
constexpr EQsDeviceAppDataParam CaptureDistance = static_cast<EQsDeviceAppDataParam>(13);
constexpr EQsDeviceAppDataParam KeepFront = static_cast<EQsDeviceAppDataParam>(20);
constexpr EQsDeviceAppDataParam FilterXRange = static_cast<EQsDeviceAppDataParam>(22);
constexpr EQsDeviceAppDataParam OutputLineNumber = static_cast<EQsDeviceAppDataParam>(23);
} // namespace QsLaserAppParam

/** The range filter: the word and its three ranges (lower, upper). */
struct SQsLaserFilterInfo
{
    double dYRange[2] = {0.0, 0.0};
    double dZRange[2] = {0.0, 0.0};
    double dXRange[2] = {0.0, 0.0};
    uint32_t nFlags = 0;
};

/**
 * Everything the detector restores from the store. The caller fills it with
 * the current values first; Load replaces only what it could read, and
 * marks the encoder items it read (they go to the suite only then).
 */
struct SQsTessilDetectLaserStored
{
    EQsObjRunDirect eRunDirection = keObjRunDirect_Forward;
    EQsPointCloudProcMode eProcMode = kePointCloudProc_Time;
    double dRunSpeed = 0.0;
    double dCaptureDistance = 0.0;
    double dRollerRadius = 0.0;
    bool bRollerRadius = false;
    uint32_t nResolution = 1;
    bool bResolution = false;
    double dDistancePerPulse = 0.0;
    bool bDistancePerPulse = false;
    EQsEncodeParamType eParamType = keEncodeParam_RollerRadius;
    bool bParamType = false;
    double dFixedStep = 0.0;
    SQsLaserFilterInfo filter;
    bool bFilter = false;
    uint8_t bFillPoint = 0;
    uint8_t bKeepFront = 1;
    uint32_t nPointStep = 1;
    uint32_t nOutputLineNumber = 1;
};

class CQsTessilDetectLaserParam
{
public:
    static constexpr unsigned int s_nFilterShort = 40;
    static constexpr unsigned int s_nFilterLong = 56;
    static constexpr unsigned int s_nXRange = 16;
    static constexpr unsigned int s_nRefLineArea = 108;
    static constexpr uint32_t s_nMaxOutputLineNumber = 10000;

    /** Key 5 in the 40-byte form: Y, Z, word, padding. */
    static void PackFilterInfo(const SQsLaserFilterInfo& info, unsigned char (&arr)[s_nFilterShort]);
    /** Key 22: the X range. */
    static void PackXRange(const SQsLaserFilterInfo& info, unsigned char (&arr)[s_nXRange]);
    /** Reads the 40- or the 56-byte form (the X range only from the latter); false for any other length. */
    static bool UnpackFilterInfo(const unsigned char* pData, unsigned int nLength, SQsLaserFilterInfo& info);
    static void UnpackXRange(const unsigned char (&arr)[s_nXRange], SQsLaserFilterInfo& info);

    /** Data area 1: the 104 bytes of the line, their XOR check byte, three bytes 0x01. */
    static void PackReferenceLine(const SQsReferenceLaserLine& line, unsigned char (&arr)[s_nRefLineArea]);
    /** What a cleared data area 1 holds: 108 bytes 0x01. */
    static void PackClearedReferenceLine(unsigned char (&arr)[s_nRefLineArea]);
    /** True (line filled) when the area holds at least 105 bytes and its check byte matches. */
    static bool UnpackReferenceLine(const unsigned char* pData, unsigned int nLength, SQsReferenceLaserLine& line);

    /**
     * Reads the detector's items in their fixed order into stored; items that
     * cannot be read keep the values stored held. A point step not below
     * nImageHeight and an output line number above 10000 are set to 1 and
     * written back.
     */
    static void Load(IQsDeviceAppDataStore* pStore, unsigned int nImageHeight, SQsTessilDetectLaserStored& stored);

    /** Writes keys 5 (40-byte form) and 22; the first failure. */
    static int StoreFilterInfo(IQsDeviceAppDataStore* pStore, const SQsLaserFilterInfo& info);

    template <class T> static int Store(IQsDeviceAppDataStore* pStore, EQsDeviceAppDataParam eKey, const T& value)
    {
        if (pStore == nullptr) return 0;
        return pStore->WriteAppParam(eKey, reinterpret_cast<const unsigned char*>(&value), sizeof(T));
    }

    template <class T> static bool Read(IQsDeviceAppDataStore* pStore, EQsDeviceAppDataParam eKey, T& value)
    {
        T tmp{};
        if (pStore == nullptr) return false;
        if (pStore->ReadAppParam(eKey, reinterpret_cast<unsigned char*>(&tmp), sizeof(T)) != 0) return false;
        value = tmp;
        return true;
    }
};
