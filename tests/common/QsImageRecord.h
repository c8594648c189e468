// An 8-bit image record over a test's own bytes (the bytes stay the caller's).
#pragma once

#include <cstdint>
#include <vector>

#include "QsImageUtils.h"
#include "include/QsDxSDK.h"

inline SQsDxImageData QsTestImageRecord(std::vector<unsigned char>& bytes, uint32_t nWidth, uint32_t nHeight, int nType)
{
    SQsDxImageData image{};
    image.pData = bytes.data();
    image.nSize = static_cast<uint32_t>(bytes.size());
    image.nWidth = nWidth;
    image.nHeight = nHeight;
    image.nImageType = nType;
    image.nBitsPerChannel = 8;
    image.nChannels = static_cast<uint8_t>(QsImageUtils::GetChannelCount(nType));
    return image;
}
