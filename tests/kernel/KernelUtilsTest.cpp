// Files, text, verification, logging, settings and the managers of the kernel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QsKernel.h"
#include "common/QsLogCapture.h"
#include "core/QsObjectModel.h"

namespace {

// These checks answer 0 for yes and non-zero for no, so a bare "if (IsFileExist(p))" is true when
// the file is missing. The test works in a directory of its own, so leftovers of other runs cannot
// change the answers.
TEST(KernelFiles, ExistenceTestsReturnZeroWhenThePathExists)
{
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char szDir[] = "/tmp/qskernel-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    const std::string strFile = std::string(szDir) + "/a.bin";
    EXPECT_NE(QsFilesUtils::IsFileExist(strFile.c_str()), 0);
    EXPECT_EQ(QsFilesUtils::DoesDirExist(szDir), 0);
    EXPECT_NE(QsFilesUtils::DoesDirExist((std::string(szDir) + "/none").c_str()), 0);
    // A null path is answered as "not there" instead of being passed on.
    EXPECT_NE(QsFilesUtils::IsFileExist(nullptr), 0);

    const char data[] = "hello";
    // The length is 5 without the terminator, so the file holds just the five letters and the size
    // checks below expect 5.
    ASSERT_EQ(QsFilesUtils::WriteFile(strFile.c_str(), data, 5), 0);
    EXPECT_EQ(QsFilesUtils::IsFileExist(strFile.c_str()), 0);
    EXPECT_EQ(QsFilesUtils::DoesDirExist(strFile.c_str()), -1); // a file is no directory
    EXPECT_EQ(QsFilesUtils::GetFileSize(strFile.c_str()), 5);
    EXPECT_EQ(QsFilesUtils::ReadFile(strFile.c_str(), nullptr, 0), 5); // null buffer: the size
    char back[8] = {};
    // Reads at most the 3 bytes asked for and adds no terminator. The string compare works because
    // back was zeroed beforehand.
    EXPECT_EQ(QsFilesUtils::ReadFile(strFile.c_str(), back, 3), 3);
    EXPECT_STREQ(back, "hel");

    const std::string strNested = std::string(szDir) + "/x/y/z";
    // x and x/y do not exist yet, so the call has to create each missing parent as well.
    EXPECT_EQ(QsFilesUtils::CreateDir(strNested.c_str()), 0);
    EXPECT_EQ(QsFilesUtils::DoesDirExist(strNested.c_str()), 0);
    EXPECT_EQ(QsFilesUtils::GetPurePath("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(QsFilesUtils::GetPureName("/a/b/c.txt"), "c.txt");
    char szCwd[4096];
    ASSERT_NE(getcwd(szCwd, sizeof(szCwd)), nullptr);
    EXPECT_EQ(QsFilesUtils::MakeCurDirFileName("DeviceList", "ini"), std::string(szCwd) + "/DeviceList.ini");
    // Removes the whole tree, nested directories included. The path comes from the fixed template
    // above, so it needs no quoting for the shell.
    std::string strCmd = std::string("rm -rf ") + szDir;
    ASSERT_EQ(std::system(strCmd.c_str()), 0);
}

TEST(KernelVerify, Md5Crc16AndXor)
{
    struct SCase
    {
        const char* pszInput;
        const char* pszMd5;
    };
    // The inputs cover a message of padding only, short ones, and one of 80 bytes, which is longer
    // than a single 64-byte MD5 block.
    const SCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(QsVerifyUtils::MD5Hex(c.pszInput, std::strlen(c.pszInput)), c.pszMd5) << c.pszInput;
    }
    // Incremental and one-shot MD5 agree.
    const std::string strLong(1000, 'x');
    QsVerifyUtils::SQsMD5Context ctx;
    QsVerifyUtils::BeginCalcMD5(ctx);
    // The split is deliberately uneven: 333 bytes are five blocks of 64 and 13 left over. The
    // second call must finish that partial block before it goes on, or the digest differs from the
    // one-shot result.
    QsVerifyUtils::CalcMD5(ctx, strLong.data(), 333);
    QsVerifyUtils::CalcMD5(ctx, strLong.data() + 333, 667);
    // 32 hex digits and the terminator.
    char szHex[33];
    QsVerifyUtils::EndCalcMD5(ctx, szHex);
    EXPECT_EQ(std::string(szHex), QsVerifyUtils::MD5Hex(strLong.data(), strLong.size()));

    EXPECT_EQ(QsVerifyUtils::CalcCRC16("123456789", 9, 0xFFFF), 0x4B37); // CRC-16/MODBUS check value
    // 1 ^ 2 ^ 4 = 7: the three bytes share no bits, so leaving one out would change the result.
    EXPECT_EQ(QsVerifyUtils::CalcXOR("\x01\x02\x04", 3), 0x07);
}

TEST(KernelText, GuidsAreWellFormedAndFresh)
{
    const std::string a = QsStringUtils::CreateGUID();
    const std::string b = QsStringUtils::CreateGUID();
    ASSERT_EQ(a.size(), 36u);
    // The 36 characters are 32 hex digits and 4 dashes in groups of 8-4-4-4-12. Index 8 is the
    // first dash, and index 14 opens the third group with the version digit, 4 for a random GUID.
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(a, b);
}

TEST(KernelLog, HookSeesEveryLevel)
{
    // Must exist before the first PrintLog, as it can only record lines printed during its life.
    CQsLogCapture capture;
    QsLogUtils::SetLogParam(1, 0); // print nothing to stderr
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Start QsDxSDK %s", "3.6.20.116");
    QsLogUtils::PrintLog(QS_LOG_ERROR, "Query Block Size 0??");
    QsLogUtils::SetLogParam(0, 2);
    // The hook gets the text already formatted, together with its level: 4 for detail, 1 for
    // error. It saw both lines although printing was turned off.
    EXPECT_TRUE(capture.Contains("Start QsDxSDK 3.6.20.116", 4));
    EXPECT_TRUE(capture.Contains("Query Block Size 0??", 1));
    // The level is part of the match, so the same text under another level does not count.
    EXPECT_FALSE(capture.Contains("Query Block Size 0??", 2));
}

TEST(KernelGlobalSetting, FixedBytesAndCopiedLists)
{
    // The settings are shared by the whole process, so the test starts from the defaults and not
    // from what another test left.
    QsGlobalSetting::ResetSetting();
    SQsGlobalSetting* pSetting = QsGlobalSetting::GetSetting();
    // The test looks at the structure as raw bytes because the offsets are part of its contract:
    // byte 10 is the online check, byte 7 the stop on open. Moving or resizing a field before them
    // breaks callers that rely on the layout.
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pSetting);
    EXPECT_EQ(pBytes[10], 1); // the online check starts on
    EXPECT_EQ(pBytes[7], 0);
    pSetting->bOnlineCheck = 0;
    EXPECT_EQ(pBytes[10], 0);
    pSetting->bOnlineCheck = 1;
    pSetting->bStopStreamOnOpen = 1;
    EXPECT_EQ(pBytes[10], 1);
    EXPECT_EQ(pBytes[7], 1);
    EXPECT_EQ(QsGlobalSetting::SetOutputImageFormat(3), 0);
    EXPECT_EQ(pSetting->nOutputImageFormat, 3u);

    {
        std::string strPath = "/tmp/DeviceList.ini";
        QsGlobalSetting::SetDeviceList(strPath.c_str());
        // The source string is changed and then destroyed, so the check below passes only if
        // SetDeviceList kept its own copy.
        strPath.assign("overwritten");
    }
    EXPECT_STREQ(pSetting->pszDeviceList, "/tmp/DeviceList.ini");

    // 16 characters hold the longest dotted IPv4 address, 15, and its terminator.
    char ips[2][16] = {"127.0.0.2", "127.0.0.3"};
    QsGlobalSetting::SetDeviceIpList(2, ips);
    std::strcpy(ips[0], "garbage");
    ASSERT_EQ(pSetting->nDeviceIpCount, 2);
    EXPECT_STREQ(pSetting->pDeviceIpList[0], "127.0.0.2");
    EXPECT_STREQ(pSetting->pDeviceIpList[1], "127.0.0.3");

    QsGlobalSetting::ResetSetting();
    // Read through the pointer fetched before the reset: the reset changes the same object in
    // place, so pointers to the setting stay good.
    EXPECT_EQ(pSetting->pszDeviceList, nullptr);
    EXPECT_EQ(pSetting->nDeviceIpCount, 0);
    EXPECT_EQ(pBytes[10], 1);
    pSetting->bOnlineCheck = 0; // as the test entry left it
}

// Reports its own deletion through a flag of the test, which shows when the last reference went.
// The flag must outlive the object, since the destructor writes to it.
class CQsTestObject : public IQsUnknown
{
public:
    explicit CQsTestObject(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~CQsTestObject() override { *m_pbDeleted = true; }

private:
    bool* m_pbDeleted;
};

TEST(KernelManagers, DeviceManagerHoldsOneReferencePerDevice)
{
    CQsAutoRelease<IQsDeviceManager> mgr;
    ASSERT_TRUE(QsCreateDeviceManager(mgr.Receive()));
    bool bDeleted = false;
    auto* pDev = new CQsTestObject(&bDeleted);
    ASSERT_TRUE(mgr->AddDevice(-1, pDev, "key-1"));
    EXPECT_FALSE(mgr->AddDevice(-1, pDev, "key-1")); // one device per key
    // One reference from new and one from the manager. The refused second AddDevice must not have
    // added a third.
    EXPECT_EQ(pDev->GetRefCount(), 2u);
    IQsUnknown* pFound = nullptr;
    ASSERT_TRUE(mgr->FindDevice("key-1", &pFound));
    EXPECT_EQ(pFound, pDev);
    // FindDevice adds a reference for the caller, which has to be given back or the deletion check
    // at the end fails.
    pFound->Release();
    EXPECT_FALSE(mgr->FindDevice("key-2", &pFound));
    EXPECT_TRUE(mgr->HasDevice(pDev));
    std::vector<IQsUnknown*> vec;
    mgr->GetDeviceList(vec);
    ASSERT_EQ(vec.size(), 1u);
    // GetDeviceList adds a reference for each entry; this overload releases them all.
    QsSafeRelease(vec);
    EXPECT_TRUE(mgr->RemoveDevice(pDev));
    EXPECT_FALSE(mgr->RemoveDevice(pDev));
    EXPECT_EQ(mgr->GetDeviceCount(), 0);
    pDev->Release();
    // True only if every reference handed out above was returned and RemoveDevice dropped the
    // manager's own.
    EXPECT_TRUE(bDeleted);

    CQsAutoRelease<IQsResourceManager> res;
    ASSERT_TRUE(QsCreateResourceManager(res.Receive()));
    char szText[QS_ERROR_TEXT_SIZE];
    EXPECT_FALSE(res->GetErrorText(-1, nullptr, 10));
    res->SetErrorText(-69999, "TCP connect failed");
    ASSERT_TRUE(res->GetErrorText(-69999, szText, sizeof(szText)));
    EXPECT_STREQ(szText, "TCP connect failed");
    // A buffer of 4 takes three characters and the terminator. A cut text still counts as success,
    // so the return value does not tell a caller that something is missing.
    ASSERT_TRUE(res->GetErrorText(-69999, szText, 4));
    EXPECT_STREQ(szText, "TCP"); // cut and terminated
}

} // namespace
