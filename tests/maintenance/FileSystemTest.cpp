// The sensor's file system through message 19: requests byte for byte, the
// operations against the simulated sensor's file system, and the refusals.
#include "tests/maintenance/MaintenanceSimFixture.h"

#include "services/QsXilinxFileSystemOpera.h"

namespace {

using Desc = IQsInnerFileSystemOpera::SQsFileDesc;

// Works on the device's file system interface. CloseDir takes no argument, so a directory that is
// opened has to be closed before another listing starts.
class CQsFileSystemTest : public CQsMaintenanceSimFixture
{
protected:
    void SetUp() override
    {
        CQsMaintenanceSimFixture::SetUp();
        ASSERT_TRUE(m_pDevice->QueryFileSystemOpera(m_spFs.Receive()));
    }
    void TearDown() override
    {
        m_spFs.Reset();
        CQsMaintenanceSimFixture::TearDown();
    }
    // Lists a directory as "d:name" or "f:name" in the order the sensor gives. An entry of type 0
    // marks the end; the limit of 100 keeps a listing that lacks this mark from looping forever.
    std::vector<std::string> List(const char* pszPath)
    {
        std::vector<std::string> vec;
        EXPECT_EQ(m_spFs->OpenDir(pszPath), 0);
        Desc desc;
        for (int i = 0; i < 100 && m_spFs->ReadDir(desc) == 0 && desc.nType != 0; ++i) {
            vec.push_back(std::string(desc.nType == 2 ? "d:" : "f:") + desc.szName);
        }
        EXPECT_EQ(m_spFs->CloseDir(), 0);
        return vec;
    }

