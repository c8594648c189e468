// The profile name list, the raw data areas and their limits, and the
// refusal of damaged records and unsafe files.
#include "profile/QsProfileFixture.h"
#include "profile/QsProfileValues.h"
#include "services/QsHardwareStrobeLaser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace {

using Names = char[10][64];

// The buffer is filled with 'x' first, so bytes the library leaves unwritten show up in the
// comparison instead of passing for an empty name. strnlen stops at 64, so a name without a
// terminator comes back as 64 characters and is not read past its row. nSlot must be 0 to 9, as it
// indexes the array unchecked.
std::string NameAt(void* hDevice, int nSlot)
{
    Names names;
    std::memset(names, 'x', sizeof(names));
    EXPECT_EQ(QsDx_ReadProfileNameList(hDevice, names), 0);
    return std::string(names[nSlot], strnlen(names[nSlot], 64));
}

// The same length and seed give the same bytes, so a test can rebuild the expected data instead of
// keeping it.
QsBytes Pattern(uint32_t nLength, uint32_t nSeed)
{
    QsBytes vec(nLength);
    // The multiplier is odd, so different seeds start from different 32-bit states; the unsigned
    // arithmetic wraps by design. Seed 0 starts at 1, steps to 1103527590, and bits 16 to 23 of
    // that give 198 as the first byte. The low bits of such a generator repeat after short cycles,
    // which is why the byte is taken from higher up.
    uint32_t n = nSeed * 2654435761u + 1;
    for (auto& by : vec) {
        n = n * 1103515245u + 12345u;
        by = static_cast<unsigned char>(n >> 16);
    }
    return vec;
}

} // namespace

