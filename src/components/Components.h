#pragma once

#include "raster/Color.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A small model of a window and the components on it, without any toolkit: their names, tags
// and the texts a user reads, which translating a window by tag rewrites, and for the kinds the
// main window's handlers act on (label, edit field, timer, menu item) the state and events
// those handlers use. The desktop shell mirrors that state into real widgets. The class tree
// follows the window-class library's where it matters for translation: a TBitBtn is a TButton
// and a TSaveDialog is a TOpenDialog. The texts and tags keep that library's property names
// (Name, Tag, Caption, Hint, Text), the ones the translation table is written in; the state and
// events only the main window uses are named as the rest of this code names its fields.
namespace lupix::components {

inline constexpr raster::ColorRef clBlack { 0, 0, 0 };
inline constexpr raster::ColorRef clRed { 255, 0, 0 };

class TComponent {
public:
    virtual ~TComponent() = default;

    std::string Name;
    // Number of the component's first string; 0 or less: the component keeps its texts.
    std::int32_t Tag = 0;
};

// A component shown on a form, with the hint shown when the mouse rests on it.
class TControl : public TComponent {
public:
    std::string Hint;
    bool visible = true;
    bool enabled = true;
};

class TLabel : public TControl {
public:
    std::string Caption;
    std::function<void(TLabel& sender)> onClick;

    void Click()
    {
        if (enabled && onClick)
            onClick(*this);
    }
};

class TStaticText : public TControl {
public:
    std::string Caption;
};

// One item of a pop-up menu, with the behaviour the lens options rely on:
// - an auto-check item toggles its mark before its click handler runs;
// - a radio item that gains its mark clears the marks of the other radio items with the same
//   group number in the same submenu (a marked auto-check radio item clicked again simply
//   loses its mark);
// - Click() run by program behaves exactly as a user's click.
// Captions are kept as designed, "&" accelerator markers included. A caption of "-" is a
// separator. An item owns its submenu items.
class TMenuItem : public TComponent {
public:
    using Handler = std::function<void(TMenuItem& sender)>;

    TMenuItem() = default;
    TMenuItem(std::string name, std::string caption);
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    std::string Caption;
    std::string Hint;

    bool IsSeparator() const { return Caption == "-"; }

    bool Checked() const { return checked_; }
    // Giving a radio item its mark clears the other radio items of its group in its submenu.
    void SetChecked(bool checked);

    bool autoCheck = false;
    bool radioItem = false;
    int groupIndex = 0;
    bool visible = true;
    bool enabled = true;
    // Shortcut key text, e.g. "F1"; empty when none.
    std::string shortCut;
    Handler onClick;

    // Runs the item as a click would: the automatic mark first, then the handler. A disabled
    // item does nothing.
    void Click();

    TMenuItem& Add(std::string name, std::string caption);
    std::span<const std::unique_ptr<TMenuItem>> Items() const { return items_; }
    // Position within the parent's submenu, -1 for a menu's root.
    int MenuIndex() const;
    // The item of that name in this item's submenus, at any depth; nullptr when none.
    TMenuItem* Find(const std::string& name);

private:
    bool checked_ = false;
    TMenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TButton : public TControl {
public:
    std::string Caption;
};

class TBitBtn : public TButton { };

class TCheckBox : public TControl {
public:
    std::string Caption;
};

class TSpeedButton : public TControl {
public:
    std::string Caption;
};

class TImage : public TControl { };

class TToolButton : public TControl {
public:
    std::string Caption;
};

// A single-line edit field. Setting the text, by program or by typing, raises the change
// handler; typing is limited to maxLength characters.
class TEdit : public TControl {
public:
    int maxLength = 0;
    raster::ColorRef fontColor = clBlack;
    std::function<void(TEdit& sender)> onChange;

    const std::string& Text() const { return text_; }
    void SetText(std::string text)
    {
        text_ = std::move(text);
        if (onChange)
            onChange(*this);
    }
    // What a user's typing of one character does: ignored once the field is full.
    void Type(char character)
    {
        if (maxLength > 0 && static_cast<int>(text_.size()) >= maxLength)
            return;
        SetText(text_ + character);
    }
    void Backspace()
    {
        if (!text_.empty())
            SetText(text_.substr(0, text_.size() - 1));
    }

private:
    std::string text_;
};

class TPanel : public TControl {
public:
    std::string Caption;
};

class TGroupBox : public TControl {
public:
    std::string Caption;
};

class TRadioGroup : public TControl {
public:
    std::string Caption;
};

class TComboBox : public TControl {
public:
    std::string Text;
};

class TOpenDialog : public TComponent {
public:
    std::string Title;
    std::string Filter;
};

class TSaveDialog : public TOpenDialog { };

// A column of a list view: its heading and the number of that heading's string.
struct TListColumn {
    std::string Caption;
    std::int32_t Tag = 0;
};

class TListView : public TControl {
public:
    std::vector<TListColumn> Columns;
};

class TMemo : public TControl {
public:
    std::string Text;
};

class TListBox : public TControl {
public:
    std::vector<std::string> Items;
};

// A timer's settings; the desktop shell runs a real timer while it is enabled and is told of
// every change.
class TTimer : public TComponent {
public:
    int interval = 1000;
    std::function<void()> onTimer;
    std::function<void(TTimer& sender)> onEnabledChange;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled)
    {
        if (enabled_ == enabled)
            return;
        enabled_ = enabled;
        if (onEnabledChange)
            onEnabledChange(*this);
    }

private:
    bool enabled_ = false;
};

class TPopupMenu : public TComponent { };

// A form owns the components on it, kept in the order they were added. Its multiple-document
// child forms are not its own: whoever opened them owns them, and they must outlive every use
// of this list.
class TForm : public TComponent {
public:
    // Adds a component of type T at the end of the list; the reference stays valid as long
    // as the form does.
    template <typename T> T& Add(std::string name, std::int32_t tag)
    {
        auto component = std::make_unique<T>();
        component->Name = std::move(name);
        component->Tag = tag;
        T& added = *component;
        components_.push_back(std::move(component));
        return added;
    }

    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }

    std::string Caption;
    std::vector<TForm*> MDIChildren;

private:
    std::vector<std::unique_ptr<TComponent>> components_;
};

} // namespace lupix::components
