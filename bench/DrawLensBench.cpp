#include "imaging/DrawingObjects.h"
#include "lens/DeviceScale.h"
#include "lens/LensRenderer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Every heap allocation of this program goes through these, so a frame's allocations can be
// counted: a drag must draw its frames without any (see BM_DrawLens's counter "allocs").
namespace {

std::atomic<bool> countingAllocations { false };
std::atomic<std::int64_t> allocationCount { 0 };

void* Allocate(std::size_t bytes, std::size_t alignment)
{
    if (countingAllocations.load(std::memory_order_relaxed))
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (bytes == 0)
        bytes = 1;
    void* memory = alignment <= alignof(std::max_align_t)
        ? std::malloc(bytes)
        : std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

} // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes, alignof(std::max_align_t)); }
void* operator new[](std::size_t bytes) { return Allocate(bytes, alignof(std::max_align_t)); }
void* operator new(std::size_t bytes, std::align_val_t alignment)
{
    return Allocate(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment)
{
    return Allocate(bytes, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

// One lens frame on a 1920 x 1080 screen, as a drag draws it on every mouse move, each frame
// a few pixels from the one before. BM_DrawLens is ours; BM_DrawLensAt2 the same frame on the
// same screen at scale 2 (3840 x 2160 device pixels, the lens twice as many pixels each way: a
// lens of 999 is 1,998 pixels square); BM_QtLens composes the frame the way a Qt program would;
// BM_Memcpy writes the lens's bytes once.
namespace {

struct LensCase {
    const char* name;
    lupix::lens::LensSettings settings;
};

// A circular lens with every stage on: smooth, inverted, turned, mirrored both ways, grey and
// gridded.
lupix::lens::LensSettings EveryStage(std::uint16_t size, lupix::lens::MenuZoom zoom)
{
    return { .LensSize = size,
        .Zoom = zoom,
        .Shape = lupix::lens::MenuShape::Circle,
        .Invert = true,
        .FlipHorizontally = true,
        .FlipVertically = true,
        .Turn = lupix::lens::QuarterTurn::Clockwise,
        .Smooth = true,
        .Grid = true,
        .Grayscale = true };
}

const LensCase kCases[] = {
    { "plain200", { .LensSize = 200 } },
    // The same lens with the screen around it dimmed: what it leaves comes from the dimmed copy.
    { "spotlight200", { .LensSize = 200, .Spotlight = true } },
    { "grid350",
        { .LensSize = 350,
            .Zoom = lupix::lens::MenuZoom::Four,
            .Shape = lupix::lens::MenuShape::RoundSquare,
            .Grid = true } },
    { "circle999", { .LensSize = 999, .Shape = lupix::lens::MenuShape::Circle } },
    { "smooth350", { .LensSize = 350, .Zoom = lupix::lens::MenuZoom::Four, .Smooth = true } },
    { "all350", EveryStage(350, lupix::lens::MenuZoom::Eight) },
    // The heaviest frame the menu allows: the largest lens over the widest source square.
    { "worst999", EveryStage(999, lupix::lens::MenuZoom::Quarter) },
};

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

lupix::raster::Bitmap ScreenPicture(int scale = 1)
{
    const int width = kScreenWidth * scale;
    const int height = kScreenHeight * scale;
    lupix::raster::Bitmap screen(width, height, lupix::raster::PixelFormat::Bgrx32);
    std::uint32_t state = 0x2545F491u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = screen.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[4 * x] = static_cast<std::uint8_t>(state);
            row[4 * x + 1] = static_cast<std::uint8_t>(x + y);
            row[4 * x + 2] = static_cast<std::uint8_t>(state >> 8);
            row[4 * x + 3] = 0xFF;
        }
    }
    return screen;
}

lupix::raster::Point Wander(std::int64_t frame, int scale = 1)
{
    return { (900 + static_cast<int>(frame % 7)) * scale, (520 + static_cast<int>(frame % 5)) * scale };
}

void DrawLensAtScale(benchmark::State& state, const LensCase& c, int scale)
{
    lupix::imaging::ScopedTransfer transfer(true);
    const lupix::lens::LensSettings settings
        = lupix::lens::DeviceSettings(c.settings, lupix::lens::DeviceScale::OfRatio(scale));
    const lupix::raster::Bitmap snapshot = ScreenPicture(scale);
    lupix::raster::Bitmap screen = snapshot.Clone();
    lupix::raster::Surface surface(screen);
    lupix::lens::LensRenderer renderer(lupix::imaging::FoundTransfer());
    renderer.DrawLens(settings, snapshot, Wander(0, scale), surface);
    std::int64_t frame = 0;
    const std::int64_t allocationsBefore = allocationCount.load();
    for (auto _ : state) {
        // Only the frame's own: the benchmark's loop allocates a little as it starts and ends.
        countingAllocations = true;
        renderer.DrawLens(settings, snapshot, Wander(++frame, scale), surface);
        countingAllocations = false;
        benchmark::ClobberMemory();
    }
    // Per frame, after the first frame of the drag.
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(allocationCount.load() - allocationsBefore), benchmark::Counter::kAvgIterations);
}

void DrawLens(benchmark::State& state, const LensCase& c) { DrawLensAtScale(state, c, 1); }
void DrawLensAt2(benchmark::State& state, const LensCase& c) { DrawLensAtScale(state, c, 2); }

QImage ToQImage(const lupix::raster::Bitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), static_cast<std::size_t>(bitmap.Width()) * 4);
    return image;
}

