/*
 * Builds the lens's menu and controls and keeps them in step with one LensSettings value,
 * settings_. A click runs a handler that changes settings_, and ShowSettings then sets the marks
 * from it, so the settings and not the marks are what counts. Turns are the exception: they are
 * read from the radio marks. ApplySettings goes the other way, replacing all settings at once and
 * refreshing the size field and the marks. BuildDesign has to run before FormCreate, which already
 * uses the menu items it creates.
 */
#include "KORAzoomform.h"

#include "imaging/DrawingObjects.h"

#include <cassert>
#include <charconv>
#include <string>

namespace lupix {

namespace {

// A decimal integer with an optional sign and nothing else; false when the text is not one
// or does not fit in 32 bits.
bool ReadInteger(const std::string& text, std::int32_t& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so a plus is skipped by hand. The digit check
    // after it keeps "+-5" from being read as -5.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9')
            return false;
    }
    auto [last, error] = std::from_chars(begin, end, value);
    // Stopping short of the end means trailing text: "1.5" stops at the point and is refused,
    // although value then already holds 1. Callers must not use value after false.
    return error == std::errc {} && last == end;
}

} // namespace

TKORAzoomform::TKORAzoomform()
{
    BuildDesign();
    FormCreate();
}

void TKORAzoomform::BuildDesign()
{
    Label1 = { "Label1", "Lupix © 2026 the Lupix developers", "", true, false, {} };
    // The handler captures this, as do the others set up here, so the form must stay at one
    // address for as long as its controls are used.
    auto preset = [this](const char* name, const char* caption, const char* hint) {
        return TLabel { name, caption, hint, true, true, [this](TLabel& sender) { Label2Click(sender); } };
    };
    Label2 = preset("Label2", "1", "medium circle");
    Label3 = preset("Label3", "2", "large round square");
    Label4 = preset("Label4", "3", "small square");
    Label5 = { "Label5", "Click to start.", "", true, false, {} };
    Label6 = { "Label6", "x", "", true, true, {} };
    Edit1.name = "Edit1";
    Edit1.visible = false;
    Edit1.maxLength = 3;
    Edit1.onChange = [this](TEdit& sender) { Edit1Change(sender); };
    Edit1.onKeyDown = [this](TEdit& sender, int key) { Edit1KeyDown(sender, key); };
    // The change handler is already connected, so this placeholder goes through Edit1Change, is
    // refused as no number and turns the field red. FormCreate then writes the real size, which
    // turns it black again.
    Edit1.SetText("Edit1");
    Timer1.interval = 200;
    Timer1.onTimer = [this] { Timer1Timer(); };

    using Handler = void (TKORAzoomform::*)(MenuItem&);
    // Adds an item under parent and returns a pointer that the form keeps. A null handler leaves
    // onClick unset, as for submenu heads, separators and items whose action is connected
    // elsewhere.
    auto item = [this](MenuItem& parent, const char* name, const char* caption, Handler handler) -> MenuItem* {
        MenuItem& added = parent.Add(name, caption);
        // Whatever a handler changed, the marks show the settings afterwards.
        if (handler != nullptr)
            added.onClick = [this, handler](MenuItem& sender) {
                (this->*handler)(sender);
                ShowSettings();
            };
        return &added;
    };
    auto radio = [](MenuItem* added, int group, bool checked) {
        added->autoCheck = true;
        added->radioItem = true;
        added->groupIndex = group;
        added->SetChecked(checked);
        return added;
    };
    MenuItem& root = PopupMenu1;
    Zoomfactor1 = item(root, "Zoomfactor1", "&Zoomfactor", nullptr);
    // The eleven zoom items are one radio group: the marked one is the zoom in force.
    N0251 = radio(item(*Zoomfactor1, "N0251", "0.25", &TKORAzoomform::N051Click), 34, false);
    N051 = radio(item(*Zoomfactor1, "N051", "0.5", &TKORAzoomform::N051Click), 34, false);
    N11 = radio(item(*Zoomfactor1, "N11", "1", &TKORAzoomform::RadioGroup1Click), 34, false);
    N151 = radio(item(*Zoomfactor1, "N151", "1.5", &TKORAzoomform::RadioGroup1Click), 34, false);
    N21 = radio(item(*Zoomfactor1, "N21", "2", &TKORAzoomform::RadioGroup1Click), 34, true);
    N31 = radio(item(*Zoomfactor1, "N31", "3", &TKORAzoomform::RadioGroup1Click), 34, false);
    N41 = radio(item(*Zoomfactor1, "N41", "4", &TKORAzoomform::RadioGroup1Click), 34, false);
    N81 = radio(item(*Zoomfactor1, "N81", "8", &TKORAzoomform::RadioGroup1Click), 34, false);
    N161 = radio(item(*Zoomfactor1, "N161", "16", &TKORAzoomform::RadioGroup1Click), 34, false);
    N321 = radio(item(*Zoomfactor1, "N321", "32", &TKORAzoomform::RadioGroup1Click), 34, false);
    N641 = radio(item(*Zoomfactor1, "N641", "64", &TKORAzoomform::RadioGroup1Click), 34, false);
    // Without autoCheck: the handler flips the setting itself and ShowSettings moves the mark to
    // match. Frame1 and InvertColors1 work the same way.
    Smooth1 = item(root, "Smooth1", "&Smooth", &TKORAzoomform::Smooth1Click);
    ChangeSize1 = item(root, "ChangeSize1", "&Change Size", &TKORAzoomform::ChangeSize1Click);
    Shape1 = item(root, "Shape1", "Sh&ape", nullptr);
    // The order of the four shapes carries meaning: ShapeIndex is the item's position, so Square
    // is 0, Circle 1, Roundsquare 2 and Diamond 3. Inserting or moving an item changes what an
    // existing ShapeIndex selects.
    Square1 = radio(item(*Shape1, "Square1", "Square", &TKORAzoomform::Roundsquare1Click), 47, true);
    Circle1 = radio(item(*Shape1, "Circle1", "Circle", &TKORAzoomform::Roundsquare1Click), 47, false);
    Roundsquare1 = radio(item(*Shape1, "Roundsquare1", "Roundsquare", &TKORAzoomform::Roundsquare1Click), 47, false);
    Diamond1 = radio(item(*Shape1, "Diamond1", "Diamond", &TKORAzoomform::Roundsquare1Click), 47, false);
    Frame1 = item(root, "Frame1", "F&rame", &TKORAzoomform::Frame1Click);
    Frame1->SetChecked(true);
    Grid1 = item(root, "Grid1", "&Grid", &TKORAzoomform::Grid1Click);
    // Grid1Click copies the mark into the setting, so the item relies on autoCheck to change it.
    // Grayscale1 does too.
    Grid1->autoCheck = true;
    Colors1 = item(root, "Colors1", "&Colors", nullptr);
    InvertColors1 = item(*Colors1, "InvertColors1", "&Invert Colors", &TKORAzoomform::InvertColors1Click);
    Grayscale1 = item(*Colors1, "Grayscale1", "&Grayscale", &TKORAzoomform::Grayscale1Click);
    Grayscale1->autoCheck = true;
    FlipRotate1 = item(root, "FlipRotate1", "&Flip/Rotate", nullptr);
    FlipHorizontally1
        = item(*FlipRotate1, "FlipHorizontally1", "&Horizontally", &TKORAzoomform::FlipHorizontally1Click);
    FlipHorizontally1->autoCheck = true;
    FlipVertically1 = item(*FlipRotate1, "FlipVertically1", "&Vertically", &TKORAzoomform::FlipHorizontally1Click);
    FlipVertically1->autoCheck = true;
    N3 = item(*FlipRotate1, "N3", "-", nullptr);
    RotateClockwise1
        = radio(item(*FlipRotate1, "RotateClockwise1", "&Rotate Clockwise", &TKORAzoomform::RotateClick), 3, false);
    RotateCounterclockwise1
        = radio(item(*FlipRotate1, "RotateCounterclockwise1", "Rotate &Counterclockwise", &TKORAzoomform::RotateClick),
            3, false);
    DontRotate = radio(item(*FlipRotate1, "DontRotate", "&Don't Rotate", &TKORAzoomform::DontRotateClick), 3, true);
    N4 = item(root, "N4", "-", nullptr);
    PermaMode1 = radio(item(root, "PermaMode1", "&PermaMode", &TKORAzoomform::PermaMode1Click), 0, false);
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
    Edit1.SetText(std::to_string(settings_.LensSize));
    // Turning is offered only where PlgBlt is available; ApplySettings likewise drops a turn when
    // it is not.
    RotateClockwise1->visible = PlgBltAvailable;
    RotateCounterclockwise1->visible = PlgBltAvailable;
    ShowSettings();
}

