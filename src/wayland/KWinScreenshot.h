#pragma once

#include "PendingAnswer.h"
#include "capture/CaptureWay.h"

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace lupix::wayland {

// One of the compositor's screens: the name KWin knows it by (under Xwayland, RandR's name of
// the monitor) and its rectangle on the screen.
struct Output {
    QString name;
    QRect area;
};
using OutputList = std::function<std::vector<Output>()>;

// A picture of the whole screen from KWin's ScreenShot2 interface: raw pixels through a pipe,
// without a file or a flash. Each screen is asked for on its own at its own scale (a picture of
// the whole workspace is made at the highest scale of all and enlarges the other screens), and
// answered as that screen's picture at its rectangle; Lupix's own windows are left out.
// KWin answers only programs whose installed desktop entry names the interface
// (X-KDE-DBUS-Restricted-Interfaces) and runs the program's real path; anyone else gets an
// error, as does a desktop without KWin.
class KWinScreenshot : public QObject, public capture::CaptureWay {
public:
    // `outputs` is asked at every request: screens come and go.
    KWinScreenshot(std::chrono::milliseconds patience, OutputList outputs);
    ~KWinScreenshot() override;

    // Whether KWin's screenshot service is on the session bus at all.
    static bool Available();

private:
    void Begin(capture::CaptureDone done) override;
    struct Piece;

    void Ask(Piece& piece, int request);
    void ReadPixels(Piece& piece);
    void FinishIfComplete();
    void Release();

    std::chrono::milliseconds patience_;
    OutputList outputs_;
    PendingAnswer<capture::CaptureAnswer> answer_;
    std::vector<std::unique_ptr<Piece>> pieces_;
};

// The raw picture KWin describes in `results` ("type" raw, "width", "height", "stride" and a
// Qt image "format") from `pixels`, as screen pixels; none, with `failure` saying why, when
// they do not fit together.
std::optional<raster::Bitmap> RawPicture(const QVariantMap& results, const QByteArray& pixels, std::string& failure);

} // namespace lupix::wayland
