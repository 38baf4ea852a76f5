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

SoundRef Synth(std::string name, double seconds, double decayPerSecond,
               const std::vector<Partial>& partials) {
    auto clip = std::make_shared<SoundClip>();
    clip->name = std::move(name);
    const int n = static_cast<int>(seconds * SoundClip::kSampleRate);
    clip->samples.resize(static_cast<std::size_t>(n));
    std::vector<double> phase(partials.size(), 0.0);
    const double attack = 0.002;  // seconds; avoids a click at the start of the click
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / SoundClip::kSampleRate;
        double u = t / seconds;
        double env = std::min(1.0, t / attack) * std::exp(-decayPerSecond * t);
        // A short linear fade at the end so the clip stops at zero.
        env *= std::min(1.0, (1.0 - u) * 20.0);
        double v = 0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            double hz = partials[k].startHz + (partials[k].endHz - partials[k].startHz) * u;
            phase[k] += 2.0 * std::numbers::pi * hz / SoundClip::kSampleRate;
            v += partials[k].gain * std::sin(phase[k]);
        }
        v = std::clamp(v * env, -1.0, 1.0);
        clip->samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * 32000.0);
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
