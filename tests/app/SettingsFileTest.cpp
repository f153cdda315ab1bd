// The settings file through Qt's settings, the shortcut's text through Qt's key sequences, and
// the store that ties them to the main window, on Qt's offscreen platform.
#include "desktop/SettingsFile.h"
#include "app/MainWindow.h"
#include "app/SettingsStore.h"
#include "desktop/ShortcutText.h"
#include "settings/IniReading.h"
#include "settings/IniText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>

using namespace lupix::lens;
using namespace lupix::desktop;
using namespace lupix::settings;

namespace {

// Reads the bytes through a plain stream, so what SettingsFile wrote is not judged by its own
// reader. A missing file gives an empty string, so a test that a key is absent would also pass
// without a file.
std::string Contents(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Worked out from the path's text, so it also answers for a file or directory that does not exist
// yet.
QString DirectoryOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).absolutePath(); }

// Writes a file by hand, its directory made first.
void WriteFile(const std::string& path, const std::string& text)
{
    // An ofstream makes no directories, hence mkpath first. The stream below is a temporary,
    // closed at the end of its statement, so the whole text is in the file when this returns.
    QDir().mkpath(DirectoryOf(path));
    std::ofstream(path) << text;
}

// Qt's settings, which one test reads files through to compare, keep what they read of a file
// and read it again only when its size or time changed, so every case has a file of its own.
class SettingsFileTest : public testing::Test {
protected:
    // The first call gives "/1/Lupix.conf" below the temporary directory, the second
    // "/2/Lupix.conf". Only the name is made, not the directory: some tests check that a save
    // creates it, or that nothing does.
    std::string NewPath() { return (directory.path() + QStringLiteral("/%1/Lupix.conf").arg(++files)).toStdString(); }

    // Each test gets a new fixture, so the numbering starts again in a new directory, which
    // QTemporaryDir deletes with its contents when the fixture goes.
    QTemporaryDir directory;
    int files = 0;
};

// Holds values that are easily lost on the way through text: a zoom with a fraction, a shortcut
// whose comma would split an unquoted value, and a window place left of zero.
RememberedState SomeState()
{
    RememberedState state;
    state.lens.Zoom = MenuZoom::OneAndAHalf;
    state.lens.Shape = MenuShape::Circle;
    state.lens.Grid = true;
    state.shortcut = "Ctrl+,";
    state.place = WindowPlace { -40, 700 };
    return state;
}

} // namespace

