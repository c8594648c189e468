// The algorithm parameter text file of the laser-algorithm service, saved
// from and loaded into the simulated sensor.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "algoreg/QsAlgoRegFixture.h"
#include "common/QsFileTraps.h"
#include "api/QsDxConfigFamily.h"
#include "services/QsHardwareLaserAlgo.h"

namespace {

// Checks the laser-algorithm service's parameter file in both directions against a simulated
// sensor: values planted in the registers are saved to text, and text is loaded back and compared
// with the registers. A test opens the service first, then either lets it write the file or writes
// one itself from a whole head that it edits line by line. The raw register helpers go round the
// service, so expected values don't depend on the code under test. For refused files, the
// simulator's request log shows that no write was sent.
class CQsAlgoParamFileTest : public CQsAlgoRegTest
{
protected:
    // Called by each test rather than from SetUp, so that a test can change the sensor's registers
    // before the service is opened. The file is named after the running test, which keeps tests
    // from sharing one. If the query fails, the path stays empty and TearDown removes nothing.
    void OpenService()
    {
        Open();
        ASSERT_EQ(QsDxConfig::_QueryHardwareLaserAlgo(m_hDevice, &m_pAlgo), 0);
        m_strPath = ::testing::TempDir() + "qsdx_algo_param_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    }
    void TearDown() override
    {
        // The service was obtained through the device handle, so it is released before the base
        // class tears down.
        QsSafeRelease(&m_pAlgo);
        if (!m_strPath.empty()) std::remove(m_strPath.c_str());
        CQsAlgoRegTest::TearDown();
    }
    // Gives an empty list when the file can't be opened, so a save that wrote nothing shows up as
    // a wrong line count.
    std::vector<std::string> FileLines() const
    {
        std::ifstream file(m_strPath);
        std::vector<std::string> vec;
        for (std::string str; std::getline(file, str);) vec.push_back(str);
        return vec;
    }
    void WriteFile(const std::vector<std::string>& vecLines) const
    {
        // Opening truncates an earlier file, and the stream's destructor flushes and closes it on
        // return, so the service reads the complete text.
        std::ofstream file(m_strPath);
        for (const std::string& str : vecLines) file << str << '\n';
    }
    // Stores the array's bytes unconverted as one block at the address, in the host's byte order.
    template <class T, size_t N> void Put(uint32_t nAddress, const T (&arr)[N])
    {
        m_sim.Registers().Write(nAddress, reinterpret_cast<const unsigned char*>(arr), sizeof(arr));
    }
    // The block must have exactly the array's size. If it is missing or of another size, the test
    // fails and the array keeps its earlier content.
    template <class T, size_t N> void Get(uint32_t nAddress, T (&arr)[N])
    {
        std::vector<unsigned char> vec;
        ASSERT_TRUE(m_sim.Registers().Read(nAddress, vec));
        ASSERT_EQ(vec.size(), sizeof(arr));
        std::memcpy(arr, vec.data(), sizeof(arr));
    }

    /** A whole head: the 38 rows with their keys at 1, Tu/Tv/Tk 5, 6, 7, the record and the single-eye lines. */
    static std::vector<std::string> WholeHead()
    {
        std::vector<std::string> vec;
        for (int nRow = 0; nRow < 38; ++nRow)
            vec.push_back("keXilinxReg_Algo_" + std::string(QsSimLaserAlgo::AutoRegisters()[size_t(nRow)].pszName) + " : 1");
        // These follow rows 0 to 37, so Tu is at index 38, the calibration switch at 41, its
        // record at 42 and the single-eye lines at 43 and 44. Tests edit lines by these indexes.
        for (const char* psz : {"Tu : 5.000000", "Tv : 6.000000", "Tk : 7.000000", "IsUseCalibParam: 1",
                                "CalibParam: 1.0 2.0 3.0 4.0 5.0", "IsUseSingleEye: 0", "SingleEyeParam: 1 2 3 4"})
            vec.push_back(psz);
        return vec;
    }

    IQsHardwareLaserAlgo* m_pAlgo = nullptr;
    std::string m_strPath;
};

// Every register the file holds to a non-default value, saved, the sensor
// back to its defaults, loaded: everything comes back. The automatic
// registers are the simulated sensor's own list.
TEST_F(CQsAlgoParamFileTest, TheFileRestoresWhatItSaved)
{
    OpenService();
    const std::vector<SQsSimAlgoReg>& vecRegs = QsSimLaserAlgo::AutoRegisters();
    for (const SQsSimAlgoReg& reg : vecRegs) m_sim.Registers().WriteU32(reg.nAddress, WordOf(reg, NonDefault(reg)));
    const float arrT[3] = {1.5f, -2.25f, 0.125f};
    Put(0x4000AC, arrT);
    const double arrPlane[5] = {0.5, -1.25, 3.0, 0.001, 42.0}; // exact with six decimals
    Put(0x300104, arrPlane);
    const float arrSE[4] = {1.5f, 2.5f, -3.5f, 0.25f};
    Put(0x300130, arrSE);
    m_sim.Registers().WriteU32(0x30012C, 1); // single-eye 3D on
    m_sim.Registers().WriteU32(0x300100, 1); // dynamic calibration parameters in use, mode 2
    m_sim.Registers().WriteU32(0x600144, 2);

    m_pAlgo->SaveAlgoParam(m_strPath.c_str());
    const std::vector<std::string> vecLines = FileLines();
    // The head's 45 lines already hold the first 38 registers; each further register adds one
    // line.
    ASSERT_EQ(vecLines.size(), 45 + vecRegs.size() - 38);
    EXPECT_EQ(vecLines[0], "keXilinxReg_Algo_SupportSS : " + std::to_string(static_cast<int>(NonDefault(vecRegs[0]))));
    EXPECT_EQ(vecLines[38], "Tu : 1.500000");
    EXPECT_EQ(vecLines[41], "IsUseCalibParam: 2");
    EXPECT_EQ(vecLines[42], "CalibParam: 0.500000 -1.250000 3.000000 0.001000 42.000000");
    EXPECT_EQ(vecLines[43], "IsUseSingleEye: 1");

    // Without this reset the comparisons below would pass even if the load wrote nothing.
    QsSimLaserAlgo::ResetDefaults(m_sim);
    m_pAlgo->LoadAlgoParam(m_strPath.c_str());
    for (const SQsSimAlgoReg& reg : vecRegs)
        EXPECT_EQ(Reg(reg.nAddress), WordOf(reg, NonDefault(reg))) << reg.pszName;
    float arrTBack[3] = {};
    Get(0x4000AC, arrTBack);
    EXPECT_EQ(std::memcmp(arrT, arrTBack, sizeof(arrT)), 0);
    // The record is read back at another address than the one the numbers were planted at. Its 48
    // bytes are a 4-byte choice, 4 bytes not checked here, and five doubles from offset 8: 8 + 5 x
    // 8 = 48.
    unsigned char arrRecord[48] = {};
    Get(0x60015C, arrRecord);
    int32_t nChoice = 0;
    std::memcpy(&nChoice, arrRecord, 4);
    EXPECT_EQ(nChoice, 2);
    EXPECT_EQ(std::memcmp(arrRecord + 8, arrPlane, sizeof(arrPlane)), 0);
    EXPECT_EQ(Reg(0x30012C), 1u);
    float arrSEBack[4] = {};
    Get(0x300130, arrSEBack);
    EXPECT_EQ(std::memcmp(arrSE, arrSEBack, sizeof(arrSE)), 0);
    // The plane flag goes to its copy as well.
    EXPECT_EQ(Reg(0x600160), Reg(0x60013C));

    // A saved single-eye switch of 0 switches it off again.
    m_sim.Registers().WriteU32(0x30012C, 0);
    m_pAlgo->SaveAlgoParam(m_strPath.c_str());
    // Switched on between save and load, so the 0 can only come from the file.
    m_sim.Registers().WriteU32(0x30012C, 1);
    m_pAlgo->LoadAlgoParam(m_strPath.c_str());
    EXPECT_EQ(Reg(0x30012C), 0u);
}

TEST_F(CQsAlgoParamFileTest, ASensorWithoutACountSavesTheHeadOnly)
{
    // Hook and stored value both go before the service opens, so it finds no count at any point.
    // The 38 rows of the head are still saved.
    m_sim.SetRegisterHook(0x700064, nullptr);
    m_sim.Registers().Remove(0x700064);
    OpenService();
    m_pAlgo->SaveAlgoParam(m_strPath.c_str());
    EXPECT_EQ(FileLines().size(), 45u);
}

TEST_F(CQsAlgoParamFileTest, CutOrMalformedFilesAreRefusedBeforeAnythingIsWritten)
{
    OpenService();
    const std::vector<std::string> vecHead = WholeHead();
    // Keeps the row's key intact so that only the text after it is bad. A row without its key
    // would be skipped, not refused, as the end of this test shows.
    const auto fnKey = [](int nRow) {
        return "keXilinxReg_Algo_" + std::string(QsSimLaserAlgo::AutoRegisters()[size_t(nRow)].pszName);
    };
    const struct
    {
        const char* pszCase;
        std::function<void(std::vector<std::string>&)> fnMutate;
    } arrCases[] = {
        {"empty", [](std::vector<std::string>& v) { v.clear(); }},
        {"cut after the rows", [](std::vector<std::string>& v) { v.resize(38); }},
        {"cut inside the calibration record", [](std::vector<std::string>& v) { v.resize(42); }},
        {"a row with its key and no number", [&](std::vector<std::string>& v) { v[3] = fnKey(3) + " : "; }},
        {"a row with its key and text", [&](std::vector<std::string>& v) { v[3] = fnKey(3) + " : x"; }},
        {"a row with a number and text", [&](std::vector<std::string>& v) { v[3] = fnKey(3) + " : 5x"; }},
        {"Tv without its number", [](std::vector<std::string>& v) { v[39] = "Tv : "; }},
        {"a calibration record of four numbers", [](std::vector<std::string>& v) { v[42] = "CalibParam: 1 2 3 4"; }},
        {"a single-eye switch that is not a number", [](std::vector<std::string>& v) { v[43] = "IsUseSingleEye: on"; }},
        {"a head line over 255 characters", [&](std::vector<std::string>& v) { v[5] += std::string(300, ' '); }},
    };
    for (const auto& c : arrCases) {
        // Each case edits a fresh copy, so faults don't add up.
        std::vector<std::string> vecLines = vecHead;
        c.fnMutate(vecLines);
        WriteFile(vecLines);
        // Empties the log so that the check for writes covers this case alone.
        m_sim.ClearRequests();
        EXPECT_EQ(m_pAlgo->CheckAlgoParam(m_strPath.c_str()), -89997) << c.pszCase;
        EXPECT_EQ(m_pAlgo->LoadAlgoParam(m_strPath.c_str()), -89997) << c.pszCase;
        EXPECT_TRUE(Writes().empty()) << c.pszCase << ": nothing is sent";
    }
    // A missing file, a folder and a FIFO in the file's place: -89981 at once, nothing sent.
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    traps.Folder("folder");
    m_sim.ClearRequests();
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened it would hang here.
    for (const std::string& strPath : {traps.File("missing"), traps.File("folder"), traps.PlantFifo("fifo")}) {
        EXPECT_EQ(m_pAlgo->LoadAlgoParam(strPath.c_str()), -89981) << strPath;
        EXPECT_EQ(m_pAlgo->CheckAlgoParam(strPath.c_str()), -89981) << strPath;
    }
    m_pAlgo->SaveAlgoParam("/nonexistent/dir/file.txt");
    EXPECT_TRUE(Writes().empty());

    // In a whole file a row without its key is left unwritten; the other rows, Tu/Tv/Tk and the record are written.
    std::vector<std::string> vecLines = vecHead;
    // Row 2 loses its key prefix. Its register is set to 77, unlike the file's 1, so a write would
    // be noticed.
    vecLines[2] = "LineDispatchWinMinThres : 1";
    WriteFile(vecLines);
    m_sim.Registers().WriteU32(0x60000C, 77);
    ASSERT_EQ(m_pAlgo->LoadAlgoParam(m_strPath.c_str()), 0);
    EXPECT_EQ(Reg(0x60000C), 77u);
    EXPECT_EQ(Reg(0x600008), 1u);
    EXPECT_EQ(Reg(0x60013C), 1u);
    float arrTBack[3] = {};
    Get(0x4000AC, arrTBack);
    EXPECT_EQ(arrTBack[0], 5.0f);
    EXPECT_EQ(arrTBack[2], 7.0f);
    // A file of the head alone, without the two single-eye lines, is whole too.
    vecLines.resize(43);
    // 43 lines end just after the calibration record; the case cut to 42 above lacks that record
    // and is refused.
    WriteFile(vecLines);
    EXPECT_EQ(m_pAlgo->LoadAlgoParam(m_strPath.c_str()), 0);
}

// Unlike the head, where a bad number refuses the whole file, unreadable lines after it are passed
// over and the good ones around them still take effect.
TEST_F(CQsAlgoParamFileTest, TheRegisterSectionSkipsWhatItCannotRead)
{
    OpenService();
    std::vector<std::string> vecLines = WholeHead();
    vecLines.push_back("");
    vecLines.push_back("no colon here");
    vecLines.push_back(": 5");
    vecLines.push_back("MinStgTh :");      // ends at its colon: the value is empty, an integer register gets 0
    vecLines.push_back("LazerWMinTh : 9");
    vecLines.push_back("RmvWkEndMultCoe : 2.5");
    vecLines.push_back("LazerWMinTh : 11"); // a later line replaces the earlier one
    vecLines.push_back("NotOnTheSensor : 3");
    WriteFile(vecLines);
    m_pAlgo->LoadAlgoParam(m_strPath.c_str());
    EXPECT_EQ(Reg(Named("MinStgTh").nAddress), 0u);
    EXPECT_EQ(Reg(Named("LazerWMinTh").nAddress), 11u);
    // A float register holds the number's bit pattern, so 2.5 is expected as the word 0x40200000,
    // not as a rounded integer.
    const float f = 2.5f;
    uint32_t nWord = 0;
    std::memcpy(&nWord, &f, 4);
    EXPECT_EQ(Reg(Named("RmvWkEndMultCoe").nAddress), nWord);
    // No line names this register, so it must still hold its default.
    EXPECT_EQ(Reg(Named("LazerWMaxTh").nAddress), QsSimLaserAlgo::DefaultWord(Named("LazerWMaxTh")));
}

} // namespace
