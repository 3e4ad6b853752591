// Builds WAV files for tests, well-formed or broken on purpose: by hand, or
// in any encoding through libsndfile.
#pragma once

#include <sndfile.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>
#include <vector>

namespace platform::test {

// The sample rate of the test tones.
inline constexpr int kToneRate = 8000;

// Opens like a WAV file and is none.
inline const QByteArray kNotAWav = "RIFF but nothing a decoder wants";

inline QByteArray le16(std::uint16_t v) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

inline QByteArray le32(std::uint32_t v) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

// One chunk, padded to an even length as RIFF asks.
inline QByteArray chunk(const QByteArray& id, const QByteArray& body) {
    QByteArray bytes = id + le32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0) {
        bytes.append('\0');
    }
    return bytes;
}

// The body of a plain 16-byte "fmt " chunk.
inline QByteArray fmtBody(std::uint16_t tag, int channels, int rate, int bits) {
    const int blockAlign = channels * bits / 8;
    return le16(tag) + le16(static_cast<std::uint16_t>(channels)) +
           le32(static_cast<std::uint32_t>(rate)) +
           le32(static_cast<std::uint32_t>(rate * blockAlign)) +
           le16(static_cast<std::uint16_t>(blockAlign)) + le16(static_cast<std::uint16_t>(bits));
}

inline QByteArray riff(const QList<QByteArray>& chunks) {
    QByteArray body = "WAVE";
    for (const QByteArray& c : chunks) {
        body += c;
    }
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// `ms` milliseconds of a 440 Hz tone, 16-bit mono at 8 kHz.
inline QByteArray toneSamples(int ms) {
    QByteArray samples;
    for (int i = 0; i < kToneRate * ms / 1000; ++i) {
        const double level = 8000 * std::sin(2 * std::numbers::pi * 440 * i / kToneRate);
        samples += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(level)));
    }
    return samples;
}

inline QByteArray toneWav(int ms) {
    return riff({chunk("fmt ", fmtBody(1, 1, kToneRate, 16)), chunk("data", toneSamples(ms))});
}

// `frames` frames of interleaved 16-bit samples at `rate`: a tone at half
// of full scale, a different pitch in each channel so that mixed-up channels
// show.
inline std::vector<std::int16_t> toneFrames(int frames, int channels, int rate) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double level = 16000 * std::sin(2 * std::numbers::pi * 440 * (c + 1) * i / rate);
            samples.push_back(static_cast<std::int16_t>(std::lround(level)));
        }
    }
    return samples;
}

// Writes `samples` (interleaved) through libsndfile as a file of `format`
// (such as SF_FORMAT_WAV | SF_FORMAT_ULAW). False when libsndfile refuses.
template <typename Sample>
bool writeSndfile(const QString& path, const std::vector<Sample>& samples, int channels, int rate,
                  int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    // A float file holds full scale as ±1, as editors write it.
    sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
    const auto count = static_cast<sf_count_t>(samples.size());
    sf_count_t written = 0;
    if constexpr (std::is_same_v<Sample, float>) {
        written = sf_write_float(file, samples.data(), count);
    } else {
        written = sf_write_short(file, samples.data(), count);
    }
    return sf_close(file) == 0 && written == count;
}

}  // namespace platform::test
