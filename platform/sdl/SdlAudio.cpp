// Mixes the synthesized clips (mono, 16-bit, 44100 Hz) straight into the device's buffer.
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace qm::sdl {

SdlSoundPlayer::~SdlSoundPlayer() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
}

bool SdlSoundPlayer::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound (") + SDL_GetError() + ")");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SoundClip::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlSoundPlayer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("audio: no sound (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void SdlSoundPlayer::PlayOneShot(const SoundRef& clip) {
    if (device_ == 0 || !clip || clip->samples.empty()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        voices_.push_back({clip, 0});
    }
    if (paused_) {
        paused_ = false;
        SDL_PauseAudioDevice(device_, 0);
    }
}

void SdlSoundPlayer::PauseIfSilent() {
    if (device_ == 0 || paused_) {
        return;
    }
    bool silent = false;
    {
        std::lock_guard lock(mutex_);
        silent = voices_.empty();
    }
    if (silent) {
        paused_ = true;
        SDL_PauseAudioDevice(device_, 1);
    }
}

void SdlSoundPlayer::Callback(void* self, Uint8* stream, int len) {
    auto* player = static_cast<SdlSoundPlayer*>(self);
    player->Mix(reinterpret_cast<std::int16_t*>(stream),
                static_cast<std::size_t>(len) / sizeof(std::int16_t));
}

void SdlSoundPlayer::Mix(std::int16_t* out, std::size_t samples) {
    std::vector<int> acc(samples, 0);
    {
        std::lock_guard lock(mutex_);
        for (Voice& v : voices_) {
            const auto& s = v.clip->samples;
            std::size_t n = std::min(samples, s.size() - v.pos);
            for (std::size_t i = 0; i < n; ++i) {
                acc[i] += s[v.pos + i];
            }
            v.pos += n;
        }
        std::erase_if(voices_, [](const Voice& v) { return v.pos >= v.clip->samples.size(); });
    }
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
    }
}

}  // namespace qm::sdl
