#pragma once

#include "PipeWireFrames.h"
#include "RestoreToken.h"
#include "capture/CaptureWay.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace lupix::wayland {

class PortalRequest;

// A picture of the whole screen from the desktop portal's ScreenCast interface: every monitor
// shared, the pointer left out, read from PipeWire in shared memory. Silent, no flash, no file.
// The desktop asks the user once which monitors to share ("Screen Share" on GNOME); the restore
// token it then gives lets every later share go without asking, until the monitors change. Each
// request has a session of its own, closed once the pictures are in, so the desktop's "sharing"
// sign shows only around a press.
//
// While the desktop's dialog may be up (from Start until its answer) there is no patience: the
// user may take as long as they like, and the session is not closed under the dialog (the GNOME
// 43 backend crashes when it is, and every other share with it). The other steps, which never
// involve the user, have `patience` each.
//
// Once the desktop offers a share, its failure is the answer (conclusive): a screenshot instead
// would flash, or ask the user in a dialog of its own.
class PortalScreenCast : public QObject, public capture::CaptureWay {
public:
    PortalScreenCast(RestoreToken token, std::chrono::milliseconds patience);
    ~PortalScreenCast() override;

private:
    void Begin(capture::CaptureDone answer) override;

    enum class Step { Idle, CreatingSession, SelectingSources, Starting, OpeningRemote, Reading };
    // One monitor's stream, as the portal described it, and its picture once read.
    struct Source {
        std::uint32_t node = 0;
        QPoint position;
        QSize size;
        std::optional<raster::Bitmap> frame;
    };

    // Each step answers a request of the portal's and asks the next.
    void AskForSession();
    void OnSessionCreated(uint code, const QVariantMap& results);
    void OnSourcesSelected(uint code, const QVariantMap& results);
    void OnStarted(uint code, const QVariantMap& results);
    void OpenRemote();
    void OnFramesReadable();

    // Asks the portal for `method`'s answer: the next step, or the failure that ends the share.
    void Ask(const QString& method, const QVariantList& arguments, QVariantMap options,
        void (PortalScreenCast::*answered)(uint, const QVariantMap&));
    void EnterStep(Step step);
    void Succeed();
    // The share failed once the desktop offered it: conclusive, so that no other way asks the
    // user again.
    void Fail(std::string why);
    // No share can be had here (no portal with the interface, no PipeWire): another way may.
    void NotOffered(std::string why);
    // Ends the share (closing the session) and gives the answer.
    void Finish(capture::CaptureAnswer answer);
    void CloseSession();

    RestoreToken token_;
    std::chrono::milliseconds patience_;
    QTimer stepTimer_;
    Step step_ = Step::Idle;
    // Asks for another session after one was refused; whether one was.
    QTimer sessionRetry_;
    bool sessionRefused_ = false;
    capture::CaptureDone done_;
    QPointer<PortalRequest> request_;
    QString session_;
    std::vector<Source> sources_;
    std::unique_ptr<PipeWireFrames> frames_;
    std::unique_ptr<QSocketNotifier> framesReadable_;
};

} // namespace lupix::wayland
