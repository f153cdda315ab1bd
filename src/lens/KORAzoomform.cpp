#include "KORAzoomform.h"

#include "imaging/DrawingObjects.h"

#include <charconv>
#include <string>

namespace lupix {

std::uint8_t ZoomNum = 2;
std::uint8_t ZoomDen = 1;

namespace {

// A decimal integer with an optional sign and nothing else; false when the text is not one
// or does not fit in 32 bits.
bool ReadInteger(const std::string& text, std::int32_t& value)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin == end || *begin < '0' || *begin > '9')
            return false;
    }
    auto [last, error] = std::from_chars(begin, end, value);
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
    Edit1.SetText("Edit1");
    Timer1.interval = 200;
    Timer1.onTimer = [this] { Timer1Timer(); };

    using Handler = void (TKORAzoomform::*)(MenuItem&);
    auto item = [this](MenuItem& parent, const char* name, const char* caption, Handler handler) -> MenuItem* {
        MenuItem& added = parent.Add(name, caption);
        if (handler != nullptr)
            added.onClick = [this, handler](MenuItem& sender) { (this->*handler)(sender); };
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
    N0251 = item(*Zoomfactor1, "N0251", "0.25", &TKORAzoomform::N051Click);
    N051 = item(*Zoomfactor1, "N051", "0.5", &TKORAzoomform::N051Click);
    N11 = radio(item(*Zoomfactor1, "N11", "1", &TKORAzoomform::RadioGroup1Click), 34, false);
    N151 = radio(item(*Zoomfactor1, "N151", "1.5", &TKORAzoomform::RadioGroup1Click), 34, false);
    N21 = radio(item(*Zoomfactor1, "N21", "2", &TKORAzoomform::RadioGroup1Click), 34, true);
    N31 = radio(item(*Zoomfactor1, "N31", "3", &TKORAzoomform::RadioGroup1Click), 34, false);
    N41 = radio(item(*Zoomfactor1, "N41", "4", &TKORAzoomform::RadioGroup1Click), 34, false);
    N81 = radio(item(*Zoomfactor1, "N81", "8", &TKORAzoomform::RadioGroup1Click), 34, false);
    N161 = radio(item(*Zoomfactor1, "N161", "16", &TKORAzoomform::RadioGroup1Click), 34, false);
    N321 = radio(item(*Zoomfactor1, "N321", "32", &TKORAzoomform::RadioGroup1Click), 34, false);
    N641 = radio(item(*Zoomfactor1, "N641", "64", &TKORAzoomform::RadioGroup1Click), 34, false);
    Smooth1 = item(root, "Smooth1", "&Smooth", &TKORAzoomform::Smooth1Click);
    ChangeSize1 = item(root, "ChangeSize1", "&Change Size", &TKORAzoomform::ChangeSize1Click);
    Shape1 = item(root, "Shape1", "Sh&ape", nullptr);
    Square1 = radio(item(*Shape1, "Square1", "Square", &TKORAzoomform::Roundsquare1Click), 47, true);
    Circle1 = radio(item(*Shape1, "Circle1", "Circle", &TKORAzoomform::Roundsquare1Click), 47, false);
    Roundsquare1 = radio(item(*Shape1, "Roundsquare1", "Roundsquare", &TKORAzoomform::Roundsquare1Click), 47, false);
    Diamond1 = radio(item(*Shape1, "Diamond1", "Diamond", &TKORAzoomform::Roundsquare1Click), 47, false);
    Frame1 = item(root, "Frame1", "F&rame", &TKORAzoomform::Frame1Click);
    Frame1->SetChecked(true);
    Grid1 = item(root, "Grid1", "&Grid", nullptr);
    Grid1->autoCheck = true;
    Colors1 = item(root, "Colors1", "&Colors", nullptr);
    InvertColors1 = item(*Colors1, "InvertColors1", "&Invert Colors", &TKORAzoomform::InvertColors1Click);
    Grayscale1 = item(*Colors1, "Grayscale1", "&Grayscale", nullptr);
    Grayscale1->autoCheck = true;
    FlipRotate1 = item(root, "FlipRotate1", "&Flip/Rotate", nullptr);
    FlipHorizontally1
        = item(*FlipRotate1, "FlipHorizontally1", "&Horizontally", &TKORAzoomform::FlipHorizontally1Click);
    FlipHorizontally1->autoCheck = true;
    FlipVertically1 = item(*FlipRotate1, "FlipVertically1", "&Vertically", &TKORAzoomform::FlipHorizontally1Click);
    FlipVertically1->autoCheck = true;
    N3 = item(*FlipRotate1, "N3", "-", nullptr);
    RotateClockwise1 = radio(item(*FlipRotate1, "RotateClockwise1", "&Rotate Clockwise", nullptr), 3, false);
    RotateCounterclockwise1
        = radio(item(*FlipRotate1, "RotateCounterclockwise1", "Rotate &Counterclockwise", nullptr), 3, false);
    DontRotate = radio(item(*FlipRotate1, "DontRotate", "&Don't Rotate", &TKORAzoomform::DontRotateClick), 3, true);
    N4 = item(root, "N4", "-", nullptr);
    PermaMode1 = radio(item(root, "PermaMode1", "&PermaMode", &TKORAzoomform::PermaMode1Click), 0, false);
    N1 = item(root, "N1", "-", nullptr);
    About1 = item(root, "About1", "About", nullptr);
    Help1 = item(root, "Help1", "Help", nullptr);
    Help1->shortCut = "F1";
    N2 = item(root, "N2", "-", nullptr);
    Exit1 = item(root, "Exit1", "Exit", &TKORAzoomform::Exit1Click);
}

