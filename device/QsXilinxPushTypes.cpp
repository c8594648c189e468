/*
 * Holds the constant table that says how queued push types are treated, and finds a row by linear
 * search; the returned pointer refers to static data, so callers never free it.
 */
#include "device/QsXilinxPushTypes.h"

namespace {

const SQsXilinxQueuedPushRule s_arrQueuedPushRules[] = {
    {keXilinxPushDataType_LogisticsResult, true, "Lose Logistic Block"},
    {keXilinxPushDataType_LogisticsObjInfo, true, "Lose Res Ori Block"},
    {keXilinxPushDataType_LogisticsLaser, true, "Lose Logistics Data Block"},
    {keXilinxPushDataType_CircleMark, false, "Circle Mark Block"},
    {keXilinxPushDataType_DivRebar, false, "Lose DivRebar Block"},
    {keXilinxPushDataType_CenterImage, false, "Lose RGB Block"},
    {keXilinxPushDataType_ColorBlock, false, "RGB Block"},
    {keXilinxPushDataType_ChipInfo, false, "Lose Chip Info Block"},
    {keXilinxPushDataType_LaserMark, false, "Lose Laser Block"},
};

} // namespace

const SQsXilinxQueuedPushRule* QsFindQueuedPushRule(uint32_t nType)
{
    for (const SQsXilinxQueuedPushRule& rule : s_arrQueuedPushRules) {
        if (rule.nType == nType) return &rule;
    }
    // Type 7 (debug text), for example, has no row and gives null, which means it is not queued.
    return nullptr;
}
