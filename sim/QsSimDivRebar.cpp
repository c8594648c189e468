#include "sim/QsSimDivRebar.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimModeStream.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSpecialCommands.h"

namespace {

constexpr uint32_t s_nPushDivRebar = 6;
constexpr uint32_t s_nDivRebarMode = 23;
constexpr size_t s_nSubHeader = 128;  ///< in the data after the type word (byte 132 of the block)
constexpr uint32_t s_nPointsAt = 112; ///< from the sub-header
constexpr uint32_t s_nLastLineBit = 1u << 16;

void PutU32(unsigned char* p, uint32_t n)
{
    std::memcpy(p, &n, 4);
}

template <class T> T ValueOf(const CQsSimSpecialCommands* pSpecial, uint32_t nSub)
{
    return pSpecial != nullptr ? pSpecial->Value<T>(CQsSimDivRebar::s_nProjectType, nSub) : T{};
}

SQsSimSpecialSetting Setting(uint32_t nSet, uint32_t nSize)
{
    return {nSet, nSet + 1, nSize, {}};
}

} // namespace

CQsSimDivRebar::~CQsSimDivRebar()
{
    StopStream();
}

float CQsSimDivRebar::DepthAt(const SQsSimDivRebarParam& param, float fY)
{
    const float fR = param.fDiameter / 2.0f;
    float fZ = param.fFloorZ;
    for (float fBar : param.vecBarY) {
        const float dy = fY - fBar;
        if (std::fabs(dy) <= fR) fZ = std::fmin(fZ, param.fFloorZ - fR - std::sqrt(fR * fR - dy * dy));
    }
    return fZ;
}

std::vector<std::pair<float, float>> CQsSimDivRebar::LinePoints(const SQsSimDivRebarParam& param, const float arrY[2],
                                                                const float arrZ[2])
{
    std::vector<std::pair<float, float>> vec;
    const bool bYRange = arrY[1] > arrY[0];
    const bool bZRange = arrZ[1] > arrZ[0];
    for (int n = -int(param.nHalfWidth); n < int(param.nHalfWidth); ++n) {
        const float fY = static_cast<float>(n);
        const float fZ = DepthAt(param, fY);
        if (bYRange && (fY < arrY[0] || fY > arrY[1])) continue;
        if (bZRange && (fZ < arrZ[0] || fZ > arrZ[1])) continue;
        vec.emplace_back(fY, fZ);
    }
    return vec;
}

std::vector<unsigned char> CQsSimDivRebar::BuildLine(uint32_t nLine) const
{
    const float arrY[2] = {ValueOf<float>(m_pSpecial, 9), ValueOf<float>(m_pSpecial, 11)};
    const float arrZ[2] = {ValueOf<float>(m_pSpecial, 5), ValueOf<float>(m_pSpecial, 7)};
    const uint32_t nMax = ValueOf<uint32_t>(m_pSpecial, 3);
    const std::vector<std::pair<float, float>> vecPoints = LinePoints(m_param, arrY, arrZ);
    std::vector<unsigned char> vec(s_nSubHeader + s_nPointsAt + vecPoints.size() * 16u, 0);
    PutU32(vec.data() + 8, s_nPointsAt);
    unsigned char* pSub = vec.data() + s_nSubHeader;
    PutU32(pSub + 0, nLine);
    PutU32(pSub + 4, 4);
    uint32_t nEncoder = (nLine * m_param.nEncoderStep) & 0xFFFFu;
    if (nMax != 0 && nLine % nMax == nMax - 1) nEncoder |= s_nLastLineBit;
    PutU32(pSub + 8, nEncoder);
    PutU32(pSub + 12, nLine * m_param.nTimeStep);
    const uint16_t nCount = static_cast<uint16_t>(vecPoints.size());
    std::memcpy(pSub + 28, &nCount, 2);
    for (size_t i = 0; i < vecPoints.size(); ++i) {
        const float arrPoint[3] = {0.0f, vecPoints[i].first, vecPoints[i].second};
        std::memcpy(pSub + s_nPointsAt + i * 16u, arrPoint, sizeof(arrPoint));
    }
    return vec;
}

