/*
 * Connects ReadingSequence to the platform's sound and speech. Each event (an effect ending, a
 * toggle, a question shown, a key press, a clear or a repeat) goes to the sequence, and the Step
 * it returns is carried out by stopping and then possibly starting speech.
 */
#include "client/windows/reading_aloud.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "client/windows/qt_text.h"

namespace client {

ReadingAloud::ReadingAloud(platform::Sound& sound, platform::Speech& speech, QObject* parent)
    : QObject(parent), m_sound(sound), m_speech(speech) {
    // When an effect ends, the sequence can start a reading that was waiting for it.
    connect(&m_sound, &platform::Sound::finished, this,
            [this](platform::SoundId id) { carryOut(m_sequence.soundEnded(id)); });
}

void ReadingAloud::setOn(bool on) {
    if (on != m_sequence.isOn())
        carryOut(m_sequence.toggled());
}

void ReadingAloud::watchKeys(QWidget& window) {
    m_window = &window;
    // On the application: a key goes to the control with the focus first.
    qApp->installEventFilter(this);
}

bool ReadingAloud::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses aimed at the watched window or its descendants interrupt. Returning false
    // still lets every key reach its control.
    if (event->type() == QEvent::KeyPress && m_window && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == m_window || m_window->isAncestorOf(widget))
            interrupt();
    }
    return false;
}

void ReadingAloud::playEffect(const QString& path) {
    m_sequence.effectStarted(m_sound.play(path));
}

void ReadingAloud::questionShown(std::string spoken) {
    carryOut(m_sequence.questionShown(std::move(spoken)));
}

void ReadingAloud::cleared() {
    carryOut(m_sequence.cleared());
}

void ReadingAloud::interrupt() {
    carryOut(m_sequence.interrupted());
}

void ReadingAloud::toggle() {
    carryOut(m_sequence.toggled());
}

void ReadingAloud::repeat() {
    carryOut(m_sequence.repeated());
}

void ReadingAloud::carryOut(const ReadingSequence::Step& step) {
    // Stopping comes before saying, so the earlier speech ends before the new text is handed over.
    if (step.stop)
        m_speech.stop();
    if (step.say)
        m_speech.say(qtText(*step.say));
}

}  // namespace client
