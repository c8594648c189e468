// Image and update packages: layout, recognition by their signs and sizes,
// unpacking, and the package info file.
#include "tests/maintenance/MaintenanceSimFixture.h"

#include "services/QsHostReadFile.h"
#include "services/QsUpdatePackageSuite.h"

namespace {

using Suite = CQsUpdatePackageSuite;
using Info = IQsUpdatePackageSuite::SQsPackageInfo;

class CQsPackageSuiteTest : public ::testing::Test
{
protected:
    int32_t LengthField(const std::vector<unsigned char>& vec) const
    {
        int32_t n = 0;
        std::memcpy(&n, vec.data() + 38, 4);
        return n;
    }
    uint32_t WordAt(const std::vector<unsigned char>& vec, size_t nPos) const
    {
        uint32_t n = 0;
        std::memcpy(&n, vec.data() + nPos, 4);
        return n;
    }
    std::string ImagePackage(const std::vector<unsigned char>& vecBin)
    {
        const std::string strBin = m_folder.Write("app.bin", vecBin);
        const std::string strInfo = m_folder.WriteText(
            "app.ini", "[Global]\nProject=cam\nVersion=1.2\nMD5=" + QsVerifyUtils::MD5Hex(vecBin.data(), vecBin.size()) +
                           "\nType=3\n");
        const std::string strPackage = m_folder.File("app.img");
        EXPECT_TRUE(m_suite.CreateImagePackage(strInfo.c_str(), strBin.c_str(), strPackage.c_str()));
        return strPackage;
    }
    std::string UpdatePackage(const std::vector<unsigned char>& vecPayload)
    {
        Info info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szProject, sizeof(info.szProject), "motor");
        std::snprintf(info.szVersion, sizeof(info.szVersion), "7.1");
        std::snprintf(info.szMD5, sizeof(info.szMD5), "%s",
                      QsVerifyUtils::MD5Hex(vecPayload.data(), vecPayload.size()).c_str());
        info.nType = 5;
        const std::string strPackage = m_folder.File("app.upd");
        EXPECT_TRUE(m_suite.CreateUpdatePackage(info, vecPayload.data(), static_cast<unsigned int>(vecPayload.size()),
                                                strPackage.c_str()));
        return strPackage;
    }

    CQsTempFolder m_folder;
    Suite m_suite;
};

TEST_F(CQsPackageSuiteTest, ImagePackageLayout)
{
    const std::vector<unsigned char> vecBin = QsPattern(1000);
    const std::vector<unsigned char> vecFile = QsReadHostFile(ImagePackage(vecBin));
    ASSERT_EQ(vecFile.size(), 1197u);
    EXPECT_EQ(LengthField(vecFile), 1117);
    EXPECT_EQ(vecFile[42], 1);
    EXPECT_EQ(WordAt(vecFile, 143), 1u);
    EXPECT_EQ(WordAt(vecFile, 147), 0u);
    EXPECT_EQ(WordAt(vecFile, 151), 159u);
    EXPECT_EQ(WordAt(vecFile, 155), 1000u);
    EXPECT_TRUE(std::equal(vecBin.begin(), vecBin.end(), vecFile.begin() + 159));
    EXPECT_EQ(std::string(vecFile.begin(), vecFile.begin() + 38), Suite::s_szImageSign);
    EXPECT_EQ(std::string(vecFile.end() - 38, vecFile.end()), Suite::s_szImageSign);

    Info info;
    EXPECT_TRUE(m_suite.IsValidPackage(m_folder.File("app.img").c_str(), &info));
    EXPECT_STREQ(info.szProject, "cam");
    EXPECT_STREQ(info.szVersion, "1.2");
    EXPECT_EQ(info.nType, 3);
    EXPECT_FALSE(m_suite.IsUpdatePackage(m_folder.File("app.img").c_str(), &info));
}

