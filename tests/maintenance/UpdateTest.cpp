// Firmware upload (plain file, image package, update package, damaged package,
// a link dropped halfway), program management and the bulk channels against
// the simulated sensor.
#include "tests/maintenance/MaintenanceSimFixture.h"

#include "services/QsUpdatePackageSuite.h"

namespace {

using Update = IQsDeviceUpdateInterface;

class CQsRecordProgress : public IQsProgressNotify
{
public:
    void OnProgress(float fProgress, float fTotal) override
    {
        vecProgress.push_back(fProgress);
        EXPECT_FLOAT_EQ(fTotal, 100.0f);
    }
    std::vector<float> vecProgress;
};

/** A file object over bytes in memory that can fail a read or deliver less. */
class CQsMemoryFile : public IQsFile
{
public:
    explicit CQsMemoryFile(std::vector<unsigned char> vec) : m_vec(std::move(vec)) {}
    int Read(void* pBuffer, uint32_t nLength, int& nRead) override
    {
        nRead = 0;
        if (m_nReads++ == m_nFailAtRead) return m_nReadError;
        size_t n = std::min<size_t>(nLength, m_vec.size() - std::min(m_nPos, m_vec.size()));
        if (m_nReads - 1 == m_nShortAtRead && n > 0) --n;
        if (n != 0) std::memcpy(pBuffer, m_vec.data() + m_nPos, n);
        m_nPos += n;
        nRead = static_cast<int>(n);
        return 0;
    }
    int64_t Tell() override { return static_cast<int64_t>(m_nPos); }
    int Seek(int64_t nOffset, int nOrigin) override
    {
        const int64_t nNew = (nOrigin == QS_SEEK_CURRENT ? static_cast<int64_t>(m_nPos) : 0) + nOffset;
        if (nNew < 0) return -1;
        m_nPos = static_cast<size_t>(nNew);
        return 0;
    }
    int64_t GetSize() override { return static_cast<int64_t>(m_vec.size()); }

    int m_nFailAtRead = -1;
    int m_nShortAtRead = -1;
    int m_nReadError = 0x77;

private:
    std::vector<unsigned char> m_vec;
    size_t m_nPos = 0;
    int m_nReads = 0;
};

class CQsUpdateTest : public CQsMaintenanceSimFixture
{
protected:
    /** Sub-command words of every message 202, in order. */
    std::vector<uint32_t> SubCommands() const
    {
        std::vector<uint32_t> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(202)) vec.push_back(r.Word(0));
        return vec;
    }
    /** (offset, length) of every data chunk. */
    std::vector<std::pair<uint32_t, uint32_t>> Chunks() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(202)) {
            if (r.Word(0) == 1) vec.emplace_back(r.Word(4), r.Word(8));
        }
        return vec;
    }
    SQsSimRequest Find(uint32_t nSub) const
    {
        for (const SQsSimRequest& r : m_sim.GetRequests(202)) {
            if (r.Word(0) == nSub) return r;
        }
        return SQsSimRequest();
    }
    std::string EndDigest() const
    {
        const SQsSimRequest r = Find(2);
        return r.vecPayload.size() == 36 ? std::string(r.vecPayload.begin() + 4, r.vecPayload.end()) : std::string();
    }
    IQsUpdatePackageSuite::SQsPackageInfo Info(const char* pszProject, const char* pszVersion, int nType,
                                               const std::vector<unsigned char>& vecPayload) const
    {
        IQsUpdatePackageSuite::SQsPackageInfo info;
        std::memset(&info, 0, sizeof(info));
        std::snprintf(info.szProject, sizeof(info.szProject), "%s", pszProject);
        std::snprintf(info.szVersion, sizeof(info.szVersion), "%s", pszVersion);
        std::snprintf(info.szMD5, sizeof(info.szMD5), "%s",
                      QsVerifyUtils::MD5Hex(vecPayload.data(), vecPayload.size()).c_str());
        info.nType = nType;
        return info;
    }
};

