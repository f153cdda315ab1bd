#pragma once

#include <string>

class QLabel;
class QWidget;

namespace lupix::widgets {

// Hands a document or an address to the desktop's default program, without a shell in
// between (Qt's URL opener, which runs xdg-open). A target starting with "/" is a local file
// and must exist and be readable: the opener itself would report success for a missing one.
// `owner` may be null. True when the desktop accepted it.
bool OpenDocument(QWidget* owner, const std::string& target);

// Opens the address a label shows: red while it is being opened, purple afterwards whatever
// happened, like a followed link. True when the desktop accepted it.
bool OpenLinkLabel(QLabel& label);

} // namespace lupix::widgets
