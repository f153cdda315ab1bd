// KWin's interface against a stand-in KWin on the test's private session bus, the reading of
// its raw pixels, and the chain that falls through to the portal when KWin refuses.
#include "StandInServices.h"
#include "platform/wayland/CaptureChain.h"
#include "platform/wayland/KWinScreenshot.h"
#include "platform/wayland/PortalScreenshot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

TEST(KWinScreenshot, ReadsTheRawPixelsThroughThePipe)
{
    EXPECT_FALSE(wayland::KWinScreenshot::Available());
    standin::KWin kwin(false);
    EXPECT_TRUE(wayland::KWinScreenshot::Available());
    wayland::KWinScreenshot capture(3s);
    const wayland::CaptureResult result = standin::AnswerTo(capture);
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    EXPECT_EQ(result.picture.size(), QSize(6, 4));
    // The last pixel of the last row in a 6 by 4 picture, so rows read at a wrong offset or cut
    // short would show here.
    EXPECT_EQ(result.picture.pixel(5, 3), qRgb(0, 255, 0));
    EXPECT_EQ(kwin.options.value(QStringLiteral("include-cursor")), QVariant(false));
}

TEST(KWinScreenshot, ARefusalFallsThroughToThePortal)
{
    QTemporaryDir folder;
    standin::KWin kwin(true);
    standin::Portal portal(standin::Answer::Picture, folder.path());
    wayland::KWinScreenshot kwinCapture(3s);
    wayland::PortalScreenshot portalCapture(3s);
    // The order of the list is the order of asking: KWin refuses first, and only then does the
    // portal's answer count.
    wayland::CaptureChain chain({ &kwinCapture, &portalCapture });
    const wayland::CaptureResult result = standin::AnswerTo(chain);
    ASSERT_TRUE(result.Succeeded()) << result.failure;
    EXPECT_EQ(result.picture.pixel(0, 0), qRgb(0, 0, 255)) << "the portal's picture";

    // With KWin alone, the answer is its failure.
    wayland::CaptureChain alone({ &kwinCapture });
    EXPECT_NE(standin::AnswerTo(alone).failure.find("KWin refused the screenshot"), std::string::npos);
}

TEST(KWinScreenshot, RawPictureRefusesDescriptionsThatDoNotFitThePixels)
{
    const QVariantMap good { { QStringLiteral("type"), QStringLiteral("raw") }, { QStringLiteral("width"), 2 },
        { QStringLiteral("height"), 2 }, { QStringLiteral("stride"), 8 },
        { QStringLiteral("format"), static_cast<int>(QImage::Format_RGB32) } };
    // Exactly enough for the good description: 2 rows of 8 bytes, each row being 2 pixels of 4
    // bytes.
    const QByteArray pixels(16, '\x7f');
    std::string failure;
    EXPECT_EQ(wayland::RawPicture(good, pixels, failure).size(), QSize(2, 2)) << failure;

    struct Case {
        const char* key;
        QVariant value;
        const char* expected;
    };
    // Each case spoils one value of the good description. Height 3 needs 3 * 8 = 24 bytes where 16
    // exist, and stride 4 is less than the 8 bytes that a row of two pixels takes.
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
        // A fresh copy for each case; insert replaces the value under the key, so the other
        // entries stay good.
        QVariantMap results = good;
        results.insert(QString::fromLatin1(test.key), test.value);
        // Cleared so that the text of the case before cannot satisfy the search below.
        failure.clear();
        EXPECT_TRUE(wayland::RawPicture(results, pixels, failure).isNull());
        EXPECT_NE(failure.find(test.expected), std::string::npos) << failure;
    }
}

} // namespace

// The tests need a main of their own because the Qt application object has to exist before they
// run and outlive them.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
