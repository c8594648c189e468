// The laser-line algorithm registers of a laser sensor: the sensor extracts the
// laser line itself, under parameters kept in its registers.
#pragma once

#include "core/QsDeviceInterface.h"

#include "QsCalibrationUtils.h"

#include <cstring>

/** The sensor's preset object profile; -1 leaves the profile as it is. */
enum EQsLaserObjectDetectPresetProfile : int
{
    keLaserObjectDetectPreset_Keep = -1,
    keLaserObjectDetectPreset_0 = 0,
    keLaserObjectDetectPreset_1 = 1,
    keLaserObjectDetectPreset_2 = 2,
    keLaserObjectDetectPreset_3 = 3,
};

/**
 * The plain 4-byte registers of the fixed register table with their own
 * Set/Get pair: X(setter, getter, table row). Row 0 (the support word) and
 * row 33 (the digital gain) have operations of their own.
 */
#define QS_LASER_ALGO_ROW_OPS(X)                                                                                       \
    X(SetLineDispatchWinSize, GetLineDispatchWinSize, 1)                                                               \
    X(SetLineDispatchWinMinThres, GetLineDispatchWinMinThres, 2)                                                       \
    X(SetLinePDMinGap, GetLinePDMinGap, 3)                                                                             \
    X(SetLinePDRecordEdgePkgFlagIn, GetLinePDRecordEdgePkgFlagIn, 4)                                                   \
    X(SetPkInfoPnsrMinCheckLen, GetPkInfoPnsrMinCheckLen, 5)                                                           \
    X(SetPkInfoPixelBoundary, GetPkInfoPixelBoundary, 6)                                                               \
    X(SetMaxLineWidth, GetMaxLineWidth, 7)                                                                             \
    X(SetPkInfoPkWpkSameRng, GetPkInfoPkWpkSameRng, 8)                                                                 \
    X(SetPkInfoMax3DWidth, GetPkInfoMax3DWidth, 9)                                                                     \
    X(SetPkInfoStaureateValTh, GetPkInfoStaureateValTh, 10)                                                            \
    X(SetPkInfoGaussLineWidth, GetPkInfoGaussLineWidth, 11)                                                            \
    X(SetPkInfoGaussMaxDeviation, GetPkInfoGaussMaxDeviation, 12)                                                      \
    X(SetRgnMacroRemoveWeakEnd, GetRgnMacroRemoveWeakEnd, 13)                                                          \
    X(SetRgnMacroWeakEndChkLen, GetRgnMacroWeakEndChkLen, 14)                                                          \
    X(SetRgnMacroMinEnergyK, GetRgnMacroMinEnergyK, 15)                                                                \
    X(SetRgnMacroValidRgnMinLen, GetRgnMacroValidRgnMinLen, 16)                                                        \
    X(SetCalibPtSnrTh, GetCalibPtSnrTh, 17)                                                                            \
    X(SetCalibBetterPtValTh, GetCalibBetterPtValTh, 18)                                                                \
    X(SetCalibBetterPtRunLenTh, GetCalibBetterPtRunLenTh, 19)                                                          \
    X(SetCalibBetterRgnPtNumTh, GetCalibBetterRgnPtNumTh, 20)                                                          \
    X(SetCalibBetterRgnPtNumRatio, GetCalibBetterRgnPtNumRatio, 21)                                                    \
    X(SetCalibBetterIterateWinTh, GetCalibBetterIterateWinTh, 22)                                                      \
    X(SetDistVarth, GetDistVarth, 23)                                                                                  \
    X(SetLrPtGenWeakEnhangceFlag, GetLrPtGenWeakEnhangceFlag, 24)                                                      \
    X(SetLrPtGenStrongSSFlag, GetLrPtGenStrongSSFlag, 25)                                                              \
    X(SetLrPtGenValidSSLenTh, GetLrPtGenValidSSLenTh, 26)                                                              \
    X(SetLrPtGenSupportMultiMatch, GetLrPtGenSupportMultiMatch, 27)                                                    \
    X(SetLrPtGenNoisyLenTh, GetLrPtGenNoisyLenTh, 28)                                                                  \
    X(SetLrPtGenSsMaxParallaxDeviTh, GetLrPtGenSsMaxParallaxDeviTh, 29)                                                \
    X(SetLrPtGenLargeDepthOfField, GetLrPtGenLargeDepthOfField, 30)                                                    \
    X(SetLrPtGenMultiChkRunLenTh, GetLrPtGenMultiChkRunLenTh, 31)                                                      \
    X(SetSmoothingWinSize, GetSmoothingWinSize, 32)                                                                    \
    X(SetCalibParallaxOffset, GetCalibParallaxOffset, 34)                                                              \
    X(SetDegenerationTh, GetDegenerationTh, 35)                                                                        \
    X(SetDeGenerationNoiseTh, GetDeGenerationNoiseTh, 36)                                                              \
    X(SetPlaneFlag, GetPlaneFlag, 37)

