// GradientFill from random vertices and meshes, with coordinates anywhere in the 32-bit range,
// on bitmaps of every format under a clip and a viewport origin. Every pixel is compared with
// the interpolation rule; a bad call must say so and leave the bitmap as it was.
#include "support/Damage.h"
#include "support/DrawModel.h"
#include "support/FuzzInput.h"
#include "support/RandomBitmap.h"
#include "support/RandomShape.h"
#include "support/Require.h"

#include <cstdint>
#include <vector>

namespace {

using namespace fuzzing;

constexpr int kMaxSide = 2000;
constexpr std::int64_t kMaxPixels = 1 << 15;

std::uint16_t Channel(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return 0;
    case 1:
        return 0xFFFF;
    default:
        return input.ConsumeIntegral<std::uint16_t>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    lupix::raster::Bitmap bitmap = RandomBitmap(input, kMaxSide, kMaxPixels);
    lupix::raster::Surface surface(bitmap);
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const lupix::raster::Region clip = RegionOf(RandomShape(input, w, h));
    if (input.ConsumeBool())
        lupix::raster::SelectClipRgn(surface, &clip);
    if (input.ConsumeBool())
        lupix::raster::SetViewportOrgEx(surface, Coordinate(input, -w, w), Coordinate(input, -h, h), nullptr);

    std::vector<lupix::raster::TriVertex> vertices(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    for (auto& vertex : vertices)
        vertex = { Coordinate(input, -24, std::int64_t { w } + 24), Coordinate(input, -24, std::int64_t { h } + 24),
            Channel(input), Channel(input), Channel(input), Channel(input) };
    std::vector<lupix::raster::GradientRect> meshes(input.ConsumeIntegralInRange<std::size_t>(0, 8));
    // Indices mostly name a vertex; a few are past the end, which must refuse the whole call.
    const std::uint32_t indexLimit = static_cast<std::uint32_t>(vertices.size()) + (input.ConsumeBool() ? 1 : 0);
    for (auto& mesh : meshes)
        mesh = { input.ConsumeIntegralInRange<std::uint32_t>(0, indexLimit == 0 ? 0 : indexLimit - 1),
            input.ConsumeIntegralInRange<std::uint32_t>(0, indexLimit == 0 ? 0 : indexLimit - 1) };
    static constexpr std::uint32_t kModes[]
        = { lupix::raster::GRADIENT_FILL_RECT_H, lupix::raster::GRADIENT_FILL_RECT_V, 2, 0xFFFFFFFF };
    const std::uint32_t mode = input.PickValueInArray(kModes);
    // Counts may claim more than the arrays hold only when the array is missing, which the
    // call must refuse before reading anything.
    const bool noVertices = input.ConsumeIntegralInRange(0, 15) == 0;
    const bool noMeshes = input.ConsumeIntegralInRange(0, 15) == 0;
    const std::uint32_t vertexCount
        = noVertices ? input.ConsumeIntegralInRange<std::uint32_t>(0, 3) : static_cast<std::uint32_t>(vertices.size());
    const std::uint32_t meshCount
        = noMeshes ? input.ConsumeIntegralInRange<std::uint32_t>(0, 3) : static_cast<std::uint32_t>(meshes.size());
    const lupix::raster::TriVertex* vertexArray = noVertices ? nullptr : vertices.data();
    const lupix::raster::GradientRect* meshArray = noMeshes ? nullptr : meshes.data();

    const lupix::raster::Bitmap before = bitmap.Clone();
    lupix::raster::Bitmap expected = before.Clone();
    bool valid = (mode == lupix::raster::GRADIENT_FILL_RECT_H || mode == lupix::raster::GRADIENT_FILL_RECT_V)
        && (vertexArray != nullptr || vertexCount == 0) && (meshArray != nullptr || meshCount == 0);
    for (std::uint32_t m = 0; valid && m < meshCount; ++m)
        valid = meshArray[m].UpperLeft < vertexCount && meshArray[m].LowerRight < vertexCount;
    if (valid)
        ModelGradientFill(expected, surface, vertexArray, vertexCount, meshArray, meshCount, mode);

    const bool returned = lupix::raster::GradientFill(surface, vertexArray, vertexCount, meshArray, meshCount, mode);
    Require(returned == valid, "GradientFill returned the wrong result");
    Require(SameBytes(bitmap, expected), "GradientFill drew pixels other than the interpolation rule gives");
    CheckDamage(before, bitmap, surface);
    return 0;
}
