#include "lens/MenuItem.h"

#include <gtest/gtest.h>

#include <vector>

using lupix::MenuItem;

namespace {

MenuItem& RadioItem(MenuItem& parent, const char* name, int group)
{
    MenuItem& item = parent.Add(name, name);
    item.autoCheck = true;
    item.radioItem = true;
    item.groupIndex = group;
    return item;
}

} // namespace

TEST(MenuItem, AutoCheckTogglesBeforeTheHandlerRuns)
{
    MenuItem root("root", "");
    MenuItem& grid = root.Add("Grid1", "&Grid");
    grid.autoCheck = true;
    std::vector<bool> seen;
    grid.onClick = [&](MenuItem& sender) { seen.push_back(sender.Checked()); };
    grid.Click();
    grid.Click();
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
    EXPECT_EQ(grid.Caption(), "&Grid");

    MenuItem& plain = root.Add("Frame1", "F&rame");
    plain.Click();
    EXPECT_FALSE(plain.Checked()) << "an item without auto-check keeps its mark";
    plain.enabled = false;
    plain.onClick = [&](MenuItem&) { seen.push_back(true); };
    plain.Click();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(MenuItem, RadioItemsClearTheirGroupInTheirOwnSubmenu)
{
    MenuItem root("root", "");
    MenuItem& first = root.Add("First", "First");
    MenuItem& second = root.Add("Second", "Second");
    MenuItem& a = RadioItem(first, "A", 3);
    MenuItem& b = RadioItem(first, "B", 3);
    MenuItem& other = RadioItem(first, "Other", 4);
    MenuItem& elsewhere = RadioItem(second, "Elsewhere", 3);
    MenuItem& plain = first.Add("Plain", "Plain");
    plain.SetChecked(true);
    a.SetChecked(true);
    other.SetChecked(true);
    elsewhere.SetChecked(true);

    b.Click();
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(other.Checked()) << "another group";
    EXPECT_TRUE(elsewhere.Checked()) << "another submenu";
    EXPECT_TRUE(plain.Checked()) << "not a radio item";

    b.Click();
    EXPECT_FALSE(b.Checked()) << "a marked auto-check radio item clicked again loses its mark";
    EXPECT_FALSE(a.Checked());
    EXPECT_EQ(b.MenuIndex(), 1);
    EXPECT_EQ(root.Find("Elsewhere"), &elsewhere);
    EXPECT_EQ(root.Find("Missing"), nullptr);
}
