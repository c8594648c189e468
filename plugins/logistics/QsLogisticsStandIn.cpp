// Stand-in of the logistics plug-in (algorithm slot 3): the box of a parcel's
// points above the conveyor's base plane.
#include <new>

#include "QsLogisticsPluginAPI.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CLogisticAPI : public IQsLogisticAPI
{
public:
    int MeasureBox(const double* pXYZ, int nCount, double dBaseHeight, SQsLogisticsBox* pBox) override
    {
        if (pXYZ == nullptr || pBox == nullptr || nCount <= 0) return -1;
        bool bAny = false;
        double dMinX = 0, dMaxX = 0, dMinY = 0, dMaxY = 0, dTop = 0;
        for (int i = 0; i < nCount; ++i) {
            const double x = pXYZ[3 * i], y = pXYZ[3 * i + 1], z = pXYZ[3 * i + 2];
            if (z <= dBaseHeight) continue;
            if (!bAny) {
                dMinX = dMaxX = x;
                dMinY = dMaxY = y;
                dTop = z;
                bAny = true;
                continue;
            }
            if (x < dMinX) dMinX = x;
            if (x > dMaxX) dMaxX = x;
            if (y < dMinY) dMinY = y;
            if (y > dMaxY) dMaxY = y;
            if (z > dTop) dTop = z;
        }
        if (!bAny) return -1;
        pBox->dLength = dMaxY - dMinY;
        pBox->dWidth = dMaxX - dMinX;
        pBox->dHeight = dTop - dBaseHeight;
        pBox->dVolume = pBox->dLength * pBox->dWidth * pBox->dHeight;
        return 0;
    }
};

} // namespace

QS_PLUGIN_EXPORT IQsLogisticAPI* getQsLogisticAPIHandle()
{
    return new (std::nothrow) CLogisticAPI;
}

QS_PLUGIN_EXPORT void delQsLogisticAPIHandle(IQsLogisticAPI* pCore)
{
    delete static_cast<CLogisticAPI*>(pCore);
}
