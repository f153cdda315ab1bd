#include "Ppm.h"
#include "RenderCase.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace lupix::lens;
using namespace lupix::render;

namespace {

// The number of data bytes is given separately from the header, so a case can promise more pixels
// than it supplies.
std::string PpmHeader(const char* header, std::size_t dataBytes)
{
    return std::string(header) + std::string(dataBytes, '\x7f');
}

// Gives every test a directory holding a 40 by 30 snapshot, and removes it with all its contents
// afterwards.
class RenderTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, which keeps tests of this fixture from sharing
        // files.
        directory = std::filesystem::temp_directory_path()
            / ("lupix-render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        snapshot = (directory / "snapshot.ppm").string();
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body but still call TearDown, so
        // the directory is removed even then.
        ASSERT_TRUE(WritePpmFile(snapshot, testing_support::TestSnapshot(40, 30), error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    int Run(std::vector<std::string> arguments)
    {
        // Cleared before every run, so that a check cannot match a message left by the previous
        // one.
        errors.clear();
        return RunCommandLine(arguments, errors);
    }

    std::filesystem::path directory;
    std::string snapshot;
    std::string errors;
};

} // namespace

TEST(Ppm, RejectsBrokenImagesWithAReason)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        { "empty", "", "must start with P6" },
        { "ascii PPM", PpmHeader("P3\n1 1\n255\n", 3), "must start with P6" },
        { "no maxval", "P6\n2 2\n", "incomplete" },
        { "zero width", PpmHeader("P6\n0 5\n255\n", 0), "0 x 5 is not supported" },
        { "huge size", PpmHeader("P6\n999999 999999\n255\n", 3), "not supported" },
        { "number past the reader's range", PpmHeader("P6\n99999999999 1\n255\n", 3), "out of range" },
        { "16-bit samples", PpmHeader("P6\n1 1\n65535\n", 6), "only 255" },
        { "cut short", PpmHeader("P6\n4 4\n255\n", 47), "cut short: 47 of 48" },
        { "no blank after the header", "P6\n1 1\n255", "does not end with a blank" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lupix::raster::Bitmap image(1, 1);
        std::string error;
        EXPECT_FALSE(ReadPpm(c.bytes, image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(image.Width(), 1) << "the image is left as it was";
    }
}

TEST(Ppm, ReadsWhatItWritesWithCommentsInTheHeader)
{
    const lupix::raster::Bitmap original = testing_support::TestSnapshot(7, 5);
    std::string bytes = EncodePpm(original);
    bytes.insert(2, "\n# made by a test\n");
    lupix::raster::Bitmap read;
    std::string error;
    ASSERT_TRUE(ReadPpm(bytes, read, error)) << error;
    ASSERT_EQ(read.Width(), 7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(read.PixelColor(x, y), original.PixelColor(x, y));
}

TEST(RenderArguments, BadArgumentsAreNamed)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    };
    const std::vector<std::string> base = { "--snapshot", "in.ppm", "--out", "out.ppm", "--path", "1,2" };
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Case cases[] = {
        { { "--out", "o.ppm", "--path", "1,1" }, "--snapshot is missing" },
        { { "--snapshot", "i.ppm", "--path", "1,1" }, "--out is missing" },
        { { "--snapshot", "i.ppm", "--out", "o.ppm" }, "--path is missing" },
        { with({ "--path", "1,2:3" }), "--path must be" },
        { with({ "--path", "1,2:" }), "--path must be" },
        { with({ "--path", "x,2" }), "--path must be" },
        { with({ "--size", "0" }), "--size must be" },
        { with({ "--size", "abc" }), "--size must be" },
        { with({ "--scale", "0" }), "--scale must be" },
        { with({ "--scale", "two" }), "--scale must be" },
        { with({ "--scale", "4.5" }), "--scale must be" },
        { with({ "--zoom", "5/1" }), "--zoom must be" },
        { with({ "--zoom", "1/0" }), "--zoom must be" },
        { with({ "--shape", "oval" }), "--shape must be" },
        { with({ "--rotate", "left" }), "--rotate must be" },
        { with({ "--mode", "window" }), "--mode must be" },
        { with({ "--size" }), "--size needs a value" },
        { with({ "--frame" }), "unknown argument \"--frame\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        RenderCase parsed;
        std::string error;
        EXPECT_FALSE(ParseArguments(c.arguments, parsed, error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    RenderCase parsed;
    std::string error;
    ASSERT_TRUE(ParseArguments(with({ "--path", "-5,7:8,-9", "--zoom", "3/2", "--shape", "diamond", "--rotate", "ccw",
                                   "--mode", "perma", "--no-frame", "--restore", "--scale", "1.5" }),
        parsed, error))
        << error;
    EXPECT_EQ(parsed.path, (std::vector<lupix::raster::Point> { { -5, 7 }, { 8, -9 } }));
    EXPECT_EQ(ZoomNumOf(parsed.lens), 3);
    EXPECT_EQ(ZoomDenOf(parsed.lens), 2);
    EXPECT_EQ(ShapeIndexOf(parsed.lens), 3);
    EXPECT_EQ(parsed.lens.Turn, QuarterTurn::Counterclockwise);
    EXPECT_EQ(parsed.mode, Mode::Perma);
    EXPECT_EQ(parsed.scale, lupix::lens::DeviceScale::OfRatio(1.5));
    EXPECT_EQ(ScaleArgument(parsed.scale), " --scale 1.5") << "as a failure's recipe repeats it";
    EXPECT_EQ(ScaleArgument({}), "") << "no argument at a scale of 1";
    EXPECT_FALSE(parsed.lens.Frame);
    EXPECT_TRUE(parsed.restore);
}

// What a failing end-to-end test prints to draw its expected screen again must draw that lens.
TEST(RenderArguments, LensArgumentsReadBackAsTheSameLens)
{
    struct Case {
        const char* name;
        LensSettings lens;
    };
    const Case cases[] = {
        { "start values", {} },
        { "every option away from its start value",
            { .LensSize = 321,
                .Zoom = MenuZoom::OneAndAHalf,
                .Shape = MenuShape::Diamond,
                .Invert = true,
                .FlipHorizontally = true,
                .FlipVertically = true,
                .Turn = QuarterTurn::Counterclockwise,
                .Smooth = true,
                .Frame = false,
                .Grid = true,
                .Spotlight = true,
                .Grayscale = true } },
        { "smallest lens and zoom, turned clockwise",
            { .LensSize = 1, .Zoom = MenuZoom::Quarter, .Shape = MenuShape::Circle, .Turn = QuarterTurn::Clockwise } },
        { "largest zoom, round square", { .Zoom = MenuZoom::SixtyFour, .Shape = MenuShape::RoundSquare } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments;
        std::string error;
        ASSERT_TRUE(
            SplitArguments("--snapshot a.ppm --out b.ppm --path 1,1" + LensArguments(c.lens), arguments, error));
        RenderCase parsed;
        ASSERT_TRUE(ParseArguments(arguments, parsed, error)) << error;
        EXPECT_EQ(parsed.lens, c.lens);
    }
    EXPECT_EQ(LensArguments({}), " --size 200 --zoom 2/1 --shape square");
}

TEST_F(RenderTool, WritesTheScreenOrThePermaPicture)
{
    const std::string out = (directory / "out.ppm").string();
    ASSERT_EQ(Run({ "--snapshot", snapshot, "--out", out, "--path", "10,10:20,15", "--restore" }), 0) << errors;
    lupix::raster::Bitmap screen;
    std::string error;
    ASSERT_TRUE(ReadPpmFile(out, screen, error));
    lupix::raster::Bitmap original;
    ASSERT_TRUE(ReadPpmFile(snapshot, original, error));
    ASSERT_EQ(screen.Width(), 40);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(screen.PixelColor(x, y), original.PixelColor(x, y)) << "restored";

    ASSERT_EQ(Run({ "--snapshot", snapshot, "--out", out, "--path", "10,10", "--mode", "perma", "--size", "13" }), 0);
    lupix::raster::Bitmap perma;
    ASSERT_TRUE(ReadPpmFile(out, perma, error));
    EXPECT_EQ(perma.Width(), 13);
    EXPECT_EQ(perma.Height(), 13);

    // At a scale of 1.5 the 13 units are 19.5 pixels, 20 rounded half to even.
    ASSERT_EQ(Run({ "--snapshot", snapshot, "--out", out, "--path", "10,10", "--mode", "perma", "--size", "13",
                  "--scale", "1.5" }),
        0);
    ASSERT_TRUE(ReadPpmFile(out, perma, error));
    EXPECT_EQ(perma.Width(), 20);
    EXPECT_EQ(perma.Height(), 20);
}

// The spotlight is part of the screen while the lens is up, not of what a restore leaves or
// of the perma window's picture (the golden pictures show the spotlit screen itself).
TEST_F(RenderTool, TheSpotlightLeavesNothingAfterTheRestoreAndNothingInThePermaPicture)
{
    auto render = [this](std::vector<std::string> arguments) {
        const std::string out = (directory / "out.ppm").string();
        arguments.insert(arguments.end(), { "--snapshot", snapshot, "--out", out, "--size", "13" });
        lupix::raster::Bitmap picture;
        std::string error;
        EXPECT_EQ(Run(arguments), 0) << errors;
        EXPECT_TRUE(ReadPpmFile(out, picture, error)) << error;
        return picture;
    };
    const lupix::raster::Bitmap original = render({ "--path", "10,10", "--restore" });
    const lupix::raster::Bitmap restored = render({ "--path", "10,10:20,15", "--restore", "--spotlight" });
    ASSERT_EQ(restored.Bounds(), original.Bounds());
    const lupix::raster::Bitmap spotlit = render({ "--path", "10,10", "--spotlight" });
    EXPECT_EQ(original.PixelColor(30, 25), (lupix::raster::ColorRef { 230, 155, 29 }));
    EXPECT_EQ(spotlit.PixelColor(30, 25), (lupix::raster::ColorRef { 115, 77, 14 })) << "far from the lens: halved";
    const lupix::raster::Bitmap perma = render({ "--mode", "perma", "--path", "10,10" });
    const lupix::raster::Bitmap spotlitPerma = render({ "--mode", "perma", "--path", "10,10", "--spotlight" });
    for (int y = 0; y < original.Height(); ++y)
        for (int x = 0; x < original.Width(); ++x)
            ASSERT_EQ(restored.PixelColor(x, y), original.PixelColor(x, y)) << x << "," << y;
    ASSERT_EQ(spotlitPerma.Bounds(), perma.Bounds());
    for (int y = 0; y < perma.Height(); ++y)
        for (int x = 0; x < perma.Width(); ++x)
            ASSERT_EQ(spotlitPerma.PixelColor(x, y), perma.PixelColor(x, y)) << x << "," << y;
}

TEST_F(RenderTool, FailuresExitWithTwoAndWriteNothing)
{
    const std::string out = (directory / "out.ppm").string();
    const std::string batch = (directory / "batch.txt").string();
    {
        // The surrounding block closes the file before the run reads it; otherwise the lines could
        // still sit in the stream's buffer.
        std::ofstream file(batch);
        file << "# comment\n\n";
        file << "--snapshot " << snapshot << " --out " << out << " --path 5,5\n";
        file << "--snapshot " << (directory / "missing.ppm").string() << " --out " << out << " --path 5,5\n";
    }
    EXPECT_EQ(Run({ "--batch", batch }), 2);
    EXPECT_NE(errors.find("batch.txt:4: cannot read"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line";
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written when a case is bad";

    {
        std::ofstream file(batch);
        file << "--snapshot " << snapshot << " --out " << out << " --path 5,5 --zoom 7/1\n";
    }
    EXPECT_EQ(Run({ "--batch", batch }), 2);
    EXPECT_NE(errors.find("batch.txt:1: --zoom must be"), std::string::npos) << errors;
    EXPECT_EQ(Run({ "--batch" }), 2);
    EXPECT_EQ(Run({ "--batch", (directory / "none.txt").string() }), 2);
    // The arguments and the snapshot are fine here and just the target directory is missing, hence
    // 1 instead of 2.
    EXPECT_EQ(
        Run({ "--snapshot", snapshot, "--out", (directory / "no-such-dir" / "o.ppm").string(), "--path", "1,1" }), 1);
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
}