TEST_F(SettingsFileTest, WhatIsSavedReadsBack)
{
    SettingsFile file(NewPath());
    EXPECT_FALSE(file.Exists());
    ASSERT_TRUE(file.Save(WriteSettingsText(SomeState()))) << "the directory is made when missing";
    EXPECT_TRUE(file.Exists());
    const std::string text = Contents(file.Path());
    EXPECT_NE(text.find("[General]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nZoom=1.5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nShortcut=\"Ctrl+,\"\n"), std::string::npos) << "a comma is quoted: " << text;

    // Read through a new SettingsFile on the same path, so nothing the writing object may have
    // kept can stand in for the file.
    const SettingsFile::Contents contents = SettingsFile(file.Path()).Read();
    EXPECT_TRUE(contents.problems.empty());
    const SettingsReading reading = ReadSettingsText(contents.text, ShortcutTextValid);
    EXPECT_TRUE(reading.ignored.empty());
    EXPECT_EQ(reading.state, SomeState());

    // A second save replaces the whole file: a key it no longer holds is gone.
    RememberedState unplaced = SomeState();
    // Without a place the text has no WindowLeft at all. Had the save merged into the old file,
    // the -40 of the first save would still be there.
    unplaced.place.reset();
    ASSERT_TRUE(file.Save(WriteSettingsText(unplaced)));
    EXPECT_EQ(Contents(file.Path()).find("WindowLeft"), std::string::npos);

    file.Remove();
    EXPECT_FALSE(file.Exists());
    // Hidden entries are asked for as well, since a lock or temporary file may have a name that
    // starts with a dot.
    EXPECT_TRUE(QDir(DirectoryOf(file.Path())).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "no lock or temporary file stays";
}

TEST_F(SettingsFileTest, QtReadsEveryTextBackAsWritten)
{
    // Two literals are split after their hex escape because C++ takes every hex digit that follows
    // into it: "\x01a" would be the one character 0x1a, not 0x01 and an "a". The others hold what
    // an INI file gives a meaning to: quotes, backslashes, comment signs, brackets, a leading @,
    // spaces at the ends and a line break.
    const char* const texts[] = { "", "Ctrl+,", "@", "@Variant(\\0)", "Ctrl+\"", "Ctrl+\\", "Ctrl+;", "Ctrl+#",
        "Ctrl+=", "Ctrl+[", " Ctrl+A ", "Ctrl+\xc3\x89",
        "\x01"
        "a",
        "\x1f"
        "1f",
        "a\nb", "\\x41", "\"\"" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SettingsFile file(NewPath());
        // Zoom is written after the text under test, so a quote or backslash left open, as
        // "Ctrl+\" could leave one, would show in the next setting too.
        ASSERT_TRUE(file.Save({ { "Shortcut", text }, { "Zoom", "1.5" } }));
        const SettingsFile::Contents contents = SettingsFile(file.Path()).Read();
        EXPECT_TRUE(contents.problems.empty());
        EXPECT_EQ(contents.text, (SettingsText { { "Shortcut", text }, { "Zoom", "1.5" } })) << Contents(file.Path());
    }
}

TEST_F(SettingsFileTest, HandEditedFilesGiveTheirTextAndSayWhatCouldNotBeRead)
{
    const std::string path = NewPath();
    // Both "noequals" and "[broken" are no settings, yet they give one problem between them. Keys
    // of [General] carry no section name, while the Zoom below [Other] becomes Other/Zoom and does
    // not replace the first. Zoom=7 passes here because Read gives texts only; whether a value is
    // allowed is decided later, when the settings are read from the text.
    WriteFile(path,
        "[General]\nZoom=7\nShape=hexagon, big\nSize=\"12\"\nGrid=@Point(1 2)\nnoequals\n[Other]\nZoom=3\n[broken\n");
    const SettingsFile::Contents contents = SettingsFile(path).Read();
    EXPECT_EQ(contents.problems, (std::vector<std::string> { "(lines that are no settings)" }));
    EXPECT_EQ(contents.text,
        (SettingsText { { "Zoom", "7" }, { "Shape", "hexagon, big" }, { "Size", "12" }, { "Grid", "@Point(1 2)" },
            { "Other/Zoom", "3" } }))
        << "in the file's order, and a value of Qt's other types stays its text";

    // A directory where the file should be can be neither read nor written.
    const std::string directoryPath = NewPath();
    QDir().mkpath(QString::fromStdString(directoryPath));
    SettingsFile notAFile(directoryPath);
    EXPECT_EQ(notAFile.Read().problems, (std::vector<std::string> { "(the file cannot be read)" }));
    // One capture spans both failing saves, so a single line end in it shows that the second save
    // said nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(notAFile.Save(WriteSettingsText(SomeState())));
    EXPECT_FALSE(notAFile.Save(WriteSettingsText(SomeState())));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("lupix: cannot save settings to " + directoryPath + ": ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "said once, not at every change: " << said;
}

// Files with nothing of Qt's other types in them, as a user may have written them, read as
// Qt's settings read them (which give their keys sorted). Not a file with a byte order mark:
// Qt 6.4 reads its keys but takes the mark before a section header for a line that is no
// setting; later Qt skips it, as ReadIni does.
TEST_F(SettingsFileTest, HandWrittenFilesReadAsQtsSettingsReadThem)
{
    // Between them the files cover line ends of CR LF and of CR alone, comments, section names in
    // other spellings, keys with percent escapes, a key given twice, C escapes in values, lines
    // continued by a backslash, a line break inside quotes, UTF-8, lines without a setting and a
    // quote that is never closed.
    const char* const files[] = {
        "[General]\nZoom=2\nSize=150\nShape=circle\n",
        "[General]\r\nZoom = 2 \r\n\r\n  Size=\t150\rShape=circle",
        "; by hand\n[general]\n;Zoom=7\nZoom=2 ; the zoom\nShortcut=\"Ctrl+;\"\nGrid=\"a=b\", c ,, d,\n",
        "Zoom=1\n[Other]\nZoom=2\n[%General]\nZoom=3\n[ GENERAL ]\nSize=4\n[a\\b%20c]\nE=5\n[Other]\nZoom=6\n",
        "a\\b=1\n%41%U00e9=2\n50%=3\n%zz=4\n\"q=r\"=5\nzoom=6\nZoom=7\nZoom=8\n",
        "V=\"\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\"\nW=\\x41-\\x263a-\\x1F600\\xd83d\\xde00\nX=\\101\\60\\0\n",
        "V=a\\qb\\xg\nW=a  \\x20  \nX=\"a\" b  \nY=one \\\r\n  two\\\ntoo\nZ=\"a\nb\"\n",
        "V=\xC3\xA9t\xC3\xA9\nW=\"  x, y  \"\n",
        "[General]\nZoom=2\nnoequals\nSize=3\n[broken\nGrid=true\n",
        "Zoom=\"2\nSize=3\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        const std::string path = NewPath();
        WriteFile(path, text);
        const QSettings qt(QString::fromStdString(path), QSettings::IniFormat);
        std::map<std::string, std::string> byQt;
        for (const QString& key : qt.allKeys()) {
            const QVariant value = qt.value(key);
            // Qt splits a value at its unquoted commas into a string list, where ReadIni gives one
            // text. Joining with a comma and a space makes them comparable: a list of "c" and "d"
            // becomes "c, d".
            byQt[key.toStdString()]
                = (value.userType() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                              : value.toString())
                      .toStdString();
        }
        const IniReading reading = ReadIni(text);
        // The map sorts our keys as Qt's are sorted, but it would also hide a key that ReadIni
        // gave twice, so the sizes are compared as well.
        const std::map<std::string, std::string> byUs(reading.text.begin(), reading.text.end());
        EXPECT_EQ(byUs, byQt);
        EXPECT_EQ(byUs.size(), reading.text.size()) << "each key once";
        EXPECT_EQ(reading.linesThatAreNoSettings, qt.status() == QSettings::FormatError);
    }
}

TEST_F(SettingsFileTest, AFileLargerThanAnySettingsFileIsNotRead)
{
    // The semicolon opens a comment, so the padding brings the file to the exact size without
    // adding a setting. A file of kLargestFile bytes is still read; one byte more is refused
    // whole, and even its valid Zoom=4 is not given.
    const std::string start = "[General]\nZoom=4\n;";
    const std::string largest = start + std::string(SettingsFile::kLargestFile - start.size(), 'x');
    const std::string path = NewPath();
    WriteFile(path, largest);
    const SettingsFile::Contents contents = SettingsFile(path).Read();
    EXPECT_TRUE(contents.problems.empty());
    EXPECT_EQ(contents.text, (SettingsText { { "Zoom", "4" } }));

    const std::string largerPath = NewPath();
    WriteFile(largerPath, largest + "x");
    const SettingsFile::Contents larger = SettingsFile(largerPath).Read();
    EXPECT_EQ(larger.problems, (std::vector<std::string> { "(larger than 64 KiB: no settings file)" }));
    EXPECT_TRUE(larger.text.empty());
}

TEST_F(SettingsFileTest, AWriteCutShortLeavesThePreviousFileWhole)
{
    SettingsFile file(NewPath());
    ASSERT_TRUE(file.Save(WriteSettingsText(RememberedState {})));
    const std::string before = Contents(file.Path());
    // The cut below comes at 150 bytes. Were a settings text shorter than that, the second save
    // would fit and the test would show nothing.
    ASSERT_GT(before.size(), 150u);

    // No file may grow past 150 bytes (room for the captured message): the write fails
    // half-way, as on a full disk.
    rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without privileges.
    const rlimit cut { 150, limit.rlim_max };
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that Save can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    testing::internal::CaptureStderr();
    const bool saved = file.Save(WriteSettingsText(SomeState()));
    const std::string said = testing::internal::GetCapturedStderr();
    // The limit holds for the whole process, so it and the signal handler are put back before the
    // checks: a failure report written to a file, or a later test, could otherwise run into it.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(said,
        "lupix: cannot save settings to " + file.Path() + ": only 150 of "
            + std::to_string(IniText(WriteSettingsText(SomeState())).size()) + " bytes written\n");
    EXPECT_EQ(Contents(file.Path()), before);
    EXPECT_EQ(QDir(DirectoryOf(file.Path())).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("Lupix.conf") })
        << "the half-written file is gone";
}

