// Binocular device messages to the gangue detector: any bytes give a list of
// whole records that lie inside the message, never an overread or a list the
// bytes cannot hold. The input is a sequence of messages: a kind byte (0: an
// object stream begins, 1: the stream's objects, else another code), a 16-bit
// length, the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "detect/QsDetectGangue.h"

namespace {

/** A binocular device that takes the gangue mode and nothing else. */
class CQsFuzzBivane : public IQsBivaneDevice
{
public:
    int SwitchDetectMode(int, const void*, unsigned int) override { return 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bQuiet = (std::freopen("/dev/null", "w", stdout), true); // the detector logs short lists
    (void)s_bQuiet;
    static CQsFuzzBivane* s_pDevice = new CQsFuzzBivane;
    IQsDetect* pTool = nullptr;
    if (!QsCreateDetectGangue(SQsCreateDetectParam{}, s_pDevice, &pTool) || pTool == nullptr) __builtin_trap();
    auto* pGangue = dynamic_cast<CQsDetectGangue*>(pTool);
    size_t nAt = 0;
    while (nAt + 3 <= nSize) {
        const uint8_t byKind = pData[nAt];
        size_t nLength = static_cast<size_t>(pData[nAt + 1]) | (static_cast<size_t>(pData[nAt + 2]) << 8);
        nAt += 3;
        if (nLength > nSize - nAt) nLength = nSize - nAt;
        // The message in a buffer of its own size: a read past it is caught.
        std::vector<unsigned char> vecMessage(pData + nAt, pData + nAt + nLength);
        nAt += nLength;
        const int nCode = byKind == 0 ? 136 : (byKind == 1 ? 137 : 100 + byKind);
        const int nResult = pGangue->HandleCommand(nCode, vecMessage.empty() ? nullptr : vecMessage.data(),
                                                   static_cast<unsigned int>(vecMessage.size()));
        if (nCode != 137) {
            if (nResult != -1) __builtin_trap();
            continue;
        }
        if (nResult != 0 || pGangue->IsOutputStream()) __builtin_trap();
        std::vector<SQsGangueObjectResult> vecObjects;
        pGangue->QueryResult(vecObjects);
        const size_t nHeld = nLength >= 4 ? (nLength - 4) / 200 : 0;
        if (vecObjects.size() > nHeld) __builtin_trap();
        for (size_t i = 0; i < vecObjects.size(); ++i) {
            if (std::memcmp(vecObjects[i].byData, vecMessage.data() + 4 + 200 * i, 200) != 0) __builtin_trap();
        }
    }
    pTool->Release();
    return 0;
}
