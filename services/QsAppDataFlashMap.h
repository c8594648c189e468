// The areas of a laser sensor's app-data flash, in one table.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>

/** The rows of the table, in table order. */
enum EQsAppDataArea : size_t
{
    QS_APPDATA_RAW_PROFILE,
    QS_APPDATA_PROFILE_RECORD,
    QS_APPDATA_PROFILE_HEAD,
    QS_APPDATA_PROFILE_NAME_LIST,
    QS_APPDATA_DEFAULT_PROFILE,
    QS_APPDATA_DEFAULT_DATA,
    QS_APPDATA_APP_PARAM,
    QS_APPDATA_RUNTIME_DATA,
    QS_APPDATA_DEFAULT_CONFIG,
    QS_APPDATA_APP_PARAM_BACKUP,
    QS_APPDATA_CONFIG_NAME_LIST,
    QS_APPDATA_CONFIG_RECORD,
    QS_APPDATA_LOGISTICS_CONFIG,
    QS_APPDATA_AREA_COUNT,
};

/**
 * Every area that the stores of the library keep in the app-data address
 * space (addresses as WriteAppData and ReadAppData take them). Areas repeated
 * per slot carry their count and stride. Two areas never share a byte, with
 * one settled exception: the default named configuration at 0x2000000 may be
 * as long as its 0x20000-byte area and so covers the app-parameter backup
 * slots from 0x2000200 on. The app-parameter store keeps out of a saved
 * default record (an item then has its primary copy only), so the record
 * stays readable; the slots outside the record keep their backup.
 */
struct SQsAppDataArea
{
    EQsAppDataArea eArea; ///< the row's own index
    const char* pszName;
    uint32_t nFirst;  ///< address of the first (or only) area
    uint32_t nLength; ///< bytes of one area
    uint32_t nCount;  ///< areas of this kind
    uint32_t nStride; ///< distance between two of them
    /** The one area this one may overlap (index into the table), or -1. */
    int nMayOverlap;
};

/** App-parameter items in use (indexes 0 to 58), 64 bytes each. */
constexpr uint32_t s_nAppParamSlotsLength = 59u * 64u;

/**
 * The stores take their addresses, lengths and slot counts from here, so
 * the overlap check of this table covers the addresses they use.
 */
constexpr SQsAppDataArea s_arrAppDataAreas[] = {
    {QS_APPDATA_RAW_PROFILE, "raw profile area", 0x400200u, 0x80000u, 10, 0x100000u, -1},
    {QS_APPDATA_PROFILE_RECORD, "profile settings record", 0x480200u, 0x80000u, 10, 0x100000u, -1},
    {QS_APPDATA_PROFILE_HEAD, "profile head block", 0xE00200u, 0x80000u, 1, 0, -1},
    {QS_APPDATA_PROFILE_NAME_LIST, "profile name list", 0xE80200u, 0x80000u, 1, 0, -1},
    {QS_APPDATA_DEFAULT_PROFILE, "default profile record", 0xF00200u, 0x80000u, 1, 0, -1},
    {QS_APPDATA_DEFAULT_DATA, "default data", 0xF80200u, 0x80000u, 1, 0, -1},
    {QS_APPDATA_APP_PARAM, "app-parameter slots", 0x1000200u, s_nAppParamSlotsLength, 1, 0, -1},
    {QS_APPDATA_RUNTIME_DATA, "runtime data", 0x1080200u, 0x80000u, 1, 0, -1},
    {QS_APPDATA_DEFAULT_CONFIG, "default configuration record", 0x2000000u, 0x20000u, 1, 0,
     QS_APPDATA_APP_PARAM_BACKUP},
    {QS_APPDATA_APP_PARAM_BACKUP, "app-parameter backup slots", 0x2000200u, s_nAppParamSlotsLength, 1, 0,
     QS_APPDATA_DEFAULT_CONFIG},
    {QS_APPDATA_CONFIG_NAME_LIST, "configuration name list", 0x2120000u, 0x20000u, 1, 0, -1},
    {QS_APPDATA_CONFIG_RECORD, "configuration record", 0x2200000u, 0x20000u, 200, 0x20000u, -1},
    {QS_APPDATA_LOGISTICS_CONFIG, "logistics configuration container", 0x0u, 0x400200u, 1, 0, -1},
};

constexpr size_t s_nAppDataAreaCount = sizeof(s_arrAppDataAreas) / sizeof(s_arrAppDataAreas[0]);
static_assert(s_nAppDataAreaCount == QS_APPDATA_AREA_COUNT, "one row for every area");

constexpr bool QsAppDataAreasInOrder()
{
    for (size_t i = 0; i < s_nAppDataAreaCount; ++i) {
        if (s_arrAppDataAreas[i].eArea != i) return false;
    }
    return true;
}
static_assert(QsAppDataAreasInOrder(), "row i of the table is area i");
