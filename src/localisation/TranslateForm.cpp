/*
 * Walks a form, its components and its MDI children, and replaces their texts with strings looked
 * up by Tag. Translate drives the recursion and offers each component with a positive Tag to the
 * functions in kRows until one reports a match. A row tests the type by dynamic_cast and hands the
 * component to a helper, which fetches strings through a Translator around the caller's loader.
 * One list of visited forms is shared by the whole recursion.
 */
#include "TranslateForm.h"

#include "LangSupport.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace lupix::localisation {

namespace {

// What a row does to a component it takes: its texts from `load`.
class Translator {
public:
    explicit Translator(const StringLoader& load)
        : load_(load)
    {
    }

    std::string String(std::int32_t id) const { return load_(id); }
    // String Tag + 1; a tag at the top of the int range has no next string.
    std::string Next(std::int32_t tag) const { return tag < INT32_MAX ? load_(tag + 1) : std::string(); }

private:
    // Held by reference, so the loader must outlive this object; TranslateForm's Translator is a
    // temporary that lasts only for its call to Translate.
    const StringLoader& load_;
};

template <typename T> void CaptionAndHint(T& component, const Translator& t)
{
    // With Tag 200 the caption is string 200 and the hint string 201, so a label tagged 201 would
    // have that hint as its caption.
    component.Caption = t.String(component.Tag);
    component.Hint = t.Next(component.Tag);
}

template <typename T> void CaptionOnly(T& component, const Translator& t)
{
    component.Caption = t.String(component.Tag);
}

template <typename T> void HintFromTag(T& component, const Translator& t) { component.Hint = t.String(component.Tag); }

void ToolButton(components::TToolButton& button, const Translator& t) { button.Hint = t.Next(button.Tag); }

void Edit(components::TEdit& edit, const Translator& t) { edit.SetText(t.String(edit.Tag)); }

void ComboBox(components::TComboBox& box, const Translator& t)
{
    box.Text = t.String(box.Tag);
    box.Hint = t.Next(box.Tag);
}

void OpenDialog(components::TOpenDialog& dialog, const Translator& t)
{
    dialog.Title = t.String(dialog.Tag);
    dialog.Filter = t.Next(dialog.Tag);
}

void ListView(components::TListView& view, const Translator& t)
{
    // Only the view's own Tag was checked for being positive: a column with Tag 0 still asks for
    // string 0.
    for (components::TListColumn& column : view.Columns)
        column.Caption = t.String(column.Tag);
}

// One row of the table: applies to components of type T and of every type derived from it.
template <typename T, void (*Apply)(T&, const Translator&)>
bool Row(components::TComponent& component, const Translator& t)
{
    // Null for an unrelated type, which sends the loop in Translate on to the next row.
    T* typed = dynamic_cast<T*>(&component);
    if (typed == nullptr)
        return false;
    Apply(*typed, t);
    return true;
}

// In order: the first row that takes a component is the only one applied to it.
constexpr bool (*kRows[])(components::TComponent&, const Translator&) = {
    Row<components::TLabel, CaptionAndHint<components::TLabel>>,
    Row<components::TStaticText, CaptionAndHint<components::TStaticText>>,
    Row<components::TMenuItem, CaptionAndHint<components::TMenuItem>>,
    Row<components::TButton, CaptionAndHint<components::TButton>>,
    Row<components::TCheckBox, CaptionAndHint<components::TCheckBox>>,
    Row<components::TSpeedButton, HintFromTag<components::TSpeedButton>>,
    Row<components::TImage, HintFromTag<components::TImage>>,
    Row<components::TToolButton, ToolButton>,
    Row<components::TEdit, Edit>,
    Row<components::TPanel, CaptionOnly<components::TPanel>>,
    Row<components::TGroupBox, CaptionOnly<components::TGroupBox>>,
    Row<components::TRadioGroup, CaptionOnly<components::TRadioGroup>>,
    Row<components::TComboBox, ComboBox>,
    Row<components::TOpenDialog, OpenDialog>,
    Row<components::TListView, ListView>,
};

void Translate(components::TForm& form, const Translator& t, std::vector<const components::TForm*>& done)
{
    if (std::find(done.begin(), done.end(), &form) != done.end())
        return;
    // Recorded before the descent, so that a form reached again through its own children is found
    // above and the recursion ends.
    done.push_back(&form);
    if (form.Tag > 0)
        form.Caption = t.String(form.Tag);
    for (const auto& component : form.Components()) {
        if (component->Tag <= 0)
            continue;
        for (auto row : kRows)
            if (row(*component, t))
                break;
    }
    // Children are visited even when this form's own Tag is 0 and its caption stays.
    for (components::TForm* child : form.MDIChildren)
        if (child != nullptr)
            Translate(*child, t, done);
}

} // namespace

void TranslateForm(components::TForm& form) { TranslateForm(form, LoadLangString); }

void TranslateForm(components::TForm& form, const StringLoader& load)
{
    std::vector<const components::TForm*> done;
    Translate(form, Translator(load), done);
}

} // namespace lupix::localisation