    CQsAutoRelease<IQsInnerFileSystemOpera> m_spFs;
};

TEST_F(CQsFileSystemTest, RequestsHaveTheirExactBytes)
{
    ASSERT_EQ(m_spFs->MakeDir("/app"), 0);
    ASSERT_EQ(m_spFs->CloseDir(), 0);
    const auto vecPayloads = Payloads(19);
    ASSERT_EQ(vecPayloads.size(), 2u);
    // The request has a fixed size of 1024 bytes with zeros after its content: command 1, the
    // length 5 of "/app" with its terminator, then the text at byte 8. Closing (command 9) has no
    // further content.
    std::vector<unsigned char> vecMake(1024, 0);
    const uint32_t arrHead[2] = {1, 5};
    std::memcpy(vecMake.data(), arrHead, 8);
    std::memcpy(vecMake.data() + 8, "/app", 5);
    EXPECT_EQ(vecPayloads[0], vecMake);
    std::vector<unsigned char> vecClose(1024, 0);
    vecClose[0] = 9;
    EXPECT_EQ(vecPayloads[1], vecClose);

    // A file of 10000 bytes: begin, 4096, 4096, 1808, end.
    m_sim.ClearRequests();
    const std::vector<unsigned char> vecData = QsPattern(10000);
    ASSERT_EQ(m_spFs->TransFile(m_folder.Write("run.sh", vecData).c_str(), "/app/run.sh"), 0);
    std::vector<std::pair<uint32_t, uint32_t>> vecPhases;
    for (const auto& p : Payloads(19)) {
        // Word 1 is the phase of the transfer. For a data phase (2) the length in word 2 is kept,
        // for the others the size of the whole payload.
        uint32_t arrWords[3] = {};
        // The end message has only 8 bytes, so the copy must not take 12 from it; the third word
        // then stays 0.
        std::memcpy(arrWords, p.data(), std::min<size_t>(p.size(), 12));
        vecPhases.emplace_back(arrWords[1], arrWords[1] == 2 ? arrWords[2] : static_cast<uint32_t>(p.size()));
    }
    // "/app/run.sh" with its terminator is 12 bytes, the last term of the begin's 28. The data is
    // 4096 + 4096 + 1808 = 10000.
    EXPECT_EQ(vecPhases, (std::vector<std::pair<uint32_t, uint32_t>>{
                             {1, 12 + 4 + 12}, {2, 4096}, {2, 4096}, {2, 1808}, {3, 8}}));
    EXPECT_EQ(m_maint.Files().at("/app/run.sh"), vecData);
}

// Takes a small tree through its whole life: made, filled, renamed, listed and removed. Each step
// depends on the one before, which is why most of them are assertions.
TEST_F(CQsFileSystemTest, DirectoriesAndFilesAreMadeCopiedRenamedListedAndDeleted)
{
    ASSERT_EQ(m_spFs->MakeDir("/data"), 0);
    ASSERT_EQ(m_spFs->MakeDir("/data/logs"), 0);
    ASSERT_EQ(m_spFs->TransFile(m_folder.Write("a.cfg", QsPattern(50)).c_str(), "/data/a.cfg"), 0);
    ASSERT_EQ(m_spFs->RenameFile("/data/a.cfg", "/data/b.cfg"), 0);
    EXPECT_EQ(List("/data"), (std::vector<std::string>{"d:logs", "f:b.cfg"}));
    Desc desc;
    ASSERT_EQ(m_spFs->OpenDir("/data"), 0);
    ASSERT_EQ(m_spFs->ReadDir(desc), 0);
    // The first entry is the directory "logs"; the second is the file, whose size of 50 bytes is
    // checked.
    ASSERT_EQ(m_spFs->ReadDir(desc), 0);
    EXPECT_EQ(desc.nSize, 50u);
    m_spFs->CloseDir();

    // The sensor's refusals come back as its own codes.
    EXPECT_EQ(m_spFs->MakeDir("/data"), CQsSimMaintenance::s_nErrExists);
    // The directory above the new one does not exist. The later a.cfg case is missing for another
    // reason: it was renamed to b.cfg.
    EXPECT_EQ(m_spFs->MakeDir("/none/x"), CQsSimMaintenance::s_nErrMissing);
    EXPECT_EQ(m_spFs->DelDir("/data"), CQsSimMaintenance::s_nErrNotEmpty);
    EXPECT_EQ(m_spFs->DelFile("/data/a.cfg"), CQsSimMaintenance::s_nErrMissing);
    EXPECT_EQ(m_spFs->SetAutoRunFile("/data/missing"), CQsSimMaintenance::s_nErrMissing);

    ASSERT_EQ(m_spFs->SetAutoRunFile("/data/b.cfg"), 0);
    char szAutoRun[256];
    // Filled with 'x' so that the string comparison only succeeds if the call writes the
    // terminator as well.
    std::memset(szAutoRun, 'x', sizeof(szAutoRun));
    ASSERT_EQ(m_spFs->GetAutoRunFile(szAutoRun), 0);
    EXPECT_STREQ(szAutoRun, "/data/b.cfg");

    // Deleted from the inside out, since a directory that still has entries is refused, as shown
    // above. The root is left over at the end.
    ASSERT_EQ(m_spFs->DelFile("/data/b.cfg"), 0);
    ASSERT_EQ(m_spFs->DelDir("/data/logs"), 0);
    ASSERT_EQ(m_spFs->DelDir("/data"), 0);
    EXPECT_TRUE(m_maint.Files().empty());
    EXPECT_EQ(m_maint.Dirs(), (std::set<std::string>{"/"}));
}

// Each row must fail on the host with its own code and send no message 19. A null or empty path
// gives -79931, a path that climbs up or does not fit gives -59998, and a source that is missing
// or has no bytes gives -89997.
TEST_F(CQsFileSystemTest, UnsafeOrUnfitPathsAreRefusedBeforeSending)
{
    // 1101 characters exceed the 1024-byte request alone. The rename row takes 600 of them twice:
    // each path would fit, but 1200 together do not.
    const std::string strLong = "/" + std::string(1100, 'n');
    const std::string strSource = m_folder.Write("src", QsPattern(10));
    struct SQsCase
    {
        const char* pszWhat;
        std::function<int()> fnCall;
        int nExpected;
    };
    const std::vector<SQsCase> vecCases{
        {"null directory", [&] { return m_spFs->MakeDir(nullptr); }, -79931},
        {"empty directory", [&] { return m_spFs->DelDir(""); }, -79931},
        {"parent step", [&] { return m_spFs->MakeDir("/app/../etc"); }, -59998},
        {"parent step at the end", [&] { return m_spFs->OpenDir("/app/.."); }, -59998},
        {"parent step in a rename", [&] { return m_spFs->RenameFile("/a", "../b"); }, -59998},
        {"path too long for its request", [&] { return m_spFs->DelFile(strLong.c_str()); }, -59998},
        {"two paths too long together",
         [&] { return m_spFs->RenameFile(strLong.substr(0, 600).c_str(), strLong.substr(0, 600).c_str()); }, -59998},
        {"destination with a parent step", [&] { return m_spFs->TransFile(strSource.c_str(), "/x/../y"); }, -59998},
        {"missing source", [&] { return m_spFs->TransFile(m_folder.File("none").c_str(), "/y"); }, -89997},
        {"empty source", [&] { return m_spFs->TransFile(m_folder.Write("empty", {}).c_str(), "/y"); }, -89997},
    };
    for (const SQsCase& c : vecCases) {
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(), c.nExpected) << c.pszWhat;
        // The return code alone could also come from the sensor; the empty list proves that the
        // refusal happened before sending.
        EXPECT_TRUE(m_sim.GetRequests(19).empty()) << c.pszWhat;
    }
    // Names with dots that are not a parent step are ordinary names.
    EXPECT_EQ(m_spFs->MakeDir("/..app"), 0);
    // A refused transfer phase stops the transfer without an end.
    m_sim.ClearRequests();
    EXPECT_EQ(m_spFs->TransFile(strSource.c_str(), "/no-dir/file"), CQsSimMaintenance::s_nErrMissing);
    // The directory is missing, so the begin is refused, and neither data nor an end may follow
    // it.
    EXPECT_EQ(m_sim.GetRequests(19).size(), 1u);
}

