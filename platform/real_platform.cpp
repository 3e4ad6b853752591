#include "platform/real_platform.h"

namespace platform {

Platform RealPlatform::platform() {
    return {m_messageBoxes, m_inputBox, m_fileChooser, m_sound, m_hotkeys,
            m_numLock,      m_programs, m_directories, m_clock, m_random};
}

}  // namespace platform
