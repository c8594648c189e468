#include "sim/QsSimImages.h"

#include <algorithm>
#include <cstring>

#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

namespace {

void PutU32(std::vector<unsigned char>& vec, size_t nAt, uint32_t nValue)
{
    std::memcpy(vec.data() + nAt, &nValue, 4);
}

void PutU16(std::vector<unsigned char>& vec, size_t nAt, uint16_t nValue)
{
    std::memcpy(vec.data() + nAt, &nValue, 2);
}

constexpr size_t s_nS = CQsSimDeviceProfile::s_nSubHeaderPos;
constexpr size_t s_nImagesAt = 112; ///< first image's pixels, counted from the sub-header
constexpr size_t s_nColorTrailer = 128;

} // namespace

namespace QsSimImages {

uint8_t SensorPixel(uint32_t nFrame, bool bRight, uint32_t x, uint32_t y)
{
    return static_cast<uint8_t>((nFrame + x + 2u * y + (bRight ? 128u : 0u)) & 0xFFu);
}

uint16_t SensorPixel16(uint32_t nFrame, bool bRight, uint32_t x, uint32_t y)
{
    return static_cast<uint16_t>((uint32_t(SensorPixel(nFrame, bRight, x, y)) << 4) | (x & 0xFu));
}

uint8_t ColorPixel(uint32_t nFrame, uint32_t x, uint32_t y)
{
    return static_cast<uint8_t>((3u * nFrame + 5u * x + 11u * y) & 0xFFu);
}

std::vector<unsigned char> BuildImageFrame(uint32_t nFrameIndex, uint32_t nTimeStamp, const SQsSimImageParam& param)
{
    const size_t nBpp = param.nBitDepth == 16 ? 2 : 1;
    const size_t nImage = size_t(param.nWidth) * param.nHeight * nBpp;
    const size_t nImages = (param.bLeft ? nImage : 0) + (param.bRight ? nImage : 0);
    const size_t nPointsAt = s_nImagesAt + nImages;
    std::vector<unsigned char> vec(s_nS + nPointsAt + size_t(param.nPoints) * 16u, 0);
    size_t nAt = s_nImagesAt;
    for (int i = 0; i < 2; ++i) {
        const bool bRight = i == 1;
        if (!(bRight ? param.bRight : param.bLeft)) continue;
        PutU32(vec, size_t(i) * 4u, static_cast<uint32_t>(nAt));
        const size_t nHeader = s_nS + (bRight ? 72u : 40u);
        PutU32(vec, nHeader + 0, nFrameIndex);
        PutU32(vec, nHeader + 4, param.nKind);
        PutU16(vec, nHeader + 8, param.nHeight);
        PutU16(vec, nHeader + 10, param.nWidth);
        PutU32(vec, nHeader + 12, nTimeStamp);
        PutU16(vec, nHeader + 20, param.nRowOffset);
        PutU16(vec, nHeader + 22, param.nColOffset);
        unsigned char* p = vec.data() + s_nS + nAt;
        for (uint32_t y = 0; y < param.nHeight; ++y) {
            for (uint32_t x = 0; x < param.nWidth; ++x) {
                if (param.nFill >= 0 && nBpp == 1) {
                    *p = static_cast<unsigned char>(param.nFill);
                } else if (nBpp == 2) {
                    const uint16_t v = SensorPixel16(nFrameIndex, bRight, x, y);
                    std::memcpy(p, &v, 2);
                } else {
                    *p = SensorPixel(nFrameIndex, bRight, x, y);
                }
                p += nBpp;
            }
        }
        nAt += nImage;
    }
    PutU32(vec, s_nS + 0, nFrameIndex);
    PutU32(vec, s_nS + 4, 4);
    PutU32(vec, s_nS + 12, nTimeStamp);
    PutU16(vec, s_nS + 28, param.nPoints);
    if (param.nPoints != 0) {
        PutU32(vec, 8, static_cast<uint32_t>(nPointsAt));
        for (uint16_t i = 0; i < param.nPoints; ++i) {
            const float arrPoint[3] = {static_cast<float>(i), static_cast<float>(nFrameIndex), 100.0f + i};
            std::memcpy(vec.data() + s_nS + nPointsAt + size_t(i) * 16u, arrPoint, sizeof(arrPoint));
        }
    }
    return vec;
}

std::vector<unsigned char> BuildColorBlock(uint32_t nPushType, uint32_t nFrameIndex, uint32_t nTimeStamp,
                                           uint16_t nWidth, uint16_t nHeight, uint32_t nKind, uint32_t nCut)
{
    // Type word, then the colour data: pixel offset word, trailer at 128, pixels after the trailer.
    const size_t nData = 4;
    std::vector<unsigned char> vec(nData + s_nColorTrailer + 24 + size_t(nWidth) * nHeight, 0);
    PutU32(vec, 0, nPushType);
    PutU32(vec, nData, 24);
    const size_t nT = nData + s_nColorTrailer;
    PutU32(vec, nT + 0, nFrameIndex);
    PutU32(vec, nT + 4, nKind);
    PutU16(vec, nT + 8, nHeight);
    PutU16(vec, nT + 10, nWidth);
    PutU32(vec, nT + 12, nTimeStamp);
    PutU16(vec, nT + 16, static_cast<uint16_t>(nFrameIndex * 2u));
    unsigned char* p = vec.data() + nT + 24;
    for (uint32_t y = 0; y < nHeight; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) *p++ = ColorPixel(nFrameIndex, x, y);
    }
    vec.resize(vec.size() - std::min<size_t>(nCut, vec.size()));
    return vec;
}

