// Sound effects through Qt Multimedia.
#pragma once

#include <functional>
#include <memory>

#include "platform/sound.h"

namespace platform {

// Reads the WAV file itself (wav_file.h), or takes the samples in memory, and
// writes them to the default audio output through a QAudioSink. Plays nothing when the machine
// has no audio output (a headless test machine, a PC without a sound server);
// that is asked before every sound, since outputs come and go. A file that
// cannot be read or decoded plays nothing either, and is named on standard
// error with the reason, once per file for the life of the program.
//
// All audio work (reading the file, talking to the sound server) happens on
// one audio thread shared by the whole program (service_thread.h): play()
// only posts the request there, so a slow disk or a sound server that stops
// answering can delay sounds but never the windows.
//
// QSoundEffect is not used: in Qt 6.4 a file its loader cannot finish (an
// empty or cut-off WAV) leaves the loader thread running, and the next
// QSoundEffect that changes its source or is destroyed waits for that thread
// for ever.
class QtSound final : public Sound {
public:
    // Needs a QCoreApplication.
    QtSound();
    ~QtSound() override;
    QtSound(const QtSound&) = delete;
    QtSound& operator=(const QtSound&) = delete;

    SoundId play(const QString& path) override;
    SoundId playPcm(const PcmSound& sound) override;
    void stop(SoundId id) override;

    // Whether every request so far has been handled by the audio thread:
    // started, found to play nothing, or stopped.
    bool isSettled() const;
    // Whether a sound is being played right now.
    bool isPlaying() const;

private:
    struct State;
    class Player;

    SoundId post(std::function<void(Player&, SoundId)> request);

    std::shared_ptr<State> m_state;
    Player* m_player;  // lives in the audio thread, which deletes it
    SoundId m_lastId = 0;
};

}  // namespace platform
