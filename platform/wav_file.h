// Reading WAV files for the sound effects.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <optional>

namespace platform {

struct WavSound {
    QAudioFormat format;
    QByteArray samples;
};

// The samples of a RIFF/WAVE file of uncompressed PCM (8, 16 or 32 bits) or
// 32-bit float, mono or multi-channel, given its whole content. A data chunk
// cut short by a truncated file gives the whole frames it holds. nullopt for
// anything else: another encoding, a missing or damaged header, no samples.
std::optional<WavSound> decodeWav(const QByteArray& file);

}  // namespace platform
