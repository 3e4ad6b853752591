// The platform services a window receives through its constructor. Windows
// reach the desktop, the keyboard, the clock and other programs only through
// these, so that a test can put fakes in their place (fake_platform.h) and the
// programs the real ones (real_platform.h).
#pragma once

#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/file_chooser.h"
#include "platform/hotkeys.h"
#include "platform/input_box.h"
#include "platform/message_boxes.h"
#include "platform/num_lock.h"
#include "platform/program_launcher.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/speech.h"

namespace platform {

// References to services owned elsewhere (by RealPlatform or FakePlatform),
// which must outlive every window given them. Cheap to copy: a window keeps
// its own copy.
struct Platform {
    MessageBoxes& messageBoxes;
    InputBox& inputBox;
    FileChooser& fileChooser;
    Sound& sound;
    Hotkeys& hotkeys;
    NumLock& numLock;
    ProgramLauncher& programs;
    Directories& directories;
    Clock& clock;
    Random& random;
    Speech& speech;
};

}  // namespace platform
