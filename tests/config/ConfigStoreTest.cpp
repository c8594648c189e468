// The configuration store against the simulated sensor's flash: the name
// list (creation order, slot reuse, removal, a full store, damaged lists),
// names, extra data, host files, damaged records refused before anything
// is applied, and the exported functions' argument checks.
#include "config/QsConfigFixture.h"

#include <sys/stat.h>

#include "services/QsAppDataFlashMap.h"
#include "services/QsParameterConfig.h"

namespace {

// The addresses and sizes are spelled out here instead of being taken from CQsParameterConfig. The
// flash map test compares the two, so an area that moves in the store fails there rather than
// silently moving these tests along with it.
constexpr uint32_t s_nListAddr = 0x2120000;
constexpr uint32_t s_nSlotBase = 0x2200000;
constexpr uint32_t s_nArea = 0x20000;
const char s_szListGuid[] = "{E89282F3-07B8-48D1-B638-0E998BDC97DB}";
const char s_szRecordGuid[] = "{8864A0D8-E6ED-4110-9BCF-CD3E6EC0C074}";

// One entry of a hand-built list. nOrder is the place in creation order and nSlot the index of the
// record area. The two are independent, so a test can give them conflicting or out-of-range
// values.
struct SQsListItem
{
    uint32_t nOrder;
    uint32_t nSlot;
    std::string strName;
};

// Appends the four bytes in host order by growing the vector first and copying into the new tail.
// The offset is taken before the resize, since the resize may move the buffer.
void PutU32(std::vector<unsigned char>& vec, uint32_t n)
{
    const size_t nAt = vec.size();
    vec.resize(nAt + 4);
    std::memcpy(vec.data() + nAt, &n, 4);
}

/** A name list record as the store writes one (nCount overrides the number of entries when set). */
std::vector<unsigned char> BuildList(const std::vector<SQsListItem>& vecItems, int nCount = -1)
{
    // The 38 characters of the text go in without their terminating null, so the version lands at
    // offset 38, the length at 42 and the count at 46.
    std::vector<unsigned char> vec(s_szListGuid, s_szListGuid + 38);
    PutU32(vec, 1);
    // The length covers the count plus 328 bytes per entry: order, slot and the info structure. It
    // follows the real number of entries even when nCount overrides the count, so an override
    // makes the two fields disagree. Two entries give 4 + 656 = 660.
    PutU32(vec, static_cast<uint32_t>(4 + 328 * vecItems.size()));
    PutU32(vec, nCount >= 0 ? static_cast<uint32_t>(nCount) : static_cast<uint32_t>(vecItems.size()));
    for (const SQsListItem& item : vecItems) {
        PutU32(vec, item.nOrder);
        PutU32(vec, item.nSlot);
        SQsUserConfigInfo info{};
        // Up to 64 bytes are copied into a zeroed structure. A shorter name is therefore
        // terminated, while one of 64 characters fills the field and leaves no terminator, which
        // the damaged-list test relies on.
        std::memcpy(info.szName, item.strName.data(), std::min<size_t>(item.strName.size(), 64));
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&info);
        vec.insert(vec.end(), p, p + sizeof(info));
    }
    vec.insert(vec.end(), s_szListGuid, s_szListGuid + 38);
    // Padding rounds up to the next 512-byte boundary and adds at least one byte. One entry makes
    // 38 + 12 + 328 + 38 = 416 bytes, padded to 512; two make 744, padded to 1024. A size that is
    // already a multiple of 512 would gain a full extra block.
    vec.resize(vec.size() - vec.size() % 512 + 512, 0);
    return vec;
}

// Reads the list through the exported function and returns the names in the order reported. The
// status goes out through pnStatus because an empty result alone cannot tell an empty list from a
// failed call.
std::vector<std::string> Names(void* hDevice, int* pnStatus = nullptr)
{
    std::vector<SQsUserConfigInfo> vecInfos(200);
    // The buffer starts as 0xAA so that records the call leaves untouched show up in the zero
    // check below.
    std::memset(vecInfos.data(), 0xAA, sizeof(SQsUserConfigInfo) * vecInfos.size());
    int nCount = -1;
    const int nRet = QsDx_ReadConfigNameList(hDevice, vecInfos.data(), &nCount);
    if (pnStatus != nullptr) *pnStatus = nRet;
    std::vector<std::string> vec;
    // With nCount still at -1, as after a call that sets no count, this loop does not run, and the
    // check below then expects the whole buffer to be zero.
    for (int i = 0; i < nCount; ++i) vec.emplace_back(vecInfos[i].szName);
    // Everything past the listed names is zeroed.
    for (size_t i = static_cast<size_t>(std::max(nCount, 0)); i < vecInfos.size(); ++i) {
        const SQsUserConfigInfo zero{};
        EXPECT_EQ(std::memcmp(&vecInfos[i], &zero, sizeof(zero)), 0) << "record " << i;
    }
    return vec;
}

