/*
 * Works in two passes over one menu level, first collecting the accelerators that captions name,
 * then marking a free character in the others, with letter case ignored.
 */
#include "MenuAccelerators.h"

#include <cctype>
#include <set>

namespace lupix::lens {

namespace {

char Folded(char character) { return static_cast<char>(std::tolower(static_cast<unsigned char>(character))); }

bool Eligible(char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; }

// The accelerator a caption names, or 0. "&&" is a literal ampersand.
char NamedAccelerator(const std::string& caption)
{
    // A trailing "&" has no character after it and names nothing.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return Folded(caption[i + 1]);
        // Skips the pair's second "&", so "A&&&B" still yields 'b'.
        ++i;
    }
    return 0;
}

} // namespace

std::vector<std::string> WithAutomaticAccelerators(const std::vector<std::string>& captions)
{
    // Filled before any marking, so a later item's own choice wins: "Open" beside "&Other" becomes
    // "O&pen".
    std::set<char> taken;
    for (const std::string& caption : captions)
        if (char named = NamedAccelerator(caption); named != 0)
            taken.insert(named);

    std::vector<std::string> shown = captions;
    for (std::string& caption : shown) {
        if (caption == "-" || NamedAccelerator(caption) != 0)
            continue;
        for (std::size_t i = 0; i < caption.size(); ++i) {
            if (caption[i] == '&') {
                ++i;
                continue;
            }
            // insert reports false for a character already taken, which moves the search on.
            if (Eligible(caption[i]) && taken.insert(Folded(caption[i])).second) {
                caption.insert(i, 1, '&');
                break;
            }
        }
    }
    return shown;
}

} // namespace lupix::lens