TEST_F(CQsUpdateTest, PlainFileGoesInChunksWithProgressAndItsDigest)
{
    const std::vector<unsigned char> vecData = QsPattern(70000);
    const std::string strPath = m_folder.Write("fw.bin", vecData);
    CQsRecordProgress progress;
    ASSERT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "laser", "2.0.1", strPath.c_str(), &progress), 0);

    EXPECT_EQ(SubCommands(), (std::vector<uint32_t>{8, 3, 0, 1, 1, 1, 2}));
    const SQsSimRequest key = Find(8);
    std::vector<unsigned char> vecPlainKey(16, 0);
    vecPlainKey[0] = 8; // {8, not scrambled, eight zero key bytes}
    EXPECT_EQ(key.vecPayload, vecPlainKey);
    const SQsSimRequest header = Find(0);
    EXPECT_EQ(header.Word(4), 70000u);
    EXPECT_EQ(header.Word(8), 0u); // package type of a plain file
    EXPECT_STREQ(reinterpret_cast<const char*>(header.vecPayload.data() + 12), "laser");
    EXPECT_STREQ(reinterpret_cast<const char*>(header.vecPayload.data() + 44), "2.0.1");
    EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 32768}, {32768, 32768}, {65536, 4464}}));
    EXPECT_EQ(EndDigest(), QsVerifyUtils::MD5Hex(vecData.data(), vecData.size()));
    // 0, then the running sums of the float step 100/3, then the last sum again.
    const float fStep = 100.0f / 3.0f;
    const std::vector<float> vecExpected{0.0f, fStep, fStep + fStep, fStep + fStep + fStep, fStep + fStep + fStep};
    ASSERT_EQ(progress.vecProgress.size(), vecExpected.size());
    for (size_t i = 0; i < vecExpected.size(); ++i) EXPECT_FLOAT_EQ(progress.vecProgress[i], vecExpected[i]) << i;

    const SQsSimUpload upload = m_maint.LastUpload();
    EXPECT_TRUE(upload.bComplete);
    EXPECT_EQ(upload.vecData, vecData);
    EXPECT_EQ(m_maint.Programs().back().strProject, "laser");
    EXPECT_EQ(m_maint.CurrentProgram(), 0); // installing does not switch the running program
}

TEST_F(CQsUpdateTest, ChunkSizesFollowTheUpdateType)
{
    struct SQsCase
    {
        Update::EQsXilinxUpdateType eType;
        size_t nSize;
        size_t nChunks;
        uint32_t nLast;
    };
    for (const SQsCase& c : {SQsCase{Update::QS_XILINX_UPDATE_1, 70000, 137, 368},
                             SQsCase{Update::QS_XILINX_UPDATE_0, 65536, 2, 32768},
                             SQsCase{Update::QS_XILINX_UPDATE_0, 0, 0, 0}}) {
        m_sim.ClearRequests();
        const std::vector<unsigned char> vecData = QsPattern(c.nSize, 3);
        const std::string strPath = m_folder.Write("fw.bin", vecData);
        ASSERT_EQ(m_pDevice->UpdateFile(c.eType, "p", "v", strPath.c_str(), nullptr), 0) << c.nSize;
        const auto vecChunks = Chunks();
        ASSERT_EQ(vecChunks.size(), c.nChunks) << c.nSize;
        if (!vecChunks.empty()) {
            EXPECT_EQ(vecChunks.back().second, c.nLast);
        }
        EXPECT_EQ(Find(3).Word(4), static_cast<uint32_t>(c.eType));
        EXPECT_EQ(EndDigest(), QsVerifyUtils::MD5Hex(vecData.data(), vecData.size())) << c.nSize;
    }
    EXPECT_EQ(EndDigest(), "d41d8cd98f00b204e9800998ecf8427e"); // MD5 of nothing
}

