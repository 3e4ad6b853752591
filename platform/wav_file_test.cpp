/*
 * Checks decodeWav and readWav against many inputs: sounds that libsndfile writes in many WAV
 * encodings, hand-built RIFF files with extra, padded or wrong fields, cut-off files, broken
 * bytes, and paths that are not a regular file or are too large. Encoded files are written into a
 * temporary directory for each test and read back through readWav, while hand-built bytes go
 * straight to decodeWav. The decoded sound is compared with its source tone either sample for
 * sample or, for lossy encodings, by level and by root mean square error relative to the source.
 */
#include "platform/wav_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>

#include "platform/tests/wav_builder.h"

namespace platform {
namespace {

using test::chunk;
using test::fmtBody;
using test::riff;

constexpr int kFrames = 3000;

// Reads the bytes as native 16-bit samples; halving the size drops an odd trailing byte.
std::vector<std::int16_t> samplesOf(const WavSound& sound) {
    std::vector<std::int16_t> samples(static_cast<size_t>(sound.samples.size()) / 2);
    std::memcpy(samples.data(), sound.samples.constData(), samples.size() * 2);
    return samples;
}

// An empty vector would divide zero by zero; every caller here passes samples.
double rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Root mean square of the difference, as a share of the source's own level.
double relativeError(const std::vector<std::int16_t>& decoded,
                     const std::vector<std::int16_t>& source) {
    // The loop is sized by the source, so decoded must be at least as long, which the caller
    // ensures by resizing it first.
    std::vector<std::int16_t> difference(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        difference[i] = static_cast<std::int16_t>(decoded[i] - source[i]);
    }
    return rms(difference) / rms(source);
}

// An unreadable file gives an empty array, which then fails the decode.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QTemporaryDir removes the directory and the files written into it when the fixture is destroyed.
class WavFiles : public ::testing::Test {
protected:
    QString pathOf(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_dir;
};

// name serves both as the file name in the temporary directory and as the test's name.
struct EncodingCase {
    const char* name;
    int format;
    int channels;
    int rate;
    // Frames per block of a block codec: the encoder pads the last block.
    int blockFrames;
    // Largest relative error allowed; 0 for an encoding that must give back
    // the very samples written.
    double tolerance;
};

class DecodeWavEncodings : public WavFiles, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(DecodeWavEncodings, GivesTheSourceSamples) {
    const EncodingCase& c = GetParam();
    const auto source = test::toneFrames(kFrames, c.channels, c.rate);
    ASSERT_TRUE(test::writeSndfile(pathOf(c.name), source, c.channels, c.rate, c.format));

