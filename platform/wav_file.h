// Reading WAV files for the sound effects.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

struct WavSound {
    QAudioFormat format;
    QByteArray samples;
};

// A decoded sound, or why there is none.
struct WavResult {
    std::optional<WavSound> sound;
    QString error;  // empty when `sound` is set
};

// The suite's sounds are short clicks and chimes; a larger file is not one
// of them and is not read into memory.
inline constexpr qint64 kMaxWavFileMebibytes = 16;
inline constexpr qint64 kMaxWavFileBytes = kMaxWavFileMebibytes * 1024 * 1024;

// The samples of a WAV file in any encoding libsndfile reads (PCM of any
// depth, float, µ-law, A-law, ADPCM, ...), given its whole content, as
// interleaved 16-bit signed samples at the file's own rate and channel count:
// every output takes that sample format. A cut-off file gives the frames it
// holds. For another kind of file, a damaged header or no samples, the error
// says why (libsndfile's reason where it has one). Never throws.
WavResult decodeWav(const QByteArray& file);

// decodeWav of the file at `path`. Only a regular file of at most
// kMaxWavFileBytes is read: opening a named pipe would wait for a writer.
WavResult readWav(const QString& path);

}  // namespace platform
