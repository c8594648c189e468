// The gangue mode of the simulated binocular device: the settings of commands
// 46 to 148 and their queries, and the object streams of a gangue run.
#include <cstdio>
#include <cstring>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneModes.h"

namespace {

constexpr int c_nCmdSetPLC = 46;
constexpr int c_nCmdGetPLC = 47;
constexpr int c_nCmdSetThres = 87;
constexpr int c_nCmdGetThres = 88;
constexpr int c_nCmdGetSpeed = 99;
constexpr int c_nCmdSetParam = 123;
constexpr int c_nCmdGetParam = 124;
constexpr int c_nCmdIsCalibrated = 125;
constexpr int c_nCmdCalibrate = 126;
constexpr int c_nCmdSetInterval = 128;
constexpr int c_nCmdGetInterval = 129;
constexpr int c_nCmdSetFilter = 147;
constexpr int c_nCmdGetFilter = 148;
constexpr int c_nMsgStreamBegin = 136;
constexpr int c_nMsgStreamObjects = 137;

/** "a.b.c.d" (each 0..255) within the first 16 bytes, up to a NUL; false for anything else. */
bool ParseAddress(const unsigned char* pBytes, unsigned int nSize, uint8_t* pOut)
{
    if (pBytes == nullptr || nSize == 0) return false;
    char szText[17] = {};
    std::memcpy(szText, pBytes, nSize < 16 ? nSize : 16);
    unsigned int arr[4] = {};
    char cEnd = 0;
    if (std::sscanf(szText, "%3u.%3u.%3u.%3u%c", &arr[0], &arr[1], &arr[2], &arr[3], &cEnd) != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (arr[i] > 255) return false;
        pOut[i] = static_cast<uint8_t>(arr[i]);
    }
    return true;
}

bool ReadInt32(const unsigned char* pBytes, unsigned int nSize, int32_t& nOut)
{
    if (pBytes == nullptr || nSize != 4) return false;
    std::memcpy(&nOut, pBytes, 4);
    return true;
}

} // namespace

bool CQsSimBivaneDevice::_GangueCommand(int nCode, const unsigned char* pBytes, unsigned int nSize, int& nStatus)
{
    nStatus = 0;
    int32_t nValue = 0;
    switch (nCode) {
    case c_nCmdSetParam:
        if (pBytes == nullptr || nSize != sizeof(m_gangue.byParam)) {
            nStatus = -59998;
        } else {
            std::memcpy(m_gangue.byParam, pBytes, sizeof(m_gangue.byParam));
        }
        return true;
    case c_nCmdCalibrate:
        m_gangue.byCalibrated = 1;
        return true;
    case c_nCmdSetPLC: {
        uint8_t arr[4] = {};
        if (!ParseAddress(pBytes, nSize, arr)) {
            nStatus = -59998;
        } else {
            std::memcpy(m_gangue.byPLC, arr, 4);
        }
        return true;
    }
    case c_nCmdSetInterval:
        if (!ReadInt32(pBytes, nSize, nValue) || nValue < 1) {
            nStatus = -59998;
        } else {
            m_gangue.nPointInterval = nValue;
        }
        return true;
    case c_nCmdSetFilter:
        if (!ReadInt32(pBytes, nSize, nValue)) {
            nStatus = -59998;
        } else {
            m_gangue.byFilterBaseHeight = nValue != 0 ? 1 : 0;
        }
        return true;
    case c_nCmdSetThres:
        if (!ReadInt32(pBytes, nSize, nValue) || nValue < 0 || nValue > 255) {
            nStatus = -59998;
        } else {
            m_gangue.nThreshold = nValue;
        }
        return true;
    default:
        return false;
    }
}

bool CQsSimBivaneDevice::_GangueQuery(int nCode, void* pReply, int& nStatus)
{
    nStatus = 0;
    auto* pOut = static_cast<unsigned char*>(pReply);
    switch (nCode) {
    case c_nCmdGetParam:
        std::memcpy(pOut, m_gangue.byParam, sizeof(m_gangue.byParam));
        return true;
    case c_nCmdIsCalibrated:
        pOut[0] = m_gangue.byCalibrated;
        return true;
    case c_nCmdGetPLC:
        std::memcpy(pOut, m_gangue.byPLC, 4);
        return true;
    case c_nCmdGetInterval:
        std::memcpy(pOut, &m_gangue.nPointInterval, 4);
        return true;
    case c_nCmdGetSpeed:
        std::memcpy(pOut, &m_counter.dRunSpeed, 8);
        return true;
    case c_nCmdGetFilter:
        pOut[0] = m_gangue.byFilterBaseHeight;
        return true;
    case c_nCmdGetThres:
        std::memcpy(pOut, &m_gangue.nThreshold, 4);
        return true;
    default:
        return false;
    }
}

void CQsSimBivaneDevice::_GangueMessage(int64_t nIndex, int& nCode, std::vector<unsigned char>& vecBytes)
{
    using namespace QsSimBivaneModes;
    nCode = 0;
    vecBytes.clear();
    if (m_nRunType != 21 || nIndex < 0) return;
    const int64_t nLine = nIndex % c_nGangueCycle;
    if (nLine == c_nGangueStreamBegin) {
        nCode = c_nMsgStreamBegin;
        return;
    }
    if (nLine != c_nGangueStreamEnd) return;
    // int32 count, then the objects: int32 stream number, int32 object number (1, 2), double y (mm), zeros.
    nCode = c_nMsgStreamObjects;
    vecBytes.assign(4 + c_nGangueObjectSize * c_nGangueObjects, 0);
    const int32_t nCount = c_nGangueObjects;
    std::memcpy(vecBytes.data(), &nCount, 4);
    const int32_t nStream = static_cast<int32_t>(nIndex / c_nGangueCycle);
    for (int32_t j = 0; j < c_nGangueObjects; ++j) {
        unsigned char* pObject = vecBytes.data() + 4 + c_nGangueObjectSize * static_cast<unsigned int>(j);
        const int32_t nNumber = j + 1;
        const double dY = j == 0 ? -100.0 : 100.0;
        std::memcpy(pObject, &nStream, 4);
        std::memcpy(pObject + 4, &nNumber, 4);
        std::memcpy(pObject + 8, &dY, 8);
    }
}
