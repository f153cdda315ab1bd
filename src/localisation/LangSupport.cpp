#include "LangSupport.h"

namespace lupix::localisation {

const StringTable* LanguageModule = nullptr;

const StringTable& ProgramStrings()
{
    static const StringTable strings {
        { kStringNoHelpFile,
            "Sorry, no help file available.\r\n\r\n"
            "Click with the left mouse button into the Lupix window,\r\n"
            "drag mouse keeping mousebutton pressed." },
        { kStringAboutDescription, "Your magnifier for your screen. Optimized for Presentations." },
        { kStringHelpFileMissingTitle, "Help" },
        { kStringProgramTitle, "Lupix" },
    };
    return strings;
}

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `limit` bytes of text, fewer when byte `limit` continues a character begun before it.
std::string CutAtCharacter(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // A character has at most three continuation bytes; more in a row is no UTF-8.
    std::size_t cut = limit;
    while (cut + 3 > limit && cut > 0 && IsContinuationByte(text[cut]))
        --cut;
    if (IsContinuationByte(text[cut]))
        cut = limit;
    return text.substr(0, cut);
}

} // namespace

std::string LoadLangString(int id)
{
    if (id < 0 || id > 0xFFFF)
        return {};
    const StringTable& table = LanguageModule != nullptr ? *LanguageModule : ProgramStrings();
    const auto found = table.find(static_cast<std::uint16_t>(id));
    return found == table.end() ? std::string() : CutAtCharacter(found->second, kMaxLangStringBytes);
}

} // namespace lupix::localisation
