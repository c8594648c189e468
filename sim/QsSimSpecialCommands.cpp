/*
 * Answers message 100 from per-project-type tables, with actions able to take over single
 * sub-commands. A request enters through the handler set by Install and reaches _Handle, which
 * records it, looks for an action and otherwise falls back to the table entry found by _Find.
 * GetValue and SetValue work on the same stored values, so a value placed there shows up in the
 * next get reply. One mutex guards tables, actions, values and the record.
 */
#include "sim/QsSimSpecialCommands.h"

#include <cstring>

#include "sim/QsSimSensor.h"

namespace {

/** The key a setting's value is kept under: its set sub, or its get sub when it has none. */
uint32_t KeyOf(const SQsSimSpecialSetting& setting)
{
    // Set and get must meet at one key: an entry with subs {10, 11} is kept under 10 for both, and
    // {0, 12} under 12.
    return setting.nSetSub != 0 ? setting.nSetSub : setting.nGetSub;
}

} // namespace

void CQsSimSpecialCommands::Install(CQsSimSensor& sim)
{
    sim.SetCommandHandler(100, [this](CQsSimSensor& s, const SQsSimRequest& request, std::vector<unsigned char>& r) {
        return _Handle(s, request.vecPayload, r);
    });
}

void CQsSimSpecialCommands::SetTable(uint32_t nProjectType, std::vector<SQsSimSpecialSetting> vecTable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stored values stay in m_mapValues, so a setting with the same key in the new table still
    // answers its earlier value.
    m_mapTables[nProjectType] = std::move(vecTable);
}

void CQsSimSpecialCommands::SetAction(uint32_t nProjectType, uint32_t nSub, PQsSimSpecialAction fnAction)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapActions[{nProjectType, nSub}] = std::move(fnAction);
}

// The caller must hold m_mutex, and the returned pointer is good until SetTable replaces that
// table. bSet is left untouched when nothing matches.
const SQsSimSpecialSetting* CQsSimSpecialCommands::_Find(uint32_t nProjectType, uint32_t nSub, bool& bSet) const
{
    auto it = m_mapTables.find(nProjectType);
    // Sub 0 marks a missing direction in an entry; without this test it would match the first
    // send-only or get-only one.
    if (it == m_mapTables.end() || nSub == 0) return nullptr;
    for (const SQsSimSpecialSetting& setting : it->second) {
        // The set sub is compared first, so an entry using one number for both directions is taken
        // as a set.
        if (setting.nSetSub == nSub) {
            bSet = true;
            return &setting;
        }
        if (setting.nGetSub == nSub) {
            bSet = false;
            return &setting;
        }
    }
    return nullptr;
}

bool CQsSimSpecialCommands::GetValue(uint32_t nProjectType, uint32_t nSub, std::vector<unsigned char>& vecValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool bSet = false;
    const SQsSimSpecialSetting* pSetting = _Find(nProjectType, nSub, bSet);
    // A number outside the table is its own key, which lets an action keep values that no entry
    // describes.
    const uint32_t nKey = pSetting != nullptr ? KeyOf(*pSetting) : nSub;
    auto it = m_mapValues.find({nProjectType, nKey});
    if (it != m_mapValues.end()) {
        vecValue = it->second;
        return true;
    }
    if (pSetting == nullptr) return false;
    // A given first value is returned at its own length; nSize counts here just for the zeros.
    vecValue = pSetting->vecFirst.empty() ? std::vector<unsigned char>(pSetting->nSize, 0) : pSetting->vecFirst;
    return true;
}

void CQsSimSpecialCommands::SetValue(uint32_t nProjectType, uint32_t nSub, const void* pData, uint32_t nSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool bSet = false;
    const SQsSimSpecialSetting* pSetting = _Find(nProjectType, nSub, bSet);
    const uint32_t nKey = pSetting != nullptr ? KeyOf(*pSetting) : nSub;
    const unsigned char* p = static_cast<const unsigned char*>(pData);
    m_mapValues[{nProjectType, nKey}].assign(p, p + nSize);
}

std::vector<std::pair<uint32_t, std::vector<unsigned char>>> CQsSimSpecialCommands::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecReceived;
}

std::vector<std::vector<unsigned char>> CQsSimSpecialCommands::Received(uint32_t nSub) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::vector<unsigned char>> vec;
    for (const auto& entry : m_vecReceived) {
        if (entry.first == nSub) vec.push_back(entry.second);
    }
    return vec;
}

void CQsSimSpecialCommands::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecReceived.clear();
}

int CQsSimSpecialCommands::_Handle(CQsSimSensor& sim, const std::vector<unsigned char>& vecPayload,
                                   std::vector<unsigned char>& vecReply)
{
    if (vecPayload.size() < 4) return CQsSimSensor::s_nErrBadRequest;
    uint32_t nSub = 0;
    std::memcpy(&nSub, vecPayload.data(), 4);
    const unsigned char* pData = vecPayload.data() + 4;
    const uint32_t nLength = static_cast<uint32_t>(vecPayload.size() - 4);
    const uint32_t nType = sim.Registers().ReadU32(s_nProjectTypeRegister);
    PQsSimSpecialAction fnAction;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the checks below, so requests answered with an error appear in Received
        // too.
        m_vecReceived.emplace_back(nSub, std::vector<unsigned char>(pData, pData + nLength));
        auto it = m_mapActions.find({nType, nSub});
        // Copied out, so a SetAction during the call cannot destroy the function being run.
        if (it != m_mapActions.end()) fnAction = it->second;
    }
    // An action runs without the lock: it may store values through SetValue.
    if (fnAction) return fnAction(sim, nSub, pData, nLength, vecReply);

    std::lock_guard<std::mutex> lock(m_mutex);
    bool bSet = false;
    const SQsSimSpecialSetting* pSetting = _Find(nType, nSub, bSet);
    if (pSetting == nullptr) return CQsSimSensor::s_nErrUnknownCommand;
    const std::pair<uint32_t, uint32_t> key{nType, KeyOf(*pSetting)};
    if (bSet) {
        // With nSize 4 the whole payload must be 8 bytes: sub plus value.
        if (nLength != pSetting->nSize) return CQsSimSensor::s_nErrBadLength;
        m_mapValues[key].assign(pData, pData + nLength);
        return 0;
    }
    if (nLength != 0) return CQsSimSensor::s_nErrBadRequest;
    auto it = m_mapValues.find(key);
    if (it != m_mapValues.end()) {
        vecReply = it->second;
    } else {
        vecReply = pSetting->vecFirst.empty() ? std::vector<unsigned char>(pSetting->nSize, 0) : pSetting->vecFirst;
    }
    return 0;
}
