// The simulated sensor's special commands: message 100, {u32 sub, value}.
//
// The sensor's function decides what a sub-command number means; the
// simulator picks the table of the project type in register 0x700000 at each
// request (2 logistics, 4 divided rebar, ...). A table lists the settings as
// (set sub, get sub, value size, first value): a set stores the value (its
// size must match), a get answers the stored value (the first value, or zeros,
// before any set). A sub-command with an action of its own (a start, a
// computed reply) runs that action instead. Unknown numbers are answered with
// s_nErrUnknownCommand, a wrong value size with s_nErrBadLength.
//
// Tables and actions of one function live in that function's own sim file
// (for example sim/QsSimLogistics.cpp); this class is only the carrier.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

class CQsSimSensor;

/** One setting of a function's table. A send-only entry has get sub 0, a get-only one set sub 0. */
struct SQsSimSpecialSetting
{
    uint32_t nSetSub = 0;
    uint32_t nGetSub = 0;
    uint32_t nSize = 0;                ///< value bytes of the set and of the get reply
    std::vector<unsigned char> vecFirst; ///< value before any set (empty: nSize zeros)
};

/**
 * Takes over one sub-command: pData/nLength are the bytes after the sub
 * number; vecReply receives the reply data. Returns the device error.
 */
using PQsSimSpecialAction = std::function<int(CQsSimSensor& sim, uint32_t nSub, const unsigned char* pData,
                                              uint32_t nLength, std::vector<unsigned char>& vecReply)>;

class CQsSimSpecialCommands
{
public:
    /** The register the simulator reads its project type from. */
    static constexpr uint32_t s_nProjectTypeRegister = 0x700000;

    /** Installs the message-100 handler on sim (it refers to this object: keep it alive while sim runs). */
    void Install(CQsSimSensor& sim);
    /** Sets (replaces) the table of one project type. */
    void SetTable(uint32_t nProjectType, std::vector<SQsSimSpecialSetting> vecTable);
    /** Gives one sub-command of a project type an action of its own. */
    void SetAction(uint32_t nProjectType, uint32_t nSub, PQsSimSpecialAction fnAction);

    /** The stored value of a setting (by its set sub, or get sub for a get-only one); false when none. */
    bool GetValue(uint32_t nProjectType, uint32_t nSub, std::vector<unsigned char>& vecValue) const;
    /** Stores a value as a set would (tests and actions). */
    void SetValue(uint32_t nProjectType, uint32_t nSub, const void* pData, uint32_t nSize);
    template <class T>
    T Value(uint32_t nProjectType, uint32_t nSub) const
    {
        T value{};
        std::vector<unsigned char> vec;
        if (GetValue(nProjectType, nSub, vec) && vec.size() == sizeof(T)) std::memcpy(&value, vec.data(), sizeof(T));
        return value;
    }

    /** Every sub-command received, in order: (sub, bytes after it). */
    std::vector<std::pair<uint32_t, std::vector<unsigned char>>> Received() const;
    /** The received bytes of one sub-command, in order. */
    std::vector<std::vector<unsigned char>> Received(uint32_t nSub) const;
    void ClearReceived();

private:
    int _Handle(CQsSimSensor& sim, const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply);
    const SQsSimSpecialSetting* _Find(uint32_t nProjectType, uint32_t nSub, bool& bSet) const;

    mutable std::mutex m_mutex;
    std::map<uint32_t, std::vector<SQsSimSpecialSetting>> m_mapTables;
    std::map<std::pair<uint32_t, uint32_t>, PQsSimSpecialAction> m_mapActions;
    std::map<std::pair<uint32_t, uint32_t>, std::vector<unsigned char>> m_mapValues; ///< (type, key sub)
    std::vector<std::pair<uint32_t, std::vector<unsigned char>>> m_vecReceived;
};
