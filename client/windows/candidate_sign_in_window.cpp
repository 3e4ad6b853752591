/*
 * Builds the sign-in form at fixed positions, with a banner and a placeholder photo painted at run
 * time. start checks the installation: on a problem it reports it and quits; otherwise it fills
 * the licence-class list from the store. Each selection shows that class's qualification. OK
 * records the class and its bank in the run state and replaces any earlier MainWindow, keeping the
 * new one only if its start succeeds. Every failure path ends through m_quit.
 */
#include "client/windows/candidate_sign_in_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <memory>

#include "client/logic/sign_in.h"
#include "client/logic/startup.h"
#include "client/logic/texts.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"
#include "platform/exit_status.h"

namespace client {

namespace {

constexpr QSize kWindowSize(783, 600);

// The decoration of the form is drawn here rather than shipped as pictures.
QPixmap bannerPicture(QSize size) {
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(20, 70, 150));
    gradient.setColorAt(1, QColor(120, 180, 230));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 6));
    // Diagonal stripes, one every 60 pixels. Starting at minus the height lets stripes that begin
    // off the left edge still cross the picture, so its lower-left corner is striped too.
    for (int x = -size.height(); x < size.width(); x += 60)
        painter.drawLine(x, size.height(), x + size.height(), 0);
    return picture;
}

QPixmap photoPicture(QSize size) {
    QPixmap picture(size);
    picture.fill(QColor(225, 232, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 165, 185));
    // The head is a third of the width, centred, a fifth of the way down, with the shoulders 10
    // pixels below it. For the 295 by 395 photo, that puts a 98-pixel head at (98, 79).
    const int head = size.width() / 3;
    painter.drawEllipse(QRect((size.width() - head) / 2, size.height() / 5, head, head));
    painter.drawRoundedRect(QRect(size.width() / 6, size.height() / 5 + head + 10,
                                  size.width() * 2 / 3, size.height() / 2),
                            30, 30);
    return picture;
}

}  // namespace

void quitAfterFailure() {
    // Queued, so the handler that failed runs to its end first; the status
    // tells scripts and session managers that the client did not just close.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(platform::kFailureExitStatus); },
        Qt::QueuedConnection);
}

// An empty quit falls back to quitAfterFailure, so m_quit is always callable.
CandidateSignInWindow::CandidateSignInWindow(RunState& state, store::RecordStore& store,
                                             platform::Platform platform,
                                             std::function<void()> quit, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_store(store),
      m_platform(platform),
      m_quit(quit ? std::move(quit) : std::function<void()>(quitAfterFailure)) {
    createControls();
}

CandidateSignInWindow::~CandidateSignInWindow() = default;

void CandidateSignInWindow::start() {
    // A data directory that cannot serve says so, naming it, rather than
    // showing an empty list of classes.
    if (const auto problem =
            platform::checkInstallation(m_platform.directories.installation(), kSchoolTablesRead)) {
        m_platform.messageBoxes.show(this, {.text = qtText(*problem)});
        // By default m_quit only schedules the exit, so the return is what keeps the class list
        // from being filled.
        m_quit();
        return;
    }
    onSignInCreated();
}

MainWindow* CandidateSignInWindow::mainWindow() const {
    return m_mainWindow.get();
}

void CandidateSignInWindow::createControls() {
    setFixedSize(kWindowSize);

    m_bannerPicture = new QLabel(this);
    m_bannerPicture->setObjectName(QStringLiteral("图片框1"));
    m_bannerPicture->setGeometry(-1, -1, 778, 128);
    // Painted after setGeometry, so the pixmap matches the label's final size.
    m_bannerPicture->setPixmap(bannerPicture(m_bannerPicture->size()));

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("分组框2"));
    m_frame->setGeometry(14, 133, 750, 410);

    m_photo = new QLabel(m_frame);
    m_photo->setObjectName(QStringLiteral("图片框2"));
    m_photo->setGeometry(4, 11, 295, 395);
    m_photo->setPixmap(photoPicture(m_photo->size()));

    // Labels created without text get their text later, and each of those calls adjustSize again
    // after setText.
    auto label = [this](const char* name, QPoint at, std::string_view text = {}) {
        auto* control = new QLabel(qtText(text), m_frame);
        control->setObjectName(QString::fromUtf8(name));
        control->move(at);
        control->adjustSize();
        return control;
    };
    m_hallCaption = label("标签7", {356, 60});
    label("标签8", {320, 106}, text::kSampleCandidateId);
    label("标签9", {320, 154}, text::kSampleCandidateName);
    label("标签6", {344, 220}, text::kLicenceClassLabel);
    m_qualification = label("标签5", {544, 212});
    label("标签1", {389, 330}, text::kPressOkHint);

    m_classes = new QComboBox(m_frame);
    m_classes->setObjectName(QStringLiteral("组合框2"));
    m_classes->setGeometry(397, 215, 140, 20);

    m_ok = new QPushButton(qtText(text::kOk), m_frame);
    m_ok->setObjectName(QStringLiteral("按钮1"));
    m_ok->setGeometry(425, 257, 88, 56);

    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("标签2"));
    m_banner->setGeometry(16, 544, 744, 32);

    connect(m_classes, &QComboBox::currentIndexChanged, this,
            &CandidateSignInWindow::onClassSelected);
    connect(m_ok, &QPushButton::clicked, this, &CandidateSignInWindow::onSignInOk);
}

void CandidateSignInWindow::onSignInCreated() {
    m_state.programDir = stdText(m_platform.directories.programDir());
    setWindowTitle(qtText(text::kSignInCaption));
    m_banner->setText(qtText(signInBanner()));
    m_hallCaption->setText(qtText(text::kSignInHallCaption));
    m_hallCaption->adjustSize();

    // A missing licence-class table leaves the list empty; OK then reports the
    // empty class and ends the program.
    {
        // Blocked so that clear, addItem and setCurrentIndex do not call onClassSelected on every
        // change; it runs once below for the final selection.
        const QSignalBlocker blocker(m_classes);
        m_classes->clear();
        const auto classes = readLicenceClasses(m_store);
        // A missing table gives nullopt, which is treated as no classes.
        for (const std::string& item : classes.value_or(std::vector<std::string>()))
            m_classes->addItem(qtText(item));
        m_classes->setCurrentIndex(0);
    }
    // Called directly because the blocker suppressed the signal. With no classes, it looks up the
    // empty text.
    onClassSelected();
}

void CandidateSignInWindow::onClassSelected() {
    const auto qualification = qualificationOf(m_store, stdText(m_classes->currentText()));
    // A class with no qualification shows an empty label.
    m_qualification->setText(qtText(qualification.value_or(std::string())));
    m_qualification->adjustSize();
}

void CandidateSignInWindow::onSignInOk() {
    m_store.closeAllTables();
    m_state.candidateClass = stdText(m_classes->currentText());
    // An empty class ends here, before any main window is made.
    if (isEmptyClass(m_state.candidateClass)) {
        m_platform.messageBoxes.show(this, {.text = qtText(text::kEmptyClass)});
        m_quit();
        return;
    }
    // The old window is destroyed before the new one is built, so the two never exist at once.
    m_mainWindow.reset();
    // The bank is chosen by the selected position, not by its text.
    m_state.bankFile = std::string(bankForPosition(m_classes->currentIndex()));
    m_store.closeAllTables();
    m_mainWindow = std::make_unique<MainWindow>(m_state, m_store, m_platform, m_quit);
    // A failed start leaves mainWindow() returning null.
    if (m_mainWindow->start(this))
        m_mainWindow->show();
    else
        m_mainWindow.reset();
}

}  // namespace client
