// A QGuiApplication for tools and tests that draw but show nothing.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace tools {

// Owns a QGuiApplication on the "offscreen" platform, unless QT_QPA_PLATFORM
// already names one (so a developer can still pick xcb to look at output).
// When an application object already exists, this one makes none and uses it.
class GuiApp {
public:
    GuiApp(int& argc, char** argv);
    ~GuiApp();
    GuiApp(const GuiApp&) = delete;
    GuiApp& operator=(const GuiApp&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace tools
