// The exported device records are frozen: sizes and offsets are pinned here.
#include <cstddef>

#include <gtest/gtest.h>

#include "QsDxSDK.h"

static_assert(sizeof(SQsDxBivaneInfo) == 492, "found-device record");
static_assert(sizeof(SQsDxBivaneDeviceInfoEx) == 736, "binocular record");
static_assert(sizeof(SQsDxEyeDeviceInfoEx) == 1084, "laser sensor record");

#define QS_HEAD_OFFSETS(T)                                                                                  \
    static_assert(offsetof(T, nSize) == 0 && offsetof(T, nDeviceType) == 4 && offsetof(T, szDeviceName) == 8 && \
                      offsetof(T, szDeviceIP) == 72 && offsetof(T, szDeviceMAC) == 88 &&                       \
                      offsetof(T, szDeviceKey) == 106 && offsetof(T, szDeviceID) == 170 &&                      \
                      offsetof(T, szMaker) == 234 && offsetof(T, bValid) == 490,                              \
                  #T " head")
QS_HEAD_OFFSETS(SQsDxBivaneInfo);
QS_HEAD_OFFSETS(SQsDxBivaneDeviceInfoEx);
QS_HEAD_OFFSETS(SQsDxEyeDeviceInfoEx);
static_assert(offsetof(SQsDxBivaneDeviceInfoEx, byPluginData) == 492, "plug-in bytes");

struct SQsFieldOffset
{
    const char* pszName;
    size_t nActual;
    size_t nExpected;
};

TEST(DeviceRecordLayout, LaserSensorRecordFieldsSitAtTheirOffsets)
{
    const SQsFieldOffset arrFields[] = {
        {"nROIFormat", offsetof(SQsDxEyeDeviceInfoEx, nROIFormat), 492},
        {"nImageWidth", offsetof(SQsDxEyeDeviceInfoEx, nImageWidth), 496},
        {"nImageHeight", offsetof(SQsDxEyeDeviceInfoEx, nImageHeight), 500},
        {"nFixDisparity", offsetof(SQsDxEyeDeviceInfoEx, nFixDisparity), 504},
        {"byFeatureBits", offsetof(SQsDxEyeDeviceInfoEx, byFeatureBits), 508},
        {"nReserved512", offsetof(SQsDxEyeDeviceInfoEx, nReserved512), 512},
        {"nDeviceWord520", offsetof(SQsDxEyeDeviceInfoEx, nDeviceWord520), 520},
        {"szDeviceIP2", offsetof(SQsDxEyeDeviceInfoEx, szDeviceIP2), 524},
        {"szVersion", offsetof(SQsDxEyeDeviceInfoEx, szVersion), 588},
        {"nIPType", offsetof(SQsDxEyeDeviceInfoEx, nIPType), 652},
        {"szEthDeviceIP", offsetof(SQsDxEyeDeviceInfoEx, szEthDeviceIP), 656},
        {"szEthDeviceMAC", offsetof(SQsDxEyeDeviceInfoEx, szEthDeviceMAC), 672},
        {"szHostIP", offsetof(SQsDxEyeDeviceInfoEx, szHostIP), 690},
        {"szHostMAC", offsetof(SQsDxEyeDeviceInfoEx, szHostMAC), 706},
        {"byReserved724", offsetof(SQsDxEyeDeviceInfoEx, byReserved724), 724},
        {"szMakerShort", offsetof(SQsDxEyeDeviceInfoEx, szMakerShort), 732},
        {"byDeviceID", offsetof(SQsDxEyeDeviceInfoEx, byDeviceID), 740},
        {"nInUse1", offsetof(SQsDxEyeDeviceInfoEx, nInUse1), 748},
        {"nInUse2", offsetof(SQsDxEyeDeviceInfoEx, nInUse2), 752},
        {"nDeviceWord756", offsetof(SQsDxEyeDeviceInfoEx, nDeviceWord756), 756},
        {"szDeviceText760", offsetof(SQsDxEyeDeviceInfoEx, szDeviceText760), 760},
        {"nUDPFilter", offsetof(SQsDxEyeDeviceInfoEx, nUDPFilter), 792},
        {"nDeviceWord796", offsetof(SQsDxEyeDeviceInfoEx, nDeviceWord796), 796},
        {"byNetCardInfo", offsetof(SQsDxEyeDeviceInfoEx, byNetCardInfo), 800},
    };
    for (const SQsFieldOffset& field : arrFields) EXPECT_EQ(field.nActual, field.nExpected) << field.pszName;
    EXPECT_EQ(sizeof(SQsDxEyeDeviceInfoEx::byNetCardInfo), 284u);
    EXPECT_EQ(sizeof(SQsDxEyeDeviceInfoEx::szDeviceText760), 32u);
}
