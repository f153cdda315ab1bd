// The capture policy of a press, against fake ways and a fake clock: the ways' order, failures
// and refusals, patience, answers that come twice or late, a second press while one waits, the
// monitors changing mid-press, and the perma window still on the compositor's picture.
#include "capture/SnapshotPolicy.h"
#include "CaptureFakes.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

using namespace std::chrono_literals;
using capture_fakes::FakeScheduler;
using capture_fakes::FakeWay;
using capture_fakes::OneMonitor;
using lupix::capture::CaptureAnswer;
using lupix::capture::SnapshotPolicy;
using lupix::raster::ColorRef;
using lupix::raster::Rect;

constexpr ColorRef kBlue { 0, 0, 255 };
constexpr ColorRef kRed { 255, 0, 0 };

// Two fake ways, the first patient for a second, on a 4 x 2 screen of one monitor; the answers
// each request got.
class SnapshotPolicyTest : public testing::Test {
protected:
    // Replaces whatever policy was there, so a test that loops over cases starts each round
    // without the last one's press or timers, while the fake ways, the scheduler and the monitors
    // carry on. Callers that need another layout set `monitors` before this or while a press
    // waits: the policy reads it through the lambda, not from a copy made here.
    SnapshotPolicy& Policy(int attempts = 1)
    {
        // The last value of a way is the wait before it is asked again, which the perma window's
        // test steps through with Advance(10ms). No patience (nullopt) means that the second way
        // is waited for without limit.
        policy.emplace(std::vector<SnapshotPolicy::Way> { { &first, "the first way", 1000ms, attempts, 10ms },
                           { &second, "the second way", std::nullopt, attempts, 0ms } },
            scheduler, [this] { return monitors; });
        return *policy;
    }
    void Press()
    {
        // The slot is made before the request, since a way may answer from inside Request. The
        // callback holds an index and not a reference, because a later press can make the vector
        // move its elements.
        const std::size_t index = answers.size();
        answers.emplace_back();
        policy->Request([this, index](SnapshotPolicy::Result result) {
            // The assertion leaves only the callback, so the first answer stays in its slot for
            // the checks that follow.
            ASSERT_FALSE(answers[index].has_value()) << "a second answer to press " << index;
            answers[index] = std::move(result);
        });
    }

    FakeScheduler scheduler;
    FakeWay first;
    FakeWay second;
    std::vector<Rect> monitors { { 0, 0, 4, 2 } };
    // Declared after the ways and the monitors, which it reaches by pointer and through the
    // lambda, so that it is destroyed before them.
    std::optional<SnapshotPolicy> policy;
    // One slot per press, in the order of the presses; an empty one means that the press still
    // waits.
    std::vector<std::optional<SnapshotPolicy::Result>> answers;
};

TEST_F(SnapshotPolicyTest, AWayThatAnswersAtOnceAnswersFromInsideThePress)
{
    Policy();
    // Queued before the press, so the answer comes while Request is still running; nothing after
    // Press() could deliver it.
    first.atOnce.push_back(OneMonitor(4, 2, kBlue));
    Press();
    ASSERT_TRUE(answers[0].has_value());
    ASSERT_TRUE(answers[0]->Succeeded()) << answers[0]->failure;
    // The last pixel of the 4 x 2 picture: column 3, row 1.
    EXPECT_EQ(answers[0]->screen.PixelColor(3, 1), kBlue);
    EXPECT_EQ(second.requests, 0);
    EXPECT_EQ(scheduler.Waiting(), 0u) << "no patience left running";
}

TEST_F(SnapshotPolicyTest, WaysAreAskedInTurnUntilOneGivesAPictureOrRefusesForGood)
{
    // Without a secondAnswer the second way must not be asked at all.
    struct Case {
        const char* name;
        CaptureAnswer firstAnswer;
        std::optional<CaptureAnswer> secondAnswer;
        const char* failure; // none: the second's picture
    };
    // Not const, because the loop moves the answers out of the cases; each case serves once.
    Case cases[] = {
        { "the first fails, the second serves", CaptureAnswer::Failed("no compositor copy"), OneMonitor(4, 2, kRed),
            nullptr },
        { "a refusal in the desktop's dialog asks no other way", CaptureAnswer::Failed("the share was refused", true),
            std::nullopt, "the share was refused" },
        { "when every way fails, the last one's failure", CaptureAnswer::Failed("no compositor copy"),
            CaptureAnswer::Failed("no screenshot service"), "no screenshot service" },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round's press is answers[0] again.
        answers.clear();
        Policy();
        Press();
        ASSERT_TRUE(first.Asked());
        first.Answer(std::move(c.firstAnswer));
        // Asked() holds only while a request is unanswered, so it is read before the second way
        // answers. The clock is not advanced: the first way's failure itself must lead to the next
        // request.
        EXPECT_EQ(second.Asked(), c.secondAnswer.has_value());
        if (c.secondAnswer)
            second.Answer(std::move(*c.secondAnswer));
        ASSERT_TRUE(answers[0].has_value());
        if (c.failure) {
            EXPECT_EQ(answers[0]->failure, c.failure);
        } else {
            ASSERT_TRUE(answers[0]->Succeeded()) << answers[0]->failure;
            EXPECT_EQ(answers[0]->screen.PixelColor(0, 0), kRed);
        }
    }
}

