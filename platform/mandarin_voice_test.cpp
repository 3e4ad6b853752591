// The Mandarin voice: that it is Mandarin, that it gives sound, and that
// missing data never ends the program.
#include "platform/mandarin_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

// espeak-ng's separator after each word (for Mandarin: each syllable).
constexpr std::string_view kWordEnd = "_|";

std::vector<std::string> syllables(const std::string& phonemes) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t end; (end = phonemes.find(kWordEnd, start)) != std::string::npos;
         start = end + kWordEnd.size()) {
        std::string word = phonemes.substr(start, end - start);
        std::erase(word, ' ');
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

int peak(const PcmSound& sound) {
    int loudest = 0;
    for (std::int16_t sample : sound.samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
}

struct SentenceCase {
    const char* name;
    const char* text;
    std::size_t syllables;
};

void PrintTo(const SentenceCase& sentence, std::ostream* out) {
    *out << sentence.name;
}

class MandarinPhonemes : public ::testing::TestWithParam<SentenceCase> {};

// Another voice (the plain "cmn" of this espeak-ng included) switches to
// English for characters it spells out as pinyin: "(en)nITr'i:" for 你.
TEST_P(MandarinPhonemes, EveryCharacterIsOneMandarinSyllableWithItsTone) {
    ASSERT_TRUE(mandarin::load());
    const std::string phonemes = mandarin::phonemes(GetParam().text);
    EXPECT_EQ(phonemes.find("(en)"), std::string::npos) << phonemes;
    const std::vector<std::string> words = syllables(phonemes);
    EXPECT_EQ(words.size(), GetParam().syllables) << phonemes;
    for (const std::string& word : words)
        EXPECT_TRUE(std::any_of(word.begin(), word.end(), ::isdigit))
            << "no tone in " << word << " of " << phonemes;
}

INSTANTIATE_TEST_SUITE_P(
    Voice, MandarinPhonemes,
    ::testing::Values(SentenceCase{"Greeting", "你好", 2},
                      SentenceCase{"Statement", "驾驶机动车上道路行驶，应当随车携带行驶证。", 19},
                      SentenceCase{"OptionsWithDigits", "A、6个月", 4}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(MandarinSynthesis, GivesAudibleSoundThatGrowsWithTheText) {
    const PcmSound shorter = mandarin::synthesize("你好");
    const PcmSound longer =
        mandarin::synthesize("你好。驾驶机动车上道路行驶，应当随车携带行驶证。");
    EXPECT_GT(shorter.sampleRate, 0);
    EXPECT_EQ(longer.sampleRate, shorter.sampleRate);
    EXPECT_GT(shorter.samples.size(), static_cast<std::size_t>(shorter.sampleRate / 4));
    EXPECT_GT(longer.samples.size(), 4 * shorter.samples.size());
    // Well above the noise of a silent buffer, on the 16-bit scale.
    EXPECT_GT(peak(shorter), 3000);
    EXPECT_GT(peak(longer), 3000);
}

TEST(MandarinSynthesis, NothingToSayGivesNoSound) {
    EXPECT_TRUE(mandarin::synthesize("").samples.empty());
}

// espeak-ng ends the whole process when its data directory holds no data,
// unless told not to. (A directory that does not exist makes it fall back
// to the installed data.) Run in a process of its own: only the first load
// of a process counts.
TEST(MandarinVoiceDeathTest, MissingDataReadsNothingAndTheProgramGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string empty = (std::filesystem::temp_directory_path() / "voice-XXXXXX").string();
            const bool made = ::mkdtemp(empty.data()) != nullptr;
            const bool loaded = mandarin::load(empty);
            std::filesystem::remove(empty);
            const bool silent =
                mandarin::synthesize("你好").samples.empty() && mandarin::phonemes("你好").empty();
            std::exit(made && !loaded && silent ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
