#include "modules/GradientFillLoader.h"
#include "support/Pictures.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace lupix::modules;

namespace {

constexpr lupix::raster::ColorRef kBlack { 0, 0, 0 };
constexpr lupix::raster::ColorRef kWhite { 255, 255, 255 };

std::string DrawnPicture(const lupix::raster::Bitmap& bitmap)
{
    return testing_support::Picture(bitmap, [](lupix::raster::ColorRef c) {
        return c == kWhite ? '#' : c == kBlack ? '.' : '?';
    });
}

// Whether the module at path is in the process now (looking does not load it).
bool ModuleIsLoaded(const char* path)
{
    // RTLD_NOLOAD gives a handle only for a module already in the process, but that handle adds a
    // reference. Without the dlclose below, this check itself would keep the module loaded and the
    // later unload checks would fail.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

// A red-to-blue gradient whose colours the fallback must not show.
const std::vector<lupix::raster::TriVertex> kColouredCorners = {
    { 1, 1, 0xFF00, 0, 0, 0 },
    { 4, 3, 0, 0, 0xFF00, 0 },
};
const lupix::raster::GradientRect kMesh[] = { { 0, 1 } };

} // namespace

TEST(GradientFillFallback, FillsTheFirstTwoVerticesWhite)
{
    const lupix::raster::GradientRect outOfRange[] = { { 7, 9 } };
    struct Case {
        const char* name;
        std::vector<lupix::raster::TriVertex> vertices;
        const void* meshes;
        std::uint32_t meshCount, mode;
        std::optional<lupix::raster::Region> clip;
        bool result;
        const char* picture;
    };
    const Case cases[] = {
        { "colours ignored", kColouredCorners, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_V, {}, true,
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n" },
        { "meshes and mode ignored", kColouredCorners, outOfRange, 1, 2, {}, true,
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n" },
        { "later vertices ignored", { { 0, 0, 0, 0, 0, 0 }, { 2, 1, 0, 0, 0, 0 }, { 6, 4, 0, 0, 0, 0 } }, nullptr, 0,
            lupix::raster::GRADIENT_FILL_RECT_H, {}, true,
            "##....\n"
            "......\n"
            "......\n"
            "......\n" },
        { "clipped", kColouredCorners, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_V,
            lupix::raster::CreateRectRgn(2, 0, 6, 2), true,
            "......\n"
            "..##..\n"
            "......\n"
            "......\n" },
        { "second vertex above and left of the first: nothing", { kColouredCorners[1], kColouredCorners[0] }, kMesh, 1,
            lupix::raster::GRADIENT_FILL_RECT_V, {}, true,
            "......\n"
            "......\n"
            "......\n"
            "......\n" },
        { "one vertex is not a rectangle", { kColouredCorners[0] }, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_V, {},
            false,
            "......\n"
            "......\n"
            "......\n"
            "......\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lupix::raster::Bitmap bitmap(6, 4);
        lupix::raster::Surface surface(bitmap);
        if (c.clip)
            lupix::raster::SelectClipRgn(surface, &*c.clip);
        EXPECT_EQ(GradientFillFallback(surface, c.vertices.data(), static_cast<std::uint32_t>(c.vertices.size()),
                      c.meshes, c.meshCount, c.mode),
            c.result);
        EXPECT_EQ(DrawnPicture(bitmap), c.picture);
    }
    lupix::raster::Bitmap bitmap(2, 2);
    lupix::raster::Surface surface(bitmap);
    EXPECT_FALSE(GradientFillFallback(surface, nullptr, 2, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_V));
}

TEST(GradientFillLoader, UsesTheModulesEntryPointWhileLoaded)
{
    ASSERT_EQ(GradientFillProc, &GradientFillFallback) << "at rest the fallback is in use";
    {
        ScopedGradientFill gradient(LUPIX_GRADIENT_MODULE);
        ASSERT_TRUE(gradient.FromModule());
        EXPECT_NE(GradientFillProc, &GradientFillFallback);
        EXPECT_NE(GradientFillProc, static_cast<GradientFillFunction>(&lupix::raster::GradientFill))
            << "the module's own";
        EXPECT_TRUE(ModuleIsLoaded(LUPIX_GRADIENT_MODULE));

        // The module draws what the raster layer draws, colours and all.
        lupix::raster::Bitmap fromModule(6, 4);
        lupix::raster::Bitmap direct(6, 4);
        lupix::raster::Surface moduleSurface(fromModule);
        lupix::raster::Surface directSurface(direct);
        EXPECT_TRUE(
            GradientFillProc(moduleSurface, kColouredCorners.data(), 2, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_H));
        EXPECT_TRUE(lupix::raster::GradientFill(
            directSurface, kColouredCorners.data(), 2, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_H));
        EXPECT_TRUE(testing_support::SamePixels(fromModule, direct));
        EXPECT_EQ(fromModule.PixelColor(1, 1), (lupix::raster::ColorRef { 255, 0, 0 }));
        EXPECT_FALSE(GradientFillProc(moduleSurface, kColouredCorners.data(), 2, kMesh, 1, 2)) << "no triangles";
    }
    EXPECT_EQ(GradientFillProc, &GradientFillFallback);
    EXPECT_FALSE(ModuleIsLoaded(LUPIX_GRADIENT_MODULE)) << "the last unload frees the module";
}

TEST(GradientFillLoader, FallsBackWithoutModuleOrEntryPoint)
{
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        { "no such module", "/nonexistent/liblupix-gradient.so" },
        { "not a module", LUPIX_TEST_NOT_A_MODULE },
        { "module without the entry point", LUPIX_TEST_MODULE_WITHOUT_ENTRY_POINT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedGradientFill gradient(c.path);
        EXPECT_FALSE(gradient.FromModule());
        EXPECT_EQ(GradientFillProc, &GradientFillFallback);
        lupix::raster::Bitmap bitmap(6, 4);
        lupix::raster::Surface surface(bitmap);
        EXPECT_TRUE(
            GradientFillProc(surface, kColouredCorners.data(), 2, kMesh, 1, lupix::raster::GRADIENT_FILL_RECT_V));
        EXPECT_EQ(DrawnPicture(bitmap),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n");
    }
}

// Only the first load loads (later paths are not looked at) and only the matching last unload
// frees; after that a new first load starts afresh.
TEST(GradientFillLoader, CountsLoadsAndUnloads)
{
    ASSERT_EQ(GradientFillProc, &GradientFillFallback);
    EXPECT_TRUE(LoadGradientFill(LUPIX_GRADIENT_MODULE));
    const GradientFillFunction fromModule = GradientFillProc;
    // The path is bad, yet the result is true, because a load that is merely counted reports what
    // the first one achieved. The count is now 2, so the first unload below must change nothing.
    EXPECT_TRUE(LoadGradientFill("/nonexistent/liblupix-gradient.so")) << "a second load only counts";
    EXPECT_EQ(GradientFillProc, fromModule);
    UnloadGradientFill();
    EXPECT_EQ(GradientFillProc, fromModule) << "one load is still open";
    EXPECT_TRUE(ModuleIsLoaded(LUPIX_GRADIENT_MODULE));
    UnloadGradientFill();
    EXPECT_EQ(GradientFillProc, &GradientFillFallback);
    EXPECT_FALSE(ModuleIsLoaded(LUPIX_GRADIENT_MODULE));

    // A failed first load counts too. The good path on the next line is therefore not tried, and
    // both unloads are needed before a load is a first one again.
    EXPECT_FALSE(LoadGradientFill("/nonexistent/liblupix-gradient.so"));
    EXPECT_FALSE(LoadGradientFill(LUPIX_GRADIENT_MODULE)) << "the first load decided";
    UnloadGradientFill();
    UnloadGradientFill();
    EXPECT_TRUE(LoadGradientFill(LUPIX_GRADIENT_MODULE)) << "a new first load";
    UnloadGradientFill();
    EXPECT_EQ(GradientFillProc, &GradientFillFallback);
}
