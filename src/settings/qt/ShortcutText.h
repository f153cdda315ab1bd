#pragma once

#include <string>

namespace lupix::settings {

// Whether `text`, read as Qt's portable key text, is exactly one key combination whose key is
// not a modifier: "Ctrl+Alt+M" and "F12" are, "Ctrl", "Ctrl+A, Ctrl+B" and "Foo+A" are not.
bool ShortcutTextValid(const std::string& text);

} // namespace lupix::settings
