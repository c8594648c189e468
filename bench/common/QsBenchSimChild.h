// What the benchmarks that drive qsdx-sim share: the simulated sensor as a
// child process on a loopback address of its own (so that sender and receiver
// CPU are counted apart), CPU seconds and the fields of /proc/self/status.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace QsBench {

using Clock = std::chrono::steady_clock;

inline double CpuSeconds(int nWho)
{
    rusage ru{};
    getrusage(nWho, &ru);
    return double(ru.ru_utime.tv_sec) + double(ru.ru_stime.tv_sec) +
           1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

/** A field of /proc/self/status in kB (VmRSS, VmHWM); 0 when absent. */
inline long ProcStatusKb(const char* pszField)
{
    FILE* pFile = std::fopen("/proc/self/status", "r");
    if (pFile == nullptr) return 0;
    char szLine[256];
    long nKb = 0;
    const size_t nLen = std::strlen(pszField);
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        if (std::strncmp(szLine, pszField, nLen) == 0 && szLine[nLen] == ':') {
            nKb = std::atol(szLine + nLen + 1);
            break;
        }
    }
    std::fclose(pFile);
    return nKb;
}

struct SSimChild
{
    pid_t nPid = -1;
    int nOut = -1; ///< read end of its standard output
    std::string strAddress;
    std::string strOutput; ///< everything it printed so far
    unsigned int nFrameBytes = 0;
    double dCpu = 0.0; ///< its CPU seconds, known after Stop

    /** Reads what the child printed, up to nMs; false at its end of output. */
    bool Read(int nMs)
    {
        pollfd pfd{nOut, POLLIN, 0};
        if (::poll(&pfd, 1, nMs) <= 0) return true;
        char szBuf[4096];
        const ssize_t n = ::read(nOut, szBuf, sizeof(szBuf));
        if (n <= 0) return false;
        strOutput.append(szBuf, static_cast<size_t>(n));
        return true;
    }

    bool Start(const std::string& strSim, const std::vector<std::string>& vecArgs)
    {
        for (int nTry = 0; nTry < 8; ++nTry) {
            const unsigned int nSeed =
                static_cast<unsigned int>(::getpid()) * 7u + static_cast<unsigned int>(nTry) * 131u;
            strAddress = "127.0." + std::to_string(100 + nSeed % 150) + "." + std::to_string(2 + (nSeed / 150) % 250);
            if (_Spawn(strSim, vecArgs) && _WaitReady()) return true;
            Stop();
        }
        return false;
    }

    void Stop()
    {
        if (nPid <= 0) return;
        ::kill(nPid, SIGTERM);
        // Drain its output (the counters it prints as it stops) until it closes.
        const Clock::time_point tEnd = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < tEnd && Read(100)) {
        }
        int nStatus = 0;
        rusage ru{};
        if (::wait4(nPid, &nStatus, 0, &ru) == nPid) {
            dCpu = double(ru.ru_utime.tv_sec) + double(ru.ru_stime.tv_sec) +
                   1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
        }
        nPid = -1;
        ::close(nOut);
        nOut = -1;
    }

    /** The number after szKey in the child's output (0 when missing). */
    unsigned long long Counter(const char* pszKey) const
    {
        const size_t nAt = strOutput.rfind(std::string(" ") + pszKey + " ");
        return nAt == std::string::npos ? 0ull
                                        : std::strtoull(strOutput.c_str() + nAt + std::strlen(pszKey) + 2, nullptr, 10);
    }

private:
    bool _Spawn(const std::string& strSim, const std::vector<std::string>& vecArgs)
    {
        int arrPipe[2];
        if (::pipe(arrPipe) != 0) return false;
        std::vector<std::string> vecAll = {strSim, "--ip", strAddress, "--no-log"};
        vecAll.insert(vecAll.end(), vecArgs.begin(), vecArgs.end());
        std::vector<char*> vecArgv;
        for (std::string& str : vecAll)
            vecArgv.push_back(&str[0]);
        vecArgv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, arrPipe[1], 1);
        posix_spawn_file_actions_addclose(&actions, arrPipe[0]);
        posix_spawn_file_actions_addclose(&actions, arrPipe[1]);
        const int nRet = posix_spawn(&nPid, strSim.c_str(), &actions, nullptr, vecArgv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(arrPipe[1]);
        nOut = arrPipe[0];
        strOutput.clear();
        if (nRet != 0) {
            nPid = -1;
            std::fprintf(stderr, "bench: cannot start %s: %s\n", strSim.c_str(), std::strerror(nRet));
            return false;
        }
        return true;
    }

    bool _WaitReady()
    {
        const Clock::time_point tEnd = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < tEnd) {
            const size_t nAt = strOutput.find("stream frame ");
            if (nAt != std::string::npos && strOutput.find('\n', nAt) != std::string::npos) {
                nFrameBytes = static_cast<unsigned int>(std::strtoul(strOutput.c_str() + nAt + 13, nullptr, 10));
                return nFrameBytes != 0;
            }
            if (!Read(100)) return false; // it ended: the address was taken
        }
        return false;
    }
};


/** The simulated sensor of this build tree, beside the benchmark programs. */
inline std::string DefaultSimPath()
{
    char szExe[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
    std::string strExe = n > 0 ? std::string(szExe, static_cast<size_t>(n)) : std::string();
    const size_t nSlash = strExe.rfind('/');
    const std::string strDir = nSlash == std::string::npos ? std::string(".") : strExe.substr(0, nSlash);
    return strDir + "/../sim/qsdx-sim";
}

} // namespace QsBench
