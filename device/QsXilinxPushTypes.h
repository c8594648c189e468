// The push types of command 17 and how the receive path queues them.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

/** Push types that the sensor sends with command 17 (the first u32 of the payload). */
enum EQsXilinxPushDataType : uint32_t
{
    keXilinxPushDataType_Statistics = 1,
    keXilinxPushDataType_LogisticsResult = 2,
    keXilinxPushDataType_LogisticsObjInfo = 3,
    keXilinxPushDataType_LogisticsLaser = 4,
    keXilinxPushDataType_CircleMark = 5,
    keXilinxPushDataType_DivRebar = 6,
    keXilinxPushDataType_DebugText = 7,
    keXilinxPushDataType_CenterImage = 10,
    keXilinxPushDataType_ColorBlock = 11,
    keXilinxPushDataType_UserData = 100,
    keXilinxPushDataType_TransFile = 101,
    keXilinxPushDataType_ChipInfo = 10001,
    keXilinxPushDataType_SwingTimeOut = 10002,
    keXilinxPushDataType_ErrorInfo = 10003,
    keXilinxPushDataType_DeviceEvent = 10004,
    keXilinxPushDataType_LaserMark = 10005,
    keXilinxPushDataType_UserDataEx = 10006,
    keXilinxPushDataType_LogisticsTime = 10007,
    keXilinxPushDataType_DeviceEvent2 = 10008,
    keXilinxPushDataType_StartStreamError = 10009,
    keXilinxPushDataType_ReopenSensor = 10010,
    keXilinxPushDataType_NewClient = 10011,
};

/** How the receive path treats a push type that goes to the push queue. */
struct SQsXilinxQueuedPushRule
{
    uint32_t nType;
    bool bStreamOnly;          ///< refused (-1) while the stream is off
    const char* pszLoseText;   ///< logged at level 3 when the push queue is full
};

/** The rule of a queued push type, or null for types handled on the receive thread. */
const SQsXilinxQueuedPushRule* QsFindQueuedPushRule(uint32_t nType);
