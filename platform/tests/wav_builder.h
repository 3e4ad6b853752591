// Builds WAV files for tests, well-formed or broken on purpose.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace platform::test {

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
    constexpr int kRate = 8000;
    QByteArray samples;
    for (int i = 0; i < kRate * ms / 1000; ++i) {
        const double level = 8000 * std::sin(2 * std::numbers::pi * 440 * i / kRate);
        samples += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(level)));
    }
    return samples;
}

inline QByteArray toneWav(int ms) {
    return riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", toneSamples(ms))});
}

}  // namespace platform::test
