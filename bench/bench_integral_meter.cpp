// Laser-line integral meter: 2048-point profiles added per second, in Y order
// and shuffled, beside what a copy of a profile and a copy-and-sort cost alone
// (one core).
//
//   build-*/bench/bench_integral_meter   (or: cmake --build <dir> --target bench_integral_meter)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "detect/QsLaserLineIntegralMeter.h"

namespace {

constexpr int c_nPoints = 2048;

/** A belt profile over 0..1024 mm: a heap in the middle on a belt at Z 0, points 0.5 mm apart. */
std::vector<SQsDx3DPosition> MakeProfile(bool bShuffled)
{
    std::vector<SQsDx3DPosition> vec(c_nPoints);
    for (int i = 0; i < c_nPoints; ++i) {
        const double y = 0.25 + i * 0.5;
        const double d = (y - 512.0) / 300.0;
        vec[static_cast<size_t>(i)].nIndex = i;
        vec[static_cast<size_t>(i)].point = {0.0, y, d * d < 1.0 ? 80.0 * (1.0 - d * d) : 0.0};
    }
    if (bShuffled) {
        std::mt19937 rng(1);
        std::shuffle(vec.begin(), vec.end(), rng);
    }
    return vec;
}

using SQsYZ = CQsLaserLineIntegralMeter::SQsYZ;

/** A profile's (Y, Z) pairs, as the meter copies them. */
void CopyPairs(const std::vector<SQsDx3DPosition>& vecProfile, std::vector<SQsYZ>& vecPairs)
{
    for (size_t i = 0; i < vecProfile.size(); ++i) vecPairs[i] = {vecProfile[i].point.y, vecProfile[i].point.z};
}

void RunMeter(benchmark::State& state, bool bShuffled)
{
    std::vector<SQsDx3DPosition> vecProfile = MakeProfile(bShuffled);
    IQsLaserLineIntegralMeter* pMeter = nullptr;
    if (!QsCreateLaserLineIntegralMeter(&pMeter)) {
        state.SkipWithError("no meter");
        return;
    }
    pMeter->SettingRangeY(0.0, 1024.0);
    pMeter->SettingBasicHeight(100.0);
    pMeter->ResetStreamVolume(0.0);
    double dVolume = 0.0;
    for (auto _ : state) {
        dVolume = pMeter->UpdateLineData(vecProfile.data(), c_nPoints, 1.0);
        benchmark::DoNotOptimize(dVolume);
    }
    pMeter->Release();
    state.counters["profiles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MeterInOrder(benchmark::State& state) { RunMeter(state, false); }
void BM_MeterShuffled(benchmark::State& state) { RunMeter(state, true); }

/** The floor: copying a profile's (Y, Z) pairs. */
void BM_CopyOnly(benchmark::State& state)
{
    const std::vector<SQsDx3DPosition> vecProfile = MakeProfile(true);
    std::vector<SQsYZ> vecPairs(c_nPoints);
    for (auto _ : state) {
        CopyPairs(vecProfile, vecPairs);
        benchmark::DoNotOptimize(vecPairs.data());
        benchmark::ClobberMemory();
    }
    state.counters["profiles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

/** What a plain copy and std::sort of a shuffled profile cost. */
void BM_CopyAndSort(benchmark::State& state)
{
    const std::vector<SQsDx3DPosition> vecProfile = MakeProfile(true);
    std::vector<SQsYZ> vecPairs(c_nPoints);
    for (auto _ : state) {
        CopyPairs(vecProfile, vecPairs);
        std::sort(vecPairs.begin(), vecPairs.end(),
                  [](const SQsYZ& a, const SQsYZ& b) {
                      return a.y < b.y || (a.y == b.y && a.z < b.z);
                  });
        benchmark::DoNotOptimize(vecPairs.data());
        benchmark::ClobberMemory();
    }
    state.counters["profiles/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_CopyOnly);
BENCHMARK(BM_CopyAndSort);
BENCHMARK(BM_MeterInOrder);
BENCHMARK(BM_MeterShuffled);
BENCHMARK_MAIN();
