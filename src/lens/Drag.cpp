/*
 * Carries a lens drag from button press to release: pressing takes a snapshot of the screen, each
 * move draws the lens from it, and releasing either puts the covered pixels back or leaves a perma
 * lens standing. The handlers share ScreenDC and FrozenScreen until RestoreScreen gives both up.
 * LastPoint and LastSize describe the previous frame, which DrawLens has to erase, so a move
 * updates them only after drawing.
 */
#include "KORAzoomform.h"

#include "imaging/DrawingObjects.h"

namespace lupix {

void TKORAzoomform::FormMouseDown(MouseButton, ShiftState shift)
{
    Timer1.SetEnabled(false);
    if (!shift.left || desktop == nullptr)
        return;
    if (Edit1.fontColor == clRed)
        return;
    if (Edit1.visible)
        ChangeSize1->Click();
    if (HoldsSnapshot())
        RestoreScreen();
    if (desktop->PermaWindowVisible())
        desktop->HidePermaWindow();
    ScreenDC = &desktop->GetScreenDC();
    FrozenScreen = desktop->CapturePrimaryDisplay();
    desktop->SetCapture();
    mouseMoveConnected = true;
    LastPoint = desktop->GetCursorPos();
    // The first frame's previous square is its own.
    LastSize = 0;
    desktop->SetAlphaBlend(true);
    desktop->SetCursorHidden(true);
    DrawLens(LastPoint, *ScreenDC, false);
    LastSize = LensSize;
    desktop->Present();
}

void TKORAzoomform::FormMouseMove(ShiftState shift)
{
    if (!shift.left || !HoldsSnapshot())
        return;
    // While the timer runs, the lens has been dropped and is redrawn in place; otherwise it
    // follows the pointer.
    const gdi::Point centre = Timer1.Enabled() ? LastPoint : desktop->GetCursorPos();
    DrawLens(centre, *ScreenDC, false);
    LastPoint = centre;
    LastSize = LensSize;
    desktop->Present();
}

void TKORAzoomform::FormMouseUp(MouseButton button, ShiftState)
{
    if (button != MouseButton::Left || desktop == nullptr)
        return;
    desktop->ReleaseCapture();
    desktop->SetAlphaBlend(false);
    desktop->SetCursorHidden(false);
    mouseMoveConnected = false;
    // The perma picture is painted from the snapshot, so it must be made before RestoreScreen
    // empties FrozenScreen. With the timer instead, the snapshot stays held for the ticks to draw
    // from.
    if (PermaMode1->Checked() && HoldsSnapshot()) {
        if (PlgBltAvailable)
            ShowPermaLens();
        else
            Timer1.SetEnabled(true);
    }
    if (!Timer1.Enabled())
        RestoreScreen();
}

void TKORAzoomform::RestoreScreen()
{
    if (!HoldsSnapshot())
        return;
    // The clip is still the last frame's shape, and every pixel the lens changed lies in it.
    PutBackLastSquare(*ScreenDC);
    desktop->Present();
    FrozenScreen = gdi::Bitmap {};
    ReleaseFrameScratch();
    desktop->ReleaseScreenDC();
    ScreenDC = nullptr;
}

void TKORAzoomform::ShowPermaLens()
{
    const int size = LensSize;
    // Halved as in PaintPermaSurface so that window and picture line up: size 301 at x = 500 spans
    // 350 to 651.
    const std::int64_t left = std::int64_t { LastPoint.x } - size / 2;
    const std::int64_t top = std::int64_t { LastPoint.y } - size / 2;
    gdi::Bitmap picture;
    PaintPermaSurface(picture);
    desktop->ShowPermaWindow(gdi::ClampedRect(left, top, left + size, top + size), picture);
}

void TKORAzoomform::Timer1Timer() { FormMouseMove(ssLeft); }

void TKORAzoomform::PermaMode1Click(MenuItem&)
{
    Timer1.SetEnabled(false);
    if (desktop != nullptr && desktop->PermaWindowVisible())
        desktop->HidePermaWindow();
    // With the timer stopped and the mark off, the release path always ends in RestoreScreen.
    if (!PermaMode1->Checked())
        FormMouseUp(MouseButton::Left, ssLeft);
}

void TKORAzoomform::FormClose()
{
    Timer1.SetEnabled(false);
    if (desktop == nullptr)
        return;
    if (mouseMoveConnected) {
        desktop->ReleaseCapture();
        desktop->SetCursorHidden(false);
        mouseMoveConnected = false;
    }
    RestoreScreen();
}

} // namespace lupix
