// Repeated open/close and Init/Destroy through the exported functions leave
// nothing behind: no thread, no file descriptor, no connection at the sensor.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>

#include "QsDxSDK.h"
#include "QsKernel.h"
#include "core/QsCoreStandIns.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

namespace {

// Counts this process's open descriptors through the entries of /proc/self/fd, or gives -1 if that
// cannot be opened. With three descriptors open the listing has four, since opendir adds its own,
// and the result is 3.
int OpenFdCount()
{
    int n = 0;
    DIR* pDir = opendir("/proc/self/fd");
    if (pDir == nullptr) return -1;
    while (dirent* pEntry = readdir(pDir)) {
        // Skips the entries "." and ".."; the others are descriptor numbers.
        if (pEntry->d_name[0] != '.') ++n;
    }
    closedir(pDir);
    return n - 1; // the directory stream itself
}

// Sanitized builds are many times slower: fewer cycles show the same leaks there.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int s_nCycles = 40;
#else
// One descriptor lost per cycle would show as a difference of 200.
constexpr int s_nCycles = 200;
#endif

TEST(CycleFaults, InitDestroyCyclesLeaveNoThreadAndNoDescriptor)
{
    // Taken before the first Init, so after the last Destroy everything the library started must
    // be gone.
    const int nThreads = QsKernel::GetRunningThreadCount();
    const int nFds = OpenFdCount();
    const int arrInit[1] = {0};
    for (int i = 0; i < s_nCycles; ++i) {
        ASSERT_EQ(QsDx_Init(arrInit), 0) << "cycle " << i;
        QsDx_Destroy();
    }
    // Read without waiting: the threads must have ended by the time QsDx_Destroy returns.
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), nThreads);
    EXPECT_EQ(OpenFdCount(), nFds);
}

TEST(CycleFaults, OpenCloseCyclesAgainstOneSensorLeaveNothingBehind)
{
    CQsSimSensor sim;
    CQsSimDeviceProfile profile;
    profile.Install(sim);
    ASSERT_TRUE(sim.StartOnLoopback());
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(sim.GetAddress(), "cycle-key");

    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    // Taken after Init and the sensor's start, so their threads and descriptors belong to the
    // baseline and only opening and closing is measured.
    const int nThreads = QsKernel::GetRunningThreadCount();
    const int nFds = OpenFdCount();
    for (int i = 0; i < s_nCycles; ++i) {
        int nErr = 1;
        void* hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(hDevice, nullptr) << "cycle " << i << " code " << nErr;
        ASSERT_EQ(QsDx_CloseDevice(hDevice), 0) << "cycle " << i;
    }
    EXPECT_TRUE(QsWaitUntil([&] { return sim.GetConnectionCount() == 0; }, 3000));
    EXPECT_TRUE(QsWaitUntil([&] { return QsKernel::GetRunningThreadCount() == nThreads; }, 3000));
    // The simulated sensor's sockets are in this process too, so the descriptors are counted only
    // after the waits above.
    EXPECT_EQ(OpenFdCount(), nFds);
    // Starts at -1 so that a 0 proves the call wrote it.
    int nOpen = -1;
    ASSERT_EQ(QsDx_GetAllOpenDevice(nullptr, &nOpen), 0);
    EXPECT_EQ(nOpen, 0);
    QsDx_Destroy();
    sim.Stop();
}

} // namespace
