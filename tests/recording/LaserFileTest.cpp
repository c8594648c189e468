// Laser data files through the exported functions: a recorded scan written
// and read back for every file type, and cut or over-long files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/recording/RecordingTestUtil.h"

#include "QsDxSDK.h"

namespace {

// Pairs a type constant with a file name whose extension the library must map back to that same
// type; both table-driven tests depend on the two fields agreeing.
struct SQsFileType
{
    int nType;
    // Used as the file name inside the test folder and as the label in failure messages.
    const char* pszName;
};
// A row added here runs through both the round trip and the damage test without further changes.
const SQsFileType s_arrTypes[] = {{QSDX_LASER_FILE_BINARY, "scan.qslf"}, {QSDX_LASER_FILE_TEXT, "scan.qslt"}};

/** A scan of lines with awkward values: negative, tiny, large floats, 64-bit stamps, an empty line. */
std::vector<std::vector<SQsDxLaserFilePoint>> MakeScan()
{
    // The five lines get 50, 51, 0, 53 and 54 points, so a reader's buffer of 100 fits every one
    // of them.
    std::vector<std::vector<SQsDxLaserFilePoint>> vecScan(5);
    for (size_t n = 0; n < vecScan.size(); ++n) {
        if (n == 2) continue; // a line without points
        for (int i = 0; i < 50 + static_cast<int>(n); ++i) {
            // nextafter moves each x to the neighbouring float, so a text writer that drops digits
            // changes the bits; for i = 0 it yields the smallest positive subnormal. The colour's
            // low three bytes are i, 2i and 3i: at i = 53 they are 0x35, 0x6A and 0x9F, so nothing
            // carries into the 0xFF on top.
            vecScan[n].push_back({std::nextafter(0.1f * i, 1e9f), -1234.5678f + i / 3.0f, 1e-7f * (i + 1),
                                  0xFF000000u | static_cast<uint32_t>(i * 0x010203)});
        }
    }
    return vecScan;
}

uint64_t StampOf(size_t n)
{
    return 0x100000000ull * n + 17u;
}

// The ASSERT macros need a void function and leave only this helper when they fail; the calling
// test carries on, so its own checks then fail too.
void WriteScan(int nType, const std::string& strPath, const std::vector<std::vector<SQsDxLaserFilePoint>>& vecScan)
{
    void* pFile = QsDx_CreateLaserFile(nType);
    ASSERT_NE(pFile, nullptr);
    double dSpeed = 250.75;
    // Parameter 1 stores the speed before the file is opened for writing; the round trip fetches
    // it back through parameter 2.
    ASSERT_EQ(QsDx_SetLaserFileParam(pFile, 1, &dSpeed, sizeof(dSpeed)), 0);
    ASSERT_EQ(QsDx_OpenLaserFile(pFile, strPath.c_str(), 1, 0), 0);
    for (size_t n = 0; n < vecScan.size(); ++n) {
        // A copy is taken because the line structure wants a non-const point pointer and the scan
        // is const.
        auto vecPoints = vecScan[n];
        // On writing, the count says how many points to take and the last field, the reader's
        // buffer room, stays 0. For the empty line the count is 0, so the pointer from data() may
        // be null.
        SQsDxLaserFileLine line = {StampOf(n), static_cast<uint32_t>(1000 + n), static_cast<int32_t>(vecPoints.size()),
                                   vecPoints.data(), 0};
        ASSERT_EQ(QsDx_WriteLaserFile(pFile, &line), 0);
    }
    ASSERT_EQ(QsDx_CloseLaserFile(pFile), 0);
}

TEST(QsLaserFileTest, RoundTripEveryType)
{
    const auto vecScan = MakeScan();
    for (const auto& t : s_arrTypes) {
        CQsRecordingFolder folder;
        const std::string strPath = folder.File(t.pszName);
        // Asked before the file exists, so the answer can come only from the name.
        EXPECT_EQ(QsDx_IsSupportLaserType(strPath.c_str()), t.nType) << t.pszName;
        WriteScan(t.nType, strPath, vecScan);

        void* pFile = QsDx_CreateLaserFile(t.nType);
        ASSERT_NE(pFile, nullptr);
        ASSERT_EQ(QsDx_OpenLaserFile(pFile, strPath.c_str(), 0, 0), 0) << t.pszName;
        // Starts at a value other than 250.75, so the comparison passes only if the call really
        // fills it in.
        double dSpeed = 0.0;
        ASSERT_EQ(QsDx_SetLaserFileParam(pFile, 2, &dSpeed, sizeof(dSpeed)), 0);
        EXPECT_EQ(dSpeed, 250.75) << t.pszName;
        std::vector<SQsDxLaserFilePoint> vecBuffer(100);
        for (size_t n = 0; n < vecScan.size(); ++n) {
            // The count starts at -1 so that the empty line must actively store 0; a count left
            // untouched cannot pass.
            SQsDxLaserFileLine line = {0, 0, -1, vecBuffer.data(), static_cast<int32_t>(vecBuffer.size())};
            // A successful read returns the line's number counted from 1, which leaves 0 free to
            // mean the end of the file.
            ASSERT_EQ(QsDx_ReadLaserFile(pFile, &line), static_cast<long long>(n + 1)) << t.pszName;
            EXPECT_EQ(line.nTimeStamp, StampOf(n));
            EXPECT_EQ(line.nEncoder, 1000 + n);
            ASSERT_EQ(line.nPointCount, static_cast<int32_t>(vecScan[n].size()));
            for (size_t i = 0; i < vecScan[n].size(); ++i) {
                // Comparing bytes demands the exact bit pattern of every float, with no tolerance
                // for rounding in the text form.
                EXPECT_EQ(std::memcmp(&vecBuffer[i], &vecScan[n][i], sizeof(SQsDxLaserFilePoint)), 0)
                    << t.pszName << " line " << n << " point " << i;
            }
        }
        SQsDxLaserFileLine end = {0, 0, 0, vecBuffer.data(), 100};
        EXPECT_EQ(QsDx_ReadLaserFile(pFile, &end), 0) << t.pszName;
        EXPECT_EQ(QsDx_CloseLaserFile(pFile), 0);
    }
}

TEST(QsLaserFileTest, CutOrOverlongFilesAreNeverReadPastTheirEnd)
{
    const auto vecScan = MakeScan();
    for (const auto& t : s_arrTypes) {
        CQsRecordingFolder folder;
        const std::string strGood = folder.File(t.pszName);
        WriteScan(t.nType, strGood, vecScan);
        struct stat st;
        ASSERT_EQ(::stat(strGood.c_str(), &st), 0);
        std::ifstream in(strGood, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string strBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

        struct SQsDamage
        {
            const char* pszName;
            std::string strBytes;
        };
        const SQsDamage arrDamage[] = {
            {"cut in the last line", strBytes.substr(0, strBytes.size() - 7)},
            {"trailing bytes", strBytes + std::string("\x05\x00\x00", 3)},
        };
        for (const auto& d : arrDamage) {
            const std::string strPath = folder.File(std::string("bad_") + t.pszName);
            folder.Write(std::string("bad_") + t.pszName, d.strBytes);
            void* pFile = QsDx_CreateLaserFile(t.nType);
            // Opening still succeeds: the damage is reported by the read that reaches it.
            ASSERT_EQ(QsDx_OpenLaserFile(pFile, strPath.c_str(), 0, 0), 0);
            std::vector<SQsDxLaserFilePoint> vecBuffer(100);
            long long nLast = 0;
            int nGood = 0;
            // Ten rounds exceed the five lines, so a reader that keeps returning lines fails the
            // test instead of looping forever. A plain end of file also leaves the loop, but its 0
            // does not match the expected code.
            for (int n = 0; n < 10; ++n) {
                SQsDxLaserFileLine line = {0, 0, 0, vecBuffer.data(), 100};
                nLast = QsDx_ReadLaserFile(pFile, &line);
                if (nLast <= 0) break;
                ++nGood;
            }
            EXPECT_EQ(nLast, -89997) << t.pszName << ": " << d.pszName;
            // Everything before the damage is delivered.
            EXPECT_EQ(nGood, d.strBytes.size() < strBytes.size() ? 4 : 5) << t.pszName << ": " << d.pszName;
            SQsDxLaserFileLine again = {0, 0, 0, vecBuffer.data(), 100};
            // The error persists: another read repeats it rather than turning into an end of file.
            EXPECT_EQ(QsDx_ReadLaserFile(pFile, &again), -89997);
            QsDx_CloseLaserFile(pFile);
        }
    }
}

TEST(QsLaserFileTest, HugeCountInAShortBinaryFile)
{
    CQsRecordingFolder folder;
    WriteScan(QSDX_LASER_FILE_BINARY, folder.File("h.qslf"), {});
    std::string strBytes;
    {
        std::ifstream in(folder.File("h.qslf"), std::ios::binary);
        strBytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Record head: stamp (8), encoder (4), a count of 1,000,000 points, and 16 bytes of points.
    const unsigned char arrHead[16] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x40, 0x42, 0x0F, 0};
    strBytes.append(reinterpret_cast<const char*>(arrHead), sizeof(arrHead));
    strBytes.append(16, '\0');
    folder.Write("h.qslf", strBytes);
    void* pFile = QsDx_CreateLaserFile(QSDX_LASER_FILE_BINARY);
    ASSERT_EQ(QsDx_OpenLaserFile(pFile, folder.File("h.qslf").c_str(), 0, 0), 0);
    std::vector<SQsDxLaserFilePoint> vecBuffer(4);
    SQsDxLaserFileLine line = {0, 0, 0, vecBuffer.data(), 4};
    // The count also exceeds the caller's room of 4, yet the expected code is the one for damaged
    // data, not the -59998 given for a small buffer. The check against the file's remaining length
    // must therefore decide first.
    EXPECT_EQ(QsDx_ReadLaserFile(pFile, &line), -89997);
    QsDx_CloseLaserFile(pFile);
}

TEST(QsLaserFileTest, Refusals)
{
    EXPECT_EQ(QsDx_CloseLaserFile(nullptr), -89974);
    SQsDxLaserFileLine line = {};
    // Reading is the exception among the null-handle calls: it returns 0, the same value as the
    // end of a file.
    EXPECT_EQ(QsDx_ReadLaserFile(nullptr, &line), 0);
    EXPECT_EQ(QsDx_WriteLaserFile(nullptr, &line), -89974);
    EXPECT_EQ(QsDx_OpenLaserFile(nullptr, "x.qslf", 0, 0), -89974);
    EXPECT_EQ(QsDx_SetLaserFileParam(nullptr, 1, nullptr, 0), -89974);
    EXPECT_EQ(QsDx_CreateLaserFile(7), nullptr);
    EXPECT_EQ(QsDx_IsSupportLaserType("scan.bmp"), 0);
    EXPECT_EQ(QsDx_IsSupportLaserType(nullptr), 0);

    CQsRecordingFolder folder;
    void* pFile = QsDx_CreateLaserFile(QSDX_LASER_FILE_BINARY);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(QsDx_WriteLaserFile(pFile, nullptr), -89973);
    EXPECT_EQ(QsDx_WriteLaserFile(pFile, &line), -89981); // not open
    EXPECT_EQ(QsDx_OpenLaserFile(pFile, folder.File("none.qslf").c_str(), 0, 0), -89981);
    // The name has the binary extension but the content does not, so the refusal rests on the
    // content.
    folder.Write("text.qslf", "QsLaserFile 1 5\n");
    EXPECT_EQ(QsDx_OpenLaserFile(pFile, folder.File("text.qslf").c_str(), 0, 0), -89997); // another type
    int nValue = 0;
    EXPECT_EQ(QsDx_SetLaserFileParam(pFile, 9, &nValue, sizeof(nValue)), -59998);

    // A line with more points than the caller's room: refused, skipped, the next line still read.
    WriteScan(QSDX_LASER_FILE_BINARY, folder.File("room.qslf"), MakeScan());
    // The handle stays usable after the failed opens above.
    ASSERT_EQ(QsDx_OpenLaserFile(pFile, folder.File("room.qslf").c_str(), 0, 0), 0);
    std::vector<SQsDxLaserFilePoint> vecSmall(10);
    SQsDxLaserFileLine small = {0, 0, 0, vecSmall.data(), 10};
    EXPECT_EQ(QsDx_ReadLaserFile(pFile, &small), -59998);
    // The refused read still reports the line's real size, so a caller can learn how much room it
    // needs.
    EXPECT_EQ(small.nPointCount, 50);
    EXPECT_EQ(QsDx_ReadLaserFile(pFile, &small), -59998);
    EXPECT_EQ(QsDx_ReadLaserFile(pFile, &small), 3); // the empty line fits
    EXPECT_EQ(small.nTimeStamp, StampOf(2));

    // Writing through a symbolic link is refused.
    CQsRecordingFolder outside;
    outside.Write("t.qslf", "keep");
    ASSERT_EQ(::symlink(outside.File("t.qslf").c_str(), folder.File("link.qslf").c_str()), 0);
    EXPECT_EQ(QsDx_OpenLaserFile(pFile, folder.File("link.qslf").c_str(), 1, 0), -89981);
    // A FIFO in the file's place is refused at once for reading and for writing; nothing waits for its other end.
    const std::string strFifo = folder.File("fifo.qslf");
    // An ordinary blocking open of a FIFO waits for its other end, so a regression here would show
    // up as a hanging test rather than a failed expectation.
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0644), 0);
    EXPECT_EQ(QsDx_OpenLaserFile(pFile, strFifo.c_str(), 0, 0), -89981);
    EXPECT_EQ(QsDx_OpenLaserFile(pFile, strFifo.c_str(), 1, 0), -89981);
    EXPECT_EQ(QsDx_CloseLaserFile(pFile), 0);
}

} // namespace
