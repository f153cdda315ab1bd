// The size field's text: LensSizeFromText on any bytes against the rule it states, and the
// field itself driven by typing, deleting, text set by the program, Enter and the menu's
// "Change Size". After every step the field's colour says whether its text is a size, and the
// lens size is the text's size whenever there is one.
#include "lens/KORAzoomform.h"
#include "support/Require.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace {

using fuzzing::Require;

// An optional sign, then decimal digits only, within 32 bits; at least 1, and not 0 in the low
// 16 bits, which are the size.
std::optional<std::uint16_t> ExpectedSize(const std::string& text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), std::int64_t { 1 } << 40);
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX || value < 1 || (value & 0xFFFF) == 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

void RequireFieldAgrees(const lupix::lens::TKORAzoomform& form, std::uint16_t sizeBefore)
{
    const std::optional<std::uint16_t> size = lupix::lens::LensSizeFromText(form.Edit1.Text());
    Require(
        (form.Edit1.fontColor == lupix::components::clRed) == !size, "the size field's colour disagrees with its text");
    Require(form.Settings().LensSize == (size ? *size : sizeBefore), "the lens size does not follow the size field");
}

lupix::lens::FormKey AnyKey(FuzzedDataProvider& input)
{
    constexpr lupix::lens::FormKey keys[]
        = { lupix::lens::FormKey::Enter, lupix::lens::FormKey::F1, lupix::lens::FormKey::Other };
    return keys[input.ConsumeIntegralInRange<std::size_t>(0, std::size(keys) - 1)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Require(lupix::lens::LensSizeFromText(text) == ExpectedSize(text), "LensSizeFromText broke its rule");

    FuzzedDataProvider input(data, size);
    lupix::lens::TKORAzoomform form;
    lupix::components::TEdit& field = form.Edit1;
    while (input.remaining_bytes() > 0) {
        const std::uint16_t sizeBefore = form.Settings().LensSize;
        const std::size_t lengthBefore = field.Text().size();
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0:
            field.SetText(input.ConsumeRandomLengthString(12));
            break;
        case 1:
            field.Type(input.ConsumeIntegral<char>());
            Require(field.Text().size() <= std::max<std::size_t>(lengthBefore, field.maxLength),
                "typing went past the field's length");
            break;
        case 2:
            field.Backspace();
            break;
        case 3:
            form.Edit1KeyDown(field, AnyKey(input));
            break;
        case 4:
            form.ChangeSize1->Click();
            Require(field.Text() == std::to_string(form.Settings().LensSize), "Change Size did not show the lens size");
            break;
        default:
            form.FormKeyDown(AnyKey(input));
            break;
        }
        RequireFieldAgrees(form, sizeBefore);
    }
    return 0;
}
