// One request at a time and one answer to each, for every way of capturing the screen.
#include "CaptureFakes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using capture_fakes::FakeWay;
using lupix::capture::CaptureAnswer;

TEST(CaptureWay, TakesOneRequestAtATimeAndGivesEachOneAnswer)
{
    FakeWay way;
    int answers = 0;
    way.Request([&](CaptureAnswer) { ++answers; });
    EXPECT_TRUE(way.Pending());
    EXPECT_THROW(way.Request([&](CaptureAnswer) { ++answers; }), std::logic_error) << "asked while it owes an answer";
    way.Answer(CaptureAnswer::Failed("refused"), 3);
    EXPECT_EQ(answers, 1) << "a way that answers three times is heard once";
    EXPECT_FALSE(way.Pending());
    EXPECT_EQ(way.requests, 1);

    // Free again, also when the answer comes from inside the request.
    way.atOnce.push_back(CaptureAnswer::Failed("at once"));
    way.Request([&](CaptureAnswer answer) {
        ++answers;
        EXPECT_EQ(answer.failure, "at once");
    });
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(way.Pending());
    EXPECT_THROW(way.Request(nullptr), std::invalid_argument);
}

} // namespace
