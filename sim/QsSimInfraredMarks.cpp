/*
 * Builds frames of infrared marks or trace data from one parameter set and pushes them from a
 * thread at a fixed rate. Install copies the parameters, defines the registers and sets the
 * message and stream handlers; a start in mark mode then runs _PushLoop, which chooses marks or
 * trace once and repeats until the stream stops. The identifier list is shared by the host's
 * messages and the push thread, so m_mutex guards it.
 */
#include "sim/QsSimInfraredMarks.h"

#include <chrono>
#include <cstring>

#include "sim/QsSimModeStream.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSpecialCommands.h"

namespace {

constexpr uint32_t s_nPushMarks = 5;
constexpr uint32_t s_nPushTrace = 10005;
constexpr uint32_t s_nMarkMode = 18;
constexpr uint32_t s_nImageHeaders = 40; ///< from the sub-header: left at +40, right at +72
constexpr uint32_t s_nMarksAt = 104;     ///< from the sub-header
constexpr unsigned char s_byDisc = 200;
constexpr unsigned char s_byBackground = 10;

// Uses memcpy, in the machine's own byte order, so nAt needs no alignment. Nothing checks bounds
// here: the caller must have sized vec to at least nAt + 4.
void PutU32(std::vector<unsigned char>& vec, size_t nAt, uint32_t n)
{
    std::memcpy(vec.data() + nAt, &n, 4);
}

void PutU16(std::vector<unsigned char>& vec, size_t nAt, uint16_t n)
{
    std::memcpy(vec.data() + nAt, &n, 2);
}

void PutF32(std::vector<unsigned char>& vec, size_t nAt, float f)
{
    std::memcpy(vec.data() + nAt, &f, 4);
}

// Gives 0 before Install has set the pointer, so IsTracing is false until then.
uint32_t ValueOf(const CQsSimSpecialCommands* pSpecial, uint32_t nSub)
{
    return pSpecial != nullptr ? pSpecial->Value<uint32_t>(CQsSimInfraredMarks::s_nProjectType, nSub) : 0u;
}

} // namespace

// The thread uses m_mutex and m_vecIds, which are declared after m_stream and so destroyed before
// it; the stream must end before any member goes.
CQsSimInfraredMarks::~CQsSimInfraredMarks()
{
    StopStream();
}

// Compares squared distances, edge included: with radius 3 the limit is 9, so an offset of (2, 2)
// gives 8 and is bright, while (3, 1) gives 10 and is not. Radius 0 leaves a single pixel.
unsigned char CQsSimInfraredMarks::PixelAt(const SQsSimInfraredMarksParam& param, int nSide, int nColumn, int nRow)
{
    const int nShift = nSide == 0 ? 0 : param.nDisparity;
    const int nR2 = int(param.nDiscRadius) * param.nDiscRadius;
    for (const SQsSimInfraredMark& mark : param.vecMarks) {
        // Signed, because a shifted centre may lie left of the image: column 5 with disparity 8
        // becomes -3.
        const int dx = nColumn - (int(mark.nColumn) - nShift);
        const int dy = nRow - int(mark.nRow);
        if (dx * dx + dy * dy <= nR2) return s_byDisc;
    }
    return s_byBackground;
}

