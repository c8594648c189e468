/*
 * Holds two constant tables, one describing each detect type and one describing each result type,
 * and the lookups that read them. A detect type is used directly as an index into its table, after
 * a single bounds test, while a result type is searched for because its numbers have gaps. The
 * slot lookup goes through the detect-type lookup, so both share the same range test. Nothing is
 * written after initialisation, so the lookups need no lock and the row pointers they return stay
 * valid for the whole process.
 */
#include "detect/QsDetectTypes.h"

#include "core/QsDeviceInterface.h"

namespace {

// Each constant is a one-bit mask, so a row can name several device kinds by OR-ing them. Test a
// row with &, not ==: type 0 carries three bits at once.
constexpr uint32_t BIVANE = QsDeviceKindBit(QS_DEVICE_BIVANE);
constexpr uint32_t LASER_EYE = QsDeviceKindBit(QS_DEVICE_TESSIL);
constexpr uint32_t COLOR_CAMERA = QsDeviceKindBit(QS_DEVICE_CAMERA);
constexpr uint32_t LASER_SENSOR = QsDeviceKindBit(QS_DEVICE_ORDANE);

constexpr EQsDetectCreator APP = QS_DETECT_CREATOR_APP;
constexpr EQsDetectCreator FACTORY = QS_DETECT_CREATOR_FACTORY;
constexpr EQsDetectCreator NONE = QS_DETECT_CREATOR_NONE;

// Row order matters: the lookup indexes by type and never compares nType, so a row put in the
// wrong place would answer for another type. Rows 19 and 20 share slot and reported type with 18
// and 17; a tool made as 19 sits in slot 18 and reports 18, so the number it was created with
// can't be read back from either.
const SQsDetectTypeInfo s_arrDetectTypes[QS_DETECT_TYPE_COUNT] = {
    {0, "IQsDetectLaser", APP, BIVANE | LASER_EYE | LASER_SENSOR, 0, 0, true},
    {1, nullptr, NONE, 0, 1, 1, true},
    {2, nullptr, NONE, 0, 2, 2, true},
    {3, nullptr, NONE, 0, 3, 3, true},
    {4, "IQsDetectLine", FACTORY, BIVANE, 4, 4, true},
    {5, "IQsDetectRect", FACTORY, BIVANE, 5, 5, true},
    {6, "IQsDetectTriangle", FACTORY, BIVANE, 6, 6, true},
    {7, "IQsDetectWorkPieceSlot", FACTORY, BIVANE, 7, 7, true},
    {8, "IQsDetectCowNipple", FACTORY, BIVANE, 8, 8, true},
    {9, "IQsDetectRedDates", FACTORY, BIVANE, 9, 9, true},
    {10, "IQsDetectAsparagus", FACTORY, BIVANE, 10, 10, true},
    {11, "IQsDetect3DObject", APP, BIVANE, 11, 11, true},
    {12, "IQsDetectCircle", APP, BIVANE, 12, 12, true},
    {13, "IQsDetectColorMark", APP, COLOR_CAMERA, 13, 13, true},
    {14, "IQsDetectGrain", APP, LASER_SENSOR, 14, 14, true},
    {15, "IQsDetectMultiDevLaser", APP, LASER_SENSOR, 15, 15, false},
    {16, "IQsDetectAggregate", APP, LASER_SENSOR, 16, 16, true},
    {17, "IQsDetectRebar", APP, BIVANE, 17, 17, true},
    {18, "IQsDetectInfraredMark", APP, BIVANE | LASER_SENSOR, 18, 18, true},
    {19, "IQsDetectInfraredMark", APP, BIVANE | LASER_SENSOR, 18, 18, true},
    {20, "IQsDetectRebar", APP, BIVANE, 17, 17, true},
    {21, "IQsDetectGangue", APP, BIVANE, 21, 21, true},
    {22, "IQsDetectLogistics", APP, LASER_SENSOR, 22, 22, true},
    {23, "IQsDetectDivRebar", APP, LASER_SENSOR, 23, 23, true},
};

// The position of a row here means nothing, since 1, 15 and 19 to 22 are absent; index 1 already
// holds type 2. Rows can be added in any order, but a repeated nType would be hidden by the
// earlier row.
const SQsResultTypeInfo s_arrResultTypes[] = {
    {0, "IQsDetectLaserResult", true},
    {2, "IQsDetectLaserObjectResult", false},
    {3, "IQsDetectLaserPeakValleyResult", false},
    {4, "IQsDetectLineResult", false},
    {5, "IQsDetectRectResult", false},
    {6, "IQsDetectTriangleResult", false},
    {7, "IQsDetectWorkPieceSlotResult", false},
    {8, "IQsDetectCowNippleResult", false},
    {9, "IQsDetectRedResult", false},
    {10, "IQsDetectAsparagusResult", false},
    {11, "IQsDetect3DObjectResult", true},
    {12, "IQsDetectCircleResult", true},
    {13, "IQsDetectColorMarkResult", true},
    {14, "IQsDetectGrainsResult", true},
    {16, "IQsDetectAggregateResult", true},
    {17, "IQsDetectRebarResult", false},
    {18, "IQsDetectInfraredMarkResult", true},
    {23, "IQsDetectDivRebarResult", true},
};

} // namespace

const SQsDetectTypeInfo* QsGetDetectTypeInfo(unsigned int nType)
{
    // The parameter is unsigned, so one comparison covers both ends: -1 passed in becomes
    // 4294967295 and yields null. Types 1 to 3 yield a non-null row whose pszTool is null, so a
    // caller has to look at eCreator or pszTool as well.
    return nType < QS_DETECT_TYPE_COUNT ? &s_arrDetectTypes[nType] : nullptr;
}

unsigned int QsDetectSlotOfType(unsigned int nType)
{
    const SQsDetectTypeInfo* pInfo = QsGetDetectTypeInfo(nType);
    // The out-of-range answer, 24, is one past the last slot; compare it with QS_DETECT_TYPE_COUNT
    // before using it as an index.
    return pInfo != nullptr ? pInfo->nSlot : QS_DETECT_TYPE_COUNT;
}

const SQsResultTypeInfo* QsGetResultTypeInfo(int nType)
{
    for (const SQsResultTypeInfo& info : s_arrResultTypes) {
        if (info.nType == nType) return &info;
    }
    return nullptr;
}