/** Plain 4-byte registers outside the table: X(setter, getter, register). */
#define QS_LASER_ALGO_EXTRA_OPS(X)                                                                                     \
    X(SetCompute3DSmoothing, GetCompute3DSmoothing, 0x600140)                                                          \
    X(SetDynamicCalibParamMode, GetDynamicCalibParamMode, 0x600144)                                                    \
    X(SetStaticCalibParamMode, GetStaticCalibParamMode, 0x600150)

/** One-byte switches (the register's low byte): X(setter, getter, register). */
#define QS_LASER_ALGO_FLAG_OPS(X)                                                                                      \
    X(UseStaticCalibParam, IsUseStaticCalibParam, 0x300404)                                                            \
    X(UseDynamicCalibParam, IsUseDynamicCalibParam, 0x300100)                                                          \
    X(EnableCompute3DSingleEye, IsEnableCompute3DSingleEye, 0x30012C)                                                  \
    X(SetAutoPlaneFlag, GetAutoPlaneFlag, 0x600158)

/**
 * Reads and writes the laser-line algorithm registers of one open sensor.
 * Every operation is one register access (or two, where stated) on the
 * device's command channel and returns its status: 0, a negative library
 * code, or the sensor's own positive code. Getters that return a value
 * return 0 when the read fails and report the status through pnStatus when
 * it is not null. Values travel in host byte order (little-endian).
 * Thread-safe: the command channel serialises the accesses.
 */
class IQsHardwareLaserAlgo : public IQsUnknown
{
public:
    /** Bit 0 (saturation support) of the support word, row 0: read, change, write back. */
    virtual int EnableSupportSS(unsigned char byOn) = 0;
    virtual int IsEnableSupportSS(int* pnStatus) = 0;
    /** Bit 1 (single reflection) of the support word. */
    virtual int EnableSupportSingleReflect(unsigned char byOn) = 0;
    virtual int IsEnableSupportSingleReflect(int* pnStatus) = 0;

#define QS_DECLARE_U32_PAIR(SetOp, GetOp, nWhere)                                                                      \
    virtual int SetOp(unsigned int nValue) = 0;                                                                        \
    virtual int GetOp(int* pnStatus) = 0;
    QS_LASER_ALGO_ROW_OPS(QS_DECLARE_U32_PAIR)
    QS_LASER_ALGO_EXTRA_OPS(QS_DECLARE_U32_PAIR)
#undef QS_DECLARE_U32_PAIR
#define QS_DECLARE_FLAG_PAIR(SetOp, GetOp, nWhere)                                                                     \
    virtual int SetOp(unsigned char byOn) = 0;                                                                         \
    virtual unsigned char GetOp(int* pnStatus) = 0;
    QS_LASER_ALGO_FLAG_OPS(QS_DECLARE_FLAG_PAIR)
#undef QS_DECLARE_FLAG_PAIR

    /**
     * Digital gain (row 33). Reads the smoothing window size first: with a
     * window of 1 a gain of 2 or more is refused with -79945 and nothing is written.
     */
    virtual int SetSmoothingDigiGain(unsigned int nGain) = 0;
    virtual int GetSmoothingDigiGain(int* pnStatus) = 0;
    /** 0-3 are written; -1 writes nothing and returns 0; any other value gives -59998. */
    virtual int SetPresetProfile(EQsLaserObjectDetectPresetProfile eProfile) = 0;
    /** Sets eProfile only when the read succeeds. */
    virtual int GetPresetProfile(EQsLaserObjectDetectPresetProfile& eProfile) = 0;
    /** Custom plane flag (signed). */
    virtual int SetCustomPlaneFlag(int nFlag) = 0;
    virtual int GetCustomPlaneFlag(int* pnStatus) = 0;
    /** Bit 25 of the capability word; no device access. */
    virtual bool IsSupportStaticCalibParam() = 0;
    /** Reference-plane calibration parameters: 5 doubles (40 bytes) at pPlane. */
    virtual int SetRefPlaneCalibParam(double* pPlane) = 0;
    virtual int GetRefPlaneCalibParam(double* pPlane) = 0;
    /** Single-eye 3D parameters: 4 floats (16 bytes) at pParam. */
    virtual int SetCompute3DSEParam(float* pParam) = 0;
    virtual int GetCompute3DSEParam(float* pParam) = 0;

