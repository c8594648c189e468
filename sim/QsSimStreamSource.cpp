#include "sim/QsSimStreamSource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimImages.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"

namespace {

constexpr double QS_STREAM_TICK_SECONDS = 5e-9;        // the sensor's time-stamp tick
constexpr uint32_t QS_STREAM_UNLIMITED_TICKS = 200000; // 1 ms between frames when the rate is unlimited
constexpr uint32_t QS_STREAM_PUSH_SWING_END = 10002;
constexpr unsigned int QS_STREAM_SWEEP_END_MS = 50;
constexpr uint32_t QS_STREAM_MAX_REFETCH = 100000; // frames one 209 may ask for
constexpr uint32_t s_nTriggerModeRegister = 0x10001C;

constexpr uint32_t QsFrameIndexAt()
{
    return QsXilinxEyeInnerUtils::s_nPayloadOffset + CQsSimDeviceProfile::s_nSubHeaderPos;
}

/** A whole push frame on the wire (head to tail) of command nCommand around vecPayload. */
std::vector<unsigned char> QsPushFrame(uint32_t nCommand, const std::vector<unsigned char>& vecPayload)
{
    SQsEthernetProtocolData data;
    data.nOperaType = QS_ETH_OPERA_PUSH;
    data.nCommand = nCommand;
    data.pPayload = vecPayload.data();
    data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
    unsigned int nLength = 0;
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nLength);
    std::vector<unsigned char> vecFrame(nLength, 0);
    QsXilinxEyeInnerUtils::PackageCommand(data, vecFrame.data(), &nLength);
    return vecFrame;
}

} // namespace

CQsSimStreamSource::~CQsSimStreamSource()
{
    StopStream();
}

void CQsSimStreamSource::Install(CQsSimSensor& sim, const SQsSimStreamParam& param)
{
    m_param = param;
    if (m_param.nBatchFrames == 0) m_param.nBatchFrames = 1;
    if (!m_param.strTriggerLine.empty() && !m_triggerLine.Open(m_param.strTriggerLine)) {
        std::fprintf(stderr, "qsdx-sim: cannot open the trigger line %s\n", m_param.strTriggerLine.c_str());
    }
    SQsSimLaserSceneParam scene;
    scene.nPoints = param.nPoints;
    SQsSimImageParam images;
    images.nWidth = param.nImageWidth;
    images.nHeight = param.nImageHeight;
    images.nPoints = param.nPoints;
    const std::vector<unsigned char> vecPayload = param.nImageWidth != 0 && param.nImageHeight != 0
                                                      ? QsSimImages::BuildImageFrame(0, 0, images)
                                                      : CQsSimLaserScene::BuildSceneFrame(scene, 0, 0);
    m_vecFrame = QsPushFrame(QsXilinxEyeInnerUtils::QS_EYE_CMD_LASER_BLOCK, vecPayload);
    m_nTicksPerFrame = param.nFrameRate != 0
                           ? static_cast<uint32_t>(1.0 / (double(param.nFrameRate) * QS_STREAM_TICK_SECONDS))
                           : QS_STREAM_UNLIMITED_TICKS;

    sim.Registers().DefineU32(0x71000C, SensorRowsFor(param.nPoints)); // output height: the sensor's own

    sim.SetCommandHandler(5, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>&) {
        s.Registers().WriteU32(0x200018, 1);
        _Start(s);
        return 0;
    });
    sim.SetCommandHandler(6, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>&) {
        StopStream();
        s.Registers().WriteU32(0x200018, 0);
        return 0;
    });
    sim.SetCommandHandler(209,
                          [this](CQsSimSensor& s, const SQsSimRequest& request, std::vector<unsigned char>& vecReply) {
                              return _OnRefetch(s, request, vecReply);
                          });
}

uint16_t CQsSimStreamSource::SensorRowsFor(uint16_t nPoints)
{
    const uint32_t nRows = (uint32_t(nPoints) * 2u + 2u) / 3u;
    const uint32_t nRounded = (std::max<uint32_t>(nRows, 1024u) + 7u) & ~7u;
    return static_cast<uint16_t>(std::min<uint32_t>(nRounded, 0xFFF8u));
}

