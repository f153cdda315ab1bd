#pragma once

#include "Desktop.h"
#include "FormKey.h"
#include "LensControl.h"
#include "LensOptions.h"
#include "LensSettings.h"
#include "LensStateMachine.h"
#include "components/Components.h"
#include "raster/Gdi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lupix::lens {

enum class MouseButton { Left, Right, Middle };

// The buttons held during a mouse event.
struct ShiftState {
    bool left = false;
    bool right = false;
    bool middle = false;
};

inline constexpr ShiftState ssLeft { true, false, false };

// The main window without its widgets: the lens settings, the controls' state, the pop-up
// menu and the handlers that act on them, and the drag. The desktop shell shows it; everything
// here runs without a display.
//
// The settings live in one LensSettings value, and only there: every handler, key and wheel
// notch changes that value, and the menu's marks are drawn from it after each of them, never
// read back. What a user sees of the menu stays as a menu behaves: an auto-check item shows its
// mark toggled, a radio item that gains its mark clears the others of its group, a marked
// rotate item clicked again leaves its group with no mark, and a click by program is a user's
// click.
class TKORAzoomform {
public:
    // Builds the window's controls and menu as designed and runs FormCreate.
    TKORAzoomform();
    TKORAzoomform(const TKORAzoomform&) = delete;
    TKORAzoomform& operator=(const TKORAzoomform&) = delete;

    const LensSettings& Settings() const { return settings_; }
    // Puts settings remembered from an earlier run in force, as choosing them one by one
    // would: the marks and the size field follow, and without the parallelogram transfer there
    // is no quarter turn. The size must be one the size field takes.
    void ApplySettings(const LensSettings& settings);

    // Controls.
    components::TLabel Label1, Label2, Label3, Label4, Label5, Label6;
    components::TEdit Edit1;
    components::TTimer Timer1;

    // The pop-up menu and its items.
    components::TMenuItem PopupMenu1 { "PopupMenu1", "" };
    components::TMenuItem *Zoomfactor1, *N0251, *N051, *N11, *N151, *N21, *N31, *N41, *N81, *N161, *N321, *N641;
    components::TMenuItem *Smooth1, *ChangeSize1, *Shape1, *Square1, *Circle1, *Roundsquare1, *Diamond1;
    components::TMenuItem *Frame1, *Grid1, *Spotlight1, *Colors1, *InvertColors1, *Grayscale1;
    components::TMenuItem *FlipRotate1, *FlipHorizontally1, *FlipVertically1, *N3, *RotateClockwise1,
        *RotateCounterclockwise1, *DontRotate;
    components::TMenuItem *N4, *PermaMode1, *Shortcut1;
    // Keeps the options, the shortcut and the window's place for the next run; its handler is
    // the shell's.
    components::TMenuItem* RememberSettings1;
    components::TMenuItem *N1, *About1, *Help1, *N2, *Exit1;

    // Handlers.
    void FormCreate();
    // The integer zoom items "1" to "64": the zoom of the item's row in the zoom list.
    void RadioGroup1Click(components::TMenuItem& sender);
    // Both fractional zoom items, "0.25" and "0.5", by the same rule.
    void N051Click(components::TMenuItem& sender);
    // The one handler of all four shape items, Square1, Circle1, Roundsquare1 and Diamond1:
    // the shape of the item's row in the shape list.
    void Roundsquare1Click(components::TMenuItem& sender);
    void Smooth1Click(components::TMenuItem& sender);
    void Frame1Click(components::TMenuItem& sender);
    void Grid1Click(components::TMenuItem& sender);
    void Spotlight1Click(components::TMenuItem& sender);
    void InvertColors1Click(components::TMenuItem& sender);
    void Grayscale1Click(components::TMenuItem& sender);
    // Both flip items, FlipHorizontally1 and FlipVertically1: the item's own mirror.
    void FlipHorizontally1Click(components::TMenuItem& sender);
    void RotateClockwise1Click(components::TMenuItem& sender);
    void RotateCounterclockwise1Click(components::TMenuItem& sender);
    void DontRotateClick(components::TMenuItem& sender);
    // All three preset labels.
    void Label2Click(components::TLabel& sender);
    void Edit1Change(components::TEdit& sender);
    void ChangeSize1Click(components::TMenuItem& sender);
    // A key pressed in the size field, after FormKeyDown has seen it: Enter closes the field.
    void Edit1KeyDown(components::TEdit& sender, FormKey key);
    // A key pressed while the window or one of its controls has the focus, seen before the
    // control: F1 runs Help.
    void FormKeyDown(FormKey key);
    void Exit1Click(components::TMenuItem& sender);
    // Ends the program once the current event has been handled; set by the desktop shell.
    std::function<void()> ApplicationTerminate;

    // The lens and PermaMode. The desktop shell sets the desktop before the first event and
    // calls FormMouseMove for moves over the main window only while LensUp(): the move handler
    // is connected from the snapshot's arrival to the end of the lens.
    void SetDesktop(Desktop* desktop) { lens_.SetDesktop(desktop); }
    void FormMouseDown(MouseButton button, ShiftState shift);
    void FormMouseMove(ShiftState shift);
    void FormMouseUp(MouseButton button, ShiftState shift);
    void Timer1Timer();
    void PermaMode1Click(components::TMenuItem& sender);
    // The program is ending: a lens still on the screen is taken off first.
    void FormClose();
    bool HoldsSnapshot() const { return lens_.HoldsSnapshot(); }

    // While the lens is up: a control from the wheel or the keyboard. It changes the settings
    // as the menu, the size field or a preset label would, the marks follow, and the change
    // shows in a frame at once.
    void LensControlUsed(LensControl control);
    // The global shortcut. Away from a lens it shows one at the pointer, from a snapshot taken
    // now, as a press would, and the lens follows the pointer without a button; pressed again,
    // or at a left press, that lens ends as a release would.
    void HotkeyPressed();
    // Between the snapshot's arrival after a press, or the shortcut, and the end of that lens.
    bool LensUp() const { return lens_.Following(); }
    bool HotkeyLensUp() const { return lens_.State() == LensState::FollowingShortcut; }
    const LensStateMachine& Lens() const { return lens_; }

private:
    void BuildDesign();
    // Draws every mark of the menu from the settings and the size editor.
    void ShowSettings();
    // The menu item of that name, which the design has.
    components::TMenuItem& Item(const char* name);
    // One item of the rotate group clicked: its turn, or, when it showed the mark, no turn
    // and no mark in the group.
    void ChooseTurn(QuarterTurn turn);

    // What a press, or the shortcut, does before the lens: the hold timer stops, and unless the
    // size field blocks it the field closes and the snapshot is asked for.
    void StartLens(ShiftState shift, LensTrigger trigger);
    // Whether a press with `shift` held starts a drag: the left button, a desktop to drag on,
    // and a size field that holds a number.
    bool PressStartsDrag(ShiftState shift) const;
    // The size as the size field would take it, with the field showing it.
    void SetSizeThroughField(int size);

    LensSettings settings_;
    // No item of the rotate group shows the mark: the one that did was clicked again. The turn
    // is then none, as under "Don't Rotate".
    bool turnGroupUnmarked_ = false;
    LensStateMachine lens_ { settings_, Timer1 };
};

// The lens size that a size field text stands for: a decimal integer with an optional sign,
// at least 1 and, kept to 16 bits, not 0. Nothing for any other text.
std::optional<std::uint16_t> LensSizeFromText(const std::string& text);

} // namespace lupix::lens
