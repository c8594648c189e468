/*
 * Packs detection requests and parameters into numbered device commands. A tool is created by
 * type, then attached, and only then do its commands reach a device; until that point _Send
 * answers -1. Distance windows are sent when set and kept once the device accepts them, while
 * expected rectangles and triangles wait in the tool until Detect sends them. The payloads are
 * 32-bit words, raw records, JSON text or whole file contents, depending on the command.
 */
#include "detect/QsDetectShapeTools.h"

#include "core/QsSafeFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

/** Shape codes and operation words of the payloads. */
constexpr int32_t c_nShapeLine = 1;
constexpr int32_t c_nShapeTriangle = 3;
constexpr int32_t c_nShapeRect = 4;
constexpr int32_t c_nOpDetect = 1;
constexpr int32_t c_nOpDistance = 0;

/** A payload of 32-bit values in host byte order. */
std::vector<unsigned char> Words(std::initializer_list<int32_t> lst)
{
    std::vector<unsigned char> vec(lst.size() * 4);
    size_t i = 0;
    for (int32_t n : lst) std::memcpy(vec.data() + 4 * i++, &n, 4);
    return vec;
}

/** Shape code, detect word, count and the records: sized from the count, never cut. */
template <class T> std::vector<unsigned char> DetectPayload(int32_t nShape, const std::vector<T>& vecRecords)
{
    // The head is 12 bytes, and an empty list still sends it with count 0. The records follow as
    // their raw memory, so the layout of T is part of the device protocol.
    std::vector<unsigned char> vec = Words({nShape, c_nOpDetect, static_cast<int32_t>(vecRecords.size())});
    const size_t nHead = vec.size();
    vec.resize(nHead + vecRecords.size() * sizeof(T));
    if (!vecRecords.empty()) std::memcpy(vec.data() + nHead, vecRecords.data(), vecRecords.size() * sizeof(T));
    return vec;
}

const char c_szSlotDistance[] =
    "{\"configList\":[{\"id\":\"0\",\"itemList\":[{\"id\":\"0\",\"isOpen\":1,\"itemList\":[{\"id\":\"0300\",\"name\":"
    "\"Max Distance\",\"value\":\"%d\"},{\"id\":\"1\",\"name\":\"Min Distance\",\"value\":\"%d\"}],\"name\":\"Detect "
    "Distance\",\"value\":\"0\"}],\"name\":\"Detect Distance\",\"value\":\"0\"}]}";

} // namespace

// ---- line ---------------------------------------------------------------------

int CQsDetectLine::Detect()
{
    return _Send(62, Words({c_nShapeLine}));
}

int CQsDetectLine::SetDetectDistance(int nMin, int nMax)
{
    if (nMin >= nMax) return -1;
    if (nMin == m_nMin && nMax == m_nMax) return 0;
    // Checked after the unchanged window, so a repeated window answers 0 even when no device is
    // attached.
    if (m_pDevice == nullptr) return -1;
    _Send(19, {});
    // The status of command 19 is dropped; this one decides. A refused window is not kept, so
    // asking for it again sends it again.
    return _Store(_Send(70, Words({c_nShapeLine, c_nOpDistance, nMin, nMax})), nMin, nMax);
}

// ---- rectangle ------------------------------------------------------------------

int CQsDetectRect::Detect()
{
    return _Send(65, DetectPayload(c_nShapeRect, m_vecSizes));
}

int CQsDetectRect::SetDetectDistance(int nMin, int nMax)
{
    if ((nMin == m_nMin && nMax == m_nMax) || nMin >= nMax) return -1;
    return _Store(_Send(71, Words({c_nShapeRect, c_nOpDistance, nMin, nMax})), nMin, nMax);
}

int CQsDetectRect::SetDetectRectParam(const std::vector<SQsDxSizeD>& vecSizes)
{
    if (m_pDevice == nullptr) return -1;
    m_vecSizes = vecSizes;
    return 0;
}

int CQsDetectRect::GetDetectRectParam(std::vector<SQsDxSizeD>& vecSizes)
{
    vecSizes = m_vecSizes;
    return 0;
}

// ---- triangle ---------------------------------------------------------------------

int CQsDetectTriangle::Detect()
{
    return _Send(66, DetectPayload(c_nShapeTriangle, m_vecTriangles));
}

int CQsDetectTriangle::SetDetectDistance(int nMin, int nMax)
{
    // A repeated window is sent again here, and min above max goes out too; the device's status
    // alone decides whether it is kept.
    return _Store(_Send(84, Words({c_nShapeTriangle, c_nOpDistance, nMin, nMax})), nMin, nMax);
}

int CQsDetectTriangle::SetDetectTriangleParam(const std::vector<SQsDxTriangleInfo>& vecTriangles)
{
    if (m_pDevice == nullptr) return -1;
    // Replaces the whole list. Nothing is sent here, so a change takes effect with the next
    // Detect.
    m_vecTriangles = vecTriangles;
    return 0;
}

int CQsDetectTriangle::GetDetectTriangleParam(std::vector<SQsDxTriangleInfo>& vecTriangles)
{
    vecTriangles = m_vecTriangles;
    return 0;
}

// ---- workpiece slot -----------------------------------------------------------------

