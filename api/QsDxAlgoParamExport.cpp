// The laser-line algorithm parameters as a JSON object of name/number pairs,
// the automatic registers by index, and the switches that go through the
// same service (multi-match, preset object profile, laser emitter on the
// camera, static calibration parameters).
#include "api/QsDxLaserAlgoFamily.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <json/json.h>

#include "QsDxSDK.h"
#include "QsLogUtils.h"

using namespace QsDxConfig;
using namespace QsDxLaserAlgo;

namespace {

constexpr int QS_ALGO_BUFFER_TOO_SMALL = -79944;
constexpr int QS_AUTO_REG_INT = 1;
constexpr int QS_AUTO_REG_FLOAT = 2;

using CQsNameTable = std::map<std::string, int>;

/** Automatic register names to indexes (a later index with the same name replaces the earlier one). */
CQsNameTable BuildNameTable(IQsHardwareLaserAlgo* pAlgo)
{
    CQsNameTable table;
    const int nCount = pAlgo->GetAutoRegCount(nullptr);
    char szName[64];
    std::memset(szName, 0, sizeof(szName));
    for (int i = 0; i < nCount; ++i) {
        pAlgo->GetAutoRegName(i, szName);
        szName[sizeof(szName) - 1] = '\0';
        table[szName] = i;
    }
    return table;
}

/** A JSON text as a value; false for text that is no JSON, or no object. */
bool ParseObject(const char* pszText, Json::Value& root)
{
    if (pszText == nullptr) return false;
    try {
        Json::Reader reader;
        if (!reader.parse(std::string(pszText), root, true)) return false;
    } catch (const std::exception&) {
        return false; // nesting deeper than the reader takes
    }
    // Members are only defined for an object (null is the empty document).
    return root.isObject() || root.isNull();
}

/**
 * A member's number as the 32-bit integer and the float: an integer is used
 * as both; another number is taken as a float and, truncated toward zero,
 * as the integer. False for anything else, and for a number no 32-bit word holds.
 */
bool TakeNumber(const Json::Value& value, int32_t& nValue, float& fValue)
{
    if (value.isInt()) {
        nValue = value.asInt();
        fValue = static_cast<float>(nValue);
        return true;
    }
    if (value.isUInt()) {
        const uint32_t nWord = value.asUInt();
        std::memcpy(&nValue, &nWord, 4);
        fValue = static_cast<float>(nWord);
        return true;
    }
    if (!value.isDouble()) return false;
    const double dValue = value.asDouble();
    if (!std::isfinite(dValue) || dValue <= -2147483649.0 || dValue >= 2147483648.0) return false;
    nValue = static_cast<int32_t>(dValue);
    fValue = static_cast<float>(dValue);
    return true;
}

/** The one write of a member; 0 for a name that is neither special nor a register. */
int SetAlgoParam(IQsHardwareLaserAlgo* pAlgo, const CQsNameTable& table, const std::string& strName, int32_t nValue,
                 float fValue)
{
    if (strName == "SupportSSPT") return pAlgo->EnableSupportSS(static_cast<unsigned char>(nValue & 0xFF));
    if (strName == "DistVarTh") return pAlgo->SetDistVarth(static_cast<unsigned int>(nValue));
    if (strName == "MultiMatch") return pAlgo->SetLrPtGenSupportMultiMatch(static_cast<unsigned int>(nValue));
    const auto it = table.find(strName);
    if (it == table.end()) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "QsDx_SetAlgoParam: \"%s\" names no register, ignored", strName.c_str());
        return 0;
    }
    const int nType = pAlgo->GetAutoRegType(it->second, nullptr);
    uint32_t nWord = 0;
    if (nType == QS_AUTO_REG_INT) std::memcpy(&nWord, &nValue, 4);
    if (nType == QS_AUTO_REG_FLOAT) std::memcpy(&nWord, &fValue, 4);
    return pAlgo->SetAutoRegVal(it->second, reinterpret_cast<const unsigned char*>(&nWord), 4);
}

