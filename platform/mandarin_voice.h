// The Mandarin voice of espeak-ng, synthesising into memory.
//
// espeak-ng is one engine per process with global state: every function here
// takes one lock, so they may be called from any thread, one at a time.
#pragma once

#include <string>
#include <string_view>

#include "platform/sound.h"

namespace platform::mandarin {

// The voice of espeak-ng-data for Mandarin that reads Chinese characters as
// Mandarin syllables with their tones. The plain "cmn" voice of the same data
// reads Latin text as English, and in the version we build on it gives many
// characters as pinyin spelled out in English ("ni three").
inline constexpr char kVoiceName[] = "cmn-latn-pinyin";

// Loads espeak-ng and the voice, from `dataDir` or, when empty, from the
// data installed with the library. Only the first call in a process loads;
// later calls return its outcome whatever they name. False when the data or
// the voice is missing: nothing is ever synthesised then. Never ends the
// process, as espeak-ng otherwise does when its data is missing.
bool load(const std::string& dataDir = {});

// The audio of `text` (UTF-8), loading the voice first if need be. Empty
// when the voice cannot be loaded or the text is empty. Always
// synthesises the whole text: a synthesis stopped half-way leaves espeak-ng
// with the rest of its text, which the next call would read first.
PcmSound synthesize(std::string_view text);

// The voice's phonemes for `text` in espeak-ng's own notation, clause after
// clause; empty when the voice cannot be loaded.
std::string phonemes(std::string_view text);

}  // namespace platform::mandarin
