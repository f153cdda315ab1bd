#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small model of a form and the components on it: only their names, tags and the texts a
// user reads, so that translating a form can be done and tested without any toolkit. The
// class tree follows the window-class library's where it matters for translation: a TBitBtn
// is a TButton and a TSaveDialog is a TOpenDialog.
namespace lupix::vcl {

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
};

class TLabel : public TControl {
public:
    std::string Caption;
};

class TStaticText : public TControl {
public:
    std::string Caption;
};

class TMenuItem : public TComponent {
public:
    std::string Caption;
    std::string Hint;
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

class TEdit : public TControl {
public:
    std::string Text;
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

class TTimer : public TComponent { };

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

} // namespace lupix::vcl