/** The current value of one requested name into answer; false when it matches nothing or cannot be read. */
bool GetAlgoParam(IQsHardwareLaserAlgo* pAlgo, const CQsNameTable& table, const std::string& strName,
                  Json::Value& answer)
{
    int nStatus = 0;
    if (strName == "SupportSSPT") {
        const int nOn = pAlgo->IsEnableSupportSS(&nStatus);
        if (nStatus == 0) answer[strName] = nOn != 0 ? 1 : 0;
    } else if (strName == "DistVarTh") {
        const int nValue = pAlgo->GetDistVarth(&nStatus);
        if (nStatus == 0) answer[strName] = nValue;
    } else if (strName == "MultiMatch") {
        const int nValue = pAlgo->GetLrPtGenSupportMultiMatch(&nStatus);
        if (nStatus == 0) answer[strName] = nValue;
    } else {
        const auto it = table.find(strName);
        if (it == table.end()) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "QsDx_GetAlgoParam: \"%s\" names no register, left out",
                                 strName.c_str());
            return false;
        }
        unsigned char arrWord[4] = {};
        nStatus = pAlgo->GetAutoRegVal(it->second, arrWord);
        const int nType = pAlgo->GetAutoRegType(it->second, nullptr);
        if (nStatus == 0 && nType == QS_AUTO_REG_INT) {
            int32_t nValue = 0;
            std::memcpy(&nValue, arrWord, 4);
            answer[strName] = nValue;
        } else if (nStatus == 0 && nType == QS_AUTO_REG_FLOAT) {
            float fValue = 0.0f;
            std::memcpy(&fValue, arrWord, 4);
            answer[strName] = static_cast<double>(fValue);
        } else if (nStatus == 0) {
            return false; // a type without a JSON form
        }
    }
    if (nStatus != 0) {
        // A value that could not be read is left out rather than answered as 0.
        QsLogUtils::PrintLog(QS_LOG_WARNING, "QsDx_GetAlgoParam: \"%s\" could not be read (%d), left out",
                             strName.c_str(), nStatus);
        return false;
    }
    return true;
}

} // namespace

extern "C" {

QSDX_API int QsDx_SetAlgoParam(void* hDevice, const char* pszJson)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        Json::Value root;
        if (!ParseObject(pszJson, root)) return QS_CONFIG_INVALID_PARAM;
        return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* pAlgo) -> int {
            const CQsNameTable table = BuildNameTable(pAlgo);
            if (root.isNull()) return 0;
            for (const std::string& strName : root.getMemberNames()) {
                int32_t nValue = 0;
                float fValue = 0.0f;
                if (!TakeNumber(root[strName], nValue, fValue)) {
                    QsLogUtils::PrintLog(QS_LOG_WARNING, "QsDx_SetAlgoParam: \"%s\" is no 32-bit number, skipped",
                                         strName.c_str());
                    continue;
                }
                const int nRet = SetAlgoParam(pAlgo, table, strName, nValue, fValue);
                if (nRet != 0) return nRet;
            }
            return 0;
        });
    });
}

QSDX_API int QsDx_GetAlgoParam(void* hDevice, const char* pszRequest, char* pszAnswer, unsigned int* pnCapacity)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        Json::Value request;
        if (!ParseObject(pszRequest, request) || pnCapacity == nullptr) return QS_CONFIG_INVALID_PARAM;
        if (pszAnswer == nullptr && *pnCapacity != 0) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        if (_QueryHardwareLaserAlgo(hDevice, spAlgo.Receive()) != 0) return QS_CONFIG_NOT_SUPPORTED;
        const CQsNameTable table = BuildNameTable(spAlgo.Get());
        Json::Value answer;
        if (!request.isNull()) {
            for (const std::string& strName : request.getMemberNames())
                GetAlgoParam(spAlgo.Get(), table, strName, answer);
        }
        Json::StyledWriter writer;
        const std::string strAnswer = writer.write(answer);
        const unsigned int nLength = static_cast<unsigned int>(strAnswer.size());
        if (nLength >= *pnCapacity) {
            // The answer and its terminating zero do not fit: the size they need, nothing copied.
            *pnCapacity = nLength + 1;
            return QS_ALGO_BUFFER_TOO_SMALL;
        }
        std::memcpy(pszAnswer, strAnswer.c_str(), nLength + 1);
        *pnCapacity = nLength;
        return 0;
    });
}