TEST_F(CQsUpdateTest, ImagePackageGoesWholeAndUpdatePackageSendsItsPayloadWithItsKey)
{
    CQsUpdatePackageSuite suite;
    const std::vector<unsigned char> vecBin = QsPattern(5000, 7);
    const std::string strBin = m_folder.Write("app.bin", vecBin);
    const std::string strInfo = m_folder.WriteText(
        "app.ini", "[Global]\nProject=camera\nVersion=3.1\nMD5=" +
                       QsVerifyUtils::MD5Hex(vecBin.data(), vecBin.size()) + "\nType=4\n");
    const std::string strImage = m_folder.File("app.img");
    ASSERT_TRUE(suite.CreateImagePackage(strInfo.c_str(), strBin.c_str(), strImage.c_str()));
    const std::vector<unsigned char> vecImage = QsReadHostFile(strImage);

    ASSERT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "ignored", "ignored", strImage.c_str(), nullptr), 0);
    EXPECT_EQ(Find(8).Word(4), 0u); // not scrambled
    EXPECT_EQ(Find(0).Word(4), static_cast<uint32_t>(vecImage.size()));
    EXPECT_EQ(Find(0).Word(8), 1u); // image package
    EXPECT_STREQ(reinterpret_cast<const char*>(Find(0).vecPayload.data() + 12), "camera");
    EXPECT_EQ(m_maint.LastUpload().vecData, vecImage);
    EXPECT_TRUE(m_maint.LastUpload().bComplete);

    m_sim.ClearRequests();
    const std::vector<unsigned char> vecPayload = QsPattern(40000, 11);
    const std::string strUpdate = m_folder.File("app.upd");
    ASSERT_TRUE(suite.CreateUpdatePackage(Info("motor", "9.9", 6, vecPayload), vecPayload.data(),
                                          static_cast<unsigned int>(vecPayload.size()), strUpdate.c_str()));
    const std::vector<unsigned char> vecFile = QsReadHostFile(strUpdate);
    ASSERT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "x", "y", strUpdate.c_str(), nullptr), 0);
    const SQsSimRequest key = Find(8);
    EXPECT_EQ(key.Word(4), 1u);
    EXPECT_TRUE(std::equal(key.vecPayload.begin() + 8, key.vecPayload.end(), vecFile.begin() + 143));
    EXPECT_EQ(Find(0).Word(4), 40000u);
    EXPECT_EQ(Find(0).Word(8), 6u);
    EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 32768}, {32768, 7232}}));
    // Only the payload, still scrambled; the sensor undoes it with the key and checks the package's MD5.
    EXPECT_EQ(m_maint.LastUpload().vecData, std::vector<unsigned char>(vecFile.begin() + 155, vecFile.begin() + 40155));
    EXPECT_EQ(EndDigest(), QsVerifyUtils::MD5Hex(vecPayload.data(), vecPayload.size()));
    EXPECT_TRUE(m_maint.LastUpload().bComplete);
    EXPECT_EQ(m_maint.Programs().back().strProject, "motor");
}

TEST_F(CQsUpdateTest, FileObjectUploadStartsAtThePayload)
{
    CQsUpdatePackageSuite suite;
    const std::vector<unsigned char> vecPayload = QsPattern(1500, 2);
    const std::string strUpdate = m_folder.File("obj.upd");
    ASSERT_TRUE(suite.CreateUpdatePackage(Info("obj", "1", 3, vecPayload), vecPayload.data(), 1500, strUpdate.c_str()));
    const std::vector<unsigned char> vecFile = QsReadHostFile(strUpdate);
    CQsMemoryFile file(vecFile);
    CQsRecordProgress progress;
    ASSERT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_1, "x", "y", &file, &progress), 0);
    EXPECT_EQ(Chunks(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 512}, {512, 512}, {1024, 476}}));
    EXPECT_EQ(m_maint.LastUpload().vecData, std::vector<unsigned char>(vecFile.begin() + 155, vecFile.end() - 38));
    EXPECT_TRUE(m_maint.LastUpload().bComplete);
    EXPECT_EQ(progress.vecProgress.size(), 5u);

    // A plain file object starts at its first byte whatever its position was.
    const std::vector<unsigned char> vecPlain = QsPattern(700, 4);
    CQsMemoryFile plain(vecPlain);
    plain.Seek(300, IQsFile::QS_SEEK_BEGIN);
    ASSERT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "plain", "2", &plain, nullptr), 0);
    EXPECT_EQ(m_maint.LastUpload().vecData, vecPlain);
}

