#pragma once

#include "imaging/DrawingObjects.h"
#include "lens/KORAzoomform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

// A fresh main window with the program's start values and the parallelogram transfer present
// (or absent), restored afterwards.
class LensTest : public ::testing::Test {
protected:
    void SetUp() override { Start(true); }
    void TearDown() override
    {
        form.reset();
        transfer.reset();
    }
    void Start(bool withTransfer)
    {
        form.reset();
        transfer.reset();
        transfer = std::make_unique<lupix::imaging::ScopedTransfer>(withTransfer);
        form = std::make_unique<lupix::lens::TKORAzoomform>();
    }

    // Clicks an option's item unless its mark already says `wanted`, as a user would.
    static void SetMark(lupix::components::TMenuItem& item, bool wanted)
    {
        if (item.Checked() != wanted)
            item.Click();
    }
    const lupix::lens::LensSettings& Settings() const { return form->Settings(); }
    // The names of the menu's marked items, in the menu's order: what a user sees of the options.
    std::string Marks() const
    {
        std::string names;
        AddMarks(form->PopupMenu1, names);
        return names;
    }

    static void AddMarks(const lupix::components::TMenuItem& menu, std::string& names)
    {
        for (const auto& item : menu.Items()) {
            if (item->Checked())
                names += (names.empty() ? "" : " ") + item->Name;
            AddMarks(*item, names);
        }
    }

    std::unique_ptr<lupix::imaging::ScopedTransfer> transfer;
    std::unique_ptr<lupix::lens::TKORAzoomform> form;
};

} // namespace testing_support