TEST(SettingsPath, InTheUsersConfigurationDirectory)
{
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The isNull check at the end relies on this to restore exactly what was
    // there: an unset variable is simply left unset.
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/lupix-config-test");
    EXPECT_EQ(DefaultSettingsPath(), "/tmp/lupix-config-test/Lupix/Lupix.conf");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultSettingsPath(), QDir::homePath().toStdString() + "/.config/Lupix/Lupix.conf");
    if (!before.isNull())
        qputenv("XDG_CONFIG_HOME", before);
}

TEST(ShortcutText, OneCombinationOfAKeyWithCtrlAltOrSuper)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // A valid text is one combination with a key and at least one of Ctrl, Alt and Meta; Shift
    // alone does not count, and letter case does not matter. The comma has two readings: in
    // "Ctrl+," it is the key, in "Ctrl+A, Ctrl+B" it separates two combinations, which is one too
    // many.
    const Case cases[] = {
        { "Ctrl+Alt+M", true },
        { "ctrl+alt+m", true },
        { "Meta+Shift+Z", true },
        { "Alt+F12", true },
        { "Ctrl+,", true },
        { "Ctrl+Alt+Del", true },
        { "", false },
        { "F12", false },
        { "Shift+A", false },
        { "A", false },
        { "Ctrl", false },
        { "Ctrl+Alt", false },
        { "Ctrl+", false },
        { "Ctrl+A, Ctrl+B", false },
        { "Foo+A", false },
        { "garbage", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortcutTextValid(c.text), c.valid) << c.text;

    // The hotkey's combinations, and back.
    const QKeyCombination superAltZ { Qt::MetaModifier | Qt::AltModifier, Qt::Key_Z };
    // The modifiers are flags and have no order of their own; the text puts Meta before Alt, and
    // reading it back must give the same flags and key.
    EXPECT_EQ(PortableShortcutText(superAltZ), "Meta+Alt+Z");
    EXPECT_EQ(ShortcutCombination("Meta+Alt+Z"), superAltZ);
    EXPECT_EQ(
        ShortcutCombination("ctrl+shift+,"), QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Comma));
}

