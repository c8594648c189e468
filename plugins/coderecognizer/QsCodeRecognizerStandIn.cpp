// Stand-in of the code-recognition library of the logistics tool: it keeps
// the four configuration files it is given (their sizes) and finds no codes.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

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
        (void)image;
        if (ppResults != nullptr) *ppResults = nullptr;
        return 0;
    }
    int DecodeSecondKind(SQsDxImageData image, SQsCodeDecodeResult** ppResults) override
    {
        return DecodeFirstKind(image, ppResults);
    }
    bool GetCodeImage(int nCode, unsigned int* pnWidth, unsigned int* pnHeight, unsigned char* pPixels) override
    {
        (void)nCode;
        (void)pnWidth;
        (void)pnHeight;
        (void)pPixels;
        return false;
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
    std::mutex m_mutex;
    uint32_t m_arrSizes[4] = {};
    unsigned int m_nFiles = 0;
};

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
