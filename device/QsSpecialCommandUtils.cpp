#include "device/QsSpecialCommandUtils.h"

#include <cstring>
#include <vector>

namespace QsSpecialCommandUtils {

namespace {

constexpr int s_nErrInvalidParam = -59998;

} // namespace

int SendSpecialCommand(IQsOrdaneDevice* pDevice, uint32_t nSub, const void* pPayload, unsigned int nLength)
{
    if (pDevice == nullptr || (pPayload == nullptr && nLength != 0)) return s_nErrInvalidParam;
    if (nLength > 0x7FFFFFFBu) return s_nErrInvalidParam;
    std::vector<unsigned char> vecBuffer(4 + static_cast<size_t>(nLength));
    std::memcpy(vecBuffer.data(), &nSub, 4);
    if (nLength != 0) std::memcpy(vecBuffer.data() + 4, pPayload, nLength);
    return pDevice->SendEyeCmd(s_nSpecialMessage, vecBuffer.data(), static_cast<int>(vecBuffer.size()), nullptr, 0);
}

int GetSpecialCommand(IQsOrdaneDevice* pDevice, uint32_t nSub, void* pReply, unsigned int nLength)
{
    if (pDevice == nullptr || pReply == nullptr || nLength > 0x7FFFFFFFu) return s_nErrInvalidParam;
    unsigned char arrSub[4];
    std::memcpy(arrSub, &nSub, 4);
    return pDevice->GetEyeCmdExact(s_nSpecialMessage, arrSub, 4, static_cast<unsigned char*>(pReply),
                                   static_cast<int>(nLength));
}

} // namespace QsSpecialCommandUtils
