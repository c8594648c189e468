// bench_stream --tool aggregate|grain: the host-side line tools on the
// simulated sensor's heaps, beside the plain laser-line tool on the same stream.
#pragma once

#include <functional>
#include <string>
#include <vector>

/** How the tool runs start and stop a fresh simulated sensor (bench_stream's child process). */
struct SQsBenchSimStarter
{
    /** Starts a sensor with the arguments; its address and wire frame size. */
    std::function<bool(const std::vector<std::string>& vecArgs, std::string& strAddress, unsigned int& nFrameBytes)>
        fnStart;
    /** Stops it; its CPU seconds. */
    std::function<double()> fnStop;
};

/**
 * One run: the plain laser-line tool, then strTool ("aggregate" or "grain"),
 * each on a fresh sensor streaming nFps profiles/s of nPoints points for
 * nSeconds, with heaps of nHeapLines lines over a quarter of the line and
 * gaps of nGapLines. Prints a table; 0 when both phases ran.
 */
int QsBenchStreamTool(const std::string& strTool, unsigned int nPoints, unsigned int nFps, unsigned int nSeconds,
                      unsigned int nHeapLines, unsigned int nGapLines, const SQsBenchSimStarter& starter);
