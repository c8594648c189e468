/*
 * Wraps the normal ReadData handler and inverts the first reply byte of one chosen chunk; Restore
 * registers the plain handler again.
 */
#include "sim/QsSimDataCorrupter.h"

#include <memory>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimCommandHandlers.h"
#include "sim/QsSimSensor.h"

namespace QsSimDataCorrupter {

void CorruptReadChunk(CQsSimSensor& sim, uint32_t nArea, uint32_t nChunk)
{
    // Shared, so that copies of the handler advance one count.
    auto spSeen = std::make_shared<uint32_t>(0);
    sim.SetCommandHandler(QsXilinxEyeInnerUtils::QS_EYE_CMD_READ_DATA, [nArea, nChunk, spSeen](CQsSimSensor& s, const SQsSimRequest& request,
                                                                       std::vector<unsigned char>& vecReply) {
        const int nStatus = QsSimCommandHandlers::ReadData(s, request, vecReply);
        SQsSimChunk chunk;
        if (nStatus != 0 || !CQsSimSensor::DecodeChunk(request, 0, false, chunk) || chunk.nArea != nArea) {
            return nStatus;
        }
        // A begin message restarts the count, so each new transfer is hit again.
        if (chunk.nPhase == 1) *spSeen = 0;
        if (chunk.nPhase != 2) return nStatus;
        // Counts successful chunks by arrival, not by offset: nChunk = 2 hits the third, turning
        // 0x0F into 0xF0.
        if ((*spSeen)++ == nChunk && !vecReply.empty()) vecReply[0] = static_cast<unsigned char>(~vecReply[0]);
        return nStatus;
    });
}

void Restore(CQsSimSensor& sim)
{
    sim.SetCommandHandler(QsXilinxEyeInnerUtils::QS_EYE_CMD_READ_DATA, QsSimCommandHandlers::ReadData);
}

} // namespace QsSimDataCorrupter
