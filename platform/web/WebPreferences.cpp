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
    if (!dirty_ && loadedCleanly_ && !failing_) {
        return true;
    }
    std::optional<std::string> error =
        commit_ ? commit_(EncodePrefs(values_)) : std::optional<std::string>("no storage");
    if (error) {
        if (!failing_) {
            Log::Warning("Preferences could not be saved in browser storage: " + *error);
        }
        failing_ = true;
        return false;
    }
    failing_ = false;
    loadedCleanly_ = true;
    dirty_ = false;
    return true;
}

}  // namespace qm