TEST_F(CQsPackageSuiteTest, UpdatePackageLayoutAndUnpack)
{
    const std::vector<unsigned char> vecPayload = QsPattern(1000, 9);
    const std::string strPackage = UpdatePackage(vecPayload);
    const std::vector<unsigned char> vecFile = QsReadHostFile(strPackage);
    ASSERT_EQ(vecFile.size(), 1193u);
    EXPECT_EQ(LengthField(vecFile), 1113);
    EXPECT_EQ(WordAt(vecFile, 151), 1000u);
    // The payload is scrambled with the eight header bytes at 143.
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(vecFile[155 + i] ^ vecFile[143 + i % 8], vecPayload[i]) << i;

    unsigned char byKey[8] = {};
    int nPos = 0;
    int nSize = 0;
    ASSERT_TRUE(m_suite.QueryUpdatePackageDataPos(strPackage.c_str(), byKey, nPos, nSize));
    EXPECT_EQ(nPos, 155);
    EXPECT_EQ(nSize, 1000);
    EXPECT_TRUE(std::equal(byKey, byKey + 8, vecFile.begin() + 143));

    Info info;
    unsigned char byBuffer[10] = {};
    unsigned int nLength = sizeof(byBuffer);
    ASSERT_TRUE(m_suite.UnpackUpdatePackage(strPackage.c_str(), info, byBuffer, nLength));
    EXPECT_EQ(nLength, 1000u);
    EXPECT_TRUE(std::equal(byBuffer, byBuffer + 10, vecPayload.begin()));
    EXPECT_STREQ(info.szProject, "motor");
    nLength = 0;
    ASSERT_TRUE(m_suite.UnpackUpdatePackage(strPackage.c_str(), info, nullptr, nLength));
    EXPECT_EQ(nLength, 1000u);
    EXPECT_FALSE(m_suite.IsValidPackage(strPackage.c_str(), &info));
    EXPECT_TRUE(m_suite.IsUpdatePackage(strPackage.c_str(), &info));
}

TEST_F(CQsPackageSuiteTest, PackagesWhoseSizesDoNotFitAreNotRecognised)
{
    const std::vector<unsigned char> vecGood = QsReadHostFile(UpdatePackage(QsPattern(1000)));
    const std::vector<unsigned char> vecImage = QsReadHostFile(ImagePackage(QsPattern(1000)));
    struct SQsCase
    {
        const char* pszWhat;
        bool bImage;
        size_t nPos;
        uint32_t nValue;
    };
    for (const SQsCase& c : {SQsCase{"length past the end", false, 38, 5000},
                             SQsCase{"negative length", false, 38, 0xFFFFFFF0u},
                             SQsCase{"payload size larger than the file", false, 151, 0x7FFFFFFFu},
                             SQsCase{"payload size smaller than its room", false, 151, 999},
                             SQsCase{"image data size off", true, 155, 1001},
                             SQsCase{"image data offset off", true, 151, 160}}) {
        std::vector<unsigned char> vec = c.bImage ? vecImage : vecGood;
        std::memcpy(vec.data() + c.nPos, &c.nValue, 4);
        const std::string strPath = m_folder.Write("bad", vec);
        Info info;
        EXPECT_FALSE(c.bImage ? m_suite.IsValidPackage(strPath.c_str(), &info)
                              : m_suite.IsUpdatePackage(strPath.c_str(), &info))
            << c.pszWhat;
        CQsHostReadFile file;
        ASSERT_TRUE(file.Open(strPath.c_str()));
        EXPECT_TRUE(Suite::IsDamagedPackage(&file)) << c.pszWhat;
    }
    std::vector<unsigned char> vecTail = vecGood;
    vecTail.back() ^= 0xFF;
    const std::string strTail = m_folder.Write("tail", vecTail);
    Info info;
    EXPECT_FALSE(m_suite.IsUpdatePackage(strTail.c_str(), &info));
    unsigned char byKey[8];
    int nPos = 0;
    int nSize = 0;
    EXPECT_FALSE(m_suite.QueryUpdatePackageDataPos(strTail.c_str(), byKey, nPos, nSize));
    // A plain file is neither a package nor damaged.
    CQsHostReadFile plain;
    ASSERT_TRUE(plain.Open(m_folder.Write("plain", QsPattern(500)).c_str()));
    EXPECT_FALSE(Suite::IsDamagedPackage(&plain));
    EXPECT_FALSE(m_suite.IsUpdatePackage(static_cast<const char*>(nullptr), &info));
}

