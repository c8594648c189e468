// Records of a laser sensor's custom-data area: the library head (block 0)
// and the multi-device block (block 1023: the multi-device record, then the
// label record at byte 2048). Little-endian; every count and length read is
// checked against the bytes given.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <vector>

/** A run of consecutive 4096-byte blocks [nFirst, nEnd). */
struct SQsBlockRange
{
    uint32_t nFirst = 0;
    uint32_t nEnd = 0;
};

/** The public description of one stored library (108 bytes). */
struct SQsEyeInnerAlgoLibInfo
{
    char szName[64];
    char szMD5[33];
    unsigned char arrUnused[3];
    uint32_t nOffset;
    uint32_t nSize;
};
static_assert(sizeof(SQsEyeInnerAlgoLibInfo) == 108, "library record layout");

/** One directory entry. */
struct SQsEyeInnerAlgoLibInfoEx
{
    SQsEyeInnerAlgoLibInfo info{};
    std::vector<SQsBlockRange> vecBlockRange;
    unsigned char byReserved[32] = {};
    uint32_t nExtra1 = 0;
    uint32_t nExtra2 = 0;
};

namespace QsEyeAlgoRecordUtils {

constexpr uint32_t s_nBlockSize = 4096;
constexpr uint32_t s_nMulDevBlock = 1023;
constexpr uint32_t s_nMulDevOffset = s_nMulDevBlock * s_nBlockSize; ///< 0x3FF000
constexpr uint32_t s_nLabelAt = 2048;

/** The multi-device values of one sensor. */
struct SQsCameraCalibrationExtData
{
    int32_t nDeviceIdx = -1; ///< -1: not set up for multi-device work
    double dCalibMatrix[3][4] = {};
    double dOriOffset[3] = {};
    double dYRange[2] = {};
};

/** One label; type 1 is the sensor's order in its set (4 bytes, signed). */
struct SQsMultiCamLabelInfo
{
    int32_t nType = 0;
    std::vector<unsigned char> vecData;
};

/** Builds a version 4 library head into a 4096-byte block; 0 or -89899 (also when it would not fit). */
int WriteInnerLibrary(const SQsEyeInnerAlgoLibInfoEx* pEntries, int nCount, std::vector<unsigned char>& vecBlock);
/** The same in version 3. */
int WriteInnerLibrary_v3(const SQsEyeInnerAlgoLibInfoEx* pEntries, int nCount, std::vector<unsigned char>& vecBlock);
/** Parses a head of versions 1 to 4; 0, -79977 damaged head, -89898 a run count above 100 (entries before kept). */
int ReadInnerLibrary(const unsigned char* pBlock, int nLength, std::vector<SQsEyeInnerAlgoLibInfoEx>& vecEntries);
/** The block of a byte offset counted from block 65 (versions 1 and 2). */
int CalcCustomBlockIndex(int nOffset);

/** Writes the version 3 multi-device record from the start of the image (which keeps its size); 0, or -1 when too small. */
int WriteMultiDevInfo(const SQsCameraCalibrationExtData& data, std::vector<unsigned char>& vecImage);
/** 0 when tags and version 1..3 match; fields the stored version lacks are left as they were; -1 otherwise. */
int ReadMultiDevInfo(const unsigned char* pImage, unsigned int nLength, SQsCameraCalibrationExtData& data);
/** Writes the label record into the area; 0, or -1 when it would not fit. */
int WriteMultiDevLabelData(const std::vector<SQsMultiCamLabelInfo>& vecLabels, unsigned char* pArea, unsigned int nLength);
/** Appends the type-1 labels; 0 when the whole record was read, -1 otherwise. */
int ReadMultiDevLabelData(const unsigned char* pArea, unsigned int nLength, std::vector<SQsMultiCamLabelInfo>& vecLabels);

} // namespace QsEyeAlgoRecordUtils
