/*
 * Builds the lens window's labels, size field, timer and popup menu, and turns clicks, keys and
 * typed text into changes of one settings_ object. A menu handler edits settings_, and the wrapper
 * put around it in BuildDesign then calls ShowSettings, so the marks follow the settings and not
 * the other way round. Text in the size field passes through Edit1Change whether it is typed or
 * set by the program. Option tables are tied to menu items by name, so BuildDesign must run before
 * anything that shows or applies settings.
 */
#include "KORAzoomform.h"

#include "imaging/DrawingObjects.h"

#include <cassert>
#include <charconv>
#include <iterator>
#include <string>
#include <utility>

namespace lupix::lens {

namespace {

// A decimal integer with an optional sign and nothing else; false when the text is not one
// or does not fit in 32 bits.
bool ReadInteger(const std::string& text, std::int32_t& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes a leading minus but no plus, so the plus is skipped here. The digit
    // test keeps "+-5" from being read as -5.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9')
            return false;
    }
    auto [last, error] = std::from_chars(begin, end, value);
    // Reading must end exactly at the end of the text: "12a" stops at the letter and is refused.
    // Empty text and numbers beyond 32 bits come back as errors.
    return error == std::errc {} && last == end;
}

} // namespace

TKORAzoomform::TKORAzoomform()
{
    // FormCreate marks menu items and writes to Edit1, so the items and the field's change handler
    // must exist first.
    BuildDesign();
    FormCreate();
}

