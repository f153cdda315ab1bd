// Lupix: press the main window and drag, and a lens follows the pointer over the screen.

#include "Application.h"
#include "Commands.h"
#include "MainWindow.h"
#include "Startup.h"
#include "TerminationSignals.h"
#include "X11Desktop.h"
#include "about/window/AboutWindow.h"
#include "modules/ExeDir.h"
#include "modules/GradientFillLoader.h"
#include "platform/desktop/PermaWindow.h"
#include "platform/desktop/X11Display.h"
#include "modules/CapabilityProbe.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace lupix;
    if (auto problem = shell::DisplayProblem()) {
        std::fprintf(stderr, "lupix: %s.\n", problem->c_str());
        return 1;
    }
    shell::PrepareQtEnvironment();

    const ScopedGradientFill gradientFill(GetExeDir() + kGradientModuleName);
    const CapabilityProbe probe(GetExeDir() + kGraphicsModuleName);

    shell::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lupix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lupix.png")));
    // The perma window may stay shown after the main window closes; ending is explicit.
    QApplication::setQuitOnLastWindowClosed(false);
    desktop::XDisplay* display = desktop::ApplicationDisplay();
    if (display == nullptr) {
        std::fprintf(stderr, "lupix: Qt is not running on X11.\n");
        return 1;
    }

    TKORAzoomform form;
    form.ApplicationTerminate = [] { QCoreApplication::quit(); };
    shell::MainWindow mainWindow(form);
    desktop::PermaWindow permaWindow(kPermaKeyColor);
    shell::X11Desktop screen(display, mainWindow, permaWindow);
    form.SetDesktop(&screen);
    permaWindow.onClick = [&mainWindow] { mainWindow.Activate(); };
    form.About1->onClick = [&form](MenuItem&) { shell::Button1Click(form); };
    form.Help1->onClick = [&mainWindow](MenuItem&) { shell::Button2Click(&mainWindow); };

    const shell::TerminationSignals terminationSignals;
    mainWindow.show();
    const int status = QApplication::exec();
    // A lens still on the screen is taken off before the windows go.
    mainWindow.Run([&form] { form.FormClose(); });
    about::DestroyAboutWindows();
    return status;
}