std::vector<unsigned char> CQsSimInfraredMarks::BuildMarkFrame(const SQsSimInfraredMarksParam& param, uint32_t nFrame)
{
    const size_t nS = s_nSubHeaderPos;
    const size_t nCount = param.vecMarks.size();
    const size_t nPixels = size_t(param.nWidth) * param.nHeight;
    // Offsets count from the sub-header, not from the start of vec. With 2 marks and 64 x 48
    // pixels, left is 104 + 32 = 136, right is 136 + 3072 = 3208, and the block is 132 + 3208 +
    // 3072 = 6412 bytes.
    const uint32_t nLeftAt = s_nMarksAt + static_cast<uint32_t>(nCount * 16u);
    const uint32_t nRightAt = nLeftAt + static_cast<uint32_t>(nPixels);
    std::vector<unsigned char> vec(nS + nRightAt + nPixels, 0);
    PutU32(vec, 0, s_nPushMarks);
    PutU32(vec, 4, nLeftAt);
    PutU32(vec, 8, nRightAt);
    PutU32(vec, 12, 0);
    PutU32(vec, 16, s_nMarksAt);
    PutU32(vec, nS + 0, nFrame);
    PutU32(vec, nS + 4, 4);
    PutU32(vec, nS + 12, nFrame * 1000u);
    PutU16(vec, nS + 28, static_cast<uint16_t>(nCount));
    for (int nSide = 0; nSide < 2; ++nSide) {
        // An image header takes 32 bytes, so the right one ends at 72 + 32 = 104, just where the
        // marks begin.
        const size_t nHeader = nS + s_nImageHeaders + size_t(nSide) * 32u;
        PutU32(vec, nHeader + 0, nFrame);
        PutU32(vec, nHeader + 4, 1);
        PutU16(vec, nHeader + 8, param.nHeight);
        PutU16(vec, nHeader + 10, param.nWidth);
        PutU32(vec, nHeader + 12, nFrame * 1000u);
        unsigned char* pPixels = vec.data() + nS + (nSide == 0 ? nLeftAt : nRightAt);
        for (int nRow = 0; nRow < param.nHeight; ++nRow)
            for (int nCol = 0; nCol < param.nWidth; ++nCol)
                pPixels[size_t(nRow) * param.nWidth + size_t(nCol)] = PixelAt(param, nSide, nCol, nRow);
    }
    for (size_t i = 0; i < nCount; ++i) {
        const SQsSimInfraredMark& mark = param.vecMarks[i];
        const size_t nAt = nS + s_nMarksAt + i * 16u;
        PutF32(vec, nAt + 0, mark.fX);
        PutF32(vec, nAt + 4, mark.fY);
        PutF32(vec, nAt + 8, mark.fZ);
        PutU32(vec, nAt + 12, mark.nWord);
    }
    return vec;
}

std::vector<unsigned char> CQsSimInfraredMarks::BuildTraceData(const SQsSimInfraredMarksParam& param,
                                                               const std::vector<uint32_t>& vecIds)
{
    const size_t nCount = param.vecMarks.size();
    std::vector<unsigned char> vec(12 + nCount * 16u, 0);
    PutU32(vec, 8, static_cast<uint32_t>(nCount));
    for (size_t i = 0; i < nCount; ++i) {
        const SQsSimInfraredMark& mark = param.vecMarks[i];
        const size_t nAt = 12 + i * 16u;
        // Marks past the end of the id list get 100 + index: with ids {7, 3, 5} and four marks,
        // the last is sent as 103. Surplus ids are dropped.
        PutU32(vec, nAt, i < vecIds.size() ? vecIds[i] : static_cast<uint32_t>(100 + i));
        PutF32(vec, nAt + 4, mark.fX);
        PutF32(vec, nAt + 8, mark.fY);
        PutF32(vec, nAt + 12, mark.fZ);
    }
    return vec;
}

bool CQsSimInfraredMarks::IsTracing() const
{
    return ValueOf(m_pSpecial, 5) != 0;
}

