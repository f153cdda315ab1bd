#pragma once

#include "support/FakeDesktop.h"
#include "support/LensFixture.h"
#include "support/Pictures.h"

#include "lens/DeviceScale.h"
#include "lens/LensRenderer.h"

namespace testing_support {

// A main window on a desktop whose screen is a bitmap, with what a test of its lens asks of
// the screen. The desktop answers a request for a snapshot at once, or, without
// answersAtOnce, when the test says.
class DesktopLensTest : public LensTest {
protected:
    void SetUp() override
    {
        LensTest::SetUp();
        Connect();
    }
    void Connect()
    {
        desktop.answersAtOnce = answersAtOnce;
        form->SetDesktop(&desktop);
        form->Edit1.SetText("21");
        before = desktop.Visible();
    }
    // A fresh main window on a fresh desktop, with the transfer present or absent.
    void Restart(bool withTransfer)
    {
        Start(withTransfer);
        desktop = FakeDesktop {};
        Connect();
    }

    void Press(lupix::raster::Point at)
    {
        desktop.cursor = at;
        form->FormMouseDown(lupix::lens::MouseButton::Left, lupix::lens::ssLeft);
    }
    void Move(lupix::raster::Point to, lupix::lens::ShiftState held = lupix::lens::ssLeft)
    {
        desktop.cursor = to;
        if (form->LensUp())
            form->FormMouseMove(held);
    }
    void Release() { form->FormMouseUp(lupix::lens::MouseButton::Left, {}); }

    // Whether the screen shows what it must: the screen before the lens with one lens at
    // `centre`, as the settings are now, at the desktop's scale.
    bool ShowsLensAt(lupix::raster::Point centre)
    {
        lupix::raster::Bitmap screen = before.Clone();
        lupix::raster::Surface surface(screen);
        lupix::lens::LensRenderer(lupix::imaging::FoundTransfer())
            .DrawLens(lupix::lens::DeviceSettings(Settings(), desktop.scale), before, centre, surface);
        return SamePixels(desktop.Visible(), screen);
    }
    // Nothing of a lens is shown or held: the screen as before, the pointer free and shown, the
    // main window opaque.
    bool ScreenIsBack() const
    {
        return SamePixels(desktop.Visible(), before) && !desktop.captured && !desktop.cursorHidden
            && !desktop.alphaBlend && !form->HoldsSnapshot() && !desktop.Holding();
    }

    bool answersAtOnce = true;
    FakeDesktop desktop;
    lupix::raster::Bitmap before;
};

} // namespace testing_support
