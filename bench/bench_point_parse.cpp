// Point parsing speed: full-coded and delta-coded laser frames of 2048 and 4096
// points into the record types (float, colour, intensity and double records), in points per second and as
// a ratio to a plain memcpy of the same output bytes timed in the same run
// (memcpy_ratio = memcpy time / parse time; 1 would be as fast as memcpy).
//
//   build-*/bench/bench_point_parse   (or: cmake --build <dir> --target bench_point_parse)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "QsDxSDK.h"
#include "link/frame/QsLaserPointParser.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"

namespace {

/** A laser line across the field of view, coordinates in 1/256 steps so that both codings carry it exactly. */
struct SQsLine
{
    // Parallel arrays: index i in all three is one point, so their lengths must stay equal.
    std::vector<float> x, y, z;
};

// Neighbouring points stay close enough for delta coding. With 2048 points y grows by 240 / 2048
// mm, which is exactly 30 steps of 1/256, while x moves by at most about 3 steps and z by about
// 18.
SQsLine MakeLine(int nPoints)
{
    SQsLine line;
    for (int i = 0; i < nPoints; ++i) {
        const double t = double(i) / nPoints;
        line.x.push_back(std::round((0.5 * std::sin(t * 40.0)) * 256.0) / 256.0f);
        line.y.push_back(std::round((-120.0 + 240.0 * t) * 256.0) / 256.0f);
        line.z.push_back(std::round((300.0 + 20.0 * std::sin(t * 7.0)) * 256.0) / 256.0f);
    }
    return line;
}

// Each point takes 16 bytes: x, y and z as floats at offsets 0, 4 and 8, then a 32-bit word at 12.
std::vector<unsigned char> EncodeFull(const SQsLine& line)
{
    std::vector<unsigned char> v(line.x.size() * 16);
    for (size_t i = 0; i < line.x.size(); ++i) {
        std::memcpy(&v[16 * i], &line.x[i], 4);
        std::memcpy(&v[16 * i + 4], &line.y[i], 4);
        std::memcpy(&v[16 * i + 8], &line.z[i], 4);
        // The top bit is set in each word and the lower bits differ from point to point: i = 0
        // gives 0x80000000, i = 1 gives 0x809E3779.
        const uint32_t nWord = 0x80000000u | uint32_t(i * 2654435761u >> 8);
        std::memcpy(&v[16 * i + 12], &nWord, 4);
    }
    return v;
}

// Packs points into a bit stream without byte alignment. A flag bit of 0 starts a delta point of
// 36 bits, a 1 an absolute point of 72 bits. For the 2048-point line only the first is absolute:
// 72 + 2047 * 36 = 73764 bits, or 9221 bytes before the padding, against 32768 bytes full-coded.
std::vector<unsigned char> EncodeDelta(const SQsLine& line)
{
    std::vector<unsigned char> v;
    uint64_t nBit = 0;
    // Writes the lowest bit first and adds a zero byte whenever the stream reaches a new one. Bit
    // 10 of the stream, for example, is bit 2 of byte 1.
    auto put = [&](uint64_t nValue, unsigned nBits) {
        for (unsigned b = 0; b < nBits; ++b, ++nBit) {
            if (nBit / 8 >= v.size()) v.push_back(0);
            if ((nValue >> b) & 1u) v[nBit / 8] |= uint8_t(1u << (nBit % 8));
        }
    };
    // Keeps the low nBits of the two's complement form, so a delta of -3 in 11 bits becomes 2045.
    auto mask = [](int64_t n, unsigned nBits) { return uint64_t(n) & ((uint64_t(1) << nBits) - 1); };
    int64_t X = 0, Y = 0, Z = 0;
    for (size_t i = 0; i < line.x.size(); ++i) {
        const int64_t nx = int64_t(line.x[i] * 256.0f), ny = int64_t(line.y[i] * 256.0f),
                      nz = int64_t(line.z[i] * 256.0f);
        const int64_t dx = nx - X, dy = ny - Y, dz = nz - Z;
        // The limits are the signed ranges of 11, 11 and 13 bits. One coordinate out of range
        // makes the whole point absolute, and the first point is absolute because it has no
        // predecessor.
        if (i != 0 && dx >= -1024 && dx <= 1023 && dy >= -1024 && dy <= 1023 && dz >= -4096 && dz <= 4095) {
            put(0, 1);
            put(mask(dx, 11), 11);
            put(mask(dy, 11), 11);
            put(mask(dz, 13), 13);
        } else {
            put(1, 1);
            put(mask(nx, 23), 23);
            put(mask(ny, 24), 24);
            // No mask is needed even for a negative z, since put takes just the low 24 bits.
            put(uint64_t(nz), 24);
        }
        // The next delta is taken from these quantised values, so rounding errors cannot add up
        // along the line.
        X = nx;
        Y = ny;
        Z = nz;
    }
    // These 8 zero bytes belong to no point, yet they count in the payload size handed to the
    // parser.
    v.resize(v.size() + 8, 0);
    return v;
}

void SetFrameParam(CQsXilinxDeviceFrameParamData& fp)
{
    double arrQ[16] = {0};
    arrQ[3] = -640.0;
    arrQ[7] = -512.0;
    arrQ[11] = 2400.0;
    arrQ[14] = 1.0 / 60.0;
    fp.UpdateQMatrix(arrQ);
    // A row of the identity matrix, used for both transforms, so neither changes the coordinates.
    double arrUnit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    fp.SetInverseRT(arrUnit);
    fp.SetResultRT(arrUnit);
    fp.SetFixedDisparity(16);
}

// nType selects the record Parse writes, while T3D and T2D size the output buffers, so all three
// must agree. Input, parameters and buffers are built before the loop and stay out of the timing.
template <class T3D, class T2D = SQsDx2DLRPoint> void BM_Parse(benchmark::State& state, int nType, bool bDelta)
{
    const int nPoints = int(state.range(0));
    const SQsLine line = MakeLine(nPoints);
    const std::vector<unsigned char> payload = bDelta ? EncodeDelta(line) : EncodeFull(line);
    CQsXilinxDeviceFrameParamData fp;
    SetFrameParam(fp);
    SQsLaserResultAfterProcParam param;

    SQsLaserParseInput in;
    in.pParam = &param;
    in.pPayload = payload.data();
    in.nPayloadSize = payload.size();
    in.nPointCount = uint32_t(nPoints);
    in.nCompressType = bDelta ? 1 : 0;
    in.pFrameParam = &fp;
    in.nOutCapacity = uint32_t(nPoints);
    std::vector<T3D> v3D(nPoints);
    std::vector<T2D> v2D(nPoints);

    // The memcpy of the same output bytes, in the same run, interleaved with the parse.
    const size_t nOutBytes = size_t(nPoints) * (sizeof(T3D) + sizeof(T2D));
    std::vector<unsigned char> src(nOutBytes, 0x5A), dst(nOutBytes);

    double dParseNs = 0.0, dCopyNs = 0.0;
    SQsLaserParseCounts counts;
    int nParsed = 0;
    for (auto _ : state) {
        // Three time stamps split an iteration into parse (t0 to t1) and copy (t1 to t2). The
        // barriers before t1 and t2 keep the compiler from dropping the writes or moving them past
        // the clock reads.
        const auto t0 = std::chrono::steady_clock::now();
        nParsed = QsLaserPointParser::Parse(nType, in, v3D.data(), v2D.data(), counts);
        benchmark::DoNotOptimize(nParsed);
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(dst.data(), src.data(), nOutBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        const double dParse = std::chrono::duration<double, std::nano>(t1 - t0).count();
        dParseNs += dParse;
        dCopyNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        // Only the parse counts as iteration time, in seconds. This works together with
        // UseManualTime at the registration; without it the copy would be timed too.
        state.SetIterationTime(dParse * 1e-9);
    }
    if (nParsed != nPoints) state.SkipWithError("the frame did not parse whole");
    state.SetItemsProcessed(int64_t(state.iterations()) * nPoints);
    // Uses the totals over all iterations: 1000 ns of copying against 4000 ns of parsing gives
    // 0.25.
    state.counters["memcpy_ratio"] = dParseNs > 0.0 ? dCopyNs / dParseNs : 0.0;
    state.counters["out_bytes"] = double(nOutBytes);
}

void BM_Full_3DPointF(benchmark::State& s)
{
    BM_Parse<SQsDx3DPointF>(s, QS_RESULT_3D_POINTF, false);
}
void BM_Delta_3DPointF(benchmark::State& s)
{
    BM_Parse<SQsDx3DPointF>(s, QS_RESULT_3D_POINTF, true);
}
void BM_Full_XYZRGBA(benchmark::State& s)
{
    BM_Parse<SQsDxPointXYZRGBA>(s, QS_RESULT_POINT_XYZRGBA, false);
}
void BM_Delta_XYZRGBA(benchmark::State& s)
{
    BM_Parse<SQsDxPointXYZRGBA>(s, QS_RESULT_POINT_XYZRGBA, true);
}

void BM_Full_XYZI(benchmark::State& s)
{
    BM_Parse<SQsDxPointXYZI>(s, QS_RESULT_POINT_XYZI, false);
}
void BM_Full_RGBA_D(benchmark::State& s)
{
    BM_Parse<SQsDxPointRGBA_D>(s, QS_RESULT_POINT_RGBA_D, false);
}
void BM_Full_3DPosition(benchmark::State& s)
{
    // Position results pair with another 2D record than the template's default, so it is named
    // here.
    BM_Parse<SQsDx3DPosition, SQsDx2DPosition>(s, QS_RESULT_3D_POSITION, false);
}
void BM_Delta_3DPosition(benchmark::State& s)
{
    BM_Parse<SQsDx3DPosition, SQsDx2DPosition>(s, QS_RESULT_3D_POSITION, true);
}
void BM_Full_3DPositionF(benchmark::State& s)
{
    BM_Parse<SQsDx3DPosition, SQsDx2DPositionF>(s, QS_RESULT_3D_POSITIONF, false);
}

BENCHMARK(BM_Full_3DPointF)->Arg(2048)->Arg(4096)->UseManualTime();
BENCHMARK(BM_Delta_3DPointF)->Arg(2048)->Arg(4096)->UseManualTime();
BENCHMARK(BM_Full_XYZRGBA)->Arg(2048)->Arg(4096)->UseManualTime();
BENCHMARK(BM_Delta_XYZRGBA)->Arg(2048)->Arg(4096)->UseManualTime();
BENCHMARK(BM_Full_XYZI)->Arg(2048)->UseManualTime();
BENCHMARK(BM_Full_RGBA_D)->Arg(2048)->UseManualTime();
BENCHMARK(BM_Full_3DPosition)->Arg(2048)->UseManualTime();
BENCHMARK(BM_Delta_3DPosition)->Arg(2048)->UseManualTime();
BENCHMARK(BM_Full_3DPositionF)->Arg(2048)->UseManualTime();

} // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
