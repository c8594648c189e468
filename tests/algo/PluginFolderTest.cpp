// The SDK's own plug-ins come from its plug-in folder only: libraries of their
// names first on the library path of the environment, as "." or an empty
// element of it, and in the current folder are never loaded, so their
// constructors never run.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QsDxSDK.h"
#include "common/QsFileTraps.h"
#include "core/QsDeviceInterface.h"
#include "core/QsPluginLibrary.h"
#include "core/QsTimeouts.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsEyeAlgoLibUtils.h"

namespace {

class CDecoyEyeDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_TESSIL; }
};

/** The paths of every object loaded into the process. */
std::vector<std::string> LoadedObjects()
{
    std::vector<std::string> vec;
    dl_iterate_phdr(
        [](struct dl_phdr_info* pInfo, size_t, void* pUser) {
            if (pInfo->dlpi_name != nullptr && pInfo->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(pUser)->emplace_back(pInfo->dlpi_name);
            return 0;
        },
        &vec);
    return vec;
}

// Run only as the child of the test below, with the decoys in its environment.
TEST(PluginFolderChild, DISABLED_LoadsTheSdksOwnPluginsOnly)
{
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0); // the device plug-ins
    CQsAutoRelease<IQsEyeAlgoFactory> spFactory;
    ASSERT_TRUE(QsCreateEyeAlgoFactory(spFactory.Receive()));
    CQsAutoRelease<CDecoyEyeDevice> spDevice(new CDecoyEyeDevice);
    QsEyeAlgoLibUtils::SetLibName(1, nullptr);
    EXPECT_EQ(spFactory->LoadAlgoLibrary(1, spDevice.Get()), 0); // the colour-mark slot
    // A caller's load by the name of one of the SDK's plug-ins gets the SDK's.
    void* pObject = nullptr;
    spFactory->LoadNamedAlgoLibrary("libQsColorMarkAlgo.so", spDevice.Get(), &pObject, nullptr);
    bool bOwnBivane = false;
    for (const std::string& strPath : LoadedObjects()) {
        EXPECT_EQ(strPath.find(QSDX_TEST_DECOY_DIR), std::string::npos) << strPath;
        EXPECT_EQ(strPath.rfind("./", 0), std::string::npos) << strPath;
        if (strPath == CQsPluginLibrary::OwnFolder() + "/libQsBivaneDevice.so") bOwnBivane = true;
    }
    EXPECT_TRUE(bOwnBivane) << "the binocular plug-in comes from " << CQsPluginLibrary::OwnFolder();
    QsDx_Destroy();
}

TEST(PluginFolder, DecoysOnTheLibraryPathAndInTheCurrentFolderAreNeverLoaded)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    const std::string strMarker = traps.File("loaded");
    ASSERT_EQ(::access(QSDX_TEST_DECOY_DIR "/libQsTessilDevice.so", R_OK), 0);
    const std::string strDecoys = QSDX_TEST_DECOY_DIR;
    for (const std::string& strLibraryPath : {strDecoys, strDecoys + "::.", std::string("."), std::string(":")}) {
        const pid_t nChild = ::fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            // The decoys are both first on the library path and in the current folder.
            if (::chdir(QSDX_TEST_DECOY_DIR) != 0) ::_exit(90);
            ::setenv("LD_LIBRARY_PATH", strLibraryPath.c_str(), 1);
            ::setenv("QSDX_TEST_DECOY_MARKER", strMarker.c_str(), 1);
            ::execl("/proc/self/exe", "test_algo", "--gtest_filter=PluginFolderChild.DISABLED_LoadsTheSdksOwnPluginsOnly",
                    "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            ::_exit(91);
        }
        int nStatus = 0;
        ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
        // A program run through an emulator (the arm64 build under qemu-user) cannot start itself again.
        if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 91) {
            GTEST_SKIP() << "this program cannot start itself again here (an emulated build)";
        }
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0)
            << "LD_LIBRARY_PATH=" << strLibraryPath << ": child status " << nStatus;
        EXPECT_FALSE(CQsFileTraps::Exists(strMarker))
            << "LD_LIBRARY_PATH=" << strLibraryPath << ": decoys loaded:\n" << CQsFileTraps::Read(strMarker);
        std::remove(strMarker.c_str());
    }
}

TEST(PluginFolder, OwnPluginsAreNotSearchedForButCallersNamesAre)
{
    EXPECT_EQ(CQsPluginLibrary::OwnFolder(), QsPluginFolderForTest());
    // A test plug-in lies on the program's run path, not in the plug-in folder: never one of the SDK's own.
    EXPECT_EQ(CQsPluginLibrary::OpenOwn("libQsTestAIObject.so", false), nullptr);
    EXPECT_NE(CQsPluginLibrary::Open("libQsTestAIObject.so", false), nullptr);
    EXPECT_NE(CQsPluginLibrary::OpenOwn("libQsColorMarkAlgo.so", false), nullptr);
}

} // namespace
