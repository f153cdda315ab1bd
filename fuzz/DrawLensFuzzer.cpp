// Whole lens frames from random settings, set as a user sets them (menu clicks, the size field,
// the preset labels), with the parallelogram transfer present or absent, at random centres on
// a small screen, in screen mode (a drag of a few frames) and in perma mode (the perma window's
// one frame). Whatever a frame draws lies inside the lens shape it gives to show and the damage
// it reports, and the restore gives the screen exactly as it was.
#include "imaging/DrawingObjects.h"
#include "imaging/ImageOperations.h"
#include "lens/KORAzoomform.h"
#include "lens/LensGeometry.h"
#include "lens/LensRenderer.h"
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

void CollectItems(lupix::components::TMenuItem& item, std::vector<lupix::components::TMenuItem*>& items)
{
    for (const auto& child : item.Items()) {
        items.push_back(child.get());
        CollectItems(*child, items);
    }
}

// What a user can do to the settings: click any item the menu shows, type into the size field
// (which takes three characters) or have the program set it, click a preset label.
void ChangeSettings(FuzzedDataProvider& input, lupix::lens::TKORAzoomform& form,
    const std::vector<lupix::components::TMenuItem*>& items)
{
    const int actions = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < actions; ++i) {
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
        case 1:
        case 2: {
            lupix::components::TMenuItem* item = items[input.ConsumeIntegralInRange<std::size_t>(0, items.size() - 1)];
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
            lupix::components::TLabel* labels[] = { &form.Label2, &form.Label3, &form.Label4 };
            labels[input.ConsumeIntegralInRange(0, 2)]->Click();
            break;
        }
        }
    }
}

lupix::raster::Point RandomCentre(FuzzedDataProvider& input, const lupix::raster::Bitmap& screen, int lensSize)
{
    return { Coordinate(input, -std::int64_t { lensSize }, std::int64_t { screen.Width() } + lensSize),
        Coordinate(input, -std::int64_t { lensSize }, std::int64_t { screen.Height() } + lensSize) };
}

// Every pixel that differs from `before` lies inside `shape`.
void RequireChangesInside(
    const lupix::raster::Bitmap& before, const lupix::raster::Bitmap& after, const lupix::raster::Region& shape)
{
    const auto bytes = static_cast<std::size_t>(lupix::raster::BytesPerPixel(after.Format()));
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (std::memcmp(PixelAt(before, x, y), PixelAt(after, x, y), bytes) != 0)
                Require(shape.Contains({ x, y }), "a lens frame drew outside the shape it shows");
}

// As a drag does: the first frame at the pointer with no previous square, then moves, the
// settings sometimes changing between frames as a timer repaint sees them.
void ScreenMode(FuzzedDataProvider& input, lupix::lens::TKORAzoomform& form,
    const std::vector<lupix::components::TMenuItem*>& items, const lupix::raster::Bitmap& snapshot,
    lupix::lens::LensRenderer& renderer)
{
    lupix::raster::Bitmap screen = snapshot.Clone();
    lupix::raster::Surface surface(screen);
    lupix::raster::Point centre = RandomCentre(input, snapshot, form.Settings().LensSize);
    const int frames = input.ConsumeIntegralInRange(1, 4);
    for (int frame = 0; frame < frames; ++frame) {
        const lupix::raster::Bitmap shown = screen.Clone();
        surface.TakeDamage();
        const lupix::raster::Region& shape = renderer.DrawLens(form.Settings(), snapshot, centre, surface);
        // The screen repaints only the damage: a change outside it would leave the old picture.
        CheckDamage(shown, screen, surface);
        RequireChangesInside(snapshot, screen, shape);
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            ChangeSettings(input, form, items);
        if (input.ConsumeBool())
            centre = { Pin(std::int64_t { centre.x } + input.ConsumeIntegralInRange(-40, 40)),
                Pin(std::int64_t { centre.y } + input.ConsumeIntegralInRange(-40, 40)) };
        else
            centre = RandomCentre(input, snapshot, form.Settings().LensSize);
    }
    const lupix::raster::Bitmap shown = screen.Clone();
    renderer.RestoreScreen(snapshot, surface);
    CheckDamage(shown, screen, surface);
    Require(SameBytes(screen, snapshot), "the restore did not give the snapshot back");
}

