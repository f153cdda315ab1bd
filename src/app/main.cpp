// Lupix: press the main window and drag, and a lens follows the pointer over the screen.

#include "Application.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Hotkey.h"
#include "MainWindow.h"
#include "SettingsStore.h"
#include "ShortcutDialog.h"
#include "TerminationSignals.h"
#include "X11Desktop.h"
#include "desktop/SettingsFile.h"
#include "desktop/ShortcutText.h"
#include "modules/CapabilityProbe.h"
#include "modules/ExeDir.h"
#include "modules/GradientFillLoader.h"
#include "version/VersionDigits.h"
#include "wayland/KWinScreenshot.h"
#include "wayland/LensOverlay.h"
#include "wayland/MutterDisplayConfig.h"
#include "wayland/OutputCapture.h"
#include "wayland/PortalGlobalShortcut.h"
#include "wayland/PortalScreenCast.h"
#include "wayland/PortalScreenshot.h"
#include "wayland/Session.h"
#include "widgets/AboutWindow.h"
#include "x11/KeyGrab.h"
#include "x11/Monitors.h"
#include "x11/PermaWindow.h"
#include "x11/Startup.h"
#include "x11/X11Display.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// How long a press waits for the compositor's picture before it gives up (a screen cast: for
// each step that asks nothing of the user); the compositor's own copy of its outputs and KWin,
// asked first, answer at once or not at all.
constexpr std::chrono::seconds kCompositorPatience { 3 };
constexpr std::chrono::seconds kOutputCopyPatience { 1 };
constexpr std::chrono::seconds kKWinPatience { 1 };
// Beyond its own patience a way gets this much more before the press gives up on it: each way
// says first, and better, what kept it.
constexpr std::chrono::seconds kPressMargin { 2 };
// A compositor takes a frame or two to take the perma window off its picture: a picture that
// still shows it is asked for again, a few times.
constexpr int kCompositorAttempts = 4;
// The desktop may ask the user to confirm or change the shortcut in a dialog of its own.
constexpr std::chrono::minutes kShortcutPatience { 2 };
// GNOME answers for its monitors' layout at once; a press waits no longer than this for it.
constexpr std::chrono::milliseconds kLayoutPatience { 500 };

