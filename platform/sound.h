// Sound effects: the short WAV files played on answers and clicks.
#pragma once

#include <QString>

namespace platform {

class Sound {
public:
    virtual ~Sound() = default;

    // Starts playing the WAV file at `path` and returns at once, cutting off
    // a sound still playing. A relative path resolves against the working
    // directory; separators are '/'. A missing or unreadable file, one that is
    // not a WAV, and a machine without an audio output all play nothing. Never
    // blocks on the audio system and never reports an error to the caller.
    virtual void play(const QString& path) = 0;
};

}  // namespace platform
