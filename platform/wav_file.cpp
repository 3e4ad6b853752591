#include "platform/wav_file.h"

#include <QtEndian>
#include <cstdint>

namespace platform {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
// WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format GUID.
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr qsizetype kHeaderSize = 12;
constexpr qsizetype kChunkHeaderSize = 8;
constexpr qsizetype kFmtSize = 16;
constexpr qsizetype kExtensibleFmtSize = 40;
constexpr int kMaxChannels = 8;

std::uint16_t u16At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

std::uint32_t u32At(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::optional<QAudioFormat::SampleFormat> sampleFormatOf(std::uint16_t tag, int bits) {
    if (tag == kPcm) {
        switch (bits) {
            case 8:
                return QAudioFormat::UInt8;
            case 16:
                return QAudioFormat::Int16;
            case 32:
                return QAudioFormat::Int32;
        }
    }
    if (tag == kFloat && bits == 32) {
        return QAudioFormat::Float;
    }
    return std::nullopt;
}

// The format described by a "fmt " chunk body, or nullopt when unsupported.
std::optional<QAudioFormat> formatOf(const QByteArray& fmt) {
    if (fmt.size() < kFmtSize) {
        return std::nullopt;
    }
    std::uint16_t tag = u16At(fmt, 0);
    if (tag == kExtensible) {
        if (fmt.size() < kExtensibleFmtSize) {
            return std::nullopt;
        }
        tag = u16At(fmt, 24);
    }
    const int channels = u16At(fmt, 2);
    const std::uint32_t rate = u32At(fmt, 4);
    const int bits = u16At(fmt, 14);
    const auto sampleFormat = sampleFormatOf(tag, bits);
    if (!sampleFormat || channels < 1 || channels > kMaxChannels || rate == 0 || rate > 1'000'000) {
        return std::nullopt;
    }
    QAudioFormat format;
    format.setSampleFormat(*sampleFormat);
    format.setChannelCount(channels);
    format.setSampleRate(static_cast<int>(rate));
    return format;
}

}  // namespace

std::optional<WavSound> decodeWav(const QByteArray& file) {
    if (file.size() < kHeaderSize || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    std::optional<QAudioFormat> format;
    QByteArray samples;
    bool haveData = false;
    // The RIFF size is often wrong in files written by old tools; the chunks
    // are walked to the end of the file instead.
    for (qsizetype at = kHeaderSize; at + kChunkHeaderSize <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = u32At(file, at + 4);
        const qsizetype body = at + kChunkHeaderSize;
        const qsizetype available = std::min(size, file.size() - body);
        if (id == "fmt ") {
            format = formatOf(file.mid(body, available));
            if (!format) {
                return std::nullopt;
            }
        } else if (id == "data" && !haveData) {
            samples = file.mid(body, available);
            haveData = true;
        }
        // Chunks start on even offsets.
        at = body + size + (size & 1);
    }
    if (!format || !haveData) {
        return std::nullopt;
    }
    samples.truncate(samples.size() - samples.size() % format->bytesPerFrame());
    if (samples.isEmpty()) {
        return std::nullopt;
    }
    return WavSound{*format, samples};
}

}  // namespace platform
