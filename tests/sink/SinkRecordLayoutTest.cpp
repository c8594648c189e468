// The callback records of the result sink are frozen: sizes and offsets.
#include <gtest/gtest.h>

#include <cstddef>

#include "QsDxSDK.h"

#define QS_AT(T, field, off) static_assert(offsetof(T, field) == (off), #T "." #field)

// The laser line and both forms of its 32-byte extension.
static_assert(sizeof(SQsLaserLineData) == 72, "SQsLaserLineData");
QS_AT(SQsLaserLineData, p3DPoints, 0);
QS_AT(SQsLaserLineData, p2DPoints, 8);
QS_AT(SQsLaserLineData, nPointCount, 16);
QS_AT(SQsLaserLineData, dXOffset, 24);
QS_AT(SQsLaserLineData, dXOffsetStep, 32);
QS_AT(SQsLaserLineData, nFrameIndex, 40);
QS_AT(SQsLaserLineData, nTimeStamp, 48);
QS_AT(SQsLaserLineData, nEncoderNumber, 56);
QS_AT(SQsLaserLineData, fSwingAngle, 60);
QS_AT(SQsLaserLineData, bEndOfScan, 64);
static_assert(sizeof(SQsLaserLineDataEx) == 104, "SQsLaserLineDataEx");
QS_AT(SQsLaserLineDataEx, line, 0);
QS_AT(SQsLaserLineDataEx, ext.image.pLeftImage, 72);
QS_AT(SQsLaserLineDataEx, ext.image.pRightImage, 80);
QS_AT(SQsLaserLineDataEx, ext.image.pColorImage, 88);
QS_AT(SQsLaserLineDataEx, ext.image.pLaserResult, 96);
QS_AT(SQsLaserLineDataEx, ext.tear.nLeftPointCount, 72);
QS_AT(SQsLaserLineDataEx, ext.tear.nRightPointCount, 76);
QS_AT(SQsLaserLineDataEx, ext.tear.pLeftTearPoints, 80);
QS_AT(SQsLaserLineDataEx, ext.tear.pRightTearPoints, 88);
QS_AT(SQsLaserLineDataEx, ext.tear.nLeftTearCount, 96);
QS_AT(SQsLaserLineDataEx, ext.tear.nRightTearCount, 100);

static_assert(sizeof(SQsLogisticsResultData) == 88, "SQsLogisticsResultData");
QS_AT(SQsLogisticsResultData, nFlags, 0);
QS_AT(SQsLogisticsResultData, nTimeStamp, 8);
QS_AT(SQsLogisticsResultData, nEncoderNumber, 16);
QS_AT(SQsLogisticsResultData, pPoints, 24);
QS_AT(SQsLogisticsResultData, nPointCount, 32);
QS_AT(SQsLogisticsResultData, dXOffset, 40);
QS_AT(SQsLogisticsResultData, nObjectCount, 48);
QS_AT(SQsLogisticsResultData, pObjects, 56);
QS_AT(SQsLogisticsResultData, bResetOffset, 64);
QS_AT(SQsLogisticsResultData, pColorImage, 72);
QS_AT(SQsLogisticsResultData, nColorTimeStamp, 80);
static_assert(QSDX_LOGISTICS_HAS_POINTS == 1 && QSDX_LOGISTICS_HAS_OBJECTS == 2 && QSDX_LOGISTICS_HAS_COLOR == 4,
              "logistics flag bits");
static_assert(QS_LOGISTICS_OBJ_BEGIN == 1 && QS_LOGISTICS_OBJ_LINE == 2 && QS_LOGISTICS_OBJ_END == 3,
              "logistics statuses");

static_assert(sizeof(SQsDetectGrainsLaserResult) == 16, "SQsDetectGrainsLaserResult");
QS_AT(SQsDetectGrainsLaserResult, pPoints, 0);
QS_AT(SQsDetectGrainsLaserResult, nCount, 8);
static_assert(sizeof(SQsDetectGrainResult) == 16, "SQsDetectGrainResult");
QS_AT(SQsDetectGrainResult, pGrains, 0);
QS_AT(SQsDetectGrainResult, nCount, 8);

static_assert(sizeof(SQsDxDivRebarBlockData) == 24, "SQsDxDivRebarBlockData");
QS_AT(SQsDxDivRebarBlockData, nReserved0, 0);
QS_AT(SQsDxDivRebarBlockData, pLines, 8);
QS_AT(SQsDxDivRebarBlockData, nLineCount, 16);

static_assert(sizeof(SQsDx3DObjectLine) == 8, "SQsDx3DObjectLine");
static_assert(sizeof(SQsDx3DObjectPanel) == 16, "SQsDx3DObjectPanel");
QS_AT(SQsDx3DObjectPanel, nIndexCount, 0);
QS_AT(SQsDx3DObjectPanel, pIndices, 8);

static_assert(sizeof(SQsDx3DObjectDesc) == 72, "SQsDx3DObjectDesc");
QS_AT(SQsDx3DObjectDesc, nReserved0, 0);
QS_AT(SQsDx3DObjectDesc, pRefPoint, 8);
QS_AT(SQsDx3DObjectDesc, nValid, 16);
QS_AT(SQsDx3DObjectDesc, pPoints, 24);
QS_AT(SQsDx3DObjectDesc, nPointCount, 32);
QS_AT(SQsDx3DObjectDesc, pLines, 40);
QS_AT(SQsDx3DObjectDesc, nLineCount, 48);
QS_AT(SQsDx3DObjectDesc, pPanels, 56);
QS_AT(SQsDx3DObjectDesc, nPanelCount, 64);

static_assert(sizeof(SQsDx3DObject2DResult) == 80, "SQsDx3DObject2DResult");
QS_AT(SQsDx3DObject2DResult, pLeftRefPixel, 0);
QS_AT(SQsDx3DObject2DResult, pRightRefPixel, 8);
QS_AT(SQsDx3DObject2DResult, nValid, 16);
QS_AT(SQsDx3DObject2DResult, pLeftPixels, 24);
QS_AT(SQsDx3DObject2DResult, pRightPixels, 32);
QS_AT(SQsDx3DObject2DResult, nPixelCount, 40);
QS_AT(SQsDx3DObject2DResult, pLines, 48);
QS_AT(SQsDx3DObject2DResult, nLineCount, 56);
QS_AT(SQsDx3DObject2DResult, pPanels, 64);
QS_AT(SQsDx3DObject2DResult, nPanelCount, 72);

// The enumerations travel as 32-bit values through C callbacks.
static_assert(sizeof(EQsGrainLaserStatus) == 4 && sizeof(EQsAggerateLaserStatus) == 4 &&
                  sizeof(EQsLogisticsResultStatus) == 4,
              "status enumerations are 32-bit");

#undef QS_AT

TEST(SinkRecordLayout, LaserLineExtensionFormsShareTheirBytes)
{
    // The tear form reads the same 32 bytes the image form writes: a zeroed
    // record is zero in both views.
    SQsLaserLineDataEx record{};
    EXPECT_EQ(record.ext.tear.nLeftPointCount, 0u);
    EXPECT_EQ(record.ext.tear.nRightTearCount, 0u);
    EXPECT_EQ(record.ext.image.pLaserResult, nullptr);
    EXPECT_EQ(static_cast<void*>(&record), static_cast<void*>(&record.line));
}
