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
    // The clips are made as the game starts: the decay and every partial's phase advance by a
    // product and a rotation per sample rather than an exp and a sin. A partial's phase is the
    // point (c, s) on the unit circle; its step turns by an angle that grows linearly (the glide).
    struct Voice {
        double gain, c = 1, s = 0, stepC, stepS, glideC, glideS;
    };
    const double rate = SoundClip::kSampleRate;
    std::vector<Voice> voices;
    for (const Partial& p : partials) {
        const double step = 2.0 * std::numbers::pi * p.startHz / rate;
        const double glide =
            2.0 * std::numbers::pi * (p.endHz - p.startHz) / rate / (seconds * rate);
        voices.push_back(
            {p.gain, 1, 0, std::cos(step), std::sin(step), std::cos(glide), std::sin(glide)});
    }
    const double decay = std::exp(-decayPerSecond / rate);
    std::vector<double> wave(static_cast<std::size_t>(n));
    double peak = 0;
    double fall = 1;
    for (int i = 0; i < n; ++i) {
        double env = fall * Ramp(i, fadeIn) * Ramp(n - 1 - i, fadeOut);
        fall *= decay;
        double v = 0;
        for (Voice& p : voices) {
            v += p.gain * p.s;
            const double c = p.c * p.stepC - p.s * p.stepS;
            p.s = p.s * p.stepC + p.c * p.stepS;
            p.c = c;
            const double stepC = p.stepC * p.glideC - p.stepS * p.glideS;
            p.stepS = p.stepS * p.glideC + p.stepC * p.glideS;
            p.stepC = stepC;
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