TEST_F(CQsUpdateTest, DamagedPackageIsRefusedBeforeAnythingIsSent)
{
    CQsUpdatePackageSuite suite;
    const std::vector<unsigned char> vecPayload = QsPattern(3000);
    const std::string strUpdate = m_folder.File("good.upd");
    ASSERT_TRUE(suite.CreateUpdatePackage(Info("motor", "1", 2, vecPayload), vecPayload.data(), 3000,
                                          strUpdate.c_str()));
    const std::vector<unsigned char> vecGood = QsReadHostFile(strUpdate);
    struct SQsCase
    {
        const char* pszWhat;
        size_t nPos;
        uint32_t nValue;
        bool bTruncate;
    };
    for (const SQsCase& c : {SQsCase{"payload size beyond the file", 151, 0x7FFFFFF0u, false},
                             SQsCase{"payload size short of the tail", 151, 2000u, false},
                             SQsCase{"length past the end", 38, 0x7FFFFF00u, false},
                             SQsCase{"tail sign cut off", 0, 0, true}}) {
        std::vector<unsigned char> vecBad = vecGood;
        if (c.bTruncate) {
            vecBad.resize(vecBad.size() - 10);
        } else {
            std::memcpy(vecBad.data() + c.nPos, &c.nValue, 4);
        }
        const std::string strBad = m_folder.Write("bad.upd", vecBad);
        m_sim.ClearRequests();
        EXPECT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", strBad.c_str(), nullptr), -89997)
            << c.pszWhat;
        EXPECT_TRUE(m_sim.GetRequests(202).empty()) << c.pszWhat;
    }
    // The same holds for the file-object form.
    std::vector<unsigned char> vecBad = vecGood;
    const uint32_t nWrong = 1;
    std::memcpy(vecBad.data() + 151, &nWrong, 4);
    CQsMemoryFile file(vecBad);
    m_sim.ClearRequests();
    EXPECT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", &file, nullptr), -89997);
    EXPECT_TRUE(m_sim.GetRequests(202).empty());
}

TEST_F(CQsUpdateTest, FileErrorsEndTheUploadWithTheirCodes)
{
    EXPECT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", m_folder.File("missing").c_str(), nullptr),
              -1); // the file utilities' answer for a missing path
    EXPECT_TRUE(m_sim.GetRequests(202).empty());

    CQsMemoryFile failing(QsPattern(70000));
    failing.m_nFailAtRead = 3; // reads 0 to 2 are the package checks' sign reads
    int nRet = m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", &failing, nullptr);
    EXPECT_EQ(nRet, 0x77);
    EXPECT_EQ(Find(2).vecPayload.size(), 0u); // no end after a failed read

    m_sim.ClearRequests();
    CQsMemoryFile shortFile(QsPattern(70000));
    shortFile.m_nShortAtRead = 4;
    nRet = m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", &shortFile, nullptr);
    EXPECT_EQ(nRet, -89972);
    EXPECT_EQ(Find(2).vecPayload.size(), 0u);

    // A refused chunk stops the upload: nothing more goes out and the sensor installs nothing.
    m_sim.ClearRequests();
    const size_t nPrograms = m_maint.Programs().size();
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 202;
    fault.nParam = 0x55;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 1; };
    fault.nSkip = 1;
    m_sim.AddFault(fault);
    const std::string strPath = m_folder.Write("fw.bin", QsPattern(100000));
    EXPECT_EQ(m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", strPath.c_str(), nullptr), 0x55);
    EXPECT_EQ(SubCommands(), (std::vector<uint32_t>{8, 3, 0, 1, 1}));
    EXPECT_EQ(m_maint.Programs().size(), nPrograms);
}

TEST_F(CQsUpdateTest, LinkDroppedMidUploadLeavesTheRunningProgramSelected)
{
    ASSERT_EQ(m_pDevice->SetCurPgm(1), 0);
    const std::vector<SQsSimProgram> vecBefore = m_maint.Programs();
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DROP_LINK;
    fault.nCommand = 202;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 1; };
    fault.nSkip = 1;
    m_sim.AddFault(fault);
    const std::string strPath = m_folder.Write("fw.bin", QsPattern(100000));
    CQsRecordProgress progress;
    const int nRet = m_pDevice->UpdateFile(Update::QS_XILINX_UPDATE_0, "p", "v", strPath.c_str(), &progress);
    EXPECT_NE(nRet, 0);
    EXPECT_EQ(progress.vecProgress.size(), 2u); // the start and the one chunk that went through
    EXPECT_EQ(Find(2).vecPayload.size(), 0u);

    ASSERT_TRUE(QsWaitFor([&] { return m_pDevice->Reconnect() == 0; }, 3000));
    EXPECT_EQ(m_pDevice->GetCurPgm(), 1);
    int nCount = 0;
    m_pDevice->QueryPgmList(nCount);
    EXPECT_EQ(nCount, static_cast<int>(vecBefore.size()));
    EXPECT_FALSE(m_maint.LastUpload().bComplete);
}

