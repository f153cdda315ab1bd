/*
 * Writes small pictures and broken files into a temporary folder, hands their paths to
 * TakePictureFile together with a request time, and checks the image, the failure text and what is
 * left on disk. The request time decides whether a file counts as made for the request, so the
 * first test varies the file's age and that time against each other. The second test feeds in
 * paths that give no picture. Each test gets a fixture, and so a folder, of its own.
 */
#include "wayland/PictureFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using Clock = std::chrono::system_clock;

class PictureFile : public testing::Test {
protected:
    // Writes a 4 by 3 picture of one colour, so any pixel can stand for the whole. The file's
    // modification time is the moment of the call.
    QString Saved(const QString& name)
    {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(PictureFile, ReadsThePictureAndDeletesOnlyAFileMadeForTheRequest)
{
    const QString fresh = Saved(QStringLiteral("fresh.png"));
    std::string failure;
    // The request is put five seconds back so that the file, written just now, is clearly newer
    // than it.
    const QImage picture = lupix::wayland::TakePictureFile(fresh, Clock::now() - std::chrono::seconds(5), failure);
    EXPECT_EQ(picture.size(), QSize(4, 3));
    EXPECT_EQ(picture.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_FALSE(QFile::exists(fresh)) << "a file written for the request goes";

    // Written a minute before the request: the user's own file, which stays.
    const QString old = Saved(QStringLiteral("old.png"));
    // utime sets the access and the modification time, in whole seconds.
    const utimbuf aMinuteAgo { time(nullptr) - 60, time(nullptr) - 60 };
    ASSERT_EQ(utime(QFile::encodeName(old).constData(), &aMinuteAgo), 0);
    EXPECT_FALSE(lupix::wayland::TakePictureFile(old, Clock::now(), failure).isNull());
    EXPECT_TRUE(QFile::exists(old));

    // A link is read through and left, as is what it points to.
    const QString target = Saved(QStringLiteral("target.png"));
    const QString link = folder.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(target, link));
    // Link and target are both newer than this request time, so age alone would not spare them.
    EXPECT_FALSE(lupix::wayland::TakePictureFile(link, Clock::now() - std::chrono::seconds(5), failure).isNull());
    EXPECT_TRUE(QFile::exists(link));
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(PictureFile, SaysWhyThereIsNoPicture)
{
    struct Case {
        const char* name;
        QByteArray content; // none: the file does not exist
        const char* expected;
    };
    // The truncated content needs its explicit length of 16: it holds zero bytes, and without the
    // length the array would end after the first 8.
    const Case cases[] = {
        { "missing.png", QByteArray(), "named no file that exists" },
        { "garbage.png", QByteArray("not a picture"), "could not be read" },
        { "truncated.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "could not be read" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = folder.filePath(QString::fromLatin1(test.name));
        // A null array means that no file is made; an empty but non-null one would still create a
        // file.
        if (!test.content.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(test.content);
        }
        std::string failure;
        EXPECT_TRUE(lupix::wayland::TakePictureFile(path, Clock::now(), failure).isNull());
        EXPECT_NE(failure.find(test.expected), std::string::npos) << failure;
    }
    std::string failure;
    EXPECT_TRUE(lupix::wayland::TakePictureFile(QString(), Clock::now(), failure).isNull());
    EXPECT_FALSE(failure.empty());
}

} // namespace