void TKORAzoomform::FormCreate()
{
    LensSize = 200;
    Edit1.SetText(std::to_string(LensSize));
    FrozenScreen = gdi::Bitmap {};
    ShapeIndex = 0;
    RasterOp = gdi::SRCCOPY;
    FlipX = 1;
    FlipY = 1;
    RotateClockwise1->visible = PlgBltAvailable;
    RotateCounterclockwise1->visible = PlgBltAvailable;
}

void TKORAzoomform::RadioGroup1Click(MenuItem& sender)
{
    // The menu may have put an accelerator marker into the caption.
    std::string caption = sender.Caption();
    if (auto marker = caption.find('&'); marker != std::string::npos)
        caption.erase(marker, 1);
    std::int32_t value = 0;
    if (ReadInteger(caption, value)) {
        ZoomNum = static_cast<std::uint8_t>(value);
        ZoomDen = 1;
    } else {
        ZoomNum = 3;
        ZoomDen = 2;
    }
}

void TKORAzoomform::N051Click(MenuItem& sender)
{
    ZoomNum = 1;
    ZoomDen = &sender == N0251 ? 4 : 2;
}

void TKORAzoomform::Roundsquare1Click(MenuItem& sender)
{
    sender.SetChecked(true);
    ShapeIndex = static_cast<std::uint8_t>(sender.MenuIndex());
}

void TKORAzoomform::Smooth1Click(MenuItem&) { Smooth1->SetChecked(!Smooth1->Checked()); }

void TKORAzoomform::Frame1Click(MenuItem&) { Frame1->SetChecked(!Frame1->Checked()); }

void TKORAzoomform::InvertColors1Click(MenuItem&)
{
    InvertColors1->SetChecked(!InvertColors1->Checked());
    RasterOp = InvertColors1->Checked() ? gdi::NOTSRCCOPY : gdi::SRCCOPY;
}

void TKORAzoomform::FlipHorizontally1Click(MenuItem& sender)
{
    if (&sender == FlipHorizontally1)
        FlipX = static_cast<std::int16_t>(-FlipX);
    else if (&sender == FlipVertically1)
        FlipY = static_cast<std::int16_t>(-FlipY);
}

void TKORAzoomform::DontRotateClick(MenuItem&)
{
    // Both mirrors together are a half turn: "don't rotate" takes that back too.
    if (FlipHorizontally1->Checked() && FlipVertically1->Checked()) {
        FlipHorizontally1->SetChecked(false);
        FlipVertically1->SetChecked(false);
        FlipX = 1;
        FlipY = 1;
    }
}

void TKORAzoomform::Label2Click(TLabel& sender)
{
    Smooth1->SetChecked(false);
    Frame1->SetChecked(true);
    ZoomNum = 2;
    ZoomDen = 1;
    RasterOp = gdi::SRCCOPY;
    InvertColors1->SetChecked(false);
    if (&sender == &Label2) {
        LensSize = 300;
        Circle1->Click();
    } else if (&sender == &Label3) {
        LensSize = 350;
        Roundsquare1->Click();
    } else if (&sender == &Label4) {
        LensSize = 200;
        Square1->Click();
    }
}

std::optional<std::uint16_t> LensSizeFromText(const std::string& text)
{
    std::int32_t value = 0;
    // A size below 1 cannot be drawn, nor can one whose low 16 bits are 0: such text is
    // refused like text that is no number.
    if (!ReadInteger(text, value) || value < 1 || (value & 0xFFFF) == 0)
        return std::nullopt;
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

void TKORAzoomform::Edit1Change(TEdit& sender)
{
    sender.fontColor = clBlack;
    const std::optional<std::uint16_t> size = LensSizeFromText(sender.Text());
    if (!size) {
        sender.fontColor = clRed;
        return;
    }
    LensSize = *size;
}

void TKORAzoomform::ChangeSize1Click(MenuItem&)
{
    Edit1.visible = !Edit1.visible;
    Edit1.SetText(std::to_string(LensSize));
    ChangeSize1->SetChecked(!ChangeSize1->Checked());
    Label1.visible = !Label1.visible;
}

void TKORAzoomform::Edit1KeyDown(TEdit& sender, int key)
{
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