void CQsSimInfraredMarks::Install(CQsSimSensor& sim, CQsSimSpecialCommands& special,
                                  const SQsSimInfraredMarksParam& param)
{
    // Written without the lock and read the same way by the push thread, so Install must not run
    // during a stream.
    m_param = param;
    m_pSpecial = &special;
    sim.Registers().DefineU32(0x700000, s_nProjectType);
    sim.Registers().DefineU32(0x400014, param.nFrameRate);
    sim.Registers().DefineU32(s_nSaturationRegister, 0);
    special.SetTable(s_nProjectType, {
                                         {1, 0, 4, {}},
                                         {2, 3, 4, {}},
                                         {4, 0, 4, {}},
                                         {5, 6, 4, {}},
                                         {7, 8, 4, {}},
                                     });
    special.SetAction(s_nProjectType, 9, [this](CQsSimSensor&, uint32_t, const unsigned char* pData, uint32_t nLength,
                                                std::vector<unsigned char>&) {
        // Has to come first: with fewer than 4 bytes, nLength - 4u below would wrap.
        if (nLength < 4) return CQsSimSensor::s_nErrBadRequest;
        uint32_t nCount = 0;
        std::memcpy(&nCount, pData, 4);
        // Multiplied in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass with no
        // ids behind it. Three ids need exactly 16 bytes.
        if (uint64_t(nCount) * 4u != nLength - 4u) return CQsSimSensor::s_nErrBadLength;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces the whole list; a count of 0 empties it, and trace ids then start at 100.
        m_vecIds.assign(nCount, 0u);
        if (nCount != 0) std::memcpy(m_vecIds.data(), pData + 4, size_t(nCount) * 4u);
        return 0;
    });
    special.SetAction(s_nProjectType, 10, [this](CQsSimSensor&, uint32_t, const unsigned char*, uint32_t,
                                                 std::vector<unsigned char>& vecReply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t nCount = static_cast<uint32_t>(m_vecIds.size());
        vecReply.resize(4);
        std::memcpy(vecReply.data(), &nCount, 4);
        return 0;
    });
    special.SetAction(s_nProjectType, 11, [this](CQsSimSensor&, uint32_t, const unsigned char*, uint32_t,
                                                 std::vector<unsigned char>& vecReply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t nCount = static_cast<uint32_t>(m_vecIds.size());
        vecReply.resize(4 + size_t(nCount) * 4u);
        std::memcpy(vecReply.data(), &nCount, 4);
        if (nCount != 0) std::memcpy(vecReply.data() + 4, m_vecIds.data(), size_t(nCount) * 4u);
        return 0;
    });

    // The thread keeps a bare pointer to the sensor, so the stream must stop before the sensor is
    // destroyed.
    QsSimModeStream::Install(
        sim, s_nMarkMode, [this](CQsSimSensor& s) { m_stream.Start([this, pSim = &s] { _PushLoop(pSim); }); },
        [this] { StopStream(); });
    // Answers with a mark frame even when tracing is on. The marks keep their own words, since
    // only _PushLoop overwrites the first.
    sim.SetCommandHandler(9, [this](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vecReply) {
        vecReply = BuildMarkFrame(m_param, 0);
        return 0;
    });
}

void CQsSimInfraredMarks::StopStream()
{
    m_stream.Stop();
}

void CQsSimInfraredMarks::_PushLoop(CQsSimSensor* pSim)
{
    const uint32_t nRate = m_param.nFrameRate != 0 ? m_param.nFrameRate : 1;
    const auto tPeriod = std::chrono::microseconds(1000000u / nRate);
    auto tNext = std::chrono::steady_clock::now() + tPeriod;
    // Read once per start: switching tracing during a stream takes effect at the next start.
    const bool bTrace = IsTracing();
    std::vector<unsigned char> vecFrame = bTrace ? std::vector<unsigned char>() : BuildMarkFrame(m_param, 0);
    for (uint32_t nFrame = 0;; ++nFrame) {
        if (m_stream.WaitUntil(tNext)) return;
        if (bTrace) {
            std::vector<uint32_t> vecIds;
            {
                // Held just for the copy, so a push does not block the identifier messages; new
                // ids show from the next trace frame on.
                std::lock_guard<std::mutex> lock(m_mutex);
                vecIds = m_vecIds;
            }
            const std::vector<unsigned char> vecData = BuildTraceData(m_param, vecIds);
            pSim->PushTyped(s_nPushTrace, vecData.data(), static_cast<uint32_t>(vecData.size()));
        } else {
            // Only the frame index and time stamp change from frame to frame.
            PutU32(vecFrame, s_nSubHeaderPos + 0, nFrame);
            PutU32(vecFrame, s_nSubHeaderPos + 12, nFrame * 1000u);
            // The frame number goes into the first mark's word: a receiver can tell a lost frame.
            if (!m_param.vecMarks.empty()) PutU32(vecFrame, s_nSubHeaderPos + s_nMarksAt + 12, nFrame);
            // Skips the type word at the front of the block, as PushTyped is given the type
            // separately.
            pSim->PushTyped(s_nPushMarks, vecFrame.data() + 4, static_cast<uint32_t>(vecFrame.size() - 4));
        }
        ++m_nPushed;
        // Steps from the last due time, not from now, so the time spent on a push does not add up
        // as drift.
        tNext += tPeriod;
    }
}