// The perma window's picture of the last frame: LensSize square; outside the lens shape
// nothing but the key colour and the outline.
void PermaPicture(FuzzedDataProvider& input, const lupix::lens::LensSettings& settings,
    const lupix::raster::Bitmap& snapshot, lupix::lens::LensRenderer& renderer)
{
    const lupix::raster::Bitmap picture = renderer.PaintPermaSurface(settings, snapshot);
    const int size = settings.LensSize;
    Require(picture.Width() == size && picture.Height() == size, "the perma picture is not the lens size");
    lupix::raster::Bitmap outside(size, size, lupix::raster::PixelFormat::Bgr24);
    {
        lupix::raster::Surface surface(outside);
        lupix::raster::SelectObject(
            surface, lupix::raster::Brush { lupix::raster::Brush::Style::Solid, lupix::lens::kPermaKeyColor });
        lupix::raster::SelectObject(
            surface, lupix::raster::Pen { lupix::raster::Pen::Style::Solid, lupix::lens::kPermaKeyColor });
        lupix::raster::Rectangle(surface, 0, 0, size, size);
        if (settings.Frame)
            lupix::imaging::DrawShapeOutline(surface, { 0, 0, size, size }, ShapeIndexOf(settings));
    }
    const lupix::raster::Region shape = lupix::lens::LensShape(settings, { 0, 0, size, size });
    PixelNoise noise(input.ConsumeIntegral<std::uint32_t>());
    for (int n = 0; n < 256 && size > 0; ++n) {
        const int x = static_cast<int>(noise.Next() % static_cast<unsigned>(size));
        const int y = static_cast<int>(noise.Next() % static_cast<unsigned>(size));
        if (!shape.Contains({ x, y }))
            Require(picture.PixelColor(x, y) == outside.PixelColor(x, y),
                "the perma picture shows a pixel of the lens outside its shape");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const lupix::imaging::ScopedTransfer transfer(input.ConsumeBool());
    lupix::lens::TKORAzoomform form;
    std::vector<lupix::components::TMenuItem*> items;
    CollectItems(form.PopupMenu1, items);

    const int width = input.ConsumeIntegralInRange(64, 400);
    const int height = input.ConsumeIntegralInRange(48, 300);
    // The screen's own format mostly; the others must behave as well.
    const int format = input.ConsumeIntegralInRange(0, 5);
    lupix::raster::Bitmap snapshot(width, height,
        format == 0       ? lupix::raster::PixelFormat::Bgr24
            : format == 1 ? lupix::raster::PixelFormat::Indexed8
                          : lupix::raster::PixelFormat::Bgrx32,
        input.ConsumeIntegralInRange(0, 7) == 0 ? lupix::raster::RowOrder::BottomUp : lupix::raster::RowOrder::TopDown);
    FillPixels(snapshot, input);
    FillPadding(snapshot);

    lupix::lens::LensRenderer renderer(lupix::imaging::FoundTransfer());
    ChangeSettings(input, form, items);
    if (input.ConsumeBool()) {
        ScreenMode(input, form, items, snapshot, renderer);
    } else {
        // The release's one frame for the perma window, where the last frame of a drag was.
        lupix::raster::Bitmap screen = snapshot.Clone();
        lupix::raster::Surface surface(screen);
        renderer.DrawLens(form.Settings(), snapshot, RandomCentre(input, snapshot, form.Settings().LensSize), surface);
        PermaPicture(input, form.Settings(), snapshot, renderer);
    }
    if (input.ConsumeIntegralInRange(0, 3) == 0)
        PermaPicture(input, form.Settings(), snapshot, renderer);
    return 0;
}