TEST_F(CQsUpdateTest, ProgramsAreListedSelectedFlaggedDeletedAndTheEMMCErased)
{
    m_maint.SetPrograms({{"a", "1"}, {"b", "2"}, {"c", "3"}}, 0);
    int nCount = 0;
    const Update::SQsSystemProjectInfo* pList = m_pDevice->QueryPgmList(nCount);
    ASSERT_EQ(nCount, 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(pList[2].byData), "c");
    EXPECT_STREQ(reinterpret_cast<const char*>(pList[2].byData + 32), "3");

    EXPECT_EQ(m_pDevice->SetCurPgm(2), 0);
    EXPECT_EQ(m_pDevice->GetCurPgm(), 2);
    EXPECT_EQ(m_pDevice->SetCurPgm(7), CQsSimMaintenance::s_nErrNoProgram); // the sensor's code, unchanged
    EXPECT_EQ(m_pDevice->SetNewPgmFlag(1), 0);
    EXPECT_EQ(m_maint.NewProgramFlag(), 1u);
    EXPECT_EQ(m_pDevice->DeleteSysPgm(2), CQsSimMaintenance::s_nErrRunning);
    EXPECT_EQ(m_pDevice->DeleteSysPgm(0), 0);
    m_pDevice->QueryPgmList(nCount);
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(m_pDevice->GetCurPgm(), 1);
    EXPECT_EQ(m_pDevice->EraseEMMC(0x100, 0x20), 0);
    EXPECT_EQ(m_maint.EraseRequests(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x100, 0x20}}));
    EXPECT_EQ(m_pDevice->QueryFSBLVersion(), static_cast<int>(m_maint.FSBLVersion()));

    char szNumber[16] = {};
    EXPECT_EQ(m_pDevice->WriteUserNumber("SN-0042"), 0);
    EXPECT_EQ(m_pDevice->ReadUserNumber(szNumber), 0);
    EXPECT_STREQ(szNumber, "SN-0042");

    // The sensor does not answer: -1 for the current program, an empty list.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_NO_REPLY;
    fault.nCommand = 202;
    fault.nTimes = 2;
    m_sim.AddFault(fault);
    EXPECT_EQ(m_pDevice->GetCurPgm(), -1);
    EXPECT_EQ(m_pDevice->QueryPgmList(nCount), nullptr);
    EXPECT_EQ(nCount, 0);
}

TEST_F(CQsUpdateTest, BulkChannelsCarryTheirBodies)
{
    const std::vector<unsigned char> vecPeta = QsPattern(300);
    EXPECT_EQ(m_pDevice->SendDataToPeta(vecPeta.data(), 300), 0);
    EXPECT_EQ(m_maint.PetaData(), vecPeta);
    EXPECT_EQ(m_pDevice->ActivePetaLinux(1), 0);
    EXPECT_EQ(m_maint.PetaActive(), 1u);
    EXPECT_EQ(m_pDevice->ActivePSChannel(1), 0);
    EXPECT_EQ(m_maint.PSChannel(), 1u);

    const std::vector<unsigned char> vecBig = QsPattern(5u * 1024u * 1024u, 5);
    m_sim.ClearRequests();
    EXPECT_EQ(m_pDevice->SendCustomTransData(vecBig.data(), static_cast<unsigned int>(vecBig.size())), 0);
    std::vector<std::pair<uint32_t, uint32_t>> vecChunks;
    for (const SQsSimRequest& r : m_sim.GetRequests(22)) {
        if (r.Word(4) == 2) vecChunks.emplace_back(r.Word(8), r.Word(12));
    }
    EXPECT_EQ(vecChunks, (std::vector<std::pair<uint32_t, uint32_t>>{
                             {0, 2097152}, {2097152, 2097152}, {4194304, 1048576}}));
    EXPECT_TRUE(m_maint.CustomTransComplete());
    EXPECT_EQ(m_maint.CustomTransData(), vecBig);
}

} // namespace
