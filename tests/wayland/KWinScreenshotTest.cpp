// KWin's interface against a stand-in KWin on the test's private session bus: each screen at its
// own scale put in its place, a screen that fails, the reading of raw pixels, and the chain that
// falls through to the portal when KWin refuses.
#include "wayland/KWinScreenshot.h"
#include "StandInServices.h"
#include "capture/SnapshotPolicy.h"
#include "wayland/PortalScreenshot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

// Three screens: one at scale 1, one at 2 beside it, one at 1.5 below them; together they begin
// at (2, 1), which is the picture's corner.
std::vector<standin::KWinScreen> ThreeScreens()
{
    // DP-1 covers x 2 to 5 and y 1 to 3, DP-2 x 6 to 8 and y 1 to 2, HDMI-1 x 3 to 4 and y 4 to 5.
    // Together that is 7 x 5, a size the tests below write out by hand: change a rectangle here
    // and they must follow.
    return { { QStringLiteral("DP-1"), QRect(2, 1, 4, 3), 1 }, { QStringLiteral("DP-2"), QRect(6, 1, 3, 2), 2 },
        { QStringLiteral("HDMI-1"), QRect(3, 4, 2, 2), 1.5 } };
}

TEST(KWinScreenshot, PutsEachScreenAtItsOwnScaleInItsPlace)
{
    EXPECT_FALSE(lupix::wayland::KWinScreenshot::Available());
    const std::vector<standin::KWinScreen> screens = ThreeScreens();
    standin::KWin kwin(screens);
    EXPECT_TRUE(lupix::wayland::KWinScreenshot::Available());
    lupix::wayland::KWinScreenshot capture(3s, [&screens] { return standin::OutputsOf(screens); });
    const lupix::capture::CaptureAnswer result = standin::AnswerTo(capture);
    ASSERT_TRUE(result.Succeeded()) << result.failure;

    // Black stands where no screen lies: 13 of the 35 pixels, such as the three under DP-2 in the
    // picture's third row.
    QImage expected(7, 5, QImage::Format_RGB32);
    expected.fill(Qt::black);
    for (int index = 0; index < static_cast<int>(screens.size()); ++index) {
        const QRect& area = screens[index].area;
        // Subtracting the corner (2, 1) turns desktop positions into picture positions: HDMI-1's
        // first pixel, at (3, 4), belongs at (1, 3).
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                expected.setPixel(area.x() - 2 + x, area.y() - 1 + y, standin::KWinPixel(index, screens[index], x, y));
    }
    // Stops the test on a wrong size, since the loop below reads the picture at each of the
    // expected positions.
    ASSERT_EQ(standin::Picture(result).size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            EXPECT_EQ(standin::Picture(result).pixel(x, y), expected.pixel(x, y)) << "at " << x << ", " << y;

    // The options are looked up by screen name, so each screen must have been asked with all
    // three. One left out reads as an invalid QVariant, which does not equal false either: the
    // pointer has to be refused explicitly.
    for (const standin::KWinScreen& screen : screens) {
        SCOPED_TRACE(screen.name.toStdString());
        const QVariantMap& options = kwin.options[screen.name];
        EXPECT_EQ(options.value(QStringLiteral("native-resolution")), QVariant(true));
        EXPECT_EQ(options.value(QStringLiteral("hide-caller-windows")), QVariant(true));
        EXPECT_EQ(options.value(QStringLiteral("include-cursor")), QVariant(false));
    }
}

TEST(KWinScreenshot, AScreenThatFailsFailsThePictureAndSaysWhich)
{
    struct Case {
        const char* what;
        const char* refused;
        std::vector<lupix::wayland::Output> outputs;
        const char* expected;
    };
    // The expected texts are searched for within the failure, so the first can stop in the middle
    // of KWin's message.
    const Case cases[] = {
        { "one screen refused", "DP-2", standin::OutputsOf(ThreeScreens()),
            "KWin refused the screenshot of screen DP-2 (The process is not authorized" },
        { "a screen KWin does not know", "", { { QStringLiteral("XWAYLAND0"), QRect(0, 0, 4, 3) } },
            "KWin refused the screenshot of screen XWAYLAND0 (Invalid screen requested)" },
        { "no screen to ask for", "", {}, "Lupix knows no screen to ask KWin for" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<standin::KWinScreen> screens = ThreeScreens();
        for (standin::KWinScreen& screen : screens)
            screen.refused = screen.name == QLatin1String(test.refused);
        standin::KWin kwin(screens);
        lupix::wayland::KWinScreenshot capture(3s, [&test] { return test.outputs; });
        const lupix::capture::CaptureAnswer result = standin::AnswerTo(capture);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_NE(result.failure.find(test.expected), std::string::npos) << result.failure;
        // The next request is answered as well: nothing of the failed one is left in the way.
        EXPECT_FALSE(standin::AnswerTo(capture).failure.empty());
    }
}

TEST(KWinScreenshot, ARefusalFallsThroughToThePortal)
{
    // Declared before the portal that is given its path, so the folder is removed only after the
    // portal is gone.
    QTemporaryDir folder;
    std::vector<standin::KWinScreen> screens = ThreeScreens();
    for (standin::KWinScreen& screen : screens)
        screen.refused = true;
    standin::KWin kwin(screens);
    standin::Portal portal(standin::Answer::Picture, folder.path());
    lupix::wayland::KWinScreenshot kwinCapture(3s, [&screens] { return standin::OutputsOf(screens); });
    lupix::wayland::PortalScreenshot portalCapture(3s);
    // KWin stands first in the list, so the portal's turn comes only through the refusal.
    const auto result = standin::PressThrough({ &kwinCapture, &portalCapture }, { { 0, 0, 7, 5 } });
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    // Success alone would not tell which of the two answered; the colour does.
    EXPECT_EQ(result.screen.PixelColor(0, 0), (lupix::raster::ColorRef { 0, 0, 255 })) << "the portal's picture";

    // With KWin alone, the answer is its failure.
    EXPECT_NE(standin::PressThrough({ &kwinCapture }, { { 0, 0, 7, 5 } }).failure.find("KWin refused the screenshot"),
        std::string::npos);
}

TEST(KWinScreenshot, RawPictureRefusesDescriptionsThatDoNotFitThePixels)
{
    // A description that fits: two pixels of 4 bytes make a stride of 8, and two such rows the 16
    // bytes below.
    const QVariantMap good { { QStringLiteral("type"), QStringLiteral("raw") }, { QStringLiteral("width"), 2 },
        { QStringLiteral("height"), 2 }, { QStringLiteral("stride"), 8 },
        { QStringLiteral("format"), static_cast<int>(QImage::Format_RGB32) } };
    const QByteArray pixels(16, '\x7f');
    std::string failure;
    const std::optional<lupix::raster::Bitmap> picture = lupix::wayland::RawPicture(good, pixels, failure);
    ASSERT_TRUE(picture.has_value()) << failure;
    EXPECT_EQ(picture->Width(), 2);
    EXPECT_EQ(picture->Height(), 2);

    struct Case {
        const char* key;
        QVariant value;
        const char* expected;
    };
    // Height 3 would need 24 bytes of the 16. Stride 4 needs only 8 in all, but a row of two
    // pixels takes 8 by itself, so the stride must be held against the width too.
    const Case cases[] = {
        { "type", QStringLiteral("file"), "not of raw pixels" },
        { "format", 0, "cannot read" },
        { "format", 9999, "cannot read" },
        { "width", -2, "cannot read" },
        { "height", 3, "shorter than it says" },
        { "stride", 4, "shorter than it says" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.key << " " << test.value.toString().toStdString());
        // Starting from the good description, insert replaces the one value, so each refusal has a
        // single cause.
        QVariantMap results = good;
        results.insert(QString::fromLatin1(test.key), test.value);
        // Emptied so that a message from the case before cannot satisfy the search below.
        failure.clear();
        EXPECT_FALSE(lupix::wayland::RawPicture(results, pixels, failure).has_value());
        EXPECT_NE(failure.find(test.expected), std::string::npos) << failure;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's D-Bus classes and event loop need an application object, so it is made before any test
    // runs and outlives them all.
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
