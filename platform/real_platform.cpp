/*
 * Builds a program's real services once and hands them out as one Platform of references to its
 * own members.
 */
#include "platform/real_platform.h"

#include <QGuiApplication>
#include <QString>

#include "platform/focus_hotkeys.h"

namespace platform {

std::unique_ptr<Hotkeys> makeDesktopHotkeys() {
    // Only the xcb platform is X11; any other platform name gets the focus-bound hotkeys.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        return std::make_unique<X11Hotkeys>();
    }
    return std::make_unique<FocusHotkeys>();
}

RealPlatform::RealPlatform() : m_hotkeys(makeDesktopHotkeys()) {}

Platform RealPlatform::platform() {
    return {m_messageBoxes, m_inputBox,    m_fileChooser, m_sound,  *m_hotkeys, m_numLock,
            m_programs,     m_directories, m_clock,       m_random, m_speech};
}

}  // namespace platform