// Fixture for the store tests. It saves through the exported functions but looks at flash and
// requests through the simulator, so a result is checked against what really reached the sensor
// and not just against the store's own answer.
class CQsConfigStoreTest : public CQsConfigTest
{
protected:
    int Save(const char* pszName, const char* pszDescription = "", const void* pExt = nullptr, int nExt = 0)
    {
        const SQsUserConfigInfo info = QsConfigInfo(pszName, pszDescription);
        return QsDx_SaveUserConfig(m_hDevice, &info, pExt, nExt);
    }
    // Compares only the leading text, so it tells that a record was written to the slot at some
    // time, not that the record is complete or still listed. Slot 7, for example, is read at
    // 0x2200000 + 7 * 0x20000 = 0x22E0000.
    bool SlotHoldsRecord(uint32_t nSlot)
    {
        const auto vec = m_sim.Store().PeekAppData(s_nSlotBase + nSlot * s_nArea, 38);
        return std::memcmp(vec.data(), s_szRecordGuid, 38) == 0;
    }
    std::vector<unsigned char> Flash(uint32_t nAddress, uint32_t nLength = s_nArea)
    {
        return m_sim.Store().PeekAppData(nAddress, nLength);
    }
    /** Register writes and data-area writes since the last ClearRequests. */
    size_t WritesToSensor() const { return m_sim.GetRequests(2).size() + m_sim.GetRequests(13).size(); }
};

} // namespace

TEST(QsAppDataFlashMap, AreasDoNotOverlapButTheDefaultRecordOverTheBackupSlots)
{
    // A half-open byte range [nFirst, nEnd) of one element of an area, with the area's index kept
    // for looking up its overlap permission.
    struct SQsSpan
    {
        size_t nArea;
        uint64_t nFirst;
        uint64_t nEnd;
    };
    std::vector<SQsSpan> vecSpans;
    for (size_t a = 0; a < s_nAppDataAreaCount; ++a) {
        const SQsAppDataArea& area = s_arrAppDataAreas[a];
        for (uint32_t i = 0; i < area.nCount; ++i) {
            // Widened to 64 bits before multiplying, so a large count or stride cannot wrap around
            // and hide an overlap.
            const uint64_t nFirst = uint64_t(area.nFirst) + uint64_t(i) * area.nStride;
            vecSpans.push_back({a, nFirst, nFirst + area.nLength});
        }
    }
    for (size_t i = 0; i < vecSpans.size(); ++i) {
        for (size_t j = i + 1; j < vecSpans.size(); ++j) {
            const SQsSpan& x = vecSpans[i];
            const SQsSpan& y = vecSpans[j];
            // Ranges that merely touch, with one ending where the other begins, are disjoint.
            // Spans of the same area are compared too, so a stride shorter than the element length
            // would be caught.
            if (x.nFirst >= y.nEnd || y.nFirst >= x.nEnd) continue;
            // An overlap has to be declared from both sides. If just one of the two areas names
            // the other, the check still fails.
            const bool bAllowed = s_arrAppDataAreas[x.nArea].nMayOverlap == static_cast<int>(y.nArea) &&
                                  s_arrAppDataAreas[y.nArea].nMayOverlap == static_cast<int>(x.nArea);
            EXPECT_TRUE(bAllowed) << s_arrAppDataAreas[x.nArea].pszName << " and "
                                  << s_arrAppDataAreas[y.nArea].pszName << " at 0x" << std::hex << y.nFirst;
        }
    }
    // The stores take their areas from the map; the areas stay where stored records have them
    // (the profile areas: CQsProfileFlashMap).
    EXPECT_EQ(CQsParameterConfig::s_nDefaultAddr, 0x2000000u);
    EXPECT_EQ(CQsParameterConfig::s_nListAddr, s_nListAddr);
    EXPECT_EQ(CQsParameterConfig::s_nSlotBase, s_nSlotBase);
    EXPECT_EQ(CQsParameterConfig::s_nAreaSize, s_nArea);
    EXPECT_EQ(CQsParameterConfig::s_nSlotCount, 200);
    // The last slot still lies in the sensor's 1 GiB app-data window.
    const SQsAppDataArea& slots = s_arrAppDataAreas[QS_APPDATA_CONFIG_RECORD];
    // With a stride of 0x20000 the 200 slots end at 0x2200000 + 0x1900000 = 0x3B00000.
    EXPECT_LE(uint64_t(slots.nFirst) + uint64_t(slots.nCount) * slots.nStride, 0x40000000ull);
}