    // Automatic registers: indexes 0-37 are the table rows (type 1), then the
    // registers the sensor describes itself (name, type, value 0x800000 + 4 j).
    /** 38 + the sensor's count; a failed count read counts 0 and reports status 0. */
    virtual int GetAutoRegCount(int* pnStatus) = 0;
    /** The name into pszName (64 bytes, always terminated). -59998 for a bad index or null buffer. */
    virtual int GetAutoRegName(int nIndex, char* pszName) = 0;
    /** 1 = signed 32-bit integer, 2 = 32-bit float, other types raw; 0 when the read fails. */
    virtual int GetAutoRegType(int nIndex, int* pnStatus) = 0;
    /** The 4-byte value into pWord (written only on success). */
    virtual int GetAutoRegVal(int nIndex, unsigned char* pWord) = 0;
    /** Writes the value; -59998 for a negative index, a null value or a size other than 4. */
    virtual int SetAutoRegVal(int nIndex, const unsigned char* pData, unsigned int nSize) = 0;
    /** By name (exact, case-sensitive, first match of the list built at open); -80021 for an unknown name. */
    virtual int GetAutoRegVal(const char* pszName, unsigned char* pWord) = 0;
    virtual int SetAutoRegVal(const char* pszName, const unsigned char* pData, unsigned int nSize) = 0;

    /**
     * The parameter text file: the 38 table rows, Tu/Tv/Tk, the calibration
     * parameter choice and record, the single-eye switch and parameters, then
     * one line per sensor-described register. Save reports nothing: a file
     * that cannot be written is skipped (never through a link), a failed read
     * leaves its line out.
     */
    virtual void SaveAlgoParam(const char* pszPath) = 0;
    /**
     * Parses the whole file, then writes what it holds: 0; -89981 a missing
     * file or one that is not a regular file; -89997 a file cut inside its
     * first 43 lines, or a head line whose number cannot be read (nothing is
     * written then).
     */
    virtual int LoadAlgoParam(const char* pszPath) = 0;
    /** LoadAlgoParam's checks alone: nothing is written. */
    virtual int CheckAlgoParam(const char* pszPath) = 0;

    // ---- swing-panel calibration table (register 0x300400) ----
    /**
     * Packs the nCount entries and fValue (QsCalibrationUtils) and writes them
     * in one register write; that write's status, or -59998 for null entries
     * with a count.
     */
    virtual int WriteSwingPanelParam(SQsPanelCalibData* pEntries, unsigned int nCount, float fValue) = 0;
    /**
     * Reads the table back: its entries (owned by this object, valid until the
     * next read or the object's release; null when nothing was read), their
     * count and the table's value. The status goes to pnStatus when it is set:
     * the read's, or -79929 for a reply too short for the entries it announces.
     */
    virtual SQsPanelCalibData* ReadSwingPanelParam(unsigned int& nCount, int* pnStatus, float& fValue) = 0;
};

/**
 * The first automatic register whose name begins with pszPrefix (as many
 * characters as the prefix has), searched over GetAutoRegCount registers.
 * 0 with its index in nIndex; the count's status when it fails; -80000 when
 * no name matches or a name read fails.
 */
inline int QsFindAutoRegByPrefix(IQsHardwareLaserAlgo* pAlgo, const char* pszPrefix, int& nIndex)
{
    int nStatus = 0;
    const int nCount = pAlgo->GetAutoRegCount(&nStatus);
    if (nStatus != 0) return nStatus;
    const size_t nLength = std::strlen(pszPrefix);
    char szName[64];
    for (int i = 0; i < nCount; ++i) {
        std::memset(szName, 0, sizeof(szName));
        if (pAlgo->GetAutoRegName(i, szName) != 0) return -80000;
        if (std::strncmp(szName, pszPrefix, nLength) == 0) {
            nIndex = i;
            return 0;
        }
    }
    return -80000;
}