// Gives each test an open sensor and a temporary directory of its own, plus helpers that cut and
// patch saved records by offset. The layout they rely on: 38 bytes of leading text, the version at
// 38, the length at 42, the entry count at 46 and the first entry at 50. An entry is a 4-byte tag,
// a 4-byte value size and the value. The length counts from offset 46, so it includes the count
// field, and the trailing text starts at 46 + length.
class CQsProfileStoreTest : public CQsProfileTest
{
protected:
    void SetUp() override
    {
        CQsProfileTest::SetUp();
        OpenSensor();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char szDir[] = "/tmp/qsdx-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(szDir), nullptr);
        m_strDir = szDir;
    }
    // GoogleTest also runs this after a failed ASSERT in the test body, so the directory goes away
    // on that path too. The base class is torn down last, in reverse order of SetUp.
    void TearDown() override
    {
        const std::string strCmd = "rm -rf '" + m_strDir + "'";
        EXPECT_EQ(std::system(strCmd.c_str()), 0);
        CQsProfileTest::TearDown();
    }
    // Goes to the device interface directly, so a test can move the exposure without using the
    // profile functions it is checking. The mode is set to manual along with the value.
    int SetExpose(uint32_t nValue)
    {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(Handle(), spDevice.Receive());
        return spDevice->SetExpose(keExposeMode_Manual, nValue);
    }
    uint32_t Expose()
    {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(Handle(), spDevice.Receive());
        EQsDxExposeMode eMode = keExposeMode_Manual;
        // If GetExpose leaves the value alone, the result is 0, which no test here expects, so the
        // comparison in the test fails.
        unsigned int nValue = 0;
        spDevice->GetExpose(eMode, nValue);
        return nValue;
    }
    /** The record of a file saved now at exposure nExpose. */
    QsBytes SavedRecord(uint32_t nExpose)
    {
        // The device stays at nExpose afterwards. A test that wants to see whether a later load
        // took effect must first set another exposure.
        EXPECT_EQ(SetExpose(nExpose), 0);
        // Each call saves to the same path; the caller gets the bytes in memory, so a later save
        // does not alter them.
        const std::string strPath = m_strDir + "/record";
        EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), strPath.c_str()), 0);
        return ReadFile(strPath);
    }
    static QsBytes ReadFile(const std::string& strPath)
    {
        // One byte more than the largest record, so a file that is too long comes back with a
        // visibly wrong size instead of being cut to a plausible one.
        QsBytes vec(CQsUserProfile::s_nAreaSize + 1);
        FILE* pFile = std::fopen(strPath.c_str(), "rb");
        // A file that cannot be opened gives the same empty result as an empty file.
        if (pFile == nullptr) return QsBytes();
        vec.resize(std::fread(vec.data(), 1, vec.size(), pFile));
        std::fclose(pFile);
        return vec;
    }
    // Returns void because the ASSERT macros need it; a failed one leaves only this helper, not
    // the calling test. Mode "wb" drops earlier content, so a shorter record leaves no tail of the
    // last one. An empty vector writes 0 items, which matches its size and produces an empty file.
    void WriteFile(const std::string& strPath, const QsBytes& vec)
    {
        FILE* pFile = std::fopen(strPath.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        ASSERT_EQ(std::fwrite(vec.data(), 1, vec.size(), pFile), vec.size());
        std::fclose(pFile);
    }
    int LoadBytes(const QsBytes& vec)
    {
        const std::string strPath = m_strDir + "/load";
        WriteFile(strPath, vec);
        return QsDx_RestoreUserSettingFromFile(Handle(), strPath.c_str());
    }
    // Copies with memcpy because the record's fields, at offsets such as 38, 42 and 46, are not
    // aligned to 4 bytes. Nothing is bounds-checked: the caller must make sure that nAt + 4 lies
    // within the data.
    static uint32_t U32At(const QsBytes& vec, size_t nAt)
    {
        uint32_t n = 0;
        std::memcpy(&n, vec.data() + nAt, 4);
        return n;
    }
    static void PutU32(QsBytes& vec, size_t nAt, uint32_t n) { std::memcpy(vec.data() + nAt, &n, 4); }
    /** Offset of the first entry with nTag (0 when there is none). */
    static size_t FindTag(const QsBytes& vec, uint32_t nTag)
    {
        // The walk believes the stored count and sizes, so it may only be used on an intact
        // record.
        const uint32_t nCount = U32At(vec, 46);
        size_t nAt = 50;
        for (uint32_t i = 0; i < nCount; ++i) {
            if (U32At(vec, nAt) == nTag) return nAt;
            // Steps over the 8-byte tag and size and then the value: a 4-byte value at offset 50
            // puts the next entry at 62. As entries start at 50, the result 0 cannot be mistaken
            // for one.
            nAt += 8 + U32At(vec, nAt + 4);
        }
        return 0;
    }
    /** The record with one more entry (tag, value) behind the others. */
    static QsBytes WithEntryAtEnd(const QsBytes& vec, uint32_t nTag, const QsBytes& vecValue)
    {
        // The end of the entries, which is also where the trailing text begins.
        const long nEnd = 46 + static_cast<long>(U32At(vec, 42));
        QsBytes out(vec.begin(), vec.begin() + nEnd);
        const QsBytes vecEntry = [&] {
            QsBytes e(8);
            std::memcpy(e.data(), &nTag, 4);
            const uint32_t nSize = static_cast<uint32_t>(vecValue.size());
            std::memcpy(e.data() + 4, &nSize, 4);
            e.insert(e.end(), vecValue.begin(), vecValue.end());
            return e;
        }();
        out.insert(out.end(), vecEntry.begin(), vecEntry.end());
        // The trailing text and the padding move back behind the new entry. The total is then
        // usually no longer a multiple of 512, which the loader accepts.
        out.insert(out.end(), vec.begin() + nEnd, vec.end());
        // Length and count must grow together: a 4-byte value adds 12 to the length and 1 to the
        // count. With only the count raised the record would be refused, as the damage cases
        // further down show.
        PutU32(out, 42, U32At(vec, 42) + static_cast<uint32_t>(vecEntry.size()));
        PutU32(out, 46, U32At(vec, 46) + 1);
        return out;
    }
    std::string m_strDir;
};

// ---- names ----

TEST_F(CQsProfileStoreTest, AFreshSensorListsNoProfiles)
{
    Names names;
    std::memset(names, 'x', sizeof(names));
    ASSERT_EQ(QsDx_ReadProfileNameList(Handle(), names), 0);
    // Compares all 64 bytes of each row, so leftovers behind a terminator would be noticed as
    // well.
    for (const auto& name : names) EXPECT_EQ(std::string(name, 64), std::string(64, '\0'));
    // Two different failures: -89981 means that the list has no such name, -89997 that the place
    // holds no valid record.
    EXPECT_EQ(QsDx_RestoreUserSettingFromName(Handle(), "anything"), -89981);
    EXPECT_EQ(QsDx_RestoreUserSettingFromIndex(Handle(), 4), -89997) << "an erased slot holds no record";
    EXPECT_EQ(QsDx_RestoreDefaultSetting(Handle()), -89997);
}

