// Tracking-scan thinning: one line per output period, the one nearest to each target time.
#include <gtest/gtest.h>

#include <vector>

#include "device/QsLaserLineDownSampler.h"
#include "link/frame/QsXilinxTessilResultBlock.h"

namespace {

// Builds a line that has a time stamp and otherwise empty values. The caller owns it.
IQsTessilResultBlock* MakeLine(uint64_t nTimeUs)
{
    IQsDataBlock* pBlock = nullptr;
    CQsXilinxTessilResultBlock::CreateInstance(nullptr, nullptr, nullptr, nullptr, 0, 0, 1, 0, 0, 0, nTimeUs, 0, 0,
                                               false, 0.0f, 0, 0, 0, nullptr, 0, nullptr, nullptr, nullptr, 0,
                                               CQsXilinxTessilResultBlock::QS_COMPRESS_NONE, 0, nullptr, nullptr,
                                               nullptr, 0, nullptr, &pBlock);
    return dynamic_cast<IQsTessilResultBlock*>(pBlock);
}

std::vector<uint64_t> Thin(const std::vector<uint64_t>& vecTimes, uint32_t nFps)
{
    // The sampler remembers lines between calls, so each sequence gets its own.
    CQsLaserLineDownSampler sampler;
    std::vector<uint64_t> vecOut;
    for (uint64_t nTime : vecTimes) {
        IQsTessilResultBlock* pLine = MakeLine(nTime);
        IQsTessilResultBlock* pOut = sampler.Process(pLine, nFps);
        if (pOut != nullptr) vecOut.push_back(pOut->GetTimeStamp());
        // The output and the input are released separately, even where both are the same line.
        QsSafeRelease(&pOut);
        QsSafeRelease(&pLine);
    }
    return vecOut;
}

TEST(CQsLaserLineDownSampler, OutputsTheLineNearestToEachTarget)
{
    // 100 lines/s make a period of 10,000 us. For the target 10,000 the line at 9,000 is 1,000
    // away and the one at 11,500 is 1,500 away, so 9,000 wins. For 20,000 the line at 21,000 is
    // nearest.
    EXPECT_EQ(Thin({0, 4000, 9000, 11500, 21000}, 100), (std::vector<uint64_t>{0, 9000, 21000}));
    // A tie gives the newer line.
    EXPECT_EQ(Thin({0, 4000, 9000, 11000}, 100), (std::vector<uint64_t>{0, 11000}));
    CQsLaserLineDownSampler sampler;
    EXPECT_EQ(sampler.Process(nullptr, 100), nullptr);
}

} // namespace
