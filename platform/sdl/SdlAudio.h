// One-shot sounds on an SDL audio device, mixed by our own callback; optional at run time.
#pragma once

#include <mutex>
#include <vector>

#include <SDL.h>

#include "platform/runtime/Services.h"

namespace qm::sdl {

// When no device opens the player stays silent: the game runs on without sound.
class SdlSoundPlayer final : public SoundPlayer {
  public:
    SdlSoundPlayer() = default;
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    // Opens the default output device; false (and one warning line) when there is none.
    bool Open();
    bool IsOpen() const { return device_ != 0; }
    void PlayOneShot(const SoundRef& clip) override;
    // Stops the device while nothing plays, so an idle game costs no audio thread work.
    void PauseIfSilent();

  private:
    struct Voice {
        SoundRef clip;
        std::size_t pos = 0;
    };
    static void Callback(void* self, Uint8* stream, int len);
    void Mix(std::int16_t* out, std::size_t samples);

    SDL_AudioDeviceID device_ = 0;
    bool paused_ = true;
    std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace qm::sdl
