#include "platform/mandarin_voice.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <optional>

namespace platform::mandarin {

namespace {

std::mutex g_lock;
// Whether a load was tried, and its sample rate when it worked.
bool g_tried = false;
std::optional<int> g_rate;

// Collects the samples of one synthesis into the vector espeak-ng hands back
// as the user data. Returns 0: go on (non-zero would stop half-way).
int collect(short* samples, int count, espeak_EVENT* events) {
    auto* collected = events ? static_cast<std::vector<std::int16_t>*>(events->user_data) : nullptr;
    if (collected && samples && count > 0)
        collected->insert(collected->end(), samples, samples + count);
    return 0;
}

// Expects g_lock held.
std::optional<int> loadLocked(const std::string& dataDir) {
    if (g_tried)
        return g_rate;
    g_tried = true;
    // Synchronous: the audio comes to our callback, in the caller's thread,
    // and espeak-ng opens no audio device of its own.
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, dataDir.empty() ? nullptr : dataDir.c_str(),
                          espeakINITIALIZE_DONT_EXIT);
    if (rate > 0 && espeak_SetVoiceByName(kVoiceName) == EE_OK) {
        espeak_SetSynthCallback(collect);
        g_rate = rate;
    }
    return g_rate;
}

}  // namespace

bool load(const std::string& dataDir) {
    const std::lock_guard lock(g_lock);
    return loadLocked(dataDir).has_value();
}

PcmSound synthesize(std::string_view text) {
    const std::lock_guard lock(g_lock);
    const std::optional<int> rate = loadLocked({});
    if (!rate || text.empty())
        return {};
    const std::string terminated(text);
    std::vector<std::int16_t> samples;
    if (espeak_Synth(terminated.c_str(), terminated.size() + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8, nullptr, &samples) != EE_OK)
        return {};
    return {*rate, std::move(samples)};
}

std::string phonemes(std::string_view text) {
    const std::lock_guard lock(g_lock);
    if (!loadLocked({}))
        return {};
    const std::string terminated(text);
    const void* next = terminated.c_str();
    std::string result;
    // One clause per call; `next` becomes null after the last.
    while (next) {
        const char* clause = espeak_TextToPhonemes(&next, espeakCHARS_UTF8, 0);
        if (!clause)
            break;
        if (!result.empty() && *clause)
            result += ' ';
        result += clause;
    }
    return result;
}

}  // namespace platform::mandarin
