// The motor board's read-back buffer: a read-back command fills it from an
// offset, with the data of a transfer that was begun and not ended, or else
// with the board's log; the sensor's debug service reads it as a block of
// words {count, data}. The buffer holds 64 data bytes: a longer log is cut.
#include "sim/QsSimSwingMotor.h"

#include <algorithm>
#include <cstddef>

void CQsSimSwingMotor::_ReadBack(uint32_t nOffset)
{
    SQsSimSwingState& s = m_state;
    const std::vector<unsigned char>& vecSource = s.bTransferOpen ? s.vecUpdate : s.vecDevLog;
    s.vecReadBack.clear();
    if (s.bTransferOpen && s.bReadBackEmpty) return;
    for (uint32_t i = nOffset; i < vecSource.size() && s.vecReadBack.size() < s_nReadBackData; ++i) {
        unsigned char by = vecSource[i];
        if (s.bTransferOpen && i == s.nCorruptReadBack) by = static_cast<unsigned char>(~by);
        s.vecReadBack.push_back(by);
    }
}

bool CQsSimSwingMotor::ReadRegisters(uint32_t nFirst, uint32_t nWords, std::vector<unsigned char>& vecReply)
{
    if (nFirst != s_nReadBackReg) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const SQsSimSwingState& s = m_state;
    const uint32_t nCount =
        s.nReadBackCount != 0xFFFFFFFFu ? s.nReadBackCount : static_cast<uint32_t>(s.vecReadBack.size());
    std::vector<unsigned char> vecBlock(4 + s_nReadBackData, 0);
    for (int i = 0; i < 4; ++i) vecBlock[i] = static_cast<unsigned char>((nCount >> (8 * i)) & 0xFF);
    std::copy(s.vecReadBack.begin(), s.vecReadBack.end(), vecBlock.begin() + 4);
    const size_t nBytes = static_cast<size_t>(nWords) * 4 < vecBlock.size() ? static_cast<size_t>(nWords) * 4
                                                                            : vecBlock.size();
    vecReply.assign(vecBlock.begin(), vecBlock.begin() + static_cast<std::ptrdiff_t>(nBytes));
    return true;
}