TEST_F(CQsProfileStoreTest, NamesFollowTheirLatestSave)
{
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 1, "A"), 0);
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 2, "B"), 0);
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 2, "C"), 0);
    EXPECT_EQ(NameAt(Handle(), 1), "A");
    EXPECT_EQ(NameAt(Handle(), 2), "C") << "a new name replaces the slot's old one";
    EXPECT_EQ(QsDx_RestoreUserSettingFromName(Handle(), "B"), -89981);

    // "A" saved again into slot 3: the name moves there, so a restore by it
    // brings back what was saved under it last.
    ASSERT_EQ(SetExpose(1700), 0);
    // Slot 3 now holds exposure 1700, while slot 1 still holds the value from its own save, made
    // before this test touched the exposure.
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 3, "A"), 0);
    EXPECT_EQ(NameAt(Handle(), 3), "A");
    EXPECT_EQ(NameAt(Handle(), 1), "");
    // A third value, so a restore that reports success but changes nothing would read 1200 and
    // fail.
    ASSERT_EQ(SetExpose(1200), 0);
    ASSERT_EQ(QsDx_RestoreUserSettingFromName(Handle(), "A"), 0);
    EXPECT_EQ(Expose(), 1700u);
    // Slot 1 keeps its record, without a name.
    ASSERT_EQ(QsDx_RestoreUserSettingFromIndex(Handle(), 1), 0);
    // 1000 is the exposure the sensor started with, as recorded by the first save.
    EXPECT_EQ(Expose(), 1000u);
}

TEST_F(CQsProfileStoreTest, LongNamesAreCutTo63CharactersAndKeepTheirTerminator)
{
    const std::string strLong(80, 'n');
    // 68 characters that differ from strLong only after the 63rd.
    const std::string strOther = std::string(63, 'n') + "other";
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 5, strLong.c_str()), 0);
    EXPECT_EQ(NameAt(Handle(), 5), std::string(63, 'n'));
    Names names;
    ASSERT_EQ(QsDx_ReadProfileNameList(Handle(), names), 0);
    EXPECT_EQ(names[5][63], '\0');
    // A second name that shares the first 63 characters is the same stored
    // name: it moves to the new slot instead of making two equal entries.
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 6, strOther.c_str()), 0);
    EXPECT_EQ(NameAt(Handle(), 6), std::string(63, 'n'));
    EXPECT_EQ(NameAt(Handle(), 5), "");
    // The search text is 80 characters long and the stored name 63, so a lookup has to apply the
    // same cut as a save.
    EXPECT_EQ(QsDx_RestoreUserSettingFromName(Handle(), strLong.c_str()), 0);
}

TEST_F(CQsProfileStoreTest, SlotsOutsideZeroToNineAreRefusedAndChangeNothing)
{
    const QsBytes vecBefore = m_pSensor->sim.Store().PeekAppData(CQsUserProfile::s_nNameListAddress, 512);
    EXPECT_EQ(QsDx_SaveUserSetting(Handle(), 10, "ten"), -79945);
    // Read as a signed number this is -1, which a check of the upper bound alone would let
    // through.
    EXPECT_EQ(QsDx_SaveUserSetting(Handle(), 0xFFFFFFFFu, "ten"), -79945);
    EXPECT_EQ(QsDx_RestoreUserSettingFromIndex(Handle(), 10), -79945);
    EXPECT_EQ(m_pSensor->sim.Store().PeekAppData(CQsUserProfile::s_nNameListAddress, 512), vecBefore);
    // A valid one-byte buffer, so the slot number is the only reason left to refuse these calls.
    unsigned char by = 0;
    EXPECT_EQ(QsDx_ReadUserProfile(Handle(), 10, &by, 1), -79945);
    EXPECT_EQ(QsDx_WriteUserProfile(Handle(), 10, &by, 1), -79945);
}

