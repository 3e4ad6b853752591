#include "tools/guiapp.h"

namespace tools {

GuiApp::GuiApp(int& argc, char** argv) {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    // The tools run in builds and CI without a display; drawing into a QImage
    // needs fonts from the platform plugin but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    m_app = std::make_unique<QGuiApplication>(argc, argv);
}

GuiApp::~GuiApp() = default;

}  // namespace tools
