#include "IniReading.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace lupix::settings {

namespace {

// Keys and values are built as UTF-16, as Qt's strings are: an escape gives one 16-bit code,
// and two escapes in a row can give the two halves of one character.
using Units = std::u16string;

constexpr char16_t kReplacement = 0xFFFD;

// The next character of UTF-8 text, or nothing for a byte that starts no well-formed
// sequence (an overlong form, a surrogate, a code above U+10FFFF, a sequence cut short);
// `at` moves past what was read, one byte at least.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    std::size_t next = at;
    for (std::size_t i = 1; i < length; ++i, ++next) {
        if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    at = next;
    return code;
}

void AppendUtf8AsUnits(std::string_view text, Units& units)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<char32_t> character = NextCharacter(text, at);
        if (!character) {
            units += kReplacement;
        } else if (*character < 0x10000) {
            units += static_cast<char16_t>(*character);
        } else {
            units += static_cast<char16_t>(0xD800 + ((*character - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((*character - 0x10000) & 0x3FF));
        }
    }
}

bool HighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool LowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::string Utf8Of(const Units& units)
{
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (HighSurrogate(units[i]) && i + 1 < units.size() && LowSurrogate(units[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (HighSurrogate(units[i]) || LowSurrogate(units[i])) {
            text += '?';
            continue;
        }
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int OctalValue(char c) { return c >= '0' && c <= '7' ? c - '0' : -1; }

bool LineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool LineEnd(char c) { return c == '\n' || c == '\r'; }
bool Blank(char c) { return c == ' ' || c == '\t'; }
// What a key or a section name is trimmed of.
bool WhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && WhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && WhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameWordIgnoringCase(std::string_view text, std::string_view lowerCaseWord)
{
    if (text.size() != lowerCaseWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lowerCaseWord[i])
            return false;
    }
    return true;
}

struct Line {
    std::string_view text;
    // Where the first unquoted '=' is in the text, or npos.
    std::size_t equals = std::string_view::npos;
};

// The next line from `at` on; nothing at the end of the file. A line ends at an unquoted line
// end or ';'; a backslash takes the character after it (a line end too: the line goes on), and
// a comment line is skipped whole.
std::optional<Line> NextLine(std::string_view file, std::size_t& at)
{
    std::size_t start = at;
    while (start < file.size() && LineSpace(file[start]))
        ++start;
    Line line;
    bool quoted = false;
    std::size_t i = start;
    while (i < file.size()) {
        const char c = file[i];
        if (c == '=' && !quoted && line.equals == std::string_view::npos) {
            line.equals = i - start;
        } else if (LineEnd(c) && !quoted) {
            break;
        } else if (c == '\\') {
            // "\<CR><LF>" and "\<LF><CR>" continue the line as one line end.
            ++i;
            if (i + 1 < file.size() && LineEnd(file[i]) && LineEnd(file[i + 1]) && file[i] != file[i + 1])
                ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && i == start) {
            while (i < file.size() && !LineEnd(file[i]))
                ++i;
            while (i < file.size() && LineSpace(file[i]))
                ++i;
            start = i;
            continue;
        } else if (c == ';' && !quoted) {
            // The comment that follows is skipped as a line of its own.
            break;
        }
        ++i;
    }
    i = std::min(i, file.size());
    at = i;
    if (i == start)
        return std::nullopt;
    line.text = file.substr(start, i - start);
    return line;
}

// A key as written: UTF-8, with '\' for '/' and "%XX" or "%UXXXX" for the character of that
// code. A '%' that starts neither stands for itself.
Units UnescapedKey(std::string_view key)
{
    Units written;
    AppendUtf8AsUnits(key, written);
    Units units;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char16_t unit = written[i];
        if (unit == u'\\') {
            units += u'/';
            continue;
        }
        if (unit != u'%' || i + 1 == written.size()) {
            units += unit;
            continue;
        }
        const std::size_t first = written[i + 1] == u'U' ? i + 2 : i + 1;
        const std::size_t digits = written[i + 1] == u'U' ? 4 : 2;
        char16_t code = 0;
        bool hexadecimal = first + digits <= written.size();
        for (std::size_t d = 0; hexadecimal && d < digits; ++d) {
            const char16_t digit = written[first + d];
            const int value = digit < 0x80 ? HexValue(static_cast<char>(digit)) : -1;
            hexadecimal = value >= 0;
            code = static_cast<char16_t>(code * 16 + value);
        }
        if (!hexadecimal) {
            units += u'%';
            continue;
        }
        units += code;
        i = first + digits - 1;
    }
    return units;
}

char SimpleEscape(char c)
{
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return '\0';
    }
}

// A value as written after '=': its items, one unless unquoted commas part it.
class ValueReader {
public:
    explicit ValueReader(std::string_view value)
        : value_(value)
    {
    }

    std::vector<Units> Items() &&
    {
        SkipBlanks();
        while (at_ < value_.size()) {
            const char c = value_[at_];
            if (c == '\\') {
                if (!ReadEscape())
                    return Finish(Chop::No);
            } else if (c == '"') {
                ++at_;
                itemQuoted_ = true;
                quoted_ = !quoted_;
                if (!quoted_) {
                    SkipBlanks();
                    kept_ = item_.size();
                }
            } else if (c == ',' && !quoted_) {
                ++at_;
                EndItem();
                SkipBlanks();
            } else {
                std::size_t end = at_ + 1;
                while (end < value_.size() && value_[end] != '\\' && value_[end] != '"' && value_[end] != ',')
                    ++end;
                AppendUtf8AsUnits(value_.substr(at_, end - at_), item_);
                at_ = end;
            }
        }
        return Finish(Chop::Yes);
    }

private:
    // A value that ends in the middle of an escape keeps its trailing spaces, as Qt's does.
    enum class Chop { No, Yes };

    void SkipBlanks()
    {
        while (at_ < value_.size() && Blank(value_[at_]))
            ++at_;
    }

    // Spaces and tabs at the item's end go, unless they were quoted or escaped.
    void ChopTrailingBlanks()
    {
        if (itemQuoted_)
            return;
        while (item_.size() > kept_ && (item_.back() == u' ' || item_.back() == u'\t'))
            item_.pop_back();
    }

    void EndItem()
    {
        ChopTrailingBlanks();
        items_.push_back(std::move(item_));
        item_.clear();
        itemQuoted_ = false;
        kept_ = 0;
    }

    // Reads the escape at the backslash; false when the value ends inside it.
    bool ReadEscape()
    {
        ++at_;
        if (at_ == value_.size())
            return false;
        const char c = value_[at_++];
        if (const char simple = SimpleEscape(c); simple != '\0') {
            item_ += static_cast<char16_t>(simple);
        } else if (c == 'x') {
            if (at_ == value_.size())
                return false;
            if (HexValue(value_[at_]) >= 0 && !ReadCode(16, HexValue))
                return false;
        } else if (OctalValue(c) >= 0) {
            --at_;
            if (!ReadCode(8, OctalValue))
                return false;
        } else if (LineEnd(c)) {
            if (at_ < value_.size() && LineEnd(value_[at_]) && value_[at_] != c)
                ++at_;
        }
        // Any other escaped character is dropped with its backslash.
        kept_ = item_.size();
        return true;
    }

    // Every digit from here on makes one 16-bit code (higher digits fall off the top); false
    // when the digits run to the value's end.
    bool ReadCode(char16_t base, int (*digitValue)(char))
    {
        char16_t code = 0;
        while (at_ < value_.size() && digitValue(value_[at_]) >= 0)
            code = static_cast<char16_t>(code * base + digitValue(value_[at_++]));
        item_ += code;
        return at_ < value_.size();
    }

    std::vector<Units> Finish(Chop chop)
    {
        if (chop == Chop::Yes)
            ChopTrailingBlanks();
        items_.push_back(std::move(item_));
        return std::move(items_);
    }

    std::string_view value_;
    std::size_t at_ = 0;
    std::vector<Units> items_;
    Units item_;
    bool quoted_ = false;
    // Whether a quote was part of this item: then none of its trailing spaces go.
    bool itemQuoted_ = false;
    // How much of the item no chopping may take: what came before the last escape or quote.
    std::size_t kept_ = 0;
};

// A leading '@' is doubled in the file so that the text is not taken for a value of another
// type; any other '@' text stays as written, decoded never.
std::string ItemText(const Units& item)
{
    const bool doubled = item.size() >= 2 && item[0] == u'@' && item[1] == u'@';
    return Utf8Of(doubled ? item.substr(1) : item);
}

std::string ValueText(std::string_view value)
{
    std::string text;
    bool first = true;
    for (const Units& item : ValueReader(value).Items()) {
        if (!first)
            text += ", ";
        text += ItemText(item);
        first = false;
    }
    return text;
}

// The prefix a section header gives its keys: none for "[General]".
std::string SectionPrefix(std::string_view header)
{
    const std::string_view name = Trimmed(header);
    if (SameWordIgnoringCase(name, "general"))
        return "";
    if (SameWordIgnoringCase(name, "%general"))
        return std::string(name.substr(1)) + "/";
    return Utf8Of(UnescapedKey(name)) + "/";
}

} // namespace

IniReading ReadIni(std::string_view file)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (file.starts_with(kByteOrderMark))
        file.remove_prefix(kByteOrderMark.size());

    IniReading reading;
    std::unordered_map<std::string, std::size_t> placeOfKey;
    std::string prefix;
    std::size_t at = 0;
    while (const std::optional<Line> line = NextLine(file, at)) {
        if (line->text.front() == '[') {
            std::size_t close = line->text.find(']');
            if (close == std::string_view::npos) {
                reading.linesThatAreNoSettings = true;
                close = line->text.size();
            }
            prefix = SectionPrefix(line->text.substr(1, close - 1));
            continue;
        }
        if (line->equals == std::string_view::npos) {
            reading.linesThatAreNoSettings = true;
            continue;
        }
        std::string key = prefix + Utf8Of(UnescapedKey(Trimmed(line->text.substr(0, line->equals))));
        std::string text = ValueText(line->text.substr(line->equals + 1));
        const auto [place, added] = placeOfKey.try_emplace(key, reading.text.size());
        if (added)
            reading.text.emplace_back(std::move(key), std::move(text));
        else
            reading.text[place->second].second = std::move(text);
    }
    return reading;
}

} // namespace lupix::settings
