#pragma once

#include "Capture.h"
#include "PendingAnswer.h"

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
// the monitor) and its rectangle in the picture of the whole screen.
struct Output {
    QString name;
    QRect area;
};
using OutputList = std::function<std::vector<Output>()>;

// A picture of the whole screen from KWin's ScreenShot2 interface: raw pixels through a pipe,
// without a file or a flash. Each screen is asked for on its own at its own scale (a picture of
// the whole workspace is made at the highest scale of all and enlarges the other screens), and
// the pictures are put together by the screens' rectangles; Lupix's own windows are left out.
// KWin answers only programs whose installed desktop entry names the interface
// (X-KDE-DBUS-Restricted-Interfaces) and runs the program's real path; anyone else gets an
// error, as does a desktop without KWin.
class KWinScreenshot : public QObject, public ScreenCapture {
public:
    // `outputs` is asked at every request: screens come and go.
    KWinScreenshot(std::chrono::milliseconds patience, OutputList outputs);
    ~KWinScreenshot() override;

    // Whether KWin's screenshot service is on the session bus at all.
    static bool Available();

    void Request(CaptureDone done) override;

private:
    struct Piece;

    void Ask(Piece& piece, int request);
    void ReadPixels(Piece& piece);
    void FinishIfComplete();
    void Release();

    std::chrono::milliseconds patience_;
    OutputList outputs_;
    PendingAnswer<CaptureResult> answer_;
    std::vector<std::unique_ptr<Piece>> pieces_;
};

// The raw picture KWin describes in `results` ("type" raw, "width", "height", "stride" and a
// Qt image "format") from `pixels`; a null image, with `failure` saying why, when they do not
// fit together.
QImage RawPicture(const QVariantMap& results, const QByteArray& pixels, std::string& failure);

} // namespace lupix::wayland
