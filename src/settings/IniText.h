#pragma once

#include "SettingsText.h"

#include <string>

namespace lupix::settings {

// The settings as an INI file that Qt's settings read back as the same texts: one [General]
// section, a line per key. A text of letters, digits, '+', '-' and '.' stands as it is; any
// other is quoted, with '"' and '\' escaped, control characters as hexadecimal escapes, and a
// leading '@' doubled, since Qt reads "@Point(...)" and the like as values of other types.
// Keys are words of letters, as the settings' keys are.
std::string IniText(const SettingsText& text);

} // namespace lupix::settings
