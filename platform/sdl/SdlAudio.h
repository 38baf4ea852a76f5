// One-shot sounds on an SDL audio device, mixed by our own callback; optional at run time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/Services.h"

struct SDL_Thread;

namespace qm::sdl {

// The device opens on a thread of its own once the window shows its first frame: finding out
// that a machine has no sound can take a tenth of a second. Clips asked for before it is open
// are dropped. When no device opens the player stays silent and the game runs on without sound.
class SdlSoundPlayer final : public SoundPlayer {
  public:
    SdlSoundPlayer() = default;
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    // Starts opening the default output device (once; later calls do nothing).
    void OpenInBackground();
    // On the game's thread, each frame: takes the result of the opening when it has come, with
    // one warning line when there is no sound. True once the outcome is known.
    bool Poll();
    bool IsOpen() const { return device_ != 0; }
    void PlayOneShot(const SoundRef& clip) override;
    // Stops the device while nothing plays, so an idle game costs no audio thread work.
    void PauseIfSilent();
    // Waits for the opening, closes the device and SDL's audio; before SDL_Quit.
    void Close();

  private:
    struct Voice {
        SoundRef clip;
        std::size_t pos = 0;
    };
    static void Callback(void* self, std::uint8_t* stream, int len);
    void Open();  // on the opening thread
    void Mix(std::int16_t* out, std::size_t samples);

    std::uint32_t device_ = 0;  // open and known to the game's thread
    bool paused_ = true;
    bool started_ = false;
    bool settled_ = false;
    // An SDL thread, so that SDL frees what it keeps for the thread (its error text) at its end.
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};  // the opening thread has finished
    std::uint32_t openedDevice_ = 0;   // written by the opening thread before opened_
    std::string openError_;
    std::mutex mutex_;
    std::vector<Voice> voices_;
};

}  // namespace qm::sdl
