// The clips and addresses the game hands to its front end, kept for the state dump.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Services.h"

namespace qm {

// Keeps the names of the clips played since the last take (the latest kKeep) and passes each
// clip on to the front end's own player, if it has one, unless the sound is switched off.
class SoundLog final : public SoundPlayer {
  public:
    static constexpr std::size_t kKeep = 500;
    void SetPlayer(SoundPlayer* next) { next_ = next; }
    void PlayOneShot(const SoundRef& clip) override;
    void SetMuted(bool muted) override { muted_ = muted; }
    bool Muted() const { return muted_; }
    std::vector<std::string> TakeNew();

  private:
    SoundPlayer* next_ = nullptr;
    bool muted_ = false;
    std::deque<std::string> fresh_;
};

// Keeps the addresses handed to the opener since the last take (the latest kKeep), whether the
// front end's opener then opens or refuses them, and passes each on to it.
class OpenLog final : public UrlOpener {
  public:
    static constexpr std::size_t kKeep = 500;
    void SetOpener(UrlOpener* next) { next_ = next; }
    void Open(std::string_view url) override;
    std::vector<std::string> TakeNew();

  private:
    UrlOpener* next_ = nullptr;
    std::deque<std::string> fresh_;
};

}  // namespace qm
