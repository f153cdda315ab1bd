// Whole lens frames from random settings, set as a user sets them (menu clicks, the size field,
// the preset labels), with the parallelogram transfer present or absent, at random centres on
// a small screen, in screen mode (a drag of a few frames) and in perma mode (the perma window's
// one frame). Whatever a frame draws lies inside the clip it leaves and the damage it reports,
// and putting the last square back gives the screen exactly as it was.
#include "imaging/DrawingObjects.h"
#include "imaging/ImageOperations.h"
#include "lens/KORAzoomform.h"
#include "support/Damage.h"
#include "support/FuzzInput.h"
#include "support/RandomBitmap.h"
#include "support/RandomShape.h"
#include "support/Require.h"
#include "support/TransferModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace fuzzing;

// The zoom belongs to the program, not to a window: every run starts from the program's start values.
class StartZoom {
public:
    StartZoom() { Reset(); }
    ~StartZoom() { Reset(); }
    StartZoom(const StartZoom&) = delete;
    StartZoom& operator=(const StartZoom&) = delete;

private:
    static void Reset()
    {
        lupix::ZoomNum = 2;
        lupix::ZoomDen = 1;
    }
};

void CollectItems(lupix::MenuItem& item, std::vector<lupix::MenuItem*>& items)
{
    for (const auto& child : item.Items()) {
        items.push_back(child.get());
        CollectItems(*child, items);
    }
}

// What a user can do to the settings: click any item the menu shows, type into the size field
// (which takes three characters) or have the program set it, click a preset label.
void ChangeSettings(FuzzedDataProvider& input, lupix::TKORAzoomform& form, const std::vector<lupix::MenuItem*>& items)
{
    const int actions = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < actions; ++i) {
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
        case 1:
        case 2: {
            lupix::MenuItem* item = items[input.ConsumeIntegralInRange<std::size_t>(0, items.size() - 1)];
            if (item->visible && item->enabled && !item->IsSeparator())
                item->Click();
            break;
        }
        case 3:
            form.Edit1.SetText(std::to_string(input.ConsumeIntegralInRange(-99, 999)));
            break;
        case 4:
            form.Edit1.SetText(input.ConsumeRandomLengthString(3));
            break;
        case 5:
            form.Edit1.Type(input.ConsumeIntegral<char>());
            break;
        case 6:
            form.Edit1.Backspace();
            break;
        default: {
            lupix::TLabel* labels[] = { &form.Label2, &form.Label3, &form.Label4 };
            labels[input.ConsumeIntegralInRange(0, 2)]->Click();
            break;
        }
        }
    }
}

gdi::Point RandomCentre(FuzzedDataProvider& input, const gdi::Bitmap& screen, int lensSize)
{
    return { Coordinate(input, -std::int64_t { lensSize }, std::int64_t { screen.Width() } + lensSize),
        Coordinate(input, -std::int64_t { lensSize }, std::int64_t { screen.Height() } + lensSize) };
}

// Every pixel that differs from `before` lies inside the surface's clip.
void RequireChangesInsideClip(const gdi::Bitmap& before, const gdi::Bitmap& after, const gdi::Surface& surface)
{
    const auto bytes = static_cast<std::size_t>(gdi::BytesPerPixel(after.Format()));
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (std::memcmp(PixelAt(before, x, y), PixelAt(after, x, y), bytes) != 0)
                Require(surface.Clip() && surface.Clip()->Contains({ x, y }), "a lens frame drew outside its clip");
}

// As a drag does: the first frame at the pointer with no previous square, then moves, the
// settings sometimes changing between frames as a timer repaint sees them.
void ScreenMode(FuzzedDataProvider& input, lupix::TKORAzoomform& form, const std::vector<lupix::MenuItem*>& items)
{
    gdi::Bitmap screen = form.FrozenScreen.Clone();
    gdi::Surface surface(screen);
    form.LastPoint = RandomCentre(input, form.FrozenScreen, form.LensSize);
    form.LastSize = 0;
    gdi::Point centre = form.LastPoint;
    const int frames = input.ConsumeIntegralInRange(1, 4);
    for (int frame = 0; frame < frames; ++frame) {
        const gdi::Bitmap shown = screen.Clone();
        surface.TakeDamage();
        form.DrawLens(centre, surface, false);
        // The screen repaints only the damage: a change outside it would leave the old picture.
        CheckDamage(shown, screen, surface);
        form.LastPoint = centre;
        form.LastSize = form.LensSize;
        Require(surface.Clip().has_value(), "a screen-mode frame left no clip");
        RequireChangesInsideClip(form.FrozenScreen, screen, surface);
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            ChangeSettings(input, form, items);
        if (input.ConsumeBool())
            centre = { Pin(std::int64_t { centre.x } + input.ConsumeIntegralInRange(-40, 40)),
                Pin(std::int64_t { centre.y } + input.ConsumeIntegralInRange(-40, 40)) };
        else
            centre = RandomCentre(input, form.FrozenScreen, form.LensSize);
    }
    const gdi::Bitmap shown = screen.Clone();
    form.PutBackLastSquare(surface);
    CheckDamage(shown, screen, surface);
    Require(SameBytes(screen, form.FrozenScreen), "putting the last square back did not restore the screen");
}

