/*
 * Writes each key and value as one line under a single section, leaving a value bare when all its
 * characters are plain and quoting and escaping it otherwise.
 */
#include "IniText.h"

#include <cassert>

namespace lupix::settings {

namespace {

bool Plain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
        || c == '.';
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The cast matters where char is signed: the bytes of a UTF-8 sequence would be negative there and
// pass for control characters.
bool Control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string Hex(char c)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

std::string IniValue(const std::string& value)
{
    // '@' is not a plain character, so a doubled one also gets quotes: @a becomes "@@a".
    std::string text = !value.empty() && value.front() == '@' ? "@" + value : value;
    // An empty value stays plain and is written as nothing after the '='.
    bool plain = true;
    for (char c : text)
        plain = plain && Plain(c);
    if (plain)
        return text;
    std::string quoted = "\"";
    // Qt reads every hexadecimal digit after "\x" into one escape: a digit right after an
    // escape is escaped too, so that it stays a character of its own.
    bool afterEscape = false;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
            afterEscape = false;
        } else if (Control(c) || (afterEscape && HexDigit(c))) {
            // A tab followed by "ag" becomes \x09\x61g: the 'a' would lengthen the escape, the 'g'
            // cannot.
            quoted += Hex(c);
            afterEscape = true;
        } else {
            quoted += c;
            afterEscape = false;
        }
    }
    return quoted + "\"";
}

} // namespace

std::string IniText(const SettingsText& text)
{
    std::string ini = "[General]\n";
    for (const auto& [key, value] : text) {
        // Keys are written without any escaping, so callers must keep to letters; the asserts
        // check this only in builds that have them enabled.
        assert(!key.empty());
        for ([[maybe_unused]] char c : key)
            assert((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        ini += key + "=" + IniValue(value) + "\n";
    }
    return ini;
}

} // namespace lupix::settings
