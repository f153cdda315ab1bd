#pragma once

#include "Capture.h"
#include "PendingAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace wayland {

// A picture of the whole workspace from KWin's ScreenShot2 interface: raw pixels through a
// pipe, without a file or a flash. KWin answers only programs whose installed desktop entry
// names the interface (X-KDE-DBUS-Restricted-Interfaces) and runs the program's real path;
// anyone else gets an error, as does a desktop without KWin.
class KWinScreenshot : public QObject, public ScreenCapture {
public:
    explicit KWinScreenshot(std::chrono::milliseconds patience);
    ~KWinScreenshot() override;

    // Whether KWin's screenshot service is on the session bus at all.
    static bool Available();

    void Request(CaptureDone done) override;

private:
    void ReadPixels();
    void FinishIfComplete();
    void ClosePipe();

    std::chrono::milliseconds patience_;
    PendingAnswer<CaptureResult> answer_;
    int readEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray pixels_;
    bool pipeClosed_ = false;
    std::optional<QVariantMap> results_;
};

// The raw picture KWin describes in `results` ("type" raw, "width", "height", "stride" and a
// Qt image "format") from `pixels`; a null image, with `failure` saying why, when they do not
// fit together.
QImage RawPicture(const QVariantMap& results, const QByteArray& pixels, std::string& failure);

} // namespace wayland