    // Going through readWav also passes the file through its existence, type and size checks.
    const WavResult read = readWav(pathOf(c.name));
    ASSERT_TRUE(read.sound.has_value()) << read.error.toStdString();
    EXPECT_TRUE(read.error.isEmpty());
    const WavSound& sound = *read.sound;
    EXPECT_EQ(sound.format.sampleFormat(), QAudioFormat::Int16);
    EXPECT_EQ(sound.format.channelCount(), c.channels);
    EXPECT_EQ(sound.format.sampleRate(), c.rate);
    auto decoded = samplesOf(sound);
    // A block codec decodes whole blocks, so the frame count rounds up: 3000 frames in 320-frame
    // GSM blocks give (3000 + 319) / 320 = 10 blocks, or 3200 frames.
    const int blocks = (kFrames + c.blockFrames - 1) / c.blockFrames;
    ASSERT_EQ(decoded.size(), static_cast<size_t>(blocks * c.blockFrames * c.channels));
    // The padded frames past the source are dropped before the comparison.
    decoded.resize(source.size());
    if (c.tolerance == 0) {
        EXPECT_EQ(decoded, source);
    } else {
        // Besides the error bound, at least half of the source's level must come back.
        EXPECT_GT(rms(decoded), rms(source) / 2);
        EXPECT_LT(relativeError(decoded, source), c.tolerance);
    }
}

// PCM of 16 bits or more, float and double must return exactly the written samples. Unsigned 8-bit
// PCM keeps only the high byte of each sample, so like µ-law and A-law it gets an error bound.
// ADPCM and GSM get looser bounds and their block size in frames.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeWavEncodings,
    ::testing::Values(
        EncodingCase{"Pcm8Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, 1, 0.02},
        EncodingCase{"Pcm16Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 1, 0},
        EncodingCase{"Pcm16Stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 1, 0},
        EncodingCase{"Pcm24Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 48000, 1, 0},
        EncodingCase{"Pcm24Stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, 1, 0},
        EncodingCase{"Pcm32Stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 2, 22050, 1, 0},
        EncodingCase{"FloatStereo", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 22050, 1, 0},
        EncodingCase{"DoubleMono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 1, 22050, 1, 0},
        EncodingCase{"ExtensiblePcm24Stereo", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 48000, 1, 0},
        EncodingCase{"UlawMono", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000, 1, 0.02},
        EncodingCase{"UlawStereo", SF_FORMAT_WAV | SF_FORMAT_ULAW, 2, 8000, 1, 0.02},
        EncodingCase{"AlawMono", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000, 1, 0.02},
        EncodingCase{"ImaAdpcmMono", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050, 1017, 0.08},
        EncodingCase{"ImaAdpcmStereo", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2, 22050, 2041, 0.08},
        EncodingCase{"MsAdpcmMono", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 1, 22050, 1012, 0.08},
        EncodingCase{"MsAdpcmStereo", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 11025, 500, 0.08},
        EncodingCase{"Gsm610Mono", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000, 320, 0.15}),
    [](const auto& row) { return std::string(row.param.name); });

// toInt16 scales by 32768: 0.5 gives 16384, 1.5 gives 49152 and is clipped to 32767, and -1.5 is
// clipped to -32768.
TEST_F(WavFiles, ScalesAFloatFileAndClipsItBeyondFullScale) {
    const std::vector<float> source{0.5F, 1.5F, -1.5F, 0.0F};
    ASSERT_TRUE(
        test::writeSndfile(pathOf("loud.wav"), source, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const WavResult read = readWav(pathOf("loud.wav"));
    ASSERT_TRUE(read.sound.has_value()) << read.error.toStdString();
    const auto decoded = samplesOf(*read.sound);
    EXPECT_EQ(decoded, (std::vector<std::int16_t>{16384, 32767, -32768, 0}));
}

// Four mono 16-bit frames holding 1, 2, 3 and 4, in little-endian order.
const QByteArray kFourFrames16Mono = QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00", 8);

TEST(DecodeWav, SkipsOtherChunksWithTheirPadding) {
    // The three-byte LIST body gets a pad byte that the reader must step over, and fact stands
    // between fmt and data.
    const auto read = decodeWav(riff({chunk("LIST", "odd"), chunk("fmt ", fmtBody(1, 1, 8000, 16)),
                                      chunk("fact", "1234"), chunk("data", kFourFrames16Mono)}));
    ASSERT_TRUE(read.sound.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.sound->samples, kFourFrames16Mono);
}

TEST(DecodeWav, IgnoresAWrongRiffSize) {
    QByteArray file =
        riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", kFourFrames16Mono)});
    // Bytes 4 to 7 hold the RIFF size. Setting it to 4, far below the real length, must not stop
    // the samples from coming through.
    file.replace(4, 4, test::le32(4));
    const auto read = decodeWav(file);
    ASSERT_TRUE(read.sound.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.sound->samples, kFourFrames16Mono);
}

TEST(DecodeWav, PlaysTheWholeFramesOfACutOffFile) {
    const QByteArray file =
        riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", kFourFrames16Mono)});
    // Cutting 3 bytes leaves 5 of the 8 data bytes: two whole frames and half of a third, so only
    // the first 4 bytes come back.
    const auto read = decodeWav(file.left(file.size() - 3));
    ASSERT_TRUE(read.sound.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.sound->samples, kFourFrames16Mono.left(4));
}

TEST_F(WavFiles, PlaysTheWholeBlocksOfACutOffAdpcmFile) {
    const auto source = test::toneFrames(kFrames, 1, 8000);
    ASSERT_TRUE(test::writeSndfile(pathOf("ima.wav"), source, 1, 8000,
                                   SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM));
    const QByteArray file = contentOf(pathOf("ima.wav"));
    // Half the bytes hold about half of the blocks, so anything between a quarter and all of the
    // source frames passes.
    const auto read = decodeWav(file.left(file.size() / 2));
    ASSERT_TRUE(read.sound.has_value()) << read.error.toStdString();
    const auto decoded = samplesOf(*read.sound);
    EXPECT_GT(decoded.size(), source.size() / 4);
    EXPECT_LT(decoded.size(), source.size());
    EXPECT_GT(rms(decoded), rms(source) / 2);
}

struct BrokenCase {
    const char* name;
    QByteArray file;
};

class DecodeWavRefuses : public ::testing::TestWithParam<BrokenCase> {};

// Every row must fail with a reason, whether libsndfile or decode's own checks refuse it.
TEST_P(DecodeWavRefuses, SaysWhy) {
    const WavResult read = decodeWav(GetParam().file);
    EXPECT_FALSE(read.sound.has_value());
    EXPECT_FALSE(read.error.isEmpty());
}

const QByteArray kFmt = chunk("fmt ", fmtBody(1, 1, 8000, 16));
const QByteArray kData = chunk("data", kFourFrames16Mono);

// A linear congruential sequence with a fixed seed, so the 4096 bytes are the same on every run;
// each step keeps the state's top byte.
QByteArray garbage() {
    QByteArray bytes;
    std::uint32_t noise = 12345;
    for (int i = 0; i < 4096; ++i) {
        noise = noise * 1664525U + 1013904223U;
        bytes.append(static_cast<char>(noise >> 24));
    }
    return bytes;
}

// LessThanOneFrame declares stereo 16-bit frames of 4 bytes each but gives a data size of 3.
// NotWave carries a RIFF size of 4 with an AVI form type.
INSTANTIATE_TEST_SUITE_P(
    Broken, DecodeWavRefuses,
    ::testing::Values(
        BrokenCase{"Empty", QByteArray()},
        BrokenCase{"NotRiff", QByteArray("RIFX\0\0\0\0WAVE", 12) + kFmt + kData},
        BrokenCase{"NotWave", "RIFF" + test::le32(4) + "AVI " + kFmt + kData},
        BrokenCase{"HeaderOnly", riff({})}, BrokenCase{"NoFormat", riff({kData})},
        BrokenCase{"NoData", riff({kFmt})},
        BrokenCase{"EmptyData", riff({kFmt, chunk("data", {})})},
        BrokenCase{"LessThanOneFrame",
                   riff({chunk("fmt ", fmtBody(1, 2, 8000, 16)), chunk("data", "abc")})},
        BrokenCase{"ShortFormat", riff({chunk("fmt ", fmtBody(1, 1, 8000, 16).left(10)), kData})},
        BrokenCase{"NoChannels", riff({chunk("fmt ", fmtBody(1, 0, 8000, 16)), kData})},
        BrokenCase{"NoSampleRate", riff({chunk("fmt ", fmtBody(1, 1, 0, 16)), kData})},
        BrokenCase{"UnknownEncoding", riff({chunk("fmt ", fmtBody(0x7777, 1, 8000, 16)), kData})},
        BrokenCase{"TextFile", test::kNotAWav}, BrokenCase{"Garbage", garbage()}),
    [](const auto& row) { return std::string(row.param.name); });

// libsndfile reads AIFF as well, so the .wav name does not stop it; decode's WAV-type check
// refuses the file.
TEST_F(WavFiles, RefusesASoundFileThatIsNoWav) {
    const auto source = test::toneFrames(kFrames, 1, 8000);
    ASSERT_TRUE(
        test::writeSndfile(pathOf("aiff.wav"), source, 1, 8000, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    const WavResult read = readWav(pathOf("aiff.wav"));
    EXPECT_FALSE(read.sound.has_value());
    EXPECT_FALSE(read.error.isEmpty());
}

// What the player must not open, or gives up on before any decoding.
TEST_F(WavFiles, ReadsOnlyARegularFileOfSoundSize) {
    // The test sets up a directory, a named pipe, an oversized file and a missing path, each to be
    // refused from its file info alone. Opening the pipe for reading would wait for a writer.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.wav"));
    ASSERT_EQ(mkfifo(pathOf("pipe.wav").toLocal8Bit().constData(), 0600), 0);
    QFile large(pathOf("large.wav"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // resize pads the file with zeros one byte past the limit after a valid tone, so its size is
    // the only reason to refuse it.
    ASSERT_TRUE(large.write(test::toneWav(10)) > 0 && large.resize(kMaxWavFileBytes + 1));
    large.close();

    for (const char* name : {"folder.wav", "pipe.wav", "large.wav", "missing.wav"}) {
        const WavResult read = readWav(pathOf(name));
        EXPECT_FALSE(read.sound.has_value()) << name;
        EXPECT_FALSE(read.error.isEmpty()) << name;
    }
}

}  // namespace
}  // namespace platform
