// The counting modes of the simulated binocular device: rebars (17) and labels
// (20) across the laser line, the settings of commands 96 to 109 and the count.
#include <cstring>
#include <memory>
#include <string>

#include <json/json.h>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneModes.h"
#include "QsSimBivaneScene.h"
#include "QsSimBivaneSettings.h"
#include "detect/QsRebarResultRecord.h"
#include "detect/QsBivaneCommandCodes.h"

namespace {

/** A non-negative decimal text as a number; false for anything else. */
bool ParseDecimal(const Json::Value& value, uint32_t& nOut)
{
    // The value has to be a JSON string: "120" is accepted, a bare 120 is not.
    if (!value.isString()) return false;
    const std::string str = value.asString();
    // Nine digits reach at most 999999999, which fits both uint32_t and the int32_t that
    // ParseConfig converts to, so neither the loop nor that cast can overflow.
    if (str.empty() || str.size() > 9) return false;
    uint32_t n = 0;
    for (char c : str) {
        // A sign is refused too, so a document can set a window limit but cannot make it negative,
        // which would mean unset.
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    nOut = n;
    return true;
}

/**
 * The algorithm settings of a configuration document (configList[0] ->
 * itemList[0] -> itemList: {id, name, value}); false for a document that is
 * not one. Items of other names are ignored.
 */
bool ParseConfig(const unsigned char* pBytes, unsigned int nSize, SQsSimBivaneCounterState& state)
{
    if (pBytes == nullptr || nSize == 0) return false;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> spReader(builder.newCharReader());
    Json::Value root;
    std::string strErrors;
    const char* pText = reinterpret_cast<const char*>(pBytes);
    // The end pointer bounds the text, so the payload needs no terminating zero.
    if (!spReader->parse(pText, pText + nSize, &root, &strErrors) || !root.isObject()) return false;
    const Json::Value& configs = root["configList"];
    if (!configs.isArray() || configs.size() < 1 || !configs[0].isObject()) return false;
    const Json::Value& groups = configs[0]["itemList"];
    if (!groups.isArray() || groups.size() < 1 || !groups[0].isObject()) return false;
    const Json::Value& items = groups[0]["itemList"];
    if (!items.isArray()) return false;
    // Changes go to a copy that replaces the state only after the last item, so a bad item late in
    // the list leaves all settings as they were.
    SQsSimBivaneCounterState next = state;
    for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
        const Json::Value& item = items[i];
        if (!item.isObject() || !item["name"].isString()) return false;
        const std::string strName = item["name"].asString();
        uint32_t nValue = 0;
        // Skipped before the value is read, so an unknown item may carry any value, though it
        // still has to be an object with a text name.
        if (strName != "nFrontDis" && strName != "nBackDis" && strName != "CountTimeOut") continue;
        // If a name occurs twice, the later item wins.
        if (!ParseDecimal(item["value"], nValue)) return false;
        if (strName == "nFrontDis") next.nFront = static_cast<int32_t>(nValue);
        if (strName == "nBackDis") next.nBack = static_cast<int32_t>(nValue);
        if (strName == "CountTimeOut") next.nCountTimeOutMs = nValue;
    }
    state = next;
    return true;
}

} // namespace

// The return value tells whether the code belongs to this group, nStatus how it went: a known code
// with a bad payload still returns true, with -59998. Takes no lock itself, whereas
// QueryRebarResult reads the same m_counter under m_mutex.
bool CQsSimBivaneDevice::_CounterCommand(int nCode, const unsigned char* pBytes, unsigned int nSize, int& nStatus)
{
    nStatus = 0;
    switch (nCode) {
    case QsBivaneCmd::c_nCounterConfig:
        if (!ParseConfig(pBytes, nSize, m_counter)) nStatus = -59998;
        return true;
    case QsBivaneCmd::c_nSetSpeed:
        if (!QsSimBivaneModes::ReadExact(pBytes, nSize, &m_counter.dRunSpeed, 8)) nStatus = -59998;
        return true;
    case QsBivaneCmd::c_nMarkSize:
    {
        // Read into a local pair first, so width and height change together or not at all.
        int32_t arrSize[2] = {};
        if (!QsSimBivaneModes::ReadExact(pBytes, nSize, arrSize, 8)) {
            nStatus = -59998;
        } else {
            m_counter.nMarkWidth = arrSize[0];
            m_counter.nMarkHeight = arrSize[1];
        }
        return true;
    }
    case QsBivaneCmd::c_nDirection:
        if (!QsSimBivaneModes::ReadInt32(pBytes, nSize, m_counter.nDirection)) nStatus = -59998;
        return true;
    case QsBivaneCmd::c_nResultImage:
        if (!QsSimBivaneModes::ReadInt32(pBytes, nSize, m_counter.nResultImage)) nStatus = -59998;
        return true;
    default:
        return false;
    }
}