TEST_F(CQsConfigStoreTest, ListKeepsCreationOrderAndReusesFreedSlots)
{
    Open();
    // Starts at a value other than 0, so the check below shows that the call really returned
    // success.
    int nStatus = 1;
    EXPECT_TRUE(Names(m_hDevice, &nStatus).empty());
    EXPECT_EQ(nStatus, 0);

    ASSERT_EQ(Save("zeta"), 0);
    ASSERT_EQ(Save("alpha"), 0);
    ASSERT_EQ(Save("mid"), 0);
    EXPECT_EQ(Names(m_hDevice), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    for (uint32_t nSlot : {0u, 1u, 2u}) EXPECT_TRUE(SlotHoldsRecord(nSlot)) << nSlot;
    EXPECT_FALSE(SlotHoldsRecord(3));

    // The same name again: one entry, its place kept, its description replaced.
    ASSERT_EQ(Save("alpha", "second shift"), 0);
    std::vector<SQsUserConfigInfo> vecInfos(200);
    int nCount = 0;
    ASSERT_EQ(QsDx_ReadConfigNameList(m_hDevice, vecInfos.data(), &nCount), 0);
    ASSERT_EQ(nCount, 3);
    EXPECT_STREQ(vecInfos[1].szName, "alpha");
    EXPECT_STREQ(vecInfos[1].szDescription, "second shift");

    // Removing the second moves the third up; a new name takes the freed slot 1 and the last place.
    ASSERT_EQ(QsDx_RemoveUserConfigFromName(m_hDevice, "alpha"), 0);
    EXPECT_EQ(Names(m_hDevice), (std::vector<std::string>{"zeta", "mid"}));
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "alpha", nullptr, nullptr), -89981);
    // Drops the requests of the earlier saves; otherwise alpha's own write to slot 1 would satisfy
    // the search below.
    m_sim.ClearRequests();
    ASSERT_EQ(Save("new"), 0);
    EXPECT_EQ(Names(m_hDevice), (std::vector<std::string>{"zeta", "mid", "new"}));
    bool bSlot1 = false;
    // The first word of the write request carries the flash address offset by 0xC0000000, so slot
    // 1 appears as 0xC2220000. The requests are searched instead of calling SlotHoldsRecord(1),
    // because alpha's old record may still be there and would prove nothing.
    for (const SQsSimRequest& r : m_sim.GetRequests(13)) bSlot1 = bSlot1 || r.Word(0) == 0xC0000000u + s_nSlotBase + s_nArea;
    EXPECT_TRUE(bSlot1) << "the record went to slot 1";

    EXPECT_EQ(QsDx_RemoveUserConfigFromName(m_hDevice, "absent"), -89981);
    ASSERT_EQ(QsDx_RemoveAllUserConfig(m_hDevice), 0);
    EXPECT_TRUE(Names(m_hDevice).empty());
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "zeta", nullptr, nullptr), -89981);
    // The records stay in flash; only the list decides.
    EXPECT_TRUE(SlotHoldsRecord(0));
}

TEST_F(CQsConfigStoreTest, NamesNeedTheirTerminatorAndSixtyThreeCharactersRoundTrip)
{
    Open(SQsSimDeviceProfileParam(), false);
    const std::string str63(63, 'n');
    ASSERT_EQ(Save(str63.c_str()), 0);
    EXPECT_EQ(Names(m_hDevice), (std::vector<std::string>{str63}));
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, str63.c_str(), nullptr, nullptr), 0);

    // 64 characters fill the field without a terminator: two such names would share their stored form.
    SQsUserConfigInfo info{};
    std::memset(info.szName, 'x', sizeof(info.szName));
    EXPECT_EQ(QsDx_SaveUserConfig(m_hDevice, &info, nullptr, 0), -59998);
    // The first 63 characters match the saved name. The lookup must not cut the argument to the
    // field size and so find the wrong entry; an overlong name is simply not listed, hence -89981
    // and not the argument error that saving gives.
    const std::string str64(64, 'n');
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, str64.c_str(), nullptr, nullptr), -89981);
    EXPECT_EQ(QsDx_RemoveUserConfigFromName(m_hDevice, (str63 + "nn").c_str()), -89981);

    SQsUserConfigInfo empty{};
    EXPECT_EQ(QsDx_SaveUserConfig(m_hDevice, &empty, nullptr, 0), -59998);
    EXPECT_EQ(QsDx_SaveUserConfig(m_hDevice, nullptr, nullptr, 0), -59998);
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "", nullptr, nullptr), -59998);
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, nullptr, nullptr, nullptr), -59998);
    EXPECT_EQ(QsDx_RemoveUserConfigFromName(m_hDevice, nullptr), -59998);
    // The refused saves added no entry, and the removal with an overlong name did not take the
    // 63-character one with it.
    EXPECT_EQ(Names(m_hDevice).size(), 1u);
}