TEST_F(SnapshotPolicyTest, AWayThatNeverAnswersIsGivenUpAfterItsPatienceAndItsLateAnswerGoesNowhere)
{
    Policy();
    Press();
    // Patience ends at exactly 1000 ms: nothing happens at 999, and one more millisecond brings
    // the second way in.
    scheduler.Advance(999ms);
    EXPECT_FALSE(second.Asked());
    scheduler.Advance(1ms);
    ASSERT_TRUE(second.Asked()) << "the next way once the first's patience is over";
    // The press belongs to the second way by now, so this picture must neither answer it nor end
    // the wait for the second way.
    first.Answer(OneMonitor(4, 2, kBlue));
    EXPECT_FALSE(answers[0].has_value()) << "the first way's late picture";
    second.Answer(CaptureAnswer::Failed("no screenshot service"));
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->failure, "no screenshot service");

    // Alone, the way's lateness is the answer.
    answers.clear();
    policy.reset();
    // The failure text is put together from the way's name and its patience, 2000 ms being told as
    // 2 seconds. With no further way to ask, it becomes the answer to the press.
    policy.emplace(std::vector<SnapshotPolicy::Way> { { &first, "the compositor", 2000ms, 1, 0ms } }, scheduler,
        [this] { return monitors; });
    Press();
    scheduler.Advance(2s);
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->failure, "the compositor did not answer within 2 seconds");
}

// The stale picture is red and the fresh one blue, so the colour shows which request served the
// second press. The way is asked twice in all: once for the first press, and once more from inside
// the answer that came too old for the second.
TEST_F(SnapshotPolicyTest, ASecondPressWhileOneWaitsAnswersTheFirstAndWaitsForTheBusyWay)
{
    Policy();
    Press();
    ASSERT_TRUE(first.Asked());
    Press();
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->failure, "a newer press took its place");
    EXPECT_EQ(first.requests, 1) << "not asked again while it still owes an answer";
    // Its answer is older than the second press: asked again, and the new answer serves.
    first.Answer(OneMonitor(4, 2, kRed));
    EXPECT_FALSE(answers[1].has_value());
    EXPECT_EQ(first.requests, 2);
    first.Answer(OneMonitor(4, 2, kBlue));
    ASSERT_TRUE(answers[1].has_value());
    ASSERT_TRUE(answers[1]->Succeeded()) << answers[1]->failure;
    EXPECT_EQ(answers[1]->screen.PixelColor(0, 0), kBlue);
}

TEST_F(SnapshotPolicyTest, AMonitorAddedDuringThePressFailsIt)
{
    Policy();
    Press();
    // The monitor arrives between the request and the answer. The picture is whole for the old
    // layout, yet the press must fail, and unlike a way's own failure this one does not pass on to
    // the second way.
    monitors.push_back({ 4, 0, 8, 2 });
    first.Answer(OneMonitor(4, 2, kBlue));
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->failure, "the monitors changed while it was being captured; press again");
    EXPECT_FALSE(second.Asked());
}

TEST_F(SnapshotPolicyTest, MonitorsAreComposedIntoTheScreenWithTheGapsBlack)
{
    // The second monitor is 2 x 1 beside a 4 x 2 one, so the screen is their bounding box of 6 x
    // 2, and columns 4 and 5 of its lower row belong to no monitor.
    monitors = { { 0, 0, 4, 2 }, { 4, 0, 6, 1 } };
    Policy();
    Press();
    CaptureAnswer both;
    both.monitors.push_back({ capture_fakes::Filled(4, 2, kBlue), { 0, 0, 4, 2 } });
    // The compositor's picture of the second monitor at scale 2.
    both.monitors.push_back({ capture_fakes::Filled(4, 2, kRed), { 4, 0, 6, 1 } });
    first.Answer(std::move(both));
    ASSERT_TRUE(answers[0].has_value());
    ASSERT_TRUE(answers[0]->Succeeded()) << answers[0]->failure;
    const lupix::raster::Bitmap& screen = answers[0]->screen;
    ASSERT_EQ(screen.Width(), 6);
    ASSERT_EQ(screen.Height(), 2);
    EXPECT_EQ(screen.PixelColor(3, 1), kBlue);
    EXPECT_EQ(screen.PixelColor(5, 0), kRed);
    EXPECT_EQ(screen.PixelColor(5, 1), (ColorRef { 0, 0, 0 })) << "below the smaller monitor";
}

