// The core records cross the exported interface: their sizes and field offsets are frozen.
#include <gtest/gtest.h>

#include <cstddef>

#include "QsDxSDK.h"

namespace {

// Compares the size and field offsets of five records with fixed byte counts at compile time, so a
// changed layout stops the build before a test can run. The runtime test then covers what is
// checked by value: the defaults of the open record, a few enumerator values and the spacing of
// the version strings. The asserts need no library call, only the header.
static_assert(sizeof(SQsDxOpenDeviceParam) == 12, "open record");
static_assert(offsetof(SQsDxOpenDeviceParam, nResolution) == 0, "open record");
static_assert(offsetof(SQsDxOpenDeviceParam, nMode) == 4, "open record");
static_assert(offsetof(SQsDxOpenDeviceParam, byFlag) == 8, "open record");

static_assert(sizeof(SQsDxDeviceIp) == 16, "device IP record");

static_assert(sizeof(SQsDxImageData) == 40, "image record");
static_assert(offsetof(SQsDxImageData, pData) == 0, "image record");
static_assert(offsetof(SQsDxImageData, nSize) == 8, "image record");
static_assert(offsetof(SQsDxImageData, nX) == 12, "image record");
static_assert(offsetof(SQsDxImageData, nY) == 16, "image record");
static_assert(offsetof(SQsDxImageData, nWidth) == 20, "image record");
static_assert(offsetof(SQsDxImageData, nHeight) == 24, "image record");
static_assert(offsetof(SQsDxImageData, nImageType) == 28, "image record");
static_assert(offsetof(SQsDxImageData, nBitsPerChannel) == 32, "image record");
// nChannels directly follows nBitsPerChannel at 32, so the latter is one byte wide; widening it
// would shift this offset.
static_assert(offsetof(SQsDxImageData, nChannels) == 33, "image record");
static_assert(offsetof(SQsDxImageData, byReserved) == 34, "image record");

// 648 is 8 bytes ahead of the strings plus 640 for them, which is ten slots of 64.
static_assert(sizeof(SQsDxVersionInfo) == 648, "version record");
static_assert(offsetof(SQsDxVersionInfo, nValidFlags) == 0, "version record");
static_assert(offsetof(SQsDxVersionInfo, szVersion) == 8, "version record");

static_assert(sizeof(SQsOutputFrameProps) == 16, "frame properties");
static_assert(offsetof(SQsOutputFrameProps, nFrameIndex) == 0, "frame properties");
static_assert(offsetof(SQsOutputFrameProps, nTimeStamp) == 8, "frame properties");

TEST(CoreRecordLayout, DefaultsAndValuesOfTheCoreRecords)
{
    // A const object without an initialiser compiles only if the record supplies its own defaults.
    const SQsDxOpenDeviceParam param;
    EXPECT_EQ(param.nResolution, 0);
    EXPECT_EQ(param.nMode, 0);
    EXPECT_EQ(param.byFlag, 1);
    EXPECT_EQ(QSDX_STATUS_AUTO_STOPPED, 9);
    EXPECT_EQ(QSDX_STATUS_POST_STOP_DONE, 10);
    EXPECT_EQ(QSDX_STATUS_DATA_100, 19);
    EXPECT_EQ(QSDX_STATUS_FILE_DATA, 20);
    EXPECT_EQ(QSDX_IMAGE_GRAY8, 7);
    // Slot 8 must start at 8 + 512 = 520. This pins the slot length, which the total size alone
    // would not: 20 slots of 32 bytes also make 640.
    EXPECT_EQ(offsetof(SQsDxVersionInfo, szVersion[8]), 8u + 64u * 8u);
}

} // namespace