namespace {

struct Zoom {
    std::uint8_t num;
    std::uint8_t den;
    friend bool operator==(const Zoom&, const Zoom&) = default;
};

// The zoom a zoom item stands for: 1/4 and 1/2 for the fractional items, else its caption
// read as an integer (without the accelerator marker the menu may have put in), or 3/2 when
// the caption is no integer.
Zoom ZoomChosenBy(const TKORAzoomform& form, const MenuItem& item)
{
    // The fractional items are recognised by identity, because their captions are no integers and
    // would otherwise end up as 3/2 like "1.5".
    if (&item == form.N0251)
        return { 1, 4 };
    if (&item == form.N051)
        return { 1, 2 };
    std::string caption = item.Caption();
    if (auto marker = caption.find('&'); marker != std::string::npos)
        caption.erase(marker, 1);
    std::int32_t value = 0;
    // "64" gives 64/1. The cast keeps only 8 bits, so an integer caption must stay within 1 to
    // 255: 256 would become a zoom of 0.
    if (ReadInteger(caption, value))
        return { static_cast<std::uint8_t>(value), 1 };
    return { 3, 2 };
}

} // namespace

void TKORAzoomform::RadioGroup1Click(MenuItem& sender)
{
    const Zoom zoom = ZoomChosenBy(*this, sender);
    settings_.ZoomNum = zoom.num;
    settings_.ZoomDen = zoom.den;
}

