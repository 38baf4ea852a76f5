// The browser's sound player, web address opener and log sink.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/runtime/Services.h"

namespace qm {

// Plays the synthesized clips through Web Audio. Browsers allow sound only after the first touch,
// click or key; clips asked for before that are dropped.
class WebSoundPlayer final : public SoundPlayer {
  public:
    void PlayOneShot(const SoundRef& clip) override;

  private:
    std::map<const SoundClip*, int> uploaded_;  // clip -> id on the page
    std::vector<SoundRef> keep_;                // keeps uploaded clips (and their ids) alive
};

// Opens http and https addresses in a new tab, without giving it a handle on the game's page.
class WebUrlOpener final : public UrlOpener {
  public:
    void Open(std::string_view url) override;
};

// Writes each line to the browser console at its level and keeps the latest for the state hook.
class WebLogSink final : public LogSink {
  public:
    static constexpr std::size_t kKeep = 500;
    void Write(LogLevel level, std::string_view text) override;
    // Lines written since the previous call (at most kKeep).
    std::vector<LogLine> TakeNew();

  private:
    std::mutex mutex_;
    std::deque<LogLine> fresh_;
};

}  // namespace qm
