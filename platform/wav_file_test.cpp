#include "platform/wav_file.h"

#include <gtest/gtest.h>

#include "platform/tests/wav_builder.h"

namespace platform {
namespace {

using test::chunk;
using test::fmtBody;
using test::le16;
using test::riff;

const QByteArray kFourFrames16Mono = QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00", 8);

// An extensible "fmt " body whose sub-format GUID opens with `subTag`.
QByteArray extensibleFmt(std::uint16_t subTag, int channels, int rate, int bits) {
    return fmtBody(0xFFFE, channels, rate, bits) + le16(22) +
           le16(static_cast<std::uint16_t>(bits)) + QByteArray(4, '\0') + le16(subTag) +
           QByteArray(14, '\x11');
}

TEST(DecodeWav, ReadsPcm16Mono) {
    const auto wav =
        decodeWav(riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", kFourFrames16Mono)}));
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format.sampleFormat(), QAudioFormat::Int16);
    EXPECT_EQ(wav->format.channelCount(), 1);
    EXPECT_EQ(wav->format.sampleRate(), 8000);
    EXPECT_EQ(wav->samples, kFourFrames16Mono);
}

struct FormatCase {
    const char* name;
    QByteArray fmt;
    QAudioFormat::SampleFormat sampleFormat;
    int channels;
};

class DecodeWavFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodeWavFormats, ReadsTheFormat) {
    const auto wav =
        decodeWav(riff({chunk("fmt ", GetParam().fmt), chunk("data", QByteArray(64, '\x40'))}));
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format.sampleFormat(), GetParam().sampleFormat);
    EXPECT_EQ(wav->format.channelCount(), GetParam().channels);
    EXPECT_EQ(wav->format.sampleRate(), 22050);
    EXPECT_EQ(wav->samples.size(), 64);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeWavFormats,
    ::testing::Values(FormatCase{"Pcm8Mono", fmtBody(1, 1, 22050, 8), QAudioFormat::UInt8, 1},
                      FormatCase{"Pcm16Stereo", fmtBody(1, 2, 22050, 16), QAudioFormat::Int16, 2},
                      FormatCase{"Pcm32Mono", fmtBody(1, 1, 22050, 32), QAudioFormat::Int32, 1},
                      FormatCase{"Float32Stereo", fmtBody(3, 2, 22050, 32), QAudioFormat::Float, 2},
                      FormatCase{"ExtensiblePcm16", extensibleFmt(1, 2, 22050, 16),
                                 QAudioFormat::Int16, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeWav, SkipsOtherChunksWithTheirPadding) {
    const auto wav = decodeWav(riff({chunk("LIST", "odd"), chunk("fmt ", fmtBody(1, 1, 8000, 16)),
                                     chunk("fact", "1234"), chunk("data", kFourFrames16Mono)}));
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->samples, kFourFrames16Mono);
}

TEST(DecodeWav, IgnoresAWrongRiffSize) {
    QByteArray file =
        riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", kFourFrames16Mono)});
    file.replace(4, 4, test::le32(4));
    ASSERT_TRUE(decodeWav(file).has_value());
}

TEST(DecodeWav, PlaysTheWholeFramesOfACutOffFile) {
    const QByteArray file =
        riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", kFourFrames16Mono)});
    const auto wav = decodeWav(file.left(file.size() - 3));
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->samples, kFourFrames16Mono.left(4));
}

struct BrokenCase {
    const char* name;
    QByteArray file;
};

class DecodeWavRefuses : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(DecodeWavRefuses, GivesNothing) {
    EXPECT_FALSE(decodeWav(GetParam().file).has_value());
}

const QByteArray kFmt = chunk("fmt ", fmtBody(1, 1, 8000, 16));
const QByteArray kData = chunk("data", kFourFrames16Mono);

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
        BrokenCase{"ImaAdpcm", riff({chunk("fmt ", fmtBody(0x11, 1, 8000, 4)), kData})},
        BrokenCase{"Pcm24", riff({chunk("fmt ", fmtBody(1, 1, 8000, 24)), kData})},
        BrokenCase{"Float64", riff({chunk("fmt ", fmtBody(3, 1, 8000, 64)), kData})},
        BrokenCase{"NoChannels", riff({chunk("fmt ", fmtBody(1, 0, 8000, 16)), kData})},
        BrokenCase{"NoSampleRate", riff({chunk("fmt ", fmtBody(1, 1, 0, 16)), kData})},
        BrokenCase{"ExtensibleAdpcm",
                   riff({chunk("fmt ", extensibleFmt(0x11, 1, 8000, 16)), kData})},
        BrokenCase{"TextFile", test::kNotAWav}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
