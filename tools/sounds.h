// The cue sounds the exam client plays, synthesised here and written as PCM
// WAV with libsndfile.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr int kSoundRate = 22050;

// yes.wav: right answer, a bright rising two-tone chime.
// no.wav: wrong answer, a low buzzer.
// yn.wav: answer recorded during an exam, a neutral beep.
// di.wav: navigation, a short tick.
inline constexpr std::string_view kSoundYes = "yes.wav";
inline constexpr std::string_view kSoundNo = "no.wav";
inline constexpr std::string_view kSoundRecorded = "yn.wav";
inline constexpr std::string_view kSoundTick = "di.wav";

// The file names above, in that order.
const std::vector<std::string_view>& soundFileNames();

// Mono 16-bit samples at kSoundRate, 0.1 to 0.5 s long, faded in and out so
// they start and stop without a click. Empty for an unknown name. The same
// name always gives the same samples.
std::vector<std::int16_t> synthesizeSound(std::string_view fileName);

// Writes `samples` as a 16-bit PCM mono WAV file at kSoundRate, replacing
// `path`. False, with a message in `error`, when the file cannot be written.
bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              std::string& error);

}  // namespace tools
