/*
 * Answers the register, flash and data-area requests of the simulated sensor. InstallDefaults
 * binds one function to each command code; a handler returns 0 or an error code and leaves reply
 * bytes in vecReply. Register and flash handlers cut the address off with SplitAddress, while
 * WriteData, ReadData and CalibData all end in ChunkTransfer. Nothing is remembered here:
 * registers belong to the sensor, and the progress of a transfer to its store, so a chunk works
 * only after a begin message for the same area.
 */
#include "sim/QsSimCommandHandlers.h"

#include <cstring>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimSensor.h"

namespace QsSimCommandHandlers {

namespace {

// Limit in bytes for one chunk in either direction; for reads it also bounds the reply.
constexpr uint32_t s_nMaxChunk = 0x8000;

/** The u32 address at the start of a register or flash request, and what follows it. */
bool SplitAddress(const SQsSimRequest& request, uint32_t& nAddress, const unsigned char*& pRest, uint32_t& nRest)
{
    // On failure the outputs stay untouched. On success pRest points into the request's own
    // payload, so it must not outlive the request; a payload of just the address gives nRest = 0.
    if (request.vecPayload.size() < 4) return false;
    std::memcpy(&nAddress, request.vecPayload.data(), 4);
    pRest = request.vecPayload.data() + 4;
    nRest = static_cast<uint32_t>(request.vecPayload.size() - 4);
    return true;
}

} // namespace

void InstallDefaults(CQsSimSensor& sim)
{
    using namespace QsXilinxEyeInnerUtils;
    sim.SetCommandHandler(QS_EYE_CMD_GET_REGISTER, GetRegister);
    sim.SetCommandHandler(QS_EYE_CMD_SET_REGISTER, SetRegister);
    sim.SetCommandHandler(QS_EYE_CMD_WRITE_FLASH, WriteFlash);
    sim.SetCommandHandler(QS_EYE_CMD_READ_FLASH, ReadFlash);
    sim.SetCommandHandler(QS_EYE_CMD_WRITE_DATA, WriteData);
    sim.SetCommandHandler(QS_EYE_CMD_READ_DATA, ReadData);
    sim.SetCommandHandler(QS_EYE_CMD_CALIB_DATA, CalibData);
    sim.SetCommandHandler(QS_EYE_CMD_HEARTBEAT, Heartbeat);
}

int GetRegister(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    uint32_t nAddress = 0;
    const unsigned char* pRest = nullptr;
    uint32_t nRest = 0;
    if (!SplitAddress(request, nAddress, pRest, nRest)) return CQsSimSensor::s_nErrBadRequest;
    // The hook is asked first, so a hooked address needs no entry in the register map. Bytes after
    // the address reach it as arguments.
    if (PQsSimRegisterHook fnHook = sim.GetRegisterHook(nAddress)) {
        return fnHook(sim, nAddress, false, pRest, nRest, vecReply);
    }
    if (!sim.Registers().Read(nAddress, vecReply)) return CQsSimSensor::s_nErrNoRegister;
    return 0;
}

int SetRegister(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    uint32_t nAddress = 0;
    const unsigned char* pRest = nullptr;
    uint32_t nRest = 0;
    if (!SplitAddress(request, nAddress, pRest, nRest)) return CQsSimSensor::s_nErrBadRequest;
    if (PQsSimRegisterHook fnHook = sim.GetRegisterHook(nAddress)) {
        // A hook takes a value vector in both directions; on a write its content is dropped and
        // vecReply stays as it was.
        std::vector<unsigned char> vecUnused;
        return fnHook(sim, nAddress, true, pRest, nRest, vecUnused);
    }
    (void)vecReply;
    // Write reports only success or failure, so asking Has first is what separates an unknown
    // address from a wrong length.
    if (!sim.Registers().Has(nAddress)) return CQsSimSensor::s_nErrNoRegister;
    if (!sim.Registers().Write(nAddress, pRest, nRest)) return CQsSimSensor::s_nErrBadLength;
    return 0;
}

int WriteFlash(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    (void)vecReply;
    uint32_t nAddress = 0;
    const unsigned char* pRest = nullptr;
    uint32_t nRest = 0;
    if (!SplitAddress(request, nAddress, pRest, nRest)) return CQsSimSensor::s_nErrBadRequest;
    // A request with only an address stores no bytes, yet sets the read length of that address to
    // 0.
    sim.Store().WriteFlash(nAddress, pRest, nRest);
    return 0;
}

int ReadFlash(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    uint32_t nAddress = 0;
    const unsigned char* pRest = nullptr;
    uint32_t nRest = 0;
    if (!SplitAddress(request, nAddress, pRest, nRest)) return CQsSimSensor::s_nErrBadRequest;
    if (!sim.Store().ReadFlash(nAddress, vecReply)) return CQsSimSensor::s_nErrNoFlash;
    return 0;
}

int WriteData(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    return ChunkTransfer(sim, request, 0, true, vecReply);
}

int ReadData(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    return ChunkTransfer(sim, request, 0, false, vecReply);
}

int CalibData(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    const uint32_t nDirection = request.Word(0);
    if (request.vecPayload.size() < 4 || (nDirection != 1 && nDirection != 2)) return CQsSimSensor::s_nErrBadRequest;
    // The prefix of 4 skips the direction word; from there on the message is decoded like that of
    // the plain data commands.
    return ChunkTransfer(sim, request, 4, nDirection == 1, vecReply);
}

int Heartbeat(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply)
{
    (void)sim;
    (void)request;
    (void)vecReply;
    return 0;
}

int ChunkTransfer(CQsSimSensor& sim, const SQsSimRequest& request, uint32_t nPrefixLength, bool bWrite,
                  std::vector<unsigned char>& vecReply)
{
    SQsSimChunk chunk;
    if (!CQsSimSensor::DecodeChunk(request, nPrefixLength, bWrite, chunk)) return CQsSimSensor::s_nErrBadRequest;
    CQsSimDataStore& store = sim.Store();
    switch (chunk.nPhase) {
    case 3:
        // Succeeds also when no transfer is under way, so a host can send it as a reset before a
        // begin.
        store.EndTransfer(chunk.nArea);
        return 0;
    case 1:
        // Only records the announced total. The bytes already in the area stay until chunks
        // overwrite them.
        store.BeginTransfer(chunk.nArea, chunk.nTotal, chunk.bHasExtra, chunk.nExtra);
        return 0;
    case 2: {
        CQsSimDataStore::SQsSimTransfer transfer;
        if (!store.GetTransfer(chunk.nArea, transfer)) return CQsSimSensor::s_nErrBadPhase;
        // The sum is taken in 64 bits, as offset 0xFFFFFFFF plus length 2 would wrap to 1 in 32
        // bits and pass. With a total of 100000, offset 98304 and length 1696 just fits.
        if (chunk.nLength > s_nMaxChunk || static_cast<uint64_t>(chunk.nOffset) + chunk.nLength > transfer.nTotal) {
            return CQsSimSensor::s_nErrBadPhase;
        }
        if (bWrite) {
            // WriteArea copies nLength bytes from pData, so the stated length must match the bytes
            // carried, or the copy would run past the payload.
            if (chunk.nDataLength != chunk.nLength) return CQsSimSensor::s_nErrBadRequest;
            if (!store.WriteArea(chunk.nArea, chunk.nOffset, chunk.pData, chunk.nLength)) {
                return CQsSimSensor::s_nErrBadPhase;
            }
        } else {
            // The reply has the full length even where the area is shorter than the begun total;
            // the store fills the rest.
            store.ReadArea(chunk.nArea, chunk.nOffset, chunk.nLength, vecReply);
        }
        // Reached only by chunks that went through, so refused ones are not counted.
        store.CountTransfer(chunk.nArea, chunk.nLength);
        return 0;
    }
    default:
        return CQsSimSensor::s_nErrBadRequest;
    }
}

} // namespace QsSimCommandHandlers
