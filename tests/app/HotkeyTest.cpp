// The shortcut's menu item while the desktop is asked whether it gives programs global shortcuts,
// and once it has answered: where it gives none (a Wayland session whose portal lacks the
// interface) the item says so and cannot be chosen, and nothing is asked for.
#include "app/Hotkey.h"
#include "app/MainWindow.h"
#include "lens/KORAzoomform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace lupix::lens;

// A desktop's global shortcuts as a portal gives them: whether it offers any, and each Bind.
class RecordingShortcut : public lupix::desktop::GlobalShortcut {
public:
    explicit RecordingShortcut(bool offered)
        : offered_(offered)
    {
    }
    bool Offered() const override { return offered_; }
    void Bind(QKeyCombination combination, Bound done) override
    {
        binds.push_back(combination);
        done({});
    }

    std::vector<QKeyCombination> binds;

private:
    bool offered_;
};

TEST(Hotkey, TheItemSaysWhetherTheDesktopOffersGlobalShortcuts)
{
    const QKeyCombination remembered(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Y);
    struct Case {
        bool offered;
        const char* caption;
        std::size_t binds;
    };
    for (const Case& c : { Case { true, "Shortcut...", 1 },
             Case { false, "Shortcut... (this desktop offers no global shortcuts)", 0 } }) {
        SCOPED_TRACE(c.offered ? "offered" : "not offered");
        TKORAzoomform form;
        lupix::app::MainWindow window(form);
        RecordingShortcut shortcut(c.offered);
        lupix::app::Hotkey hotkey(&shortcut, window, form, true);
        hotkey.Start(remembered, lupix::app::Hotkey::Binding::AtStart);
        // Until the desktop has answered, the item reads as usual and nothing is asked for.
        EXPECT_EQ(form.Shortcut1->Caption, "Shortcut...");
        EXPECT_TRUE(form.Shortcut1->enabled);
        EXPECT_TRUE(shortcut.binds.empty());

        hotkey.OfferLearned();
        EXPECT_EQ(form.Shortcut1->Caption, c.caption);
        EXPECT_EQ(form.Shortcut1->enabled, c.offered);
        EXPECT_EQ(shortcut.binds.size(), c.binds);
        EXPECT_EQ(hotkey.Bound(), c.offered);
    }
}

} // namespace
