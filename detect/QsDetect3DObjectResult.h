// Result of the 3D model-object tool.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

#include <cstdint>
#include <vector>

/** A face of an object: indices into its point list. */
struct SQs3DObjectPanelInfo
{
    std::vector<uint32_t> vecIndices;
};

/** An object in space. */
struct SQs3DObject3DInfo
{
    SQsDx3DPoint grabPoint{};                   ///< the object's reference point
    std::vector<SQsDx3DPoint> vecPoints;
    std::vector<SQsDx3DObjectLine> vecLines;    ///< edges: two point indices each
    std::vector<SQs3DObjectPanelInfo> vecPanels;
};

/** The same object in the left and right images. */
struct SQs3DObject2DInfo
{
    SQsDx2DPoint leftPos{};                     ///< reference point in the left image
    SQsDx2DPoint rightPos{};                    ///< and in the right image
    std::vector<SQsDx2DPoint> vecLeftPoints;
    std::vector<SQsDx2DPoint> vecRightPoints;
    std::vector<SQsDx3DObjectLine> vecLines;
    std::vector<SQs3DObjectPanelInfo> vecPanels;
};

class IQsDetect3DObjectResult : public IQsDetectResult
{
public:
    virtual int Get3DObjectResultCnt() = 0;
    /** The object's records (owned by the result), or null when nIndex is out of range. */
    virtual const SQs3DObject3DInfo* Get3DObjectResult(int nIndex) = 0;
    virtual const SQs3DObject2DInfo* Get2DObjectResult(int nIndex) = 0;
};