// The fractional items' zoom comes from the same rule as the integer items'.
void TKORAzoomform::N051Click(MenuItem& sender) { RadioGroup1Click(sender); }

void TKORAzoomform::Roundsquare1Click(MenuItem& sender)
{
    settings_.ShapeIndex = static_cast<std::uint8_t>(sender.MenuIndex());
}

void TKORAzoomform::Smooth1Click(MenuItem&) { settings_.Smooth = !settings_.Smooth; }

void TKORAzoomform::Frame1Click(MenuItem&) { settings_.Frame = !settings_.Frame; }

void TKORAzoomform::Grid1Click(MenuItem& sender) { settings_.Grid = sender.Checked(); }

void TKORAzoomform::InvertColors1Click(MenuItem&)
{
    settings_.RasterOp = settings_.Inverted() ? gdi::SRCCOPY : gdi::NOTSRCCOPY;
}

void TKORAzoomform::Grayscale1Click(MenuItem& sender) { settings_.Grayscale = sender.Checked(); }

void TKORAzoomform::FlipHorizontally1Click(MenuItem& sender)
{
    // The sign is the mirror state, 1 for plain and -1 for mirrored, and each click negates it.
    // The item's own mark is not read; ShowSettings derives it from the sign.
    if (&sender == FlipHorizontally1)
        settings_.FlipX = static_cast<std::int16_t>(-settings_.FlipX);
    else if (&sender == FlipVertically1)
        settings_.FlipY = static_cast<std::int16_t>(-settings_.FlipY);
}

namespace {

// Reads the turn from the marks rather than from the clicked item, so clicking a marked item off
// yields None.
QuarterTurn TurnMarked(const MenuItem& clockwise, const MenuItem& counterclockwise)
{
    if (clockwise.Checked())
        return QuarterTurn::Clockwise;
    if (counterclockwise.Checked())
        return QuarterTurn::Counterclockwise;
    return QuarterTurn::None;
}

} // namespace

void TKORAzoomform::RotateClick(MenuItem&) { settings_.Turn = TurnMarked(*RotateClockwise1, *RotateCounterclockwise1); }

void TKORAzoomform::DontRotateClick(MenuItem&)
{
    settings_.Turn = TurnMarked(*RotateClockwise1, *RotateCounterclockwise1);
    // Both mirrors together are a half turn: "don't rotate" takes that back too.
    if (settings_.FlipX < 0 && settings_.FlipY < 0) {
        settings_.FlipX = 1;
        settings_.FlipY = 1;
    }
}

