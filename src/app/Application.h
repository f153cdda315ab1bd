#pragma once

#include "ErrorReport.h"

#include <QApplication>

#include <exception>

namespace lupix::app {

// The application object. An exception that escapes an event handler anywhere is shown in a
// message box under the application title, and the event loop goes on.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ShowErrorBox(error.what());
        } catch (...) {
            ShowErrorBox("An unexpected error occurred.");
        }
        return false;
    }
};

} // namespace lupix::app
