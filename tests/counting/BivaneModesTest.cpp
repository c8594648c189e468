// The simulated binocular device's counting and gangue modes and its laser
// lines, driven directly: what the commands accept and keep, the lines of a
// run, and a receiver change while a call into the old receiver runs.
#include "counting/CountingTestUtil.h"

#include <atomic>
#include <string>
#include <thread>

#include "detect/QsDetectLaserResult.h"

namespace {

using BivaneModesTest = CQsCountingTest;

int Send(IQsBivaneDevice* pDevice, int nCode, const std::string& str)
{
    return pDevice->SendCommand(nCode, str.data(), static_cast<unsigned int>(str.size()), true, -1);
}

template <class T> int SendValue(IQsBivaneDevice* pDevice, int nCode, const T& value)
{
    return pDevice->SendCommand(nCode, &value, sizeof(value), true, -1);
}

std::string Config(const std::string& strItems)
{
    return R"({"configList":[{"id":"1","name":"Group","itemList":[{"id":"2","name":"algoConfig","itemList":[)" +
           strItems + "]}]}]}";
}

TEST_F(BivaneModesTest, CommandsKeepWhatTheyAreGivenAndRefuseTheRest)
{
    struct SQsCase
    {
        const char* pszName;
        int nCode;
        std::string strPayload;
        int nStatus;
    } arrCases[] = {
        {"window", 96, Config(R"({"id":"1","name":"nFrontDis","value":"300"},{"id":"2","name":"nBackDis","value":"500"})"), 0},
        {"time-out alone keeps the window", 96, Config(R"({"id":"6","name":"CountTimeOut","value":"4000"})"), 0},
        {"other items are ignored", 96, Config(R"({"id":"9","name":"Other","value":"x"})"), 0},
        {"not JSON", 96, "not a document", -59998},
        {"cut short", 96, Config("").substr(0, 30), -59998},
        {"no configList", 96, R"({"list":[]})", -59998},
        {"value not a text", 96, Config(R"({"id":"1","name":"nFrontDis","value":300})"), -59998},
        {"value not decimal", 96, Config(R"({"id":"1","name":"nFrontDis","value":"-3"})"), -59998},
        {"empty document", 96, "", -59998},
        {"speed of 4 bytes", 98, std::string(4, '\0'), -59998},
        {"mark size of 4 bytes", 100, std::string(4, '\0'), -59998},
        {"direction of 8 bytes", 108, std::string(8, '\0'), -59998},
        {"gangue parameters of 23 bytes", 123, std::string(23, '\0'), -59998},
        {"address with a fifth part", 46, std::string("1.2.3.4.5\0\0\0\0\0\0\0", 16), -59998},
        {"address part above 255", 46, std::string("1.2.3.256\0\0\0\0\0\0\0", 16), -59998},
        {"address", 46, std::string("10.0.0.7\0\0\0\0\0\0\0\0", 16), 0},
    };
    for (const SQsCase& tc : arrCases) EXPECT_EQ(Send(m_pBivane, tc.nCode, tc.strPayload), tc.nStatus) << tc.pszName;
    EXPECT_EQ(SendValue(m_pBivane, 128, int32_t{0}), -59998);
    EXPECT_EQ(SendValue(m_pBivane, 87, int32_t{256}), -59998);
    EXPECT_EQ(SendValue(m_pBivane, 98, 33.5), 0);
    const int32_t arrMark[2] = {7, 9};
    EXPECT_EQ(SendValue(m_pBivane, 100, arrMark), 0);
    EXPECT_EQ(SendValue(m_pBivane, 109, int32_t{1}), 0);

    // The read-back: what the accepted commands set, refusals changed nothing.
    const SQsSimBivaneSettings settings = Settings();
    EXPECT_EQ(settings.nCounterFront, 300);
    EXPECT_EQ(settings.nCounterBack, 500);
    EXPECT_EQ(settings.nCountTimeOutMs, 4000u);
    EXPECT_EQ(settings.dRunSpeed, 33.5);
    EXPECT_EQ(settings.nMarkWidth, 7);
    EXPECT_EQ(settings.nMarkHeight, 9);
    EXPECT_EQ(settings.nResultImage, 1);
    std::vector<unsigned char> vecReply(1024, 0);
    ASSERT_EQ(m_pBivane->QueryCommand(47, nullptr, 0, vecReply.data()), 0);
    EXPECT_EQ(vecReply[0], 10);
    EXPECT_EQ(vecReply[3], 7);
    ASSERT_EQ(m_pBivane->QueryCommand(129, nullptr, 0, vecReply.data()), 0);
    EXPECT_EQ(vecReply[0], 1); // the interval stayed 1
}

// Lines of a run: the scene's line at the last ProcessResult's x offset, stamps index x 10^6 / rate us.
TEST_F(BivaneModesTest, RunLinesAreLaserResults)
{
    for (unsigned int nType : {0u, 17u, 20u, 21u}) {
        SCOPED_TRACE(nType);
        ASSERT_EQ(m_pBivane->BeginDetect(nType), 0);
        for (int64_t i = 0; i < 2; ++i) {
            IQsDetectResult* pResult = nullptr;
            ASSERT_EQ(m_pBivane->GetDetectResult(&pResult, 1000), 0);
            auto* pLine = dynamic_cast<IQsDetectLaserResult*>(pResult);
            ASSERT_NE(pLine, nullptr);
            EXPECT_EQ(pLine->GetType(), 0);
            EXPECT_EQ(pLine->GetFrameIndex(), i);
            EXPECT_EQ(pLine->GetTimeStamp(), i * 20000);
            SQsLaserResultAfterProcParam param;
            param.m_dXOffset = 2.5;
            param.m_dXOffsetStep = 0.5;
            pLine->ProcessResult(param);
            int nCount = 0;
            auto* p3D = static_cast<SQsDx3DPosition*>(pLine->Get3DResult(QS_RESULT_3D_POSITION, nCount));
            ASSERT_EQ(nCount, m_nHeight);
            EXPECT_EQ(p3D[m_nHeight - 1].point.x, 2.5);
            EXPECT_DOUBLE_EQ(p3D[m_nHeight - 1].point.y, RowY(m_nHeight - 1));
            double dOffset = 0;
            double dStep = 0;
            pLine->GetOffsetValue(dOffset, dStep);
            EXPECT_EQ(dOffset, 2.5);
            EXPECT_EQ(dStep, 0.5);
            IQsSurface* pLeft = nullptr;
            IQsSurface* pRight = nullptr;
            EXPECT_TRUE(pLine->GetSurface(&pLeft, &pRight));
            QsSafeRelease(&pLeft);
            QsSafeRelease(&pRight);
            pResult->Release();
        }
        ASSERT_EQ(m_pBivane->EndDetect(), 0);
    }
}

/** A receiver whose first call waits until it is let go. */
class CQsSlowReceiver : public IQsBivaneDeviceCallBack
{
public:
    void OnCommandProc(int, const unsigned char*, unsigned int) override
    {
        m_bInside = true;
        while (!m_bRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_bDone = true;
    }
    std::atomic<bool> m_bInside{false};
    std::atomic<bool> m_bRelease{false};
    std::atomic<bool> m_bDone{false};
};

// A receiver change returns only when the call into the old receiver is over: the old one may go then.
TEST_F(BivaneModesTest, ReceiverChangeWaitsForTheRunningCall)
{
    CQsSlowReceiver receiver;
    m_pBivane->RegisterCommandCallBack(&receiver);
    std::thread sender([&]() { SendValue(m_pBivane, 500, int32_t{1}); });
    while (!receiver.m_bInside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> bChanged{false};
    bool bDoneAtChange = false;
    std::thread changer([&]() {
        m_pBivane->RegisterCommandCallBack(nullptr);
        bDoneAtChange = receiver.m_bDone;
        bChanged = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(bChanged);
    receiver.m_bRelease = true;
    changer.join();
    sender.join();
    EXPECT_TRUE(bDoneAtChange);
}

} // namespace
