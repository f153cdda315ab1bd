#include "KeyGrab.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lupix::x11 {

namespace {

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The X key symbol of a Qt key: letters, digits and function keys directly, other keys by the
// name both give them ("Home", "Pause", "Insert"; "space" in lower case for X). NoSymbol for
// keys that have none.
KeySym KeySymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    const QByteArray name = QKeySequence(key).toString(QKeySequence::PortableText).toLatin1();
    if (name.isEmpty())
        return NoSymbol;
    const KeySym symbol = XStringToKeysym(name.constData());
    return symbol != NoSymbol ? symbol : XStringToKeysym(name.toLower().constData());
}

unsigned ModifierMask(Qt::KeyboardModifiers modifiers)
{
    unsigned mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= ControlMask;
    if (modifiers & Qt::AltModifier)
        mask |= Mod1Mask;
    if (modifiers & Qt::MetaModifier)
        mask |= Mod4Mask;
    return mask;
}

} // namespace

KeyGrab::KeyGrab(XDisplay* display)
    : display_(display)
    , root_(DefaultRootWindow(display))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyGrab::~KeyGrab()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (holding_)
        UngrabAll(held_);
    XFlush(display_);
}

unsigned KeyGrab::NumLockMask() const
{
    const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
    if (numLock == 0)
        return 0;
    const std::unique_ptr<XModifierKeymap, decltype(&XFreeModifiermap)> map(
        XGetModifierMapping(display_), &XFreeModifiermap);
    if (!map)
        return 0;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                return 1u << modifier;
    return 0;
}

bool KeyGrab::GrabAll(const Grab& grab)
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return false;
    // What Xlib has queued goes first, so that the server sees requests in the order made.
    XFlush(display_);
    const unsigned numLock = NumLockMask();
    bool grabbed = true;
    for (unsigned locks : { 0u, unsigned(LockMask), numLock, LockMask | numLock }) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 0, static_cast<xcb_window_t>(root_),
            static_cast<std::uint16_t>(grab.modifiers | locks), static_cast<xcb_keycode_t>(grab.keycode),
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::free(error);
            grabbed = false;
        }
    }
    if (!grabbed)
        UngrabAll(grab);
    return grabbed;
}

void KeyGrab::UngrabAll(const Grab& grab)
{
    const unsigned numLock = NumLockMask();
    for (unsigned locks : { 0u, unsigned(LockMask), numLock, LockMask | numLock })
        XUngrabKey(display_, static_cast<int>(grab.keycode), grab.modifiers | locks, root_);
    XFlush(display_);
}

void KeyGrab::Bind(QKeyCombination combination, Bound done)
{
    const KeySym symbol = KeySymOf(combination.key());
    const KeyCode keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (keycode == 0) {
        done("no key of this keyboard gives it");
        return;
    }
    const Grab wanted { keycode, ModifierMask(combination.keyboardModifiers()) };
    if (holding_ && wanted.keycode == held_.keycode && wanted.modifiers == held_.modifiers) {
        done("");
        return;
    }
    // Ungrabbing a combination another program holds would take nothing from it; ungrabbing our
    // own first lets a new combination that differs only in its lock states be grabbed.
    if (holding_)
        UngrabAll(held_);
    if (!GrabAll(wanted)) {
        if (holding_ && !GrabAll(held_))
            holding_ = false;
        done("another program has taken it");
        return;
    }
    held_ = wanted;
    holding_ = true;
    down_ = false;
    done("");
}

bool KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!holding_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->detail != held_.keycode)
        return false;
    if (type == XCB_KEY_RELEASE) {
        // The release may reach one of the program's windows that took the keyboard meanwhile:
        // seen here all the same, and left to that window.
        down_ = false;
        return key->event == root_;
    }
    if (key->event != root_)
        return false;
    const unsigned modifiers = key->state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    if (modifiers != held_.modifiers)
        return true;
    if (!down_) {
        down_ = true;
        if (onActivated)
            onActivated();
    }
    return true;
}

} // namespace lupix::x11
