// The gangue mode of the simulated binocular device: the settings of commands
// 46 to 148 and their queries, and the object streams of a gangue run.
#include <cstdio>
#include <cstring>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneModes.h"
#include "detect/QsBivaneCommandCodes.h"

namespace {

/** "a.b.c.d" (each 0..255) within the first 16 bytes, up to a NUL; false for anything else. */
bool ParseAddress(const unsigned char* pBytes, unsigned int nSize, uint8_t* pOut)
{
    if (pBytes == nullptr || nSize == 0) return false;
    char szText[17] = {};
    // The copy stops at 16 bytes and the buffer is zeroed, so sscanf finds a terminator even when
    // the payload has none.
    std::memcpy(szText, pBytes, nSize < 16 ? nSize : 16);
    unsigned int arr[4] = {};
    char cEnd = 0;
    // The trailing %c catches leftovers: text that ends after the fourth number converts four
    // items, one more character makes five and fails. A fourth number of 1234 is read as 123, and
    // the 4 left over is caught the same way.
    if (std::sscanf(szText, "%3u.%3u.%3u.%3u%c", &arr[0], &arr[1], &arr[2], &arr[3], &cEnd) != 4) return false;
    for (int i = 0; i < 4; ++i) {
        // Three digits allow up to 999, so the range is checked here; the bytes before a bad one
        // are already written to pOut by then.
        if (arr[i] > 255) return false;
        pOut[i] = static_cast<uint8_t>(arr[i]);
    }
    return true;
}

} // namespace

// The return value tells whether the code was handled here, nStatus whether its payload was
// accepted. A refused payload still returns true, with -59998, and leaves the kept setting as it
// was.
bool CQsSimBivaneDevice::_GangueCommand(int nCode, const unsigned char* pBytes, unsigned int nSize, int& nStatus)
{
    nStatus = 0;
    int32_t nValue = 0;
    switch (nCode) {
    case QsBivaneCmd::c_nSetParam:
        if (!QsSimBivaneModes::ReadExact(pBytes, nSize, m_gangue.byParam, sizeof(m_gangue.byParam))) nStatus = -59998;
        return true;
    case QsBivaneCmd::c_nCalibrate:
        m_gangue.byCalibrated = 1;
        return true;
    case QsBivaneCmd::c_nSetPLC: {
        // Parsed into a local array first, because ParseAddress can fail after writing some bytes;
        // the kept address changes as a whole or not at all.
        uint8_t arr[4] = {};
        if (!ParseAddress(pBytes, nSize, arr)) {
            nStatus = -59998;
        } else {
            std::memcpy(m_gangue.byPLC, arr, 4);
        }
        return true;
    }
    case QsBivaneCmd::c_nSetInterval:
        // The read comes first, so nValue is tested only once it holds the payload. Refusing
        // values below 1 keeps the interval positive, as its default of 1 is.
        if (!QsSimBivaneModes::ReadInt32(pBytes, nSize, nValue) || nValue < 1) {
            nStatus = -59998;
        } else {
            m_gangue.nPointInterval = nValue;
        }
        return true;
    case QsBivaneCmd::c_nSetFilter:
        if (!QsSimBivaneModes::ReadInt32(pBytes, nSize, nValue)) {
            nStatus = -59998;
        } else {
            m_gangue.byFilterBaseHeight = nValue != 0 ? 1 : 0;
        }
        return true;
    case QsBivaneCmd::c_nSetThres:
        if (!QsSimBivaneModes::ReadInt32(pBytes, nSize, nValue) || nValue < 0 || nValue > 255) {
            nStatus = -59998;
        } else {
            m_gangue.nThreshold = nValue;
        }
        return true;
    default:
        return false;
    }
}

// No reply size is passed in, so the caller must provide room for the answer: 24 bytes for the
// parameter block, 8 for the speed, 4 or 1 for the others.
bool CQsSimBivaneDevice::_GangueQuery(int nCode, void* pReply, int& nStatus)
{
    nStatus = 0;
    auto* pOut = static_cast<unsigned char*>(pReply);
    switch (nCode) {
    case QsBivaneCmd::c_nGetParam:
        std::memcpy(pOut, m_gangue.byParam, sizeof(m_gangue.byParam));
        return true;
    case QsBivaneCmd::c_nIsCalibrated:
        pOut[0] = m_gangue.byCalibrated;
        return true;
    case QsBivaneCmd::c_nGetPLC:
        std::memcpy(pOut, m_gangue.byPLC, 4);
        return true;
    case QsBivaneCmd::c_nGetInterval:
        std::memcpy(pOut, &m_gangue.nPointInterval, 4);
        return true;
    case QsBivaneCmd::c_nGetSpeed:
        std::memcpy(pOut, &m_counter.dRunSpeed, 8);
        return true;
    case QsBivaneCmd::c_nGetFilter:
        pOut[0] = m_gangue.byFilterBaseHeight;
        return true;
    case QsBivaneCmd::c_nGetThres:
        std::memcpy(pOut, &m_gangue.nThreshold, 4);
        return true;
    default:
        return false;
    }
}

// The message follows from the run type and the line index alone, so asking again for an index
// gives the same answer. Indices 2 and 12 begin a stream, 7 and 17 end one; for the rest nCode
// stays 0 and the bytes empty.
void CQsSimBivaneDevice::_GangueMessage(int64_t nIndex, int& nCode, std::vector<unsigned char>& vecBytes)
{
    using namespace QsSimBivaneModes;
    nCode = 0;
    vecBytes.clear();
    if (m_nRunType != 21 || nIndex < 0) return;
    const int64_t nLine = nIndex % c_nGangueCycle;
    if (nLine == c_nGangueStreamBegin) {
        nCode = QsBivaneCmd::c_nMsgStreamBegin;
        return;
    }
    if (nLine != c_nGangueStreamEnd) return;
    // int32 count, then the objects: int32 stream number, int32 object number (1, 2), double y (mm), zeros.
    nCode = QsBivaneCmd::c_nMsgStreamObjects;
    // 4 + 200 * 2 = 404 bytes, zeroed here because the loop fills only the first 16 bytes of each
    // object.
    vecBytes.assign(4 + c_nGangueObjectSize * c_nGangueObjects, 0);
    const int32_t nCount = c_nGangueObjects;
    std::memcpy(vecBytes.data(), &nCount, 4);
    // Whole cycles passed: index 7 gives stream 0, index 17 stream 1.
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
