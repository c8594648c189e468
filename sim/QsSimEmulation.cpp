#include "sim/QsSimEmulation.h"

#include <cmath>
#include <cstring>

#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimImages.h"
#include "sim/QsSimSensor.h"

namespace {

constexpr size_t s_nS = CQsSimDeviceProfile::s_nSubHeaderPos;
constexpr size_t s_nImagesAt = 112; ///< first image's pixels, counted from the sub-header
constexpr uint32_t s_nHeadSize = 64;
constexpr uint32_t s_nMaxSide = 4096;
constexpr uint8_t s_nDark = 12;

uint32_t U32At(const unsigned char* p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, 4);
    return n;
}

/** Writes the images (host orientation) and points {0, y, z} (z 0: none written) into an image frame. */
std::vector<unsigned char> FrameOf(uint32_t nFrame, uint32_t nTimeStamp, uint32_t nWidth, uint32_t nHeight,
                                   const std::vector<unsigned char>& vecLeft, const std::vector<unsigned char>& vecRight,
                                   const std::vector<float>& vecY, const std::vector<float>& vecZ)
{
    SQsSimImageParam param;
    param.nWidth = static_cast<uint16_t>(nWidth);
    param.nHeight = static_cast<uint16_t>(nHeight);
    param.nPoints = static_cast<uint16_t>(vecZ.size());
    std::vector<unsigned char> vec = QsSimImages::BuildImageFrame(nFrame, nTimeStamp, param);
    const size_t nImage = size_t(nWidth) * nHeight;
    std::memcpy(vec.data() + s_nS + s_nImagesAt, vecLeft.data(), nImage);
    std::memcpy(vec.data() + s_nS + s_nImagesAt + nImage, vecRight.data(), nImage);
    unsigned char* pPoints = vec.data() + s_nS + s_nImagesAt + 2 * nImage;
    for (size_t i = 0; i < vecZ.size(); ++i) {
        const float arrPoint[3] = {0.0f, vecY[i], vecZ[i]};
        std::memcpy(pPoints + i * 16, arrPoint, sizeof(arrPoint));
        std::memset(pPoints + i * 16 + 12, 0, 4);
    }
    return vec;
}

/** The brightest row of column x, or -1 below the stripe level. */
int StripeRowOf(const std::vector<unsigned char>& vecImage, uint32_t nWidth, uint32_t nHeight, uint32_t x)
{
    int nBest = -1;
    uint8_t nLevel = 0;
    for (uint32_t y = 0; y < nHeight; ++y) {
        const uint8_t v = vecImage[size_t(y) * nWidth + x];
        if (v > nLevel) nLevel = v, nBest = int(y);
    }
    return nLevel >= CQsSimEmulation::s_nStripeLevel ? nBest : -1;
}

} // namespace

std::vector<unsigned char> CQsSimEmulation::BuildStripeFrame(const SQsSimLaserSceneParam& scene, uint32_t nFrame,
                                                             uint32_t nTimeStamp)
{
    const uint32_t nWidth = scene.nPoints;
    std::vector<unsigned char> vecImage(size_t(nWidth) * s_nImageHeight, s_nDark);
    std::vector<float> vecY(nWidth);
    std::vector<float> vecZ(nWidth);
    for (uint32_t i = 0; i < nWidth; ++i) {
        const float fY = float(i) - 0.5f * float(nWidth);
        const float fZ = CQsSimLaserScene::DepthAt(scene, nFrame, fY + scene.fSceneOffset);
        vecY[i] = fY;
        vecZ[i] = fZ;
        const long nRow = std::lround(fZ / s_fMmPerRow);
        if (nRow >= 0 && nRow < long(s_nImageHeight)) vecImage[size_t(nRow) * nWidth + i] = 250;
    }
    return FrameOf(nFrame, nTimeStamp, nWidth, s_nImageHeight, vecImage, vecImage, vecY, vecZ);
}

