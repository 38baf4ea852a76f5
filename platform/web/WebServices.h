// The browser's sound player, new-tab call and log sink.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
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

// The page's new tab for an address (behind WebUrlOpener, which checks it first).
void OpenInNewTab(const std::string& url);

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
