#include "testsupport/windows.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QImage>

namespace testsupport {

namespace {

// Marks a modal window the watcher has seen, for as long as it is up: the
// next window may come up at the address of the last one before a look sees
// no window at all, and a window that comes up again is a new one.
constexpr char kSeen[] = "testsupportSeen";
enum Seen { kNew = 0, kActedOn, kGivenUp };

}  // namespace

ProgramDir::ProgramDir()
    : m_store(m_dir.path().toStdString(), store::StoreOptions{.env = &m_faults}) {}

QStringList ProgramDir::messages() const {
    QStringList texts;
    for (const platform::Message& message : fake.messageBoxes.shown())
        texts << message.text;
    return texts;
}

void closeTopLevelWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
}

ModalWatcher::ModalWatcher() {
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::look);
    m_timer.start(5);
}

void ModalWatcher::then(std::function<void(QWidget&)> act) {
    m_actions.push_back({[](QWidget&) { return true; }, std::move(act)});
}

bool ModalWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        watched->setProperty(kSeen, QVariant());
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

void ModalWatcher::look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    const int state = modal->property(kSeen).toInt();
    // A window that would not close even by its close box is left alone.
    if (state == kGivenUp)
        return;
    m_seen << modal->windowTitle();
    if (state == kNew)
        modal->installEventFilter(this);
    modal->setProperty(kSeen, state == kNew ? kActedOn : kGivenUp);
    if (state != kNew || m_actions.empty() || !m_actions.front().fits(*modal)) {
        modal->close();
        return;
    }
    const Action action = std::move(m_actions.front());
    m_actions.pop_front();
    action.act(*modal);
}

QByteArray pngOf(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace testsupport
