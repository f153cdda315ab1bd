#include "raster/ShufflePlan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#if defined(__x86_64__)

using namespace lupix::raster;

namespace {

// A new plan for a row, from the planner of that pair of formats.
ShufflePlan Planned(int sourceBytes, int targetBytes, const stretch::SourceRun* columns, int count,
    std::size_t sourceRowBytes, int blockBytes, int maxWindows)
{
    ShufflePlan plan;
    ShufflePlanFillerFor(sourceBytes, targetBytes)(plan, columns, count, sourceRowBytes, blockBytes, maxWindows);
    return plan;
}

// Block `block` of a plan applied to a source row the way the shuffles apply it: a sixteen-byte
// shuffle gives zero for a pick with its high bit set, and ORs in the far window's bytes; a
// 64-byte permute reads the low six bits of a pick, seven with two windows.
std::vector<std::uint8_t> ApplyBlock(const ShufflePlan& plan, int block, const std::vector<std::uint8_t>& row)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(plan.blockBytes));
    const std::uint8_t* window = row.data() + plan.windows[static_cast<std::size_t>(block)];
    const std::uint8_t* picks = plan.Picks(block);
    for (int t = 0; t < plan.blockBytes; ++t) {
        if (plan.blockBytes == 64) {
            out[t] = window[picks[t] & (plan.TwoWindows() ? 127 : 63)];
            continue;
        }
        std::uint8_t value = picks[t] & 0x80 ? 0 : window[picks[t] & 15];
        if (plan.TwoWindows()) {
            const std::uint8_t far = plan.FarPicks(block)[t];
            value |= far & 0x80 ? 0 : window[16 + (far & 15)];
        }
        out[t] = value;
    }
    return out;
}

// Plans the row and checks every block against the columns byte for byte; false when the plan
// has no blocks.
bool PlanAndCheck(const std::vector<stretch::SourceRun>& columns, int sourceBytes, int targetBytes,
    const std::vector<std::uint8_t>& row, int blockBytes, int maxWindows)
{
    const int count = static_cast<int>(columns.size());
    const ShufflePlan plan
        = Planned(sourceBytes, targetBytes, columns.data(), count, row.size(), blockBytes, maxWindows);
    if (plan.Blocks() == 0)
        return false;
    EXPECT_LE(plan.windowBytes, maxWindows * blockBytes);
    for (int block = 0; block < plan.Blocks(); ++block) {
        const std::int32_t window = plan.windows[static_cast<std::size_t>(block)];
        EXPECT_GE(window, 0);
        EXPECT_LE(static_cast<std::size_t>(window) + plan.windowBytes, row.size()) << "a window leaves the row";
        const std::vector<std::uint8_t> made = ApplyBlock(plan, block, row);
        const int start = plan.BlockStart(block);
        for (int t = 0; t < blockBytes && start + t < count * targetBytes; ++t) {
            const int pixel = (start + t) / targetBytes;
            const int channel = (start + t) % targetBytes;
            if (channel >= sourceBytes) {
                // The fourth byte of a 32-bit pixel from 24 bits: zero from a sixteen-byte block.
                if (blockBytes == 16) {
                    EXPECT_EQ(made[t], 0) << "block " << block << " byte " << t;
                }
                continue;
            }
            const std::size_t source = static_cast<std::size_t>(columns[pixel].begin) * sourceBytes + channel;
            EXPECT_EQ(made[t], row[source]) << "block " << block << " byte " << t;
        }
    }
    return true;
}

} // namespace

TEST(GdiShufflePlan, EveryBlockPicksItsSourcePixelsBytes)
{
    const std::pair<int, int> formats[] = { { 1, 1 }, { 3, 3 }, { 3, 4 }, { 4, 3 }, { 4, 4 } };
    std::mt19937 random(11);
    int planned = 0;
    int refused = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const auto [sourceBytes, targetBytes] = formats[trial % 5];
        // Destination pixels whose source pixels advance by 0 to `reach` at a time, forwards or
        // backwards.
        const int count = 1 + static_cast<int>(random() % 120);
        const int reach = 1 + static_cast<int>(random() % 3);
        std::vector<stretch::SourceRun> columns(static_cast<std::size_t>(count));
        int at = 0;
        for (stretch::SourceRun& column : columns) {
            at += static_cast<int>(random() % (reach + 1));
            column = { at, 1 };
        }
        const int sourcePixels = at + 1 + static_cast<int>(random() % 12);
        if (random() % 3 == 0)
            for (stretch::SourceRun& column : columns)
                column.begin = sourcePixels - 1 - column.begin;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(sourcePixels) * sourceBytes);
        for (std::uint8_t& byte : row)
            byte = static_cast<std::uint8_t>(1 + random() % 255);
        for (const int blockBytes : { 16, 64 })
            for (const int maxWindows : { 1, 2 }) {
                SCOPED_TRACE(testing::Message()
                    << "trial " << trial << ", " << sourceBytes << " to " << targetBytes << " bytes, " << blockBytes
                    << "-byte blocks, " << maxWindows << " windows");
                (PlanAndCheck(columns, sourceBytes, targetBytes, row, blockBytes, maxWindows) ? planned : refused) += 1;
            }
    }
    // Both outcomes occur: rows that fit the windows, and rows that reach too far or are too short.
    EXPECT_GT(planned, 100);
    EXPECT_GT(refused, 100);
}

TEST(GdiShufflePlan, RefusesShortRowsAndBlocksThatReachTooFar)
{
    const auto plan
        = [](const stretch::SourceRun* columns, int count, std::size_t sourceRowBytes, int blockBytes, int maxWindows) {
              return Planned(1, 1, columns, count, sourceRowBytes, blockBytes, maxWindows);
          };
    std::vector<stretch::SourceRun> columns(16, { 0, 1 });
    EXPECT_EQ(plan(columns.data(), 15, 64, 16, 2).Blocks(), 0) << "under sixteen bytes";

    // Sixteen pixels from source pixels seventeen apart need a second window.
    columns[15].begin = 16;
    EXPECT_EQ(plan(columns.data(), 16, 64, 16, 1).Blocks(), 0);
    const ShufflePlan two = plan(columns.data(), 16, 64, 16, 2);
    EXPECT_EQ(two.Blocks(), 1);
    EXPECT_TRUE(two.TwoWindows());
    EXPECT_EQ(plan(columns.data(), 16, 31, 16, 2).Blocks(), 0) << "a source row shorter than two windows";
    columns[15].begin = 40;
    EXPECT_EQ(plan(columns.data(), 16, 64, 16, 2).Blocks(), 0) << "beyond two windows";

    // Sixteen pixels that lie together take one window, moved back to end with the row.
    for (int k = 0; k < 16; ++k)
        columns[static_cast<std::size_t>(k)].begin = 40 + k / 2;
    const ShufflePlan one = plan(columns.data(), 16, 50, 16, 1);
    ASSERT_EQ(one.Blocks(), 1);
    EXPECT_FALSE(one.TwoWindows());
    EXPECT_EQ(one.windows[0], 50 - 16);
}

#endif