void TKORAzoomform::BuildDesign()
{
    auto label = [](components::TLabel& control, std::string name, std::string caption, bool enabled) {
        control.Name = std::move(name);
        control.Caption = std::move(caption);
        control.enabled = enabled;
    };
    auto preset = [this, &label](components::TLabel& control, std::string name, std::string caption, std::string hint) {
        label(control, std::move(name), std::move(caption), true);
        control.Hint = std::move(hint);
        control.onClick = [this](components::TLabel& sender) { Label2Click(sender); };
    };
    label(Label1, "Label1", "Lupix © 2026 the Lupix developers", false);
    preset(Label2, "Label2", "1", "medium circle");
    preset(Label3, "Label3", "2", "large round square");
    preset(Label4, "Label4", "3", "small square");
    label(Label5, "Label5", "Click to start.", false);
    label(Label6, "Label6", "x", true);
    Edit1.Name = "Edit1";
    Edit1.visible = false;
    Edit1.maxLength = 3;
    Edit1.onChange = [this](components::TEdit& sender) { Edit1Change(sender); };
    // Raises Edit1Change, which refuses this text and turns the field red; FormCreate then writes
    // a real size and turns it black again. maxLength does not cut the text, since it limits
    // typing only.
    Edit1.SetText("Edit1");
    Timer1.interval = 200;
    Timer1.onTimer = [this] { Timer1Timer(); };

    using Handler = void (TKORAzoomform::*)(components::TMenuItem&);
    // A null handler leaves onClick unset, as for submenu parents and separators. Members keep the
    // returned address, so an item must not move when others are added.
    auto item = [this](components::TMenuItem& parent, const char* name, const char* caption,
                    Handler handler) -> components::TMenuItem* {
        components::TMenuItem& added = parent.Add(name, caption);
        // Whatever a handler changed, the marks show the settings afterwards.
        if (handler != nullptr)
            added.onClick = [this, handler](components::TMenuItem& sender) {
                (this->*handler)(sender);
                ShowSettings();
            };
        return &added;
    };
    // The mark given here lasts until FormCreate calls ShowSettings, which sets it from settings_.
    auto radio = [](components::TMenuItem* added, int group, bool checked) {
        added->autoCheck = true;
        added->radioItem = true;
        added->groupIndex = group;
        added->SetChecked(checked);
        return added;
    };
    // Name and caption come from the option table, because ShowSettings looks up an item for each
    // entry of kFlagOptions by that name; a flag without an item would trip the assertion in Item.
    auto flagItem = [&item](components::TMenuItem& parent, LensFlag flag, Handler handler) {
        return item(parent, OptionOf(flag).item, OptionOf(flag).caption, handler);
    };
    components::TMenuItem& root = PopupMenu1;
    Zoomfactor1 = item(root, "Zoomfactor1", "&Zoomfactor", nullptr);
    // The eleven zoom items are one radio group: the marked one is the zoom in force.
    for (const ZoomOption& zoom : kZoomOptions)
        radio(item(*Zoomfactor1, zoom.item, zoom.caption,
                  zoom.num < zoom.den ? &TKORAzoomform::N051Click : &TKORAzoomform::RadioGroup1Click),
            34, zoom.zoom == LensSettings {}.Zoom);
    components::TMenuItem** const zoomItems[]
        = { &N0251, &N051, &N11, &N151, &N21, &N31, &N41, &N81, &N161, &N321, &N641 };
    // Members and table entries are paired by position, but only the counts are compared here.
    // Reordering kZoomOptions alone would still build and leave N21 pointing at another zoom's
    // item.
    static_assert(std::size(zoomItems) == std::size(kZoomOptions));
    for (std::size_t i = 0; i < std::size(zoomItems); ++i)
        *zoomItems[i] = &Item(kZoomOptions[i].item);
    Smooth1 = flagItem(root, LensFlag::Smooth, &TKORAzoomform::Smooth1Click);
    ChangeSize1 = item(root, "ChangeSize1", "&Change Size", &TKORAzoomform::ChangeSize1Click);
    Shape1 = item(root, "Shape1", "Sh&ape", nullptr);
    for (const ShapeOption& shape : kShapeOptions)
        radio(item(*Shape1, shape.item, shape.caption, &TKORAzoomform::Roundsquare1Click), 47,
            shape.shape == LensSettings {}.Shape);
    components::TMenuItem** const shapeItems[] = { &Square1, &Circle1, &Roundsquare1, &Diamond1 };
    // The same pairing by position: the order must stay square, circle, round square, diamond, as
    // DrawLens code elsewhere asks these members for the shape.
    static_assert(std::size(shapeItems) == std::size(kShapeOptions));
    for (std::size_t i = 0; i < std::size(shapeItems); ++i)
        *shapeItems[i] = &Item(kShapeOptions[i].item);
    Frame1 = flagItem(root, LensFlag::Frame, &TKORAzoomform::Frame1Click);
    Grid1 = flagItem(root, LensFlag::Grid, &TKORAzoomform::Grid1Click);
    Grid1->autoCheck = true;
    Spotlight1 = flagItem(root, LensFlag::Spotlight, &TKORAzoomform::Spotlight1Click);
    Spotlight1->autoCheck = true;
    Colors1 = item(root, "Colors1", "&Colors", nullptr);
    InvertColors1 = flagItem(*Colors1, LensFlag::Invert, &TKORAzoomform::InvertColors1Click);
    Grayscale1 = flagItem(*Colors1, LensFlag::Grayscale, &TKORAzoomform::Grayscale1Click);
    Grayscale1->autoCheck = true;
    FlipRotate1 = item(root, "FlipRotate1", "&Flip/Rotate", nullptr);
    FlipHorizontally1 = flagItem(*FlipRotate1, LensFlag::FlipHorizontally, &TKORAzoomform::FlipHorizontally1Click);
    FlipHorizontally1->autoCheck = true;
    FlipVertically1 = flagItem(*FlipRotate1, LensFlag::FlipVertically, &TKORAzoomform::FlipHorizontally1Click);
    FlipVertically1->autoCheck = true;
    N3 = item(*FlipRotate1, "N3", "-", nullptr);
    auto turnItem = [&item, this](QuarterTurn turn, Handler handler) {
        return item(*FlipRotate1, OptionOf(turn).item, OptionOf(turn).caption, handler);
    };
    RotateClockwise1 = radio(turnItem(QuarterTurn::Clockwise, &TKORAzoomform::RotateClockwise1Click), 3, false);
    RotateCounterclockwise1
        = radio(turnItem(QuarterTurn::Counterclockwise, &TKORAzoomform::RotateCounterclockwise1Click), 3, false);
    DontRotate = radio(turnItem(QuarterTurn::None, &TKORAzoomform::DontRotateClick), 3, true);
    N4 = item(root, "N4", "-", nullptr);
    PermaMode1 = radio(flagItem(root, LensFlag::PermaMode, &TKORAzoomform::PermaMode1Click), 0, false);
    // Opens the dialog that changes the global shortcut; the desktop shell gives it its handler.
    Shortcut1 = item(root, "Shortcut1", "Shortcut...", nullptr);
    RememberSettings1 = item(root, "RememberSettings1", "Re&member Settings", nullptr);
    RememberSettings1->autoCheck = true;
    N1 = item(root, "N1", "-", nullptr);
    About1 = item(root, "About1", "About", nullptr);
    Help1 = item(root, "Help1", "Help", nullptr);
    Help1->shortCut = "F1";
    N2 = item(root, "N2", "-", nullptr);
    Exit1 = item(root, "Exit1", "Exit", &TKORAzoomform::Exit1Click);
}

