// What the host system grants and how its network cards are set up.
#pragma once

#include <cstdint>

namespace QsSystemUtils {

/** Whether the program runs with administrator rights: effective user id 0. */
bool HasAdministratorToken();
/** Whether jumbo frames are on for the card of this interface index: an MTU over 1500 (false when unknown). */
bool IsOpenJumboFrame(uint32_t nInterfaceIndex);

} // namespace QsSystemUtils
