// Registers of the simulated sensor: each address has a fixed width.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

/**
 * Register addresses with their width and value. A read of a register hands
 * out exactly its width (the host's register read carries no length and
 * refuses any other size); a write must carry exactly the width. Thread-safe.
 */
class CQsSimRegisterMap
{
public:
    /** Defines (or redefines) a register of nWidth bytes; the value is pInitial or zeros. */
    void Define(uint32_t nAddress, uint32_t nWidth, const void* pInitial = nullptr);
    /** Defines a 4-byte register holding nValue. */
    void DefineU32(uint32_t nAddress, uint32_t nValue) { Define(nAddress, 4, &nValue); }
    void Remove(uint32_t nAddress);
    bool Has(uint32_t nAddress) const;
    /** Width in bytes, 0 when the address is not defined. */
    uint32_t GetWidth(uint32_t nAddress) const;

    /** The value; false when the address is not defined. */
    bool Read(uint32_t nAddress, std::vector<unsigned char>& vecValue) const;
    /** Stores the value; false when not defined or nLength differs from the width. */
    bool Write(uint32_t nAddress, const unsigned char* pData, uint32_t nLength);

    /** Every register with its value (for comparing two states of the sensor). */
    std::map<uint32_t, std::vector<unsigned char>> Snapshot() const;

    /** Convenience for 4-byte registers (the low bytes of a wider one). */
    uint32_t ReadU32(uint32_t nAddress) const;
    bool WriteU32(uint32_t nAddress, uint32_t nValue)
    {
        return Write(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
    }

private:
    mutable std::mutex m_mutex;
    std::map<uint32_t, std::vector<unsigned char>> m_mapRegisters;
};
