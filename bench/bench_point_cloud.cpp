// The point-cloud snapshot's join of cached lines into one buffer, beside a
// plain copy of the same records into one buffer, in the same run: points
// per second and the memory the join takes per point. With --snapshot, the
// whole snapshot of such a scan over qsdx-sim instead (bench/snapshot).
//
//   bench_point_cloud [--lines N] [--points N] [--rounds N]
//   bench_point_cloud --snapshot [--lines N] [--points N] [--fps F] [--sim PATH]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/QsDxSnapshotBuffers.h"
#include "bench/snapshot/QsBenchSnapshot.h"

namespace {

using Clock = std::chrono::steady_clock;

long StatusKb(const char* pszKey)
{
    std::FILE* p = std::fopen("/proc/self/status", "r");
    if (p == nullptr) return 0;
    char szLine[256];
    long n = 0;
    const size_t nKey = std::strlen(pszKey);
    while (std::fgets(szLine, sizeof(szLine), p) != nullptr)
        if (std::strncmp(szLine, pszKey, nKey) == 0) n = std::strtol(szLine + nKey + 1, nullptr, 10);
    std::fclose(p);
    return n;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

} // namespace

int main(int argc, char** argv)
{
    unsigned int nLines = 2000, nPoints = 2048, nRounds = 5;
    if (argc > 1 && std::strcmp(argv[1], "--snapshot") == 0) {
        SQsBenchSnapshotOptions snap;
        for (int i = 2; i + 1 < argc; i += 2) {
            const unsigned long n = std::strtoul(argv[i + 1], nullptr, 10);
            if (std::strcmp(argv[i], "--lines") == 0) snap.nLines = unsigned(n);
            if (std::strcmp(argv[i], "--points") == 0) snap.nPoints = unsigned(n);
            if (std::strcmp(argv[i], "--fps") == 0) snap.nFps = unsigned(n);
            if (std::strcmp(argv[i], "--sim") == 0) snap.strSim = argv[i + 1];
        }
        return QsBenchSnapshot(snap);
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const unsigned long n = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--lines") == 0) nLines = unsigned(n);
        if (std::strcmp(argv[i], "--points") == 0) nPoints = unsigned(n);
        if (std::strcmp(argv[i], "--rounds") == 0) nRounds = unsigned(n);
    }
    std::printf("%-5s %7s %7s %12s %12s %6s %11s\n", "type", "lines", "points", "join Mpt/s", "copy Mpt/s", "ratio",
                "peak B/pt");
    for (int nType : {QS_RESULT_3D_POSITION, QS_RESULT_3D_POINTF, QS_RESULT_POINT_XYZRGBA}) {
        const size_t nRecord = QsDxSnapshot::RecordSize(nType);
        // The cached lines: one block of records per line, filled so that no page stays untouched.
        std::vector<std::vector<unsigned char>> vecBlocks(nLines, std::vector<unsigned char>(nRecord * nPoints));
        std::vector<SQsLaserLineData> vecLines(nLines);
        for (unsigned int k = 0; k < nLines; ++k) {
            for (size_t b = 0; b < vecBlocks[k].size(); ++b) vecBlocks[k][b] = static_cast<unsigned char>(b + k);
            vecLines[k] = SQsLaserLineData{};
            vecLines[k].p3DPoints = vecBlocks[k].data();
            vecLines[k].nPointCount = int(nPoints);
        }
        const double dPoints = double(nLines) * nPoints;
        double dJoin = 1e30, dCopy = 1e30;
        long nPeakKb = 0;
        unsigned long long nCheck = 0;
        for (unsigned int r = 0; r < nRounds; ++r) {
            // The plain copy: one buffer, every line's records copied in.
            Clock::time_point t0 = Clock::now();
            auto* pCopy = static_cast<unsigned char*>(std::malloc(size_t(dPoints) * nRecord));
            size_t nAt = 0;
            for (unsigned int k = 0; k < nLines; ++k) {
                std::memcpy(pCopy + nAt, vecLines[k].p3DPoints, nRecord * nPoints);
                nAt += nRecord * nPoints;
            }
            Clock::time_point t1 = Clock::now();
            nCheck += pCopy[nAt / 2];
            std::free(pCopy);
            dCopy = std::min(dCopy, Seconds(t0, t1));

            const long nBefore = StatusKb("VmRSS");
            unsigned int nCount = 0;
            void* pBuffer = nullptr;
            t0 = Clock::now();
            const int nStatus = QsDxSnapshot::JoinLines(nType, nLines, vecLines.data(), &nCount, &pBuffer);
            t1 = Clock::now();
            const long nAfter = StatusKb("VmRSS");
            if (nStatus != 0 || nCount != unsigned(dPoints)) {
                std::fprintf(stderr, "bench_point_cloud: join failed (%d)\n", nStatus);
                return 1;
            }
            nCheck += static_cast<unsigned char*>(pBuffer)[nAt / 2];
            std::free(pBuffer);
            dJoin = std::min(dJoin, Seconds(t0, t1));
            nPeakKb = std::max(nPeakKb, nAfter - nBefore);
        }
        std::printf("%-5d %7u %7u %12.1f %12.1f %6.2f %11.1f\n", nType, nLines, nPoints, dPoints / dJoin / 1e6,
                    dPoints / dCopy / 1e6, dCopy / dJoin, double(nPeakKb) * 1024.0 / dPoints);
    }
    std::printf("# best of the rounds; peak B/pt: resident growth over the join per point (the record is %s)\n",
                "32, 12 or 16 bytes");
    return 0;
}
