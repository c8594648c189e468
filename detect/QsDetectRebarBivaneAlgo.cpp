/*
 * Translates the counting tool's settings and queries into commands for a binocular device.
 * Distance and time-out travel as a JSON document, while speed, mark size and direction go as raw
 * binary values. Constructing the object already switches the device to the counting mode, so the
 * settings come after that. Apart from the constructor, the calls that need the device answer
 * -79993 when it is null.
 */
#include "detect/QsDetectRebarBivaneAlgo.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "detect/QsDetectRebarResult.h"
#include "detect/QsRebarResultRecord.h"
#include "detect/QsBivaneCommandCodes.h"

namespace {

/** Code of a count asked for while the device is not counting. */
constexpr int c_nNotDetecting = -79970;

} // namespace

// Keeps the pointer without taking a reference; CQsDetectRebar takes one on the device before it
// builds this object.
CQsDetectRebarBivaneAlgo::CQsDetectRebarBivaneAlgo(IQsBivaneDevice* pDevice, int nCode) : m_pDevice(pDevice)
{
    if (m_pDevice != nullptr) m_pDevice->SwitchDetectMode(nCode, nullptr, 0);
}

// Pairs the items with the ids by position and stops at the shorter list. The tree is built from
// the inside out because append stores a copy: an item added to algo after its append would be
// missing from the text.
std::string CQsDetectRebarBivaneAlgo::MakeConfigDocument(
    const std::vector<std::pair<std::string, std::string>>& vecItems, const std::vector<std::string>& vecIds)
{
    Json::Value items(Json::arrayValue);
    for (size_t i = 0; i < vecItems.size() && i < vecIds.size(); ++i) {
        Json::Value item(Json::objectValue);
        item["id"] = vecIds[i];
        item["name"] = vecItems[i].first;
        item["value"] = vecItems[i].second;
        items.append(item);
    }
    Json::Value algo(Json::objectValue);
    algo["id"] = "2";
    algo["name"] = "algoConfig";
    algo["itemList"] = items;
    Json::Value group(Json::objectValue);
    group["id"] = "1";
    group["name"] = "Group";
    group["itemList"] = Json::Value(Json::arrayValue);
    group["itemList"].append(algo);
    Json::Value root(Json::objectValue);
    root["configList"] = Json::Value(Json::arrayValue);
    root["configList"].append(group);
    return root.toStyledString();
}

int CQsDetectRebarBivaneAlgo::_SendConfig(const std::string& strDocument)
{
    if (m_pDevice == nullptr) return -79993;
    // The text's bytes without a terminating zero.
    return m_pDevice->SendCommand(QsBivaneCmd::c_nCounterConfig, strDocument.data(), static_cast<unsigned int>(strDocument.size()),
                                  true, -1);
}

// Distances 10 and 20 become item "1", nFrontDis, with value "10" and item "2", nBackDis, with
// value "20"; numbers are sent as strings.
int CQsDetectRebarBivaneAlgo::SetDetectDistance(unsigned int nFront, unsigned int nBack)
{
    return _SendConfig(MakeConfigDocument({{"nFrontDis", std::to_string(nFront)}, {"nBackDis", std::to_string(nBack)}},
                                          {"1", "2"}));
}

int CQsDetectRebarBivaneAlgo::SetCounterTimeOut(unsigned int nMs)
{
    return _SendConfig(MakeConfigDocument({{"CountTimeOut", std::to_string(nMs)}}, {"6"}));
}

int CQsDetectRebarBivaneAlgo::SetRunSpeedValue(double dSpeed)
{
    if (m_pDevice == nullptr) return -79993;
    return m_pDevice->SendCommand(QsBivaneCmd::c_nSetSpeed, &dSpeed, sizeof(dSpeed), true, -1);
}

int CQsDetectRebarBivaneAlgo::SetDetectMarkSize(SQsDxSize size)
{
    if (m_pDevice == nullptr) return -79993;
    int32_t arrSize[2] = {size.nWidth, size.nHeight};
    return m_pDevice->SendCommand(QsBivaneCmd::c_nMarkSize, arrSize, sizeof(arrSize), true, -1);
}

// The direction has to reach the device before the count is queried, and a failure to send it ends
// the call. *ppResult is written on success only, so the caller must go by the return code.
int CQsDetectRebarBivaneAlgo::GetResult(int nDirection, IQsDetectRebarResult** ppResult)
{
    if (ppResult == nullptr || m_pDevice == nullptr) return -79993;
    if (!m_pDevice->IsDeviceDetecting()) return c_nNotDetecting;
    const int32_t nValue = nDirection;
    const int nSend = m_pDevice->SendCommand(QsBivaneCmd::c_nDirection, &nValue, sizeof(nValue), true, -1);
    if (nSend != 0) return nSend;
    SQsRebarResult record;
    const int nQuery = m_pDevice->QueryRebarResult(record);
    if (nQuery != 0) {
        // A failed fetch is a failure, not a count of 0.
        QsSafeRelease(&record.pImage);
        return nQuery;
    }
    auto* pResult = new (std::nothrow) CQsDetectRebarResult(record);
    QsSafeRelease(&record.pImage); // the result took its own reference
    // Tested after the release above, so the record's image reference is dropped even when the
    // allocation failed.
    if (pResult == nullptr) return -79992;
    *ppResult = pResult;
    return 0;
}
