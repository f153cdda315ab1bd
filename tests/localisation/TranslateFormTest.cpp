/*
 * Checks which texts TranslateForm replaces on a form, its components and its child forms, and
 * which string number each text takes from a Tag. The helpers fill every text of a component with
 * "old" and later read all of them back as one line, so a text changed by mistake shows up as
 * clearly as one left out. Two tests look strings up through an installed module; the last passes
 * its own lookup function to record the order of the requests.
 */
#include "localisation/TranslateForm.h"
#include "localisation/LangSupport.h"

#include "support/ScopedLanguageModule.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace lupix::components;
using namespace lupix::localisation;

namespace {

// Every string number the tests use has the text "s<number>"; 98 has none.
StringTable NumberedStrings()
{
    // Number 99 exists without 98, so a component with tag 98 shows an emptied caption beside a
    // translated hint. 65535 is the highest number a 16-bit key can hold, which leaves its
    // successor without a string.
    StringTable table;
    for (int id = 0; id <= 70; ++id)
        table[static_cast<std::uint16_t>(id)] = "s" + std::to_string(id);
    table.erase(98);
    table[99] = "s99";
    table[65535] = "s65535";
    return table;
}

// Every text a component of type T has, as "Field=value" words in a fixed order.
template <typename T> std::string Texts(const T& c)
{
    std::string out;
    // The separating space goes in front of every word but the first, so a component without texts
    // gives an empty string.
    auto add = [&out](const char* field, const std::string& value) {
        out += (out.empty() ? "" : " ") + std::string(field) + "=" + value;
    };
    // Each field is tested for at compile time, and the branch is dropped for a type that lacks
    // it. One template thus serves all component types, but a misspelt field name here would be
    // skipped silently instead of failing to compile.
    if constexpr (requires { c.Caption; })
        add("Caption", c.Caption);
    // Some types offer Text as a method and others as a plain field; the call is tried first and
    // the field only where the call does not compile.
    if constexpr (requires { c.Text(); })
        add("Text", c.Text());
    else if constexpr (requires { c.Text; })
        add("Text", c.Text);
    if constexpr (requires { c.Title; })
        add("Title", c.Title);
    if constexpr (requires { c.Filter; })
        add("Filter", c.Filter);
    if constexpr (requires { c.Hint; })
        add("Hint", c.Hint);
    // Columns and items come last, one word for each entry, and the expected strings in the tests
    // depend on this order.
    if constexpr (requires { c.Columns; })
        for (const TListColumn& column : c.Columns)
            add("Column", column.Caption);
    if constexpr (requires { c.Items; })
        for (const std::string& item : c.Items)
            add("Item", item);
    return out;
}

// Adds a T whose every text reads "old" and returns how to read its texts later.
template <typename T> std::function<std::string()> AddOld(TForm& form, std::int32_t tag)
{
    // The form keeps the component and this is only a reference to it, so it has to stay valid
    // while further components are added.
    T& c = form.Add<T>("component", tag);
    if constexpr (requires { c.Caption; })
        c.Caption = "old";
    if constexpr (requires { c.SetText("old"); })
        c.SetText("old");
    else if constexpr (requires { c.Text; })
        c.Text = "old";
    if constexpr (requires { c.Title; })
        c.Title = "old";
    if constexpr (requires { c.Filter; })
        c.Filter = "old";
    if constexpr (requires { c.Hint; })
        c.Hint = "old";
    if constexpr (requires { c.Items; })
        c.Items = { "old" };
    // The number beside each caption is the column's own tag. The 0 is there to show that a
    // column, unlike a component, is translated with tag zero too.
    if constexpr (requires { c.Columns; })
        c.Columns = { { "old", 10 }, { "old", 11 }, { "old", 0 } };
    // Captures the component by reference, so the texts are read when the function is called,
    // after the translation. The form must still be alive then.
    return [&c] { return Texts(c); };
}

// Fixes the type and tag now and leaves the adding until a form is at hand. This lets components
// of different types share one table of cases.
template <typename T> auto Component(std::int32_t tag)
{
    return [tag](TForm& form) { return AddOld<T>(form, tag); };
}

} // namespace