// Follows one file through its life: restored, rewritten after a change, given a new shortcut,
// removed when the item is unchecked and written anew when it is checked again. Each step starts
// from the state the one before left.
TEST_F(SettingsFileTest, TheStoreRestoresFollowsTheItemAndForgets)
{
    const std::string path = NewPath();
    WriteFile(path,
        "[General]\nZoom=7\nShape=diamond\nSize=150\nSmooth=false\nFrame=true\nGrid=true\nInvertColors=false\n"
        "Grayscale=false\nFlipHorizontally=false\nFlipVertically=true\nRotation=none\nPermaMode=false\n"
        "Shortcut=Ctrl+Alt+L\nWindowLeft=120\nWindowTop=80\n");
    // Locals go in reverse order, so the store is destroyed before the window and the form it was
    // given, and the window before its form.
    TKORAzoomform form;
    lupix::app::MainWindow window(form);
    lupix::app::SettingsStore store(form, window, path);
    testing::internal::CaptureStderr();
    store.Restore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lupix: ignored settings in " + path + ": Zoom=7\n");
    // Zoom is not named here, so it must have its default: the bad 7 is dropped alone and the
    // file's other values still apply. The remaining unnamed fields are at their defaults too.
    LensSettings expected { .LensSize = 150, .Shape = MenuShape::Diamond, .FlipVertically = true, .Grid = true };
    EXPECT_EQ(form.Settings(), expected);
    EXPECT_TRUE(form.RememberSettings1->Checked());
    EXPECT_EQ(store.Shortcut(), "Ctrl+Alt+L");
    EXPECT_EQ(window.pos(), QPoint(120, 80));
    EXPECT_NE(Contents(path).find("Zoom=7"), std::string::npos) << "nothing is written before the first event";

    // The click goes through the window's Run, after which the store has written the file. The new
    // Zoom=4 takes the place of the 7 that Restore only ignored.
    window.Run([&form] { form.N41->Click(); });
    EXPECT_NE(Contents(path).find("Zoom=4\n"), std::string::npos) << Contents(path);
    // "Ctrl" has no key and is refused. A valid shortcut is in the file as soon as SetShortcut
    // returns, with no event of the window around it.
    EXPECT_FALSE(store.SetShortcut("Ctrl"));
    EXPECT_TRUE(store.SetShortcut("Ctrl+Shift+K"));
    EXPECT_NE(Contents(path).find("Shortcut=Ctrl+Shift+K\n"), std::string::npos);

    // Restore left the item checked because there was a file, so this click unchecks it and the
    // file goes. Smooth is then switched on while nothing is remembered; the last click must write
    // the lens as it is by then, hence Smooth=true and not the false of the first file.
    window.Run([&form] { form.RememberSettings1->Click(); });
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    window.Run([&form] { form.Smooth1->Click(); });
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path))) << "forgotten, nothing is written";
    window.Run([&form] { form.RememberSettings1->Click(); });
    EXPECT_NE(Contents(path).find("Smooth=true\n"), std::string::npos);
}