TEST_F(CQsProfileStoreTest, ADamagedNameListGivesAnEmptyList)
{
    ASSERT_EQ(QsDx_SaveUserSetting(Handle(), 1, "A"), 0);
    QsBytes vecList = m_pSensor->sim.Store().PeekAppData(CQsUserProfile::s_nNameListAddress, 512);
    // A count that runs past the list's length.
    QsBytes vecBad = vecList;
    // The name list keeps its entry count at offset 46, like a settings record. Only the count
    // changes here; the length still describes the single entry.
    PutU32(vecBad, 46, 1000);
    ASSERT_TRUE(m_pSensor->sim.Store().PokeAppData(CQsUserProfile::s_nNameListAddress, vecBad));
    EXPECT_EQ(NameAt(Handle(), 1), "");
    // Intact again: listed.
    ASSERT_TRUE(m_pSensor->sim.Store().PokeAppData(CQsUserProfile::s_nNameListAddress, vecList));
    // The empty result for the damaged list must not be remembered: the next call has to read the
    // store again.
    EXPECT_EQ(NameAt(Handle(), 1), "A");
}

// ---- raw areas ----

TEST_F(CQsProfileStoreTest, EveryRawAreaGivesBackItsBytesWithoutTouchingItsNeighbours)
{
    using FnWrite = int (*)(void*, unsigned char*, unsigned int);
    struct SArea
    {
        const char* pszName;
        uint32_t nAddress;
        std::function<int(unsigned char*, unsigned int)> fnWrite;
        std::function<int(unsigned char*, unsigned int)> fnRead;
    };
    void* h = Handle();
    // Turns a function that takes a handle into one that takes only buffer and length, so all
    // areas fit the same table row. The handle and the function pointer are captured by value,
    // since the inner lambda outlives this call.
    auto Bind = [h](FnWrite fn) { return [h, fn](unsigned char* p, unsigned int n) { return fn(h, p, n); }; };
    std::vector<SArea> vecAreas = {
        {"head block", 0xE00200, Bind(QsDx_WriteUseProfileHeadBlock), Bind(QsDx_ReadUseProfileHeadBlock)},
        {"default data", 0xF80200, Bind(QsDx_WriteDefaultData), Bind(QsDx_ReadDefaultData)},
        {"runtime data", 0x1080200, Bind(QsDx_WriteRuntimeData), Bind(QsDx_ReadRuntimeData)},
    };
    // The first, a middle and the last slot. With a stride of 0x100000, slot 4 lies at 0x800200
    // and slot 9 at 0xD00200.
    for (unsigned int nSlot : {0u, 4u, 9u}) {
        vecAreas.push_back({"profile", 0x400200 + nSlot * 0x100000,
                            [h, nSlot](unsigned char* p, unsigned int n) { return QsDx_WriteUserProfile(h, nSlot, p, n); },
                            [h, nSlot](unsigned char* p, unsigned int n) { return QsDx_ReadUserProfile(h, nSlot, p, n); }});
    }
    // The app-parameter store lies between the default data and the runtime data.
    const QsBytes vecAppParam = m_pSensor->sim.Store().PeekAppData(0x1000200, 64);
    // Every area filled to its maximum length with its own pattern, then each read back.
    for (size_t i = 0; i < vecAreas.size(); ++i) {
        // The seed is the row's index in vecAreas, not a slot number. All areas are written before
        // the first is read, so a write that spills into another area damages a pattern that is
        // checked later.
        QsBytes vec = Pattern(CQsUserProfile::s_nAreaSize, static_cast<uint32_t>(i));
        ASSERT_EQ(vecAreas[i].fnWrite(vec.data(), static_cast<unsigned int>(vec.size())), 0) << vecAreas[i].pszName;
    }
    for (size_t i = 0; i < vecAreas.size(); ++i) {
        QsBytes vec(CQsUserProfile::s_nAreaSize, 0);
        ASSERT_EQ(vecAreas[i].fnRead(vec.data(), static_cast<unsigned int>(vec.size())), 0) << vecAreas[i].pszName;
        EXPECT_TRUE(vec == Pattern(CQsUserProfile::s_nAreaSize, static_cast<uint32_t>(i))) << vecAreas[i].pszName;
        // Looks at the store directly. Without this, a write and a read that share the same wrong
        // address would still agree.
        EXPECT_TRUE(m_pSensor->sim.Store().PeekAppData(vecAreas[i].nAddress, 16) == QsBytes(vec.begin(), vec.begin() + 16))
            << vecAreas[i].pszName << " at its address";
        // One byte more than an area holds is refused, and nothing is written.
        QsBytes vecLong(CQsUserProfile::s_nAreaSize + 1, 0);
        EXPECT_EQ(vecAreas[i].fnWrite(vecLong.data(), static_cast<unsigned int>(vecLong.size())), -79945);
        EXPECT_EQ(vecAreas[i].fnRead(vecLong.data(), static_cast<unsigned int>(vecLong.size())), -79945);
    }
    EXPECT_EQ(m_pSensor->sim.Store().PeekAppData(0x1000200, 64), vecAppParam);
    // The settings profiles and the name list live beside the raw areas, untouched by them.
    ASSERT_EQ(QsDx_SaveUserSetting(h, 4, "beside"), 0);
    QsBytes vec(CQsUserProfile::s_nAreaSize, 0);
    ASSERT_EQ(QsDx_ReadUserProfile(h, 4, vec.data(), static_cast<unsigned int>(vec.size())), 0);
    // Seed 4 is the index of slot 4's row: three fixed areas come first, then slot 0 at index 3
    // and slot 4 at index 4. The check also covers the overlong write that was refused above.
    EXPECT_TRUE(vec == Pattern(CQsUserProfile::s_nAreaSize, 4));
}