void TKORAzoomform::FormCreate()
{
    settings_ = LensSettings {};
    turnGroupUnmarked_ = false;
    Edit1.SetText(std::to_string(settings_.LensSize));
    // Quarter turns need PlgBlt. Where it is not available both items are hidden, and
    // ApplySettings drops any turn from the settings it is given.
    RotateClockwise1->visible = imaging::PlgBltAvailable;
    RotateCounterclockwise1->visible = imaging::PlgBltAvailable;
    ShowSettings();
}

void TKORAzoomform::RadioGroup1Click(components::TMenuItem& sender)
{
    if (const ZoomOption* option = OptionOfItem(kZoomOptions, sender.Name))
        settings_.Zoom = option->zoom;
}

void TKORAzoomform::N051Click(components::TMenuItem& sender) { RadioGroup1Click(sender); }

void TKORAzoomform::Roundsquare1Click(components::TMenuItem& sender)
{
    if (const ShapeOption* option = OptionOfItem(kShapeOptions, sender.Name))
        settings_.Shape = option->shape;
}

// Like the toggles below, this changes the setting only. The mark is updated by the wrapper from
// BuildDesign, so calling a handler directly would leave the menu showing the old state.
void TKORAzoomform::Smooth1Click(components::TMenuItem&) { Toggle(settings_, LensFlag::Smooth); }

void TKORAzoomform::Frame1Click(components::TMenuItem&) { Toggle(settings_, LensFlag::Frame); }

void TKORAzoomform::Grid1Click(components::TMenuItem&) { Toggle(settings_, LensFlag::Grid); }

void TKORAzoomform::Spotlight1Click(components::TMenuItem&) { Toggle(settings_, LensFlag::Spotlight); }

void TKORAzoomform::InvertColors1Click(components::TMenuItem&) { Toggle(settings_, LensFlag::Invert); }

void TKORAzoomform::Grayscale1Click(components::TMenuItem&) { Toggle(settings_, LensFlag::Grayscale); }

void TKORAzoomform::FlipHorizontally1Click(components::TMenuItem& sender)
{
    // Both mirror items share this handler, so the sender's name decides which flag flips. The two
    // are independent and may both be on.
    if (const FlagOption* option = OptionOfItem(kFlagOptions, sender.Name))
        Toggle(settings_, option->flag);
}

// A turn of None shows either as "Don't Rotate" marked or as no mark at all, which
// turnGroupUnmarked_ records. A first click on Clockwise sets and marks it; a second finds it
// marked, so the turn becomes None with nothing marked; a third finds the group unmarked and sets
// Clockwise again.
void TKORAzoomform::ChooseTurn(QuarterTurn turn)
{
    // The item that shows the mark loses it when clicked, as any auto-check radio item does.
    const bool wasMarked = !turnGroupUnmarked_ && settings_.Turn == turn;
    turnGroupUnmarked_ = wasMarked;
    settings_.Turn = wasMarked ? QuarterTurn::None : turn;
}

void TKORAzoomform::RotateClockwise1Click(components::TMenuItem&) { ChooseTurn(QuarterTurn::Clockwise); }

void TKORAzoomform::RotateCounterclockwise1Click(components::TMenuItem&) { ChooseTurn(QuarterTurn::Counterclockwise); }

void TKORAzoomform::DontRotateClick(components::TMenuItem&)
{
    ChooseTurn(QuarterTurn::None);
    // Both mirrors together are a half turn: "don't rotate" takes that back too.
    if (settings_.FlipHorizontally && settings_.FlipVertically) {
        settings_.FlipHorizontally = false;
        settings_.FlipVertically = false;
    }
}

// A preset replaces size, shape, zoom, smoothing, frame and inversion; grid, spotlight, greyscale,
// mirrors and turn stay as they were.
void TKORAzoomform::Label2Click(components::TLabel& sender)
{
    settings_.Smooth = false;
    settings_.Frame = true;
    settings_.Zoom = MenuZoom::Two;
    settings_.Invert = false;
    if (&sender == &Label2) {
        settings_.LensSize = 300;
        Circle1->Click();
    } else if (&sender == &Label3) {
        settings_.LensSize = 350;
        Roundsquare1->Click();
    } else if (&sender == &Label4) {
        settings_.LensSize = 200;
        Square1->Click();
    }
    ShowSettings();
}