void CQsSimDivRebar::Install(CQsSimSensor& sim, CQsSimSpecialCommands& special, const SQsSimDivRebarParam& param)
{
    m_param = param;
    m_pSpecial = &special;
    sim.Registers().DefineU32(0x700000, s_nProjectType);
    std::vector<unsigned char> vecMode(4, 0);
    vecMode[0] = 1; // time and speed
    special.SetTable(s_nProjectType, {Setting(1, 4), Setting(3, 4), Setting(5, 4), Setting(7, 4), Setting(9, 4),
                                      Setting(11, 4), Setting(13, 4), Setting(15, 4), Setting(17, 8), Setting(19, 4),
                                      {21, 22, 4, vecMode}});
    QsSimModeStream::Install(
        sim, s_nDivRebarMode, [this](CQsSimSensor& s) { m_stream.Start([this, pSim = &s] { _PushLoop(pSim); }); },
        [this] { StopStream(); });
}

void CQsSimDivRebar::StopStream()
{
    m_stream.Stop();
}

void CQsSimDivRebar::_PushLoop(CQsSimSensor* pSim)
{
    // The ranges and block length are read once per stream: one wire frame is built and then patched;
    // as fast as the link takes them, eight frames go out in one write.
    std::vector<unsigned char> vecPayload(4, 0);
    PutU32(vecPayload.data(), s_nPushDivRebar);
    const std::vector<unsigned char> vecLine = BuildLine(0);
    vecPayload.insert(vecPayload.end(), vecLine.begin(), vecLine.end());
    SQsEthernetProtocolData data;
    data.nOperaType = QS_ETH_OPERA_PUSH;
    data.nCommand = QsXilinxEyeInnerUtils::QS_EYE_CMD_TYPED_PUSH;
    data.pPayload = vecPayload.data();
    data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
    unsigned int nFrameSize = 0;
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nFrameSize);
    const bool bPaced = m_param.nFrameRate != 0;
    const uint32_t nBatch = bPaced ? 1u : 8u;
    std::vector<unsigned char> vecBatch(size_t(nFrameSize) * nBatch, 0);
    for (uint32_t i = 0; i < nBatch; ++i) {
        unsigned int nLength = nFrameSize;
        QsXilinxEyeInnerUtils::PackageCommand(data, vecBatch.data() + size_t(i) * nFrameSize, &nLength);
    }
    const size_t nSubAt = QsXilinxEyeInnerUtils::s_nPayloadOffset + 4 + s_nSubHeader;
    const uint32_t nMax = ValueOf<uint32_t>(m_pSpecial, 3);
    const auto tPeriod = std::chrono::nanoseconds(bPaced ? 1000000000ull / m_param.nFrameRate : 0);
    auto tNext = std::chrono::steady_clock::now() + tPeriod;
    uint32_t nLine = 0;
    while (m_param.nLines == 0 || nLine < m_param.nLines) {
        if (bPaced) {
            if (m_stream.WaitUntil(tNext)) return;
            tNext += tPeriod;
        } else if (m_stream.WaitFor(std::chrono::milliseconds(0))) {
            return;
        }
        uint32_t n = 0;
        for (; n < nBatch && (m_param.nLines == 0 || nLine + n < m_param.nLines); ++n) {
            unsigned char* pSub = vecBatch.data() + size_t(n) * nFrameSize + nSubAt;
            const uint32_t nThis = nLine + n;
            uint32_t nEncoder = (nThis * m_param.nEncoderStep) & 0xFFFFu;
            if (nMax != 0 && nThis % nMax == nMax - 1) nEncoder |= s_nLastLineBit;
            PutU32(pSub + 0, nThis);
            PutU32(pSub + 8, nEncoder);
            PutU32(pSub + 12, nThis * m_param.nTimeStep);
        }
        if (pSim->PushRawBytes(vecBatch.data(), static_cast<uint32_t>(size_t(n) * nFrameSize)) <= 0) {
            if (m_stream.WaitFor(std::chrono::milliseconds(1))) return;
            continue;
        }
        nLine += n;
        m_nPushed += n;
    }
}
