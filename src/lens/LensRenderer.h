#pragma once

#include "LensPlan.h"
#include "LensSettings.h"
#include "imaging/ImageOperations.h"
#include "imaging/SmoothStretch.h"
#include "raster/Gdi.h"
#include "raster/StretchScratch.h"

#include <optional>

namespace lupix::lens {

// Draws the frames of one lens from a snapshot of the screen, and keeps what lives from frame
// to frame: the square it drew last (so that the next frame, or the restore, can put it back),
// the plan of what depends only on the settings, and the regions and bitmaps a frame works in
// (so that a drag's mouse moves with unchanged settings build and allocate as little as they can).
//
// A frame reads only the snapshot, never the screen, so the lens never magnifies itself. It
// puts back from the snapshot just the part of the last square that the new lens shape does
// not cover, so nothing flickers, and everything it changes on the screen lies inside the new
// shape, so the next frame or the restore erases it by copying squares back.
//
// With Spotlight, around a held lens the screen shows a dimmed copy of the snapshot instead,
// made once when the spotlight comes on: what the frames put back comes from that copy, so a
// frame still touches only the last square and its own. The first spotlit frame dims the whole
// screen and the first one without puts the whole snapshot back; a spotlit frame asks for the
// whole screen to be shown.
class LensRenderer {
public:
    LensRenderer() = default;
    // `transfer` turns the lens; without it (nullptr, as when start-up did not find it) no
    // lens turns.
    explicit LensRenderer(imaging::PlgBltFunction transfer)
        : transfer_(transfer)
    {
    }
    void SetTransfer(imaging::PlgBltFunction transfer) { transfer_ = transfer; }
    bool HasTransfer() const { return transfer_ != nullptr; }

    // Forgets the last frame: the next one starts a drag, and its previous square is its own.
    // The snapshot may be a new one from then on.
    void Reset();

    // Whether the lens of the frames to come follows the pointer (a drag, the shortcut's lens)
    // rather than being kept on the screen after its release; only around a lens that follows
    // the pointer is the screen dimmed. Following until told otherwise.
    void SetFollowing(bool following) { following_ = following; }

    // Draws one frame centred on `centre` onto the screen surface, whose pixels showed the
    // snapshot where no lens was, and returns where the screen must show the surface: the lens
    // shape, or with the spotlight on the whole snapshot's area. Records the frame as the last
    // one.
    const raster::Region& DrawLens(const LensSettings& settings, const raster::Bitmap& FrozenScreen,
        raster::Point centre, raster::Surface& screen);

    // Copies back from the snapshot everything the frames changed on the screen surface: after
    // it the surface equals the snapshot, also when the last frame stopped half-way.
    void RestoreScreen(const raster::Bitmap& FrozenScreen, raster::Surface& screen);

    // The perma window's picture of the last frame: LensSize x LensSize pixels showing the lens
    // at LastPoint() as it would lie on the screen, the key colour wherever the lens shape does
    // not reach and along the cross.
    raster::Bitmap PaintPermaSurface(const LensSettings& settings, const raster::Bitmap& FrozenScreen);

    // Centre of the frame drawn last.
    raster::Point LastPoint() const { return lastPoint_; }
    // The lens shape of the frame drawn last, empty before the first.
    const raster::Region& Shape() const { return shape_; }

    // Gives back the buffers that only a held snapshot needs.
    void ReleaseScratch();

private:
    // Starts or ends the dimmed screen around the lens: from now on the frames put back the
    // dimmed copy, or the snapshot again, and the whole screen is theirs to put back once.
    void SetSpotlit(bool spotlit, const raster::Bitmap& FrozenScreen);
    // The lens itself at `centre` on `square`, under the target's clip and origin: the
    // magnified source, the image stages, the cross and the outline.
    void ComposeLens(const LensSettings& settings, const raster::Bitmap& FrozenScreen, raster::Point centre,
        const raster::Rect& square, raster::Surface& target);
    // Turn, grey, mirror and grid.
    void DrawLensStages(const LensSettings& settings, raster::Bitmap& lens);
    void SmoothZoom(const LensSettings& settings, const raster::Bitmap& FrozenScreen, raster::Bitmap& lens,
        raster::Point sourceOrigin, int sourceSize);
    // The outline on `square`, the plan's moved there where that gives the same pixels.
    void DrawOutline(const LensSettings& settings, const raster::Rect& square, raster::Surface& target);
    // The lens image of the frame being drawn, kept from frame to frame; zeroed when asked.
    raster::Bitmap& LensImage(int size, bool cleared);

    imaging::PlgBltFunction transfer_ = nullptr;
    LensPlan plan_;
    raster::Point lastPoint_ {};
    // Where the screen may differ from the snapshot: the last frame's square, or more while a
    // frame is being drawn (or after one that failed); nothing before the first frame.
    std::optional<raster::Rect> changed_;
    raster::Region shape_;
    bool following_ = true;
    // Whether the screen shows the dimmed copy where it shows no lens; `changed_` is then
    // where it may differ from that copy.
    bool spotlit_ = false;
    // The snapshot with its colours halved, and whether it is made from the snapshot in use.
    raster::Bitmap dimmed_;
    bool dimmedReady_ = false;
    // The snapshot's whole area, shown while the spotlight is on.
    raster::Region wholeScreen_;
    // Storage of the regions a frame builds: its shape, the last square, the part of the last
    // square that the new shape leaves, and the outline where it is drawn.
    raster::Region nextShape_;
    raster::Region oldSquare_;
    raster::Region oldArea_;
    raster::Region outline_;
    raster::Bitmap lensImage_;
    // What the stretches of a frame work out and would otherwise allocate anew each time.
    raster::StretchScratch stretch_;
    // The bitmap a turn is drawn into; it then changes places with the lens image.
    raster::Bitmap turned_;
    // The grid's masks, made again only when the lens size, zoom or pixel format changes.
    imaging::GridMasks gridMasks_;
    // A few rows of the smooth lens's source square, which is made a few rows at a time.
    raster::Bitmap smoothRows_;
    // The smooth resampler's lists, tables and intermediate bitmap, made again only when the
    // lens size or zoom changes.
    imaging::SmoothScratch smoothScratch_;
};

// The perma window's background and transparent colour.
inline constexpr raster::ColorRef kPermaKeyColor { 33, 67, 5 };

} // namespace lupix::lens
