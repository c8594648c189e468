// bench_stream --logistics: the logistics tool over the simulated belt, with
// the laser-line tool on the same stream beside it, in one run.
#pragma once

#include <functional>
#include <string>
#include <vector>

/** What bench_stream lends the mode: its simulated-sensor child and its meters. */
struct SQsBenchHooks
{
    /** Starts the simulated sensor with the arguments; its address and wire frame size. */
    std::function<bool(const std::vector<std::string>& vecArgs, std::string& strAddress, unsigned int& nFrameBytes)>
        fnStartSim;
    /** Stops it; what it printed and its CPU seconds. */
    std::function<void(std::string& strOutput, double& dCpu)> fnStopSim;
    std::function<double()> fnCpuSeconds;      ///< this process
    std::function<long(const char*)> fnStatusKb; ///< a field of /proc/self/status
    std::string strPhases; ///< comma-separated names of the phases to run; all when empty
};

/** Runs the phases and prints the table; 0 when every check held. */
int QsBenchLogisticsRun(const SQsBenchHooks& hooks, unsigned int nPoints, unsigned int nFps, unsigned int nSeconds);
