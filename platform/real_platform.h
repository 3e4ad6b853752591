// The real platform services of a program, made once in main() after the
// QApplication and kept until its windows are gone.
#pragma once

#include <memory>

#include "platform/espeak_speech.h"
#include "platform/platform.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_sound.h"
#include "platform/system_services.h"
#include "platform/x11_keyboard.h"

namespace platform {

// The hotkeys of the desktop the application runs on: captured for the whole
// desktop on X11, and caught while one of the program's windows has the
// keyboard elsewhere (Wayland, offscreen), where no program may capture keys.
// Needs the QGuiApplication.
std::unique_ptr<Hotkeys> makeDesktopHotkeys();

class RealPlatform {
public:
    RealPlatform();
    RealPlatform(const RealPlatform&) = delete;
    RealPlatform& operator=(const RealPlatform&) = delete;

    // The services to give a window.
    Platform platform();

private:
    QtMessageBoxes m_messageBoxes;
    QtInputBox m_inputBox;
    QtFileChooser m_fileChooser;
    QtSound m_sound;
    std::unique_ptr<Hotkeys> m_hotkeys;
    X11NumLock m_numLock;
    QtProgramLauncher m_programs;
    QtDirectories m_directories;
    SystemClock m_clock;
    StdRandom m_random;
    EspeakSpeech m_speech{m_sound};
};

}  // namespace platform
