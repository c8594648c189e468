#include "link/QsDeviceListFile.h"

#include <map>
#include <utility>

namespace QsDeviceListFile {

namespace {

/** Splits at LF; a CR before it belongs to the line end, not to the line. */
std::vector<std::string> SplitLines(const char* pText, size_t nSize)
{
    std::vector<std::string> vecLines;
    size_t nStart = 0;
    for (size_t i = 0; i <= nSize; ++i) {
        if (i == nSize || pText[i] == '\n') {
            size_t nEnd = i;
            if (nEnd > nStart && pText[nEnd - 1] == '\r') --nEnd;
            if (i < nSize || nEnd > nStart) vecLines.emplace_back(pText + nStart, nEnd - nStart);
            nStart = i + 1;
        }
    }
    return vecLines;
}

std::string Trim(const std::string& str)
{
    const char* pszBlanks = " \t\r\n\v\f";
    const size_t nFirst = str.find_first_not_of(pszBlanks);
    if (nFirst == std::string::npos) return std::string();
    const size_t nLast = str.find_last_not_of(pszBlanks);
    return str.substr(nFirst, nLast - nFirst + 1);
}

/** The decimal number at the start of pszText (after blanks); 0 when there is none, capped to int. */
long long LeadingCount(const std::string& str)
{
    size_t i = 0;
    while (i < str.size() && (str[i] == ' ' || str[i] == '\t')) ++i;
    if (i < str.size() && str[i] == '+') ++i;
    long long n = 0;
    bool bAny = false;
    while (i < str.size() && str[i] >= '0' && str[i] <= '9') {
        bAny = true;
        if (n < 1000000000LL) n = n * 10 + (str[i] - '0');
        ++i;
    }
    return bAny ? n : 0;
}

} // namespace

bool IsDottedIPv4(const char* pszText)
{
    if (pszText == nullptr) return false;
    int nOctets = 0;
    const char* p = pszText;
    while (true) {
        int nValue = 0;
        int nDigits = 0;
        while (*p >= '0' && *p <= '9') {
            nValue = nValue * 10 + (*p - '0');
            if (++nDigits > 3 || nValue > 255) return false;
            ++p;
        }
        if (nDigits == 0) return false;
        ++nOctets;
        if (*p == '.' && nOctets < 4) {
            ++p;
            continue;
        }
        return *p == 0 && nOctets == 4;
    }
}

bool ParseDeviceList(const char* pText, size_t nSize, std::vector<SQsDeviceListEntry>& vecEntries)
{
    vecEntries.clear();
    if (pText == nullptr) return false;
    if (nSize > s_nMaxFileBytes) nSize = s_nMaxFileBytes;
    const std::vector<std::string> vecLines = SplitLines(pText, nSize);

    size_t nFirst = 0;
    while (nFirst < vecLines.size() && vecLines[nFirst].find("[Global]") == std::string::npos) ++nFirst;
    if (nFirst == vecLines.size()) return false;
    ++nFirst; // entries start on the line after "[Global]"

    long long nCount = 0;
    for (size_t i = nFirst; i < vecLines.size(); ++i) {
        const size_t nPos = vecLines[i].find("DeviceCount=");
        if (nPos != std::string::npos) {
            nCount = LeadingCount(vecLines[i].substr(nPos + 12));
            break;
        }
    }

    // Every "Device<n>=" of the lines after "[Global]", first line and first place
    // in it first: one pass, so a long hostile file costs no more than its size.
    std::map<long long, std::pair<size_t, size_t>> mapEntries; // index -> (line, offset after '=')
    for (size_t i = nFirst; i < vecLines.size(); ++i) {
        const std::string& strLine = vecLines[i];
        for (size_t nPos = strLine.find("Device"); nPos != std::string::npos; nPos = strLine.find("Device", nPos + 1)) {
            const size_t nDigits = nPos + 6;
            size_t nEnd = nDigits;
            while (nEnd < strLine.size() && strLine[nEnd] >= '0' && strLine[nEnd] <= '9') ++nEnd;
            const size_t nCount = nEnd - nDigits;
            // "Device%d=" never has a leading zero, and an index past 18 digits is never asked for.
            if (nCount == 0 || nCount > 18 || nEnd >= strLine.size() || strLine[nEnd] != '=') continue;
            if (nCount > 1 && strLine[nDigits] == '0') continue;
            const long long nIndex = std::stoll(strLine.substr(nDigits, nCount));
            mapEntries.emplace(nIndex, std::make_pair(i, nEnd + 1));
        }
    }

    // A count larger than the entries ends at the first missing index.
    for (long long nIndex = 0; nIndex < nCount; ++nIndex) {
        const auto it = mapEntries.find(nIndex);
        if (it == mapEntries.end()) break;
        SQsDeviceListEntry entry;
        entry.nIndex = static_cast<int>(nIndex);
        entry.strAddress = Trim(vecLines[it->second.first].substr(it->second.second));
        entry.bValidAddress = entry.strAddress.find('\0') == std::string::npos &&
                              IsDottedIPv4(entry.strAddress.c_str());
        vecEntries.push_back(entry);
    }
    return true;
}

} // namespace QsDeviceListFile