// All components on one form, translated in one call: each takes the first row its type
// matches, a derived type its base's row.
TEST(TranslateForm, EveryKindOfComponent)
{
    struct Case {
        const char* name;
        // Adds the component to the given form and hands back the function that reads its texts.
        std::function<std::function<std::string()>(TForm&)> add;
        const char* expected;
    };
    // A label with tag 10 takes string 10 as its caption and 11 as its hint. Tags are spaced so
    // that neighbouring rows do not share a string, and a wrong offset shows in the result. For
    // INT32_MAX the next number does not fit in the tag's type, so the hint must come out empty
    // without that sum being relied on.
    const Case cases[] = {
        { "label: caption, then hint from the next string", Component<TLabel>(10), "Caption=s10 Hint=s11" },
        { "static text", Component<TStaticText>(12), "Caption=s12 Hint=s13" },
        { "menu item", Component<TMenuItem>(14), "Caption=s14 Hint=s15" },
        { "button", Component<TButton>(16), "Caption=s16 Hint=s17" },
        { "bitmap button takes the button row", Component<TBitBtn>(18), "Caption=s18 Hint=s19" },
        { "check box", Component<TCheckBox>(20), "Caption=s20 Hint=s21" },
        { "speed button: hint from its own string only", Component<TSpeedButton>(22), "Caption=old Hint=s22" },
        { "image: hint from its own string", Component<TImage>(24), "Hint=s24" },
        { "tool button: hint from the next string only", Component<TToolButton>(26), "Caption=old Hint=s27" },
        { "edit: text only", Component<TEdit>(28), "Text=s28 Hint=old" },
        { "panel: caption only", Component<TPanel>(30), "Caption=s30 Hint=old" },
        { "group box: caption only", Component<TGroupBox>(32), "Caption=s32 Hint=old" },
        { "radio group: caption only", Component<TRadioGroup>(34), "Caption=s34 Hint=old" },
        { "combo box: text and hint", Component<TComboBox>(36), "Text=s36 Hint=s37" },
        { "open dialog: title and filter", Component<TOpenDialog>(38), "Title=s38 Filter=s39" },
        { "save dialog takes the open dialog row", Component<TSaveDialog>(40), "Title=s40 Filter=s41" },
        { "list view: each column from its own tag, zero too", Component<TListView>(42),
            "Hint=old Column=s10 Column=s11 Column=s0" },
        { "list view with tag 0 keeps its columns", Component<TListView>(0),
            "Hint=old Column=old Column=old Column=old" },
        { "memo is not translated", Component<TMemo>(44), "Text=old Hint=old" },
        { "list box is not translated", Component<TListBox>(46), "Hint=old Item=old" },
        { "timer is not translated", Component<TTimer>(48), "" },
        { "popup menu is not translated", Component<TPopupMenu>(50), "" },
        { "a form among the components is not translated", Component<TForm>(52), "Caption=old" },
        { "tag 0 keeps the texts", Component<TLabel>(0), "Caption=old Hint=old" },
        { "a negative tag keeps the texts", Component<TButton>(-5), "Caption=old Hint=old" },
        { "a missing string empties the text", Component<TLabel>(98), "Caption= Hint=s99" },
        { "no string past 65535", Component<TComboBox>(65535), "Text=s65535 Hint=" },
        { "no string past the largest tag", Component<TLabel>(INT32_MAX), "Caption= Hint=" },
    };
    // Declared before the object that installs it, so it is destroyed after it and the module
    // never points at a dead table.
    const StringTable strings = NumberedStrings();
    ScopedLanguageModule installed(&strings);
    TForm form;
    // Entry i reads the component of case i; the checking loop relies on both being in the same
    // order.
    std::vector<std::function<std::string()>> texts;
    for (const Case& c : cases)
        texts.push_back(c.add(form));
    TranslateForm(form);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(texts[i](), cases[i].expected);
    }
}

// Zero and negative tags leave the caption alone, whereas 98 is a usable tag whose string is
// missing, so the caption is emptied rather than kept.
TEST(TranslateForm, FormCaptionOnlyWithAPositiveTag)
{
    struct Case {
        const char* name;
        std::int32_t tag;
        const char* caption;
    };
    const Case cases[] = {
        { "tag 7", 7, "s7" },
        { "tag 0", 0, "old" },
        { "negative tag", -7, "old" },
        { "tag without a string", 98, "" },
    };
    const StringTable strings = NumberedStrings();
    ScopedLanguageModule installed(&strings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form;
        form.Tag = c.tag;
        form.Caption = "old";
        TranslateForm(form);
        EXPECT_EQ(form.Caption, c.caption);
    }
}

// The strings are asked for in order: the form's caption, its components in list order (Tag
// before Tag + 1), then each child form the same way, after all of the form's own components.
TEST(TranslateForm, FormThenComponentsThenChildren)
{
    TForm child;
    child.Tag = 60;
    child.Add<TLabel>("childLabel", 62);
    TForm untitledChild;
    // No Tag is set on this form, so its caption asks for nothing, yet its components are still
    // translated.
    untitledChild.Add<TEdit>("untitledChildEdit", 64);
    TForm form;
    form.Tag = 7;
    form.Add<TLabel>("label", 10);
    // Has a tag but no text to translate, so 12 must not appear among the numbers asked for.
    form.Add<TTimer>("timer", 12);
    form.Add<TToolButton>("toolButton", 26);
    TListView& list = form.Add<TListView>("list", 42);
    list.Columns = { { "", 10 }, { "", 11 }, { "", 0 } };
    form.Add<TOpenDialog>("open", 38);
    form.Add<TComboBox>("combo", 36);
    // The child appears twice and the form is listed as its own child. Without a check for forms
    // already met, the first would be translated twice and the second would never end.
    form.MDIChildren = { &child, &untitledChild, &child, &form };

    std::vector<int> asked;
    // This lookup stands in for the installed strings and notes each number before answering,
    // which makes the order visible.
    TranslateForm(form, [&asked](int id) {
        asked.push_back(id);
        return "s" + std::to_string(id);
    });
    // Read in order: 7 is the form's caption, 10 and 11 the label, 27 the tool button's hint, then
    // 10, 11, 0 the columns. The list's own 42 is never asked for. The dialog gives 38 and 39, the
    // combo box 36 and 37, the child 60, 62, 63, and the edit 64 alone.
    EXPECT_EQ(asked, (std::vector<int> { 7, 10, 11, 27, 10, 11, 0, 38, 39, 36, 37, 60, 62, 63, 64 }))
        << "a form met again is not translated again";
    EXPECT_EQ(child.Caption, "s60");
    EXPECT_EQ(untitledChild.Caption, "");
    // The cast is not checked at run time; it holds because the edit is the only component added
    // to this form.
    EXPECT_EQ(static_cast<TEdit&>(*untitledChild.Components()[0]).Text(), "s64");
}
