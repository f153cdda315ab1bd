#include "LensExpectation.h"

#include "ScreenCompare.h"
#include "lens/KORAzoomform.h"

#include <stdexcept>

namespace e2e {

namespace {

constexpr int kMargin = 12;

} // namespace

gdi::Bitmap ExpectedLensScreen(const gdi::Bitmap& before, LensSettings settings, gdi::Point centre)
{
    settings.path = { centre };
    settings.mode = lupix::render::Mode::Screen;
    settings.restore = false;
    gdi::Bitmap screen;
    std::string error;
    if (!lupix::render::Render(settings, before, screen, error))
        throw std::runtime_error("lupix-render cannot draw the expected lens: " + error);
    return screen;
}

gdi::Bitmap ExpectedPermaScreen(const gdi::Bitmap& before, LensSettings settings, gdi::Point centre)
{
    settings.path = { centre };
    settings.mode = lupix::render::Mode::Perma;
    gdi::Bitmap picture;
    std::string error;
    if (!lupix::render::Render(settings, before, picture, error))
        throw std::runtime_error("lupix-render cannot draw the expected perma window: " + error);
    gdi::Bitmap screen = before.Clone();
    const int size = LensSizeOf(settings);
    const gdi::Point corner { centre.x - size / 2, centre.y - size / 2 };
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const gdi::ColorRef color = picture.PixelColor(x, y);
            const gdi::Point at { corner.x + x, corner.y + y };
            if (color == lupix::kPermaKeyColor || !screen.Bounds().Contains(at))
                continue;
            std::uint8_t* pixel = screen.ScanLine(at.y) + 4 * at.x;
            pixel[0] = color.blue;
            pixel[1] = color.green;
            pixel[2] = color.red;
        }
    }
    return screen;
}

gdi::Rect LensSquare(gdi::Point centre, int lensSize)
{
    const int left = centre.x - lensSize / 2;
    const int top = centre.y - lensSize / 2;
    return { left, top, left + lensSize, top + lensSize };
}

gdi::Rect LensArea(gdi::Point centre, int lensSize, const gdi::Rect& screen)
{
    const gdi::Rect square = LensSquare(centre, lensSize);
    return Intersect(
        { square.left - kMargin, square.top - kMargin, square.right + kMargin, square.bottom + kMargin }, screen);
}

int LensSizeOf(const LensSettings& settings) { return settings.lens.LensSize; }

std::string RenderRecipe(const gdi::Bitmap& before, const LensSettings& settings, gdi::Point centre)
{
    std::string command = "  expected screen: lupix-render --snapshot " + SavePicture(before, "before-press")
        + " --out expected.ppm --path " + std::to_string(centre.x) + "," + std::to_string(centre.y)
        + lupix::render::LensArguments(settings.lens);
    if (!settings.transfer)
        command += " --no-plgblt";
    return command;
}

} // namespace e2e