TEST_F(CQsProfileStoreTest, RawAreaArgumentsAreCheckedInTheirOrder)
{
    unsigned char arr[4] = {1, 2, 3, 4};
    // The code for a null buffer depends on the area: -79931 for the profiles, -59985 for default
    // and runtime data, and -79993 for the head block.
    EXPECT_EQ(QsDx_ReadUserProfile(Handle(), 0, nullptr, 4), -79931);
    EXPECT_EQ(QsDx_WriteUserProfile(Handle(), 0, nullptr, 4), -79931);
    // Both arguments are wrong here, as 0x80001 is one above the limit of 524288. The code
    // returned shows which check comes first.
    EXPECT_EQ(QsDx_WriteDefaultData(Handle(), nullptr, 0x80001), -59985) << "the buffer before the length";
    EXPECT_EQ(QsDx_ReadRuntimeData(Handle(), nullptr, 4), -59985);
    EXPECT_EQ(QsDx_WriteUseProfileHeadBlock(Handle(), arr, 0x80001), -79945);
    EXPECT_EQ(QsDx_WriteUseProfileHeadBlock(Handle(), nullptr, 4), -79993) << "the device refuses a null buffer";
    int nValue = 0;
    EXPECT_EQ(QsDx_QueryUserProfileCount(Handle(), &nValue), 0);
    EXPECT_EQ(nValue, 10);
    EXPECT_EQ(QsDx_QueryUserProfileMaxLength(Handle(), &nValue), 0);
    EXPECT_EQ(nValue, 524288);
    EXPECT_EQ(QsDx_QueryUserProfileCount(Handle(), nullptr), -59998);
    EXPECT_EQ(QsDx_QueryUserProfileMaxLength(Handle(), nullptr), -59998);
    EXPECT_EQ(QsDx_QueryUserProfileCount(nullptr, &nValue), -79995);
    EXPECT_EQ(QsDx_ReadProfileNameList(Handle(), nullptr), -59998);
    EXPECT_EQ(QsDx_SaveUserSetting(Handle(), 0, nullptr), -59998);
    EXPECT_EQ(QsDx_RestoreUserSettingFromName(Handle(), nullptr), -59998);
    EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), nullptr), -59998);
    EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), ""), -79931);
    EXPECT_EQ(QsDx_RestoreUserSettingFromFile(Handle(), ""), -79931);
    int nDummy = 0;
    // A non-null pointer that the library did not hand out as a handle; it gets the same code as a
    // null handle.
    void* hUnknown = &nDummy;
    EXPECT_EQ(QsDx_SaveDefaultSetting(hUnknown), -79995);
}

// ---- damaged records and unsafe files ----

