// Malformed frames in the middle of a sensor's stream: the command channel
// resynchronises, keeps every good frame before and after, stays usable and
// never allocates for a length it cannot trust.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "command/QsCommandFixture.h"
#include "link/QsXilinxEyeInnerUtils.h"

namespace {

std::vector<unsigned char> Frame(uint32_t nLengthWord, uint32_t nOpera, uint32_t nCommand,
                                 const std::vector<unsigned char>& vecPayload, const char* pszHead = "QSEB",
                                 const char* pszTail = "QSEE")
{
    std::vector<unsigned char> vec(pszHead, pszHead + 4);
    auto put = [&vec](uint32_t n) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&n);
        vec.insert(vec.end(), p, p + 4);
    };
    put(nLengthWord);
    put(nOpera);
    put(nCommand);
    put(0x55);
    vec.insert(vec.end(), vecPayload.begin(), vecPayload.end());
    vec.insert(vec.end(), pszTail, pszTail + 4);
    return vec;
}

// A typed push (command 17) that carries a marker, so the test can tell which good frames arrived.
std::vector<unsigned char> Marker(uint32_t nMarker)
{
    std::vector<unsigned char> vecPayload(8, 0);
    const uint32_t nType = 0x7777;
    std::memcpy(vecPayload.data(), &nType, 4);
    std::memcpy(vecPayload.data() + 4, &nMarker, 4);
    return Frame(static_cast<uint32_t>(vecPayload.size() + 24), 3, 17, vecPayload);
}

struct SBadBytes
{
    const char* pszName;
    std::vector<unsigned char> vecBytes;
};

std::vector<SBadBytes> BadCases()
{
    std::vector<SBadBytes> vec;
    vec.push_back({"bad head", Frame(32, 3, 17, std::vector<unsigned char>(8, 1), "QSEX")});
    vec.push_back({"bad tail", Frame(32, 3, 17, std::vector<unsigned char>(8, 1), "QSEB", "QSEX")});
    vec.push_back({"length 0", Frame(0, 3, 17, std::vector<unsigned char>(8, 1))});
    vec.push_back({"length 23", Frame(23, 3, 17, std::vector<unsigned char>(8, 1))});
    vec.push_back({"length 0xFFFFFFFF", Frame(0xFFFFFFFFu, 3, 17, std::vector<unsigned char>(8, 1))});
    vec.push_back({"length 64 MiB + 1", Frame(64u * 1024u * 1024u + 1u, 3, 17, std::vector<unsigned char>(8, 1))});
    std::vector<unsigned char> vecRandom(3000);
    std::mt19937 rng(7);
    for (auto& b : vecRandom) b = static_cast<unsigned char>(rng());
    vec.push_back({"random bytes", vecRandom});
    vec.push_back({"lone head", {'Q', 'S', 'E', 'B'}});
    return vec;
}

class CQsStreamFaultsTest : public CQsCommandFixture
{
protected:
    std::vector<uint32_t> Markers()
    {
        std::vector<uint32_t> vec;
        for (const auto& f : m_callBack.Frames(3)) {
            uint32_t nType = 0, nMarker = 0;
            if (f.nCommand != 17 || f.vecRecord.size() < 8) continue;
            std::memcpy(&nType, f.vecRecord.data(), 4);
            std::memcpy(&nMarker, f.vecRecord.data() + 4, 4);
            if (nType == 0x7777) vec.push_back(nMarker);
        }
        return vec;
    }
    void Push(const std::vector<unsigned char>& vec)
    {
        ASSERT_EQ(m_sim.PushRawBytes(vec.data(), static_cast<uint32_t>(vec.size())), 1); // one host got it
    }
};

TEST_F(CQsStreamFaultsTest, GoodFramesAroundEachMalformedFrameArriveInOrder)
{
    CQsLogCapture log;
    uint32_t nMarker = 0;
    std::vector<uint32_t> vecExpected;
    for (const SBadBytes& bad : BadCases()) {
        SCOPED_TRACE(bad.pszName);
        Push(Marker(++nMarker));
        vecExpected.push_back(nMarker);
        Push(bad.vecBytes);
        // The good frame right after the garbage must be found again.
        Push(Marker(++nMarker));
        vecExpected.push_back(nMarker);
        Push(Marker(++nMarker));
        vecExpected.push_back(nMarker);
    }
    ASSERT_TRUE(m_callBack.WaitFrames(vecExpected.size(), 3000)) << "frames seen: " << m_callBack.Frames().size();
    EXPECT_EQ(Markers(), vecExpected);
    EXPECT_TRUE(m_callBack.Statuses().empty()); // the link never went offline

    // The channel still answers requests after all of it.
    m_sim.Registers().DefineU32(0x100000, 0x12345678);
    uint32_t nValue = 0;
    EXPECT_EQ(m_pExec->GetRegister(0x100000, reinterpret_cast<unsigned char*>(&nValue), 4), 0);
    EXPECT_EQ(nValue, 0x12345678u);
}

TEST_F(CQsStreamFaultsTest, TruncatedFrameCostsAtMostTheFramesItSwallowed)
{
    // A frame whose length word claims more bytes than were sent swallows what
    // follows up to that length; the stream is found again after it and every
    // later good frame arrives.
    Push(Marker(1));
    std::vector<unsigned char> vecCut = Frame(200, 3, 17, std::vector<unsigned char>(176, 2));
    vecCut.resize(60);
    Push(vecCut);
    for (uint32_t n = 2; n <= 12; ++n) Push(Marker(n));
    // The cut frame takes 200 bytes: its own 60 and the next 140 (markers 2 to
    // 5 whole, and the start of 6, whose rest is dropped as garbage).
    ASSERT_TRUE(m_callBack.WaitFrames(1 + 6, 3000));
    const std::vector<uint32_t> vecSeen = Markers();
    ASSERT_GE(vecSeen.size(), 1u + 6u);
    EXPECT_EQ(vecSeen.front(), 1u);
    EXPECT_EQ(vecSeen[1], 7u);
    EXPECT_EQ(vecSeen.back(), 12u);
    for (size_t i = 2; i < vecSeen.size(); ++i) EXPECT_EQ(vecSeen[i], vecSeen[i - 1] + 1) << "a gap after the resync";
    EXPECT_TRUE(m_callBack.Statuses().empty());
}

} // namespace
