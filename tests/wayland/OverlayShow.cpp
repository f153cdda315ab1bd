// lupix-overlay-show: shows the overlay tests' picture on the compositor's overlay layer and
// keeps it there until killed, for the test that kills it.
#include "OverlayPicture.h"
#include "wayland/LensOverlay.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::string failure;
    std::unique_ptr<lupix::wayland::LensOverlay> overlay = lupix::wayland::LensOverlay::Open(failure);
    if (overlay == nullptr) {
        std::cerr << "lupix-overlay-show: " << failure << "\n";
        return 1;
    }
    overlay->onFailed = [](const std::string& why) {
        std::cerr << "lupix-overlay-show: " << why << "\n";
        QCoreApplication::exit(1);
    };
    const lupix::wayland::DeviceSpace space = overlay->Space();
    const lupix::raster::Bitmap picture = e2e::OverlayPicture(space);
    overlay->Show(picture, e2e::OverlayShape(space), picture.Bounds());
    return QCoreApplication::exec();
}
