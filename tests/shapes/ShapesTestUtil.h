// Reading the simulated binocular device's command log, and its failing switch.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QsDeviceInterface.h"
#include "core/QsSDKAppHelper.h"
#include "plugins/bivane/QsSimBivaneCommandLog.h"

namespace QsShapesTest {

using QsSimBivaneCommandLog::SQsSimLogEntry;

/** The handle's binocular device (the handle keeps it alive), or null. */
inline IQsBivaneDevice* Device(void* hDevice)
{
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive())) return nullptr;
    return dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
}

/** The whole log of the device, oldest first. */
inline std::vector<SQsSimLogEntry> ReadLog(IQsBivaneDevice* pDevice)
{
    std::vector<SQsSimLogEntry> vecOut;
    uint32_t nRoom = 8;
    std::vector<unsigned char> vecReply(nRoom);
    EXPECT_EQ(pDevice->QueryCommand(QsSimBivaneCommandLog::c_nQueryLog, &nRoom, 4, vecReply.data()), 0);
    std::memcpy(&nRoom, vecReply.data() + 4, 4); // the bytes the whole log takes
    vecReply.assign(nRoom, 0);
    EXPECT_EQ(pDevice->QueryCommand(QsSimBivaneCommandLog::c_nQueryLog, &nRoom, 4, vecReply.data()), 0);
    EXPECT_TRUE(QsSimBivaneCommandLog::Parse(vecReply.data(), vecReply.size(), vecOut));
    return vecOut;
}

/** The log's entries of one kind (QS_SIM_CALL_...). */
inline std::vector<SQsSimLogEntry> ReadLog(IQsBivaneDevice* pDevice, int32_t nKind)
{
    std::vector<SQsSimLogEntry> vecOut;
    for (SQsSimLogEntry& e : ReadLog(pDevice)) {
        if (e.nKind == nKind) vecOut.push_back(std::move(e));
    }
    return vecOut;
}

/** The codes of the SendCommand entries, in order. */
inline std::vector<int> SentCodes(IQsBivaneDevice* pDevice)
{
    std::vector<int> vecCodes;
    for (const SQsSimLogEntry& e : ReadLog(pDevice, QsSimBivaneCommandLog::QS_SIM_CALL_SEND)) vecCodes.push_back(e.nCode);
    return vecCodes;
}

inline void ClearLog(IQsBivaneDevice* pDevice)
{
    int nReply = 0;
    EXPECT_EQ(pDevice->QueryCommand(QsSimBivaneCommandLog::c_nClearLog, nullptr, 0, &nReply), 0);
}

/** The next logged call of the device answers nStatus. */
inline void FailNext(IQsBivaneDevice* pDevice, int32_t nStatus)
{
    int nReply = 0;
    EXPECT_EQ(pDevice->QueryCommand(QsSimBivaneCommandLog::c_nFailNext, &nStatus, 4, &nReply), 0);
}

/** Bytes of a payload built from 32-bit values in host byte order. */
inline std::vector<unsigned char> Words(std::initializer_list<int32_t> lst)
{
    std::vector<unsigned char> vec(lst.size() * 4);
    size_t i = 0;
    for (int32_t n : lst) std::memcpy(vec.data() + 4 * i++, &n, 4);
    return vec;
}

/** Appends the bytes of a value. */
template <class T> void Append(std::vector<unsigned char>& vec, const T& value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    vec.insert(vec.end(), p, p + sizeof(T));
}

} // namespace QsShapesTest
