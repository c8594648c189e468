// The parcels' colour clips and codes of the logistics tool (process worker).
#include "detect/QsDetectLogistics.h"

#include "link/frame/QsLogisticsAdditionData.h"

void CQsDetectLogistics::_ClipParcels(IQsLogisticsAdditionData* pAddition)
{
    (void)pAddition;
}