TEST_F(CQsProfileStoreTest, ADamagedRecordIsRefusedBeforeAnySettingChanges)
{
    const QsBytes vecGood = SavedRecord(1600);
    // The record holds 1600 and the device 1100, so a single applied exposure entry would be
    // visible.
    ASSERT_EQ(SetExpose(1100), 0);
    const uint32_t nLength = U32At(vecGood, 42);
    struct SCase
    {
        const char* pszWhat;
        std::function<void(QsBytes&)> fnDamage;
    };
    // Offset 54 is the value size of the first entry. The length 0xFFFFFFF0 tests for wrapping:
    // adding 46 in 32 bits gives 30, which would look as if it lay inside the data. A count raised
    // by one sends the reader past the last entry into the trailing text. 45 bytes are one short
    // of the 46 that text, version and length take up.
    const std::vector<SCase> vecCases = {
        {"leading text", [](QsBytes& v) { v[5] ^= 1; }},
        {"trailing text", [nLength](QsBytes& v) { v[46 + nLength + 3] ^= 1; }},
        {"version 0", [](QsBytes& v) { PutU32(v, 38, 0); }},
        {"version 2", [](QsBytes& v) { PutU32(v, 38, 2); }},
        {"length past the data", [](QsBytes& v) { PutU32(v, 42, 0xFFFFFFF0u); }},
        {"count past the entries", [](QsBytes& v) { PutU32(v, 46, U32At(v, 46) + 1); }},
        {"entry longer than the record", [](QsBytes& v) { PutU32(v, 54, 0x7FFFFFFFu); }},
        {"cut in the entries", [](QsBytes& v) { v.resize(300); }},
        {"cut in the header", [](QsBytes& v) { v.resize(45); }},
        {"empty", [](QsBytes& v) { v.clear(); }},
    };
    for (const SCase& c : vecCases) {
        QsBytes vec = vecGood;
        c.fnDamage(vec);
        EXPECT_EQ(LoadBytes(vec), -89997) << c.pszWhat;
        // In the case with the raised count all real entries are intact and come before the fault.
        // The reader therefore has to check the whole list before it applies the first entry.
        EXPECT_EQ(Expose(), 1100u) << c.pszWhat << ": nothing may be applied";
    }
    // A damaged slot in the flash is refused the same way.
    QsBytes vecBad = vecGood;
    PutU32(vecBad, 46, U32At(vecBad, 46) + 1);
    // Written straight into slot 0's record, so the name list knows nothing of it; a restore by
    // index does not need a name.
    ASSERT_TRUE(m_pSensor->sim.Store().PokeAppData(CQsUserProfile::s_nRecordBase, vecBad));
    EXPECT_EQ(QsDx_RestoreUserSettingFromIndex(Handle(), 0), -89997);
    EXPECT_EQ(Expose(), 1100u);
    // Undamaged, it applies.
    EXPECT_EQ(LoadBytes(vecGood), 0);
    EXPECT_EQ(Expose(), 1600u);
}

TEST_F(CQsProfileStoreTest, UnknownOddAndOverlongEntriesAreSkippedByTheirLength)
{
    const QsBytes vecGood = SavedRecord(1600);
    ASSERT_EQ(SetExpose(1100), 0);
    // A tag this reader does not know (a newer sensor's) in the middle, then an
    // overlong value and a short exposure entry behind the saved one: skipped
    // by their lengths, the rest applied.
    QsBytes vec = WithEntryAtEnd(vecGood, 4000, QsBytes(12, 0xAB));
    // Each call appends in front of the trailing text, so the entries stay in the order of the
    // calls. The four add 20 + 5008 + 10 + 12 = 5050 bytes to the length.
    vec = WithEntryAtEnd(vec, 4, QsBytes(5000, 0x01));
    vec = WithEntryAtEnd(vec, 4, QsBytes(2, 0x05));
    vec = WithEntryAtEnd(vec, 84, QsValue<uint32_t>(321));
    EXPECT_EQ(LoadBytes(vec), 0);
    // Tag 4 occurs three times. Only the saved entry has the right size, so its 1600 must survive
    // the two behind it.
    EXPECT_EQ(Expose(), 1600u);
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(Handle(), spDevice.Receive());
    CQsAutoRelease<IQsHardwareStrobeLaser> spStrobe;
    ASSERT_TRUE(spDevice->QueryHardwareStrobeLaser(spStrobe.Receive()));
    unsigned int nTime = 0;
    // This value is found only if the reader moved on by each skipped entry's own size; one wrong
    // step would make it read a tag from the middle of a value.
    ASSERT_EQ(spStrobe->GetStrobeTime(nTime), 0);
    EXPECT_EQ(nTime, 321u) << "the entry behind the skipped ones is applied";
}

