#include "link/QsTCPFrameCutter.h"

#include <algorithm>
#include <cstring>

namespace {

SQsProtocolInfo MakeDefaultProtocol()
{
    SQsProtocolInfo info;
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.szHead, "cmds", 4);
    std::memcpy(info.szTail, "cmde", 4);
    info.nHeadLength = 4;
    info.nTailLength = 4;
    info.nLengthOffset = 16;
    info.nLengthSize = 4;
    info.bCountWholeFrame = false;
    info.bNetworkOrder = false;
    return info;
}

} // namespace

CQsTCPFrameCutter::CQsTCPFrameCutter() : m_info(MakeDefaultProtocol())
{
    m_nHeaderPart = m_info.nLengthOffset + m_info.nLengthSize;
}

bool CQsTCPFrameCutter::IsValidProtocol(const SQsProtocolInfo& info, const char** ppszWhy)
{
    const char* pszWhy = nullptr;
    const uint64_t nHeaderPart = static_cast<uint64_t>(info.nLengthOffset) + info.nLengthSize;
    if (info.nLengthSize != 2 && info.nLengthSize != 4) {
        pszWhy = "length field is not 2 or 4 bytes";
    } else if (nHeaderPart > QS_PROTOCOL_HEADER_MAX) {
        pszWhy = "header part exceeds the 100-byte header buffer";
    } else if (info.nHeadLength == 0 || info.nHeadLength > QS_PROTOCOL_MAGIC_MAX) {
        pszWhy = "head magic is empty or longer than 128 bytes";
    } else if (info.nTailLength > QS_PROTOCOL_MAGIC_MAX) {
        pszWhy = "tail magic is longer than 128 bytes";
    } else if (info.nHeadLength > nHeaderPart) {
        pszWhy = "head magic does not lie within the header part";
    }
    if (ppszWhy != nullptr) *ppszWhy = pszWhy;
    return pszWhy == nullptr;
}

bool CQsTCPFrameCutter::SetProtocol(const SQsProtocolInfo& info)
{
    if (!IsValidProtocol(info)) return false;
    m_info = info;
    m_nHeaderPart = info.nLengthOffset + info.nLengthSize;
    Reset();
    m_vecFrame.clear();
    m_bInFrame = false;
    return true;
}

void CQsTCPFrameCutter::Reset()
{
    m_nHave = 0;
    m_nFrameSize = 0;
}

bool CQsTCPFrameCutter::_HeadAt(unsigned int nPos) const
{
    const unsigned int nHead = m_info.nHeadLength;
    if (nPos + nHead > m_nHave) return false;
    // First and last byte first: most garbage fails there without a full compare.
    if (m_byHeader[nPos] != m_info.szHead[0] || m_byHeader[nPos + nHead - 1] != m_info.szHead[nHead - 1]) {
        return false;
    }
    return std::memcmp(m_byHeader + nPos, m_info.szHead, nHead) == 0;
}

bool CQsTCPFrameCutter::_ReadFrameSize(uint32_t* pnSize) const
{
    const unsigned char* p = m_byHeader + m_info.nLengthOffset;
    uint32_t nValue = 0;
    if (m_info.nLengthSize == 2) {
        uint16_t n16 = 0;
        if (m_info.bNetworkOrder) {
            n16 = static_cast<uint16_t>((p[0] << 8) | p[1]);
        } else {
            std::memcpy(&n16, p, 2);
        }
        nValue = n16;
    } else {
        if (m_info.bNetworkOrder) {
            nValue = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                     (static_cast<uint32_t>(p[2]) << 8) | p[3];
        } else {
            std::memcpy(&nValue, p, 4);
        }
    }
    const uint64_t nMin = static_cast<uint64_t>(m_nHeaderPart) + m_info.nTailLength;
    const uint64_t nTotal = m_info.bCountWholeFrame ? nValue : nMin + nValue;
    if (nTotal < nMin || nTotal > QS_MAX_TCP_FRAME_SIZE) return false;
    *pnSize = static_cast<uint32_t>(nTotal);
    return true;
}

void CQsTCPFrameCutter::_Resync()
{
    // The head at position 0 (if any) is refused: look for the next one.
    unsigned int nKeep = 0;
    unsigned int nPos = 1;
    for (; nPos < m_nHave; ++nPos) {
        if (_HeadAt(nPos)) break;
        // A head cut off by the end of the buffer: keep its start.
        const unsigned int nRest = m_nHave - nPos;
        if (nRest < m_info.nHeadLength && std::memcmp(m_byHeader + nPos, m_info.szHead, nRest) == 0) break;
    }
    nKeep = m_nHave - std::min(nPos, m_nHave);
    const unsigned int nDrop = m_nHave - nKeep;
    if (nKeep > 0) std::memmove(m_byHeader, m_byHeader + nDrop, nKeep);
    m_nHave = nKeep;
    m_nDropped += nDrop;
}

bool CQsTCPFrameCutter::OnHeaderBytes(unsigned int nBytes)
{
    m_nHave += std::min(nBytes, HeaderMissing());
    while (m_nHave == m_nHeaderPart) {
        uint32_t nSize = 0;
        if (_HeadAt(0) && _ReadFrameSize(&nSize)) {
            m_nFrameSize = nSize;
            return true;
        }
        _Resync();
    }
    return false;
}

void CQsTCPFrameCutter::Feed(const unsigned char* pData, size_t nSize,
                             const std::function<void(const unsigned char*, uint32_t)>& fnFrame)
{
    if (pData == nullptr) return;
    size_t nPos = 0;
    while (nPos < nSize) {
        if (!m_bInFrame) {
            const size_t nTake = std::min<size_t>(HeaderMissing(), nSize - nPos);
            std::memcpy(HeaderSpace(), pData + nPos, nTake);
            nPos += nTake;
            if (!OnHeaderBytes(static_cast<unsigned int>(nTake))) continue;
            m_vecFrame.assign(m_byHeader, m_byHeader + m_nHeaderPart);
            m_bInFrame = true;
        } else {
            const size_t nTake = std::min<size_t>(m_nFrameSize - m_vecFrame.size(), nSize - nPos);
            m_vecFrame.insert(m_vecFrame.end(), pData + nPos, pData + nPos + nTake);
            nPos += nTake;
        }
        if (m_vecFrame.size() == m_nFrameSize) {
            m_bInFrame = false;
            Reset();
            if (fnFrame) fnFrame(m_vecFrame.data(), static_cast<uint32_t>(m_vecFrame.size()));
            m_vecFrame.clear();
        }
    }
}
