#include "sim/QsSimProfiles.h"

#include <cstring>

#include "sim/QsSimSensor.h"

namespace QsSimProfiles {

namespace {

/** The command channel only: built-in handlers, no registers. */
void ApplyBare(CQsSimSensor& sim)
{
    (void)sim;
}

} // namespace

const std::vector<SQsSimProfile>& All()
{
    static const std::vector<SQsSimProfile> s_vecProfiles = {
        {"bare", "command channel only: built-in handlers, no registers", ApplyBare},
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
