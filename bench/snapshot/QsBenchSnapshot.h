// bench_point_cloud --snapshot: one whole scan of qsdx-sim taken with
// QsDx_PointCloudSnapShort, per point type in a process of its own.
#pragma once

#include <string>
#include <vector>

struct SQsBenchSnapshotOptions
{
    unsigned int nLines = 2000;  ///< the scan: fixed step 1 mm, capture distance nLines mm
    unsigned int nPoints = 2048; ///< points per profile
    unsigned int nFps = 10000;   ///< the sensor's profile rate
    std::vector<int> vecTypes = {0, 1};
    std::string strSim; ///< the simulated sensor; empty: the build tree's
};

/** Runs the scans and prints one row each; 0 when every scan came whole. */
int QsBenchSnapshot(const SQsBenchSnapshotOptions& opt);
