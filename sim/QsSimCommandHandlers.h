// The simulated sensor's built-in command handlers, one per command.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <vector>

class CQsSimSensor;
struct SQsSimRequest;

namespace QsSimCommandHandlers {

/** Registers every handler below on the simulator. */
void InstallDefaults(CQsSimSensor& sim);

/** 1: u32 address [+ arguments] -> the register's bytes (its hook, when set, decides). */
int GetRegister(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 2: u32 address + value; the value must have the register's width (unless a hook takes it). */
int SetRegister(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 10: u32 address + bytes. */
int WriteFlash(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 11: u32 address -> as many bytes as the store's read length of that address. */
int ReadFlash(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 13: chunked data-area write, no prefix. */
int WriteData(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 14: chunked data-area read, no prefix. */
int ReadData(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 208: chunked transfer with a u32 prefix: 1 write, 2 read. */
int CalibData(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
/** 203: heartbeat, answered at once. */
int Heartbeat(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);

/**
 * One chunk message (phases 3 end/reset, 1 begin, 2 chunk) after nPrefixLength
 * bytes, on the simulator's data areas. Chunks are at most 32768 bytes and
 * must lie within the begun total.
 */
int ChunkTransfer(CQsSimSensor& sim, const SQsSimRequest& request, uint32_t nPrefixLength, bool bWrite,
                  std::vector<unsigned char>& vecReply);

} // namespace QsSimCommandHandlers