QPainterPath ShapePath(const QRect& square, std::uint8_t shape)
{
    QPainterPath path;
    switch (shape) {
    case 1:
        path.addEllipse(square);
        break;
    case 2:
        path.addRoundedRect(square, 10, 10);
        break;
    case 3: {
        const QPoint c = square.center();
        const int h = square.width() / 2;
        path.addPolygon(QPolygon({ QPoint(c.x() - h, c.y()), QPoint(c.x(), c.y() - h), QPoint(c.x() + h, c.y()),
            QPoint(c.x(), c.y() + h) }));
        // addPolygon leaves the path open; without this the outline would lack its last side.
        path.closeSubpath();
        break;
    }
    default:
        path.addRect(square);
    }
    return path;
}

// The frame as a Qt developer would write it: QPainter with clip paths on the screen image,
// QImage's own scaling, mirroring, turning and grey conversion.
void QtLens(benchmark::State& state, const LensCase& c)
{
    const lupix::lens::LensSettings& s = c.settings;
    const bool flips = s.Mirrored();
    const QImage snapshot = ToQImage(ScreenPicture());
    QImage screen = snapshot.copy();
    // Made once, as the drag does; a spotlit frame puts back from it what the lens leaves.
    QImage dimmed = snapshot.copy();
    for (int y = 0; y < dimmed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
        for (int x = 0; x < dimmed.width(); ++x)
            row[x] = (row[x] >> 1 & 0x7F7F7F) | (row[x] & 0xFF000000);
    }
    const QImage& background = s.Spotlight ? dimmed : snapshot;
    const int size = s.LensSize;
    const int source = size * ZoomDenOf(s) / ZoomNumOf(s);
    QPoint last = QPoint(Wander(0).x, Wander(0).y);
    std::int64_t frame = 0;
    for (auto _ : state) {
        const lupix::raster::Point p = Wander(++frame);
        const QRect square(p.x - size / 2, p.y - size / 2, size, size);
        const QRect old(last.x() - size / 2, last.y() - size / 2, size, size);
        const QPainterPath shape = ShapePath(square, ShapeIndexOf(s));
        QPainter painter(&screen);
        QPainterPath oldArea;
        oldArea.addRect(old);
        painter.setClipPath(oldArea.subtracted(shape));
        painter.drawImage(old.topLeft(), background, old);

        QImage lens = snapshot.copy(p.x - source / 2, p.y - source / 2, source, source);
        if (s.Invert)
            lens.invertPixels();
        lens = lens.scaled(
            size, size, Qt::IgnoreAspectRatio, s.Smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        if (s.Turn != lupix::lens::QuarterTurn::None)
            lens = lens.transformed(QTransform().rotate(90));
        if (s.Grayscale)
            lens = lens.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
        if (flips)
            lens = lens.mirrored(true, true);
        if (s.Grid && ZoomNumOf(s) / ZoomDenOf(s) >= 4) {
            QPainter grid(&lens);
            grid.setCompositionMode(QPainter::RasterOp_NotDestination);
            for (int d = 0; d < size; d += ZoomNumOf(s)) {
                grid.drawLine(d, 0, d, size - 1);
                grid.drawLine(0, d, size - 1, d);
            }
        }
        painter.setClipPath(shape);
        painter.drawImage(square.topLeft(), lens);
        painter.setPen(Qt::black);
        painter.drawLine(square.topLeft(), square.bottomRight());
        painter.drawLine(square.topRight(), square.bottomLeft());
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        painter.end();
        last = QPoint(p.x, p.y);
        benchmark::DoNotOptimize(screen.constBits());
        benchmark::ClobberMemory();
    }
}

void Memcpy(benchmark::State& state, const LensCase& c)
{
    // The full square even for a round lens: 999 * 999 * 3 = 2,994,003 bytes.
    const std::size_t bytes = static_cast<std::size_t>(c.settings.LensSize) * c.settings.LensSize * 3;
    std::vector<std::uint8_t> from(bytes, 0x5A);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

struct Registration {
    Registration()
    {
        using Function = void (*)(benchmark::State&, const LensCase&);
        const std::pair<const char*, Function> kinds[] = { { "BM_DrawLens/", DrawLens },
            { "BM_DrawLensAt2/", DrawLensAt2 }, { "BM_QtLens/", QtLens }, { "BM_Memcpy/", Memcpy } };
        for (const auto& [prefix, function] : kinds)
            for (const LensCase& c : kCases)
                benchmark::RegisterBenchmark((std::string(prefix) + c.name).c_str(), function, c)->UseRealTime();
    }
} registration;

} // namespace
