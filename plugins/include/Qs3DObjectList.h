// The linked object records that algorithm plug-ins hand back: found objects
// (laser-scan lines, colour marks), each with an optional point chain. Plain
// C layout, 600 bytes per object; both sides compile this header.
#pragma once

#include <cstddef>
#include <cstdint>

/** A box in an image: columns left to right and rows top to bottom, right and bottom inclusive. */
struct qsRoi
{
    int32_t nLeft;
    int32_t nRight;
    int32_t nTop;
    int32_t nBottom;
};

/** One point node of an object's chain. */
struct qs3D_Point
{
    double dReserved0;
    double dLeftX; ///< 8
    double dLeftY; ///< 16
    double dReserved24;
    double dRightX; ///< 32
    double dRightY; ///< 40
    double dReserved48;
    double dX;         ///< 56
    double dY;         ///< 64
    double dZ;         ///< 72
    double dIntensity; ///< 80
    double dReserved88[2];
    qs3D_Point* pNext; ///< 104
};

/** One found object. Image positions in pixels, 3D positions in the unit of the reprojection matrix (mm). */
struct qs3D_Object
{
    int32_t nReserved0;
    int32_t nId;                      ///< 4: identifier the plug-in gave it (0, 1, ... in list order)
    unsigned char arrReserved8[12];
    qsRoi leftBox;                    ///< 20: its box in the left image
    qsRoi rightBox;                   ///< 36: its box in the right image
    unsigned char arrReserved52[76];
    double dLeftX;                    ///< 128: its point in the left image
    double dLeftY;                    ///< 136
    unsigned char arrReserved144[8];
    double dRightX;                   ///< 152: its point in the right image
    double dRightY;                   ///< 160
    unsigned char arrReserved168[8];
    double dX;                        ///< 176: its 3D position
    double dY;                        ///< 184
    double dZ;                        ///< 192
    unsigned char arrReserved200[384];
    qs3D_Point* pFirstPoint;          ///< 584
    qs3D_Object* pNext;               ///< 592
};

static_assert(offsetof(qs3D_Point, dLeftX) == 8 && offsetof(qs3D_Point, dRightX) == 32 &&
                  offsetof(qs3D_Point, dX) == 56 && offsetof(qs3D_Point, dZ) == 72 &&
                  offsetof(qs3D_Point, pNext) == 104,
              "point node layout of an object chain");
static_assert(offsetof(qs3D_Object, nId) == 4 && offsetof(qs3D_Object, leftBox) == 20 &&
                  offsetof(qs3D_Object, rightBox) == 36 && offsetof(qs3D_Object, dLeftX) == 128 &&
                  offsetof(qs3D_Object, dLeftY) == 136 && offsetof(qs3D_Object, dRightX) == 152 &&
                  offsetof(qs3D_Object, dRightY) == 160 && offsetof(qs3D_Object, dX) == 176 &&
                  offsetof(qs3D_Object, dZ) == 192 && offsetof(qs3D_Object, pFirstPoint) == 584 &&
                  offsetof(qs3D_Object, pNext) == 592 && sizeof(qs3D_Object) == 600,
              "object layout of an object chain");
