#pragma once

#include "Controls.h"
#include "Desktop.h"
#include "MenuItem.h"
#include "Zoom.h"
#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lupix {

enum class MouseButton { Left, Right, Middle };

// The buttons held during a mouse event.
struct ShiftState {
    bool left = false;
    bool right = false;
    bool middle = false;
};

inline constexpr ShiftState ssLeft { true, false, false };

// The main window without its widgets: the lens settings, the controls' state, the pop-up
// menu and the handlers that act on them, and the rendering of one lens frame. The desktop
// shell shows it; everything here runs without a display.
class TKORAzoomform {
public:
    // Builds the window's controls and menu as designed and runs FormCreate.
    TKORAzoomform();
    TKORAzoomform(const TKORAzoomform&) = delete;
    TKORAzoomform& operator=(const TKORAzoomform&) = delete;

    // Fields.
    gdi::Bitmap FrozenScreen; // whole-screen snapshot of the current drag, or 0 x 0
    std::uint16_t LensSize = 0; // edge length of the lens square, diameter of a circle
    gdi::Point LastPoint {}; // centre of the lens drawn last
    // Size of the lens drawn last, 0 before the first frame. The previous square is erased
    // with the size it was drawn with, so a size changed between two frames leaves no trace.
    std::uint16_t LastSize = 0;
    std::uint8_t ShapeIndex = 0;
    gdi::RasterOperation RasterOp = gdi::SRCCOPY;
    std::int16_t FlipX = 1;
    std::int16_t FlipY = 1;

    // Controls.
    TLabel Label1, Label2, Label3, Label4, Label5, Label6;
    TEdit Edit1;
    TTimer Timer1;

    // The pop-up menu and its items.
    MenuItem PopupMenu1 { "PopupMenu1", "" };
    MenuItem *Zoomfactor1, *N0251, *N051, *N11, *N151, *N21, *N31, *N41, *N81, *N161, *N321, *N641;
    MenuItem *Smooth1, *ChangeSize1, *Shape1, *Square1, *Circle1, *Roundsquare1, *Diamond1;
    MenuItem *Frame1, *Grid1, *Colors1, *InvertColors1, *Grayscale1;
    MenuItem *FlipRotate1, *FlipHorizontally1, *FlipVertically1, *N3, *RotateClockwise1, *RotateCounterclockwise1,
        *DontRotate;
    MenuItem *N4, *PermaMode1, *N1, *About1, *Help1, *N2, *Exit1;

    // Handlers.
    void FormCreate();
    void RadioGroup1Click(MenuItem& sender);
    void N051Click(MenuItem& sender);
    void Roundsquare1Click(MenuItem& sender);
    void Smooth1Click(MenuItem& sender);
    void Frame1Click(MenuItem& sender);
    void InvertColors1Click(MenuItem& sender);
    void FlipHorizontally1Click(MenuItem& sender);
    void DontRotateClick(MenuItem& sender);
    void Label2Click(TLabel& sender);
    void Edit1Change(TEdit& sender);
    void ChangeSize1Click(MenuItem& sender);
    void Edit1KeyDown(TEdit& sender, int key);
    // A key pressed while the window or one of its controls has the focus, seen before the
    // control: F1 runs Help.
    void FormKeyDown(int key);
    void Exit1Click(MenuItem& sender);
    // Ends the program once the current event has been handled; set by the desktop shell.
    std::function<void()> ApplicationTerminate;

    // The drag and PermaMode. The desktop shell sets `desktop` before the first event and
    // calls FormMouseMove for moves over the main window only while mouseMoveConnected.
    Desktop* desktop = nullptr;
    gdi::Surface* ScreenDC = nullptr; // held exactly while a snapshot is
    bool mouseMoveConnected = false;
    void FormMouseDown(MouseButton button, ShiftState shift);
    void FormMouseMove(ShiftState shift);
    void FormMouseUp(MouseButton button, ShiftState shift);
    void RestoreScreen();
    void ShowPermaLens();
    void Timer1Timer();
    void PermaMode1Click(MenuItem& sender);
    // The program is ending: a lens still on the screen is taken off first.
    void FormClose();
    bool HoldsSnapshot() const { return ScreenDC != nullptr; }

    // Renders one lens frame centred on centre onto target. Screen mode (perma false): puts
    // back the part of the previous square that the new shape does not cover and leaves the
    // new shape selected as the target's clip. Perma mode: draws under the caller's clip and
    // origin and does no region work.
    void DrawLens(gdi::Point centre, gdi::Surface& target, bool perma);

    // The square of the lens drawn last, with the size it was drawn with.
    gdi::Rect LastSquare() const;
    // Copies the last square back from the snapshot under the target's clip: after a frame in
    // screen mode that puts back everything the lens changed.
    void PutBackLastSquare(gdi::Surface& target) const;

    // Paints the perma window's picture of the lens at LastPoint: LensSize x LensSize pixels,
    // the key colour wherever the lens shape does not reach.
    void PaintPermaSurface(gdi::Bitmap& image);

private:
    void BuildDesign();
    // The lens image of the frame being drawn, LensSize square, kept from frame to frame so
    // that a drag does not allocate a bitmap per mouse move. Returns it zeroed when asked.
    gdi::Bitmap& LensImage(int size, bool cleared);
    gdi::Bitmap lensImage_;
    // The smooth lens's source square, kept in the same way.
    gdi::Bitmap smoothSource_;
    // Gives back the frame buffers that only a held snapshot needs.
    void ReleaseFrameScratch();
    void SmoothZoom(gdi::Bitmap& lens, gdi::Point sourceOrigin, int sourceSize);
    // Turn, grey, mirror and grid, as the menu marks say.
    void DrawLensStages(gdi::Bitmap& lens);
    // The lens shape the marks choose, on a square.
    gdi::Region ShapeRegion(const gdi::Rect& square) const;
    void PutBackSquare(gdi::Surface& target, const gdi::Rect& square) const;
    int GridDivisor() const;
};

// The lens size that a size field text stands for: a decimal integer with an optional sign,
// at least 1 and, kept to 16 bits, not 0. Nothing for any other text.
std::optional<std::uint16_t> LensSizeFromText(const std::string& text);

// The perma window's background and transparent colour.
inline constexpr gdi::ColorRef kPermaKeyColor { 33, 67, 5 };

inline constexpr int kEnterKey = 13;
inline constexpr int kF1Key = 112;

} // namespace lupix
