/*
 * Swaps in a log hook that stores each line under a mutex, and puts the former hook back on
 * destruction.
 */
#include "QsLogCapture.h"

CQsLogCapture::CQsLogCapture()
{
    m_fnPrevious = QsLogUtils::SetLogHook([this](int nLevel, const char* pszText) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(nLevel, pszText);
    });
}

CQsLogCapture::~CQsLogCapture()
{
    // Nested captures must end in reverse order, since each one restores the hook it found.
    QsLogUtils::SetLogHook(m_fnPrevious);
}

std::vector<std::string> CQsLogCapture::Lines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& line : m_lines) out.push_back(std::to_string(line.first) + "|" + line.second);
    return out;
}

int CQsLogCapture::Count(const char* pszText, int nLevel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& line : m_lines) {
        if ((nLevel == 0 || line.first == nLevel) && line.second.find(pszText) != std::string::npos) ++n;
    }
    return n;
}

bool CQsLogCapture::Contains(const char* pszText, int nLevel)
{
    // No lock is taken here: Count locks the non-recursive mutex itself, and holding it already
    // could deadlock.
    return Count(pszText, nLevel) > 0;
}

void CQsLogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