// Having no file means that remembering was never asked for, so it is no problem to report:
// Restore says nothing and leaves the item unchecked.
TEST_F(SettingsFileTest, WithoutAFileTheStoreReadsAndWritesNothing)
{
    const std::string path = NewPath();
    TKORAzoomform form;
    lupix::app::MainWindow window(form);
    lupix::app::SettingsStore store(form, window, path);
    testing::internal::CaptureStderr();
    store.Restore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(form.Settings(), LensSettings {});
    EXPECT_FALSE(form.RememberSettings1->Checked());
    window.Run([&form] { form.Grid1->Click(); });
    // True says that the text is a valid shortcut, not that it was saved: no file appears, nor
    // even its directory.
    EXPECT_TRUE(store.SetShortcut("Ctrl+Shift+K"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_FALSE(QDir(DirectoryOf(path)).exists());
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadGivesTheDefaultsAndSaysWhy)
{
    // A directory where the file should be: Qt can open it, but not read it.
    const std::string path = NewPath();
    QDir().mkpath(QString::fromStdString(path));
    TKORAzoomform form;
    lupix::app::MainWindow window(form);
    lupix::app::SettingsStore store(form, window, path);
    testing::internal::CaptureStderr();
    store.Restore();
    // The problem Read gives in brackets stands where an ignored setting such as Zoom=7 would, so
    // both kinds come out in the same one line.
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(), "lupix: ignored settings in " + path + ": (the file cannot be read)\n");
    EXPECT_EQ(form.Settings(), LensSettings {});
    EXPECT_TRUE(form.RememberSettings1->Checked()) << "the file is there, so Lupix was asked to remember";
}

// Qt's settings decoded "@Variant(...)" while reading, and these counts asked for tens of
// gigabytes (a string list and a list of 2^31 - 1 items, a byte array that long): here they are
// wrong values like any other.
TEST_F(SettingsFileTest, ValuesOfQtsOtherTypesGiveTheDefaultsAndOneLine)
{
    const std::string path = NewPath();
    std::string file = "[General]\n";
    // Starts from the text Lupix itself writes for the default state and replaces four values, so
    // a complaint about any other key would be an error of its own. The order of this text is also
    // the order in which the line below names the four.
    for (const auto& [key, value] : WriteSettingsText(RememberedState {})) {
        if (key == "Zoom")
            file += "Zoom=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n";
        else if (key == "Shape")
            file += "Shape=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";
        else if (key == "Grid")
            file += "Grid=@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)\n";
        else if (key == "Smooth")
            file += "Smooth=@ByteArray(\\x7f\\xff\\xff\\xff)\n";
        else
            file += key + "=" + value + "\n";
    }
    WriteFile(path, file);
    TKORAzoomform form;
    lupix::app::MainWindow window(form);
    lupix::app::SettingsStore store(form, window, path);
    testing::internal::CaptureStderr();
    store.Restore();
    // Control characters are printed as question marks: the file's \0\0\0\v\x7f gives five, and
    // each \xff after them comes out as U+00FF. Smooth has \x7f alone before its \xff bytes, hence
    // a single question mark.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "lupix: ignored settings in " + path
            + ": Zoom=@Variant(?????\u00ff\u00ff\u00ff), Shape=@Variant(?????\u00ff\u00ff\u00ff), "
              "Smooth=@ByteArray(?\u00ff\u00ff\u00ff), Grid=@Variant(?????\u00ff\u00ff\u00ff)\n")
        << file;
    EXPECT_EQ(form.Settings(), LensSettings {});
    EXPECT_TRUE(form.RememberSettings1->Checked());
}