TEST_F(CQsConfigStoreTest, AFullStoreRefusesANewNameButSavesAListedOne)
{
    Open(SQsSimDeviceProfileParam(), false);
    std::vector<SQsListItem> vecItems;
    // Order runs against slot number: cfg0 sits in slot 0 but comes last with order 199, and
    // cfg199 sits in slot 199 with order 0. Only the list is planted; no records are put into the
    // slots.
    for (uint32_t i = 0; i < 200; ++i) vecItems.push_back({199 - i, i, "cfg" + std::to_string(i)});
    ASSERT_TRUE(m_sim.Store().PokeAppData(s_nListAddr, BuildList(vecItems)));
    const auto vecNames = Names(m_hDevice);
    ASSERT_EQ(vecNames.size(), 200u);
    EXPECT_EQ(vecNames.front(), "cfg199"); // creation order, not slot order
    EXPECT_EQ(QsDx_ReadConfigNameList(m_hDevice, nullptr, nullptr), -59998);

    const auto vecListBefore = Flash(s_nListAddr);
    m_sim.ClearRequests();
    // The refusal has to come before anything is sent. A record written before the full list was
    // noticed would overwrite the slot of a listed configuration.
    EXPECT_EQ(Save("one more"), -79897);
    EXPECT_EQ(WritesToSensor(), 0u);
    EXPECT_EQ(Flash(s_nListAddr), vecListBefore);
    // A listed name needs no free slot, since it goes back into its own. No record was planted in
    // slot 7, so finding one there shows where this save went.
    EXPECT_EQ(Save("cfg7", "again"), 0);
    EXPECT_TRUE(SlotHoldsRecord(7));
    EXPECT_EQ(Names(m_hDevice).size(), 200u);
}

TEST_F(CQsConfigStoreTest, ADamagedNameListCountsAsEmpty)
{
    Open(SQsSimDeviceProfileParam(), false);
    // Slots need not be contiguous: the second entry uses slot 5. This list serves as the base for
    // several cases and is itself read back at the end.
    const std::vector<SQsListItem> vecGood = {{0, 0, "a"}, {1, 5, "b"}};
    struct SQsCase
    {
        const char* pszWhat;
        std::vector<unsigned char> vecList;
    };
    // Each case breaks one rule: at most 200 entries, a count that agrees with the length, orders
    // below the count, slots below 200, no slot used twice, and terminated names. For instance, a
    // count of 3 would need 4 + 3 * 328 = 988 bytes, while the length field says 660.
    std::vector<SQsCase> vecCases = {
        {"erased flash", std::vector<unsigned char>(1024, 0xFF)},
        {"201 entries counted", BuildList(vecGood, 201)},
        {"count beyond the entries", BuildList(vecGood, 3)},
        {"order 200", BuildList({{200, 0, "a"}})},
        {"order past the count", BuildList({{0, 0, "a"}, {2, 1, "b"}})},
        {"slot 200", BuildList({{0, 200, "a"}})},
        {"two entries in one slot", BuildList({{0, 3, "a"}, {1, 3, "b"}})},
        {"a name without terminator", BuildList({{0, 0, std::string(64, 'q')}})},
    };
    std::vector<unsigned char> vecVersion2 = BuildList(vecGood);
    // Offset 38 is the low byte of the version, directly behind the leading text.
    vecVersion2[38] = 2;
    vecCases.push_back({"version 2", vecVersion2});
    for (const SQsCase& c : vecCases) {
        ASSERT_TRUE(m_sim.Store().PokeAppData(s_nListAddr, c.vecList)) << c.pszWhat;
        int nStatus = 1;
        // A damaged list is reported as success with no names, not as an error, so the store stays
        // usable.
        EXPECT_TRUE(Names(m_hDevice, &nStatus).empty()) << c.pszWhat;
        EXPECT_EQ(nStatus, 0) << c.pszWhat;
    }
    // The undamaged list is accepted, which shows that the cases above failed because of their
    // damage and not because of how BuildList lays out a record.
    ASSERT_TRUE(m_sim.Store().PokeAppData(s_nListAddr, BuildList(vecGood)));
    EXPECT_EQ(Names(m_hDevice), (std::vector<std::string>{"a", "b"}));
    // A slot listed whose area holds no record.
    EXPECT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "b", nullptr, nullptr), -89997);
}

