// Preferences kept in the browser's storage: read once at start-up, each save written through.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Preferences.h"

namespace qm {

// The store lives in memory, loaded from the bytes the page read before the first scene. Save()
// hands the whole encoded store to commit, which returns only once the browser has committed it
// (an IndexedDB transaction completed) and gives the failure's text otherwise. A failed save
// (storage full, refused, private mode) logs one warning until a save succeeds again; the game
// goes on with its values in memory.
class WebPreferences final : public MapPreferences {
  public:
    using CommitFn = std::function<std::optional<std::string>(const std::string& bytes)>;

    // stored: the bytes found in storage, or none for a first visit.
    WebPreferences(std::optional<std::string> stored, CommitFn commit);

    bool Save() override;

    // False when the stored bytes were damaged and the store started empty.
    bool LoadedCleanly() const { return loadedCleanly_; }

  private:
    CommitFn commit_;
    bool loadedCleanly_ = true;
    bool failing_ = false;
};

}  // namespace qm
