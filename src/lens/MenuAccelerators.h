#pragma once

#include <string>
#include <vector>

namespace lupix::lens {

// The captions of one menu level as shown: an item that names no accelerator ("&x") gets the
// first of its letters and digits that no other item of the level uses yet, marked with "&".
// Items whose characters are all taken stay as they are; separators ("-") are left alone.
std::vector<std::string> WithAutomaticAccelerators(const std::vector<std::string>& captions);

} // namespace lupix::lens