// Drawn on the compositor's own surfaces at device pixels, the screen is the layout magnified
// to the sharpest monitor's scale: that monitor's pixels are taken one for one, a monitor at
// scale 1 is enlarged, and what lies beside the monitors is black there too.
TEST_F(SnapshotPolicyTest, AMagnifiedScreenTakesTheSharpestMonitorsPixelsOneForOne)
{
    monitors = { { 0, 0, 4, 2 }, { 4, 0, 6, 1 } };
    Policy();
    const std::size_t index = answers.size();
    answers.emplace_back();
    // Requested directly, since Press() passes no magnification. The ratio 2 to 1 both ways makes
    // the 6 x 2 layout 12 x 4, with the second monitor's 4 x 2 pixels at columns 8 to 11 of rows 0
    // and 1.
    policy->Request([this, index](SnapshotPolicy::Result result) { answers[index] = std::move(result); },
        lupix::capture::Magnification { .across = { 2, 1 }, .down = { 2, 1 } });
    // Single blue pixels in a red picture: a plain colour would look the same after averaging or a
    // shift, while these two would not.
    lupix::raster::Bitmap checker = capture_fakes::Filled(4, 2, kRed);
    for (const auto [x, y] : { std::pair { 1, 0 }, std::pair { 2, 1 } }) {
        std::uint8_t* pixel = checker.ScanLine(y) + 4 * x;
        pixel[0] = kBlue.blue;
        pixel[1] = kBlue.green;
        pixel[2] = kBlue.red;
    }
    CaptureAnswer both;
    both.monitors.push_back({ capture_fakes::Filled(4, 2, kBlue), { 0, 0, 4, 2 } });
    // A clone, because the original is compared with the screen further down.
    both.monitors.push_back({ checker.Clone(), { 4, 0, 6, 1 } });
    first.Answer(std::move(both));
    ASSERT_TRUE(answers[0].has_value());
    ASSERT_TRUE(answers[0]->Succeeded()) << answers[0]->failure;
    const lupix::raster::Bitmap& screen = answers[0]->screen;
    ASSERT_EQ(screen.Width(), 12);
    ASSERT_EQ(screen.Height(), 4);
    // The last pixel of the first monitor, whose 4 x 2 became 8 x 4.
    EXPECT_EQ(screen.PixelColor(7, 3), kBlue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(screen.PixelColor(8 + x, y), checker.PixelColor(x, y)) << "at " << x << ", " << y;
    EXPECT_EQ(screen.PixelColor(9, 2), (ColorRef { 0, 0, 0 })) << "below the smaller monitor";
}

TEST_F(SnapshotPolicyTest, APictureThatStillShowsThePermaWindowIsAskedForAgainAFewTimes)
{
    Policy(3);
    // The perma window's picture is red at columns 1 and 2, so an all red screen looks as if it
    // still showed the window, and a blue one does not.
    policy->PermaPictureShown({ { 1, 0, 3, 2 }, capture_fakes::Filled(2, 2, kRed), { 33, 67, 5 } });
    Press();
    first.Answer(OneMonitor(4, 2, kRed));
    EXPECT_FALSE(first.Asked()) << "asked again only after the delay";
    scheduler.Advance(10ms);
    ASSERT_TRUE(first.Asked());
    first.Answer(OneMonitor(4, 2, kBlue));
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->screen.PixelColor(1, 0), kBlue);

    // Once a picture without it came, the perma window is not looked for; a picture that keeps
    // showing it is taken after the last attempt.
    Press();
    // Red again, and taken at once: the blue picture before has ended the search.
    first.Answer(OneMonitor(4, 2, kRed));
    ASSERT_TRUE(answers[1].has_value()) << "nothing is looked for any more";
    policy->PermaPictureShown({ { 1, 0, 3, 2 }, capture_fakes::Filled(2, 2, kRed), { 33, 67, 5 } });
    Press();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_FALSE(answers[2].has_value());
        // For the first attempt the request is already out, and the 10 ms only use up a little of
        // its patience; for the next two they are the delay before asking again.
        scheduler.Advance(10ms);
        ASSERT_TRUE(first.Asked());
        first.Answer(OneMonitor(4, 2, kRed));
    }
    ASSERT_TRUE(answers[2].has_value());
    EXPECT_TRUE(answers[2]->Succeeded());
    // Two requests for the first press, one for the second and three for the third.
    EXPECT_EQ(first.requests, 6);
}

TEST_F(SnapshotPolicyTest, AnAnswerAfterThePolicyIsGoneFindsNobody)
{
    Policy();
    Press();
    policy.reset();
    first.Answer(OneMonitor(4, 2, kBlue));
    // Destroying the policy does not answer the waiting press either: its slot stays empty.
    EXPECT_FALSE(answers[0].has_value());
}

} // namespace
