// What passes between the SDK and the logistics plug-in (algorithm slot 3).
#pragma once

#include <cstdint>

/** One parcel box measured on the conveyor, in mm. */
struct SQsLogisticsBox
{
    double dLength;
    double dWidth;
    double dHeight;
    double dVolume; ///< mm^3
};

/** The core object of the logistics plug-in. */
class IQsLogisticAPI
{
public:
    /**
     * Box of nCount points (x, y, z triples in mm) above a base plane at
     * dBaseHeight: length along y, width along x, height the highest z above
     * the base. 0, or -1 without points above the base.
     */
    virtual int MeasureBox(const double* pXYZ, int nCount, double dBaseHeight, SQsLogisticsBox* pBox) = 0;

protected:
    virtual ~IQsLogisticAPI() = default;
};

extern "C" {
typedef IQsLogisticAPI* (*PQsGetQsLogisticAPIHandle)();
typedef void (*PQsDelQsLogisticAPIHandle)(IQsLogisticAPI* pCore);
}
