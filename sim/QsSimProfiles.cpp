#include "sim/QsSimProfiles.h"

#include <cstring>

#include "sim/QsSimCalibration.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

namespace QsSimProfiles {

namespace {

/** The command channel only: built-in handlers, no registers. */
void ApplyBare(CQsSimSensor& sim)
{
    (void)sim;
}

/** A laser sensor that a device object opens and streams from. */
void ApplyLaser(CQsSimSensor& sim)
{
    // The profile's handlers refer to it, so it lives as long as the program.
    static CQsSimDeviceProfile s_profile;
    s_profile.Install(sim);
}

} // namespace

const std::vector<SQsSimProfile>& All()
{
    static const std::vector<SQsSimProfile> s_vecProfiles = {
        {"bare", "command channel only: built-in handlers, no registers", ApplyBare},
        {"laser", "a laser sensor that opens and streams (project type 1)", ApplyLaser},
        {"calibrated", "the laser sensor with stereo and colour calibration maps, calibrated ROIs and a colour camera",
         QsSimCalibration::ApplyProfile},
    };
    return s_vecProfiles;
}

bool Apply(CQsSimSensor& sim, const char* pszName)
{
    if (pszName == nullptr) return false;
    for (const SQsSimProfile& profile : All()) {
        if (std::strcmp(profile.pszName, pszName) == 0) {
            profile.pfnApply(sim);
            return true;
        }
    }
    return false;
}

} // namespace QsSimProfiles