QSDX_API int QsDx_GetAutoRegCount(void* hDevice, int* pnStatus)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        const int nRet = _QueryHardwareLaserAlgo(hDevice, spAlgo.Receive());
        if (nRet != 0) return nRet;
        return spAlgo->GetAutoRegCount(pnStatus);
    });
}

QSDX_API int QsDx_GetAutoRegName(void* hDevice, int nIndex, char* pszName)
{
    return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->GetAutoRegName(nIndex, pszName); });
}

QSDX_API int QsDx_GetAutoRegType(void* hDevice, int nIndex, int* pnStatus)
{
    return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->GetAutoRegType(nIndex, pnStatus); });
}

QSDX_API int QsDx_GetAutoRegVal(void* hDevice, int nIndex, unsigned char* pValue)
{
    return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->GetAutoRegVal(nIndex, pValue); });
}

QSDX_API int QsDx_SetAutoRegVal(void* hDevice, int nIndex, const unsigned char* pValue, unsigned int nCount)
{
    return AlgoStatus(__func__, hDevice,
                      [&](IQsHardwareLaserAlgo* p) { return p->SetAutoRegVal(nIndex, pValue, nCount); });
}

QSDX_API int QsDx_EnableMultiMatch(void* hDevice, int nEnable)
{
    return AlgoStatus(__func__, hDevice,
                      [&](IQsHardwareLaserAlgo* p) { return p->SetLrPtGenSupportMultiMatch(LowByte(nEnable)); });
}

QSDX_API unsigned char QsDx_IsEnableMultiMatch(void* hDevice, int* pnStatus)
{
    return AlgoValue<unsigned char>(__func__, hDevice, pnStatus, 0, [](IQsHardwareLaserAlgo* p, int* pn) {
        return static_cast<unsigned char>(static_cast<uint32_t>(p->GetLrPtGenSupportMultiMatch(pn)) & 0xFFu);
    });
}

QSDX_API int QsDx_SetDetectObjectType(void* hDevice, int nProfile)
{
    return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* p) {
        return p->SetPresetProfile(static_cast<EQsLaserObjectDetectPresetProfile>(nProfile));
    });
}

QSDX_API int QsDx_GetDetectObjectType(void* hDevice, int* pnStatus)
{
    return AlgoValue<int>(__func__, hDevice, pnStatus, -1, [](IQsHardwareLaserAlgo* p, int* pn) {
        EQsLaserObjectDetectPresetProfile eProfile = keLaserObjectDetectPreset_Keep;
        *pn = p->GetPresetProfile(eProfile);
        return static_cast<int>(eProfile);
    });
}

QSDX_API int QsDx_LaserEmitterOnCamera(void* hDevice, int nOn)
{
    return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->SetCustomPlaneFlag(nOn != 0 ? 1 : 0); });
}

QSDX_API bool QsDx_HasLaserEmitterOnCamera(void* hDevice, int* pnStatus)
{
    return AlgoValue<bool>(__func__, hDevice, pnStatus, false,
                           [](IQsHardwareLaserAlgo* p, int* pn) { return p->GetCustomPlaneFlag(pn) == 1; });
}

QSDX_API bool QsDx_IsSupportStaticCalibParam(void* hDevice, int* pnStatus)
{
    return AlgoValue<bool>(__func__, hDevice, pnStatus, false, [](IQsHardwareLaserAlgo* p, int* pn) {
        *pn = 0;
        return p->IsSupportStaticCalibParam();
    });
}

QSDX_API int QsDx_UseStaticCalibParam(void* hDevice, int nUse)
{
    return AlgoStatus(__func__, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->UseStaticCalibParam(LowByte(nUse)); });
}

QSDX_API unsigned char QsDx_IsUseStaticCalibParam(void* hDevice, int* pnStatus)
{
    return AlgoValue<unsigned char>(__func__, hDevice, pnStatus, 0,
                                    [](IQsHardwareLaserAlgo* p, int* pn) { return p->IsUseStaticCalibParam(pn); });
}

} // extern "C"

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