TEST_F(CQsConfigStoreTest, DamagedRecordsAreRefusedBeforeAnySettingIsApplied)
{
    Open();
    const std::vector<unsigned char> vecGood = Snapshot();
    uint32_t nLength = 0;
    // The record starts with 38 bytes of text and a 4-byte version, so the length of the sections
    // is at offset 42 and the sections begin at 46.
    std::memcpy(&nLength, vecGood.data() + 42, 4);
    const uint32_t nEnd = 46 + nLength; // the section count
    // Returns a copy of the good record with four bytes replaced, so each case differs from a
    // valid record in a single field.
    auto fnPatch = [&vecGood](size_t nAt, uint32_t nValue) {
        std::vector<unsigned char> vec = vecGood;
        std::memcpy(vec.data() + nAt, &nValue, 4);
        return vec;
    };
    struct SQsCase
    {
        const char* pszWhat;
        std::vector<unsigned char> vecRecord;
    };
    std::vector<unsigned char> vecLead = vecGood;
    vecLead[1] ^= 0x20;
    std::vector<unsigned char> vecTail = vecGood;
    // Behind the section count come 36 bytes, nine 4-byte values, and then the 38-byte closing
    // text. This flips a bit in that text's last character, so a comparison that stops early would
    // miss it.
    vecTail[nEnd + 4 + 36 + 37] ^= 0x01;
    // The first entry's length runs past the sections.
    const std::vector<unsigned char> vecLongEntry = fnPatch(46 + 4, nLength);
    const std::vector<SQsCase> vecCases = {
        {"leading text", vecLead},
        {"version 0", fnPatch(38, 0)},
        {"version 2", fnPatch(38, 2)},
        {"sections longer than the record", fnPatch(42, 0x20000)},
        {"section count that does not fit", fnPatch(nEnd, 0x10000)},
        {"trailing text", vecTail},
        {"an entry longer than its sections", vecLongEntry},
        {"cut after the sections", std::vector<unsigned char>(vecGood.begin(), vecGood.begin() + nEnd + 10)},
        {"cut in the head", std::vector<unsigned char>(vecGood.begin(), vecGood.begin() + 40)},
        {"empty", {}},
        {"longer than an area", std::vector<unsigned char>(s_nArea + 1, 0)},
    };
    const auto mapRegs = m_sim.Registers().Snapshot();
    for (const SQsCase& c : vecCases) {
        m_sim.ClearRequests();
        // Neither value is a plausible result, so the checks below prove that a refused record
        // still resets both outputs. A caller can then release or test the pointer without looking
        // at the status first.
        void* pExt = reinterpret_cast<void*>(1);
        unsigned int nExt = 7;
        EXPECT_EQ(Apply(c.vecRecord, &pExt, &nExt), -89997) << c.pszWhat;
        EXPECT_EQ(pExt, nullptr) << c.pszWhat;
        EXPECT_EQ(nExt, 0u) << c.pszWhat;
        EXPECT_EQ(WritesToSensor(), 0u) << c.pszWhat;
    }
    // Unchanged registers back up the request count: nothing was set and then put back either.
    EXPECT_EQ(m_sim.Registers().Snapshot(), mapRegs);

    // The same check guards the default record in flash.
    std::vector<unsigned char> vecFlash = fnPatch(38, 2);
    ASSERT_TRUE(m_sim.Store().PokeAppData(0x2000000, vecFlash));
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_RestoreDefaultConfig(m_hDevice, nullptr, nullptr), -89997);
    EXPECT_EQ(WritesToSensor(), 0u);
    // The good record is still accepted, so the refusals left nothing behind that blocks a later
    // restore.
    EXPECT_EQ(Apply(vecGood), 0);
}

