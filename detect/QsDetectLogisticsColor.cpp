// The parcels' colour clips and codes of the logistics tool (process worker).
#include "detect/QsDetectLogistics.h"

#include <atomic>

#include "QsLogUtils.h"
#include "link/frame/QsLogisticsAdditionData.h"

void CQsDetectLogistics::_ClipParcels(IQsLogisticsAdditionData* pAddition)
{
    // Clipping parcels out of the colour frame and decoding their codes are not part of
    // this build: the parcels leave without clips and codes, as with an empty rectangle.
    (void)pAddition;
    static std::atomic<bool> s_bLogged{false};
    if (!s_bLogged.exchange(true)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsDetectLogistics: parcel clips and codes are not made in this build");
    }
}
