/*
 * A click on a menu item becomes an automatic mark and then a handler call, and a radio item's
 * mark is kept exclusive through the parent's list, which is also what gives an item its position.
 */
#include "Components.h"

namespace lupix::components {

TMenuItem::TMenuItem(std::string name, std::string caption)
    : Caption(std::move(caption))
{
    Name = std::move(name);
}

void TMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    // Losing a mark touches no sibling, so a radio group may end up with none marked.
    if (!checked || !radioItem || parent_ == nullptr)
        return;
    for (const auto& sibling : parent_->items_)
        if (sibling.get() != this && sibling->radioItem && sibling->groupIndex == groupIndex)
            sibling->checked_ = false;
}

void TMenuItem::Click()
{
    if (!enabled)
        return;
    if (autoCheck)
        SetChecked(!checked_);
    if (onClick)
        onClick(*this);
}

TMenuItem& TMenuItem::Add(std::string name, std::string caption)
{
    items_.push_back(std::make_unique<TMenuItem>(std::move(name), std::move(caption)));
    // Without the parent set here, SetChecked would leave the group's other marks alone and
    // MenuIndex would return -1.
    items_.back()->parent_ = this;
    return *items_.back();
}

int TMenuItem::MenuIndex() const
{
    if (parent_ == nullptr)
        return -1;
    for (std::size_t i = 0; i < parent_->items_.size(); ++i)
        if (parent_->items_[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

TMenuItem* TMenuItem::Find(const std::string& name)
{
    for (const auto& item : items_) {
        // Each item is compared before its own submenu, so of duplicate names the first in menu
        // order wins.
        if (item->Name == name)
            return item.get();
        if (TMenuItem* found = item->Find(name))
            return found;
    }
    return nullptr;
}

} // namespace lupix::components