SQsSimStreamStats CQsSimStreamSource::GetStats() const
{
    SQsSimStreamStats stats;
    stats.nSent = m_nSent.load();
    stats.nSkipped = m_nSkipped.load();
    stats.nRefetches = m_nRefetches.load();
    stats.nServedSkipped = m_nServedSkipped.load();
    stats.nServedAgain = m_nServedAgain.load();
    stats.nUnknown = m_nUnknown.load();
    stats.nBytes = m_nBytes.load();
    stats.nStarts = m_nStarts.load();
    stats.nLineLost = m_nLineLost.load();
    return stats;
}

void CQsSimStreamSource::_Patch(unsigned char* pFrame, uint32_t nFrame) const
{
    const uint32_t nTime = nFrame * m_nTicksPerFrame; // wraps like the sensor's 32-bit counter
    std::memcpy(pFrame + 16, &nFrame, 4);             // sequence word: nobody answers a push
    std::memcpy(pFrame + QsFrameIndexAt(), &nFrame, 4);
    // Encoder word: the position in its low 16 bits; bit 16 flags the end angle of a sweep, which
    // this source reports by time (nSeconds) instead, so a long run is not cut at frame 65536.
    const uint32_t nEncoder = nFrame & 0xFFFFu;
    std::memcpy(pFrame + QsFrameIndexAt() + 8, &nEncoder, 4);
    std::memcpy(pFrame + QsFrameIndexAt() + 12, &nTime, 4);
    if (m_param.bStampIndex && m_param.nImageWidth == 0) {
        // The scene's float records {x, y, z, colour}: x carries the frame, so every point of a fused
        // profile shows which frame it came from.
        const float fStamp = float(nFrame & 0xFFFFu);
        unsigned char* pPoint = pFrame + QsFrameIndexAt() + CQsSimDeviceProfile::s_nPointOffset + 64;
        for (uint32_t i = 0; i < m_param.nPoints; ++i, pPoint += 16)
            std::memcpy(pPoint, &fStamp, 4);
    }
}

void CQsSimStreamSource::_Start(CQsSimSensor& sim)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream.Start([this, pSim = &sim] { _SendLoop(pSim); },
                   [this] {
                       m_nNext = 0;
                       ++m_nStarts;
                   });
}

void CQsSimStreamSource::StopStream()
{
    m_stream.Stop();
}

void CQsSimStreamSource::_SendSweepEnd(CQsSimSensor& sim)
{
    const uint32_t nEncoder = 0;
    while (m_stream.IsRunning()) {
        sim.PushTyped(QS_STREAM_PUSH_SWING_END, reinterpret_cast<const unsigned char*>(&nEncoder), 4);
        // Re-requests are still answered while the sweep end repeats.
        const auto tNext = std::chrono::steady_clock::now() + std::chrono::milliseconds(QS_STREAM_SWEEP_END_MS);
        while (std::chrono::steady_clock::now() < tNext && !m_stream.WaitFor(std::chrono::milliseconds(1))) {
            _ServeRefetches(sim);
        }
    }
}

std::vector<unsigned char> CQsSimStreamSource::_BuildColorFrame(CQsSimSensor& sim)
{
    const CQsSimRegisterMap& regs = sim.Registers();
    if (!regs.Has(0x1000F8) || regs.ReadU32(0x1000F8) == 0 || !regs.Has(0x740000) || !regs.Has(0x740004)) return {};
    const uint32_t nWidth = regs.ReadU32(0x740000);
    const uint32_t nHeight = regs.ReadU32(0x740004);
    if (nWidth == 0 || nHeight == 0 || nWidth > 0xFFFFu || nHeight > 0xFFFFu) return {};
    const std::vector<unsigned char> vecBlock = QsSimImages::BuildColorBlock(
        10, 1, 0, static_cast<uint16_t>(nWidth), static_cast<uint16_t>(nHeight));
    return QsPushFrame(QsXilinxEyeInnerUtils::QS_EYE_CMD_TYPED_PUSH, vecBlock);
}

void CQsSimStreamSource::_SendLoop(CQsSimSensor* pSim)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexRefetch);
        m_bServing = true;
    }
    _SendFrames(pSim);
    _EndServing(*pSim);
}