TEST_F(CQsProfileStoreTest, AFilterEntryWithoutTheXRangeSetsItToZero)
{
    CQsProfileObjects objects(Handle());
    size_t nCount = 0;
    const auto* pEntries = CQsUserProfile::SettingEntries(nCount);
    const CQsUserProfile::SQsSettingEntry* pFilter = nullptr;
    for (size_t i = 0; i < nCount; ++i)
        if (pEntries[i].nTag == 77) pFilter = &pEntries[i];
    ASSERT_NE(pFilter, nullptr);
    // y, z, flags, x
    double arrFull[6] = {-5.0, 5.0, 60.0, 200.0, 0.0, 0.0};
    // The full value is 52 bytes: four doubles (32), the flags at offset 32 (4) and the X range at
    // offset 36 (16). Only the first 32 bytes of arrFull are copied.
    QsBytes vecFull(52, 0);
    std::memcpy(vecFull.data(), arrFull, 32);
    const uint32_t nFlags = 3;
    std::memcpy(vecFull.data() + 32, &nFlags, 4);
    const double arrX[2] = {-8.0, 8.0};
    std::memcpy(vecFull.data() + 36, arrX, 16);
    // Puts a non-zero X range of -8 to 8 on the device. It is still set when the short record is
    // loaded, so zeros afterwards can only come from that load.
    ASSERT_EQ(objects.Apply(*pFilter, vecFull), 0);
    const QsBytes vecRecord = SavedRecord(1500);
    const size_t nAt = FindTag(vecRecord, 77);
    ASSERT_NE(nAt, 0u);
    ASSERT_EQ(U32At(vecRecord, nAt + 4), 52u);
    // The record's filter entry cut to 36 bytes (no X range).
    QsBytes vecShort(vecRecord.begin(), vecRecord.begin() + static_cast<long>(nAt));
    QsBytes vecEntry(vecRecord.begin() + static_cast<long>(nAt), vecRecord.begin() + static_cast<long>(nAt + 8 + 36));
    // The size field sits 4 bytes into the entry and has to match the shortened value, or the
    // reader would take 16 bytes of the next entry for this one.
    PutU32(vecEntry, 4, 36);
    vecShort.insert(vecShort.end(), vecEntry.begin(), vecEntry.end());
    // Continues behind the full 52-byte value, which leaves out the 16 bytes of the X range.
    vecShort.insert(vecShort.end(), vecRecord.begin() + static_cast<long>(nAt + 8 + 52), vecRecord.end());
    // The length shrinks by 52 - 36 = 16. The count stays, because the entry itself is still
    // there.
    PutU32(vecShort, 42, U32At(vecRecord, 42) - 16);
    ASSERT_EQ(LoadBytes(vecShort), 0);
    const QsBytes vecNow = objects.Read(*pFilter);
    // Starts at 1.0 so that the zeros checked below must have come from the device.
    double arrNowX[2] = {1.0, 1.0};
    std::memcpy(arrNowX, vecNow.data() + 36, 16);
    EXPECT_EQ(arrNowX[0], 0.0);
    EXPECT_EQ(arrNowX[1], 0.0);
    EXPECT_TRUE(QsBytes(vecNow.begin(), vecNow.begin() + 36) == QsBytes(vecFull.begin(), vecFull.begin() + 36));
}

