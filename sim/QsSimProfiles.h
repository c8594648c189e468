// Named set-ups of the simulated sensor (registers, areas, handlers) for the
// program qsdx-sim and for tests that want a ready sensor.
#pragma once

#include "core/QsInternal.h"

#include <string>
#include <vector>

class CQsSimSensor;

namespace QsSimProfiles {

/** One profile: its name, a line of description, and what it does to a sensor. */
struct SQsSimProfile
{
    const char* pszName;
    const char* pszDescription;
    void (*pfnApply)(CQsSimSensor& sim);
};

/**
 * Every known profile. To add one, write its apply function in a file of your
 * own (sim/QsSim<Name>Profile.cpp) and add one line to the table in
 * sim/QsSimProfiles.cpp (a table rather than self-registration, because the
 * simulator is a static library and the linker drops unreferenced objects).
 */
const std::vector<SQsSimProfile>& All();

/** Applies the named profile; false when there is none of that name. */
bool Apply(CQsSimSensor& sim, const char* pszName);

} // namespace QsSimProfiles