int PushColorBlock(CQsSimSensor& sim, uint32_t nPushType, uint32_t nFrameIndex, uint16_t nWidth, uint16_t nHeight,
                   uint32_t nKind, uint32_t nCut)
{
    const std::vector<unsigned char> vec =
        BuildColorBlock(nPushType, nFrameIndex, nFrameIndex * 100u, nWidth, nHeight, nKind, nCut);
    // PushTyped prefixes the type word itself.
    return sim.PushTyped(nPushType, vec.data() + 4, static_cast<uint32_t>(vec.size() - 4));
}

uint8_t ExposedPixel(uint32_t nExposure)
{
    return static_cast<uint8_t>(std::min<uint32_t>(nExposure / 40u, 255u));
}

int PushExposedFrame(CQsSimSensor& sim, uint32_t nFrameIndex, SQsSimImageParam param)
{
    param.nBitDepth = 8;
    param.nFill = ExposedPixel(sim.Registers().ReadU32(0x400018));
    const std::vector<unsigned char> vec = BuildImageFrame(nFrameIndex, 1000u * nFrameIndex, param);
    return sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
}

void InstallImageShot(CQsSimSensor& sim, const SQsSimImageParam& param)
{
    sim.SetCommandHandler(9, [param](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vecReply) {
        vecReply = BuildImageFrame(1, 1000, param);
        return 0;
    });
}