// Feeds replies that are too long or of the wrong size and checks that the text ends inside its
// buffer.
TEST_F(CQsFileSystemTest, RepliesLongerThanTheirBuffersAreCut)
{
    // A start-up file reply of 300 bytes without a terminator: 256 bytes copied, the last made the end.
    m_maint.SetAutoRunReply(std::vector<unsigned char>(300, 'r'));
    // One byte more than the 256 the call may fill, so the last 'z' shows whether it wrote too
    // far.
    char szPath[257];
    std::memset(szPath, 'z', sizeof(szPath));
    ASSERT_EQ(m_spFs->GetAutoRunFile(szPath), 0);
    EXPECT_EQ(std::strlen(szPath), 255u);
    EXPECT_EQ(szPath[256], 'z'); // nothing written past the 256-byte buffer

    // A listed name that fills the whole name field is cut, and an entry of another size is refused.
    std::vector<unsigned char> vecLong(288, 'L');
    // The type word follows the 256-byte name inside the 288-byte entry. It needs a value other
    // than 0, which would mean the end of the list.
    const uint32_t nFile = 1;
    std::memcpy(vecLong.data() + 256, &nFile, 4);
    m_maint.SetListingOverride({vecLong, std::vector<unsigned char>(200, 0)});
    ASSERT_EQ(m_spFs->OpenDir("/"), 0);
    Desc desc;
    ASSERT_EQ(m_spFs->ReadDir(desc), 0);
    EXPECT_EQ(std::strlen(desc.szName), 255u);
    // The second entry has 200 bytes instead of 288. It is refused with -79951 and not read as a
    // shorter entry.
    EXPECT_EQ(m_spFs->ReadDir(desc), -79951);
    EXPECT_EQ(m_spFs->CloseDir(), 0);
}

} // namespace
