/*
 * Checks the synthesized cue sounds and the help page packer. The samples from synthesizeSound are
 * checked for length, loudness, quiet ends and pitch movement, and writeWav's file is read back
 * through libsndfile. packHelpPage and writeHelpDocument run on small HTML pages whose img
 * references name drawn pictures or files in a picture folder. Packed results are parsed back with
 * console::readMhtml.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>

#include "console/help/mhtml.h"
#include "tools/helppage.h"
#include "tools/sounds.h"
#include "tools/tests/test_support.h"

namespace tools {
namespace {

// Sign changes per second over samples [from, to): twice the pitch of a tone.
double crossingRate(const std::vector<std::int16_t>& s, size_t from, size_t to) {
    // Counts neighbours on opposite sides of zero, with zero counted as non-negative. A tone of f
    // Hz crosses about 2f times a second, so 200 crossings in 0.1 s gives a rate of 2000, roughly
    // a 1000 Hz tone. from must be below to, or the division is by zero.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    }
    return crossings * static_cast<double>(kSoundRate) / static_cast<double>(to - from);
}

class EverySound : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EverySound, IsShortLoudEnoughAndFadedAtBothEnds) {
    const std::vector<std::int16_t> samples = synthesizeSound(GetParam());
    const double seconds = static_cast<double>(samples.size()) / kSoundRate;
    // Each cue must last from 0.1 to 0.5 seconds.
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 0.5);
    int peak = 0;
    for (std::int16_t v : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    // The peak must exceed a third of full scale, that is, more than 10922.
    EXPECT_GT(peak, 32767 / 3);
    // No click: the first and last samples are near silence.
    EXPECT_LT(std::abs(samples.front()), 330);
    EXPECT_LT(std::abs(samples.back()), 330);
}

INSTANTIATE_TEST_SUITE_P(Cues, EverySound, ::testing::ValuesIn(soundFileNames()),
                         [](const ::testing::TestParamInfo<std::string_view>& instance) {
                             // Names each instance by the file name up to its first dot, so
                             // "yes.wav" becomes "yes".
                             return std::string(instance.param.substr(0, instance.param.find('.')));
                         });

TEST(Sounds, RightAnswerRisesAndWrongAnswerBuzzesLow) {
    const std::vector<std::int16_t> yes = synthesizeSound(kSoundYes);
    // tenth is the number of samples in 0.1 s. The right-answer cue's second-to-last tenth must
    // cross over 30% more often than its first tenth, skipping that tenth's first quarter.
    const size_t tenth = kSoundRate / 10;
    EXPECT_GT(crossingRate(yes, yes.size() - 2 * tenth, yes.size() - tenth),
              crossingRate(yes, tenth / 4, tenth) * 1.3);
    const std::vector<std::int16_t> no = synthesizeSound(kSoundNo);
    // A rate below 1000 in the second tenth means a pitch below about 500 Hz.
    EXPECT_LT(crossingRate(no, tenth, 2 * tenth), 1000);
    // A name that is not a known cue gives no samples.
    EXPECT_TRUE(synthesizeSound("maybe.wav").empty());
}

TEST(Sounds, WavFileHoldsTheSamples) {
    QTemporaryDir dir;
    const std::filesystem::path path = toPath(dir.filePath("cue.wav"));
    const std::vector<std::int16_t> samples = synthesizeSound(kSoundTick);
    std::string error;
    ASSERT_TRUE(writeWav(path, samples, error)) << error;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<std::int16_t> back(static_cast<size_t>(info.frames));
    sf_read_short(file, back.data(), info.frames);
    sf_close(file);
    // Samples written as 16-bit PCM must read back unchanged.
    EXPECT_EQ(back, samples);

    // Writing into a folder that does not exist must fail and leave error text.
    EXPECT_FALSE(writeWav(toPath(dir.filePath("missing/cue.wav")), samples, error));
    EXPECT_FALSE(error.empty());
}

struct HelpCase {
    const char* name;
    QByteArray html;
    const char* error;  // empty: packs
    // When the page packs, parts counts the page itself plus each distinct picture.
    size_t parts = 0;   // when it packs: the page and each picture once
};

class HelpPages : public ::testing::TestWithParam<HelpCase> {};

// Window pictures as helpshots leaves them, and a file that only looks like one.
QString makePictureFolder(const QTemporaryDir& dir) {
    // Holds shot-a.png at the top level, shot-b.png in sub/, and fake.png, which has a .png name
    // but text content.
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::darkCyan);
    EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/shot-a.png")));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/sub/shot-b.png")));
    EXPECT_TRUE(test::writeFile(folder + QStringLiteral("/fake.png"), "not a picture"));
    return folder;
}

TEST_P(HelpPages, PackOrExplain) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(kHelpSourceName));
    ASSERT_TRUE(test::writeFile(path, GetParam().html));
    QString error;
    const std::optional<QByteArray> packed = packHelpPage(path, makePictureFolder(dir), error);
    const QString expectedError = QString::fromUtf8(GetParam().error);
    if (expectedError.isEmpty()) {
        ASSERT_TRUE(packed.has_value()) << error.toStdString();
        const auto parts = console::readMhtml(*packed);
        ASSERT_TRUE(parts.has_value());
        ASSERT_EQ(parts->size(), GetParam().parts);
        // Part 0 is the page. Every later part must decode as an image and sit under kHelpBaseUrl.
        for (size_t i = 1; i < parts->size(); ++i) {
            EXPECT_FALSE(QImage::fromData((*parts)[i].data).isNull());
            EXPECT_TRUE((*parts)[i].location.startsWith(QLatin1String(kHelpBaseUrl)));
        }
    } else {
        EXPECT_FALSE(packed.has_value());
        EXPECT_TRUE(error.contains(expectedError)) << error.toStdString();
    }
}

// A picture used twice is packed once, giving 2 parts, and a folder picture beside a drawn one
// gives 3. A picture in a subfolder is not looked for, so its name is treated as an unknown drawn
// id. A drawn .jpg picture named with .png is rejected.
INSTANTIATE_TEST_SUITE_P(
    Pages, HelpPages,
    ::testing::Values(
        HelpCase{"DrawnPictureUsedTwice",
                 R"(<title>t</title><img src="img/stop.png"><img src="img/stop.png">)", "", 2},
        HelpCase{"WindowPictureBesideADrawnOne",
                 R"(<img src="img/shot-a.png"><img src="img/stop.png"><img src="img/shot-a.png">)",
                 "", 3},
        HelpCase{"UnknownPicture", R"(<img src="img/stop-sign.png">)",
                 "unknown picture id \"stop-sign\""},
        HelpCase{"PictureInASubfolderIsNotLookedFor", R"(<img src="img/sub/shot-b.png">)",
                 "unknown picture id \"shot-b\""},
        HelpCase{"FileThatIsNoPicture", R"(<img src="img/fake.png">)",
                 "is not a PNG or JPEG picture"},
        HelpCase{"WrongSuffix", R"(<img src="img/scene-fog.png">)", "drawn as .jpg"}),
    [](const ::testing::TestParamInfo<HelpCase>& instance) { return instance.param.name; });

TEST(HelpPage, MissingSourceIsNamedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("help/help.mht"));
    QString error;
    // The error must name the missing source, and no output file may appear.
    EXPECT_FALSE(writeHelpDocument(QStringLiteral("/nonexistent/help.html"), {}, out, error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/help.html")));
    EXPECT_FALSE(QFileInfo::exists(out));

    const QString page = dir.filePath(QStringLiteral("help.html"));
    ASSERT_TRUE(test::writeFile(page, R"(<title>帮助</title><img src="img/stop.png">)"));
    // Succeeds although the help/ folder inside the fresh directory did not exist before, and
    // packs the page together with the one drawn picture.
    ASSERT_TRUE(writeHelpDocument(page, {}, out, error)) << error.toStdString();
    const auto parts = console::readMhtml(test::readFile(out));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->size(), 2u);
}

}  // namespace
}  // namespace tools