// The screens KWin is asked for: Xwayland names its RandR monitors after the compositor's outputs.
std::vector<lupix::wayland::Output> KWinOutputs(lupix::x11::XDisplay* display)
{
    std::vector<lupix::wayland::Output> outputs;
    for (const lupix::x11::NamedMonitor& monitor : lupix::x11::NamedMonitors(display))
        outputs.push_back({ QString::fromStdString(monitor.name),
            QRect(QPoint(monitor.area.left, monitor.area.top),
                QPoint(monitor.area.right - 1, monitor.area.bottom - 1)) });
    return outputs;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace lupix::components;
    using namespace lupix::lens;
    using namespace lupix::modules;
    using namespace lupix::version;
    // The command line is answered before anything needs a display.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const lupix::app::CommandLineRequest request = lupix::app::ReadCommandLine(arguments);
    switch (request.action) {
    case lupix::app::CommandLineRequest::Action::ShowHelp:
        std::fputs(lupix::app::UsageText().c_str(), stdout);
        return 0;
    case lupix::app::CommandLineRequest::Action::ShowVersion:
        // The version the about window's build line shows, from the note in this very file.
        std::printf("Lupix %s\n", FormatVersionDigits(GetFileVersionDigits("/proc/self/exe")).c_str());
        return 0;
    case lupix::app::CommandLineRequest::Action::Refuse:
        std::fprintf(stderr, "%s\n", lupix::app::RefusalText(request.refused).c_str());
        return 2;
    case lupix::app::CommandLineRequest::Action::Run:
        break;
    }
    if (auto problem = lupix::x11::DisplayProblem()) {
        std::fprintf(stderr, "lupix: %s.\n", problem->c_str());
        return 1;
    }
    lupix::x11::PrepareQtEnvironment();

    const ScopedGradientFill gradientFill(GetExeDir() + kGradientModuleName);
    const CapabilityProbe probe(GetExeDir() + kGraphicsModuleName);

    lupix::app::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lupix"));
    // The name of the menu entry that the package installs: desktops and the portal know Lupix by it.
    QApplication::setDesktopFileName(QStringLiteral("org.example.lupix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lupix.png")));
    // The perma window may stay shown after the main window closes; ending is explicit.
    QApplication::setQuitOnLastWindowClosed(false);
    lupix::x11::XDisplay* display = lupix::x11::ApplicationDisplay();
    if (display == nullptr) {
        std::fprintf(stderr, "lupix: Qt is not running on X11.\n");
        return 1;
    }

    TKORAzoomform form;
    form.ApplicationTerminate = [] { QCoreApplication::quit(); };
    lupix::app::MainWindow mainWindow(form);
    lupix::x11::PermaWindow permaWindow(display, kPermaKeyColor);
    // In a Wayland session the X screen holds X windows only: the compositor takes the pictures,
    // silently and without a file: copied from its outputs where it offers that (wlroots), or
    // through KWin's own interface where KWin offers it; on GNOME a screen cast (no flash; the
    // desktop asks once); else through the Screenshot portal.
    const bool inWayland = lupix::wayland::IsWaylandSession();
    lupix::wayland::OutputCapture outputCopy(kOutputCopyPatience);
    lupix::wayland::KWinScreenshot kwin(kKWinPatience, [display] { return KWinOutputs(display); });
    lupix::wayland::PortalScreenCast screenCast(
        lupix::wayland::RestoreToken(lupix::wayland::RestoreToken::DefaultPath()), kCompositorPatience);
    lupix::wayland::PortalScreenshot portal(kCompositorPatience);
    using Way = lupix::capture::SnapshotPolicy::Way;
    const auto patient
        = [](std::chrono::seconds patience) { return std::chrono::milliseconds(patience + kPressMargin); };
    std::vector<Way> ways;
    if (inWayland) {
        ways.push_back(
            { &outputCopy, "the compositor's copy of the screen", patient(kOutputCopyPatience), kCompositorAttempts });
        if (lupix::wayland::KWinScreenshot::Available())
            ways.push_back({ &kwin, "KWin's screenshot", patient(kKWinPatience), kCompositorAttempts });
        // The desktop's dialog may be up for as long as the user takes.
        if (lupix::wayland::IsGnomeSession())
            ways.push_back({ &screenCast, "the screen cast", std::nullopt, kCompositorAttempts });
        ways.push_back({ &portal, "the screenshot service", patient(kCompositorPatience), kCompositorAttempts });
    }
    // Where the compositor offers an overlay layer (wlroots, KWin), the lens is shown there at the
    // outputs' own pixels: an X window would be enlarged by the compositor at a scale above 1.
    std::unique_ptr<lupix::wayland::LensOverlay> overlay;
    if (inWayland) {
        std::string why;
        overlay = lupix::wayland::LensOverlay::Open(why);
    }
    lupix::app::X11Desktop screen(display, mainWindow, permaWindow, std::move(ways), std::move(overlay));
    // GNOME keeps its lens an X window: it is drawn in the X screen's pixels at the scale mutter
    // lays the monitor under the press out at.
    if (inWayland && lupix::wayland::IsGnomeSession())
        screen.sessionScale = [display](lupix::raster::Point onRoot) {
            const std::optional<lupix::wayland::DisplayLayout> layout
                = lupix::wayland::MutterDisplayLayout(kLayoutPatience);
            lupix::raster::Rect rootBox {};
            for (const lupix::raster::Rect& monitor : lupix::x11::Monitors(display))
                rootBox = lupix::raster::Union(rootBox, monitor);
            return layout ? lupix::wayland::XScreenScale(*layout, onRoot, rootBox) : DeviceScale {};
        };
    form.SetDesktop(&screen);
    permaWindow.onClick = [&mainWindow] { mainWindow.Activate(); };
    form.About1->onClick = [&form](TMenuItem&) { lupix::app::Button1Click(form); };
    form.Help1->onClick = [&mainWindow](TMenuItem&) { lupix::app::Button2Click(&mainWindow); };
    // Before the window shows, so that it shows in its remembered place.
    lupix::app::SettingsStore settingsStore(form, mainWindow, lupix::desktop::DefaultSettingsPath());
    settingsStore.Restore();

    // The global shortcut: a key grab on X11. Xwayland passes keys to X programs only while one of
    // them has the keyboard, so a Wayland session asks the portal, where the desktop offers it.
    std::optional<lupix::x11::KeyGrab> keyGrab;
    std::optional<lupix::wayland::PortalGlobalShortcut> portalShortcut;
    if (inWayland)
        portalShortcut.emplace(kShortcutPatience, QApplication::desktopFileName());
    else
        keyGrab.emplace(display);
    lupix::desktop::GlobalShortcut* globalShortcut = keyGrab ? static_cast<lupix::desktop::GlobalShortcut*>(&*keyGrab)
        : portalShortcut                                     ? &*portalShortcut
                                                             : nullptr;
    lupix::app::Hotkey hotkey(globalShortcut, mainWindow, form, portalShortcut.has_value());
    if (portalShortcut)
        portalShortcut->onOfferLearned = [&hotkey] { hotkey.OfferLearned(); };
    form.Shortcut1->onClick
        = [&hotkey, &mainWindow](TMenuItem&) { lupix::app::ShowShortcutDialog(hotkey, &mainWindow); };
    // A shortcut chosen in the dialog is remembered, even the default chosen again: a shortcut
    // once chosen is bound at the start also where a portal asks the user.
    hotkey.onChanged = [&settingsStore](QKeyCombination combination) {
        settingsStore.SetShortcut(lupix::desktop::PortableShortcutText(combination));
    };
    const std::string remembered = settingsStore.Shortcut();
    // A portal may open a dialog of its own for every request: in a Wayland session the
    // shortcut is asked for once a user chooses it, or had chosen it in an earlier run.
    hotkey.Start(
        remembered.empty() ? lupix::app::kDefaultLensShortcut : lupix::desktop::ShortcutCombination(remembered),
        inWayland && remembered.empty() ? lupix::app::Hotkey::Binding::WhenChosen
                                        : lupix::app::Hotkey::Binding::AtStart);

    const lupix::app::TerminationSignals terminationSignals;
    mainWindow.show();
    const int status = QApplication::exec();
    // A lens still on the screen is taken off before the windows go; the remembered
    // settings get the window's last place.
    mainWindow.Run([&form] { form.FormClose(); });
    lupix::widgets::DestroyAboutWindows();
    return status;
}
