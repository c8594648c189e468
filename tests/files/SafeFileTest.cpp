// The one way the SDK opens its files: links, FIFOs, long paths and a deep
// working folder, each where a file would otherwise go elsewhere or block.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/QsSafeFile.h"
#include "tests/common/QsFileTraps.h"

namespace {

TEST(SafeFile, WriteRefusesEveryTrapAndLeavesItUntouched)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    const std::string strVictim = traps.PlantFileLink("link.dat");
    const std::string strElsewhere = traps.PlantFolderLink("linkdir");
    const std::string strFifo = traps.PlantFifo("fifo.dat");
    traps.Folder("dir.dat");
    const struct
    {
        std::string strPath;
        int nErrno;
    } arrCases[] = {
        {traps.File("link.dat"), ELOOP},             // a link at the name
        {traps.File("linkdir/new.dat"), ELOOP},      // a folder link
        {traps.File("linkdir//new.dat"), ELOOP},     // the same, written with a doubled slash
        {strFifo, ENXIO},                            // a FIFO without a reader: refused at once
        {traps.File("dir.dat"), EISDIR},             // a folder in the file's place
        {traps.File("missing/new.dat"), ENOENT},     // a folder that does not exist
        {"", EINVAL},
        {traps.Path() + "/" + std::string(4096 - traps.Path().size() - 1, 'n'), ENAMETOOLONG}, // one byte over
    };
    for (const auto& c : arrCases) {
        errno = 0;
        EXPECT_EQ(CQsSafeFile::OpenWrite(c.strPath.c_str()), -1) << c.strPath.substr(0, 80);
        EXPECT_EQ(errno, c.nErrno) << c.strPath.substr(0, 80);
        EXPECT_EQ(CQsSafeFile::OpenWriteStream(c.strPath.c_str()), nullptr);
    }
    EXPECT_EQ(CQsSafeFile::OpenWrite(nullptr), -1);
    EXPECT_EQ(CQsFileTraps::Read(strVictim), "precious");
    EXPECT_TRUE(traps.ElsewhereEmpty());
    struct stat st;
    ASSERT_EQ(::lstat(strFifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(SafeFile, WriteEmptiesOrAppendsARegularFileAndFitsTheLimitExactly)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    const std::string strFile = traps.Write("old.txt", "0123456789");
    std::FILE* pFile = CQsSafeFile::OpenWriteStream(strFile.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fputs("ab", pFile);
    std::fclose(pFile);
    EXPECT_EQ(CQsFileTraps::Read(strFile), "ab");
    pFile = CQsSafeFile::OpenWriteStream(strFile.c_str(), "ab");
    ASSERT_NE(pFile, nullptr);
    std::fputs("cd", pFile);
    std::fclose(pFile);
    EXPECT_EQ(CQsFileTraps::Read(strFile), "abcd");
    // 4095 characters and the terminator fill the limit; the name part may be at most 255 long.
    const std::string strFolder = traps.DeepFolder(4095 - 201);
    const std::string strLongest = strFolder + "/" + std::string(200, 'f');
    ASSERT_EQ(strLongest.size(), 4095u);
    EXPECT_TRUE(CQsSafeFile::PathFits(strLongest));
    EXPECT_FALSE(CQsSafeFile::PathFits(strLongest + "x"));
    const int nFd = CQsSafeFile::OpenWrite(strLongest.c_str());
    EXPECT_GE(nFd, 0) << errno;
    if (nFd >= 0) ::close(nFd);
}

TEST(SafeFile, ReadTakesRegularFilesOnlyAndNeverWaits)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    const std::string strFifo = traps.PlantFifo("fifo");
    traps.Folder("dir");
    const std::string strFile = traps.Write("file", "abc");
    std::vector<unsigned char> vec{1, 2};
    for (const std::string& strPath : {strFifo, traps.File("dir"), traps.File("missing"), std::string("/dev/zero")}) {
        EXPECT_EQ(CQsSafeFile::OpenRead(strPath.c_str()), -1) << strPath;
        EXPECT_EQ(CQsSafeFile::ReadAll(strPath.c_str(), vec, 100), CQsSafeFile::c_nUnreadable) << strPath;
        EXPECT_TRUE(vec.empty());
    }
    // A link to a regular file is read: reading through a link writes nothing anywhere.
    traps.PlantFileLink("link");
    std::string strText;
    EXPECT_EQ(CQsSafeFile::ReadAll(traps.File("link").c_str(), strText, 100), CQsSafeFile::c_nReadOk);
    EXPECT_EQ(strText, "precious");
    // The descriptor blocks again: a read returns the data, not EAGAIN.
    const int nFd = CQsSafeFile::OpenRead(strFile.c_str());
    ASSERT_GE(nFd, 0);
    EXPECT_EQ(::fcntl(nFd, F_GETFL) & O_NONBLOCK, 0);
    ::close(nFd);
    // The limit: exactly it is read, one byte more is refused and nothing kept.
    EXPECT_EQ(CQsSafeFile::ReadAll(strFile.c_str(), strText, 3), CQsSafeFile::c_nReadOk);
    EXPECT_EQ(strText, "abc");
    EXPECT_EQ(CQsSafeFile::ReadAll(strFile.c_str(), strText, 2), CQsSafeFile::c_nTooLarge);
    EXPECT_TRUE(strText.empty());
}

TEST(SafeFile, WorkingFolderHasNoFixedLimit)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    // Deeper than the 200 and 512 bytes the working folder was once read into.
    for (const size_t nLength : {size_t(600), size_t(3000)}) {
        const std::string strFolder = traps.DeepFolder(nLength);
        CQsWorkingFolder cwd(strFolder);
        ASSERT_TRUE(cwd.Ok());
        EXPECT_EQ(CQsSafeFile::WorkingFolder(), strFolder);
    }
}

TEST(SafeFile, MakeFolderRefusesALinkAndOtherThings)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    traps.PlantFolderLink("Result");
    traps.Write("File", "x");
    EXPECT_FALSE(CQsSafeFile::MakeFolder(traps.File("Result")));
    EXPECT_FALSE(CQsSafeFile::MakeFolder(traps.File("Result/")));
    EXPECT_FALSE(CQsSafeFile::MakeFolder(traps.File("File")));
    EXPECT_FALSE(CQsSafeFile::MakeFolder(traps.File("missing/new")));
    EXPECT_TRUE(CQsSafeFile::MakeFolder(traps.File("New")));
    EXPECT_TRUE(CQsSafeFile::MakeFolder(traps.File("New")));
    EXPECT_TRUE(traps.ElsewhereEmpty());
}

} // namespace
