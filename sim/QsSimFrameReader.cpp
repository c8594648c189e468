#include "sim/QsSimFrameReader.h"

#include <cstring>

#include "link/QsXilinxEyeInnerUtils.h"

void CQsSimFrameReader::Append(const unsigned char* pData, size_t nSize)
{
    if (pData == nullptr || nSize == 0) return;
    _Compact();
    m_vecBuffer.insert(m_vecBuffer.end(), pData, pData + nSize);
}

bool CQsSimFrameReader::NextFrame(std::vector<unsigned char>& vecFrame)
{
    using namespace QsXilinxEyeInnerUtils;
    for (;;) {
        const size_t nHave = m_vecBuffer.size() - m_nStart;
        if (nHave < 4) return false;
        const unsigned char* p = m_vecBuffer.data() + m_nStart;
        if (std::memcmp(p, s_szPackageHead, 4) != 0) {
            // Skip to the next possible head; a partial magic at the end is kept.
            size_t nSkip = 1;
            while (nSkip < nHave && p[nSkip] != static_cast<unsigned char>(s_szPackageHead[0]))
                ++nSkip;
            m_nStart += nSkip;
            m_nSkipped += nSkip;
            continue;
        }
        if (nHave < s_nLengthOffset + s_nLengthSize) return false;
        uint32_t nLength = 0;
        std::memcpy(&nLength, p + s_nLengthOffset, sizeof(nLength));
        if (nLength < s_nFrameOverhead || nLength > m_nMaxFrame) {
            // Not a frame we can take: drop its head byte and look again.
            m_nStart += 1;
            m_nSkipped += 1;
            continue;
        }
        if (nHave < nLength) return false;
        vecFrame.assign(p, p + nLength);
        m_nStart += nLength;
        return true;
    }
}

void CQsSimFrameReader::_Compact()
{
    if (m_nStart == 0) return;
    m_vecBuffer.erase(m_vecBuffer.begin(), m_vecBuffer.begin() + static_cast<std::ptrdiff_t>(m_nStart));
    m_nStart = 0;
}
