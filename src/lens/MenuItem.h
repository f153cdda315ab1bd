#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lupix {

// One item of a pop-up menu, with the behaviour the lens options rely on:
// - an auto-check item toggles its mark before its click handler runs;
// - a radio item that gains its mark clears the marks of the other radio items with the same
//   group number in the same submenu (a marked auto-check radio item clicked again simply
//   loses its mark);
// - Click() run by program behaves exactly as a user's click.
// Captions are kept as designed, "&" accelerator markers included. A caption of "-" is a
// separator. An item owns its submenu items.
class MenuItem {
public:
    using Handler = std::function<void(MenuItem& sender)>;

    MenuItem(std::string name, std::string caption);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    bool IsSeparator() const { return caption_ == "-"; }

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

    MenuItem& Add(std::string name, std::string caption);
    std::span<const std::unique_ptr<MenuItem>> Items() const { return items_; }
    // Position within the parent's submenu, -1 for a menu's root.
    int MenuIndex() const;
    // The item of that name in this item's submenus, at any depth; nullptr when none.
    MenuItem* Find(const std::string& name);

private:
    std::string name_;
    std::string caption_;
    bool checked_ = false;
    MenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

} // namespace lupix