TEST_F(CQsConfigStoreTest, UnknownAndOverlongEntriesAreSkippedByTheirLength)
{
    Open(SQsSimDeviceProfileParam(), false);
    auto fnExpose = [](uint32_t n) {
        std::vector<unsigned char> vec(4);
        std::memcpy(vec.data(), &n, 4);
        return vec;
    };
    // The entries to be skipped stand before the exposure and inside the same section. If a skip
    // were off by even one byte, the next tag would be misread and 777 would not arrive. The
    // entries without data are section markers.
    const std::vector<SQsRecordEntry> vecEntries = {
        {1, {}},
        {999, std::vector<unsigned char>(12, 0x5A)},   // a tag of a newer sensor
        {3, std::vector<unsigned char>(2000, 0x11)},  // longer than a value buffer
        {2, fnExpose(777)},                          // exposure, still applied
        {1000, {}},
        {1001, {}},
        {1015, fnExpose(33)}, // trigger debounce
        {2000, {}},
    };
    EXPECT_EQ(Apply(QsBuildRecord(vecEntries)), 0);
    const auto mapNow = QsRecordValues(Snapshot());
    EXPECT_EQ(mapNow.at(2), fnExpose(777));
    EXPECT_EQ(mapNow.at(1015), fnExpose(33));
    // The oversized entry must be dropped as a whole. Had its first bytes been copied into the
    // setting, the value would read 0x11 0x11.
    EXPECT_NE(mapNow.at(3), std::vector<unsigned char>({0x11, 0x11}));
}

TEST_F(CQsConfigStoreTest, ExtraDataComesBackExactlyAndMustFitTheRecord)
{
    Open(SQsSimDeviceProfileParam(), false);
    // The settings take part of the area; the rest is for the caller.
    const size_t nSettings = Snapshot().size();
    // Guarantees that the block below fits: it leaves exactly 4096 bytes of the area for the
    // settings and the record's framing.
    ASSERT_LT(nSettings, 4096u);
    std::vector<unsigned char> vecBig(s_nArea - 4096);
    // Mixing in the second byte of the index makes neighbouring 256-byte blocks differ: index 0
    // gives 0 and index 256 gives 1. Data shifted or swapped by such a block would therefore be
    // noticed.
    for (size_t i = 0; i < vecBig.size(); ++i) vecBig[i] = static_cast<unsigned char>(i ^ (i >> 8));
    ASSERT_EQ(Save("big", "", vecBig.data(), static_cast<int>(vecBig.size())), 0);
    void* pExt = nullptr;
    unsigned int nExt = 0;
    ASSERT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "big", &pExt, &nExt), 0);
    ASSERT_EQ(nExt, vecBig.size());
    EXPECT_EQ(std::memcmp(pExt, vecBig.data(), nExt), 0);
    // The restore hands the block over to the caller, who has to give it back through this
    // function.
    QsDx_ReleaseUserConfigExtData(&pExt);

    // Too large for the area: refused, nothing written, the earlier record intact.
    const auto vecSlot = Flash(s_nSlotBase);
    m_sim.ClearRequests();
    // This leaves 100 bytes, less than the framing alone needs (46 + 4 + 36 + 38 = 124), so it
    // cannot fit whatever the settings take.
    std::vector<unsigned char> vecHuge(s_nArea - 100, 1);
    EXPECT_EQ(Save("big", "", vecHuge.data(), static_cast<int>(vecHuge.size())), -59998);
    EXPECT_EQ(QsDx_SaveDefaultConfig(m_hDevice, vecHuge.data(), static_cast<int>(vecHuge.size())), -59998);
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, File("huge.cfg").c_str(), vecHuge.data(),
                                        static_cast<int>(vecHuge.size())),
              -59998);
    EXPECT_EQ(WritesToSensor(), 0u);
    EXPECT_EQ(Flash(s_nSlotBase), vecSlot);
    // A null block is accepted with size 0 but not with a positive size, and a negative size is
    // refused even when the block is valid.
    EXPECT_EQ(Save("bad", "", nullptr, 4), -59998);
    EXPECT_EQ(Save("bad", "", vecBig.data(), -1), -59998);
    EXPECT_EQ(QsDx_SaveDefaultConfig(m_hDevice, nullptr, 1), -59998);

    // No extra data: a null block and size 0.
    ASSERT_EQ(Save("plain"), 0);
    pExt = reinterpret_cast<void*>(1);
    nExt = 5;
    ASSERT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "plain", &pExt, &nExt), 0);
    EXPECT_EQ(pExt, nullptr);
    EXPECT_EQ(nExt, 0u);
    // Releasing a null block, or passing no pointer at all, succeeds, so callers need no special
    // case for records without extra data.
    EXPECT_EQ(QsDx_ReleaseUserConfigExtData(&pExt), 0);
    EXPECT_EQ(QsDx_ReleaseUserConfigExtData(nullptr), 0);
}

