// The device-list file "DeviceList.ini": the sensors to ask over TCP instead
// of searching the networks.
//
//   [Global]
//   DeviceCount=2
//   Device0=192.168.1.10
//   Device1=192.168.1.11
//
// Lines before "[Global]" are not read; the entries may stand in any order
// after it; the first index without an entry ends the list. Pure text work,
// no file or socket, so that it can be tested and fuzzed on plain bytes.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <string>
#include <vector>

namespace QsDeviceListFile {

/** The file name and extension in the current directory. */
constexpr const char* s_pszFileName = "DeviceList";
constexpr const char* s_pszFileExt = "ini";

/** Files larger than this are read only this far. */
constexpr size_t s_nMaxFileBytes = 1024 * 1024;

/** One entry of the list. */
struct SQsDeviceListEntry
{
    int nIndex = 0;          ///< n of "Device<n>="
    std::string strAddress;  ///< the text after the pattern, blanks and line-end characters trimmed
    bool bValidAddress = false; ///< strAddress is a dotted IPv4 address with octets of 0 to 255
};

/**
 * Reads the entries 0, 1, ... up to the count of "DeviceCount=" (0 without
 * it) from nSize bytes of file text; LF and CRLF line ends both work. Stops at
 * the first index without an entry. False when there is no "[Global]" line
 * (vecEntries is then empty).
 */
bool ParseDeviceList(const char* pText, size_t nSize, std::vector<SQsDeviceListEntry>& vecEntries);

/** Whether pszText is a dotted IPv4 address "a.b.c.d" with every octet 0 to 255. */
bool IsDottedIPv4(const char* pszText);

} // namespace QsDeviceListFile
