/*
 * Provides two mutex-guarded registries, one of error texts by code and one of reference-counted
 * devices in a caller-chosen order, plus the factory functions that create them. The device
 * registry holds one reference per entry from AddDevice until RemoveDevice or its own destruction.
 * Lookups hand out additional references, which the caller has to release. Each factory consults
 * QsCallLog first, and a true result from Record makes the creation fail.
 */
#include "QsManagers.h"
#include "QsCallLog.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

class CQsResourceManager final : public IQsResourceManager
{
public:
    bool GetErrorText(int nCode, char* pszText, unsigned int nSize) override
    {
        // A zero size must be refused here, since snprintf would then write nothing, not even the
        // terminator.
        if (pszText == nullptr || nSize == 0) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapTexts.find(nCode);
        // A registered text wins even for code 0, so the built-in "Success" is only a default.
        // With nothing registered, code 5 reads "Error code 5". snprintf cuts a text that is too
        // long and still terminates it.
        if (it != m_mapTexts.end()) {
            std::snprintf(pszText, nSize, "%s", it->second.c_str());
        } else if (nCode == 0) {
            std::snprintf(pszText, nSize, "Success");
        } else {
            std::snprintf(pszText, nSize, "Error code %d", nCode);
        }
        return true;
    }

    void SetErrorText(int nCode, const char* pszText) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A std::string can't be assigned from a null pointer, hence the substitution. A second
        // call for the same code replaces the earlier text.
        m_mapTexts[nCode] = pszText != nullptr ? pszText : "";
    }

private:
    std::mutex m_mutex;
    std::map<int, std::string> m_mapTexts;
};

class CQsDeviceManager final : public IQsDeviceManager
{
public:
    ~CQsDeviceManager() override
    {
        QsCallLog::Record("~DeviceManager");
        for (auto& entry : m_vecDevices) entry.second->Release();
    }

    // Keys are unique but devices are not: the same pointer may be stored under two keys and then
    // holds two references. With three devices stored, index 1 inserts before the second one,
    // while -1 or 3 appends.
    bool AddDevice(int nIndex, IQsUnknown* pDevice, const char* pszKey) override
    {
        if (pDevice == nullptr || pszKey == nullptr) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_vecDevices) {
            if (entry.first == pszKey) return false;
        }
        pDevice->AddRef();
        if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vecDevices.size()) {
            m_vecDevices.emplace_back(pszKey, pDevice);
        } else {
            m_vecDevices.insert(m_vecDevices.begin() + nIndex, std::make_pair(std::string(pszKey), pDevice));
        }
        return true;
    }

    bool FindDevice(const char* pszKey, IQsUnknown** ppDevice) override
    {
        if (pszKey == nullptr || ppDevice == nullptr) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_vecDevices) {
            if (entry.first == pszKey) {
                // The reference is taken while the lock is held, so a concurrent RemoveDevice
                // can't drop the registry's reference before the caller has its own.
                entry.second->AddRef();
                *ppDevice = entry.second;
                return true;
            }
        }
        return false;
    }

    int GetDeviceCount() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_vecDevices.size());
    }

    // Appends to the vector without clearing it. Every pointer added carries a reference that the
    // caller must release.
    void GetDeviceList(std::vector<IQsUnknown*>& vecDevices) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_vecDevices) {
            entry.second->AddRef();
            vecDevices.push_back(entry.second);
        }
    }

    bool HasDevice(IQsUnknown* pDevice) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_vecDevices) {
            if (entry.second == pDevice) return true;
        }
        return false;
    }

    bool RemoveDevice(IQsUnknown* pDevice) override
    {
        IQsUnknown* pRemoved = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_vecDevices.begin(); it != m_vecDevices.end(); ++it) {
                // Stops at the first match, so a device stored under two keys needs two calls to
                // disappear.
                if (it->second == pDevice) {
                    pRemoved = it->second;
                    m_vecDevices.erase(it);
                    break;
                }
            }
        }
        if (pRemoved == nullptr) return false;
        pRemoved->Release(); // outside the lock: the last release may run a destructor
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, IQsUnknown*>> m_vecDevices;
};

} // namespace

bool QsCreateResourceManager(IQsResourceManager** ppManager)
{
    if (ppManager == nullptr) return false;
    if (QsCallLog::Record("QsCreateResourceManager")) {
        *ppManager = nullptr;
        return false;
    }
    *ppManager = new CQsResourceManager();
    return true;
}

bool QsCreateDeviceManager(IQsDeviceManager** ppManager)
{
    if (ppManager == nullptr) return false;
    if (QsCallLog::Record("QsCreateDeviceManager")) {
        *ppManager = nullptr;
        return false;
    }
    *ppManager = new CQsDeviceManager();
    return true;
}
