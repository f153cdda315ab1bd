/*
 * Checks how menu items change their marks on a click and how captions get accelerators. The first
 * two tests build a small tree under a root item, drive it with Click and SetChecked, and read the
 * marks back. The last passes whole caption lists to WithAutomaticAccelerators, since the choice
 * for one caption depends on what the others have taken.
 */
#include "components/Components.h"
#include "lens/MenuAccelerators.h"

#include <gtest/gtest.h>

#include <vector>

using lupix::components::TMenuItem;

namespace {

// The name doubles as the caption. With autoCheck set as well, Click alone moves the mark, and no
// handler is needed.
TMenuItem& RadioItem(TMenuItem& parent, const char* name, int group)
{
    TMenuItem& item = parent.Add(name, name);
    item.autoCheck = true;
    item.radioItem = true;
    item.groupIndex = group;
    return item;
}

} // namespace

TEST(MenuItem, AutoCheckTogglesBeforeTheHandlerRuns)
{
    TMenuItem root("root", "");
    TMenuItem& grid = root.Add("Grid1", "&Grid");
    grid.autoCheck = true;
    std::vector<bool> seen;
    // The handler records the mark as it stands during the click, so true then false shows that
    // the toggle came first both times.
    grid.onClick = [&](TMenuItem& sender) { seen.push_back(sender.Checked()); };
    grid.Click();
    grid.Click();
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
    EXPECT_EQ(grid.Caption, "&Grid");

    TMenuItem& plain = root.Add("Frame1", "F&rame");
    plain.Click();
    EXPECT_FALSE(plain.Checked()) << "an item without auto-check keeps its mark";
    plain.enabled = false;
    // Had the disabled item run its handler, seen would hold three entries instead of two.
    plain.onClick = [&](TMenuItem&) { seen.push_back(true); };
    plain.Click();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(MenuItem, RadioItemsClearTheirGroupInTheirOwnSubmenu)
{
    TMenuItem root("root", "");
    TMenuItem& first = root.Add("First", "First");
    TMenuItem& second = root.Add("Second", "Second");
    TMenuItem& a = RadioItem(first, "A", 3);
    TMenuItem& b = RadioItem(first, "B", 3);
    TMenuItem& other = RadioItem(first, "Other", 4);
    // Shares group number 3 with A and B but hangs under another parent, so it must keep its mark
    // when B is clicked.
    TMenuItem& elsewhere = RadioItem(second, "Elsewhere", 3);
    TMenuItem& plain = first.Add("Plain", "Plain");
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

TEST(MenuItem, AutomaticAcceleratorsTakeTheFirstFreeCharacter)
{
    struct Case {
        const char* name;
        std::vector<std::string> captions;
        std::vector<std::string> shown;
    };
    // In the digits case "0.5" finds 0 taken, skips the point and marks 5; "1.5" then finds both
    // its digits taken and stays unmarked, while "16" falls through to 6.
    const Case cases[] = {
        { "named ones are kept and reserved", { "&Smooth", "Square", "Shape", "-", "&Exit" },
            { "&Smooth", "S&quare", "S&hape", "-", "&Exit" } },
        { "digits count, other characters do not", { "0.25", "0.5", "1", "1.5", "16" },
            { "&0.25", "0.&5", "&1", "1.5", "1&6" } },
        { "a literal ampersand is no accelerator", { "A&&B", "AB" }, { "&A&&B", "A&B" } },
        { "case does not matter", { "&grid", "Grid" }, { "&grid", "G&rid" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lupix::lens::WithAutomaticAccelerators(c.captions), c.shown);
    }
}
