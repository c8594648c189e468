// The throughput stream source of the simulated sensor, seen from a bare TCP
// client: frames in index order with every Nth held back, the held-back ones
// pushed on a 209 before its reply, unknown frames listed as lost, the stop.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimFrameReader.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimStreamSource.h"

namespace {

/** One frame as the client cut it. */
struct SFrame
{
    uint32_t nOpera = 0;
    uint32_t nCommand = 0;
    uint32_t nSequence = 0;
    uint32_t nSize = 0;
    std::vector<unsigned char> vecPayload;

    uint32_t Word(size_t nAt) const
    {
        uint32_t n = 0;
        if (vecPayload.size() >= nAt + 4) std::memcpy(&n, vecPayload.data() + nAt, 4);
        return n;
    }
    uint32_t FrameIndex() const { return Word(CQsSimDeviceProfile::s_nSubHeaderPos); }
};

class CSimStreamSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sim.EnableRequestLog(false);
        m_profile.Install(m_sim, SQsSimDeviceProfileParam());
        m_scene.Install(m_sim);
        SQsSimStreamParam param;
        param.nPoints = 16;
        param.nFrameRate = 2000; // bounded, so that the client never has to keep up with an open tap
        param.nSkipEvery = 4;
        m_stream.Install(m_sim, param);
        ASSERT_TRUE(m_sim.Start("127.0.0.1", 0));
        m_nSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(m_sim.GetPort()));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        ASSERT_EQ(::connect(m_nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        ASSERT_TRUE(m_sim.WaitForConnections(1, 2000));
    }
    void TearDown() override
    {
        if (m_nSocket >= 0) ::close(m_nSocket);
        m_stream.StopStream();
        m_sim.Stop();
    }

    void Send(uint32_t nCommand, const std::vector<uint32_t>& vecWords = {})
    {
        SQsEthernetProtocolData data;
        data.nOperaType = QS_ETH_OPERA_REQUEST;
        data.nCommand = nCommand;
        data.nSequence = ++m_nSequence;
        data.pPayload = vecWords.empty() ? nullptr : reinterpret_cast<const unsigned char*>(vecWords.data());
        data.nPayloadLen = static_cast<uint32_t>(vecWords.size() * 4);
        unsigned int nLength = 0;
        QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nLength);
        std::vector<unsigned char> vec(nLength);
        QsXilinxEyeInnerUtils::PackageCommand(data, vec.data(), &nLength);
        ASSERT_EQ(::send(m_nSocket, vec.data(), vec.size(), MSG_NOSIGNAL), static_cast<ssize_t>(vec.size()));
    }

    /** The next whole frame within 2 s. */
    bool Next(SFrame& frame)
    {
        std::vector<unsigned char> vec;
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!m_reader.NextFrame(vec)) {
            if (std::chrono::steady_clock::now() > tEnd) return false;
            pollfd pfd{m_nSocket, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0) continue;
            unsigned char buf[65536];
            const ssize_t n = ::recv(m_nSocket, buf, sizeof(buf), 0);
            if (n <= 0) return false;
            m_reader.Append(buf, static_cast<size_t>(n));
        }
        SQsEthernetProtocolData data;
        if (!QsXilinxEyeInnerUtils::ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), data)) return false;
        frame.nOpera = data.nOperaType;
        frame.nCommand = data.nCommand;
        frame.nSequence = data.nSequence;
        frame.nSize = static_cast<uint32_t>(vec.size());
        frame.vecPayload.assign(data.pPayload, data.pPayload + data.nPayloadLen);
        return true;
    }

    /** Frames until the reply of nCommand; pushes of laser blocks before it go to pvecPushed. */
    bool UntilReply(uint32_t nCommand, SFrame& reply, std::vector<uint32_t>* pvecPushed = nullptr)
    {
        for (int i = 0; i < 100000; ++i) {
            if (!Next(reply)) return false;
            if (reply.nOpera == QS_ETH_OPERA_REPLY && reply.nCommand == nCommand) return true;
            if (pvecPushed != nullptr && reply.nOpera == QS_ETH_OPERA_PUSH) pvecPushed->push_back(reply.FrameIndex());
        }
        return false;
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimLaserScene m_scene;
    CQsSimStreamSource m_stream; // declared last: its sender ends first
    CQsSimFrameReader m_reader;
    int m_nSocket = -1;
    uint32_t m_nSequence = 0;
};

TEST_F(CSimStreamSourceTest, FramesInOrderWithEveryNthHeldBackUntilReRequested)
{
    Send(5);
    SFrame frame;
    std::vector<uint32_t> vecSeen;
    ASSERT_TRUE(UntilReply(5, frame, &vecSeen));
    EXPECT_EQ(frame.Word(0), 0u);
    while (vecSeen.empty() || vecSeen.back() < 14) {
        ASSERT_TRUE(Next(frame));
        ASSERT_EQ(frame.nOpera, uint32_t(QS_ETH_OPERA_PUSH));
        ASSERT_EQ(frame.nCommand, uint32_t(QsXilinxEyeInnerUtils::QS_EYE_CMD_LASER_BLOCK));
        EXPECT_EQ(frame.nSize, m_stream.GetWireFrameSize());
        EXPECT_EQ(frame.Word(CQsSimDeviceProfile::s_nSubHeaderPos + 28) & 0xFFFFu, 16u); // point count
        vecSeen.push_back(frame.FrameIndex());
    }
    // 0 1 2 _ 4 5 6 _ 8 ...: in order, every fourth missing.
    uint32_t nExpect = 0;
    for (uint32_t nIndex : vecSeen) {
        if (nExpect % 4 == 3) ++nExpect;
        EXPECT_EQ(nIndex, nExpect);
        nExpect = nIndex + 1;
    }

    // A held-back frame and one never produced: the first is pushed before the reply, the second listed as lost.
    const uint32_t nFar = 0x7FFFFFF0u;
    Send(209, {3, 3});
    std::vector<uint32_t> vecPushed;
    ASSERT_TRUE(UntilReply(209, frame, &vecPushed));
    EXPECT_EQ(frame.nSequence, m_nSequence); // answered from the sender, with the request's sequence
    EXPECT_EQ(frame.vecPayload.size(), 4u); // error word, no lost frame
    EXPECT_NE(std::find(vecPushed.begin(), vecPushed.end(), 3u), vecPushed.end());
    Send(209, {nFar, nFar + 1});
    ASSERT_TRUE(UntilReply(209, frame));
    EXPECT_EQ(frame.nSequence, m_nSequence);
    ASSERT_EQ(frame.vecPayload.size(), 12u);
    EXPECT_EQ(frame.Word(4), nFar);
    EXPECT_EQ(frame.Word(8), nFar + 1);

    Send(6);
    ASSERT_TRUE(UntilReply(6, frame));
    const SQsSimStreamStats stats = m_stream.GetStats();
    EXPECT_EQ(stats.nStarts, 1u);
    EXPECT_EQ(stats.nRefetches, 2u);
    EXPECT_EQ(stats.nServedSkipped, 1u);
    EXPECT_EQ(stats.nUnknown, 2u);
    EXPECT_GE(stats.nSkipped, 3u);
    EXPECT_EQ(stats.nSent * m_stream.GetWireFrameSize() + m_stream.GetWireFrameSize(), stats.nBytes);
}

TEST_F(CSimStreamSourceTest, ARefetchTooShortIsRefused)
{
    Send(209, {3});
    SFrame frame;
    ASSERT_TRUE(UntilReply(209, frame));
    EXPECT_EQ(static_cast<int>(frame.Word(0)), CQsSimSensor::s_nErrBadRequest);
}

} // namespace