int CQsDetectWorkpieceSlot::AttachDevice(IQsDevice* pDevice)
{
    const int nStatus = CQsDetectShapeTool::AttachDevice(pDevice);
    // Sent only for a fresh binding; a second attach fails in the base and sends nothing. The
    // command's own status is not returned, so 0 speaks for the binding alone.
    if (nStatus == 0) _Send(80, {});
    return nStatus;
}

int CQsDetectWorkpieceSlot::Detect()
{
    return _Send(67, {});
}

int CQsDetectWorkpieceSlot::SetDetectDistance(int nMin, int nMax)
{
    if ((nMin == m_nMin && nMax == m_nMax) || nMin >= nMax) return -1;
    if (m_pDevice == nullptr) return -1;
    char szText[512] = {};
    // The template takes the maximum first: a window of 100 to 500 writes 500 as Max Distance and
    // 100 as Min Distance. snprintf returns the full length needed, so 512 or more means the text
    // was cut, and it is not sent.
    const int nLength = std::snprintf(szText, sizeof(szText), c_szSlotDistance, nMax, nMin);
    if (nLength < 0 || static_cast<size_t>(nLength) >= sizeof(szText)) return -1;
    const std::vector<unsigned char> vecText(szText, szText + nLength + 1); // with its terminating zero
    return _Store(_Send(76, vecText), nMin, nMax);
}

void CQsDetectWorkpieceSlot::SetCatchDirect(unsigned char byDirection)
{
    if (byDirection == m_byDirection) return;
    m_byDirection = byDirection;
    // Sent without waiting and with the result ignored, so GetCatchDirect reports the requested
    // direction, not one the device confirmed.
    if (m_pDevice != nullptr) _Send(78, {byDirection}, false);
}

void CQsDetectWorkpieceSlot::SendWorkpieceStandardFile(const char* pszPath)
{
    _SendFile(82, pszPath);
}

void CQsDetectWorkpieceSlot::SendMachineDataFile(const char* pszPath)
{
    _SendFile(81, pszPath);
}

void CQsDetectWorkpieceSlot::_SendFile(int nCode, const char* pszPath)
{
    if (pszPath == nullptr || m_pDevice == nullptr) return;
    // A regular file only (a FIFO in its place is never waited on), of a size one message can carry.
    std::vector<unsigned char> vecBytes;
    // An unreadable or empty file sends nothing, and the caller gets no status.
    if (CQsSafeFile::ReadAll(pszPath, vecBytes, 0xFFFFFFFFu) != CQsSafeFile::c_nReadOk || vecBytes.empty()) return;
    _Send(nCode, vecBytes);
}

// ---- cow nipple, red dates, asparagus ------------------------------------------------------

int CQsDetectCowNipple::Detect()
{
    // The cow nipple, red dates and asparagus tools all send this same command without a payload,
    // so nothing in it tells them apart.
    return _Send(91, {});
}

int CQsDetectCowNipple::SetDetectCowNippleParam(int nMin, int nMax)
{
    if (nMin == m_nMin && nMax == m_nMax) return 0;
    // Equal ends are allowed here, unlike in the line tool: 5 to 5 is sent, 6 to 5 is not.
    if (nMax < nMin) return -1;
    const int nStatus = _Send(77, Words({0, nMin, nMax}));
    if (nStatus == 0) {
        m_nMin = nMin;
        m_nMax = nMax;
    }
    return nStatus;
}

int CQsDetectCowNipple::GetDetectCowNippleParam(int& nMin, int& nMax)
{
    nMin = m_nMin;
    nMax = m_nMax;
    return 0;
}

int CQsDetectRedDates::Detect()
{
    return _Send(91, {});
}

int CQsDetectRedDates::SetTargetWidth(double dWidth)
{
    m_dWidth = dWidth;
    return 0;
}

int CQsDetectAsparagus::Detect()
{
    return _Send(91, {});
}

int CQsDetectAsparagus::SetTargetWidth(double dWidth)
{
    m_dWidth = dWidth;
    return 0;
}

// ---- creation -----------------------------------------------------------------------

IQsDetect* QsCreateDeviceSideDetect(unsigned int nType)
{
    // Null can also mean that memory ran out, because the allocations do not throw.
    switch (nType) {
    case 4: return new (std::nothrow) CQsDetectLine;
    case 5: return new (std::nothrow) CQsDetectRect;
    case 6: return new (std::nothrow) CQsDetectTriangle;
    case 7: return new (std::nothrow) CQsDetectWorkpieceSlot;
    case 8: return new (std::nothrow) CQsDetectCowNipple;
    case 9: return new (std::nothrow) CQsDetectRedDates;
    case 10: return new (std::nothrow) CQsDetectAsparagus;
    default: return nullptr;
    }
}

int QsAttachDeviceSideDetect(IQsDetect* pTool, IQsDevice* pDevice)
{
    // IQsDetect and IQsDeviceSideDetect are unrelated bases, so only a dynamic_cast can cross from
    // one to the other; it gives null for a null tool too. A tool that already has a device also
    // ends in -89996 and keeps its first device.
    auto* pSide = dynamic_cast<IQsDeviceSideDetect*>(pTool);
    if (pSide == nullptr || pSide->AttachDevice(pDevice) != 0) return -89996;
    return 0;
}
