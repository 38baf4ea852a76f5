// Sound, the browser opener and the console log through the page's JavaScript layer.
#include "platform/web/WebServices.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_JS(void, qm_js_sound_upload, (int id, const short* samples, int count, int rate), {
    QM.soundUpload(id, HEAP16.slice(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(int, qm_js_sound_play, (int id), {
    return QM.soundPlay(id) ? 1 : 0;
});
// UTF8ToString builds a JavaScript string from the bytes, so the pointer has to stay valid only
// during the call.
EM_JS(void, qm_js_open_url, (const char* url), {
    QM.openUrl(UTF8ToString(url));
});
EM_JS(void, qm_js_console, (int level, const char* text), {
    QM.log(level, UTF8ToString(text));
});
// clang-format on

namespace qm {

void WebSoundPlayer::PlayOneShot(const SoundRef& clip) {
    if (!clip || clip->samples.empty()) {
        return;
    }
    auto it = uploaded_.find(clip.get());
    if (it == uploaded_.end()) {
        // Ids count up from 1 in upload order (first clip 1, second 2); entries are never erased,
        // so the map's size cannot give the same id twice.
        int id = static_cast<int>(uploaded_.size()) + 1;
        qm_js_sound_upload(id, clip->samples.data(), static_cast<int>(clip->samples.size()),
                           SoundClip::kSampleRate);
        it = uploaded_.emplace(clip.get(), id).first;
        // The map is keyed by raw address: were the clip freed, a new one at the same address
        // would play the old one's sound.
        keep_.push_back(clip);
    }
    qm_js_sound_play(it->second);
}

void OpenInNewTab(const std::string& url) {
    qm_js_open_url(url.c_str());
}

void WebLogSink::Write(LogLevel level, std::string_view text) {
    std::string line(text);
    // Goes out before the lock is taken, as the mutex covers only fresh_, and before line is moved
    // from.
    qm_js_console(static_cast<int>(level),
                  ("[" + std::string(LogLevelName(level)) + "] " + line).c_str());
    std::lock_guard lock(mutex_);
    fresh_.push_back({level, std::move(line)});
    // With 500 lines held, the 501st drops the oldest.
    if (fresh_.size() > kKeep) {
        fresh_.pop_front();
    }
}

std::vector<LogLine> WebLogSink::TakeNew() {
    // Copying and clearing under one lock keeps a line written in between from being lost.
    std::lock_guard lock(mutex_);
    std::vector<LogLine> out(fresh_.begin(), fresh_.end());
    fresh_.clear();
    return out;
}

}  // namespace qm