void InstallColorCamera(CQsSimSensor& sim, const SQsSimColorCameraParam& param)
{
    CQsSimRegisterMap& regs = sim.Registers();
    regs.DefineU32(0x400068, param.bEnabled ? 1u : 0u);
    regs.DefineU32(0x740000, param.nWidth);
    regs.DefineU32(0x740004, param.nHeight);
    regs.DefineU32(0x400138, 0);
    regs.DefineU32(0x40013C, param.nImageType);
    const int32_t arrROI[4] = {0, int32_t(param.nWidth), 0, int32_t(param.nHeight)};
    regs.Define(0x40003C, sizeof(arrROI), arrROI);
    regs.DefineU32(0x400038, 0);   // automatic white balance
    regs.DefineU32(0x40002C, 256); // red, green and blue gains x 256
    regs.DefineU32(0x400030, 256);
    regs.DefineU32(0x400034, 256);
    regs.DefineU32(0x40004C, 30);    // frame rate
    regs.DefineU32(0x400050, 5000);  // exposure
    regs.Define(0x10012C, 0);        // exposure refresh: a read without data
    regs.DefineU32(0x400054, 1);     // gain
    regs.DefineU32(0x400058, 0);     // trigger mode
    regs.DefineU32(0x40005C, 1);     // trigger count
    regs.Define(0x400064, 8);        // delayed snapshot
    regs.DefineU32(0x4000C8, 0);     // automatic exposure
    const float fThreshold = 0.5f;
    regs.Define(0x4000CC, 4, &fThreshold);
    regs.DefineU32(0x4000D0, 1000);  // automatic exposure time-out
    double arrMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    regs.Define(0x4000D4, sizeof(arrMatrix), arrMatrix);
    regs.DefineU32(0x40011C, 0);     // white-balance algorithm
    regs.DefineU32(0x10009C, 0);     // colour synchronisation
    regs.Define(0x10011C, 24);       // asynchronous colour-sync block
    regs.DefineU32(0x400300, 0);     // HDR
    regs.DefineU32(0x400304, 8000);
    regs.DefineU32(0x400308, 200);
    regs.DefineU32(0x400328, 2);     // low-exposure frames per HDR cycle
    regs.DefineU32(0x40015C, 0);     // colour image turned by 180 degrees
    sim.SetCommandHandler(16, [](CQsSimSensor&, const SQsSimRequest& request, std::vector<unsigned char>&) {
        return request.vecPayload.size() == 4 && request.Word(0) == 2 ? 0 : CQsSimSensor::s_nErrBadRequest;
    });
    // One colour image: a read of item 0x100128 (command 1) answers a type-10 block.
    sim.SetRegisterHook(0x100128, [param](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char*, uint32_t,
                                          std::vector<unsigned char>& vecValue) {
        if (bWrite) return CQsSimSensor::s_nErrBadRequest;
        vecValue = BuildColorBlock(10, 1, 100, static_cast<uint16_t>(param.nWidth), static_cast<uint16_t>(param.nHeight));
        return 0;
    });
}

int OnColorCalc(const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply)
{
    if (vecPayload.size() < 8) return CQsSimSensor::s_nErrBadRequest;
    uint32_t nSelect = 0;
    std::memcpy(&nSelect, vecPayload.data(), 4);
    if (nSelect == 5) {
        if (vecPayload.size() != 24) return CQsSimSensor::s_nErrBadRequest;
        float arrPoint[3];
        std::memcpy(arrPoint, vecPayload.data() + 4, 12);
        const float fDx = arrPoint[0] + arrPoint[2] / 2.0f;
        vecReply.resize(4);
        std::memcpy(vecReply.data(), &fDx, 4);
        return 0;
    }
    if (nSelect != 4) return CQsSimSensor::s_nErrUnknownCommand;
    int32_t nCount = 0;
    std::memcpy(&nCount, vecPayload.data() + 4, 4);
    if (nCount < 0 || vecPayload.size() != 8 + 12 * size_t(nCount)) return CQsSimSensor::s_nErrBadRequest;
    vecReply.assign(4 + 8 * size_t(nCount), 0);
    std::memcpy(vecReply.data(), &nCount, 4);
    for (int32_t i = 0; i < nCount; ++i) {
        float arrPoint[3];
        std::memcpy(arrPoint, vecPayload.data() + 8 + 12 * size_t(i), 12);
        const int32_t arrUV[2] = {int32_t(arrPoint[0] * 10.0f), int32_t(arrPoint[1] * 10.0f)};
        std::memcpy(vecReply.data() + 4 + 8 * size_t(i), arrUV, 8);
    }
    return 0;
}

} // namespace QsSimImages
