// Speech in Mandarin: synthesised by espeak-ng into memory
// (mandarin_voice.h) and played through the program's Sound.
#pragma once

#include <QObject>
#include <memory>

#include "platform/sound.h"
#include "platform/speech.h"

namespace platform {

// Synthesis runs on a thread of its own shared by the whole program
// (service_thread.h); say() only posts the text there, and the audio is
// handed to the Sound once it is ready, unless another say() or stop() came
// meanwhile. The Sound plays it like any other sound: it cuts off a sound
// still playing and is cut off by the next, and without an audio output it
// plays nothing and never blocks. Where espeak-ng's data or its Mandarin
// voice is missing nothing is read.
class EspeakSpeech final : public QObject, public Speech {
public:
    // Needs a QCoreApplication. `sound` must outlive this.
    explicit EspeakSpeech(Sound& sound);
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    void say(const QString& text) override;
    void stop() override;

    // Whether every text said so far has been synthesised or dropped.
    bool isSettled() const;

private:
    struct State;
    class Synthesizer;

    void onSynthesized(std::uint64_t reading, const PcmSound& audio);

    Sound& m_sound;
    std::shared_ptr<State> m_state;
    Synthesizer* m_synthesizer = nullptr;  // lives in the speech thread, which deletes it
    std::uint64_t m_reading = 0;           // the reading asked for last
    SoundId m_playing = 0;                 // its sound, once handed to m_sound
};

}  // namespace platform
