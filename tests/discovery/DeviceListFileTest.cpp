// Reading the device-list file "DeviceList.ini".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/QsDeviceListFile.h"

using namespace QsDeviceListFile;

namespace {

std::vector<std::string> Addresses(const std::string& strText, bool* pbGlobal = nullptr)
{
    std::vector<SQsDeviceListEntry> vec;
    const bool bGlobal = ParseDeviceList(strText.data(), strText.size(), vec);
    if (pbGlobal != nullptr) *pbGlobal = bGlobal;
    std::vector<std::string> vecOut;
    for (const SQsDeviceListEntry& e : vec) vecOut.push_back(e.strAddress + (e.bValidAddress ? "" : "!"));
    return vecOut;
}

using VS = std::vector<std::string>;

} // namespace

struct SQsListCase
{
    const char* pszName;
    std::string strText;
    bool bGlobal;
    VS vecExpected; // "!" marks an address that is not a valid IPv4 text
};

class DeviceListFile : public ::testing::TestWithParam<SQsListCase>
{
};

TEST_P(DeviceListFile, ReadsTheEntries)
{
    const SQsListCase& c = GetParam();
    bool bGlobal = false;
    EXPECT_EQ(Addresses(c.strText, &bGlobal), c.vecExpected);
    EXPECT_EQ(bGlobal, c.bGlobal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceListFile,
    ::testing::Values(
        SQsListCase{"plain", "[Global]\nDeviceCount=2\nDevice0=127.0.0.2\nDevice1=127.0.0.3\n", true,
                    VS{"127.0.0.2", "127.0.0.3"}},
        SQsListCase{"crlf", "[Global]\r\nDeviceCount=2\r\nDevice0=127.0.0.2\r\nDevice1=127.0.0.3\r\n", true,
                    VS{"127.0.0.2", "127.0.0.3"}},
        SQsListCase{"no final line end, blanks", "[Global]\nDeviceCount=1\nDevice0=  127.0.0.2 \t", true,
                    VS{"127.0.0.2"}},
        SQsListCase{"no global", "DeviceCount=2\nDevice0=127.0.0.2\nDevice1=127.0.0.3\n", false, VS{}},
        SQsListCase{"empty", "", false, VS{}},
        SQsListCase{"entries before global are not read",
                    "Device0=10.0.0.1\nDeviceCount=5\n[Global]\nDeviceCount=1\nDevice0=127.0.0.2\n", true,
                    VS{"127.0.0.2"}},
        SQsListCase{"count larger than the entries, gap ends the list",
                    "[Global]\nDeviceCount=3\nDevice0=127.0.0.2\nDevice2=127.0.0.3\n", true, VS{"127.0.0.2"}},
        SQsListCase{"huge count", "[Global]\nDeviceCount=99999999999999\nDevice0=127.0.0.2\n", true,
                    VS{"127.0.0.2"}},
        SQsListCase{"negative count", "[Global]\nDeviceCount=-3\nDevice0=127.0.0.2\n", true, VS{}},
        SQsListCase{"no count line", "[Global]\nDevice0=127.0.0.2\n", true, VS{}},
        SQsListCase{"any order, count after entries",
                    "[Global]\nDevice1=127.0.0.3\nDevice0=127.0.0.2\nDeviceCount=2\n", true,
                    VS{"127.0.0.2", "127.0.0.3"}},
        SQsListCase{"index 1 is not taken from Device11",
                    "[Global]\nDeviceCount=2\nDevice0=127.0.0.2\nDevice11=127.0.0.9\n", true, VS{"127.0.0.2"}},
        SQsListCase{"garbage addresses are marked",
                    "[Global]\nDeviceCount=6\nDevice0=not-an-ip\nDevice1=300.1.1.1\nDevice2=1.2.3\n"
                    "Device3=1.2.3.4.5\nDevice4=\nDevice5=127.0.0.3\n",
                    true, VS{"not-an-ip!", "300.1.1.1!", "1.2.3!", "1.2.3.4.5!", "!", "127.0.0.3"}},
        SQsListCase{"section text inside a longer line", "; x [Global] y\nDeviceCount=1\n Device0=127.0.0.2\n",
                    true, VS{"127.0.0.2"}}));

TEST(DeviceListFileText, BinaryBytesAndLongLinesAreSafe)
{
    std::string strText = "[Global]\nDeviceCount=2\nDevice0=127.0.0.2";
    strText += std::string(1, '\0') + "junk\n";
    strText += "Device1=" + std::string(100000, '9') + "\n";
    bool bGlobal = false;
    EXPECT_EQ(Addresses(strText, &bGlobal), (VS{std::string("127.0.0.2") + '\0' + "junk!", std::string(100000, '9') + "!"}));
    EXPECT_TRUE(bGlobal);

    std::vector<SQsDeviceListEntry> vec;
    EXPECT_FALSE(ParseDeviceList(nullptr, 10, vec));
}

TEST(DeviceListFileText, ManyEntriesInReverseOrderAreAllRead)
{
    // Each index is looked up once, whatever the order: a long list is no slower than its size.
    const int nCount = 30000; // well inside the 1 MiB that is read
    std::string strText = "[Global]\nDeviceCount=" + std::to_string(nCount) + "\n";
    for (int i = nCount - 1; i >= 0; --i) {
        strText += "Device" + std::to_string(i) + "=10." + std::to_string(i / 65536) + "." +
                   std::to_string((i / 256) % 256) + "." + std::to_string(i % 256) + "\n";
    }
    std::vector<SQsDeviceListEntry> vec;
    ASSERT_TRUE(ParseDeviceList(strText.data(), strText.size(), vec));
    ASSERT_EQ(vec.size(), static_cast<size_t>(nCount));
    EXPECT_EQ(vec[0].strAddress, "10.0.0.0");
    EXPECT_EQ(vec[nCount - 1].nIndex, nCount - 1);
    EXPECT_EQ(vec[300].strAddress, "10.0.1.44");
    EXPECT_TRUE(vec[300].bValidAddress);
}

TEST(DeviceListFileText, PatternNeedsTheExactIndexDigits)
{
    EXPECT_EQ(Addresses("[Global]\nDeviceCount=3\nDevice00=1.1.1.1\nDevice0=2.2.2.2 Device1=3.3.3.3\n"
                        "xDevice2=4.4.4.4\n"),
              (VS{"2.2.2.2 Device1=3.3.3.3!", "3.3.3.3", "4.4.4.4"}));
    EXPECT_EQ(Addresses("[Global]\nDeviceCount=1\nDevice0=\nDevice0=5.5.5.5\n"), (VS{"!"}))
        << "the first line with the pattern counts";
}

TEST(DeviceListFileText, DottedIPv4Check)
{
    for (const char* psz : {"0.0.0.0", "127.0.0.2", "255.255.255.255", "198.18.1.2"})
        EXPECT_TRUE(IsDottedIPv4(psz)) << psz;
    for (const char* psz : {"", "1", "1.2.3.", ".1.2.3", "1..2.3", "256.1.1.1", "1.2.3.4 ", "0001.1.1.1", "a.b.c.d",
                            "-1.2.3.4"})
        EXPECT_FALSE(IsDottedIPv4(psz)) << psz;
    EXPECT_FALSE(IsDottedIPv4(nullptr));
}
