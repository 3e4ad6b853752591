#include "platform/x11_keyboard.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <algorithm>
#include <cstdlib>

#include "platform/x11_keys.h"

// X headers last: they define macros (None, Bool, KeyPress, ...) that clash
// with names in Qt and in our headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The X connection of the application, or nulls when it does not run on X11.
struct X11 {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;

    explicit operator bool() const { return display != nullptr && connection != nullptr; }
};

X11 x11() {
    if (qGuiApp == nullptr) {
        return {};
    }
    const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (native == nullptr) {
        return {};
    }
    return {native->display(), native->connection()};
}

// The modifier bit that Num Lock sets; usually Mod2.
unsigned numLockMask(Display* display) {
    return XkbKeysymToModifiers(display, XK_Num_Lock);
}

}  // namespace

X11Hotkeys::X11Hotkeys(QObject* parent) : Hotkeys(parent) {
    if (x11()) {
        qGuiApp->installNativeEventFilter(this);
    }
}

X11Hotkeys::~X11Hotkeys() {
    for (const auto& [id, grab] : m_grabs) {
        ungrab(grab.keycodes);
    }
    if (qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

int X11Hotkeys::registerHotkey(int virtualKey) {
    const X11 x = x11();
    if (!x) {
        return kNoHotkey;
    }
    const bool alreadyRegistered = std::any_of(m_grabs.begin(), m_grabs.end(), [&](const auto& g) {
        return g.second.virtualKey == virtualKey;
    });
    if (alreadyRegistered) {
        return kNoHotkey;
    }

    std::vector<unsigned char> keycodes;
    for (std::uint32_t keysym : keysymsForVirtualKey(virtualKey)) {
        const KeyCode keycode = XKeysymToKeycode(x.display, keysym);
        // A keycode can belong to one hotkey only, or releasing one would free
        // the other (Clear and keypad 5 share a key, for one).
        if (keycode == 0 || isGrabbed(keycode) ||
            std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end()) {
            continue;
        }
        keycodes.push_back(keycode);
    }
    if (keycodes.empty()) {
        return kNoHotkey;
    }

    // Checked requests report a grab held by another client (BadAccess) here,
    // instead of as an asynchronous error that Qt would only log.
    const xcb_window_t root = DefaultRootWindow(x.display);
    const unsigned numLock = numLockMask(x.display);
    const std::uint16_t lockCombinations[] = {
        0, XCB_MOD_MASK_LOCK, static_cast<std::uint16_t>(numLock),
        static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK)};
    std::vector<xcb_void_cookie_t> cookies;
    for (unsigned char keycode : keycodes) {
        for (std::uint16_t modifiers : lockCombinations) {
            // owner_events = 0: the press goes to the root window even when
            // one of our own windows has the focus, so it is never typed there.
            cookies.push_back(xcb_grab_key_checked(x.connection, 0, root, modifiers, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(x.connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        ungrab(keycodes);
        return kNoHotkey;
    }

    const int id = m_nextId++;
    m_grabs.emplace(id, Grab{virtualKey, std::move(keycodes)});
    return id;
}

bool X11Hotkeys::unregisterHotkey(int id) {
    const auto found = m_grabs.find(id);
    if (found == m_grabs.end()) {
        return false;
    }
    ungrab(found->second.keycodes);
    m_grabs.erase(found);
    return true;
}

bool X11Hotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || m_grabs.empty()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    // Key press and release events share one layout. Only our grabs send key
    // events to the root window; a key typed into one of our windows is not ours.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const X11 x = x11();
    if (!x || key->event != DefaultRootWindow(x.display)) {
        return false;
    }
    for (const auto& [id, grab] : m_grabs) {
        if (std::find(grab.keycodes.begin(), grab.keycodes.end(), key->detail) ==
            grab.keycodes.end()) {
            continue;
        }
        if (type == XCB_KEY_PRESS) {
            // Queued, so that a handler that opens a modal window runs from
            // the event loop and not inside Qt's X event processing.
            QMetaObject::invokeMethod(
                this, [this, id = id] { emit activated(id); }, Qt::QueuedConnection);
        }
        return true;
    }
    return false;
}

bool X11Hotkeys::isGrabbed(unsigned char keycode) const {
    return std::any_of(m_grabs.begin(), m_grabs.end(), [keycode](const auto& g) {
        const auto& codes = g.second.keycodes;
        return std::find(codes.begin(), codes.end(), keycode) != codes.end();
    });
}

void X11Hotkeys::ungrab(const std::vector<unsigned char>& keycodes) {
    const X11 x = x11();
    if (!x) {
        return;
    }
    const xcb_window_t root = DefaultRootWindow(x.display);
    for (unsigned char keycode : keycodes) {
        // Releases this client's grabs of the key under every modifier
        // combination, and never another client's.
        xcb_ungrab_key(x.connection, keycode, root, XCB_MOD_MASK_ANY);
    }
    xcb_flush(x.connection);
}

bool X11NumLock::isOn() const {
    const X11 x = x11();
    if (!x) {
        return false;
    }
    XkbStateRec state;
    if (XkbGetState(x.display, XkbUseCoreKbd, &state) != Success) {
        return false;
    }
    return (state.locked_mods & numLockMask(x.display)) != 0;
}

void X11NumLock::toggle() {
    const X11 x = x11();
    if (!x) {
        return;
    }
    const unsigned mask = numLockMask(x.display);
    if (mask == 0) {
        return;
    }
    // Locking the modifier directly, instead of faking a press of the Num
    // Lock key, works on keyboards without that key and takes effect before
    // the next request, so that isOn() right after sees the new state.
    XkbLockModifiers(x.display, XkbUseCoreKbd, mask, isOn() ? 0 : mask);
    XFlush(x.display);
}

}  // namespace platform
