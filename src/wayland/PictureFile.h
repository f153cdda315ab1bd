#pragma once

#include <QImage>
#include <QString>

#include <chrono>
#include <string>

namespace lupix::wayland {

// Reads the picture that a screenshot service saved for a request, then deletes the file when
// it is one the service made for that request: a regular file of this user's, last written no
// earlier than `requested`. A file that was there before (or a link, or another user's) is left
// alone. On failure `failure` says why, and the picture is null.
QImage TakePictureFile(const QString& path, std::chrono::system_clock::time_point requested, std::string& failure);

// Deletes, unread, the picture that a screenshot service saved for a request whose answer came
// too late to be used, under the same conditions as TakePictureFile.
void DiscardPictureFile(const QString& path, std::chrono::system_clock::time_point requested);

} // namespace lupix::wayland