void CQsSimBivaneDevice::_FillCounterSettings(SQsSimBivaneSettings& settings)
{
    settings.nCounterFront = m_counter.nFront;
    settings.nCounterBack = m_counter.nBack;
    settings.nCountTimeOutMs = m_counter.nCountTimeOutMs;
    settings.nMarkWidth = m_counter.nMarkWidth;
    settings.nMarkHeight = m_counter.nMarkHeight;
    settings.nDirection = m_counter.nDirection;
    settings.nResultImage = m_counter.nResultImage;
    settings.dRunSpeed = m_counter.dRunSpeed;
}

// Computes the count from the fixed scene and the current settings at the time of the call; no
// detection result is consulted. A closed device or another mode returns an error before anything
// is written to the result.
int CQsSimBivaneDevice::QueryRebarResult(SQsRebarResult& result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen) return -79988;
    if (m_nDetectMode != 17 && m_nDetectMode != 20) return -80000;
    using namespace QsSimBivaneModes;
    const bool bRebar = m_nDetectMode == 17;
    const int nBars = bRebar ? c_nRebarCount : c_nLabelCount;
    const double dFirst = bRebar ? c_dRebarFirstY : c_dLabelFirstY;
    const double dPitch = bRebar ? c_dRebarPitch : c_dLabelPitch;
    const double dSize = bRebar ? c_dRebarSize : c_dLabelSize;
    const double dDirection = m_counter.nDirection;
    // Emptied first, so a result object used again does not add to its former items.
    result.vecItems.clear();
    result.vecPositions.clear();
    for (int i = 0; i < nBars; ++i) {
        const double dY = dFirst + dPitch * i;
        // The window keeps -front <= y <= back; an unset side keeps everything on it.
        if (m_counter.nFront >= 0 && dY < -static_cast<double>(m_counter.nFront)) continue;
        // Limits are inclusive: with front 300 and back 200, an item at y = -350 has dropped out
        // above, one at 250 drops out here and one at 200 stays. A limit of 0 is a real limit;
        // only negative ones are unset.
        if (m_counter.nBack >= 0 && dY > static_cast<double>(m_counter.nBack)) continue;
        // Numbered by what the window has kept so far, so the numbers run 1, 2, 3 without gaps
        // even when the first bars are skipped.
        const double dNumber = static_cast<double>(result.vecItems.size() + 1);
        result.vecItems.push_back(SQsDxCounterItem{
            {dNumber, 0.0, dY, QsSimBivaneScene::c_dWallMm, dSize, dDirection, m_counter.dRunSpeed}});
        result.vecPositions.push_back(SQsDxPosition{0.0, dY, QsSimBivaneScene::c_dWallMm});
    }
    const double arrMark[7] = {static_cast<double>(m_counter.nMarkWidth), static_cast<double>(m_counter.nMarkHeight),
                               dDirection, m_counter.dRunSpeed, static_cast<double>(result.vecItems.size()), 0, 0};
    // Copies all seven doubles, so dMarkPoint needs room for them; the fifth is the number of
    // items kept.
    std::memcpy(result.dMarkPoint, arrMark, sizeof(arrMark));
    // The stamp of the last line handed out (0 before any).
    const int64_t nLast = m_nFrameIndex > 0 ? m_nFrameIndex - 1 : 0;
    // Same formula as in _MakeLaserLine, so the count matches its line: with m_nFrameIndex 31 at
    // 25 frames a second, 30 * 1000000 / 25 = 1200000. The 32-bit stamp wraps after about 71
    // minutes.
    result.nTimeStamp = static_cast<uint32_t>(nLast * 1000000 / (m_nFrameRate > 0 ? m_nFrameRate : 1));
    result.pImage = nullptr;
    // An image is made only for the setting 1. If making it fails, the count still succeeds and
    // the pointer is null, so callers check it before use.
    if (m_counter.nResultImage == 1 && !_MakeImage(QsSimBivaneScene::LeftColumn(m_nWidth), &result.pImage)) {
        result.pImage = nullptr;
    }
    return 0;
}
