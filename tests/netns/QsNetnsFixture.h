// Network-namespace test fixture: a named test network (tests/netns/testnet) that a test
// brings up and down, and a way to run code on a thread inside one of its namespaces.
//
// Everything that broadcasts, binds to a card, edits ARP or route tables or pings runs
// inside these namespaces, never in the process's own: no packet leaves the machine.
//
// Typical use:
//
//   class CQsMyTest : public QsNetnsTest::CQsNetnsTest {};
//   TEST_F(CQsMyTest, Something)
//   {
//       BringUp(1, 2);                        // skips when not root; 1 card, 2 sensors
//       int nFd = QsNetnsTest::OpenSocketIn(Net().Sensor(1, 2), SOCK_DGRAM);
//       ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { /* code under test */ }));
//   }
//
// Addresses: card C of the host is 198.18.C.1/24 (interface hC); sensor S on card C is
// 198.18.C.(S+1)/24 (interface eth0 in its own namespace).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace QsNetnsTest {

/** Why namespaces cannot be made here (not root, no `ip`, a user namespace, ...), or empty when they can. */
std::string WhyNoNetns();

/**
 * Runs fn on a new thread that has entered the network namespace strNs with
 * setns(2), and waits for it. Sockets made there stay in that namespace when
 * used from other threads, and threads started there inherit it. False when
 * the namespace could not be entered (fn did not run).
 */
bool RunInNetns(const std::string& strNs, const std::function<void()>& fn);

/** A socket (AF_INET, nType) made inside strNs; -1 on failure. The caller closes it. */
int OpenSocketIn(const std::string& strNs, int nType, int nProtocol = 0);

/** Runs a shell command inside strNs ("ip netns exec"); returns its exit status, output in *pstrOut. */
int ExecIn(const std::string& strNs, const std::string& strCommand, std::string* pstrOut = nullptr);

/** One test network of namespaces; unique per process; removed by the destructor. */
class CQsTestNet
{
public:
    CQsTestNet() = default;
    ~CQsTestNet();
    CQsTestNet(const CQsTestNet&) = delete;
    CQsTestNet& operator=(const CQsTestNet&) = delete;

    /** Brings up nCards cards with nSensors sensors each; false (and nothing left) on failure. */
    bool Up(int nCards, int nSensors);
    void Down();
    bool IsUp() const { return m_bUp; }

    const std::string& Name() const { return m_strName; }
    std::string Host() const { return m_strName + "-host"; }
    std::string Sensor(int nCard, int nSensor) const;
    static std::string CardName(int nCard) { return "h" + std::to_string(nCard); }
    static std::string CardIP(int nCard) { return "198.18." + std::to_string(nCard) + ".1"; }
    static std::string SensorIP(int nCard, int nSensor);

private:
    std::string m_strName;
    bool m_bUp = false;
};

/** Fixture: BringUp skips the test unless namespaces can be used; the network goes down after the test. */
class CQsNetnsTest : public ::testing::Test
{
protected:
    void TearDown() override { m_net.Down(); }
    /** Call with ASSERT_NO_FATAL_FAILURE or first thing in a test; skips when not root. */
    void BringUp(int nCards, int nSensors);
    CQsTestNet& Net() { return m_net; }

private:
    CQsTestNet m_net;
};

} // namespace QsNetnsTest

/** Brings the network up or skips/fails the calling test. */
#define QS_NETNS_BRING_UP(nCards, nSensors)                                                     \
    do {                                                                                        \
        BringUp((nCards), (nSensors));                                                          \
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;         \
    } while (0)
