/*
 * Takes one screenshot through the portal and answers with a single picture, or with a reason for
 * having none. Begin() arms `answer_` with the patience and a lateness message, then sends the
 * request; OnResponse() or the failure callback gives the answer. `request_` is non-null while a
 * request is outstanding, which is how GiveUpWaiting() tells a late request from an answered one.
 */
#include "PortalScreenshot.h"

#include "PictureFile.h"
#include "PortalRequest.h"
#include "capture/SecondsText.h"
#include "desktop/QtBitmap.h"

#include <QDBusConnection>
#include <QUrl>

namespace lupix::wayland {

PortalScreenshot::PortalScreenshot(std::chrono::milliseconds patience)
    : patience_(patience)
    , answer_([this] { GiveUpWaiting(); })
{
}

PortalScreenshot::~PortalScreenshot() = default;

void PortalScreenshot::Begin(capture::CaptureDone done)
{
    // An earlier request's answer, should it still come, goes to nobody.
    Dismiss();
    // GNOME asks the user the first time, and its answer comes long after the press gave up.
    answer_.Start(std::move(done), patience_,
        { {},
            "the screenshot service did not answer within " + capture::SecondsText(patience_)
                + " (if the desktop asks whether Lupix may take screenshots, allow it and press again)" });
    // `done` already belongs to `answer_` here, so this failure is given through it too.
    if (!QDBusConnection::sessionBus().isConnected()) {
        answer_.Give({ {}, "there is no session bus to reach the screenshot service on" });
        return;
    }
    // Taken before the request is sent, so the picture made for it comes later than this moment.
    requested_ = std::chrono::system_clock::now();
    request_ = new PortalRequest(
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"), { QString() },
        { { QStringLiteral("interactive"), false } },
        [this](uint code, const QVariantMap& results) {
            // Cleared before the answer is given: the request object lives on until the event loop
            // deletes it, and GiveUpWaiting() would otherwise take it for unanswered.
            request_ = nullptr;
            OnResponse(code, results);
        },
        [this](const QString& error) {
            request_ = nullptr;
            answer_.Give({ {}, "no screenshot service answered (" + error.toStdString() + ")" });
        },
        this);
}

void PortalScreenshot::Dismiss()
{
    if (request_)
        request_->Dismiss();
}

void PortalScreenshot::GiveUpWaiting()
{
    if (!request_)
        return;
    // Copied into the callback because another Begin() may overwrite `requested_` before the late
    // answer comes.
    const std::chrono::system_clock::time_point requested = requested_;
    request_->Redirect([requested](uint code, const QVariantMap& results) {
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (code == 0 && uri.isLocalFile())
            DiscardPictureFile(uri.toLocalFile(), requested);
    });
    // Letting go of the pointer keeps the next Begin() from dismissing this request, which would
    // leave its late picture undeleted. The request remains a child of this object and so ends
    // with it at the latest.
    request_ = nullptr;
}

void PortalScreenshot::OnResponse(uint code, const QVariantMap& results)
{
    if (code != 0) {
        answer_.Give(
            { {}, code == 1 ? "the screenshot was refused" : "the screenshot service could not take the picture" });
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        answer_.Give({ {}, "the screenshot service gave no file (\"" + uri.toString().toStdString() + "\")" });
        return;
    }
    std::string failure;
    const QImage picture = TakePictureFile(uri.toLocalFile(), requested_, failure);
    // A null image is the sign of failure, with the reason in `failure`.
    if (picture.isNull()) {
        answer_.Give({ {}, failure });
        return;
    }
    // The one picture of every monitor, laid over the whole screen.
    capture::CaptureAnswer answer;
    // The place is given by its edges, not a size: a picture of 3840 by 1080 covers { 0, 0, 3840,
    // 1080 }.
    answer.monitors.push_back({ desktop::FromQImage(picture), { 0, 0, picture.width(), picture.height() } });
    answer_.Give(std::move(answer));
}

} // namespace lupix::wayland
