#pragma once

#include "CompositorConnection.h"
#include "DeviceSpace.h"
#include "OverlayLayer.h"

#include "raster/Bitmap.h"
#include "raster/Color.h"
#include "raster/Region.h"

#include <QObject>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lupix::wayland {

// The lens on the compositor's overlay layer, over every window, at each output's device
// pixels, where the compositor would enlarge an X window of Xwayland's: on surfaces of a Wayland
// connection of Lupix's own, one per output, which the mouse goes through to the X windows
// under them.
class LensOverlay : public QObject {
public:
    // Nothing, with `failure` a sentence end ("the compositor offers no overlay layer"), when
    // there is no compositor or it offers no layer shell or no surfaces. Waits up to two seconds
    // for the compositor to describe its outputs.
    static std::unique_ptr<LensOverlay> Open(std::string& failure);
    ~LensOverlay() override;

    // The outputs as the compositor describes them now: their places in the layout, their
    // device sizes from their modes and transforms.
    DeviceSpace Space() const;
    // The space again at each output's scale below the space's, sharpest first: the views whose
    // pixels the outputs at that scale show one for one.
    std::vector<DeviceSpace> Views() const;

    // Shows `screen` (a bitmap of the whole space, Bgrx32) on every output, opaque inside `shape`
    // (device coordinates of the space) and fully transparent elsewhere; `changed` is the part
    // of `screen` drawn since the last Show. A new shape draws its box and the last one's (the
    // rest is clear); a shape that stays within a press, as the whole space does while the
    // spotlight dims it, draws only `changed`.
    // Makes the surfaces at the first Show after Hide, over the space as it is then. Never waits
    // for the compositor.
    // The outputs that have a view of their own show that view's pixels instead, as ShowView
    // draws them.
    void Show(const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& changed);
    // The same for the `view`th of Views() as they were at the first Show since Hide, on the
    // outputs at its scale; nothing for a view the outputs no longer have.
    void ShowView(
        std::size_t view, const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& changed);
    // Destroys the surfaces: nothing of the overlay is left on any output. Their buffers, and
    // the pictures they show, stay for the next Show while the outputs are the same.
    void Hide();
    // The kept lens, on surfaces of its own over the outputs it touches: `picture` at `place`
    // (device coordinates of the space), its `transparent`-coloured pixels invisible and letting
    // the mouse through, the rest catching the mouse.
    void ShowKept(const raster::Rect& place, const raster::Bitmap& picture, raster::ColorRef transparent);
    void HideKept();

    // Runs once the first Show since Hide is on the screen (every surface's first frame), so
    // that the caller may then map what must lie under it.
    std::function<void()> onShown;
    // Runs, once, when the compositor refuses a surface, closes one whose output stays, or the
    // connection breaks (an output that goes takes its surfaces along, and fails nothing);
    // the overlay is of no use afterwards. From the event loop, never inside a call here.
    std::function<void(std::string)> onFailed;

private:
    explicit LensOverlay(std::unique_ptr<CompositorConnection> connection);
    // Surfaces over those of `space`'s outputs (the compositor's `outputs`, one for one) that
    // `reach` meets; nothing, the overlay failed, for a space too large to hold. The lens's
    // layers tell onShown.
    std::unique_ptr<OverlayLayer> MakeLayer(const DeviceSpace& space, std::span<const CompositorOutput* const> outputs,
        const raster::Rect& reach, bool lens);
    // The lens's layers: the space's on the outputs at its scale, then each view's on its own;
    // those of the last press get surfaces again while the outputs are the same.
    bool MakeLensLayers();
    // The lens's layers have surfaces: shown since the last Hide.
    bool LensUp() const;
    bool LensShown() const;
    // The space the `plane`th lens layer would be made over now: the space's, or a view's.
    DeviceSpace PlaneSpace(std::size_t plane) const;
    // Shows `screen` on the `plane`th lens layer.
    void ShowOn(
        std::size_t plane, const raster::Bitmap& screen, const raster::Region& shape, const raster::Rect& changed);
    void SurfaceClosed();
    void Fail(std::string why);

    std::unique_ptr<CompositorConnection> connection_;
    struct Plane {
        std::unique_ptr<OverlayLayer> layer;
        raster::Rect shapeBounds; // of the last shape drawn on it, which the next clears
        raster::Region shape; // the last shape drawn in this press, once `drawn`
        bool drawn = false;
    };
    std::vector<Plane> lens_;
    DeviceSpace lensSpace_; // of every output, as the lens's layers were made for it
    std::unique_ptr<OverlayLayer> kept_;
    bool shownTold_ = false;
    bool failed_ = false;
};

} // namespace lupix::wayland
