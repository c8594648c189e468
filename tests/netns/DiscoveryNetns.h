// Network namespaces for the discovery tests: a host under test with cards
// h1..hN (198.18.C.1/24), a switch behind each card and sensor namespaces on
// it (198.18.C.(S+1)/24), the same layout as the shared testnet script. Every
// packet stays inside these namespaces. Needs root; tests skip without it.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "QsNetnsFixture.h"

class CQsDiscoveryNetns
{
public:
    CQsDiscoveryNetns() : m_strName("qd" + std::to_string(static_cast<unsigned>(getpid()) % 100000u)) {}
    ~CQsDiscoveryNetns() { Down(); }
    CQsDiscoveryNetns(const CQsDiscoveryNetns&) = delete;
    CQsDiscoveryNetns& operator=(const CQsDiscoveryNetns&) = delete;

    /** Why the tests cannot run here (empty when they can). */
    static std::string WhyNot() { return QsNetnsTest::WhyNoNetns(); }

    /** Builds the network; false (after cleaning up) when a step fails. */
    bool Up(int nCards, int nSensors)
    {
        m_bUp = true;
        Down(); // also what a crashed run with the same process id left behind
        m_bUp = true;
        bool bOk = Run("ip netns add " + Host()) && Run("ip -n " + Host() + " link set lo up");
        for (int c = 1; bOk && c <= nCards; ++c) {
            const std::string sw = m_strName + "-sw" + std::to_string(c);
            const std::string card = "h" + std::to_string(c);
            const std::string net = "198.18." + std::to_string(c) + ".";
            bOk = Run("ip netns add " + sw) && Run("ip -n " + sw + " link add br0 type bridge") &&
                  Run("ip -n " + sw + " link set br0 up") &&
                  Run("ip -n " + sw + " link add p0 type veth peer name " + card + " netns " + Host()) &&
                  Run("ip -n " + sw + " link set p0 master br0") && Run("ip -n " + sw + " link set p0 up") &&
                  Run("ip -n " + Host() + " addr add " + net + "1/24 brd + dev " + card) &&
                  Run("ip -n " + Host() + " link set " + card + " up");
            for (int s = 1; bOk && s <= nSensors; ++s) {
                const std::string ns = Sensor(c, s);
                const std::string port = "p" + std::to_string(s);
                bOk = Run("ip netns add " + ns) && Run("ip -n " + ns + " link set lo up") &&
                      Run("ip -n " + sw + " link add " + port + " type veth peer name eth0 netns " + ns) &&
                      Run("ip -n " + sw + " link set " + port + " master br0") &&
                      Run("ip -n " + sw + " link set " + port + " up") &&
                      Run("ip -n " + ns + " link set eth0 address " + SensorMAC(c, s)) &&
                      Run("ip -n " + ns + " addr add " + net + std::to_string(s + 1) + "/24 brd + dev eth0") &&
                      Run("ip -n " + ns + " link set eth0 up");
            }
        }
        if (!bOk) Down();
        return bOk;
    }

    /** Gives sensor (nCard, nSensor) a second card eth1 = strAddress on the switch of card nOtherCard. */
    bool AddSensorLink(int nCard, int nSensor, int nOtherCard, const std::string& strAddress)
    {
        const std::string sw = m_strName + "-sw" + std::to_string(nOtherCard);
        const std::string ns = Sensor(nCard, nSensor);
        const std::string port = "x" + std::to_string(nCard) + "s" + std::to_string(nSensor);
        return Run("ip -n " + sw + " link add " + port + " type veth peer name eth1 netns " + ns) &&
               Run("ip -n " + sw + " link set " + port + " master br0") && Run("ip -n " + sw + " link set " + port + " up") &&
               Run("ip -n " + ns + " addr add " + strAddress + " brd + dev eth1") && Run("ip -n " + ns + " link set eth1 up");
    }

    /**
     * Adds a TAP card to the host (nobody reads it, so what is sent there goes
     * nowhere). Its driver reports 10 Mbit/s: a slow card.
     */
    bool AddTapCard(const std::string& strName, const std::string& strAddress)
    {
        return Run("ip -n " + Host() + " tuntap add dev " + strName + " mode tap") &&
               Run("ip -n " + Host() + " addr add " + strAddress + " brd + dev " + strName) &&
               Run("ip -n " + Host() + " link set " + strName + " up");
    }

    void Down()
    {
        if (!m_bUp) return;
        m_bUp = false;
        const std::string cmd = "for ns in $(ip netns list | awk '{print $1}' | grep -E '^" + m_strName +
                                "-(host|sw[0-9]+|c[0-9]+-s[0-9]+)$'); do ip netns del $ns; done";
        Run(cmd);
    }

    std::string Host() const { return m_strName + "-host"; }
    std::string Sensor(int nCard, int nSensor) const
    {
        return m_strName + "-c" + std::to_string(nCard) + "-s" + std::to_string(nSensor);
    }
    static std::string SensorIP(int nCard, int nSensor)
    {
        return "198.18." + std::to_string(nCard) + "." + std::to_string(nSensor + 1);
    }

    /** The hardware address given to a sensor's eth0: 02:51:53:00:CC:SS. */
    static std::string SensorMAC(int nCard, int nSensor)
    {
        char sz[32];
        std::snprintf(sz, sizeof(sz), "02:51:53:00:%02x:%02x", nCard & 0xFF, nSensor & 0xFF);
        return sz;
    }

    /** Runs fn on a thread that lives in namespace ns (sockets and threads it makes stay there). */
    template <class TFn>
    static bool RunIn(const std::string& ns, TFn&& fn)
    {
        bool bEntered = false;
        std::thread worker([&]() {
            const int nFd = open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
            if (nFd < 0) return;
            bEntered = setns(nFd, CLONE_NEWNET) == 0;
            close(nFd);
            if (bEntered) fn();
        });
        worker.join();
        return bEntered;
    }

private:
    static bool Run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

    std::string m_strName;
    bool m_bUp = false;
};
