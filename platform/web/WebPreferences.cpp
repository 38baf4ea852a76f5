// The browser-side preferences store: the shared file format, committed through the page.
#include "platform/web/WebPreferences.h"

#include "platform/Log.h"
#include "platform/services/PrefsFormat.h"

namespace qm {

WebPreferences::WebPreferences(std::optional<std::string> stored, CommitFn commit)
    : commit_(std::move(commit)) {
    if (!stored) {
        return;
    }
    auto decoded = DecodePrefs(*stored);
    if (decoded.values) {
        values_ = std::move(*decoded.values);
        return;
    }
    // The damaged bytes stay in storage until the first successful save replaces them.
    loadedCleanly_ = false;
    Log::Warning("Preferences in browser storage are damaged (" + decoded.error +
                 "); starting with an empty store");
}

bool WebPreferences::Save() {
    if (committing_) {
        again_ = true;
        return false;
    }
    if (Persistent()) {
        return true;
    }
    if (!commit_) {
        Fail("no storage");
        return false;
    }
    committing_ = true;
    dirty_ = false;  // a write from now on needs the next commit
    commit_(EncodePrefs(values_));
    return false;
}

void WebPreferences::Answer(std::optional<std::string> error) {
    if (!committing_) {
        return;
    }
    committing_ = false;
    if (error) {
        Fail(*error);
        dirty_ = true;  // what that commit held is not in storage
    } else {
        failing_ = false;
        loadedCleanly_ = true;
    }
    if (again_) {
        again_ = false;
        Save();
    }
}

void WebPreferences::Fail(const std::string& error) {
    if (!failing_) {
        Log::Warning("Preferences could not be saved in browser storage: " + error);
    }
    failing_ = true;
}

}  // namespace qm
