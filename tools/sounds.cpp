/*
 * Synthesizes the program's cue sounds from sums of sine waves and writes them as 16-bit mono WAV
 * through libsndfile. synthesizeSound maps each name in soundFileNames() to one generator: a
 * two-note chime, a detuned buzzer, a beep or a noisy tick. Each generator starts from silence of
 * a fixed length and adds its waveform. shape() then fades both ends and scales the loudest sample
 * to a set peak, before the values are clamped and rounded to int16. The only noise comes from a
 * fixed-seed generator, so each build yields the same samples; writeWav stores them.
 */
#include "tools/sounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace tools {
namespace {

using Signal = std::vector<double>;

constexpr double kTwoPi = 2 * std::numbers::pi;

Signal silence(double seconds) {
    return Signal(static_cast<size_t>(std::lround(seconds * kSoundRate)), 0.0);
}

double timeOf(size_t i) {
    return static_cast<double>(i) / kSoundRate;
}

// A struck tone: partials with their weights, decaying exponentially.
void addBell(Signal& s, double start, double frequency, double decay,
             const std::vector<double>& partials) {
    // The start time is truncated to a sample index. The note then runs from there to the end of
    // the signal, and t is measured from the note's own start.
    const size_t first = static_cast<size_t>(start * kSoundRate);
    for (size_t i = first; i < s.size(); ++i) {
        const double t = timeOf(i - first);
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k) {
            v += partials[k] * std::sin(kTwoPi * frequency * static_cast<double>(k + 1) * t);
        }
        // Each note gets its own short attack so the second one does not click in.
        const double attack = std::min(1.0, t / 0.004);
        s[i] += v * attack * std::exp(-t / decay);
    }
}

// Raised-cosine ramps at both ends, then scaled to `peak`.
void shape(Signal& s, double fadeIn, double fadeOut, double peak) {
    // Fade lengths are truncated to whole samples. A length of 0 makes its condition never true,
    // so nothing divides by zero.
    const size_t in = static_cast<size_t>(fadeIn * kSoundRate);
    const size_t out = static_cast<size_t>(fadeOut * kSoundRate);
    for (size_t i = 0; i < s.size(); ++i) {
        double gain = 1;
        if (i < in) {
            // Gain rises from 0 at i = 0 toward 1 at i = in; halfway in, it is 0.5 - 0.5cos(pi/2)
            // = 0.5.
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / in);
        }
        const size_t fromEnd = s.size() - 1 - i;
        // The last sample has fromEnd 0 and gain 0, so every cue ends exactly at silence.
        if (fromEnd < out) {
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEnd) / out);
        }
        s[i] *= gain;
    }
    double loudest = 0;
    for (double v : s) {
        loudest = std::max(loudest, std::abs(v));
    }
    // An all-zero signal is left as is rather than divided by zero.
    if (loudest > 0) {
        for (double& v : s) {
            // After this step the loudest sample equals `peak`. For the chime, 0.7 becomes 22937
            // after scaling by 32767.
            v *= peak / loudest;
        }
    }
}

Signal chime() {
    Signal s = silence(0.42);
    const std::vector<double> partials{1.0, 0.35, 0.12};
    addBell(s, 0.0, 880.0, 0.16, partials);   // A5
    // Starts 0.11 s in, while the first note is still sounding, so the two notes overlap.
    addBell(s, 0.11, 1318.5, 0.2, partials);  // E6, a fifth above
    shape(s, 0.003, 0.04, 0.7);
    return s;
}

Signal buzzer() {
    Signal s = silence(0.45);
    // Two slightly detuned band-limited square waves: the beating makes it
    // read as a buzzer rather than a tone.
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        double v = 0;
        // Odd harmonics 1 to 15, each weighted 1/k, approximate a square wave with eight terms.
        for (int k = 1; k <= 15; k += 2) {
            v += std::sin(kTwoPi * 140.0 * k * t) / k;
            // The 140 Hz and 147 Hz waves beat 7 times a second.
            v += 0.7 * std::sin(kTwoPi * 147.0 * k * t) / k;
        }
        s[i] = v;
    }
    shape(s, 0.008, 0.05, 0.6);
    return s;
}

Signal beep() {
    Signal s = silence(0.18);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        s[i] = std::sin(kTwoPi * 1000.0 * t) + 0.15 * std::sin(kTwoPi * 2000.0 * t);
    }
    shape(s, 0.005, 0.03, 0.55);
    return s;
}

Signal tick() {
    Signal s = silence(0.1);
    std::uint32_t noise = 0x2545f491;  // fixed seed: the same file on every build
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = timeOf(i);
        // The 32-bit unsigned arithmetic wraps modulo 2^32, which keeps the sequence fixed and
        // portable.
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits are scaled to [0, 1), then mapped to [-1, 1).
        const double hiss = (static_cast<double>(noise >> 8) / (1u << 24)) * 2 - 1;
        // A 6 ms exponential decay makes the tone and hiss die away almost at once, giving a
        // click.
        s[i] = (std::sin(kTwoPi * 2400.0 * t) + 0.3 * hiss) * std::exp(-t / 0.006);
    }
    shape(s, 0.0007, 0.02, 0.6);
    return s;
}

struct CloseSndFile {
    // Lets SndFileHandle close the file on every early return in writeWav.
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFileHandle = std::unique_ptr<SNDFILE, CloseSndFile>;

}  // namespace

const std::vector<std::string_view>& soundFileNames() {
    static const std::vector<std::string_view> names{kSoundYes, kSoundNo, kSoundRecorded,
                                                     kSoundTick};
    return names;
}

std::vector<std::int16_t> synthesizeSound(std::string_view fileName) {
    Signal s;
    if (fileName == kSoundYes) {
        s = chime();
    } else if (fileName == kSoundNo) {
        s = buzzer();
    } else if (fileName == kSoundRecorded) {
        s = beep();
    } else if (fileName == kSoundTick) {
        s = tick();
    } else {
        // An unknown name gives no samples.
        return {};
    }
    std::vector<std::int16_t> samples(s.size());
    std::transform(s.begin(), s.end(), samples.begin(), [](double v) {
        // Clamping first keeps rounding within int16. -1.0 maps to -32767, so -32768 is never
        // produced.
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    });
    return samples;
}

bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              std::string& error) {
    SF_INFO info{};
    info.samplerate = kSoundRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndFileHandle file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) {
        // sf_strerror(nullptr) reports the error of the last failed sf_open.
        error = "cannot write " + path.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_write_short(file.get(), samples.data(), count) != count) {
        error = "cannot write " + path.string() + ": " + sf_strerror(file.get());
        return false;
    }
    // Closing finishes the header; a failure there leaves a broken file.
    if (sf_close(file.release()) != 0) {
        error = "cannot finish " + path.string();
        return false;
    }
    return true;
}

}  // namespace tools
