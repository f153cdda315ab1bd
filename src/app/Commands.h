#pragma once

#include "lens/KORAzoomform.h"

class QWidget;

namespace lupix::app {

// The About command: the about window with the product's name, description, rights notice
// (the main window's notice), icon and web page.
void Button1Click(const lens::TKORAzoomform& form);

// The Help command: opens the help page beside the program, or explains in a message box how
// to use the magnifier (string kStringNoHelpFile) when it cannot be opened.
void Button2Click(QWidget* owner);

} // namespace lupix::app
