#pragma once

#include "X11Display.h"
#include "desktop/GlobalShortcut.h"

#include <QAbstractNativeEventFilter>

#include <vector>

namespace lupix::x11 {

// The global shortcut on an X display: a passive grab of the key on the root window, so that the
// server gives the program the combination whichever window has the keyboard. The grab is made
// with every state of the Caps Lock and Num Lock keys, which the server counts as modifiers. A
// combination another program holds already is refused by the server, and so here.
class KeyGrab : public desktop::GlobalShortcut, private QAbstractNativeEventFilter {
public:
    explicit KeyGrab(XDisplay* display);
    ~KeyGrab() override;
    KeyGrab(const KeyGrab&) = delete;
    KeyGrab& operator=(const KeyGrab&) = delete;

    bool Offered() const override { return true; }
    void Bind(QKeyCombination combination, Bound done) override;

private:
    struct Grab {
        unsigned keycode = 0;
        unsigned modifiers = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Grabs the combination with each lock state; nothing stays grabbed when one of them fails.
    bool GrabAll(const Grab& grab);
    void UngrabAll(const Grab& grab);
    // The modifier bit that Num Lock sets on this server, 0 when no key is Num Lock.
    unsigned NumLockMask() const;

    XDisplay* display_;
    unsigned long root_ = 0;
    Grab held_ {};
    bool holding_ = false;
    // The key is down since its last press: the presses that auto-repeat sends count once.
    bool down_ = false;
};

} // namespace lupix::x11
