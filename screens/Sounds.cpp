// Synthesized sound effects: sine partials with a fast attack and an exponential decay.
#include "screens/Sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace qm::sounds {

namespace {

struct Partial {
    double startHz;
    double endHz;  // glides linearly from startHz
    double gain;
};

// Every clip peaks at this level (-3 dBFS), so the three sit together and none clips.
const double kPeak = std::pow(10.0, kPeakDbfs / 20.0);

// A raised-cosine ramp from 0 at k = 0 to 1 at k = len: no step, no kink at either end.
double Ramp(int k, int len) {
    if (k >= len) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(k) / len);
}

SoundRef Synth(std::string name, double seconds, double decayPerSecond,
               const std::vector<Partial>& partials) {
    const int n = static_cast<int>(seconds * SoundClip::kSampleRate);
    // Short fades at both ends so the clip starts and stops at zero without a pop: 2 ms in
    // (keeps the tick crisp), 5 ms out.
    const int fadeIn = std::max(1, SoundClip::kSampleRate * 2 / 1000);
    const int fadeOut = std::max(1, SoundClip::kSampleRate * 5 / 1000);
    std::vector<double> wave(static_cast<std::size_t>(n));
    std::vector<double> phase(partials.size(), 0.0);
    double peak = 0;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SoundClip::kSampleRate;
        double u = t / seconds;
        double env = std::exp(-decayPerSecond * t) * Ramp(i, fadeIn) * Ramp(n - 1 - i, fadeOut);
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            double hz = partials[k].startHz + (partials[k].endHz - partials[k].startHz) * u;
            v += partials[k].gain * std::sin(phase[k]);
            phase[k] += 2.0 * std::numbers::pi * hz / SoundClip::kSampleRate;
        }
        wave[static_cast<std::size_t>(i)] = v * env;
        peak = std::max(peak, std::fabs(v * env));
    }
    auto clip = std::make_shared<SoundClip>();
    clip->name = std::move(name);
    clip->samples.resize(wave.size());
    const double gain = peak > 0 ? kPeak * 32767.0 / peak : 0.0;
    for (std::size_t i = 0; i < wave.size(); ++i) {
        clip->samples[i] = static_cast<std::int16_t>(std::lround(wave[i] * gain));
    }
    return clip;
}

}  // namespace

SoundRef Click() {
    static SoundRef clip = Synth("click", 0.035, 120.0, {{2200, 1800, 0.5}, {4400, 3600, 0.15}});
    return clip;
}

SoundRef Touch() {
    static SoundRef clip = Synth("touch", 0.07, 45.0, {{980, 640, 0.45}, {1960, 1280, 0.1}});
    return clip;
}

SoundRef CellTouch() {
    static SoundRef clip = Synth("cellTouch", 0.12, 25.0, {{660, 660, 0.35}, {990, 990, 0.25}});
    return clip;
}

}  // namespace qm::sounds
