// Command channel speed against the simulated sensor over loopback: register
// round trips per second, a chunked data-area read in bytes per second, and
// pushed laser blocks delivered to the callback per second.
//
//   build-*/bench/bench_command_channel   (or: cmake --build <dir> --target bench_command_channel)
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "sim/QsSimSensor.h"

namespace {

// Counts the blocks marked as pushes and accepts other data with 0 without counting it. The
// counter is atomic because BM_PushDelivery polls it while blocks may still be arriving.
class CQsCountingCallBack : public IQsXilinxDeviceTCPTransferCallBack
{
public:
    int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock*) override
    {
        if (data.nOperaType == QS_ETH_OPERA_PUSH) ++m_nPushes;
        return 0;
    }
    void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus) override {}
    std::atomic<uint64_t> m_nPushes{0};
};

/** A simulated sensor and a connected executer for one benchmark. */
struct SQsLink
{
    IQsRandomMemBlockPool* pPool = nullptr;
    CQsSimSensor sim;
    CQsCountingCallBack callBack;
    CQsXilinxEyeCmdExecuter* pExec = nullptr;

    // The && chain fixes the order: the executer needs the pool, and it needs the started sensor
    // because GetPort supplies the port to connect to. A failing step skips the rest and returns
    // false; the destructor then cleans up.
    bool Open()
    {
        sim.EnableRequestLog(false);
        // BM_RegisterRead reads this same address, so it has to be defined before the benchmark
        // loop runs.
        sim.Registers().DefineU32(0x10002C, 1);
        return QsCreateRandomMemPool(10.0, &pPool) && sim.Start("127.0.0.2", 0) &&
               CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, pPool, "127.0.0.2", &callBack, &pExec, sim.GetPort()) &&
               sim.WaitForConnections(1, 2000);
    }
    // The executer goes first because it was given the pool, the callback and a connection to the
    // sensor. The callback is a member and outlives this body.
    ~SQsLink()
    {
        QsSafeRelease(&pExec);
        sim.Stop();
        QsSafeRelease(&pPool);
    }
};

void BM_RegisterRead(benchmark::State& state)
{
    SQsLink link;
    if (!link.Open()) {
        state.SkipWithError("no simulated sensor");
        return;
    }
    uint32_t nValue = 0;
    for (auto _ : state) {
        if (link.pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nValue), 4) != 0) {
            state.SkipWithError("register read failed");
            break;
        }
        benchmark::DoNotOptimize(nValue);
    }
    state.SetItemsProcessed(state.iterations());
}
// A round trip is mostly waiting for the reply, which CPU time of the calling thread would leave
// out, so the rate is taken from wall-clock time.
BENCHMARK(BM_RegisterRead)->UseRealTime();

void BM_DataAreaRead(benchmark::State& state)
{
    SQsLink link;
    if (!link.Open()) {
        state.SkipWithError("no simulated sensor");
        return;
    }
    const unsigned int nSize = static_cast<unsigned int>(state.range(0));
    // The area is exactly as long as the read, so each iteration fetches all of it, from offset 0
    // to nSize.
    link.sim.Store().SetArea(0x48000000, std::vector<unsigned char>(nSize, 0x5A));
    std::vector<unsigned char> vecBuffer(nSize);
    for (auto _ : state) {
        if (QsXilinxEyeInnerUtils::ReadCustomData(link.pExec, 0x48000000, vecBuffer.data(), nSize, nullptr, 0,
                                                  QsXilinxEyeInnerUtils::QS_EYE_CMD_READ_DATA) != 0) {
            state.SkipWithError("data-area read failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(nSize));
}
BENCHMARK(BM_DataAreaRead)->Arg(4096)->Arg(1 << 20)->UseRealTime();

void BM_PushDelivery(benchmark::State& state)
{
    SQsLink link;
    if (!link.Open()) {
        state.SkipWithError("no simulated sensor");
        return;
    }
    const std::vector<unsigned char> vecFrame(static_cast<size_t>(state.range(0)), 0x33);
    uint64_t nSent = 0;
    for (auto _ : state) {
        link.sim.PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
        ++nSent;
    }
    // Count only what reached the callback.
    const auto tpEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Ends as soon as all sent blocks have arrived. If one is lost, the count stays at nSent - 1
    // and the deadline ends the wait after 5 s. The link is new for each run, so the count starts
    // at 0.
    while (link.callBack.m_nPushes.load() < nSent && std::chrono::steady_clock::now() < tpEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.SetItemsProcessed(static_cast<int64_t>(link.callBack.m_nPushes.load()));
    // Bytes follow from delivered blocks, not sent ones: 100 deliveries of 16 KiB give 1638400
    // bytes.
    state.SetBytesProcessed(static_cast<int64_t>(link.callBack.m_nPushes.load() * vecFrame.size()));
}
BENCHMARK(BM_PushDelivery)->Arg(16 * 1024)->Arg(512 * 1024)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
