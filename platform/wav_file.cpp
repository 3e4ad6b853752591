#include "platform/wav_file.h"

#include <sndfile.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace platform {

namespace {

constexpr sf_count_t kFramesPerRead = 4096;

// libsndfile reads the file's content from memory through these.
struct MemoryFile {
    const QByteArray& bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void* user) {
    return static_cast<MemoryFile*>(user)->bytes.size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->at;
    } else if (whence == SEEK_END) {
        base = file->bytes.size();
    }
    if (base + offset < 0) {
        return -1;
    }
    file->at = base + offset;
    return file->at;
}

sf_count_t memoryRead(void* to, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t length = std::clamp<sf_count_t>(file->bytes.size() - file->at, 0, count);
    if (length > 0) {
        std::memcpy(to, file->bytes.constData() + file->at, static_cast<size_t>(length));
        file->at += length;
    }
    return length;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

struct CloseSndFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFileHandle = std::unique_ptr<SNDFILE, CloseSndFile>;

// libsndfile also reads AIFF, FLAC, MP3 and more; a file of another kind
// under a .wav name is a mistake worth reporting, not a sound to play.
bool isWav(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
            return true;
        default:
            return false;
    }
}

// A float file may go beyond full scale: clipped, not wrapped round into a
// loud crack; a sample that is not a number is taken as silence.
std::int16_t toInt16(float sample) {
    constexpr float kLowest = std::numeric_limits<std::int16_t>::min();
    constexpr float kHighest = std::numeric_limits<std::int16_t>::max();
    if (std::isnan(sample)) {
        return 0;
    }
    return static_cast<std::int16_t>(
        std::clamp(std::nearbyint(sample * -kLowest), kLowest, kHighest));
}

WavResult failure(const QString& error) {
    return {std::nullopt, error};
}

WavResult decode(const QByteArray& file) {
    MemoryFile memory{file};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    const SndFileHandle sound(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!sound) {
        return failure(QString::fromUtf8(sf_strerror(nullptr)));
    }
    if (!isWav(info.format)) {
        return failure(QStringLiteral("not a WAV file"));
    }
    if (info.channels < 1 || info.samplerate < 1) {
        return failure(QStringLiteral("no channels or no sample rate"));
    }
    // Read as float, which libsndfile gives with full scale at ±1 whatever
    // the encoding, and narrowed here: asked for shorts, libsndfile hands over
    // a float file's samples unscaled (full scale as ±1, near silence).
    const auto channels = static_cast<size_t>(info.channels);
    std::vector<float> block(static_cast<size_t>(kFramesPerRead) * channels);
    QByteArray samples;
    // The frame count in the header is not trusted: a cut-off or damaged
    // file holds fewer, and libsndfile stops where the data ends.
    for (;;) {
        const sf_count_t frames = sf_readf_float(sound.get(), block.data(), kFramesPerRead);
        if (frames <= 0) {
            break;
        }
        const size_t count = static_cast<size_t>(frames) * channels;
        const qsizetype at = samples.size();
        samples.resize(at + static_cast<qsizetype>(count * sizeof(std::int16_t)));
        auto* out = reinterpret_cast<std::int16_t*>(samples.data() + at);
        std::transform(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count), out,
                       toInt16);
    }
    if (samples.isEmpty()) {
        const int error = sf_error(sound.get());
        return failure(error != SF_ERR_NO_ERROR ? QString::fromUtf8(sf_error_number(error))
                                                : QStringLiteral("no samples"));
    }
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(info.channels);
    format.setSampleRate(info.samplerate);
    return {WavSound{format, samples}, {}};
}

// The sound is played from a thread where an escaping exception would end
// the program.
template <typename Read>
WavResult withoutThrowing(Read read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return failure(QStringLiteral("out of memory"));
    }
}

}  // namespace

WavResult decodeWav(const QByteArray& file) {
    return withoutThrowing([&file] { return decode(file); });
}

WavResult readWav(const QString& path) {
    return withoutThrowing([&path] {
        const QFileInfo info(path);
        if (!info.exists()) {
            return failure(QStringLiteral("no such file"));
        }
        if (!info.isFile()) {
            return failure(QStringLiteral("not a regular file"));
        }
        if (info.size() > kMaxWavFileBytes) {
            return failure(QStringLiteral("larger than %1 MiB").arg(kMaxWavFileMebibytes));
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return failure(file.errorString());
        }
        return decode(file.readAll());
    });
}

}  // namespace platform
