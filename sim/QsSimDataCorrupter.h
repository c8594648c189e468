// A sensor whose data-area reads come back damaged: one byte of a chosen
// chunk of an area is flipped on its way out. The stored data stays intact.
#pragma once

#include <cstdint>

class CQsSimSensor;

namespace QsSimDataCorrupter {

/** From now on, the nChunk-th chunk (from 0) of every read of nArea has its first byte inverted. */
void CorruptReadChunk(CQsSimSensor& sim, uint32_t nArea, uint32_t nChunk);
/** Reads are answered intact again. */
void Restore(CQsSimSensor& sim);

} // namespace QsSimDataCorrupter
