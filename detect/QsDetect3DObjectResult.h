// Result of the 3D model-object tool (result type 11): the recognised
// objects, each in space (grab point, points, edges, panels) and in the two
// images, and the lines fitted in space and in the images.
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

/** One recognised object: its model type and both descriptions (a fresh one is all zero and empty). */
struct SQs3DObjectInfo
{
    int32_t nType = 0;
    SQs3DObject3DInfo info3D;
    SQs3DObject2DInfo info2D;
};

class IQsDetect3DObjectResult : public IQsDetectResult
{
public:
    virtual int Get3DObjectResultCnt() = 0;
    /** The object's model type; -1 for an index out of range. */
    virtual int Get3DObjectType(int nIndex) = 0;
    /** The object's records (owned by the result), or null when nIndex is out of range. */
    virtual const SQs3DObject3DInfo* Get3DObjectResult(int nIndex) = 0;
    virtual const SQs3DObject2DInfo* Get2DObjectResult(int nIndex) = 0;
    /** The grab point (the first member of the 3D part), or null. */
    virtual const SQsDx3DPoint* Get3DObjectGrabPoint(int nIndex) = 0;
    /** The fitted lines; null (count 0) when there are none. */
    virtual SQsDx3DLineResult* Get3DLineResult(int& nCount) = 0;
    virtual SQsDx2DLineResult* Get2DLineResult(int& nCount) = 0;
};