TEST_F(CQsProfileStoreTest, FilesAreNeverWrittenThroughALinkNorReadFromAFifo)
{
    // A link at the save path: refused, its target untouched.
    const std::string strTarget = m_strDir + "/target";
    WriteFile(strTarget, QsBytes(5, 'k'));
    const std::string strLink = m_strDir + "/link";
    ASSERT_EQ(::symlink(strTarget.c_str(), strLink.c_str()), 0);
    EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), strLink.c_str()), -1);
    // The five bytes must be unchanged: a save that opened the link and failed later could already
    // have emptied its target.
    EXPECT_EQ(ReadFile(strTarget), QsBytes(5, 'k'));
    // No such directory, no such file.
    EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), (m_strDir + "/none/x").c_str()), -1);
    EXPECT_EQ(QsDx_RestoreUserSettingFromFile(Handle(), (m_strDir + "/none").c_str()), -1);
    // A FIFO in place of the file: refused at once (no read that waits for a writer).
    const std::string strFifo = m_strDir + "/fifo";
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
    // here, so the wrong kind of open would hang the test.
    EXPECT_EQ(QsDx_RestoreUserSettingFromFile(Handle(), strFifo.c_str()), -1);
    EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), strFifo.c_str()), -1); // nor a write that waits for a reader
    // A directory, and a file too large to be a record.
    EXPECT_EQ(QsDx_RestoreUserSettingFromFile(Handle(), m_strDir.c_str()), -1);
    QsBytes vecHuge = SavedRecord(1500);
    // A valid record followed by zeros, one byte over the limit. It is refused as a bad record
    // (-89997), not as a file that cannot be opened (-1).
    vecHuge.resize(CQsUserProfile::s_nAreaSize + 1, 0);
    EXPECT_EQ(LoadBytes(vecHuge), -89997);
    // A bare file name goes to the current directory.
    char szCwd[4096];
    ASSERT_NE(::getcwd(szCwd, sizeof(szCwd)), nullptr);
    // The working directory belongs to the whole process, so it has to be set back for later
    // tests. The two checks in between are EXPECTs, so a failure there still reaches the second
    // chdir.
    ASSERT_EQ(::chdir(m_strDir.c_str()), 0);
    EXPECT_EQ(QsDx_SaveUserSettingToFile(Handle(), "bare.profile"), 0);
    EXPECT_EQ(QsDx_RestoreUserSettingFromFile(Handle(), "bare.profile"), 0);
    ASSERT_EQ(::chdir(szCwd), 0);
}

// ---- the flash map ----

TEST(CQsProfileFlashMap, TheProfileAreasFollowEachOtherWithoutOverlapAroundTheAppParameterStore)
{
    struct SArea
    {
        std::string strName;
        uint32_t nBegin;
    };
    using P = CQsUserProfile;
    std::vector<SArea> vecAreas;
    // Each slot contributes two areas, so the stride has to equal two area sizes: raw profile 0 at
    // 0x400200, its settings record at 0x480200 and raw profile 1 at 0x500200.
    for (uint32_t i = 0; i < 10; ++i) {
        vecAreas.push_back({"raw profile " + std::to_string(i), P::s_nRawProfileBase + i * P::s_nSlotStride});
        vecAreas.push_back({"settings record " + std::to_string(i), P::s_nRecordBase + i * P::s_nSlotStride});
    }
    vecAreas.push_back({"head block", P::s_nHeadBlockAddress});
    vecAreas.push_back({"name list", P::s_nNameListAddress});
    vecAreas.push_back({"default setting", P::s_nDefaultSettingAddress});
    vecAreas.push_back({"default data", P::s_nDefaultDataAddress});
    vecAreas.push_back({"app-parameter store", 0x1000200});
    vecAreas.push_back({"runtime data", P::s_nRuntimeDataAddress});
    std::sort(vecAreas.begin(), vecAreas.end(), [](const SArea& a, const SArea& b) { return a.nBegin < b.nBegin; });
    // Fixes the start of the chain. The loop below compares only neighbours and would not notice
    // if all areas had moved together.
    EXPECT_EQ(vecAreas.front().nBegin, 0x400200u);
    for (size_t i = 1; i < vecAreas.size(); ++i) {
        // Equality catches a gap as well as an overlap. A new area must be added to the list
        // above, or its place shows up as a gap.
        EXPECT_EQ(vecAreas[i].nBegin, vecAreas[i - 1].nBegin + P::s_nAreaSize)
            << vecAreas[i - 1].strName << " and " << vecAreas[i].strName << " must touch, not overlap";
    }
    // The configuration store's default record lies above the runtime data.
    EXPECT_LE(vecAreas.back().nBegin + P::s_nAreaSize, 0x2000000u);
}
