// Collects the kernel's log lines for the life of a test.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "QsLogUtils.h"

class CQsLogCapture
{
public:
    CQsLogCapture();
    ~CQsLogCapture();
    CQsLogCapture(const CQsLogCapture&) = delete;
    CQsLogCapture& operator=(const CQsLogCapture&) = delete;

    /** Lines seen so far, "level|text". */
    std::vector<std::string> Lines();
    /** True when a line of the level (0: any) contains pszText. */
    bool Contains(const char* pszText, int nLevel = 0);
    /** How many lines of the level (0: any) contain pszText. */
    int Count(const char* pszText, int nLevel = 0);
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_lines;
    PQsLogHook m_fnPrevious;
};
