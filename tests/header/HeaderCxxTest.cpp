// The public header compiles on its own as C++ (before any internal header).
#include "QsDxSDK.h"

#include <gtest/gtest.h>

TEST(PublicHeader, CompilesAsCxxAndGivesTheVersion)
{
    EXPECT_STREQ(QSDX_VERSION_TEXT, "3.6.20.116");
    EXPECT_EQ(QSDX_E_NOT_INIT, -60000);
}

// C++ callers write the open record's three values in one line, as in C;
// a record made without values keeps its defaults.
TEST(PublicHeader, OpenRecordTakesItsThreeValuesInOneLine)
{
    SQsDxOpenDeviceParam param = {1, 2, 1};
    EXPECT_EQ(param.nResolution, 1);
    EXPECT_EQ(param.nMode, 2);
    EXPECT_EQ(param.byFlag, 1);
    const SQsDxOpenDeviceParam made;
    EXPECT_EQ(made.nResolution, 0);
    EXPECT_EQ(made.nMode, 0);
    EXPECT_EQ(made.byFlag, 1);
    int nFlag = 0x101; // only the low byte is a flag
    const SQsDxOpenDeviceParam low = {5, 3, nFlag};
    EXPECT_EQ(low.byFlag, 1);
}

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The umbrella, then every family header in its folder.
std::vector<std::string> PublicHeaderFiles()
{
    const std::string strUmbrella = QSDX_PUBLIC_HEADER_PATH;
    std::vector<std::string> vecFiles = {strUmbrella};
    const std::string strFolder = strUmbrella.substr(0, strUmbrella.rfind('/') + 1) + "QsDx";
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        if (entry.path().extension() == ".h") vecFiles.push_back(entry.path().string());
    return vecFiles;
}
} // namespace

// The umbrella includes every family header of the folder: an installed
// header that QsDxSDK.h leaves out would be missed by its callers.
TEST(PublicHeader, UmbrellaIncludesEveryFamilyHeader)
{
    const std::vector<std::string> vecFiles = PublicHeaderFiles();
    ASSERT_GT(vecFiles.size(), 2u);
    std::ifstream umbrella(vecFiles[0]);
    const std::string strUmbrella((std::istreambuf_iterator<char>(umbrella)), std::istreambuf_iterator<char>());
    for (size_t i = 1; i < vecFiles.size(); ++i) {
        const std::string strName = vecFiles[i].substr(vecFiles[i].rfind('/') + 1);
        EXPECT_NE(strUmbrella.find("#include \"QsDx/" + strName + "\""), std::string::npos)
            << strName << " is not included by QsDxSDK.h";
    }
}

// Every status code the header documents has a QSDX_E_ name there, and every
// name has a text from QsDx_GetErrorInfo: a caller can look up what any
// documented failure means.
TEST(PublicHeader, EveryDocumentedCodeHasANameAndAText)
{
    // The umbrella and every family header it includes.
    std::stringstream text;
    const std::vector<std::string> vecFiles = PublicHeaderFiles();
    ASSERT_GT(vecFiles.size(), 2u);
    for (const std::string& strPath : vecFiles) {
        std::ifstream file(strPath);
        ASSERT_TRUE(file.good()) << strPath;
        text << file.rdbuf() << '\n';
    }
    const std::string strHeader = text.str();

    std::set<int> setNamed;
    const std::regex reName(R"(#define QSDX_E_\w+ \((-\d+)\))");
    for (auto it = std::sregex_iterator(strHeader.begin(), strHeader.end(), reName); it != std::sregex_iterator(); ++it)
        setNamed.insert(std::stoi((*it)[1]));
    ASSERT_FALSE(setNamed.empty());

    // Codes in the documentation: five-digit negative numbers from -59999 to -99999 (not inside a longer number).
    std::set<int> setDocumented;
    const std::regex reCode(R"((^|[^0-9.])(-[5-9]\d{4})(?![0-9.]))");
    for (auto it = std::sregex_iterator(strHeader.begin(), strHeader.end(), reCode); it != std::sregex_iterator(); ++it)
        setDocumented.insert(std::stoi((*it)[2]));
    for (int nCode : setDocumented) EXPECT_EQ(setNamed.count(nCode), 1u) << nCode << " is documented without a name";

    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    for (int nCode : setNamed) {
        char szText[256] = "";
        ASSERT_EQ(QsDx_GetErrorInfo(nCode, szText), 0);
        EXPECT_NE(szText[0], '\0') << nCode << " has no text";
    }
    QsDx_Destroy();
}
