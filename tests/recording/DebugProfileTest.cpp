// The debug profile's switch files: which line sets which switch, and the
// lines that are not used.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include <unistd.h>

#include "tests/recording/RecordingTestUtil.h"
#include "common/QsLogCapture.h"
#include "services/QsDebugProfile.h"
#include "services/QsTestFactory.h"

#include "QsDxSDK.h"

namespace {

// Checks how a debug profile turns the lines of switch files into switches. The table test writes
// at most one file into a fresh folder, creates a profile on it, reads the six getters into a
// plain struct and compares that with the expected one. Two further tests look at the logged
// messages and at the setters. The last two go through QsDx_Init, which reads the process's
// working folder, so the files have to be in place before that call and QsDx_Destroy follows at
// the end.
struct SQsSwitches
{
    int nSaveLaser, nCheckEmpty, nTransPic, nMarkDebug;
    unsigned int nInterval;
    int nLogistics;
};

struct SQsProfileCase
{
    const char* pszName;
    const char* pszFile; ///< base name, ".ini" added; null: no file
    std::string strText;
    SQsSwitches expect;
};

// The folder is read while the instance is created, so files written after this call have no
// effect on it. The returned pointer owns the object.
std::unique_ptr<IQsDebugProfile> MakeProfile(const std::string& strFolder)
{
    IQsDebugProfile* p = nullptr;
    EXPECT_TRUE(CQsDebugProfile::CreateInstance(strFolder.c_str(), &p));
    return std::unique_ptr<IQsDebugProfile>(p);
}

// The braces fill SQsSwitches by position, so a switch added to the struct needs its getter at the
// same place here and its value at the same place in the table rows.
SQsSwitches Read(IQsDebugProfile& profile)
{
    return {profile.IsEnableSaveLaserData(), profile.IsCheckLaserDataEmpty(), profile.IsEnableTransPic(),
            profile.IsEnableSaveMarkDebugData(), profile.GetSaveMarkDebugDataInterval(),
            profile.IsSaveLogisticsInfo()};
}

void ExpectSwitches(const SQsSwitches& got, const SQsSwitches& want, const char* pszCase)
{
    EXPECT_EQ(got.nSaveLaser, want.nSaveLaser) << pszCase;
    EXPECT_EQ(got.nCheckEmpty, want.nCheckEmpty) << pszCase;
    EXPECT_EQ(got.nTransPic, want.nTransPic) << pszCase;
    EXPECT_EQ(got.nMarkDebug, want.nMarkDebug) << pszCase;
    EXPECT_EQ(got.nInterval, want.nInterval) << pszCase;
    EXPECT_EQ(got.nLogistics, want.nLogistics) << pszCase;
}

// With nothing read the interval is 1, while the other five values are 0.
constexpr SQsSwitches s_off = {0, 0, 0, 0, 1, 0};

TEST(QsDebugProfileTest, SwitchFileLines)
{
    const std::string strLong(300, 'x');
    // Expected values follow the member order, with the interval fifth. A line that holds the key
    // behind a # still counts and switches off, which is why the commented line undoes the
    // DebugInfo:1 before it. DebugInfo:7 reads back as 1, and -1 wraps to 4294967295 in the
    // unsigned interval.
    const SQsProfileCase arrCases[] = {
        {"no files", nullptr, "", s_off},
        {"laser on", "LaserProfile", "DebugInfo:1\n", {1, 0, 0, 0, 1, 0}},
        {"last line without its end", "LaserProfile", "DebugInfo:1", s_off},
        {"key not at the start", "LaserProfile", "#DebugInfo:1\n", s_off},
        {"commented after an on line", "LaserProfile", "DebugInfo:1\n#DebugInfo:1\n", s_off},
        {"last of two wins", "LaserProfile", "DebugInfo:0\nDebugInfo:7\n", {1, 0, 0, 0, 1, 0}},
        {"long line ends the reading", "LaserProfile", strLong + "\nDebugInfo:1\n", s_off},
        {"255 characters are a line", "LaserProfile", std::string(255, 'y') + "\nDebugInfo:1\n", {1, 0, 0, 0, 1, 0}},
        {"global debug mode is the empty check", "QsGlobalSetting", "EnableDebugMode:1\n", {0, 1, 0, 0, 1, 0}},
        {"global example", "QsGlobalSetting", "EnableDebugMode:1\nEnableTransPic:0\nEnableLogisticsImg:1\n",
         {0, 1, 0, 0, 1, 1}},
        {"trans pic and logistics on one line", "QsGlobalSetting", "EnableTransPic:1 EnableLogisticsImg:1\n",
         {0, 0, 1, 0, 1, 0}},
        {"mark debug mode is the mark switch", "MarkProfile", "EnableDebugMode:1\n", {0, 0, 0, 1, 1, 0}},
        {"mark interval", "MarkProfile", "SaveMarkInterval:25\n", {0, 0, 0, 0, 25, 0}},
        {"bad interval keeps the last", "MarkProfile", "SaveMarkInterval:9\nSaveMarkInterval:x\n", {0, 0, 0, 0, 9, 0}},
        {"interval -1", "MarkProfile", "SaveMarkInterval:-1\n", {0, 0, 0, 0, 4294967295u, 0}},
    };
    for (const auto& c : arrCases) {
        CQsRecordingFolder folder;
        // The folder is new for each case, so no file of an earlier row can set a switch in a
        // later one.
        if (c.pszFile != nullptr) folder.Write(std::string(c.pszFile) + ".ini", c.strText);
        auto spProfile = MakeProfile(folder.Path());
        ExpectSwitches(Read(*spProfile), c.expect, c.pszName);
    }
}

TEST(QsDebugProfileTest, CutOrLongFileIsLogged)
{
    CQsLogCapture log;
    CQsRecordingFolder folder;
    folder.Write("LaserProfile.ini", std::string(400, 'z') + "\n");
    folder.Write("MarkProfile.ini", "SaveMarkInterval:4");
    auto spProfile = MakeProfile(folder.Path());
    EXPECT_TRUE(log.Contains("LaserProfile.ini: a line over 255 characters ends the reading", 2));
    EXPECT_TRUE(log.Contains("MarkProfile.ini: last line without a line end", 2));
    // The 4 stands on a line without its end and is dropped, which leaves the default of 1.
    EXPECT_EQ(spProfile->GetSaveMarkDebugDataInterval(), 1u);
}

TEST(QsDebugProfileTest, SettersStoreWhatIsGiven)
{
    CQsRecordingFolder folder;
    auto sp = MakeProfile(folder.Path());
    // The setters keep 5, 2 and 3 as given, unlike a file line, where 7 becomes 1.
    sp->EnableSaveLaserData(5);
    sp->EnableCheckLaserDataEmpty(1);
    sp->EnableTransPic(2);
    sp->EnableSaveMarkDebugData(3);
    sp->SaveMarkDebugDataInterval(77);
    ExpectSwitches(Read(*sp), {5, 1, 2, 3, 77, 0}, "setters");
}

/** QsDx_Init run with strFolder as the working folder (the former one back afterwards); its status, or -1. */
int InitIn(const std::string& strFolder)
{
    char szOld[4096];
    // The old folder is fetched first, so the change is made only when there is a way back.
    if (::getcwd(szOld, sizeof(szOld)) == nullptr || ::chdir(strFolder.c_str()) != 0) return -1;
    const int arrInit[1] = {0};
    const int nInit = QsDx_Init(arrInit);
    return ::chdir(szOld) == 0 ? nInit : -1;
}

/** The factory's profile, handed out by id 50000, reads the working folder at initialisation. */
TEST(QsDebugProfileTest, FactoryProfileReadsWorkingFolder)
{
    CQsRecordingFolder folder;
    folder.Write("LaserProfile.ini", "DebugInfo:1\n");
    ASSERT_EQ(InitIn(folder.Path()), 0);

    void* p1 = nullptr;
    void* p2 = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50000, &p1), 0);
    ASSERT_EQ(QsDx_QueryInterface(50000, &p2), 0);
    // Both queries give one shared object, which the test does not delete.
    EXPECT_EQ(p1, p2);
    auto* pProfile = static_cast<IQsDebugProfile*>(p1);
    EXPECT_EQ(pProfile->IsEnableSaveLaserData(), 1);
    EXPECT_EQ(pProfile->IsCheckLaserDataEmpty(), 0);
    QsDx_Destroy();
}

/** A FIFO or a folder in a switch file's place: the library starts at once, with the switches off. */
TEST(QsDebugProfileTest, InitDoesNotWaitOnAFifoInTheWorkingFolder)
{
    CQsRecordingFolder folder;
    // A plain open of a FIFO for reading blocks until a writer comes, and none comes here, so such
    // an open would hang QsDx_Init.
    ASSERT_EQ(::mkfifo(folder.File("LaserProfile.ini").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(folder.File("QsGlobalSetting.ini").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir(folder.File("MarkProfile.ini").c_str(), 0755), 0);
    ASSERT_EQ(InitIn(folder.Path()), 0);
    void* p = nullptr;
    ASSERT_EQ(QsDx_QueryInterface(50000, &p), 0);
    EXPECT_EQ(static_cast<IQsDebugProfile*>(p)->IsEnableSaveLaserData(), 0);
    QsDx_Destroy();
}

} // namespace
