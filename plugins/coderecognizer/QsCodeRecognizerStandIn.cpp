// Stand-in of the code-recognition library of the logistics tool: it keeps
// the four configuration files it is given (their sizes) and reads the code
// markers of the simulated sensor in the grey parcel clips it is handed.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "QsCodeMarkerReader.h"

#include "QsAIObjectPluginAPI.h"
#include "QsLogisticsPluginObjects.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CQsCodeRecognizerStandIn final : public IQsCodeRecognizer
{
public:
    void GetRecognizerVersion(char* pszVersion) override
    {
        if (pszVersion != nullptr) std::snprintf(pszVersion, 64, "stand-in 1.0 (%u files)", m_nFiles);
    }
    int DecodeFirstKind(SQsDxImageData image, SQsCodeDecodeResult** ppResults) override
    {
        return Decode(1, image, ppResults);
    }
    int DecodeSecondKind(SQsDxImageData image, SQsCodeDecodeResult** ppResults) override
    {
        return Decode(2, image, ppResults);
    }
    bool GetCodeImage(int nCode, unsigned int* pnWidth, unsigned int* pnHeight, unsigned char* pPixels) override
    {
        const SQsLastDecode& last = s_last;
        if (pnWidth == nullptr || pnHeight == nullptr || nCode < 0 ||
            static_cast<size_t>(nCode) >= last.vecMarkers.size()) {
            return false;
        }
        const SQsCodeMarker& marker = last.vecMarkers[static_cast<size_t>(nCode)];
        *pnWidth = marker.nWidth;
        *pnHeight = marker.nHeight;
        if (pPixels != nullptr) {
            // The marker's rows of the clip, its columns only: it never reaches past the clip.
            for (uint32_t y = 0; y < marker.nHeight; ++y) {
                std::memcpy(pPixels + size_t(y) * marker.nWidth,
                            last.vecPixels.data() + size_t(marker.nTop + y) * last.nWidth + marker.nLeft,
                            marker.nWidth);
            }
        }
        return true;
    }
    bool LoadConfigFiles(const unsigned char* pData1, uint32_t nSize1, const unsigned char* pData2, uint32_t nSize2,
                         const unsigned char* pData3, uint32_t nSize3, const unsigned char* pData4,
                         uint32_t nSize4) override
    {
        const unsigned char* arrData[4] = {pData1, pData2, pData3, pData4};
        const uint32_t arrSizes[4] = {nSize1, nSize2, nSize3, nSize4};
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nFiles = 0;
        for (int i = 0; i < 4; ++i) {
            if (arrData[i] == nullptr && arrSizes[i] != 0) return false;
            m_arrSizes[i] = arrSizes[i];
            ++m_nFiles;
        }
        return m_nFiles == 4;
    }

private:
    /** The last decode of a thread: its results, texts and image stay until its next decode. */
    struct SQsLastDecode
    {
        std::vector<SQsCodeMarker> vecMarkers;
        std::vector<SQsCodeDecodeResult> vecResults;
        std::vector<unsigned char> vecPixels;
        uint32_t nWidth = 0;
    };
    static thread_local SQsLastDecode s_last;

    /**
     * The markers of kind nKind in a grey image. A marker it sees but cannot read makes the
     * decode fail: -1, with the results it could read handed out all the same. A marker
     * without text has a null text. Other images than 8-bit grey: -1 and nothing.
     */
    static int Decode(uint32_t nKind, const SQsDxImageData& image, SQsCodeDecodeResult** ppResults)
    {
        if (ppResults == nullptr) return -1;
        *ppResults = nullptr;
        SQsLastDecode& last = s_last;
        last = SQsLastDecode();
        const uint64_t nPixels = uint64_t(image.nWidth) * image.nHeight;
        if (image.pData == nullptr || image.nImageType != QSDX_IMAGE_GRAY8 || image.nBitsPerChannel != 8 ||
            image.nSize < nPixels) {
            return -1;
        }
        last.vecPixels.assign(image.pData, image.pData + nPixels);
        last.nWidth = image.nWidth;
        uint32_t nUnreadable = 0;
        for (SQsCodeMarker& marker : QsReadCodeMarkers(image.pData, image.nWidth, image.nHeight, nUnreadable)) {
            if (marker.nKind == nKind) last.vecMarkers.push_back(std::move(marker));
        }
        for (const SQsCodeMarker& marker : last.vecMarkers) {
            last.vecResults.push_back(SQsCodeDecodeResult{0, marker.strText.empty() ? nullptr : marker.strText.c_str()});
        }
        if (!last.vecResults.empty()) *ppResults = last.vecResults.data();
        return nUnreadable != 0 ? -1 : static_cast<int>(last.vecResults.size());
    }

    std::mutex m_mutex;
    uint32_t m_arrSizes[4] = {};
    unsigned int m_nFiles = 0;
};

thread_local CQsCodeRecognizerStandIn::SQsLastDecode CQsCodeRecognizerStandIn::s_last;

} // namespace

/** The one recognition object of the library (it stays with the library). */
QS_PLUGIN_EXPORT int QsCreateAIObject(SQsAICreateParam* pParam)
{
    if (pParam == nullptr) return -1;
    static CQsCodeRecognizerStandIn* s_pObject = new (std::nothrow) CQsCodeRecognizerStandIn;
    if (s_pObject == nullptr) return -1;
    pParam->pObject = static_cast<IQsCodeRecognizer*>(s_pObject);
    return 0;
}
