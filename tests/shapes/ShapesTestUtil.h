// Reading the simulated binocular device's command log, and its failing switch.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bivane/BivaneTestUtil.h"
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

/** A grey image of nWidth x nHeight in the kernel's compressed form (stored pixels, all nValue). */
inline std::vector<unsigned char> CompressedImage(uint16_t nWidth, uint16_t nHeight, unsigned char nValue)
{
    std::vector<unsigned char> vec;
    Append(vec, uint32_t(0x43495351u)); // "QSIC"
    Append(vec, nWidth);
    Append(vec, nHeight);
    for (unsigned char b : {0, 0, 0, 0}) vec.push_back(b); // grey 8, stored, reserved
    vec.insert(vec.end(), static_cast<size_t>(nWidth) * nHeight, nValue);
    return vec;
}

/** Waits (at most 2 s, in steps of 5 ms) until fnDone says yes; whether it did. */
inline bool WaitFor(const std::function<bool()>& fnDone)
{
    for (int i = 0; i < 400; ++i) {
        if (fnDone()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fnDone();
}

/** One exported function of a family with what it answers on an open handle without the tool. */
struct SQsEarlyCase
{
    const char* pszName;
    std::function<int(void*)> fn;
    int nWithoutTool;
};

/**
 * The early answers of every case: -60000 before QsDx_Init, -79995 for a
 * null handle, nWithoutTool on an open binocular handle without the tool
 * (fnMore runs there before the device closes). Initialises and destroys the
 * library itself.
 */
inline void ExpectEarlyAnswers(const std::vector<SQsEarlyCase>& vecCases,
                               const std::function<void(void*)>& fnMore = nullptr)
{
    for (const SQsEarlyCase& c : vecCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.fn(nullptr), -60000);
    }
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    for (const SQsEarlyCase& c : vecCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.fn(nullptr), -79995);
    }
    void* hDevice = nullptr;
    OpenSimulatedBivane(&hDevice);
    for (const SQsEarlyCase& c : vecCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.fn(hDevice), c.nWithoutTool);
    }
    if (fnMore) fnMore(hDevice);
    QsDx_CloseDevice(hDevice);
    QsDx_Destroy();
}

} // namespace QsShapesTest

/** The library initialised, the simulated binocular device open, its command log empty. */
class CQsShapesBivaneTest : public CQsOpenBivaneTest
{
protected:
    void SetUp() override
    {
        CQsOpenBivaneTest::SetUp();
        m_pDevice = QsShapesTest::Device(m_hDevice);
        ASSERT_NE(m_pDevice, nullptr);
        ASSERT_EQ(m_pDevice->GetResolution(m_res), 0);
        QsShapesTest::ClearLog(m_pDevice);
    }
    IQsBivaneDevice* m_pDevice = nullptr;
    SQsVideoResolution m_res{};
};