void CQsSimStreamSource::_SendFrames(CQsSimSensor* pSim)
{
    using Clock = std::chrono::steady_clock;
    // The colour block (when one goes out) comes first in each slot, then the laser frame.
    const std::vector<unsigned char> vecColor = _BuildColorFrame(*pSim);
    const size_t nColorSize = vecColor.size();
    const size_t nFrameSize = nColorSize + m_vecFrame.size();
    const uint32_t nBatch = m_param.nFrameRate == 0 ? m_param.nBatchFrames : 1;
    std::vector<unsigned char> vecBatch(nFrameSize * nBatch);
    for (uint32_t i = 0; i < nBatch; ++i) {
        if (nColorSize != 0) std::memcpy(vecBatch.data() + i * nFrameSize, vecColor.data(), nColorSize);
        std::memcpy(vecBatch.data() + i * nFrameSize + nColorSize, m_vecFrame.data(), m_vecFrame.size());
    }
    // The colour frame index inside the colour block: payload, type word, trailer 128 bytes into the data.
    constexpr size_t s_nColorFrameAt = QsXilinxEyeInnerUtils::s_nPayloadOffset + 4 + 128;
    const Clock::time_point tStart = Clock::now();
    const Clock::time_point tEnd = tStart + std::chrono::seconds(m_param.nSeconds);
    uint32_t nFrame = 0;
    // On a set's trigger line the sensor on its own trigger (mode 1) leads; the others send what it has counted.
    const bool bOnLine = m_triggerLine.IsOpen();
    const bool bLead = bOnLine && pSim->Registers().ReadU32(s_nTriggerModeRegister) == 1;
    if (bLead) m_triggerLine.Publish(0);
    while (m_stream.IsRunning()) {
        const Clock::time_point tNow = Clock::now();
        if (m_param.nSeconds != 0 && tNow >= tEnd) {
            if (m_param.bSweepEnd) _SendSweepEnd(*pSim);
            return;
        }
        uint64_t nDue = nBatch;
        if (m_param.nFrameRate != 0) {
            const double dElapsed = std::chrono::duration<double>(tNow - tStart).count();
            const uint64_t nTarget = static_cast<uint64_t>(dElapsed * m_param.nFrameRate) + 1;
            nDue = nTarget > nFrame ? std::min<uint64_t>(nTarget - nFrame, 64) : 0;
            if (nDue == 0) {
                const auto tNext = tStart + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(double(nFrame) / m_param.nFrameRate));
                _ServeRefetches(*pSim);
                m_stream.WaitUntil(tNext);
                continue;
            }
        }
        if (bOnLine && !bLead) {
            const uint64_t nCounted = m_triggerLine.Count();
            if (nCounted > uint64_t(nFrame) + CQsSimTriggerLine::s_nFollowerBuffer) {
                // Further behind than its buffer holds: the frames in between are lost.
                const uint32_t nTo = static_cast<uint32_t>(nCounted - CQsSimTriggerLine::s_nFollowerBuffer);
                m_nLineLost += nTo - nFrame;
                nFrame = nTo;
                m_nNext = nFrame;
            }
            nDue = std::min<uint64_t>(nDue, nCounted > nFrame ? nCounted - nFrame : 0);
            if (nDue == 0) {
                _ServeRefetches(*pSim);
                m_stream.WaitUntil(Clock::now() + std::chrono::microseconds(50));
                continue;
            }
        }
        uint64_t nDone = 0;
        while (nDone < nDue) {
            // Frames asked for again go out first, then their replies, as a sensor sends what it is asked for
            // in between its stream.
            _ServeRefetches(*pSim);
            // Fill up to nBatch slots with the frames that go out now.
            uint32_t nSlots = 0;
            while (nSlots < nBatch && nDone < nDue) {
                if (IsSkipped(nFrame)) {
                    ++m_nSkipped;
                } else {
                    unsigned char* pSlot = vecBatch.data() + size_t(nSlots) * nFrameSize;
                    if (nColorSize != 0) {
                        const uint32_t nColorFrame = (nFrame + 1u) & 0xFFFFu;
                        std::memcpy(pSlot + s_nColorFrameAt, &nColorFrame, 4);
                    }
                    _Patch(pSlot + nColorSize, nFrame);
                    ++nSlots;
                }
                ++nDone;
                m_nNext = ++nFrame;
            }
            if (nSlots == 0) continue;
            const uint32_t nBytes = static_cast<uint32_t>(size_t(nSlots) * nFrameSize);
            if (pSim->PushRawBytes(vecBatch.data(), nBytes) == 0) {
                // No host connected (or it went away): wait instead of spinning.
                m_stream.WaitFor(std::chrono::milliseconds(1));
            } else {
                m_nSent += nSlots;
                m_nBytes += nBytes;
                if (bLead) m_triggerLine.Publish(nFrame);
            }
            if (!m_stream.IsRunning()) return;
        }
    }
}

