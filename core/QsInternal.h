// Guard of every internal header of the SDK.
#pragma once

#ifndef QSDX_BUILDING_LIBRARY
#error "internal header: applications include only the public SDK header"
#endif