// Perma mode draws under the caller's clip and origin, as the perma window's picture is drawn:
// one frame at the lens's place, the clip inside the lens square. Here the target shows the
// snapshot moved by the origin and the clip keeps to where it does, so that putting the square
// back restores every pixel.
void PermaMode(FuzzedDataProvider& input, lupix::TKORAzoomform& form)
{
    const gdi::Bitmap& snapshot = form.FrozenScreen;
    gdi::Bitmap target(snapshot.Width(), snapshot.Height(), snapshot.Format(), snapshot.Order());
    target.MutableColorTable() = snapshot.ColorTable();
    FillPadding(target);
    gdi::Surface surface(target);
    const int originX = input.ConsumeIntegralInRange(-snapshot.Width(), snapshot.Width());
    const int originY = input.ConsumeIntegralInRange(-snapshot.Height(), snapshot.Height());
    gdi::SetViewportOrgEx(surface, originX, originY, nullptr);
    gdi::BitBlt(surface, 0, 0, snapshot.Width(), snapshot.Height(), snapshot, 0, 0, gdi::SRCCOPY);

    const gdi::Point centre = RandomCentre(input, snapshot, form.LensSize);
    form.LastPoint = centre;
    // The drag before drew its last frame there, or this is the first.
    form.LastSize = input.ConsumeBool() ? form.LensSize : 0;
    const std::int64_t left = std::int64_t { centre.x } - form.LensSize / 2 + originX;
    const std::int64_t top = std::int64_t { centre.y } - form.LensSize / 2 + originY;
    gdi::Region clip = gdi::Combine(gdi::Region(gdi::ClampedRect(left, top, left + form.LensSize, top + form.LensSize)),
        gdi::Region(gdi::Rect { originX, originY, originX + snapshot.Width(), originY + snapshot.Height() }),
        gdi::RGN_AND);
    if (input.ConsumeBool())
        clip = gdi::Combine(clip, RegionOf(RandomShape(input, snapshot.Width(), snapshot.Height())), gdi::RGN_AND);
    gdi::SelectClipRgn(surface, &clip);
    const gdi::Bitmap before = target.Clone();

    form.DrawLens(centre, surface, true);
    Require(surface.Clip() && *surface.Clip() == clip, "a perma-mode frame changed the caller's clip");
    Require(surface.ViewportOrigin() == gdi::Point { originX, originY }, "a perma-mode frame moved the origin");
    RequireChangesInsideClip(before, target, surface);
    form.LastSize = form.LensSize;
    form.PutBackLastSquare(surface);
    Require(SameBytes(target, before), "putting the last square back did not restore the perma target");
}

// The perma window's picture: LensSize square, the key colour wherever the shape does not reach.
void PermaPicture(FuzzedDataProvider& input, lupix::TKORAzoomform& form)
{
    gdi::Bitmap picture;
    form.PaintPermaSurface(picture);
    const int size = form.LensSize;
    Require(picture.Width() == size && picture.Height() == size, "the perma picture is not the lens size");
    gdi::Region shape;
    if (form.Circle1->Checked())
        shape = gdi::CreateEllipticRgn(0, 0, size, size);
    else if (form.Roundsquare1->Checked())
        shape = gdi::CreateRoundRectRgn(0, 0, size, size, 20, 20);
    else if (form.Diamond1->Checked())
        shape = lupix::CreateDiamondRgn(size / 2, size / 2, static_cast<std::uint16_t>(size / 2));
    else
        shape = gdi::CreateRectRgn(0, 0, size, size);
    PixelNoise noise(input.ConsumeIntegral<std::uint32_t>());
    for (int n = 0; n < 256 && size > 0; ++n) {
        const int x = static_cast<int>(noise.Next() % static_cast<unsigned>(size));
        const int y = static_cast<int>(noise.Next() % static_cast<unsigned>(size));
        if (!shape.Contains({ x, y }))
            Require(
                picture.PixelColor(x, y) == lupix::kPermaKeyColor, "the perma picture shows a pixel outside the shape");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const StartZoom zoom;
    const lupix::ScopedTransfer transfer(input.ConsumeBool());
    lupix::TKORAzoomform form;
    std::vector<lupix::MenuItem*> items;
    CollectItems(form.PopupMenu1, items);

    const int width = input.ConsumeIntegralInRange(64, 400);
    const int height = input.ConsumeIntegralInRange(48, 300);
    // The screen's own format mostly; the others must behave as well.
    const int format = input.ConsumeIntegralInRange(0, 5);
    gdi::Bitmap snapshot(width, height,
        format == 0       ? gdi::PixelFormat::Bgr24
            : format == 1 ? gdi::PixelFormat::Indexed8
                          : gdi::PixelFormat::Bgrx32,
        input.ConsumeIntegralInRange(0, 7) == 0 ? gdi::RowOrder::BottomUp : gdi::RowOrder::TopDown);
    FillPixels(snapshot, input);
    FillPadding(snapshot);
    form.FrozenScreen = std::move(snapshot);

    ChangeSettings(input, form, items);
    if (input.ConsumeBool())
        ScreenMode(input, form, items);
    else
        PermaMode(input, form);
    if (input.ConsumeIntegralInRange(0, 3) == 0)
        PermaPicture(input, form);
    return 0;
}