// A preset fixes size, shape, zoom 2/1, frame, smoothing and inversion, and leaves grid,
// grayscale, mirrors, turn and perma mode as they were. The shape is chosen by clicking its menu
// item, so ShapeIndex comes from the same place as for a user's choice.
void TKORAzoomform::Label2Click(TLabel& sender)
{
    settings_.Smooth = false;
    settings_.Frame = true;
    settings_.ZoomNum = 2;
    settings_.ZoomDen = 1;
    settings_.RasterOp = gdi::SRCCOPY;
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
    assert(settings.LensSize >= 1 && settings.LensSize <= 999);
    // Taken before settings_ is overwritten, as the comparison at the end needs the old value.
    const bool permaModeBefore = settings_.PermaMode;
    settings_ = settings;
    if (!PlgBltAvailable)
        settings_.Turn = QuarterTurn::None;
    // Raises Edit1Change, which stores the same size again and clears a red left by earlier
    // invalid text.
    Edit1.SetText(std::to_string(settings_.LensSize));
    // No turn shows as "Don't Rotate", as at the start.
    if (settings_.Turn == QuarterTurn::None)
        DontRotate->SetChecked(true);
    ShowSettings();
    // Comes last, so that the new settings and marks are in place when the drag reacts, and is
    // skipped when the mode stays the same.
    if (settings_.PermaMode != permaModeBefore)
        drag_.PermaModeChanged();
}

void TKORAzoomform::ShowSettings()
{
    const LensSettings& s = settings_;
    // Each item is compared through the rule that its click applies, as an exact pair: 2/1 marks
    // "2", while an unreduced 4/2 would mark nothing.
    for (const auto& zoom : Zoomfactor1->Items())
        zoom->SetChecked(ZoomChosenBy(*this, *zoom) == Zoom { s.ZoomNum, s.ZoomDen });
    const auto shapes = Shape1->Items();
    for (std::size_t i = 0; i < shapes.size(); ++i)
        shapes[i]->SetChecked(i == s.ShapeIndex);
    Smooth1->SetChecked(s.Smooth);
    Frame1->SetChecked(s.Frame);
    Grid1->SetChecked(s.Grid);
    InvertColors1->SetChecked(s.Inverted());
    Grayscale1->SetChecked(s.Grayscale);
    FlipHorizontally1->SetChecked(s.FlipX < 0);
    FlipVertically1->SetChecked(s.FlipY < 0);
    switch (s.Turn) {
    case QuarterTurn::Clockwise:
        RotateClockwise1->SetChecked(true);
        break;
    case QuarterTurn::Counterclockwise:
        RotateCounterclockwise1->SetChecked(true);
        break;
    case QuarterTurn::None:
        // No turn shows as "Don't Rotate", or as no mark at all once a marked item of the group
        // was clicked off.
        if (RotateClockwise1->Checked() || RotateCounterclockwise1->Checked())
            DontRotate->SetChecked(true);
        break;
    }
    PermaMode1->SetChecked(s.PermaMode);
}

std::optional<std::uint16_t> LensSizeFromText(const std::string& text)
{
    std::int32_t value = 0;
    // A size below 1 cannot be drawn, nor can one whose low 16 bits are 0: such text is
    // refused like text that is no number.
    if (!ReadInteger(text, value) || value < 1 || (value & 0xFFFF) == 0)
        return std::nullopt;
    // Larger numbers wrap to their low 16 bits: 65836 gives 300. Typing cannot get there, since
    // Edit1 holds three characters, but text set by program can.
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

void TKORAzoomform::Edit1Change(TEdit& sender)
{
    // Black is assumed first and red set only on refusal. The red colour doubles as the invalid
    // flag: FormMouseDown and Edit1KeyDown test it, while settings_ keeps the last valid size.
    sender.fontColor = clBlack;
    const std::optional<std::uint16_t> size = LensSizeFromText(sender.Text());
    if (!size) {
        sender.fontColor = clRed;
        return;
    }
    settings_.LensSize = *size;
}

// Opens or closes the size field, with Label1 showing whenever the field is hidden. The three
// toggles stay in step only because they start out matched and change together here. Rewriting the
// text both ways discards an invalid entry, so the field comes back black with the size in force.
void TKORAzoomform::ChangeSize1Click(MenuItem&)
{
    Edit1.visible = !Edit1.visible;
    Edit1.SetText(std::to_string(settings_.LensSize));
    ChangeSize1->SetChecked(!ChangeSize1->Checked());
    Label1.visible = !Label1.visible;
}

void TKORAzoomform::Edit1KeyDown(TEdit& sender, int key)
{
    // Enter closes the field through the same toggle that opened it, but only once the text is a
    // usable size.
    if (!(sender.fontColor == clRed) && key == kEnterKey)
        ChangeSize1->Click();
}

void TKORAzoomform::FormKeyDown(int key)
{
    if (key == kF1Key)
        Help1->Click();
}

void TKORAzoomform::Exit1Click(MenuItem&)
{
    if (ApplicationTerminate)
        ApplicationTerminate();
}

} // namespace lupix