TEST_F(CQsPackageSuiteTest, PackageInfoFileRules)
{
    const std::string strMD5(32, 'a');
    struct SQsCase
    {
        const char* pszWhat;
        std::string strText;
        bool bOk;
        const char* pszProject;
    };
    const std::vector<SQsCase> vecCases{
        {"value ends at a blank", "[Global]\nProject=AB XY\nVersion=1\nMD5=" + strMD5 + "\nType=2\n", true, "AB"},
        {"blanks after the equals sign", "[Global]\nProject =  CD\nVersion=1\nMD5=" + strMD5 + "\nType=2\n", true,
         "CD"},
        {"31-character MD5", "[Global]\nProject=A\nVersion=1\nMD5=" + strMD5.substr(1) + "\nType=2\n", false, ""},
        {"carriage return in the MD5 value", "[Global]\nProject=A\nVersion=1\nMD5=" + strMD5 + "\r\nType=2\n", false,
         ""},
        {"last line without its end", "[Global]\nProject=A\nVersion=1\nMD5=" + strMD5 + "\nType=2", false, ""},
        {"another section does not end Global",
         "[Global]\nProject=A\n[Other]\nVersion=1\nMD5=" + strMD5 + "\nType=2\n", true, "A"},
        {"a broken header ends Global", "[Global]\nProject=A\n[Broken\nVersion=1\nMD5=" + strMD5 + "\nType=2\n", false,
         ""},
        {"type without digits", "[Global]\nProject=A\nVersion=1\nMD5=" + strMD5 + "\nType=x\n", false, ""},
        {"project of 32 characters", "[Global]\nProject=" + std::string(32, 'p') + "\nVersion=1\nMD5=" + strMD5 +
                                         "\nType=2\n",
         false, ""},
    };
    for (const SQsCase& c : vecCases) {
        const std::string strPath = m_folder.WriteText("info.ini", c.strText);
        Info info;
        EXPECT_EQ(Suite::ReadPackageInfo(strPath.c_str(), info), c.bOk) << c.pszWhat;
        if (c.bOk) {
            EXPECT_STREQ(info.szProject, c.pszProject) << c.pszWhat;
        }
    }
    Info info;
    EXPECT_FALSE(Suite::ReadPackageInfo(m_folder.File("missing.ini").c_str(), info));
}

TEST_F(CQsPackageSuiteTest, BuildersRefuseWhatTheyCannotPackage)
{
    const std::vector<unsigned char> vecBin = QsPattern(100);
    const std::string strBin = m_folder.Write("app.bin", vecBin);
    const std::string strInfo =
        m_folder.WriteText("app.ini", "[Global]\nProject=a\nVersion=1\nMD5=" + std::string(32, '0') + "\nType=1\n");
    EXPECT_FALSE(m_suite.CreateImagePackage(strInfo.c_str(), strBin.c_str(), m_folder.File("x.img").c_str()));
    EXPECT_NE(QsFilesUtils::IsFileExist(m_folder.File("x.img").c_str()), 0);
    EXPECT_FALSE(m_suite.CreateImagePackage(nullptr, strBin.c_str(), m_folder.File("x.img").c_str()));
    Info info;
    std::memset(&info, 0, sizeof(info));
    EXPECT_FALSE(m_suite.CreateUpdatePackage(info, nullptr, 10, m_folder.File("x.upd").c_str()));
    EXPECT_FALSE(m_suite.CreateUpdatePackage(info, vecBin.data(), 0, m_folder.File("x.upd").c_str()));
    EXPECT_FALSE(
        m_suite.CreateUpdatePackage(info, vecBin.data(), 100, m_folder.File("no-such-folder/x.upd").c_str()));
    EXPECT_EQ(m_suite.QueryPetaVersion(nullptr, nullptr), 0);
}

} // namespace
