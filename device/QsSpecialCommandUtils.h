// The laser sensor's special commands: custom message 100, whose payload is a
// u32 sub-command number followed by that sub-command's value (host byte
// order). The sensor's active function (logistics, divided rebar, infrared
// marks, ...) decides what a number means; each tool keeps its own table of
// numbers and value sizes and calls these two transports.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <type_traits>

#include "core/QsDeviceInterface.h"

namespace QsSpecialCommandUtils {

/** The custom message that carries every sub-command. */
constexpr int s_nSpecialMessage = 100;

/**
 * Sends {u32 nSub, nLength bytes of pPayload} without reply data and returns
 * the message status: 0, a link code or the sensor's own code. -59998 for a
 * null device, or a null payload with a nonzero length.
 */
int SendSpecialCommand(IQsOrdaneDevice* pDevice, uint32_t nSub, const void* pPayload, unsigned int nLength);

/**
 * Sends {u32 nSub} and takes a reply of exactly nLength bytes into pReply.
 * A reply of another length is -79929 and pReply stays as it was; so does it
 * on every other failure. -59998 for a null device or reply buffer.
 */
int GetSpecialCommand(IQsOrdaneDevice* pDevice, uint32_t nSub, void* pReply, unsigned int nLength);

/** Sends one value of a plain type (its bytes as they lie in memory). */
template <class T>
int SendValue(IQsOrdaneDevice* pDevice, uint32_t nSub, const T& value)
{
    static_assert(std::is_trivially_copyable<T>::value, "a sub-command value is plain bytes");
    return SendSpecialCommand(pDevice, nSub, &value, sizeof(T));
}

/** Reads one value of a plain type; value is written only on success. */
template <class T>
int GetValue(IQsOrdaneDevice* pDevice, uint32_t nSub, T& value)
{
    static_assert(std::is_trivially_copyable<T>::value, "a sub-command value is plain bytes");
    return GetSpecialCommand(pDevice, nSub, &value, sizeof(T));
}

} // namespace QsSpecialCommandUtils
