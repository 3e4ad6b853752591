// The exam client's first window: the candidate picks a licence class, which
// fixes the class and the question bank for the run, and OK opens MainWindow.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "client/logic/run_state.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace client {

class MainWindow;

class CandidateSignInWindow final : public QWidget {
public:
    // `quit` ends the program (after an empty class); by default it asks the
    // event loop to quit as soon as it runs. The store, the platform services
    // and the run state must outlive this window and the main window it opens.
    CandidateSignInWindow(RunState& state, store::RecordStore& store, platform::Platform platform,
                          std::function<void()> quit = {}, QWidget* parent = nullptr);
    ~CandidateSignInWindow() override;

    // The start-up, before the window is shown: notes the program directory
    // and fills the licence classes from 准驾车型.
    void start();

    // The main window opened by OK; null before OK or when it did not start.
    MainWindow* mainWindow() const;

    void onClassSelected();
    void onSignInOk();

private:
    void createControls();
    void onSignInCreated();

    RunState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;
    std::function<void()> m_quit;

    QLabel* m_banner = nullptr;
    QLabel* m_hallCaption = nullptr;
    QComboBox* m_classes = nullptr;
    QLabel* m_qualification = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_bannerPicture = nullptr;
    QLabel* m_photo = nullptr;
    QGroupBox* m_frame = nullptr;
    // Owned here so that closing it (which ends the program) is followed by
    // its destruction, which releases the hotkeys and Num Lock.
    std::unique_ptr<MainWindow> m_mainWindow;
};

// The program's default way to end after a failure it has reported: the
// event loop ends with platform::kFailureExitStatus once it runs, so it also
// works from a handler that runs before exec().
void quitAfterFailure();

}  // namespace client
