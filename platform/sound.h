// Sound: the short WAV effects played on answers and clicks, and audio held
// in memory (speech), one sound at a time.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

// Mono 16-bit samples held in memory.
struct PcmSound {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    bool operator==(const PcmSound&) const = default;
};

// Names one sound that play() or playPcm() started: never 0, never given
// twice by one Sound.
using SoundId = std::uint64_t;

class Sound : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts playing the WAV file at `path` and returns at once, cutting off
    // a sound still playing. A relative path resolves against the working
    // directory; separators are '/'. A missing or unreadable file, one that is
    // not a WAV, and a machine without an audio output all play nothing. Never
    // blocks on the audio system and never reports an error to the caller.
    virtual SoundId play(const QString& path) = 0;

    // The same for audio in memory. Empty samples or a rate of 0 play nothing.
    virtual SoundId playPcm(const PcmSound& sound) = 0;

    // Stops sound `id` if it still plays; a later sound plays on. Returns at
    // once.
    virtual void stop(SoundId id) = 0;

signals:
    // Sound `id` has ended by itself: played to its end, or found to play
    // nothing at all (no audio output, a file that cannot be played). Never
    // for a sound that was cut off or stopped. Delivered through the event
    // loop of the thread that made the Sound, never from inside a call.
    void finished(platform::SoundId id);
};

}  // namespace platform