void TKORAzoomform::ApplySettings(const LensSettings& settings)
{
    assert(settings.LensSize >= kSmallestLensSize && settings.LensSize <= kLargestLensSize);
    // Kept before settings_ is overwritten, for the comparison at the end.
    const bool permaModeBefore = settings_.PermaMode;
    settings_ = settings;
    if (!imaging::PlgBltAvailable)
        settings_.Turn = QuarterTurn::None;
    // No turn shows as "Don't Rotate", as at the start.
    turnGroupUnmarked_ = false;
    // settings_ already holds the new size, so Edit1Change only stores the same number again and
    // clears any red left by refused text.
    Edit1.SetText(std::to_string(settings_.LensSize));
    ShowSettings();
    // The lens is told last, when settings_ and the marks already hold the new values, and only if
    // the mode really changed.
    if (settings_.PermaMode != permaModeBefore)
        lens_.PermaModeChanged();
}

void TKORAzoomform::ShowSettings()
{
    // Each item of a radio group is given its own mark or none, so the group ends up showing
    // exactly one, or none, whatever the clicks before left.
    for (const ZoomOption& option : kZoomOptions)
        Item(option.item).SetChecked(option.zoom == settings_.Zoom);
    for (const ShapeOption& option : kShapeOptions)
        Item(option.item).SetChecked(option.shape == settings_.Shape);
    for (const TurnOption& option : kTurnOptions)
        Item(option.item).SetChecked(!turnGroupUnmarked_ && option.turn == settings_.Turn);
    for (const FlagOption& option : kFlagOptions)
        Item(option.item).SetChecked(settings_.*FlagMember(option.flag));
    // This mark has no entry in settings_: it tells whether the size field is showing.
    ChangeSize1->SetChecked(Edit1.visible);
}

components::TMenuItem& TKORAzoomform::Item(const char* name)
{
    components::TMenuItem* item = PopupMenu1.Find(name);
    assert(item != nullptr);
    return *item;
}

std::optional<std::uint16_t> LensSizeFromText(const std::string& text)
{
    std::int32_t value = 0;
    // A size below 1 cannot be drawn, nor can one whose low 16 bits are 0: such text is
    // refused like text that is no number.
    if (!ReadInteger(text, value) || value < kSmallestLensSize || (value & 0xFFFF) == 0)
        return std::nullopt;
    // Only the low 16 bits are kept: 65836 gives 300, while 65536 would give 0 and was refused
    // above. Typing cannot get that far, as the field takes three characters.
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

// Runs at every change of the text, so a size takes effect while it is still being typed. Refused
// text, an empty field included, leaves the last accepted size in force.
void TKORAzoomform::Edit1Change(components::TEdit& sender)
{
    sender.fontColor = components::clBlack;
    const std::optional<std::uint16_t> size = LensSizeFromText(sender.Text());
    if (!size) {
        // The colour also serves as state: Edit1KeyDown ignores Enter while it is red.
        sender.fontColor = components::clRed;
        return;
    }
    settings_.LensSize = *size;
}

void TKORAzoomform::ChangeSize1Click(components::TMenuItem&)
{
    Edit1.visible = !Edit1.visible;
    // Renewed at each toggle, because a preset sets LensSize without touching the field, and
    // refused text may still be standing in it.
    Edit1.SetText(std::to_string(settings_.LensSize));
    Label1.visible = !Label1.visible;
}

void TKORAzoomform::Edit1KeyDown(components::TEdit& sender, FormKey key)
{
    // Goes through the menu item instead of calling ChangeSize1Click, so that ShowSettings runs
    // and the item's mark follows the field.
    if (!(sender.fontColor == components::clRed) && key == FormKey::Enter)
        ChangeSize1->Click();
}

void TKORAzoomform::FormKeyDown(FormKey key)
{
    if (key == FormKey::F1)
        Help1->Click();
}

void TKORAzoomform::Exit1Click(components::TMenuItem&)
{
    // The menu wrapper calls ShowSettings once this returns, so the callback must not destroy the
    // form before then. With no callback set, Exit does nothing.
    if (ApplicationTerminate)
        ApplicationTerminate();
}

} // namespace lupix::lens
