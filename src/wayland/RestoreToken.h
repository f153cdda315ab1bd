#pragma once

#include <string>

namespace lupix::wayland {

// The desktop's permission to share the screen again without asking: the restore token that the
// ScreenCast portal hands out after the user allowed sharing (with "remember"). Each token works
// once, and each use gives the next, so it is written again after every share. It is the
// desktop's, not one of Lupix's settings, and is kept whether settings are remembered or not, in
// $XDG_STATE_HOME/Lupix/ (~/.local/state/Lupix/ when that is unset or not absolute).
class RestoreToken {
public:
    // The token's file in the state folder that the environment names.
    static std::string DefaultPath();

    explicit RestoreToken(std::string path);

    // The token kept, or empty when there is none (or it cannot be read).
    std::string Read() const;
    // Keeps `token` (an empty one forgets it), the folders made as needed, readable by this user
    // alone, written whole or not at all. False when it cannot be kept.
    bool Write(const std::string& token) const;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace lupix::wayland
