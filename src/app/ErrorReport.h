#pragma once

#include <functional>

class QWidget;

namespace lupix::app {

// Runs a handler; an exception escaping it is shown in a message box with its text under the
// application title, and the program goes on.
void ReportErrors(const std::function<void()>& handler);

// The message box alone.
void ShowErrorBox(const char* text);

} // namespace lupix::app
