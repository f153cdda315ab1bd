// Qt's keys as the main window hands them on: translated once into the form's own keys and the
// lens's controls, and delivered by the window and its size field like a user's key presses.
#include "app/LensKeys.h"
#include "app/MainWindow.h"
#include "lens/KORAzoomform.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace lupix::lens;
using lupix::app::FormKeyOf;
using lupix::app::LensControlOfKey;

// No row has both a form key of its own and a lens control: Return, Enter and F1 give no control,
// while Escape is Other to the form and End to the lens.
TEST(Keys, QtKeysTranslateOnce)
{
    struct Case {
        const char* name;
        Qt::Key key;
        FormKey formKey;
        std::optional<LensControl> control;
    };
    const Case cases[] = {
        { "Return", Qt::Key_Return, FormKey::Enter, std::nullopt },
        { "keypad Enter", Qt::Key_Enter, FormKey::Enter, std::nullopt },
        { "F1", Qt::Key_F1, FormKey::F1, std::nullopt },
        { "F2", Qt::Key_F2, FormKey::Other, std::nullopt },
        { "plus", Qt::Key_Plus, FormKey::Other, LensControl::ZoomIn },
        { "equals, plus without Shift", Qt::Key_Equal, FormKey::Other, LensControl::ZoomIn },
        { "minus", Qt::Key_Minus, FormKey::Other, LensControl::ZoomOut },
        { "underscore, minus with Shift", Qt::Key_Underscore, FormKey::Other, LensControl::ZoomOut },
        { "S", Qt::Key_S, FormKey::Other, LensControl::Smooth },
        { "D", Qt::Key_D, FormKey::Other, LensControl::Spotlight },
        { "2", Qt::Key_2, FormKey::Other, LensControl::Preset2 },
        { "Escape", Qt::Key_Escape, FormKey::Other, LensControl::End },
        { "A", Qt::Key_A, FormKey::Other, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormKeyOf(c.key), c.formKey);
        EXPECT_EQ(LensControlOfKey(c.key), c.control);
    }
}

void PressKey(QObject& receiver, Qt::Key key)
{
    // sendEvent delivers before it returns and does not take the event over, so the event can live
    // on the stack and a caller can check its effect on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &press);
}

TEST(Keys, TheWindowAndTheSizeFieldDeliverTheFormsKeys)
{
    TKORAzoomform form;
    lupix::app::MainWindow window(form);
    int helps = 0;
    form.Help1->onClick = [&helps](lupix::components::TMenuItem&) { ++helps; };
    // F2 translates to Other, so a count of 1 after both presses shows that F1 alone asked for
    // help.
    PressKey(window, Qt::Key_F2);
    PressKey(window, Qt::Key_F1);
    EXPECT_EQ(helps, 1);

    form.ChangeSize1->Click();
    window.Sync();
    // Looked up after the click and Sync, when the size field should be there. findChild gives
    // null when it finds none, and the assertion then ends the test before the pointer is used.
    auto* field = window.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    PressKey(*field, Qt::Key_F1);
    EXPECT_EQ(helps, 2) << "the window sees the field's keys first";
    // The text is set on the form's Edit1 while the key goes to Qt's field, so it is the form's
    // text that decides: "x" keeps the field open, 250 closes it, unchecks the item and becomes
    // the lens size. Return and the keypad's Enter are each pressed once.
    form.Edit1.SetText("x");
    PressKey(*field, Qt::Key_Return);
    EXPECT_TRUE(form.Edit1.visible) << "Enter in a red field does nothing";
    form.Edit1.SetText("250");
    PressKey(*field, Qt::Key_Enter);
    EXPECT_FALSE(form.Edit1.visible);
    EXPECT_FALSE(form.ChangeSize1->Checked());
    EXPECT_EQ(form.Settings().LensSize, 250);
}

} // namespace