int CQsSimStreamSource::_OnRefetch(CQsSimSensor& sim, const SQsSimRequest& request,
                                   std::vector<unsigned char>& vecReply)
{
    if (request.vecPayload.size() < 8) return CQsSimSensor::s_nErrBadRequest;
    SQsRefetchJob job;
    job.nFirst = request.Word(0);
    job.nLast = request.Word(4);
    job.nSequence = request.nSequence;
    ++m_nRefetches;
    {
        std::lock_guard<std::mutex> lock(m_mutexRefetch);
        if (m_bServing) {
            // The sender sends the frames and then this reply between two of its batches.
            m_dequeRefetch.push_back(job);
            m_nRefetchQueued = m_dequeRefetch.size();
            return CQsSimSensor::s_nNoReply;
        }
    }
    std::vector<uint32_t> vecLost;
    _Refetch(sim, job, vecLost);
    vecReply.resize(vecLost.size() * 4u);
    if (!vecLost.empty()) std::memcpy(vecReply.data(), vecLost.data(), vecReply.size());
    return 0;
}

void CQsSimStreamSource::_Refetch(CQsSimSensor& sim, const SQsRefetchJob& job, std::vector<uint32_t>& vecLost)
{
    const uint32_t nProduced = m_nNext.load();
    std::vector<unsigned char> vecFrame = m_vecFrame;
    for (uint64_t n = job.nFirst; n <= job.nLast && n - job.nFirst < QS_STREAM_MAX_REFETCH; ++n) {
        const uint32_t nFrame = static_cast<uint32_t>(n);
        if (nFrame >= nProduced) {
            vecLost.push_back(nFrame);
            ++m_nUnknown;
            continue;
        }
        _Patch(vecFrame.data(), nFrame);
        if (sim.PushRawBytes(vecFrame.data(), static_cast<uint32_t>(vecFrame.size())) == 0) continue;
        m_nBytes += vecFrame.size();
        if (IsSkipped(nFrame)) {
            ++m_nServedSkipped;
        } else {
            ++m_nServedAgain;
        }
    }
}

void CQsSimStreamSource::_ServeRefetches(CQsSimSensor& sim)
{
    if (m_nRefetchQueued.load() == 0) return;
    std::deque<SQsRefetchJob> dequeJobs;
    {
        std::lock_guard<std::mutex> lock(m_mutexRefetch);
        dequeJobs.swap(m_dequeRefetch);
        m_nRefetchQueued = 0;
    }
    std::vector<uint32_t> vecLost;
    std::vector<unsigned char> vecPayload;
    for (const SQsRefetchJob& job : dequeJobs) {
        vecLost.clear();
        _Refetch(sim, job, vecLost);
        vecPayload.assign(4 + vecLost.size() * 4u, 0); // error word 0, then the frames it no longer has
        if (!vecLost.empty()) std::memcpy(vecPayload.data() + 4, vecLost.data(), vecLost.size() * 4u);
        sim.PushFrame(QS_ETH_OPERA_REPLY, 209, job.nSequence, vecPayload.data(),
                      static_cast<uint32_t>(vecPayload.size()));
    }
}

void CQsSimStreamSource::_EndServing(CQsSimSensor& sim)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexRefetch);
        m_bServing = false;
    }
    // What came before the sender ended is answered here; later requests by their handler.
    _ServeRefetches(sim);
}
