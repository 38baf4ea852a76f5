// Mixes the synthesized clips (mono, 16-bit, 44100 Hz) straight into the device's buffer.
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "platform/Log.h"

namespace qm::sdl {

namespace {

#if defined(__linux__)
// Opens the sound device away from the game's thread and mixes clips in SDL's callback. Open
// leaves its result in openedDevice_ and openError_, and opened_ announces it; Poll or Close then
// joins the thread and moves the result to device_. After that PlayOneShot adds voices and Mix
// advances and removes them, with mutex_ guarding the list between the threads.
extern "C" void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The sound library prints its own lines on stderr while SDL looks for a device on a machine
// without a sound card; the game says it once in its own words, so those lines are dropped.
void QuietAlsa() {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) {
        return;  // SDL will not find it either
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) {
        set(&QuietAlsaError);
    }
    // Kept loaded: the handler must outlive every later use of the library.
}
#else
void QuietAlsa() {}
#endif

}  // namespace

SdlSoundPlayer::~SdlSoundPlayer() {
    Close();
}

void SdlSoundPlayer::OpenInBackground() {
    if (started_) {
        return;
    }
    started_ = true;
    opener_ = SDL_CreateThread(
        [](void* self) {
            auto* player = static_cast<SdlSoundPlayer*>(self);
            player->Open();
            // Pairs with the acquire load in Poll: whoever sees true also sees the finished device
            // number and error text.
            player->opened_.store(true, std::memory_order_release);
            return 0;
        },
        "qm-sound-open", this);
    // With no thread to report, the failure goes through the same flag, so Poll still settles and
    // warns.
    if (!opener_) {
        openError_ = SDL_GetError();
        opened_.store(true, std::memory_order_release);
    }
}

void SdlSoundPlayer::Open() {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // SDL keeps its error text per thread, so it must be copied here, on the opening thread.
        openError_ = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = SoundClip::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlSoundPlayer::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert where the hardware differs, so Mix can count on mono
    // 16-bit samples. A new device starts paused, which matches paused_.
    openedDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (openedDevice_ == 0) {
        openError_ = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlSoundPlayer::Poll() {
    if (settled_ || !started_ || !opened_.load(std::memory_order_acquire)) {
        return settled_;
    }
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    settled_ = true;
    device_ = openedDevice_;
    if (device_ == 0) {
        Log::Warning("audio: no sound (" + openError_ + ")");
    }
    return true;
}

void SdlSoundPlayer::Close() {
    // Joining first keeps the opening thread from using this object after it is gone. A second
    // Close finds nothing left to do.
    if (opener_) {
        SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
        settled_ = true;
        device_ = openedDevice_;
    }
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
        openedDevice_ = 0;
    }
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
    // The pause call stays outside mutex_: SDL takes its device lock for it, and the callback
    // holds that lock while it waits for mutex_, so nesting them could deadlock.
    if (silent) {
        paused_ = true;
        SDL_PauseAudioDevice(device_, 1);
    }
}

void SdlSoundPlayer::Callback(void* self, std::uint8_t* stream, int len) {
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
            // pos never passes the clip's end, so the subtraction cannot wrap. A clip of 1500
            // samples fills 1024, then 476, and the rest of that buffer stays silent.
            std::size_t n = std::min(samples, s.size() - v.pos);
            for (std::size_t i = 0; i < n; ++i) {
                acc[i] += s[v.pos + i];
            }
            v.pos += n;
        }
        std::erase_if(voices_, [](const Voice& v) { return v.pos >= v.clip->samples.size(); });
    }
    // Sums are kept as int and cut only here: 30000 + 10000 becomes 32767 instead of wrapping to a
    // negative sample.
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
    }
}

}  // namespace qm::sdl
