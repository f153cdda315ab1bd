#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace lupix::app {

void ShowErrorBox(const char* text)
{
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Lupix"), QString::fromUtf8(text));
}

void ReportErrors(const std::function<void()>& handler)
{
    // The box runs an event loop of its own: it opens once the exception is over.
    const char* failure = nullptr;
    std::string text;
    try {
        handler();
        return;
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
        failure = "An unexpected error occurred.";
    }
    ShowErrorBox(failure != nullptr ? failure : text.c_str());
}

} // namespace lupix::app
