// The tools of one kind that an export family handed out to callers and that
// were not destroyed yet: a caller's pointer is used only while it is listed,
// so a stale or foreign pointer is refused rather than used.
#pragma once

#include <mutex>
#include <set>

template <class T> class CQsHandedTools
{
public:
    /** Lists the tool (the caller's reference); returns it as the caller's pointer. */
    void* Add(T* pTool)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_setTools.insert(pTool);
        return pTool;
    }
    /** The listed tool with a reference, or null. */
    T* Lock(void* hTool)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (hTool == nullptr || m_setTools.count(hTool) == 0) return nullptr;
        T* pTool = static_cast<T*>(hTool);
        pTool->AddRef();
        return pTool;
    }
    /** Takes the tool off the list; its reference (the caller's) is handed back, null when it was not listed. */
    T* Remove(void* hTool)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (hTool == nullptr || m_setTools.erase(hTool) == 0) return nullptr;
        return static_cast<T*>(hTool);
    }

private:
    std::mutex m_mutex;
    std::set<void*> m_setTools;
};