TEST_F(CQsConfigStoreTest, RecordFilesHaveTheStoredLengthAndAreWrittenSafely)
{
    Open(SQsSimDeviceProfileParam(), false);
    const std::string strPath = File("one.cfg");
    ASSERT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, strPath.c_str(), "abc", 3), 0);
    const auto vecFile = QsReadFileBytes(strPath);
    uint32_t nLength = 0;
    std::memcpy(&nLength, vecFile.data() + 42, 4);
    // Head, sections, section count, nine 4-byte values and closing text. The three extra bytes
    // have no term of their own because nLength already counts them.
    const size_t nBytes = 46 + nLength + 4 + 4 * 9 + 38;
    // As with the list, padding is never zero: with nLength 900 the record would be exactly 1024
    // bytes and the file 1536.
    EXPECT_EQ(vecFile.size(), nBytes - nBytes % 512 + 512);
    EXPECT_EQ(std::memcmp(vecFile.data() + nBytes - 38, s_szRecordGuid, 38), 0);
    for (size_t i = nBytes; i < vecFile.size(); ++i) ASSERT_EQ(vecFile[i], 0) << i;
    // The flash holds the same bytes as the file.
    ASSERT_EQ(QsDx_SaveDefaultConfig(m_hDevice, "abc", 3), 0);
    // Comparable byte for byte because the settings and the extra data did not change between the
    // two saves.
    EXPECT_EQ(Flash(0x2000000, static_cast<uint32_t>(vecFile.size())), vecFile);

    // Three kinds of failure stay distinct: an empty path gives -79931, a null path -59998, and a
    // path that cannot be opened -1.
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, "", nullptr, 0), -79931);
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, nullptr, nullptr, 0), -59998);
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, File("no-dir/x.cfg").c_str(), nullptr, 0), -1);
    EXPECT_EQ(QsDx_RestoreUserConfigFromFile(m_hDevice, "", nullptr, nullptr), -79931);
    EXPECT_EQ(QsDx_RestoreUserConfigFromFile(m_hDevice, nullptr, nullptr, nullptr), -59998);
    EXPECT_EQ(QsDx_RestoreUserConfigFromFile(m_hDevice, File("absent.cfg").c_str(), nullptr, nullptr), -1);

    // A link planted at the path is not followed: the file it points at stays as it was.
    const std::string strVictim = File("victim.txt");
    QsWriteFileBytes(strVictim, {'k', 'e', 'e', 'p'});
    const std::string strLink = File("link.cfg");
    ASSERT_EQ(::symlink(strVictim.c_str(), strLink.c_str()), 0);
    EXPECT_EQ(QsDx_SaveUserConfigToFile(m_hDevice, strLink.c_str(), nullptr, 0), -1);
    EXPECT_EQ(QsReadFileBytes(strVictim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
}

TEST_F(CQsConfigStoreTest, BackupSlotWritesKeepOutOfASavedDefaultRecord)
{
    SQsSimDeviceProfileParam param;
    param.bSwingScanMode1 = true;
    Open(param, false);
    // Extra data long enough that the default record covers every backup slot.
    std::vector<unsigned char> vecExt(8192, 0x3C);
    ASSERT_EQ(QsDx_SaveDefaultConfig(m_hDevice, vecExt.data(), static_cast<int>(vecExt.size())), 0);
    // The whole area is captured, so a stray write anywhere in it is detected, including behind
    // the end of the record.
    const auto vecDefault = Flash(0x2000000);
    ASSERT_EQ(QsDx_SetSwingAngleSpeed(m_hDevice, 20), 0); // an app-parameter item with a backup slot
    EXPECT_EQ(Flash(0x2000000), vecDefault);
    void* pExt = nullptr;
    unsigned int nExt = 0;
    // Restoring confirms that the record still passes its checks after the setter ran and that the
    // extra data keeps its length.
    ASSERT_EQ(QsDx_RestoreDefaultConfig(m_hDevice, &pExt, &nExt), 0);
    EXPECT_EQ(nExt, vecExt.size());
    QsDx_ReleaseUserConfigExtData(&pExt);
}

TEST_F(CQsConfigStoreTest, ExportedFunctionsCheckTheLibraryAndTheHandle)
{
    SQsUserConfigInfo info = QsConfigInfo("x");
    std::vector<SQsUserConfigInfo> vecInfos(200);
    void* pExt = nullptr;
    // Before Open the library check comes first: the result is -60000 whatever the handle, and
    // even for the release function, which takes no handle and would otherwise accept a null
    // block.
    EXPECT_EQ(QsDx_ReleaseUserConfigExtData(&pExt), -60000);
    EXPECT_EQ(QsDx_SaveUserConfig(nullptr, &info, nullptr, 0), -60000);
    EXPECT_EQ(QsDx_RestoreDefaultConfig(nullptr, nullptr, nullptr), -60000);
    Open(SQsSimDeviceProfileParam(), false);
    EXPECT_EQ(QsDx_ReadConfigNameList(nullptr, vecInfos.data(), nullptr), -79995);
    EXPECT_EQ(QsDx_SaveUserConfig(nullptr, &info, nullptr, 0), -79995);
    EXPECT_EQ(QsDx_RemoveAllUserConfig(nullptr), -79995);
    int nUnknown = 0;
    // A non-null pointer that is not a known device gets the same answer as null, so handles are
    // looked up and not merely tested for null.
    EXPECT_EQ(QsDx_SaveDefaultConfig(&nUnknown, nullptr, 0), -79995);
    // The count pointer is optional; with a valid buffer the list can be read without it.
    EXPECT_EQ(QsDx_ReadConfigNameList(m_hDevice, vecInfos.data(), nullptr), 0);
}

TEST_F(CQsConfigStoreTest, LightSettingsNeedSupportOnBothSidesAndRegisterEntriesTheirFourBytes)
{
    Open(SQsSimDeviceProfileParam(), false);
    auto fnU32 = [](uint32_t n) {
        std::vector<unsigned char> vec(4);
        std::memcpy(vec.data(), &n, 4);
        return vec;
    };
    // Builds a record whose light section carries a support byte in entry 4023 and a strobe time
    // of 77 in entry 4026. Varying just the support byte separates the record's side of the
    // condition from the sensor's.
    auto fnStrobeRecord = [&](unsigned char bySupport) {
        return QsBuildRecord(QsWithSectionMarkers({{4022, {}}, {4023, {bySupport}}, {4026, fnU32(77)}, {4042, {}}}));
    };
    // Counts writes to the strobe time register. Counting requests rather than reading the value
    // shows that no write was attempted, even one that would have left the same value.
    auto fnStrobeTimeWrites = [this] {
        size_t n = 0;
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) n += r.Word(0) == 0x521014u ? 1 : 0;
        return n;
    };
    // The sensor has no strobe output: a strobe time the record supports is not applied.
    m_sim.Registers().WriteU32(0x521008, 0);
    m_sim.ClearRequests();
    EXPECT_EQ(Apply(fnStrobeRecord(1)), 0);
    EXPECT_EQ(fnStrobeTimeWrites(), 0u);
    // Nor where the record says the saving sensor had none.
    m_sim.Registers().WriteU32(0x521008, 1);
    EXPECT_EQ(Apply(fnStrobeRecord(0)), 0);
    EXPECT_EQ(fnStrobeTimeWrites(), 0u);
    EXPECT_EQ(Apply(fnStrobeRecord(1)), 0);
    // The requests were last cleared before the first of the three applies, so a count of 1 covers
    // them all and the single write belongs to the last one, where both sides report support.
    EXPECT_EQ(fnStrobeTimeWrites(), 1u);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x521014), 77u);

    // A register entry of another length than 4 is passed over; the closing marker does not end the section.
    const auto mapBefore = QsRecordValues(Snapshot());
    std::vector<unsigned char> vecWinSize = mapBefore.at(6004);
    std::vector<unsigned char> vecGapOld = mapBefore.at(6006);
    std::vector<unsigned char> vecGapNew = vecGapOld;
    // Flipping one bit makes the new value differ from the current one, so finding it afterwards
    // proves that the entry was applied.
    vecGapNew[0] ^= 1;
    // Markers of the sections before, then the register section by hand: the closing marker comes early.
    std::vector<SQsRecordEntry> vecRecord = QsWithSectionMarkers({});
    vecRecord.resize(12); // up to 6000
    // Entry 6004 has two bytes instead of four and must be ignored. Entry 6006 follows the marker
    // 7000 and must still be applied. The markers 7001 and 8000 then close the record with the
    // next section.
    for (const SQsRecordEntry& e : std::vector<SQsRecordEntry>{
             {6001, {}}, {6004, {9, 0}}, {7000, {}}, {6006, vecGapNew}, {7001, {}}, {8000, {}}})
        vecRecord.push_back(e);
    EXPECT_EQ(Apply(QsBuildRecord(vecRecord)), 0);
    const auto mapAfter = QsRecordValues(Snapshot());
    EXPECT_EQ(mapAfter.at(6004), vecWinSize);
    EXPECT_EQ(mapAfter.at(6006), vecGapNew);
}
