// Reading the question on screen aloud: carries out the steps of the reading
// sequence (client/logic/reading.h) through the platform's speech, and plays
// the window's sound effects so that a reading waits for them.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>

#include "client/logic/reading.h"
#include "platform/sound.h"
#include "platform/speech.h"

class QWidget;

namespace client {

class ReadingAloud final : public QObject {
public:
    // `sound` and `speech` must outlive this.
    ReadingAloud(platform::Sound& sound, platform::Speech& speech, QObject* parent = nullptr);

    // The school's default for this run, set at start.
    void setOn(bool on);
    bool isOn() const { return m_sequence.isOn(); }

    // Any key pressed in `window` or one of its controls stops the reading.
    void watchKeys(QWidget& window);

    // Plays the sound effect at `path`; a reading asked for meanwhile waits
    // for its end.
    void playEffect(const QString& path);
    void questionShown(std::string spoken);
    void cleared();
    void interrupt();
    void toggle();
    void repeat();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void carryOut(const ReadingSequence::Step& step);

    platform::Sound& m_sound;
    platform::Speech& m_speech;
    ReadingSequence m_sequence;
    QPointer<QWidget> m_window;
};

}  // namespace client
