#include "QsNetnsFixture.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace QsNetnsTest {

namespace {

std::string ScriptPath()
{
    // The source folder's copy: a relative __FILE__ would be taken from the test's working folder.
    return QSDX_NETNS_SCRIPT;
}

// Runs a command line with sh; returns its exit status and collects its output.
int Shell(const std::string& strCommand, std::string* pstrOut)
{
    const std::string strFull = strCommand + " 2>&1";
    FILE* pPipe = popen(strFull.c_str(), "r");
    if (pPipe == nullptr) return -1;
    std::string strOut;
    char szBuf[512];
    size_t n;
    while ((n = fread(szBuf, 1, sizeof(szBuf), pPipe)) > 0) strOut.append(szBuf, n);
    const int nStatus = pclose(pPipe);
    if (pstrOut != nullptr) *pstrOut = strOut;
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

std::string Quote(const std::string& s)
{
    std::string strOut = "'";
    for (char c : s) strOut += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return strOut + "'";
}

} // namespace

std::string WhyNoNetns()
{
    // Asked once per program: being user 0 is not enough (inside `unshare -r` or an
    // unprivileged container no namespace can be made), so one is made and removed.
    static const std::string s_strWhy = [] {
        if (geteuid() != 0) return std::string("network-namespace tests need root");
        if (Shell("command -v ip", nullptr) != 0) return std::string("the ip tool is missing");
        if (access(ScriptPath().c_str(), R_OK) != 0) return std::string("tests/netns/testnet is missing");
        const std::string strProbe = "qsprobe" + std::to_string(getpid());
        std::string strOut;
        if (Shell("ip netns add " + strProbe, &strOut) != 0) {
            while (!strOut.empty() && (strOut.back() == '\n' || strOut.back() == ' ')) strOut.pop_back();
            return "no network namespace can be made here (" + strOut + ")";
        }
        Shell("ip netns del " + strProbe, nullptr);
        return std::string();
    }();
    return s_strWhy;
}

bool RunInNetns(const std::string& strNs, const std::function<void()>& fn)
{
    bool bEntered = false;
    std::thread worker([&] {
        const std::string strPath = "/run/netns/" + strNs;
        const int nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (nFd < 0) return;
        // setns(2) changes the namespace of this thread only.
        bEntered = setns(nFd, CLONE_NEWNET) == 0;
        close(nFd);
        if (bEntered) fn();
    });
    worker.join();
    return bEntered;
}

int OpenSocketIn(const std::string& strNs, int nType, int nProtocol)
{
    int nSocket = -1;
    RunInNetns(strNs, [&] { nSocket = socket(AF_INET, nType | SOCK_CLOEXEC, nProtocol); });
    return nSocket;
}

int ExecIn(const std::string& strNs, const std::string& strCommand, std::string* pstrOut)
{
    return Shell("ip netns exec " + Quote(strNs) + " sh -c " + Quote(strCommand), pstrOut);
}

CQsTestNet::~CQsTestNet()
{
    Down();
}

bool CQsTestNet::Up(int nCards, int nSensors)
{
    Down();
    static std::atomic<int> s_nCounter{0};
    // Namespace names are visible machine-wide: make them unique per process and network.
    m_strName = "qs" + std::to_string(getpid()) + "n" + std::to_string(s_nCounter++);
    std::string strOut;
    const int nRet = Shell("sh " + Quote(ScriptPath()) + " up " + m_strName + " " + std::to_string(nCards) + " " +
                               std::to_string(nSensors),
                           &strOut);
    m_bUp = true; // so that Down removes whatever was made
    if (nRet != 0) {
        std::fprintf(stderr, "testnet up %s failed: %s\n", m_strName.c_str(), strOut.c_str());
        Down();
        return false;
    }
    return true;
}

void CQsTestNet::Down()
{
    if (!m_bUp) return;
    Shell("sh " + Quote(ScriptPath()) + " down " + m_strName, nullptr);
    m_bUp = false;
}

std::string CQsTestNet::Sensor(int nCard, int nSensor) const
{
    return m_strName + "-c" + std::to_string(nCard) + "-s" + std::to_string(nSensor);
}

std::string CQsTestNet::SensorIP(int nCard, int nSensor)
{
    return "198.18." + std::to_string(nCard) + "." + std::to_string(nSensor + 1);
}

void CQsNetnsTest::BringUp(int nCards, int nSensors)
{
    const std::string strWhy = WhyNoNetns();
    if (!strWhy.empty()) GTEST_SKIP() << strWhy;
    ASSERT_TRUE(m_net.Up(nCards, nSensors)) << "could not bring up the test network";
}

} // namespace QsNetnsTest