void CQsSimEmulation::Install(CQsSimSensor& sim, const SQsSimLaserSceneParam& scene)
{
    m_scene = scene;
    CQsSimRegisterMap& regs = sim.Registers();
    regs.Define(0x100230, 0); // supported: a read without data
    regs.DefineU32(0x100234, 0);
    const uint32_t arrResolution[2] = {scene.nPoints, s_nImageHeight};
    regs.Define(0x10023C, sizeof(arrResolution), arrResolution);
    sim.SetRegisterHook(0x100238, [this](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char* pData,
                                         uint32_t nLength, std::vector<unsigned char>&) {
        if (!bWrite) return CQsSimSensor::s_nErrBadRequest;
        return _OnPush(pData, nLength);
    });

    // The swing-panel table that a recorded configuration writes: a packed record of any length.
    sim.SetRegisterHook(0x300400, [this](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char* pData,
                                         uint32_t nLength, std::vector<unsigned char>& vecValue) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (bWrite) m_vecSwingPanel.assign(pData, pData + nLength);
        else vecValue = m_vecSwingPanel;
        return 0;
    });

    // The single shot: the pushed pair in emulation mode (push mode 1), else the scene's next frame.
    sim.SetCommandHandler(9, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>& vecReply) {
        const uint32_t nOn = s.Registers().ReadU32(0x100234);
        if (nOn != 0) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_bWaiting || m_nPushMode != 1) return CQsSimSensor::s_nErrBadRequest;
            }
            vecReply = _TakeEmulatedFrame();
            return 0;
        }
        uint32_t nShot = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            nShot = m_nShots++;
        }
        vecReply = BuildStripeFrame(m_scene, nShot, 1000u * nShot);
        return 0;
    });
    // The software trigger runs the algorithm on a pair pushed with mode 0.
    const PQsSimCommandHandler fnBefore = sim.GetCommandHandler(16);
    sim.SetCommandHandler(16, [this, fnBefore](CQsSimSensor& s, const SQsSimRequest& request,
                                               std::vector<unsigned char>& vecReply) {
        const uint32_t nOn = s.Registers().ReadU32(0x100234);
        bool bOurs = false;
        if (nOn != 0 && request.vecPayload.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            bOurs = m_bWaiting && m_nPushMode == 0;
        }
        if (!bOurs) return fnBefore ? fnBefore(s, request, vecReply) : CQsSimSensor::s_nErrBadRequest;
        const std::vector<unsigned char> vecFrame = _TakeEmulatedFrame();
        s.PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
        return 0;
    });
}

int CQsSimEmulation::_OnPush(const unsigned char* pData, uint32_t nLength)
{
    ++m_nPushes;
    if (pData == nullptr || nLength < s_nHeadSize || U32At(pData) != s_nHeadSize) return CQsSimSensor::s_nErrBadLength;
    const uint32_t nLeftW = U32At(pData + 48);
    const uint32_t nLeftH = U32At(pData + 52);
    const uint32_t nRightW = U32At(pData + 56);
    const uint32_t nRightH = U32At(pData + 60);
    for (uint32_t n : {nLeftW, nLeftH, nRightW, nRightH}) {
        if (n == 0 || n > s_nMaxSide) return CQsSimSensor::s_nErrBadLength;
    }
    const uint64_t nLeft = uint64_t(nLeftW) * nLeftH;
    const uint64_t nRight = uint64_t(nRightW) * nRightH;
    if (nLeftW != nRightW || nLeftH != nRightH || s_nHeadSize + nLeft + nRight != nLength)
        return CQsSimSensor::s_nErrBadLength;
    // The pushed images lie a half turn from the host's orientation.
    const auto fnTurn = [](const unsigned char* p, size_t n) {
        std::vector<unsigned char> vec(p, p + n);
        std::vector<unsigned char> vecTurned(vec.rbegin(), vec.rend());
        return vecTurned;
    };
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nPushMode = U32At(pData + 4);
    m_nTimeStamp = U32At(pData + 8);
    m_nWidth = nLeftW;
    m_nHeight = nLeftH;
    m_vecLeft = fnTurn(pData + s_nHeadSize, size_t(nLeft));
    m_vecRight = fnTurn(pData + s_nHeadSize + nLeft, size_t(nRight));
    m_bWaiting = true;
    return 0;
}

std::vector<unsigned char> CQsSimEmulation::_TakeEmulatedFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bWaiting) return {};
    m_bWaiting = false;
    std::vector<float> vecY;
    std::vector<float> vecZ;
    for (uint32_t x = 0; x < m_nWidth; ++x) {
        const int nRow = StripeRowOf(m_vecLeft, m_nWidth, m_nHeight, x);
        if (nRow < 0 || StripeRowOf(m_vecRight, m_nWidth, m_nHeight, x) != nRow) continue;
        vecY.push_back(float(x) - 0.5f * float(m_nWidth));
        vecZ.push_back(float(nRow) * s_fMmPerRow);
    }
    const uint32_t nFrame = m_nEmulated++;
    return FrameOf(nFrame, m_nTimeStamp, m_nWidth, m_nHeight, m_vecLeft, m_vecRight, vecY, vecZ);
}
